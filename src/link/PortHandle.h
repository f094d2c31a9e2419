#pragma once
// One serial device the link has opened, and what the link knows of it. The link keeps one per
// port number it has opened (SerialLink); a handle stays in its table when it closes, so a close
// that comes from inside the device's own notification leaves nothing dangling.
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace kel {

struct PortHandle {
    explicit PortHandle(int portNumber) : number(portNumber) {}
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    bool open() const { return port.isOpen(); }

    const int number;
    QSerialPort port;
    // The path it was opened on, and that path's node then (DeviceNodeOf): a device plugged in
    // again is another node.
    QString device;
    QString node;
    // A write failed since the exchange last wrote.
    bool writeFailed = false;
    // Its device has gone: it closes from the event loop, and the user is told once.
    bool losing = false;
};

// What wakes the link's waits, whichever of its devices took or gave bytes.
class LinkSignals : public QObject {
    Q_OBJECT
signals:
    void received();
    void written();
};

// The identity of the device at `path` (path, inode and change time), empty when nothing is
// there: the same path with another device behind it reads differently.
QString DeviceNodeOf(const QString& path);

}  // namespace kel
