#include "MainWindow.h"

#include "AboutWindow.h"
#include "UnitNumberChangeDialog.h"
#include "CommPortSetup.h"
#include "CommPortSetupDialog.h"
#include "LinkMenuCommands.h"
#include "QtLinkWindow.h"
#include "TerminalWindow.h"
#include "WaitWindow.h"
#include "CommandLine.h"
#include "ConfigurationTextViewer.h"
#include "ControllerTypeChoiceDialog.h"
#include "FileTypeRegistration.h"
#include "CommandHelp.h"
#include "PasswordEntryDialog.h"
#include "StartupChoicesDialog.h"
#include "DriveFlash.h"
#include "KeypadProjectDialog.h"
#include "QtTransferScreens.h"
#include "QtWorkArea.h"
#include "SerialPacketPort.h"
#include "TransferTargetChoiceDialog.h"
#include "TravixBuilderDialog.h"
#include "MenuLayout.h"
#include "MenuState.h"
#include "ProgramFolder.h"
#include "QtButtonPresses.h"
#include "ProjectCommands.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "OwedStops.h"
#include "SerialLink.h"
#include "SetupWindows.h"
#include "Prompts.h"
#include "StartupSequence.h"
#include "DriveStatusWindow.h"
#include "QtProgramIcon.h"
#include "WindowPlacement.h"
#include "WindowSync.h"
#include "ControllerTypes.h"
#include "WizardDialog.h"
#include "MenuDialog.h"
#include "Wait.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace kel {

MainWindow::MainWindow(AppState& state, Options options, QWidget* parent)
    : QMainWindow(parent), state_(state), options_(options), requests_(state, timerAdapter_, deferredActions_)
{
    UseProgramIcon();
    setObjectName(QStringLiteral("fmOldMain"));
    setWindowTitle(kProgramTitle);
    state_.setScreen(this);
    mdi_ = new QMdiArea(this);
    // A child window larger than the area can still be scrolled into view.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    KeepWorkAreaInView(*mdi_);
    setCentralWidget(mdi_);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(DeferredRequests::kFastIntervalMs);
    connect(&timer1_, &QTimer::timeout, this, [this] { requests_.tick(); });
    buildMenus();
    buildToolbar();
    buildStatusBar();
    registerDeferredActions();
    // A deferred request must not run inside another command's dialog or question, whoever opened
    // it, nor inside another's wait.
    requests_.setOtherCommandUnderWay([] { return QApplication::activeModalWidget() != nullptr || Waiting(); });
    // The comm port setup dialog's own test is no other command's: it runs while that dialog is
    // up, as it was asked there, whatever command opened the dialog.
    requests_.setCodeAskedOnTop([](int code) {
        const QWidget* modal = QApplication::activeModalWidget();
        return code == action::CommSetupTest && modal && modal == CommPortSetupDialog::openDialog() && !Waiting();
    });
    // A stop of a motor kept while the link is busy goes out at the timer's first free tick.
    state_.comm.Stops.setWake([this] { requests_.wake(); });
    state_.comm.WhenLinkFree = [this](std::function<void()> apply) {
        requests_.whenFree(waiting::LinkSetting, std::move(apply));
    };
    // A request made in a dialog runs while that dialog is up, where it was asked, and goes with it.
    requests_.setAskerOnTop([](const QObject* asker) {
        return asker && QApplication::activeModalWidget() == asker && !Waiting();
    });
    state_.comm.WhenLinkFreeFor = [this](QObject* asker, std::function<void()> request) {
        requests_.whenFreeAsked(asker, std::move(request));
        if (auto* dialog = qobject_cast<QDialog*>(asker))
            connect(dialog, &QDialog::finished, this, [this, dialog] { requests_.withdrawAsked(dialog); });
    };
    // The caption's mark follows the project as the user leaves one field or window for another;
    // a command looks again before it reads the mark.
    markCheck_.setSingleShot(true);
    markCheck_.setInterval(250);
    connect(&markCheck_, &QTimer::timeout, this, [this] { RefreshNotDownloadedMark(state_); });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { scheduleMarkCheck(); });
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { scheduleMarkCheck(); });
    SetOuterSize(*this, {640, 480}, OuterSizing::Sizable);
    CenterForm(*this);
    unaskedTimer_.setInterval(DeferredRequests::kFastIntervalMs);
    connect(&unaskedTimer_, &QTimer::timeout, this, [this] { closeUnaskedTick(); });
}

