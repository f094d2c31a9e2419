/*
 * Shows a TravixBuilder page as a fixed-size modal Qt dialog and gives the page its real windows.
 * The constructor builds four step buttons, four navigation buttons and the drive map. render then
 * copies the page's enabled states, map colours and focus onto them. Every button, map dot and
 * title-bar close goes through act, which hands the click to the page and then either ends the
 * dialog, once the page reports an exit, or renders again. QtBuilderScreens opens the comm port,
 * download, probe and tuning windows over its parent, and TravixProjectBuilder runs the dialog and
 * turns the page's exit into the wizard's answer.
 */
#include "TravixBuilderDialog.h"

#include "BuilderDownloadWindow.h"
#include "BuilderProbeWindow.h"
#include "AppState.h"
#include "MotorLibrary.h"
#include "NamedWidgets.h"
#include "PacketPort.h"
#include "ProgramFolder.h"
#include "WindowPlacement.h"
#include "WizardMapWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kel {

namespace {

// Twips to pixels.
constexpr int tw(int twips)
{
    // Integer division truncates: tw(285) is 19 and tw(9090) is 606.
    return twips / 15;
}

// Returns an empty pixmap when the wizard option is missing or its picture file is not on disk, so
// the label then shows nothing.
QPixmap DrivePicture()
{
    const WizardOption* travix = WizardOptionAt(14);
    if (!travix)
        return {};
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("pictures/wizard-%1.svg").arg(travix->picture));
    if (!QFileInfo(path).isFile())
        return {};
    // The result fits within the 160 by 160 label placed in build, keeping its proportions.
    return QPixmap(path).scaled(tw(2400), tw(2400), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

void QtBuilderScreens::showCommPortSetup()
{
    // DialogCancelled is cleared only when the hook exists and reports OK; a missing hook or a
    // cancelled setup leaves it as it was.
    if (hooks_.commPortSetup && hooks_.commPortSetup(parent))
        port_.state().windows.DialogCancelled = false;
}

bool QtBuilderScreens::showDownload()
{
    BuilderDownloadWindow window(port_, parent);
    window.exec();
    // Any outcome other than Sent, including a window closed early, counts as not downloaded.
    return window.outcome() == BuilderSend::Sent;
}

void QtBuilderScreens::showProbe()
{
    BuilderProbeWindow window(port_, parent);
    window.exec();
}

void QtBuilderScreens::showWaveformTuning()
{
    if (hooks_.tuning)
        hooks_.tuning->showWaveformTuning(parent);
}

void QtBuilderScreens::showQuellixValues()
{
    if (hooks_.tuning)
        hooks_.tuning->showQuellixValues(parent);
}

void QtBuilderScreens::hourglass(bool on)
{
    // Qt stacks override cursors, so each hourglass(true) needs a matching hourglass(false) or the
    // wait cursor stays.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

TravixBuilderDialog::TravixBuilderDialog(AppState& state, PacketPort& port, BuilderScreens& screens, WizardFlow& wizard,
                                         QWidget* parent)
    : QDialog(parent), page_(state, port, screens, wizard)
{
    setObjectName(QStringLiteral("frmTravixFinish"));
    setWindowTitle(QStringLiteral("Kel Project Builder"));
    // No control box: the title bar's close of the desktop still reaches closeEvent as Close.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is set before build because build lays the navigation strip out from height() and
    // width().
    SetOuterSize(*this, {tw(9090), tw(4800)}, OuterSizing::Fixed);
    build();
    CenterForm(*this);  // over the main window
    // render runs last because it touches steps_, nav_ and map_, which only exist after build.
    render();
}

TravixBuilderDialog::~TravixBuilderDialog() = default;

void TravixBuilderDialog::build()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraMap"));
    frame->setGeometry(tw(50), tw(240), tw(2000), tw(3600));
    map_ = new WizardMapWidget(frame);
    map_->setObjectName(QStringLiteral("picMap"));
    map_->setGeometry(0, 0, tw(2000), tw(3600));
    map_->onDotClicked = [this](int dot) { picDriveMap_Click(dot); };

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(tw(2200), tw(240), tw(2400), tw(2400));
    image->setPixmap(DrivePicture());

    static const char* const kCaptions[] = {"Set &Tuning Values", "Con&fig Comm Port", "&Send All", "&Probe Motor"};
    QFont digits = font();
    digits.setBold(true);
    digits.setPointSize(digits.pointSize() * 2);
    // Top to bottom: steps 1, 2, 3 and the tuning step (index 0) as the fourth.
    static const int kOrder[] = {1, 2, 3, 0};
    for (int row = 0; row < 4; ++row) {
        const int index = kOrder[row];
        const int top = tw(400 + row * 900);
        QLabel* digit = NamedLabel(QStringLiteral("Label%1").arg(row + 1), QString::number(row + 1), this);
        digit->setFont(digits);
        digit->setAlignment(Qt::AlignCenter);
        digit->setGeometry(tw(4900), top, tw(500), tw(500));
        auto* button = new QPushButton(QString::fromLatin1(kCaptions[index]), this);
        button->setObjectName(QStringLiteral("cmdFinishStep%1").arg(index));
        button->setGeometry(tw(5500), top, tw(2800), tw(500));
        // Auto-default is off so that focus alone does not change which button Enter presses;
        // keyPressEvent decides that.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdFinishStep_Click(index); });
        steps_[static_cast<std::size_t>(index)] = button;
    }
    steps_[builder_step::Tuning]->setDefault(true);

    auto* nav = new QFrame(this);
    nav->setObjectName(QStringLiteral("picNav"));
    nav->setGeometry(0, height() - tw(600), width(), tw(600));
    // Index 0 is unused, so nav_[0] stays null and every loop over nav_ starts at 1.
    static const char* const kNav[] = {"", "&Close", "< &Back", "&Next >", "&Finish"};
    static const int kNavX[] = {0, 3030, 4260, 5520, 6720};
    for (int i = 1; i <= 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(kNav[i]), nav);
        button->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        button->setGeometry(tw(kNavX[i]), tw(150), tw(1092), tw(285) + 4);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
        nav_[static_cast<std::size_t>(i)] = button;
    }
}

void TravixBuilderDialog::render()
{
    for (int i = 0; i < 4; ++i)
        steps_[static_cast<std::size_t>(i)]->setEnabled(page_.stepEnabled(i));
    for (int i = 1; i <= 4; ++i)
        nav_[static_cast<std::size_t>(i)]->setEnabled(page_.navEnabled(i));
    map_->showPanel(WizardKind::Travix, page_.mapColours());
    const int focus = page_.focus();
    // Any other focus value moves the focus nowhere.
    if (focus == TravixBuilder::kFocusFinish)
        nav_[builder_nav::Finish]->setFocus();
    else if (focus >= 0 && focus < 4)
        steps_[static_cast<std::size_t>(focus)]->setFocus();
}

void TravixBuilderDialog::act(const std::function<void()>& click)
{
    click();
    // Once the page has an exit, closing_ lets the close event through instead of routing it back
    // to Close, and render is skipped because the dialog is ending.
    if (page_.exit() != BuilderExit::None) {
        closing_ = true;
        accept();
        return;
    }
    render();
}

void TravixBuilderDialog::cmdFinishStep_Click(int index)
{
    act([this, index] { page_.stepClicked(index); });
}

void TravixBuilderDialog::cmdNav_Click(int index)
{
    act([this, index] { page_.navClicked(index); });
}

void TravixBuilderDialog::picDriveMap_Click(int dot)
{
    act([this, dot] { page_.dotClicked(dot); });
}

void TravixBuilderDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    page_.activate();
    render();
}

