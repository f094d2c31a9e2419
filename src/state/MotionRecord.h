#pragma once
// A motor's motion as the link knows it: what stops it, where it went, and the settings its unit
// talks at.
#include <QString>

#include <cstdint>

namespace kel {

// What a stop stops. One stop of each kind waits at most: asking again while it waits changes
// nothing, since the first one will stop the same motor.
// DirectVelocity: a velocity command written by number in the direct parameter window.
enum class MotorStop { Program, Move, Jog, QuellixTest, WaveformTest, DirectVelocity };

struct LinkSettings {
    int CommPortNumber = 1;
    QString UnitAddress;
    QString BaudRate;
    std::int16_t Handshaking = 0;
    std::int32_t TxDelay = 10;
    bool LocalEcho = false;
    // Firmware loading: 1 the firmware file, 0 the boot sector (for the next load only).
    std::int16_t FlashTarget = 0;
    // Speed of a firmware load's transfer phase: 1 automatic, 2 38400 baud, 3 56000 baud.
    std::int16_t FlashBaudChoice = 1;
    QString LineBreak;
    QString CommandTerminator;
};

// How a motion's unit takes its stop: a command line ("<unit>S") or a drive's velocity packet.
enum class StopProtocol { CommandLine, DrivePacket };

// Programs run on the command-language controllers; every other motion on a drive.
inline StopProtocol ProtocolOf(MotorStop kind)
{
    return kind == MotorStop::Program ? StopProtocol::CommandLine : StopProtocol::DrivePacket;
}

// One motion that may run, and whose stop it is.
struct MotionRecord {
    MotorStop kind = MotorStop::Program;
    // The settings it went out with: its port, its unit, the line speed its unit talks at.
    LinkSettings link;
    StopProtocol protocol = StopProtocol::CommandLine;
    bool owed = false;

    int port() const { return link.CommPortNumber; }
    // The same motion: its kind at the same unit on the same port.
    bool sameAs(MotorStop k, const LinkSettings& at) const
    {
        return kind == k && link.CommPortNumber == at.CommPortNumber
            && link.UnitAddress.toInt() == at.UnitAddress.toInt();
    }
};

}  // namespace kel
