#pragma once
// Checking the connection to a unit, and talking to a unit with a port and unit number other than
// the current ones, for Communications > Test Connection and the comm port setup dialog.
#include <QString>

#include <cstdint>
#include <functional>

namespace kel {

class LinePort;

// Reads the drive status word and returns its result code (0 or a packet result code).
using DriveStatusRead = std::function<std::int16_t()>;

// Tests the connection on `port` and `unit`: reopens the port there, queries "SS" (command-language
// controllers, CommCheckResult 0 or 1) or reads the drive status quietly with `readDriveStatus`
// (drives, CommCheckResult its result code; -6 when no reader is given), and shows the connection
// result window. CommPortNumber and UnitAddress are restored afterwards; the port stays open on
// `port` until it is next closed.
void TestConnection(LinePort& line, int& port, QString& unit, const DriveStatusRead& readDriveStatus = {});

// Sends `command` with `unit` in front on `port`, then restores CommPortNumber and UnitAddress;
// the port stays open on `port`.
void SendCommandWithSettings(LinePort& line, int& port, QString& unit, const QString& command);

}  // namespace kel
