#pragma once
// The drive information window's reads and its factory restore, without the widgets.
//
// refresh() reads the firmware and board revisions under CommBusy (code 7 while the link is
// busy); each read tells its own failure, and a failed read closes the window. restoreFactory()
// asks first, writes the factory-defaults code to the special-function record and then reads the
// status at unit 1 for up to 6 s (code 42 while the link is busy). The status window's polling is
// stopped for its length and started again however it ends.
//
//   DriveInformation info(port, defer);
//   if (info.refresh() == DriveInformation::Result::Failed) window.close();
#include "LinkRequests.h"

#include <QString>

#include <functional>

namespace kel {

class PacketPort;

class DriveInformation {
public:
    DriveInformation(PacketPort& port, DeferRequest defer);

    enum class Result { Deferred, Shown, Failed };
    Result refresh();

    enum class Restore {
        Deferred,
        Declined,      // No: nothing sent
        UnitNotFound,  // the write found no unit; the unit address is kept
        Restored,      // the drive answered at unit 1, which the link now addresses
        NoAnswer,      // no status answer within the wait; the unit address is put back
    };
    // `hourglass` is told when the wait cursor goes on and off.
    Restore restoreFactory(const std::function<void(bool)>& hourglass = {});

    // What the window shows: the project's drive type and what the reads gave.
    QString driveType, firmware, ioBoard, ampBoard;

    // How long the drive is given to answer after a restore, in seconds.
    static constexpr double kRestoreWaitSeconds = 6;

private:
    PacketPort& port_;
    DeferRequest defer_;
};

}  // namespace kel
