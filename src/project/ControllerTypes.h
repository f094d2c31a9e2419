#pragma once
// The controller type names and what they say about a project: one place for every test of a type.
#include <QString>
#include <cstdint>

namespace kel {

bool IsTravixType(const QString& controllerType);
bool IsCalyraType(const QString& controllerType);
bool IsTwoAxisTypeName(const QString& controllerType);
// The axis count a controller line names: 1 or 2 by type, 4 for any other name.
std::int16_t AxisCountForType(const QString& controllerType);
// One of the nine command-language controller types.
bool IsCommandLanguageType(const QString& controllerType);

// The line a type talks on: the drives at 19200 baud, every other type (and none) at 9600; XON/XOFF
// for the Calyra types only, since the drives' binary packets and the servo and indexer types run
// without flow control.
QString LinkBaudRateForType(const QString& controllerType);
std::int16_t LinkHandshakingForType(const QString& controllerType);

}  // namespace kel
