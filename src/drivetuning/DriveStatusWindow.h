#pragma once
// frmStepStatus, "Diagnostic Status": the drive's status text, I/O lamps, position and velocity on
// a DriveStatusPoll. A child window of the main window, registered as the drive status window and
// reachable by the transfers as their StatusPolling.
//
// StartupTimer (10 ms) runs the one-shot read of opening and Refresh, StatusTimer (300 ms) one poll
// step per tick. Clicking the position zeroes it; Shift+Alt+D asks for the direct parameter
// window. A close waits only for the window's own read; at close the window withdraws its codes 1
// and 43. The drive I/O window's OK relabels its lamps (DriveIoLamps). A change of the user's unit
// or port stops its polling (LinkChange.h).
#include "DriveCommands.h"
#include "DriveIoSetup.h"
#include "DriveStatusPoll.h"
#include "LinkChange.h"
#include "MdiChildWindow.h"
#include "WindowRegistry.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kel {

struct AppState;

// What the status window asks of the main window.
struct DriveStatusHost {
    DeferRequest defer;
    std::function<void(std::vector<int>)> withdraw;
    std::function<void()> showDriveInfo;
    std::function<void()> showFaultHistory;
    std::function<void()> showDirectParameters;
    QString programFolder;  // where the lamp pictures are
};

class DriveStatusWindow : public MdiChildWindow, public RegisteredWindow, public StatusPolling, public DriveIoLamps {
    Q_OBJECT

public:
    DriveStatusWindow(AppState& state, PacketPort& port, DriveStatusHost host, QWidget* parent = nullptr);
    ~DriveStatusWindow() override;

    WindowKind windowKind() const override { return WindowKind::DriveStatus; }
    bool isPolling() const override;
    void pollClicked() override { cmdPoll_Click(); }
    void setPollButtonEnabled(bool enabled) override;

    // Code 1 once the link is free.
    void runStartup();
    // Code 43.
    void lblDisPosition_Click();
    // Also the I/O window's OK, through DriveIoLamps.
    void SetIOStatus() override;
    void cmdPoll_Click();
    void cmdRefresh_Click();

    QTimer* startupTimer() const { return startupTimer_; }
    QTimer* statusTimer() const { return statusTimer_; }
    DriveStatusPoll& poll() { return poll_; }

protected:
    void withdrawRequests() override;
    void cancelWindow() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void startupTick();
    void statusTick();
    void setLamp(QLabel* lamp, bool on);
    void linkChanged();

    AppState& state_;
    DriveStatusHost host_;
    DriveStatusPoll poll_;
    bool opened_ = false;
    QPlainTextEdit* status_ = nullptr;
    std::array<QLabel*, 4> inputLamps_{}, inputLabels_{};
    QLabel* outputLamp_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* velocity_ = nullptr;
    QLabel* positionUnit_ = nullptr;
    QLabel* velocityUnit_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* pollButton_ = nullptr;
    QTimer* startupTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    bool hourglass_ = false;
    std::array<std::optional<QPixmap>, 2> lampPictures_;  // off, on
    // Last: it goes first, before the widgets its listener shows on.
    LinkChangeSubscription linkChange_;
};

}  // namespace kel
