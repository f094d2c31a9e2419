#pragma once
// One motion program to a command-language controller as a single command line.
//   SendProgram(line, 11, true);   // "3PR:12 VE5 GO 3EP" and CR for unit 3
#include <QString>

namespace kel {

class LinePort;

// The line of program index + 1: `prefix` (the unit number or nothing), "PR:", the number, a
// blank unless the text begins with one, the text, a blank, `prefix` again and "EP".
QString ProgramLine(const QString& prefix, int index, const QString& text);

// Sends the program at `index` (0 to 399) through SendCommand, with the unit number around it
// when `withUnit`; nothing for a drive project or an index outside the table.
void SendProgram(LinePort& line, int index, bool withUnit);

}  // namespace kel
