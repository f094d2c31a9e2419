#pragma once
// The rules of the main window's commissioning commands that need no window: whether the
// project's motor is one of the maker's, and why a drive cannot be probed.
#include <QString>

#include <cstdint>

namespace kel {

// -1 when `motorName` followed by ".mdb" is a file of the motor library outside a "Special
// Motors" folder (a maker's motor); 0 for a user motor or a name the library does not hold. One
// walk of the library.
std::int16_t CheckCurrentMotor(const QString& programFolder, const QString& motorName);

// Empty when a drive with this status word may be probed (not shut down; no fault, or only
// "motor not probed"); else the text of the box that refuses it.
QString ProbeRefusalText(std::int16_t driveStatus);

}  // namespace kel
