#include "MainWindow.h"

#include "AboutWindow.h"
#include "ChangeUnitNumberDialog.h"
#include "CommPortSetup.h"
#include "CommPortSetupDialog.h"
#include "LinkMenuCommands.h"
#include "QtLinkWindow.h"
#include "TerminalWindow.h"
#include "WaitWindow.h"
#include "CommandLine.h"
#include "ConfigViewer.h"
#include "ControllerTypeDialog.h"
#include "FileTypeRegistration.h"
#include "PasswordDialog.h"
#include "StartupDialog.h"
#include "MenuState.h"
#include "ProgramFolder.h"
#include "ProjectCommands.h"
#include "ProjectFileName.h"
#include "PrinterCanvas.h"
#include "ProjectFileWriter.h"
#include "ProjectReport.h"
#include "SerialLink.h"
#include "Prompts.h"
#include "StartupSequence.h"
#include "WindowPlacement.h"
#include "WindowSync.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace kel {

namespace {

struct ToolButton {
    const char* key;
    const char* tooltip;
    const char* icon;
};

// Toolbar buttons in order; an empty key is a separator.
const ToolButton kToolButtons[] = {
    {"new", "New Project", "new"},
    {"open", "Open Project", "open"},
    {"save", "Save", "save"},
    {"print", "Print", "print"},
    {"", "", ""},
    {"wizard", "Project Wizard", "wizard"},
    {"axis setup", "Axis Setup", "axis"},
    {"io setup", "I/O Setup", "io"},
    {"misc", "Misc", "misc"},
    {"", "", ""},
    {"edit program", "Edit Program", "program"},
    {"view config", "View Configuration", "config"},
    {"", "", ""},
    {"send all", "Send All", "send"},
    {"receive all", "Receive All", "receive"},
    {"terminal", "Terminal", "terminal"},
    {"reset", "Reset Travix", "reset"},
    {"", "", ""},
    {"help", "Help", "help"},
};

}  // namespace

MainWindow::MainWindow(AppState& state, Options options, QWidget* parent)
    : QMainWindow(parent), state_(state), options_(options), requests_(state, timerAdapter_, *this)
{
    setObjectName(QStringLiteral("fmOldMain"));
    setWindowTitle(kProgramTitle);
    state_.setScreen(this);
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(DeferredRequests::kFastIntervalMs);
    connect(&timer1_, &QTimer::timeout, this, [this] { requests_.tick(); });
    buildMenus();
    buildToolbar();
    buildStatusBar();

    resize(640, 480);
    CenterForm(*this);
}

MainWindow::~MainWindow()
{
    if (link_)
        link_->SetWindows(nullptr);
    if (&state_.screen() == this)
        state_.setScreen(nullptr);
}

void MainWindow::attachLink(SerialLink& link)
{
    link_ = &link;
    linkWindows_ = std::make_unique<QtLinkWindow>(state_, this);
    echo_ = std::make_unique<CommEchoMemory>();
    link.SetWindows(linkWindows_.get());
}

