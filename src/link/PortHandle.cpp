#include "PortHandle.h"

#include <QFile>

#include <sys/stat.h>

namespace kel {

QString DeviceNodeOf(const QString& path)
{
    struct stat node {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &node) != 0)
        return QString();
    return QStringLiteral("%1@%2.%3.%4").arg(path).arg(node.st_ino).arg(node.st_ctim.tv_sec).arg(node.st_ctim.tv_nsec);
}

}  // namespace kel
