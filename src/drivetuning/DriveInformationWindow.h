#pragma once
// frmDriveInfo, "Drive Information": the project's drive type, the drive's firmware and board
// revisions, and Restore Factory Settings, on DriveInformation. A child window of the main window,
// opened from the status window. It withdraws its waiting codes 7 and 42 at close, and stays open
// while its restore waits for the drive.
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
    void closeEvent(QCloseEvent* event) override;

private:
    DriveInformation model_;
    std::function<void(std::vector<int>)> withdraw_;
    QLabel* type_ = nullptr;
    QLabel* amp_ = nullptr;
    QLabel* io_ = nullptr;
    QLabel* firmware_ = nullptr;
    bool restoring_ = false;
};

}  // namespace kel
