/*
 * Builds, checks and reports the stop a running motion owes its unit. The bytes come from the
 * motion record alone: a command line for a controller, a zero-velocity packet for a drive.
 */
#include "OwedStops.h"

#include "AppState.h"
#include "DriveObjects.h"
#include "DrivePacket.h"
#include "DriveReplies.h"
#include "PortCore.h"
#include "TransferJob.h"

#include <QStringList>

#include <cstdint>

namespace kel {

void StopCouldNotGo(PortCore& port)
{
    LinkState& comm = port.state().comm;
    // An exchange that is not sending a stop leaves StopMissed untouched.
    if (comm.StopGoingOut)
        comm.StopMissed = true;
}

QByteArray StopBytesOf(const MotionRecord& motion)
{
    if (motion.protocol == StopProtocol::CommandLine)
        return (motion.link.UnitAddress + QStringLiteral("S\r")).toLatin1();
    // Two zero values, each given size 2, make up the velocity command's payload.
    const std::int32_t values[] = {0, 0};
    const std::int16_t sizes[] = {2, 2};
    return BuildDrivePacket(values, sizes, drive_object::VelocityCommand, UnitByte(motion.link.UnitAddress), 2);
}

bool StopAnswered(const MotionRecord& motion, const QByteArray& answer)
{
    if (motion.protocol == StopProtocol::CommandLine)
        return answer.contains('\n');
    // The packet coming back (a line that echoes what it is sent) is no answer: only the
    // acknowledge of its own unit that checks is.
    const QByteArray sent = StopBytesOf(motion);
    QByteArrayView reply(answer);
    // The echo is stripped only when the answer begins with exactly the sent packet; otherwise the
    // whole answer is checked as the acknowledge. A reply shorter than kAckLength never counts.
    if (reply.startsWith(sent))
        reply = reply.sliced(sent.size());
    return reply.size() >= kAckLength && CheckAck(reply.first(kAckLength), sent, UnitByte(motion.link.UnitAddress)) >= 0;
}

namespace {

QString KindName(MotorStop kind)
{
    switch (kind) {
    case MotorStop::Program: return QStringLiteral("program");
    case MotorStop::Move: return QStringLiteral("stored move");
    case MotorStop::Jog: return QStringLiteral("jog");
    case MotorStop::QuellixTest: return QStringLiteral("Quellix test");
    case MotorStop::WaveformTest: return QStringLiteral("waveform test");
    case MotorStop::DirectVelocity: return QStringLiteral("velocity command");
    }
    // Reached only for a value outside the listed kinds, which gives an empty name.
    return QString();
}

}  // namespace

QString OwedStopLine(const MotionRecord& motion)
{
    // The unit address is trimmed, so " 1" on port 1 for a jog gives "Unit 1 on Comm 1 (jog)".
    return QStringLiteral("Unit %1 on Comm %2 (%3)")
        .arg(motion.link.UnitAddress.trimmed())
        .arg(motion.port())
        .arg(KindName(motion.kind));
}

QString OwedStopsText(const RunningMotions& motions)
{
    QStringList lines;
    for (const MotionRecord& m : motions.all())
        if (m.owed)
            lines << OwedStopLine(m);
    if (lines.isEmpty())
        return QString();
    // The motions that are not owed are left out, and the lines are joined with CR LF under one
    // heading line.
    return QStringLiteral("No stop could reach these units; their motors may still run:\r\n") + lines.join(QStringLiteral("\r\n"));
}

}  // namespace kel
