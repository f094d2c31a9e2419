#pragma once
// One serial port of the link and everything the link knows of it. The port table keeps one per
// port number it has used (PortTable); a handle stays in the table when it closes, so a close
// that comes from inside the device's own notification leaves nothing dangling, and what a port
// owes (an unanswered drive packet's line clear) outlives its closes.
#include "PacketPort.h"
#include "PortLine.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <optional>

namespace kel {

struct LinkSettings;

// Bytes a port keeps for a drive exchange; what arrives while they are full is dropped.
inline constexpr int kRxBytesSize = 16384;
// A port's received text is cut to its newest part when it passes this length (nobody pulling, a
// unit flooding).
inline constexpr qsizetype kRxTextLimit = 262144;

// What a port runs at. Two exchanges on one port may differ in any of it (a controller at 9600
// with XON/XOFF, a drive at 19200 without), so the whole set goes on the port when one differs.
struct LineSettings {
    qint32 baud = 0;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;

    bool operator==(const LineSettings&) const = default;
};

// The line settings of an exchange with `settings`: their speed (0 when it is no speed a port
// takes) and handshake, 8 data bits, no parity, one stop bit.
LineSettings LineSettingsOf(const LinkSettings& settings);
// "9600,n,8,1", as the link's messages name them.
QString LineSettingsText(const LinkSettings& settings);

struct PortHandle {
    explicit PortHandle(int portNumber) : number(portNumber) {}
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    bool open() const { return port.isOpen(); }
    // Open, and its device not going: the link may still read and write it.
    bool usable() const { return open() && !losing; }
    // Puts `settings` on the open device; false (the device's reason in errorString()) when it
    // refuses a part of it. What was put on it is in force from then on. Only the serial link's
    // PutLine calls it, once the line has sent what was written before.
    bool apply(const LineSettings& settings);
    // Bytes written and not yet sent by the line: the program's own buffer and the system's
    // output queue.
    qint64 queued() const;
    // What is still queued is dropped, in the program and in the system.
    void discardOutput();

    const int number;
    QSerialPort port;
    // The path it was opened on, and that path's node then (DeviceNodeOf): a device plugged in
    // again is another node. `known` is the node a motion's unit was last reached through; it
    // stays when the port closes, so a closed port is watched against it.
    QString device;
    QString node;
    std::optional<QString> known;
    // What the open device runs at; none while closed.
    std::optional<LineSettings> inForce;
    // A write failed since the exchange last wrote; `failedTyping`: it was a key the user typed.
    bool writeFailed = false;
    bool failedTyping = false;
    // Its device has gone: it closes from the event loop, and the user is told once.
    bool losing = false;
    // How often its device has gone: a start that met a loss leaves the telling to it.
    int losses = 0;

    // Received and not yet pulled: text while the exchanges speak command lines, bytes while
    // they speak a drive's packets.
    QString rxText;
    QByteArray rxBytes;
    // Everything that arrived here, counted: a wait for an echo sees whether the line still talks.
    qint64 arrived = 0;
    // Answers the drive owes for packets sent without waiting for them; forgotten when the port
    // opens or closes.
    OwedAnswers owed;
    // What is on its way out, and what a controller's line editor holds; it outlives the port's
    // closes (a controller plugged in again may still hold a line).
    PortLine line;
    // While the answer to a stop is awaited here, what arrives is that answer alone.
    bool collectingStop = false;
    QByteArray stopAnswer;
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
