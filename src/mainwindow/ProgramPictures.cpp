/*
 * Builds the path "pictures/<name>.svg" in the program folder and returns it only when that file
 * exists; otherwise it returns empty.
 */
#include "ProgramPictures.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace kel {

QString PicturePath(const QString& name)
{
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("pictures/") + name + QStringLiteral(".svg"));
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace kel
