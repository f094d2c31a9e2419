#pragma once
// frmOpLog, "Fault History": hours of operation, power cycles and the last eight fault events, on
// FaultHistory. A child window of the main window, opened from the status window; it withdraws a
// waiting code 8 at close.
#include "FaultHistory.h"
#include "MdiChildWindow.h"

#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace kel {

class FaultHistoryWindow : public MdiChildWindow {
    Q_OBJECT

public:
    FaultHistoryWindow(PacketPort& port, DeferRequest defer, std::function<void(std::vector<int>)> withdraw,
                       QWidget* parent = nullptr);
    ~FaultHistoryWindow() override;

    // Code 8 too. False when the read failed and the window closed.
    bool UpdateFaultWindow();

protected:
    void withdrawRequests() override;

private:
    FaultHistory model_;
    std::function<void(std::vector<int>)> withdraw_;
    QLabel* time_ = nullptr;
    QLabel* cycles_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace kel
