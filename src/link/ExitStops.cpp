/*
 * Keeps one process-wide exit hook. At exit() it has the serial link write the stops, then prints
 * the units left owing a stop to standard error. The constructor registers AtExit once per process
 * and points g_armed at itself. The destructor clears g_armed, so an exit after main returns does
 * nothing.
 */
#include "ExitStops.h"

#include "OwedStops.h"
#include "SerialLink.h"

#include "LinkState.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kel {

namespace {

// The one hook armed; exit() runs it.
const ExitStops* g_armed = nullptr;

}  // namespace

ExitStops::ExitStops(SerialLink& link, std::function<bool()> endedThroughClose)
    : link_(link), endedThroughClose_(std::move(endedThroughClose))
{
    if (g_armed)
        throw std::logic_error("the exit stops are armed already");
    // A function given to atexit stays for the process: it is given once.
    static const bool registered = std::atexit(&ExitStops::AtExit) == 0;
    if (!registered)
        throw std::runtime_error("no exit hook for the motors' stops");
    g_armed = this;
}

ExitStops::~ExitStops()
{
    g_armed = nullptr;
}

void ExitStops::AtExit()
{
    // The pointer is taken and cleared first, so the hook acts at most once per arming.
    if (const ExitStops* armed = std::exchange(g_armed, nullptr))
        armed->writeStops();
}

void ExitStops::writeStops() const
{
    if (endedThroughClose_ && endedThroughClose_())
        return;
    RunningMotions left;
    for (const MotionRecord& motion : link_.WriteStopsAtExit())
        left.owe(motion.kind, motion.link);
    const QString text = OwedStopsText(left);
    if (text.isEmpty())
        return;
    // Windows line ends become single newlines for the terminal.
    std::fprintf(stderr, "%s\n", qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    std::fflush(stderr);
}

}  // namespace kel