MainWindow::~MainWindow()
{
    // Windows closing below move the focus; the timer it would start goes with this window.
    disconnect(focusWatch_);
    disconnect(mdi_, &QMdiArea::subWindowActivated, this, nullptr);
    screens_.reset();
    // A dialog opened during an exchange and still up uses the printer and the link, which go
    // before this window's children do.
    for (QDialog* d : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (d->testAttribute(Qt::WA_DeleteOnClose))
            delete d;
    // Child windows still reach the link, the packet port and the deferred requests as they go.
    // The area's list leaves out the ones not shown yet or hidden, so its children are asked.
    std::vector<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* sub : mdi_->findChildren<QMdiSubWindow*>())
        subs.emplace_back(sub);
    for (const QPointer<QMdiSubWindow>& sub : subs)
        delete sub.data();  // one may have taken another with it
    // The stops still kept would go out on this window's ports, which go with it.
    state_.comm.Stops.setWake({});
    state_.comm.WhenLinkFree = {};
    state_.comm.WhenLinkFreeFor = {};
    state_.comm.Motions.forget();
    state_.comm.Stops.clear();
    if (link_)
        link_->SetWindows(nullptr);
    if (&state_.screen() == this)
        state_.setScreen(nullptr);
}

void MainWindow::attachLink(SerialLink& link)
{
    link_ = &link;
    linkWindows_ = std::make_unique<QtLinkWindow>(state_, this);
    link.SetWindows(linkWindows_.get());
    screens_ = std::make_unique<QtTransferScreens>(state_, this, linkWindows_->heldWait(),
                                                   [this](const QString& text) { statusBar()->showMessage(text); });
    packetPort_ = std::make_unique<SerialPacketPort>(link);
    // The wizard's builder page of a Travix project talks to the drive over this port.
    BuilderHooks hooks;
    hooks.commPortSetup = [this](QWidget* parent) {
        CommPortSetupDialog d(
            *link_, state_.comm.Echo, [this](int code) { requests_.defer(code); }, parent);
        return d.exec() == QDialog::Accepted;
    };
    builderTuning_ = makeBuilderTuningDialogs();
    hooks.tuning = builderTuning_.get();
    travixBuilder_ = std::make_unique<TravixProjectBuilder>(*packetPort_, std::move(hooks));
    projectBuilder = travixBuilder_.get();
}

PacketPort* MainWindow::packetPort()
{
    return packetPort_.get();
}

void MainWindow::chooseKeypadProject()
{
    if (!packetPort_)
        return;
    TransferProgress& gathering = screens_->progress();
    gathering.showProgress(QStringLiteral("Gathering project name info from Keypad."), 0);
    KeypadProjectDialog d(
        *packetPort_, [&gathering] { gathering.closeProgress(); }, this);
    d.exec();
}

void MainWindow::loadDriveFirmware()
{
    if (link_)
        FlashTravixFirmware(*link_, *screens_, [this] { return requests_.requestWaits(); });
}

LinePort* MainWindow::line()
{
    return link_;
}

TransferWindows& MainWindow::transferWindows()
{
    return *screens_;
}

FlashScreens& MainWindow::flashScreens()
{
    return *screens_;
}

void MainWindow::chooseTransferTarget(std::function<void()> chosen)
{
    if (transferTargetDialog) {
        transferTargetDialog();
        chosen();
        return;
    }
    ShowMenuDialog(new TransferTargetChoiceDialog(state_, this), [chosen = std::move(chosen)](int) { chosen(); });
}

namespace {

// The commands that work on the field being typed into, or leave the project alone.
const QSet<QString> kKeepTheField = {
    QStringLiteral("mnuCopy"),      QStringLiteral("mnuCut"),         QStringLiteral("mnuPaste"),
    QStringLiteral("mnuSelectAll"), QStringLiteral("mnuEditClear"),   QStringLiteral("mnuHelpCommand"),
    QStringLiteral("mnuAbout"),
};

}  // namespace

