#pragma once
// The controller I/O status window without its widgets: the refresh as queries into records, the
// status text, the lamps, the position boxes, the unit labels and the I/O names.
//
//   IoStatusRecords records;
//   if (PollIoStatus(line, records, [&] { return otherRequestWaits(); }) == PollOutcome::PortFailed)
//       close();
//   const StatusText status = BuildStatusText(records, state.project.AxisCount, GetTables());
//   ApplyPositions(records, state.project.AxisCount, boxes);
#include "StatusReply.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace kel {

class LinePort;
struct AppState;
struct Project;
struct Tables;
struct IoShownTexts;

// Records for up to four axes; the window has position boxes for axes 1 and 2.
inline constexpr int kStatusRecordAxes = 4;
inline constexpr int kPositionBoxes = 2;

struct StatusRecord {
    StatusReply reply;
    std::int16_t result = 0;  // 0 decoded; for positions the query's own code
    // False when the latest refresh gave way before asking for it: it holds an older reply,
    // which is not shown again.
    bool fresh = true;
};

struct IoStatusRecords {
    StatusRecord system;
    std::array<StatusRecord, kStatusRecordAxes> axis;
    std::array<StatusRecord, kStatusRecordAxes> drive;
    std::array<StatusRecord, kStatusRecordAxes> position;
    StatusRecord input;
    StatusRecord output;
};

// The axes a refresh asks for: AxisCount, within 0 to 4.
int StatusAxisCount(const Project& project);

enum class PollOutcome {
    Done,         // every query of the plan went out (or "SS" failed and stopped it)
    PortFailed,   // the port would not open; the message has been shown
    LinkBusy,     // another exchange has the link: nothing was sent
    Interrupted,  // another request waits: the rest of the plan was left, the records keep their values
};

inline const QString kStatusPortFailedText =
    QStringLiteral("Unable to open the comm port.  Can't get status information.");
inline const QString kStatusCommErrorText = QStringLiteral("Error:  Unable to contact controller due to comm error.");

// One refresh's queries: "SS"; then, unless bit 0, 1 or 3 of its result is set (then that result is
// copied into every axis and drive record and nothing more is asked), for each axis "SAn", "SDn",
// "PAn", then "IS" and "OS". Holds CommBusy while it runs, and StatusRefreshHolds. `otherWaiting`
// and the commands waiting for the refresh are looked at before each query after the first.
// The records it asks for are marked fresh, the others not.
PollOutcome PollIoStatus(LinePort& line, IoStatusRecords& records, const std::function<bool()>& otherWaiting = {});

// A command the user pressed while the link is busy: when the status refresh holds it, the
// command waits for the end of the refresh's current query and true is returned.
// False when the link is free or another exchange holds it; then the busy rules apply.
bool WaitForStatusRefresh(AppState& state, std::function<void()> command, bool startsProgram = false);
// The refresh's last step: runs the commands that waited for it, in the order they came.
void RunCommandsWaitingForRefresh(AppState& state);

struct StatusText {
    QString text;
    bool commError = false;  // polling stops
};
// Records that are not fresh are left out with their headers.
StatusText BuildStatusText(const IoStatusRecords& records, int axisCount, const Tables& tables);

// Red (true) or black for each lamp. An opto lamp whose text begins with "I" follows input flag
// i + 8, any other output flag i + 8. A lamp whose record is not fresh keeps its colour.
struct IoLamps {
    std::array<bool, 8> input{};
    std::array<bool, 8> output{};
    std::array<bool, 8> opto{};
    bool inputFresh = true;
    bool outputFresh = true;
    std::array<bool, 8> optoFresh{};
};
IoLamps ComputeLamps(const IoStatusRecords& records, const std::array<QString, 8>& optoTexts);

// The position boxes after a refresh: for each axis the text after the first "*", without its
// first CR and first LF; a reply without a value empties that box and leaves the later ones, as
// does a reply that is not fresh (without emptying its box).
void ApplyPositions(const IoStatusRecords& records, int axisCount, std::array<QString, kPositionBoxes>& boxes);

// The unit label of axis `axis` (0 or 1): the distance unit DU names; empty (the design text stays)
// for an item that is not a number from 0 to 16.
QString PositionUnitText(const Project& project, int axis, const Tables& tables);

// The lamps' texts from the I/O model: inputs, outputs, and the opto points as "I- name" or
// "O- name" by their type.
struct IoLampTexts {
    std::array<QString, 8> input;
    std::array<QString, 8> output;
    std::array<QString, 8> opto;
};
IoLampTexts LampTextsFrom(const IoShownTexts& shown);
// Loads the I/O model as the I/O configuration window would (its messages, ProjectModified) and
// takes its texts; the I/O window's open flag is not touched.
IoLampTexts LoadLampTexts(AppState& state);

// The polling button's caption and whether Refresh is enabled.
inline const QString kPollCaption = QStringLiteral("Poll ...");
inline const QString kStopPollingCaption = QStringLiteral("Stop Polling");
inline const QString kStatusCaptionIdle = QStringLiteral("I / O Status");
inline const QString kStatusCaptionPolling = QStringLiteral("I / O and Status - Polling...");
inline const QString kStatusCaptionDone = QStringLiteral("I / O and Status");

}  // namespace kel
