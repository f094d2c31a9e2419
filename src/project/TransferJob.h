#pragma once
// What a whole-project transfer works on: the project (setup lines, programs, drive setup, stored
// moves) and the link settings (port, unit address, line speed, TX delay) as they stood when it
// began. Whatever changes the live ones while the transfer waits -- a setup window's OK, Comm Port
// Setup, the controller type, the save question's write-back -- shapes the next exchange, never
// the rest of this one, which goes on to the unit it began with.
//
// The outermost job of a run takes the copy; a job begun inside it (an engine started by a command
// that began one) works on the same copy. The link layer reads its settings through LinkInUse:
//   const TransferJob job(state);
//   for (const SetupParameter& p : job.project().SetupParameterTable) ...
//   SendCommand(line, LinkInUse(state).UnitAddress + "EC0");
//   if (complete)
//       job.NoteSentToUnit();
#include "AppState.h"

#include <cstdint>
#include <memory>

namespace kel {

class TransferJob {
public:
    explicit TransferJob(AppState& state);
    ~TransferJob();
    TransferJob(const TransferJob&) = delete;
    TransferJob& operator=(const TransferJob&) = delete;

    // The transfer's own copies.
    Project& project() const { return copy_.project; }
    DriveState& drive() const { return copy_.drive; }
    const LinkSettings& link() const { return copy_.link; }

    // A complete send: the unit now holds the project as this job took it. The not-downloaded mark
    // goes, unless the live project was changed meanwhile.
    void NoteSentToUnit() const;

private:
    AppState& state_;
    std::unique_ptr<AppState> own_;  // null when the job joins an outer one
    AppState& copy_;
};

// The link settings and the project family an exchange talks with: the running transfer's, else
// those the exchange that holds the link began with, else the live ones.
const LinkSettings& LinkInUse(const AppState& state);
// The same settings, for an exchange that talks to another port or unit for a while (a connection
// test, a query of every unit): the user's own settings stay as they are.
LinkSettings& ExchangeLink(AppState& state);
std::int16_t FamilyInUse(const AppState& state);

}  // namespace kel