void MainWindow::scheduleMarkCheck()
{
    const Project& p = state_.project;
    if (!p.UnitContent.isEmpty() && (!p.NotDownloaded || p.MarkedByDifference) && !markCheck_.isActive())
        markCheck_.start();
}

void MainWindow::runCommand(const std::function<void()>& command)
{
    // A value still being typed is part of the project the command reads; a refused one stops it,
    // with the field's own message.
    if (!TakeFocusedField())
        return;
    RefreshNotDownloadedMark(state_);
    const CommandUnderWay underWay(requests_);
    command();
}

void MainWindow::buildMenus()
{
    // What each item does; items without an entry arrive with their windows.
    QHash<QString, std::function<void()>> handlers = {
        {"mnuCopy", [this] { editCommand("copy", false); }},
        {"mnuCut", [this] { editCommand("cut", false); }},
        {"mnuPaste", [this] { editCommand("paste", false); }},
        {"mnuSelectAll", [this] { editCommand("selectAll", false); }},
        {"mnuEditClear", [this] { editCommand("del", true); }},
        {"mnuwizard", [this] { NewProjectCommand(state_, *this); }},
        {"mnuControllerType", [this] { controllerTypeCommand(); }},
        {"mnuAxis", [this] { setupAxis(); }},
        {"mnuIO", [this] { ShowIoSetup(state_, *mdi_, [this] { showControllerTypeSelection(); }); }},
        {"mnuGeneral", [this] { ShowMiscSetup(state_, *mdi_, [this] { showControllerTypeSelection(); }); }},
        {"mnuChangeUnitNum", [this] { changeUnitNumber(); }},
        {"mnuPasswrod", [this] { showPassword(); }},
        {"mnuComSetup", [this] { showCommPortSetup(); }},
        {"mnuComTest", [this] { testConnection(); }},
        {"mnuMotorFile", [this] { editMotorFile(); }},
        {"mnuSendAll", [this] { SendAllCommand(*this); }},
        {"mnuRetrieveAll", [this] { RetrieveAllCommand(*this); }},
        {"mnuFLASH", [this] { FlashCommand(*this); }},
        {"mnuPrograms", [this] { editPrograms(); }},
        {"mnuProgram", [this] { runProgram(); }},
        {"mnuStatus", [this] { showIoStatus(); }},
        {"mnuViewPosition", [this] { showDriveStatus(); }},
        {"mnuProjectUpdate", [this] { projectUpdate(); }},
        {"mnuProbeMotor", [this] { probeMotorCommand(); }},
        {"mnuJog", [this] { jogMotor(); }},
        {"mnuResetTravix", [this] { resetTravix(); }},
        {"mnuTerminal", [this] { showTerminal(); }},
        {"mnuViewConfig", [this] { showConfiguration(); }},
        {"mnuHelpCommand", [this] { commandHelp(); }},
        {"mnuAbout", [this] { showAbout(); }},
    };
    const QString filePrefix = QString::fromLatin1(kFileItemPrefix);
    QMenuBar* bar = menuBar();
    for (const MenuSpec& spec : MainMenuLayout()) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(spec.caption));
        menu->menuAction()->setObjectName(QString::fromLatin1(spec.name));
        if (menu->menuAction()->objectName() == QLatin1String("mnuFile"))
            fileMenu_ = menu;
        for (const MenuItemSpec& item : spec.items) {
            const QString name = QString::fromLatin1(item.name);
            const QString caption = QString::fromLatin1(item.caption);
            QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
            a->setObjectName(name);
            if (name.startsWith(filePrefix)) {
                const int index = name.mid(filePrefix.size()).toInt();
                connect(a, &QAction::triggered, this, [this, index] { runCommand([this, index] { onFileItem(index); }); });
            } else if (auto h = handlers.find(name); h != handlers.end()) {
                if (kKeepTheField.contains(name))
                    connect(a, &QAction::triggered, this, *h);
                else
                    connect(a, &QAction::triggered, this, [this, h = *h] { runCommand(h); });
            }
        }
    }
    recentSeparator_ = findAction(QString::fromLatin1(kRecentSeparator));
    recentSeparator_->setVisible(false);
}

