#pragma once
// The controller line of a project file: "{ *Controller = <type> }".
#include <QString>

namespace kel {

bool IsControllerLine(const QString& line);
// The type named by a controller line: from its 17th character up to its "}" (or the end of a
// line cut short), less the spaces before the brace; so "Travix - Orvane" comes whole and a line
// written without the space before its brace loses no character of the type.
QString ControllerTypeOfLine(const QString& line);
// The command-language reader's reading of the same line: the type up to its first space.
QString FirstWordOfControllerType(const QString& line);

}  // namespace kel
