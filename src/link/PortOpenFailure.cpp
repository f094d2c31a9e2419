/*
 * Reads what the file system says about a device path and words the port's failures: an open, a
 * refused setting, a failed write and a lost device, each naming the port number and its path. An
 * open failure is explained by the first case that holds, in this order: no port number or path,
 * no device there, a path that is no character device, no read and write access (worded by the
 * owning group and whether the process has it), a busy port, and last the port's own error text.
 */
#include "PortOpenFailure.h"

#include <QFile>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kel {

namespace {

QString PortName(int portNumber, const QString& device)
{
    return QStringLiteral("serial port %1 (%2)").arg(portNumber).arg(device);
}

QString GroupName(gid_t gid)
{
    // A nonzero return, such as an entry too large for the buffer, or no entry gives an empty
    // name; PortOpenFailureText words that like root.
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->gr_name);
}

bool HasGroup(gid_t gid)
{
    // The effective group is checked first because the supplementary list need not contain it.
    if (getegid() == gid)
        return true;
    // The first call only counts the groups; a failure gives a count of 0 or less and so no match.
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = getgroups(n, groups.data());
    // Only the `got` entries the second call filled are compared.
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    }
    return false;
}

}  // namespace

DeviceAccess ProbeDevice(const QString& device)
{
    DeviceAccess access;
    const QByteArray path = QFile::encodeName(device);
    struct stat info {};
    // An empty path or a failed stat returns every field at its default, so `exists` is false.
    if (device.isEmpty() || stat(path.constData(), &info) != 0)
        return access;
    access.exists = true;
    access.notCharDevice = !S_ISCHR(info.st_mode);
    // Both rights are tested at once; lacking either makes readWrite false.
    access.readWrite = ::access(path.constData(), R_OK | W_OK) == 0;
    access.group = GroupName(info.st_gid);
    access.inGroup = HasGroup(info.st_gid);
    return access;
}

QString PortOpenFailureText(int portNumber, const QString& device, const DeviceAccess& access,
                            QSerialPort::SerialPortError qtError, const QString& qtText, const QString& settingsPath)
{
    // A number below 1, or no device named for the port, is worded as no such port before anything
    // is checked.
    if (portNumber < 1 || device.isEmpty())
        return QStringLiteral("Cannot open serial port %1: there is no port with that number.").arg(portNumber);

    const QString lead = QStringLiteral("Cannot open ") + PortName(portNumber, device) + QStringLiteral(": ");
    if (!access.exists) {
        return lead
            + QStringLiteral("the device does not exist. Check that the serial adapter is plugged in, "
                             "or name the device of this port as Port%1 in section [Kinvora Ports] of %2.")
                  .arg(portNumber)
                  .arg(settingsPath);
    }
    // Before permissions: access to a fifo or a file would not make it a serial line.
    if (access.notCharDevice) {
        return lead
            + QStringLiteral("the path is not a serial device. Name the serial device of this port as Port%1 "
                             "in section [Kinvora Ports] of %2.")
                  .arg(portNumber)
                  .arg(settingsPath);
    }
    if (!access.readWrite) {
        // An unknown group or root gives no group to join, so only access in general is asked for.
        if (access.group.isEmpty() || access.group == QLatin1String("root"))
            return lead + QStringLiteral("permission denied. Your user needs read and write access to the device.");
        // The process has the owning group and still lacks access, so the text asks for a new
        // login rather than a membership.
        if (access.inGroup) {
            return lead
                + QStringLiteral("permission denied. The device belongs to the group \"%1\", which "
                                 "this program does not have: log out and in again so that your "
                                 "membership of \"%1\" takes effect.")
                      .arg(access.group);
        }
        return lead
            + QStringLiteral("permission denied. Your user must be a member of the group \"%1\" that "
                             "owns the device: run \"sudo usermod -a -G %1 $USER\", then log out and "
                             "in again.")
                  .arg(access.group);
    }
    // Reached only when the device exists, is a character device and allows read and write access.
    if (qtError == QSerialPort::PermissionError) {
        // The device is accessible, so this is the lock file or the exclusive open of another user.
        return lead
            + QStringLiteral("the port is busy. Another program holds it (a terminal program, a modem "
                             "manager or another copy of Kinvora); close that program and try again.");
    }
    // Any other error shows the port's own text, or "unknown error" when that is empty.
    return lead + (qtText.isEmpty() ? QStringLiteral("unknown error") : qtText) + QLatin1Char('.');
}

// Example: port 2 on /dev/ttyS1 with "9600,n,8,1" and no text gives "Cannot set serial port 2
// (/dev/ttyS1) to 9600,n,8,1: the settings are not valid."
QString PortSettingsFailureText(int portNumber, const QString& device, const QString& settings, const QString& qtText)
{
    return QStringLiteral("Cannot set ") + PortName(portNumber, device) + QStringLiteral(" to ") + settings
        + QStringLiteral(": ") + (qtText.isEmpty() ? QStringLiteral("the settings are not valid") : qtText)
        + QLatin1Char('.');
}

// An empty text from the port is worded "unknown error", as for a failed open.
QString PortWriteFailureText(int portNumber, const QString& device, const QString& qtText)
{
    return QStringLiteral("Cannot write to ") + PortName(portNumber, device) + QStringLiteral(": ")
        + (qtText.isEmpty() ? QStringLiteral("unknown error") : qtText) + QLatin1Char('.');
}

QString PortLostText(int portNumber, const QString& device)
{
    return QStringLiteral("The device of ") + PortName(portNumber, device)
        + QStringLiteral(" has gone away: the serial adapter was unplugged or the line was closed. The port "
                         "has been closed; plug the adapter in again and repeat the command.");
}

}  // namespace kel
