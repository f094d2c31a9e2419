#include "PortHandle.h"

#include "LinkState.h"
#include "NumberText.h"

#include <QFile>

#include <climits>
#include <sys/stat.h>

namespace kel {

LineSettings LineSettingsOf(const LinkSettings& settings)
{
    const std::int64_t baud = RoundHalfEvenToInt(Val(settings.BaudRate));
    LineSettings line;
    line.baud = baud > 0 && baud <= INT_MAX ? static_cast<qint32>(baud) : 0;
    line.flow = settings.Handshaking == 1 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl;
    return line;
}

QString LineSettingsText(const LinkSettings& settings)
{
    return settings.BaudRate + QStringLiteral(",n,8,1");
}

bool PortHandle::apply(const LineSettings& line)
{
    // Whatever part was put on the device before a refusal is in force; the rest is not known.
    inForce.reset();
    const bool set = line.baud > 0 && port.setBaudRate(line.baud) && port.setDataBits(line.dataBits)
        && port.setParity(line.parity) && port.setStopBits(line.stopBits) && port.setFlowControl(line.flow);
    if (set)
        inForce = line;
    return set;
}

QString DeviceNodeOf(const QString& path)
{
    struct stat node {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &node) != 0)
        return QString();
    return QStringLiteral("%1@%2.%3.%4").arg(path).arg(node.st_ino).arg(node.st_ctim.tv_sec).arg(node.st_ctim.tv_nsec);
}

}  // namespace kel