void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    const QDir icons(ProgramFolder() + QStringLiteral("/icons"));
    for (const ToolButtonSpec& b : ToolbarLayout()) {
        if (!*b.key) {
            toolbar_->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(b.key);
        const QString iconPath = icons.filePath(QString::fromLatin1(b.icon) + QStringLiteral(".svg"));
        QAction* a = toolbar_->addAction(QFileInfo::exists(iconPath) ? QIcon(iconPath) : QIcon(),
                                         QString::fromLatin1(b.tooltip));
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(b.tooltip));
        if (key == QLatin1String("help"))
            connect(a, &QAction::triggered, this, [this, key] { onToolbar(key); });
        else
            connect(a, &QAction::triggered, this, [this, key] { runCommand([this, key] { onToolbar(key); }); });
    }
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        bar->addWidget(panels_[i], i == 1 ? 1 : 0);
        panels_[i]->hide();
    }
    panels_[0]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[0]->setMinimumWidth(293);  // 4400 twips at 96 dots per inch
    // The simple style's text is a widget of the bar: a message of the bar would go as soon as the
    // pointer passes over a menu item.
    simpleText_ = new QLabel(QStringLiteral("Kel"), bar);
    simpleText_->setObjectName(QStringLiteral("StatusBar1SimpleText"));
    bar->addWidget(simpleText_, 1);
}

QString MainWindow::statusText() const
{
    if (panelStyle_)
        return panels_[0]->text() + u'|' + panels_[1]->text();
    return simpleText_->text();
}

QAction* MainWindow::findAction(const QString& controlName) const
{
    const auto all = findChildren<QAction*>(controlName);
    return all.isEmpty() ? nullptr : all.first();
}

bool MainWindow::start(const QStringList& arguments)
{
    const CommandUnderWay underWay(requests_);
    InitializeProgramState(state_);
    if (options_.registerFileType)
        RegisterProjectFileType();
    const QString path = ProjectFileFromArguments(arguments);
    if (!path.isEmpty())
        OpenCommandLineProject(state_, *this, path);
    show();
    // A data copy left stale by an upgrade still works, but the user should know it is old.
    if (const QString problem = ProgramFolderProblem(); !problem.isEmpty())
        state_.prompts().tell(QString(), problem, PromptIcon::Warning);
    const bool started = RunStartupChoices(state_, *this);
    updateMenu();
    return started;
}

// ---- menus ----------------------------------------------------------------------------------

void MainWindow::updateMenu()
{
    if (mdi_)
        ProjectTypeChanged(*mdi_);
    const MenuState m = ComputeMenuState(state_.project.ControllerType);
    for (auto it = m.items.cbegin(); it != m.items.cend(); ++it) {
        QAction* a = findAction(it.key());
        if (!a)
            continue;
        a->setVisible(it->visible);
        a->setEnabled(it->enabled);
        if (!it->caption.isEmpty()) {
            if (toolbar_->actions().contains(a))
                a->setToolTip(it->caption);
            else
                a->setText(it->caption);
        }
    }
    panelStyle_ = m.statusPanels;
    if (m.statusPanels) {
        simpleText_->hide();
        panels_[0]->setText(QStringLiteral("Kel"));
        panels_[1]->setText(m.statusDriveType);
        panels_[2]->clear();
        panels_[3]->clear();
        for (QLabel* p : panels_)
            p->show();
    } else {
        for (QLabel* p : panels_)
            p->hide();
        simpleText_->setText(m.statusSimpleText);
        simpleText_->show();
    }
    state_.link.BaudRate = m.baudRate;
    state_.link.Handshaking = m.handshaking;
}

void MainWindow::showWizardStatusBar(bool panels, const QString& typePanel)
{
    panelStyle_ = panels;
    for (QLabel* p : panels_)
        p->setVisible(panels);
    simpleText_->setVisible(!panels);
    if (panels) {
        panels_[0]->setText(QStringLiteral("Kel"));
        panels_[1]->setText(typePanel);
        panels_[2]->clear();
        panels_[3]->clear();
    } else {
        simpleText_->setText(QStringLiteral("Kel"));
    }
}

