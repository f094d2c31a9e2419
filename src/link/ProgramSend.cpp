/*
 * Builds the command line that stores one motion program on a command-language controller and
 * sends it.
 */
#include "ProgramSend.h"

#include "AppState.h"
#include "CommandLine.h"
#include "LinePort.h"

namespace kel {

QString ProgramLine(const QString& prefix, int index, const QString& text)
{
    // Example: prefix "", index 0, text "VE5" gives "PR:1 VE5 EP".
    QString lineText = prefix + QStringLiteral("PR:") + QString::number(index + 1);
    if (!text.startsWith(u' '))
        lineText += u' ';
    return lineText + text + u' ' + prefix + QStringLiteral("EP");
}

void SendProgram(LinePort& line, int index, bool withUnit)
{
    AppState& state = line.state();
    // Returns without sending when ControllerFamily is 0 or more, or the index is below 0 or not
    // below kProgramSlotCount - 1.
    if (state.project.ControllerFamily >= 0 || index < 0 || index >= kProgramSlotCount - 1)
        return;
    const QString prefix = withUnit ? state.link.UnitAddress : QString();
    SendCommand(line, ProgramLine(prefix, index, state.project.ProgramTexts[static_cast<size_t>(index)]));
}

}  // namespace kel
