#pragma once
// The run-stored-move window's reads and commands without its widgets: the moves as the drive holds
// them, shown in the project's move unit, and the run and stop writes.
//
// The window reads the drive once per opening (activate); `deactivated` keeps a later activation
// from reading again. A resolution below 10 (a result code, or a drive that reports 0) and any
// failed read end the fill with one message and close the window: no value is ever divided by 0
// and a drive's code 4 or 8 is never shown as data. Busy link: 18 (fill), 19 (stop), 27 to 33 (run);
// a stop that finds it busy is also kept by the link's pending stops, so it goes out
// after the window closed or another request took the slot, and it drops a run still waiting.
// Runs and stops go to the unit and port the window read its moves from, whatever the user set since.
#include "LinkRequests.h"
#include "WindowUnit.h"

#include <QString>
#include <array>
#include <cstdint>

namespace kel {

class PacketPort;
struct DriveSetup;

struct RunMoveRow {
    QString accel = QStringLiteral("0"), decel = QStringLiteral("0"), velocity = QStringLiteral("0"),
            position = QStringLiteral("0"), type;
};

inline const QString kRunMoveCommText =
    QStringLiteral("Cannot communicate with the drive. Please check the wiring, comm port address and unit address.");

// The four texts of a move as the drive holds it (rev/s², rev/s, steps) in the project's unit.
RunMoveRow RunMoveRowText(const DriveSetup& setup, double accel, double decel, double velocity, std::int32_t distance,
                          std::int32_t moveType, std::int32_t resolution);

// Stop Move: two zero words to the velocity command, with the link held; a failure is told. While
// the link is busy: code 19 stored through `defer` (when given) and the stop kept until it is free.
// It goes to `to` (the unit the window read) when given, else where the last move went.
void SendMoveStop(PacketPort& port, const DeferRequest& defer, const LinkSettings* to = nullptr);

class RunStoredMoves {
public:
    RunStoredMoves(PacketPort& port, DeferRequest defer);

    enum class Activation { Deferred, Skipped, Filled, Failed };
    // Form_Activate. Failed: a box has said why and the window is to close.
    Activation activate();
    void runMove(int k);
    void stopMove();

    bool deactivated = false;
    bool readStarted = false;  // RunMoveWindowOpen: set from the first resolution read
    bool hourglass = false;
    std::array<RunMoveRow, 7> rows{};
    QString resolutionText, scanText;
    std::int32_t resolution = 0;

private:
    bool fill();
    void fail(std::int32_t code);
    void write(int deferCode, int number);

    PacketPort& port_;
    DeferRequest defer_;
    // The unit whose moves the window shows: its runs and stops go there.
    WindowUnit unit_;
};

}  // namespace kel
