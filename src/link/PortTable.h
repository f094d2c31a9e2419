#pragma once
// The serial ports of the link, by number: it opens them on the device the settings file names,
// finds and closes them, and tells what each received or met. It
// knows nothing of exchanges: which port an exchange uses, and what goes there, is the serial
// link's (SerialLink).
#include "PortHandle.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kel {

struct AppState;

class PortTable {
public:
    struct Events {
        // Bytes are waiting on the handle's device.
        std::function<void(PortHandle&)> readyRead;
        std::function<void(PortHandle&, QSerialPort::SerialPortError)> error;
    };
    PortTable(const AppState& state, LinkSignals& relay, Events events);
    ~PortTable();
    PortTable(const PortTable&) = delete;
    PortTable& operator=(const PortTable&) = delete;

    // The open handle of port `number`; null when it is not open.
    PortHandle* Find(int number) const;
    // The handle of port `number` open or closed; null when the port was never used.
    PortHandle* Slot(int number) const;
    // The handle of port `number`, made on first use.
    PortHandle& HandleOf(int number);
    // Every handle, in the order of their numbers.
    std::vector<PortHandle*> All() const;

    // Opens port `number` when it is closed; its line settings are not known until the serial
    // link puts its own on it (SerialLink::PutLine). Null when it cannot be opened; `error` then
    // says why in words a user can act on.
    PortHandle* Open(int number, QString& error);
    // Closes the device at once. The serial link lets the line send what it holds first.
    void Close(PortHandle& handle);

    // The device path the settings file names for port `number` (SerialDevicePath).
    QString DevicePath(int number);
    // The device port `number` names, as its path and node (a device plugged in again is a new
    // node); empty when it is not there.
    QString DeviceNode(int number);
    // Whether the device of port `number` is there to be opened (or is open).
    bool DevicePresent(int number);

private:
    const AppState& state_;
    LinkSignals& signals_;
    Events events_;
    std::map<int, std::unique_ptr<PortHandle>> ports_;
    // DevicePath's memory of the settings file's ports, and which version of the file it read:
    // the watch asks often, the file rarely changes.
    QMap<int, QString> devicePaths_;
    QString devicePathsOf_;
};

}  // namespace kel
