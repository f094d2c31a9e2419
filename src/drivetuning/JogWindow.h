#pragma once
// frmRunJog, "Jog Motor": two direction buttons that jog the motor while held, the speed toggle
// and the two jog speeds, on JogControl. A child window of the main window, registered as the jog
// window. Every close stops the motor (code 46 while the link is busy), also right after a
// release's stop, before the program lets go of the port; at close it withdraws its codes 20, 34
// and 35, while a waiting stop (46, 47) still goes out. A held button stops the motor when its
// press ends however it ends (HeldButton): released, or taken away by a hide, a box, another
// window. The direction buttons are off until the opening reads have filled the speeds.
#include "JogControl.h"
#include "LinkState.h"
#include "MdiChildWindow.h"
#include "WindowRegistry.h"

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kel {

struct AppState;

class JogWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    JogWindow(AppState& state, PacketPort& port, DeferRequest defer, std::function<void(std::vector<int>)> withdraw,
              std::function<QTimer*()> statusTimer, QWidget* parent = nullptr);
    ~JogWindow() override;

    WindowKind windowKind() const override { return WindowKind::Jog; }

    // Code 20. False when the window closed.
    bool UpdateFormInfo();
    // Codes 34/35, once the link is free.
    void StartJog(int direction) { control_.startJog(direction); }
    // Codes 46/47, with CommBusy held by the caller.
    void StopJog() { control_.stopJog(); }
    JogControl& control() { return control_; }

protected:
    void withdrawRequests() override;
    void stopOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    // A mouse press of direction button `index`: true when its end owes a stop.
    bool pressDirection(int index, bool left);

    AppState& state_;
    JogControl control_;
    std::function<void(std::vector<int>)> withdraw_;
    std::array<QPushButton*, 2> dir_{};
    // What the close would send, for an end that comes without it.
    CloseStopEntry closeStop_;
    QPushButton* speed_ = nullptr;
    QLineEdit* low_ = nullptr;
    QLineEdit* high_ = nullptr;
    QLabel* lowUnit_ = nullptr;
    QLabel* highUnit_ = nullptr;
    QLabel* resolution_ = nullptr;
};

}  // namespace kel
