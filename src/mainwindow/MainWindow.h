#pragma once
// The frame window: menus, toolbar, status bar, the area of the child windows, the deferred
// request timer, and the File commands.
#include "CommandHelp.h"
#include "CommandHost.h"
#include "DeferredRequests.h"
#include "TransferCommands.h"
#include "AppState.h"
#include "WindowPlacement.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;
class QUrl;

namespace kel {

// The deferred-request timer on a QTimer.
class QtRequestTimer : public RequestTimer {
public:
    explicit QtRequestTimer(QTimer& t) : timer_(t) {}
    void setIntervalMs(int ms) override { timer_.setInterval(ms); }
    int intervalMs() const override { return timer_.interval(); }
    void setEnabled(bool enabled) override
    {
        if (enabled && !timer_.isActive())
            timer_.start();
        else if (!enabled)
            timer_.stop();
    }
    bool isEnabled() const override { return timer_.isActive(); }

private:
    QTimer& timer_;
};

class SerialLink;
class SerialPacketPort;
class PacketPort;
struct ProjectTransfers;
class DriveStatusWindow;
class QtLinkWindow;
class QtTransferScreens;
class SerialPacketPort;
class TerminalWindow;
class WaitWindow;
class WizardDialog;
class ProjectBuilder;
class TravixProjectBuilder;
class BuilderTuningDialogs;

class MainWindow : public QMainWindow, public CommandHost, public TransferHost, public ScreenNotices {
    Q_OBJECT

public:
    struct Options {
        bool registerFileType = true;
    };
    MainWindow(AppState& state, Options options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; false when the start-up dialog was closed without a choice and the
    // program ends.
    bool start(const QStringList& arguments);

    // The program's close when nobody can be asked (a signal, a session end that allows no
    // questions): File > Exit's close without its save question, the project not written. It
    // waits for a running exchange as the close box does; a modal window in its way closes as by
    // its own close box, as does any that comes up before the close has run. The program then ends.
    void closeUnasked();
    // The desktop session ends: File > Exit's close, its save question included, where the session
    // manager lets the program ask; else closeUnasked(). False when the user kept the program.
    bool endOfSession(bool mayAsk);
    // The program's close has run: the motors' stops went out, and what none reached was named.
    bool closed() const { return closed_; }

    // The program's serial link; the window closes its port when the program ends.
    void attachLink(SerialLink& link);
    SerialLink* link() const { return link_; }

    QAction* findAction(const QString& controlName) const;
    QMdiArea* mdiArea() const { return mdi_; }
    DeferredRequests& requests() { return requests_; }
    QTimer& timer1() { return timer1_; }
    QString statusText() const;

    // The tuning windows of Project Update and of the project builder, modal: frmSetupOffset (the
    // Quellix values of a maker's motor) and frmWaveformAdjust. Each sets or clears UpdateStepOk
    // as it ends. False when there is no link to show them on (nothing shown).
    bool runQuellixValueDialog(QWidget* parent = nullptr);
    bool runWaveformTuningDialog(QWidget* parent = nullptr);

    // MainCommands
    void updateMenu() override;
    void prepareForDownload() override;
    void updateFormsAfterReceive() override;
    void setNotDownloadedMark(bool mark) override;
    void showWizardStatusBar(bool panels, const QString& typePanel) override;
    void showControllerTypeSelection() override;
    void showCommPortSetup() override;
    void showProjectWizard() override;
    void retrieveAll() override;
    void closeMainWindow() override;
    void sendCommand(const QString& line) override;
    void* dialogParent() override { return this; }

    // CommandHost
    QString askOpenFileName() override;
    QString askSaveFileName(const QString& initialName) override;
    void chooseSaveFileName(const QString& initialName, std::function<void(const QString& path)> chosen) override;
    void askPrint(std::function<void(bool print)> answered) override;
    void printerSetup() override;
    void printProject() override;
    void unloadOpenForms() override;
    void showStartupDialog() override;
    void closeProjectWizard() override;
    void deferRequest(int code) override;
    void whenLinkFree(int key, std::function<void()> command) override;
    void dropWaitingRequests() override;
    bool suspendStatusPolling() override;
    void resumeStatusPolling() override;

    // TransferHost
    AppState& state() override { return state_; }
    LinePort* line() override;
    PacketPort* packetPort() override;
    TransferWindows& transferWindows() override;
    FlashScreens& flashScreens() override;
    void chooseTransferTarget(std::function<void()> chosen) override;
    void chooseKeypadProject() override;
    void loadDriveFirmware() override;
    // The transfers' windows; made with the link.
    QtTransferScreens* transferScreens() const { return screens_.get(); }

    // ScreenNotices
    void captionChanged(const QString& caption) override;
    void recentFilesChanged() override;

    // Test seams: the common dialogs can be replaced.
    std::function<QString()> openFileDialog;
    std::function<QString(const QString&)> saveFileDialog;
    std::function<void()> startupDialog;
    std::function<void()> transferTargetDialog;
    // Command Help's browser; empty: the desktop's.
    PageOpener openHelpPage;
    // The project builder page of a Travix project (Accept on the wizard); none: Accept ends the
    // wizard as the builder's Close would.
    ProjectBuilder* projectBuilder = nullptr;
    // Project Update's tuning dialogs, modal: the Quellix value dialog and the waveform tuning
    // window. Each sets or clears UpdateStepOk itself as it ends; false means it could not be
    // shown, which leaves the update incomplete. Left empty, the step is skipped. The windows
    // themselves unless a test puts in its own.
    std::function<bool()> showQuellixValueDialog = [this] { return runQuellixValueDialog(); };
    std::function<bool()> showWaveformTuningDialog = [this] { return runWaveformTuningDialog(); };

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenus();
    // While the close runs unasked: closes the modal window on top, else asks the close again.
    void closeUnaskedTick();
    // At the end: names each unit and port whose motor may still run because no stop reached it.
    void tellOwedStops();
    // Runs a menu or toolbar command once the field being typed into has given up its value.
    void runCommand(const std::function<void()>& command);
    // The caption's mark looks at the project again shortly (a field or a window was left).
    void scheduleMarkCheck();
    // The handlers of the deferred codes this window runs itself or hands to its child windows.
    void registerDeferredActions();
    // The first child window `match` accepts, or none.
    QWidget* findChildWhere(const std::function<bool(QWidget*)>& match) const;
    template <class W> W* childOf() const
    {
        return qobject_cast<W*>(findChildWhere([](QWidget* w) { return qobject_cast<W*>(w) != nullptr; }));
    }
    template <class W> W* registered(WindowKind kind) const
    {
        return dynamic_cast<W*>(state_.windows.registry.find(kind));
    }
    // Brings the child window of `widget` to the front; false when it has none.
    bool raiseChild(const QWidget* widget);
    // Defined where it is used: the drive link's child windows.
    template <class W> W* openPortChild(ChildBorder border = ChildBorder::Fixed);
    // What the child windows get to defer and withdraw requests with.
    std::function<void(int)> deferFunction();
    std::function<void(std::vector<int>)> withdrawFunction();
    void buildToolbar();
    void buildStatusBar();
    void onFileItem(int index);
    void onToolbar(const QString& key);
    void onRecent(int index);
    void editCommand(const char* method, bool selectAllFirst);
    void commandHelp();
    void showAbout();
    void showConfiguration();
    // Edit > Programs / Stored Move and Run > Program / Stored Move, by the project's family.
    void editPrograms();
    void runProgram();
    // Edit > Stored Move of a Travix project: the stored move editor, or its window to the front.
    void editStoredMoves();
    // Run > Probe Motor (code 10) and the probe itself (code 36).
    void probeMotorCommand();
    void runMotorProbe();
    // Communications > Project Update (code 9).
    void projectUpdate();
    // Setup > Controller Type; waits for a busy link, and a drive project's selection holds it.
    void controllerTypeCommand();
    void selectControllerHoldingLink();
    // View > Control Status: the diagnostic status window once a drive answers.
    void showDriveStatus();
    // Run > Reset Travix and its toolbar button.
    void resetTravix();
    // The status window's Fault History button.
    void showFaultHistory();
    // The status window's Drive Info button.
    void showDriveInfo();
    // The status window's Shift+Alt+D.
    void showDirectParameters();
    // Run > Jog Motor.
    void jogMotor();
    // Run > Stored Move of a drive project.
    void runStoredMoves();
    // The unsent-project notice before a run or a jog: true when the project is on the drive.
    bool confirmSentProject(const QString& caption, const QString& abortTitle);
    ProjectTransfers projectTransfers();
    void resumeStatusPolling(std::int16_t suspended);
    DriveStatusWindow* driveStatusWindow() const;
    void showCentredChild(QWidget* child, ChildBorder border = ChildBorder::Fixed);
    void showProgramEditor();
    void showRunProgram();
    void showIoStatus();
    void showPassword();
    void changeUnitNumber();
    void testConnection();
    void showTerminal();
    // Edit > Motor File: the motor editor, modal, with the link held busy; the open drive axis
    // window's own Edit Motor instead.
    void editMotorFile();
    // Setup > Axis: the command-language axis window, or the drive axis window of a Travix project.
    void setupAxis();
    void setHourglass(bool on);
    // The builder's hook to the two tuning windows above.
    std::unique_ptr<BuilderTuningDialogs> makeBuilderTuningDialogs();
    QPrinter& printer();

    AppState& state_;
    Options options_;
    SerialLink* link_ = nullptr;
    std::unique_ptr<SerialPacketPort> packetPort_;
    std::unique_ptr<TravixProjectBuilder> travixBuilder_;
    // The builder's tuning step opens the tuning windows through these.
    std::unique_ptr<BuilderTuningDialogs> builderTuning_;
    std::unique_ptr<QtLinkWindow> linkWindows_;
    std::unique_ptr<QtTransferScreens> screens_;
    QPointer<TerminalWindow> terminal_;
    // The printout's wait window.
    QPointer<WaitWindow> printWait_;
    // File > Save As's dialog while it is up over an exchange.
    QPointer<QDialog> saveAsDialog_;
    QPointer<WizardDialog> wizard_;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    QLabel* panels_[4] = {};
    QLabel* simpleText_ = nullptr;
    QTimer timer1_;
    QTimer markCheck_;
    QMetaObject::Connection focusWatch_;
    QtRequestTimer timerAdapter_{timer1_};
    DeferredActionTable deferredActions_;
    DeferredRequests requests_;
    std::unique_ptr<QPrinter> printer_;
    bool panelStyle_ = false;
    bool closeUnasked_ = false;
    bool closed_ = false;
    QTimer unaskedTimer_;
};

}  // namespace kel
