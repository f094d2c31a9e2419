#pragma once
// frmSPara, "Direct Parameter Window": any drive object written or read back by its number, on
// DirectParameters. A child window of the main window, opened from the status window with
// Shift+Alt+D. It withdraws its waiting 11 or 12 at close, and stops a velocity it wrote; its
// Close button always works.
#include "DirectParameters.h"
#include "LinkState.h"
#include "MdiChildWindow.h"

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTimer;

namespace kel {

class DirectParameterWindow : public MdiChildWindow {
    Q_OBJECT

public:
    DirectParameterWindow(PacketPort& port, DeferRequest defer, std::function<void(std::vector<int>)> withdraw,
                          QWidget* parent = nullptr);
    ~DirectParameterWindow() override;

    // The buttons' action: 0 Send (code 11), 1 Retrieve (code 12), 2 Help, 3 Close.
    void cmdSVar_Click(int index);
    DirectParameters& model() { return model_; }

protected:
    void withdrawRequests() override;
    void stopOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pull();
    void render();

    DirectParameters model_;
    std::function<void(std::vector<int>)> withdraw_;
    // What the close would send, for an end that comes without it.
    CloseStopEntry closeStop_;
    std::array<QLineEdit*, 3> boxes_{};
    std::array<QPushButton*, 4> buttons_{};
    QTimer* waitCheck_ = nullptr;
    bool rendering_ = false;
};

}  // namespace kel