QAction* MainWindow::addItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    fileMenu_->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    const struct { int index; const char* caption; } fileItems[] = {
        {0, "&New Project"}, {1, "&Open Project"}, {2, "&Save "}, {3, "Save &As..."}, {6, "-"},
        {7, "&Print..."}, {8, "P&rinter Setup..."}, {9, "-"}, {10, "E&xit"},
    };
    for (const auto& item : fileItems) {
        QAction* a = addItem(fileMenu_, QStringLiteral("mnuFileItem%1").arg(item.index), QString::fromLatin1(item.caption));
        const int index = item.index;
        connect(a, &QAction::triggered, this, [this, index] { onFileItem(index); });
    }
    recentSeparator_ = addItem(fileMenu_, QStringLiteral("mnuFileArray0"), QStringLiteral("-"));
    recentSeparator_->setVisible(false);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->menuAction()->setObjectName(QStringLiteral("mnuEdit"));
    addItem(edit, QStringLiteral("mnuPrograms"), QStringLiteral("&Stored Move"));
    addItem(edit, QStringLiteral("mnuMotorFile"), QStringLiteral("&Motor File"));
    addItem(edit, QStringLiteral("mnuSeperator"), QStringLiteral("-"));
    connect(addItem(edit, QStringLiteral("mnuCopy"), QStringLiteral("&Copy")), &QAction::triggered, this,
            [this] { editCommand("copy", false); });
    connect(addItem(edit, QStringLiteral("mnuCut"), QStringLiteral("Cu&t")), &QAction::triggered, this,
            [this] { editCommand("cut", false); });
    connect(addItem(edit, QStringLiteral("mnuPaste"), QStringLiteral("&Paste")), &QAction::triggered, this,
            [this] { editCommand("paste", false); });
    connect(addItem(edit, QStringLiteral("mnuSelectAll"), QStringLiteral("Select &All")), &QAction::triggered, this,
            [this] { editCommand("selectAll", false); });
    connect(addItem(edit, QStringLiteral("mnuEditClear"), QStringLiteral("Clear")), &QAction::triggered, this,
            [this] { editCommand("del", true); });

    QMenu* setup = bar->addMenu(QStringLiteral("&Setup"));
    setup->menuAction()->setObjectName(QStringLiteral("mnuSetup"));
    addItem(setup, QStringLiteral("mnuIO"), QStringLiteral("&I/O"));
    addItem(setup, QStringLiteral("mnuAxis"), QStringLiteral("&Axis"));
    addItem(setup, QStringLiteral("mnuGeneral"), QStringLiteral("&Misc"));
    addItem(setup, QStringLiteral("mnuSeparator"), QStringLiteral("-"));
    connect(addItem(setup, QStringLiteral("mnuwizard"), QStringLiteral("Project &Wizard")), &QAction::triggered,
            this, [this] { clickWizard(); });
    connect(addItem(setup, QStringLiteral("mnuControllerType"), QStringLiteral("&Controller Type")),
            &QAction::triggered, this, [this] { showControllerTypeSelection(); });

    QMenu* com = bar->addMenu(QStringLiteral("&Communications"));
    com->menuAction()->setObjectName(QStringLiteral("mnuCom2"));
    addItem(com, QStringLiteral("mnuSendAll"), QStringLiteral("Se&nd All"));
    addItem(com, QStringLiteral("mnuRetrieveAll"), QStringLiteral("&Retrieve All"));
    addItem(com, QStringLiteral("mnuProjectUpdate"), QStringLiteral("Project &Update"));
    addItem(com, QStringLiteral("Mbar1"), QStringLiteral("-"));
    connect(addItem(com, QStringLiteral("mnuChangeUnitNum"), QStringLiteral("&Change Unit Number")),
            &QAction::triggered, this, [this] { changeUnitNumber(); });
    connect(addItem(com, QStringLiteral("mnuPasswrod"), QStringLiteral("Setup &Password")), &QAction::triggered,
            this, [this] { showPassword(); });
    addItem(com, QStringLiteral("Mbard20"), QStringLiteral("-"));
    connect(addItem(com, QStringLiteral("mnuComSetup"), QStringLiteral("&Setup Comm Port")), &QAction::triggered,
            this, [this] { showCommPortSetup(); });
    connect(addItem(com, QStringLiteral("mnuComTest"), QStringLiteral("&Test Connection")), &QAction::triggered,
            this, [this] { testConnection(); });
    addItem(com, QStringLiteral("MBar2"), QStringLiteral("-"));
    addItem(com, QStringLiteral("mnuFLASH"), QStringLiteral("Load &FLASH Memory"));
    addItem(com, QStringLiteral("Mbar7"), QStringLiteral("-"));
    connect(addItem(com, QStringLiteral("mnuTerminal"), QStringLiteral("Kel &Terminal")), &QAction::triggered,
            this, [this] { showTerminal(); });

    QMenu* run = bar->addMenu(QStringLiteral("&Run"));
    run->menuAction()->setObjectName(QStringLiteral("mnuRun"));
    addItem(run, QStringLiteral("mnuProgram"), QStringLiteral("Stored &Move"));
    addItem(run, QStringLiteral("mnuProbeMotor"), QStringLiteral("Pro&be Motor"));
    addItem(run, QStringLiteral("mnuJog"), QStringLiteral("&Jog Motor"));
    addItem(run, QStringLiteral("mnuResetTravix"), QStringLiteral("&Reset Travix"));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->menuAction()->setObjectName(QStringLiteral("mnuView"));
    connect(addItem(view, QStringLiteral("mnuViewConfig"), QStringLiteral("&Configuration Text File")),
            &QAction::triggered, this, [this] { showConfiguration(); });
    addItem(view, QStringLiteral("MBar"), QStringLiteral("-"));
    addItem(view, QStringLiteral("mnuViewPosition"), QStringLiteral("Control Stat&us"));
    addItem(view, QStringLiteral("mnuStatus"), QStringLiteral("&Status"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    connect(addItem(help, QStringLiteral("mnuHelpCommand"), QStringLiteral("Command &Help")), &QAction::triggered,
            this, [this] { commandHelp(); });
    addItem(help, QStringLiteral("MBar4"), QStringLiteral("-"));
    connect(addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("&About")), &QAction::triggered, this,
            [this] { showAbout(); });
}

