#pragma once
// The Quellix page on the wire: entering it (the user's go-ahead, the status window's polling
// stopped, a drive rather than a Keypad answering, the six components read), each component's
// write, Restore, the test run and the stop. The six current values live in the drive setup
// (Component1A ... Component3L2), so Send All sends what was tuned.
//
// Every exchange but Restore and Run Test holds CommBusy; finding it set, entering and the stop
// defer (codes 15 and 22), a component write is dropped. Restore and Run Test find it set
// (another exchange under way) and do nothing. A stop that finds it set is also kept by the link's
// pending stops, which send it once the link is free, after the window closed too.
#include "CommErrors.h"
#include "DriveSetup.h"
#include "LinkRequests.h"
#include "PacketPort.h"
#include "QuellixTuning.h"
#include "WindowUnit.h"

#include <array>

namespace kel {

// The six values in QuellixComponent order.
using QuellixValues = std::array<std::int32_t, kQuellixComponents>;
QuellixValues QuellixValuesOf(const DriveSetup& setup);
void SetQuellixValue(DriveSetup& setup, QuellixComponent c, std::int32_t value);

enum class QuellixEntry {
    Cancelled,  // the user did not go ahead
    Deferred,   // the link was busy: code 15 stored
    Failed,     // no drive answered (a message for -7 only)
    Keypad,     // a Keypad answered
    Entered,    // the components were read
};

// Codes this page stores.
namespace quellix_action {
constexpr int TuningTab = 15;
constexpr int TurnOffMotor = 22;
}  // namespace quellix_action

// TuningLive: a drive answered the last entry; only then are components written. The writes, the
// test runs and their stops go to the unit and port the entry read.
struct QuellixLink {
    bool tuningLive = false;
    QuellixValues restore{};
    WindowUnit unit;
};

// Entering the page. A failed entry gives the status window's Poll button back.
QuellixEntry EnterQuellixPage(PacketPort& port, QuellixLink& link, const DeferRequest& defer);
// The six components read into the drive setup and the restore copy; a failed read keeps the
// previous value (and says so).
void ReadQuellixComponents(PacketPort& port, QuellixLink& link);
// Leaving the page or closing the window: the motor stopped, the Poll button given back.
void LeaveQuellixPage(PacketPort& port, const DeferRequest& defer, const LinkSettings* to = nullptr);

// The write of the object a component belongs to, after a field or slider change. Dropped while
// CommBusy is set; nothing written unless a drive answered the entry.
void SendQuellixComponent(PacketPort& port, const QuellixLink& link, QuellixComponent c);
// Restore of pair 0 (H), 1 (M) or 2 (L): the values read at entry, written.
bool RestoreQuellixPair(PacketPort& port, const QuellixLink& link, int pair);
// Run Test's write of object 31 ("Communication Failed" when refused). False when the link was
// busy and nothing happened.
// It goes to `to` (the unit the entry read) when given.
bool SendTestRunVelocity(PacketPort& port, double stepsPerPeriod, const LinkSettings* to = nullptr);
// TurnOffMotor: two zero words to object 31; while the link is busy, code 22 stored through
// `defer` (when given) and the stop kept until the link is free. It goes to `to` when given, else
// where the last test went.
void TurnOffQuellixMotor(PacketPort& port, const DeferRequest& defer, const LinkSettings* to = nullptr);

// The exchanges themselves, shared with the waveform tuning window and the Quellix value dialog;
// the caller holds the link.
//
// Object 28, 29, 40 or 35 read and decoded into the slots of `values` it carries; false when the
// read failed (the reader has told the user and cleared UpdateStepOk; `values` keep theirs).
bool ReadQuellixObject(PacketPort& port, int object, QuellixValues& values);
// The object of a component written from `values`: record 28 or 29 takes H1 or H2, record 40 or
// 35 the packed pair.
CommResult WriteQuellixObject(PacketPort& port, QuellixComponent c, const QuellixValues& values);
// Object 31 through the scratch record: the two words of a velocity in steps per 50 µs.
CommResult WriteTestVelocity(PacketPort& port, double stepsPerPeriod);

}  // namespace kel