void MainWindow::onFileItem(int index)
{
    switch (index) {
    case 0: NewProjectCommand(state_, *this); break;
    case 1: OpenProjectCommand(state_, *this); break;
    case 2: SaveCommand(state_, *this, false); break;
    case 3: SaveCommand(state_, *this, true); break;
    case 7: PrintCommand(state_, *this); break;
    case 8: PrinterSetupCommand(state_, *this); break;
    case 10: closeMainWindow(); break;
    default: break;
    }
}

void MainWindow::onToolbar(const QString& key)
{
    if (key == QLatin1String("new")) {
        if (!NewProjectCommand(state_, *this))
            return;
    } else if (key == QLatin1String("open")) {
        OpenProjectCommand(state_, *this);
    } else if (key == QLatin1String("save")) {
        SaveCommand(state_, *this, false);
    } else if (key == QLatin1String("print")) {
        PrintCommand(state_, *this);
    } else if (key == QLatin1String("wizard")) {
        if (!NewProjectCommand(state_, *this))
            return;
    } else if (key == QLatin1String("axis setup")) {
        setupAxis();
    } else if (key == QLatin1String("io setup")) {
        ShowIoSetup(state_, *mdi_, [this] { showControllerTypeSelection(); });
    } else if (key == QLatin1String("misc")) {
        ShowMiscSetup(state_, *mdi_, [this] { showControllerTypeSelection(); });
    } else if (key == QLatin1String("send all")) {
        SendAllCommand(*this);
    } else if (key == QLatin1String("receive all")) {
        RetrieveAllCommand(*this);
    } else if (key == QLatin1String("edit program")) {
        editPrograms();
    } else if (key == QLatin1String("terminal")) {
        showTerminal();
    } else if (key == QLatin1String("view config")) {
        showConfiguration();
    } else if (key == QLatin1String("reset")) {
        resetTravix();
    } else if (key == QLatin1String("help")) {
        commandHelp();
    }
    updateMenu();
}

void MainWindow::recentFilesChanged()
{
    const QStringList& entries = state_.recent.Entries;
    recentSeparator_->setVisible(state_.recent.SeparatorVisible);
    while (recentActions_.size() < entries.size()) {
        const int index = static_cast<int>(recentActions_.size()) + 1;
        QAction* a = fileMenu_->addAction(QString());
        a->setObjectName(QStringLiteral("mnuFileArray%1").arg(index));
        connect(a, &QAction::triggered, this, [this, index] { runCommand([this, index] { onRecent(index); }); });
        recentActions_.append(a);
    }
    for (qsizetype i = 0; i < recentActions_.size(); ++i) {
        // Entries are file paths: "&" must stay a character, not an accelerator.
        QString caption = i < entries.size() ? entries[i] : QString();
        recentActions_[i]->setText(caption.replace(u'&', QStringLiteral("&&")));
        recentActions_[i]->setData(i < entries.size() ? entries[i] : QString());
        recentActions_[i]->setVisible(i < entries.size());
    }
}

void MainWindow::onRecent(int index)
{
    if (index < 1 || index > recentActions_.size())
        return;
    OpenRecentFile(state_, *this, recentActions_[index - 1]->data().toString());
}

void MainWindow::editCommand(const char* method, bool selectAllFirst)
{
    // Only text fields take the clipboard commands; lists, combo boxes and the like ignore them.
    QWidget* w = QApplication::focusWidget();
    const QByteArray m(method);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        const bool editing = !line->isReadOnly();
        if (selectAllFirst || m == "selectAll")
            line->selectAll();
        if (m == "copy")
            line->copy();
        else if (m == "cut" && editing)
            line->cut();
        else if (m == "paste" && editing)
            line->paste();
        else if (m == "del" && editing)
            line->del();
        return;
    }
    auto textCommand = [&](auto* edit) {
        const bool editing = !edit->isReadOnly();
        if (selectAllFirst || m == "selectAll")
            edit->selectAll();
        if (m == "copy")
            edit->copy();
        else if (m == "cut" && editing)
            edit->cut();
        else if (m == "paste" && editing)
            edit->paste();
        else if (m == "del" && editing)
            edit->textCursor().removeSelectedText();
    };
    if (auto* text = qobject_cast<QTextEdit*>(w))
        textCommand(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        textCommand(plain);
}

