#pragma once
// frmRunMoveStepper, "Run Stored Move": the drive's seven stored moves with a Run button each and
// Stop Move, on RunStoredMoves. A child window of the main window; it counts as open (the run-move
// window of the registry, RunMoveWindowOpen) from its first drive read. At close it withdraws 18 and 27 to 33; a
// waiting stop (19) still goes out.
#include "MdiChildWindow.h"
#include "RunStoredMoves.h"
#include "WindowRegistry.h"

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kel {

struct AppState;

class RunMoveWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    RunMoveWindow(AppState& state, PacketPort& port, DeferRequest defer, std::function<void(std::vector<int>)> withdraw,
                  QWidget* parent = nullptr);
    ~RunMoveWindow() override;

    WindowKind windowKind() const override { return WindowKind::RunMove; }
    // After a successful download: reads the drive again, whatever the last activation did.
    void reload() override;

    // Form_Activate: reads the drive once per opening (code 18 runs it too).
    void Form_Activate();
    void cmdRunMove_Click(int k);
    void cmdStopMove_Click();
    bool bDeactivated() const { return model_.deactivated; }
    void setDeactivated(bool on) { model_.deactivated = on; }
    RunStoredMoves& model() { return model_; }

protected:
    void withdrawRequests() override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void renderUnits();

    AppState& state_;
    RunStoredMoves model_;
    std::function<void(std::vector<int>)> withdraw_;
    std::array<std::array<QLineEdit*, 4>, 7> fields_{};
    std::array<QLabel*, 7> types_{};
    std::array<QLabel*, 4> units_{};
    QLabel* scan_ = nullptr;
    QLabel* resolution_ = nullptr;
    QPushButton* stop_ = nullptr;
    bool registered_ = false;
    bool hourglass_ = false;
};

}  // namespace kel
