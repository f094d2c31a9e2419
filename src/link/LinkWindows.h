#pragma once
// What the serial link shows besides message boxes: the text echo to the terminal windows, the
// wait window's line, the unit-busy question and the connection result. The windows implement
// these; logic and tests see only the interfaces. None of them may close the port or start an
// exchange from inside a call, except the unit-busy window, whose answer the link acts on itself.
#include <QString>

#include <cstdint>

namespace kel {

// A window that shows received text as it arrives (the terminal, the I/O status window's pane).
// The link calls ShowData on the GUI thread, once per batch of received text, and for the
// command lines it sends while local echo is on.
class ReceivedTextSink {
public:
    virtual ~ReceivedTextSink() = default;
    virtual void ShowData(const QString& text) = 0;
};

enum class UnitBusyAnswer {
    GoAhead,  // "Send Anyway" (or the caller's own go-ahead caption)
    Cancel,
    Closed,  // the window's close box: counts as Cancel
};

// What the unit-busy window shows. Empty texts keep the window's own wording.
struct UnitBusyRequest {
    QString details;                  // StatusMessage
    bool retrieveInProgress = false;  // the retrieve wording and "Retrieve Anyway"
    QString title;                    // default "Unit Busy"
    QString message;
    QString goAheadCaption;
};

class LinkWindows {
public:
    virtual ~LinkWindows() = default;
    // The wait window's line ("Checking for unit..."), repainted; the window is not shown here.
    virtual void SetWaitMessage(const QString& /*text*/) {}
    // The unit-busy window, modal. The link sends the kill line itself after GoAhead.
    virtual UnitBusyAnswer ShowUnitBusy(const UnitBusyRequest& /*request*/) { return UnitBusyAnswer::Cancel; }
    // The connection result window, modal; it words `result` (CommCheckResult) for the unit.
    virtual void ShowConnectionResult(std::int16_t /*result*/, const QString& /*unitAddress*/) {}
    // The system beep that goes with a line error.
    virtual void Beep() {}
    // The normal mouse pointer again after a test.
    virtual void RestoreNormalPointer() {}
};

}  // namespace kel
