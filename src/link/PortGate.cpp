/*
 * Counts and logs each use of the port made while the link's holder is not the code running.
 * CheckPortUse records such a use in a process-wide tally, keeps the newest log lines and warns.
 * The two readers return that tally.
 */
#include "PortGate.h"

#include "LinkState.h"
#include "Wait.h"

namespace kel {

namespace {

// The newest lines of the log kept for the tests' report.
constexpr qsizetype kLogLines = 20;

struct Uses {
    int count = 0;
    QStringList log;
};

Uses& TheUses()
{
    static Uses uses;
    return uses;
}

}  // namespace

int UnheldPortUses()
{
    return TheUses().count;
}

QStringList UnheldPortUseLog()
{
    return TheUses().log;
}

void CheckPortUse(const LinkState& comm, const char* use, const QString& detail)
{
    if (comm.CommBusy.HolderRuns())
        return;
    // The wording tells apart code nested inside a holder's wait from use while the link is free,
    // giving both nesting depths.
    const QString who = comm.CommBusy
        ? QStringLiteral("by code nested %1 deep, inside the holder's (%2)")
              .arg(EventNesting())
              .arg(comm.CommBusy.HolderNesting())
        : QStringLiteral("while no exchange holds the link (nested %1 deep)").arg(EventNesting());
    QString line = QStringLiteral("serial link: %1").arg(QLatin1String(use));
    if (!detail.isEmpty())
        line += u' ' + detail;
    line += u' ' + who;
    Uses& uses = TheUses();
    ++uses.count;
    uses.log.append(line);
    // Appending then dropping the oldest keeps at most 20 lines, while the count keeps growing.
    if (uses.log.size() > kLogLines)
        uses.log.removeFirst();
    qWarning("%s", qPrintable(line));
}

}  // namespace kel
