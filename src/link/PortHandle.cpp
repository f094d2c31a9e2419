/*
 * Turns a link's settings into the line settings a port runs at, and gives each port handle its
 * operations on the QSerialPort and the POSIX device: putting settings on it, measuring and
 * dropping unsent output, and naming the device node behind a path.
 */
#include "PortHandle.h"

#include "LinkState.h"
#include "NumberText.h"

#include <QFile>

#include <climits>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

namespace kel {

LineSettings LineSettingsOf(const LinkSettings& settings)
{
    const std::int64_t baud = RoundHalfEvenToInt(Val(settings.BaudRate));
    LineSettings line;
    // A speed that rounds to 0 or below, or past INT_MAX, becomes 0; apply then refuses it before
    // touching the device.
    line.baud = baud > 0 && baud <= INT_MAX ? static_cast<qint32>(baud) : 0;
    line.flow = settings.Handshaking == 1 ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl;
    return line;
}

QString LineSettingsText(const LinkSettings& settings)
{
    // The speed is the settings' text as written, not the rounded number: "9600" gives
    // "9600,n,8,1".
    return settings.BaudRate + QStringLiteral(",n,8,1");
}

bool PortHandle::apply(const LineSettings& settings)
{
    // Whatever part was put on the device before a refusal is in force; the rest is not known.
    inForce.reset();
    // The && chain stops at the first refused setter, so later parts are never tried and
    // errorString() holds that part's reason.
    const bool set = settings.baud > 0 && port.setBaudRate(settings.baud) && port.setDataBits(settings.dataBits)
        && port.setParity(settings.parity) && port.setStopBits(settings.stopBits)
        && port.setFlowControl(settings.flow);
    if (set)
        inForce = settings;
    return set;
}

qint64 PortHandle::queued() const
{
    if (!open())
        return 0;
    int inSystem = 0;
    // TIOCOUTQ gives the kernel's output queue; a failed call or a negative count counts as
    // nothing. Example: 12 bytes in Qt's buffer plus 30 in the system gives 42.
    if (::ioctl(static_cast<int>(port.handle()), TIOCOUTQ, &inSystem) != 0 || inSystem < 0)
        inSystem = 0;
    return port.bytesToWrite() + inSystem;
}

void PortHandle::discardOutput()
{
    if (open())
        port.clear(QSerialPort::Output);
}

QString DeviceNodeOf(const QString& path)
{
    struct stat node {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &node) != 0)
        return QString();
    // The inode and change time, down to nanoseconds, change when a device is recreated on the
    // same path, so the string differs.
    return QStringLiteral("%1@%2.%3.%4").arg(path).arg(node.st_ino).arg(node.st_ctim.tv_sec).arg(node.st_ctim.tv_nsec);
}

}  // namespace kel