void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    const QDir icons(ProgramFolder() + QStringLiteral("/icons"));
    for (const ToolButton& b : kToolButtons) {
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
        connect(a, &QAction::triggered, this, [this, key] { onToolbar(key); });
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
    InitializeProgramState(state_);
    if (options_.registerFileType)
        RegisterProjectFileType();
    const QString path = ProjectFileFromArguments(arguments);
    if (!path.isEmpty())
        OpenCommandLineProject(state_, *this, path);
    show();
    return RunStartupChoices(state_, *this);
}

// ---- menus ----------------------------------------------------------------------------------

void MainWindow::updateMenu()
{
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
        if (QuerySaveChanges(state_))
            OpenProjectDialog(state_, *this);
    } else if (key == QLatin1String("save")) {
        SaveCommand(state_, *this, false);
    } else if (key == QLatin1String("print")) {
        PrintCommand(state_, *this);
    } else if (key == QLatin1String("wizard")) {
        clickWizard();
        return;
    } else if (key == QLatin1String("terminal")) {
        showTerminal();
    } else if (key == QLatin1String("view config")) {
        showConfiguration();
    } else if (key == QLatin1String("reset")) {
        return;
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
        connect(a, &QAction::triggered, this, [this, index] { onRecent(index); });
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
    if (state_.project.ControllerFamily >= 0)
        return;
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("kinvora.html"));
    if (!QFileInfo::exists(path)) {
        state_.prompts().tell(QString(), QStringLiteral("The help file %1 was not found.").arg(path),
                                 PromptIcon::Warning);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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

void MainWindow::showCentredChild(QWidget* child)
{
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->adjustSize();
    const QSize area = mdi_->viewport()->size();
    sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 2));
    sub->show();
}

void MainWindow::showConfiguration()
{
    if (state_.windows.registry.isOpen(WindowKind::ConfigViewer)) {
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (qobject_cast<ConfigViewer*>(sub->widget())) {
                mdi_->setActiveSubWindow(sub);
                return;
            }
        }
    }
    showCentredChild(new ConfigViewer(state_));
}

void MainWindow::showPassword()
{
    PasswordDialog d(state_, *this, this);
    d.exec();
}

// ---- main commands --------------------------------------------------------------------------

void MainWindow::prepareForDownload()
{
    PrepareForDownload(state_);
}

void MainWindow::updateFormsAfterReceive()
{
    UpdateFormsAfterReceive(state_);
}

void MainWindow::setNotDownloadedMark(bool mark)
{
    SetNotDownloadedMark(state_, mark);
}

bool MainWindow::findControlTypeFromFile(const QString& path)
{
    return FindControlTypeFromFile(state_, path) == ControlTypeScan::Read;
}

void MainWindow::applyControllerTypeDefaults()
{
    ApplyTypeForOpen(state_);
}

void MainWindow::showControllerTypeSelection()
{
    ControllerTypeDialog d(state_, *this, this);
    d.exec();
}
void MainWindow::showCommPortSetup()
{
    if (!link_)
        return;
    CommPortSetupDialog d(*link_, *echo_, [this](int code) { requests_.defer(code); }, this);
    d.exec();
}

