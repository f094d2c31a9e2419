#pragma once
// frmDriveInfo, "Drive Information": the project's drive type, the drive's firmware and board
// revisions, and Restore Factory Settings, on DriveInformation. A child window of the main window,
// opened from the status window, with the focus on Close. It withdraws its waiting codes 7 and 42
// when its close is asked; a close asked while its reads or its restore wait for the drive takes
// effect when they end.
#include "DriveInformation.h"
#include "MdiChildWindow.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace kel {

class DriveInformationWindow : public MdiChildWindow {
    Q_OBJECT

public:
    DriveInformationWindow(PacketPort& port, DeferRequest defer, std::function<void(std::vector<int>)> withdraw,
                           QWidget* parent = nullptr);
    ~DriveInformationWindow() override;

    // The read of opening and of code 7. False when it failed and the window closed.
    bool cmdRefresh_Click();
    // Restore Factory Settings, and code 42.
    DriveInformation::Restore DftCnfgBut_Click();

protected:
    void withdrawRequests() override;

private:
    DriveInformation model_;
    std::function<void(std::vector<int>)> withdraw_;
    QLabel* type_ = nullptr;
    QLabel* amp_ = nullptr;
    QLabel* io_ = nullptr;
    QLabel* firmware_ = nullptr;
};

}  // namespace kel
