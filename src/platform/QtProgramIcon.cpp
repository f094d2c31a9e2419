/*
 * Loads the SVG icon from the program folder's icons subfolder and makes it the application's
 * default window icon.
 */
#include "QtProgramIcon.h"

#include "ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace kel {

QIcon ProgramIcon()
{
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("icons/kinvora.svg"));
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

void UseProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace kel
