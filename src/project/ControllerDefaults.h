#pragma once
// The setup values a command-language controller starts with, by controller type, and the
// default gains and following-error limit of a servo or linear motor.
#include "AppState.h"

#include <QString>
#include <cstdint>

namespace kel {

// Each writes its type's defaults into the table and returns its type name and axis count.
// The Calyra types share one procedure that leaves the type name as the caller set it.
void SetK140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetK150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetQ3140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetQ3150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetV5140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetV5150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);
void SetCalyraDefaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table);

// Picks the procedure by type name; false (nothing written) for a type without defaults.
bool ApplyControllerDefaults(const QString& typeName, SetupParameterTable& table, QString& typeOut,
                             std::int16_t& axisOut);

// KP, KI and KV of a motor-type code; zeros for a code without defaults.
void LookupServoGains(std::int16_t code, std::int32_t& kp, std::int32_t& ki, std::int32_t& kv);

// FE of a motor-type code as text; "0" for a code without a default.
QString LookupDefaultFE(std::int16_t code);

}  // namespace kel
