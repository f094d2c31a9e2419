#pragma once
// Why a serial port did not open, in words a Linux user can act on.
#include <QSerialPort>
#include <QString>

namespace kel {

// What the file system says about a device node.
struct DeviceAccess {
    bool exists = false;
    bool readWrite = false;      // this process may open it for reading and writing
    QString group;               // the group that owns it ("dialout"), empty when unknown
    bool inGroup = false;        // this process already has that group
    bool notCharDevice = false;  // a fifo, a plain file, a directory: no serial line is behind it
};

DeviceAccess ProbeDevice(const QString& device);

// The text shown when port `portNumber` (device `device`) fails to open: the device path, and
// for a missing device, a path that is no device, a permission problem or a busy port what to do
// about it. `qtError` and `qtText` are what the port reported; `settingsPath` is where the port's
// device can be named.
QString PortOpenFailureText(int portNumber, const QString& device, const DeviceAccess& access,
                            QSerialPort::SerialPortError qtError, const QString& qtText, const QString& settingsPath);

// The port opened but refused the line settings (baud rate text followed by ",n,8,1").
QString PortSettingsFailureText(int portNumber, const QString& device, const QString& settings, const QString& qtText);

// A write to the open port failed.
QString PortWriteFailureText(int portNumber, const QString& device, const QString& qtText);

// The open port's device went away.
QString PortLostText(int portNumber, const QString& device);

}  // namespace kel