void TravixBuilderDialog::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    // The close is refused here and handed to the page as its Close button; if the page then
    // exits, act accepts the dialog and closing_ lets the close through.
    event->ignore();
    cmdNav_Click(builder_nav::Close);
}

void TravixBuilderDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus; only elsewhere is it the default button's.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out so the keypad's Enter counts like Return; a disabled or
    // non-button focus falls through to QDialog's default handling.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TravixBuilderDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The navigation strip along the bottom of what the frame leaves.
    if (auto* nav = findChild<QFrame*>(QStringLiteral("picNav"), Qt::FindDirectChildrenOnly))
        nav->setGeometry(0, height() - tw(600), width(), tw(600));
}

void TravixBuilderDialog::reject()
{
    // Escape: the page has no Cancel.
}

TravixProjectBuilder::TravixProjectBuilder(PacketPort& port, BuilderHooks h) : hooks(std::move(h)), port_(port) {}

BuilderAnswer TravixProjectBuilder::run(WizardModel& wizard, QWidget* parent)
{
    // screens holds a reference to hooks, which lives as long as this builder.
    QtBuilderScreens screens(port_, hooks);
    TravixBuilderDialog dialog(wizard.flow.state(), port_, screens, wizard.flow, parent);
    // The parent is set only after the dialog exists, so the windows the page opens sit over the
    // dialog rather than the wizard.
    screens.parent = &dialog;
    TravixBuilder& page = dialog.page();
    // The motor page knows where the chosen motor's file lies.
    const WizardFlow& flow = wizard.flow;
    // The fallback captures flow by reference; it stays valid because the page is only used while
    // exec runs below.
    page.specialMotor = hooks.specialMotor ? hooks.specialMotor
                                           : std::function<bool()>([&flow] { return flow.WizardSpecialMotor != 0; });
    dialog.exec();
    switch (page.exit()) {
    case BuilderExit::Back: return BuilderAnswer::Back;
    case BuilderExit::MapDot: return BuilderAnswer::MapDot;
    case BuilderExit::Finish: return BuilderAnswer::Finish;
    case BuilderExit::Close:
    // A page that ended with no exit is answered like Close.
    case BuilderExit::None: break;
    }
    return BuilderAnswer::Close;
}

}  // namespace kel