void MainWindow::commandHelp()
{
    ShowCommandHelp(state_, ProgramFolder(),
                    openHelpPage ? openHelpPage : [](const QUrl& page) { return QDesktopServices::openUrl(page); });
}

void MainWindow::showAbout()
{
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (qobject_cast<AboutWindow*>(sub->widget())) {
            mdi_->setActiveSubWindow(sub);
            return;
        }
    }
    showCentredChild(new AboutWindow);
}

void MainWindow::showCentredChild(QWidget* child, ChildBorder border)
{
    ShowChildWindow(*mdi_, child, ChildPlacement::Centred, border);
}

void MainWindow::showConfiguration()
{
    if (state_.windows.registry.isOpen(WindowKind::ConfigurationTextViewer)) {
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (qobject_cast<ConfigurationTextViewer*>(sub->widget())) {
                mdi_->setActiveSubWindow(sub);
                return;
            }
        }
    }
    showCentredChild(new ConfigurationTextViewer(state_), ChildBorder::Sizable);
}

void MainWindow::showPassword()
{
    if (!link_)
        return;
    ShowMenuDialog(new PasswordEntryDialog(*link_, this));
}

// ---- main commands --------------------------------------------------------------------------

void MainWindow::prepareForDownload()
{
    // The field being typed into was taken by the command itself (runCommand).
    PrepareForDownload(state_);
}

void MainWindow::updateFormsAfterReceive()
{
    UpdateFormsAfterReceive(state_);
    if (IsTravixType(state_.project.ControllerType))
        if (RegisteredWindow* moves = state_.windows.registry.find(WindowKind::Program))
            moves->reload();
}

void MainWindow::setNotDownloadedMark(bool mark)
{
    SetNotDownloadedMark(state_, mark);
}

void MainWindow::showControllerTypeSelection()
{
    ControllerTypeChoiceDialog d(state_, *this, this);
    d.exec();
    updateMenu();
}
void MainWindow::showCommPortSetup()
{
    if (!link_)
        return;
    auto* d = new CommPortSetupDialog(*link_, state_.comm.Echo, deferFunction(), this);
    // Opened during an exchange, OK changes the settings only once that exchange has ended.
    d->setup().setWhenLinkFree(
        [this](std::function<void()> apply) { requests_.whenFree(waiting::CommPortSettings, std::move(apply)); });
    // A test it put off until the link was free goes with it.
    ShowMenuDialog(d, [this](int) { requests_.withdraw({action::CommSetupTest}); });
}

void MainWindow::changeUnitNumber()
{
    if (!link_)
        return;
    ShowMenuDialog(new UnitNumberChangeDialog(*link_, this));
}

