/*
 * Recognises a project file's controller line by its prefix and cuts the controller type out of
 * it, either whole or as its first word.
 */
#include "ControllerLine.h"

namespace kel {

bool IsControllerLine(const QString& line)
{
    return line.startsWith(QLatin1String("{ *Cont"));
}

QString ControllerTypeOfLine(const QString& line)
{
    // Sixteen characters is the length of "{ *Controller = ".
    QString type = line.mid(16);
    const qsizetype brace = type.indexOf(u'}');
    if (brace >= 0)
        type.truncate(brace);
    while (type.endsWith(u' '))
        type.chop(1);
    return type;
}

QString FirstWordOfControllerType(const QString& line)
{
    const QString type = ControllerTypeOfLine(line);
    const qsizetype space = type.indexOf(u' ');
    return space < 0 ? type : type.left(space);
}

}  // namespace kel