void MainWindow::changeUnitNumber()
{
    if (!link_)
        return;
    ChangeUnitNumberDialog d(*link_, this);
    d.exec();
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
        TestConnectionCommand(*link_, [this](int code) { requests_.defer(code); }, [this](bool on) { setHourglass(on); });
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
    if (!ConfirmTerminalConnection(*link_, &linkWindows_->wait()))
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
void MainWindow::showProjectWizard() {}
void MainWindow::retrieveAll() {}
void MainWindow::clickWizard() {}
void MainWindow::closeProjectWizard() {}

void MainWindow::showStartupDialog()
{
    if (startupDialog) {
        startupDialog();
        return;
    }
    StartupDialog d(state_, *this, this);
    d.exec();
}

void MainWindow::sendCommand(const QString& line)
{
    if (link_)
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

void MainWindow::runDeferredAction(int code)
{
    switch (code) {
    case action::CloseMain: close(); break;
    case action::OpenProject: OpenProjectDialog(state_, *this); break;
    case action::Wizard: showProjectWizard(); break;
    case action::SelectController: showControllerTypeSelection(); break;
    case action::CommSetupTest: RunDeferredCommSetupTest(); break;
    case action::TestConnection: testConnection(); break;
    default: break;  // the windows behind the other codes arrive with their own commands
    }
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

// ---- common dialogs -------------------------------------------------------------------------

QString MainWindow::askOpenFileName()
{
    if (openFileDialog)
        return openFileDialog();
    QFileDialog d(this, QStringLiteral("Open File"), QString(), QStringLiteral("Kel files (*.kel *.KEL)"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);  // no default suffix: a typed name is the file's name
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

QString MainWindow::askSaveFileName(const QString& initialName)
{
    if (saveFileDialog)
        return saveFileDialog(initialName);
    QFileDialog d(this, QStringLiteral("Save File As"), QString(), QStringLiteral("Kel files (*.kel *.KEL)"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(QStringLiteral("kel"));
    d.selectFile(initialName);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

QPrinter& MainWindow::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool MainWindow::askPrint()
{
    QPrintDialog d(&printer(), this);
    d.setWindowTitle(QStringLiteral("Print"));
    // No page numbers or selection; printing to a PDF file is offered whatever printers there are
    // (with none installed the dialog would offer nothing).
    d.setOptions(QAbstractPrintDialog::PrintToFile);
    return d.exec() == QDialog::Accepted;
}

void MainWindow::printerSetup()
{
    QPageSetupDialog d(&printer(), this);
    d.setWindowTitle(QStringLiteral("Print Setup"));
    d.exec();
}

void MainWindow::printProject()
{
    auto canvas = std::make_unique<PrinterCanvas>(printer());
    if (!canvas->isActive()) {
        canvas.reset();
        state_.prompts().tell(QString(), PrintStartFailureText(printer()), PromptIcon::Warning);
        // A printer whose job did not begin refuses every later setting: start afresh.
        printer_.reset();
        return;
    }
    ReportOptions options;
    if (const RegisteredWindow* editor = state_.windows.registry.find(WindowKind::Program)) {
        options.ProgramWindowOpen = true;
        options.EditorText = editor->shownText();
    }
    WaitNotice* wait = linkWindows_ ? static_cast<WaitNotice*>(&linkWindows_->wait()) : nullptr;
    options.status = [wait](const QString& text) {
        if (!wait)
            return;
        wait->setMessage(text);
        if (!wait->isWaitShown())
            wait->showWait();
    };
    setEnabled(false);
    PrintProject(state_, *canvas, options);
    if (wait)
        wait->closeWait();
    setEnabled(true);
    updateMenu();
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
    if (!MayCloseMainWindow(state_, requests_)) {
        e->ignore();
        return;
    }
    SaveProgramSettings(state_);
    if (link_ && link_->IsOpen()) {
        link_->ClearReceiveBuffer();
        link_->CloseWithoutDrain();
    }
    unloadOpenForms();
    e->accept();
}

}  // namespace kel