void MainWindow::setHourglass(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::testConnection()
{
    if (link_)
        TestConnectionCommand(*link_, deferFunction(), [this](bool on) { setHourglass(on); });
}

void MainWindow::showTerminal()
{
    if (!link_)
        return;
    if (terminal_) {
        terminal_->raise();
        terminal_->activateWindow();
        return;
    }
    // The terminal would type into another exchange's bytes: it opens once that has ended, if the
    // project then open still has a terminal.
    if (state_.comm.CommBusy) {
        requests_.whenFree(waiting::Terminal, [this] {
            if (const QAction* item = findAction(QStringLiteral("mnuTerminal")); item && item->isVisible())
                showTerminal();
        });
        return;
    }
    if (!ConfirmTerminalConnection(*link_, &linkWindows_->heldWait()))
        return;
    terminal_ = new TerminalWindow(*link_);
    terminal_->setAttribute(Qt::WA_DeleteOnClose);
    terminal_->setPrinting([this]() -> QPrinter& { return printer(); }, [this] { printerSetup(); });
    // A window of its own, not a child window, but centred over this one.
    const QRect main = frameGeometry();
    const QSize own = terminal_->frameGeometry().size();
    terminal_->move(main.x() + (main.width() - own.width()) / 2, main.y() + (main.height() - own.height()) / 2);
    terminal_->show();
    terminal_->activateWindow();
}
// The command-language family's program and status windows; a drive project's stored-move
// windows arrive with their own subsystem.
void MainWindow::showProgramEditor()
{
    if (link_)
        ShowProgramEditor(state_, *mdi_, *link_, [this] { commandHelp(); });
}

void MainWindow::showRunProgram()
{
    if (link_)
        ShowRunProgram(state_, *mdi_, *link_);
}

void MainWindow::showIoStatus()
{
    if (!link_)
        return;
    SerialLink* link = link_;
    ShowIoStatus(
        state_, *mdi_, *link_, [link](ReceivedTextSink* pane) { link->SetStatusTerminal(pane); },
        [this] { return timer1_.isActive() && (state_.comm.PendingAction != 0 || !state_.comm.Stops.empty()); });
}

void MainWindow::showProjectWizard()
{
    if (wizard_)
        return;
    RunProjectWizard(state_, this, projectBuilder, wizard_,
                     [this](bool panels, const QString& text) { showWizardStatusBar(panels, text); });
    updateMenu();
}

void MainWindow::retrieveAll()
{
    RetrieveAllCommand(*this);
}

void MainWindow::closeProjectWizard()
{
    if (wizard_)
        wizard_->cmdNav_Click(1);
}

void MainWindow::showStartupDialog()
{
    if (startupDialog) {
        startupDialog();
        return;
    }
    StartupChoicesDialog d(state_, *this, this);
    d.exec();
    updateMenu();
}

void MainWindow::sendCommand(const QString& line)
{
    if (!link_)
        return;
    // Inside another exchange the line would land among its bytes: nothing is sent.
    const LinkHold hold(state_.comm);
    if (hold.held())
        SendCommand(*link_, line);
}

void MainWindow::closeMainWindow()
{
    close();
}

void MainWindow::captionChanged(const QString& caption)
{
    setWindowTitle(caption);
}

void MainWindow::deferRequest(int code)
{
    requests_.defer(code);
}

void MainWindow::whenLinkFree(int key, std::function<void()> command)
{
    requests_.whenFree(key, std::move(command));
}

void MainWindow::dropWaitingRequests()
{
    requests_.dropWaitingCodes();
    // A Save As asked for the project being replaced would write its successor.
    if (saveAsDialog_)
        saveAsDialog_->reject();
}

void MainWindow::unloadOpenForms()
{
    const auto windows = mdi_->subWindowList();
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        windows[i]->close();
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w != this && w->isVisible() && !w->isModal())
            w->close();
    }
}

void MainWindow::tellOwedStops()
{
    const QString owed = OwedStopsText(state_.comm.Motions);
    if (owed.isEmpty())
        return;
    // A signal's end asks nobody.
    if (closeUnasked_)
        std::fprintf(stderr, "%s\n", qPrintable(QString(owed).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    else
        state_.prompts().ask(QString(), owed, PromptIcon::Warning, PromptButtons::Ok);
}

// ---- window events --------------------------------------------------------------------------

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        updateMenu();
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    const bool mayClose = closeUnasked_
                              ? MayCloseUnasked(state_, requests_, QApplication::activeModalWidget() != nullptr || Waiting())
                              : TakeFocusedField() && MayCloseMainWindow(state_, requests_);
    if (!mayClose) {
        e->ignore();
        return;
    }
    SaveProgramSettings(state_);
    // The windows go first, while the port is there: a window that may leave a motor running
    // stops it as it closes.
    unloadOpenForms();
    // The link is free here: a stop still waiting for the timer's tick goes out before the port shuts.
    SendWaitingStops(state_.comm);
    // A stop still owed is tried once more; a motor none could reach is named before the end.
    if (link_)
        link_->SendOwedStops();
    tellOwedStops();
    if (link_) {
        // Free here (a busy link defers the close), so the shutdown holds it like any exchange.
        const LinkHold hold(state_.comm);
        link_->ClearReceiveBuffer();
        link_->CloseAllPorts();
    }
    e->accept();
    closed_ = true;
    unaskedTimer_.stop();
}

}  // namespace kel
