#pragma once
// Stops that could not reach their unit. The motion's record owes them (RunningMotions,
// LinkState.h); the serial link sends an owed stop from the record alone, as an exchange of its
// own, when the record's port can be opened again (SerialLink::SendOwedStops).
#include <QByteArray>
#include <QString>

namespace kel {

class PortCore;
class RunningMotions;
struct MotionRecord;

// The stop the exchange holding the link sends could not reach its unit: the port's device is
// gone, went while the stop was written, or the port would not open. Its motion owes it; nothing
// for an exchange that sends no stop.
void StopCouldNotGo(PortCore& port);

// The stop of `motion` as its unit takes it: "<unit>S" and the carriage return for a controller,
// the velocity command of zero for a drive.
QByteArray StopBytesOf(const MotionRecord& motion);
// Whether `answer` (what the unit sent back since the stop went out) is its whole answer: the
// acknowledge of the drive the stop went to, after the packet's own echo if the line echoes, or
// the controller's echo of the line.
bool StopAnswered(const MotionRecord& motion, const QByteArray& answer);

// "Unit 1 on Comm 1 (jog)".
QString OwedStopLine(const MotionRecord& motion);
// What the program's end says about the stops still owed, one line per motion; empty when none is.
QString OwedStopsText(const RunningMotions& motions);

}  // namespace kel
