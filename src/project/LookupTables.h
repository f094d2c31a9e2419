#pragma once
// The fixed tables that name the codes of a command-language controller project: setup
// descriptions, function codes, unit names, motor and resolution lists, status bits, stop-scan
// events. Built once, never changed; every reader shares the same instance.
#include "AppState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace kel {

struct CodeRecord {
    QString Code;
    QString Name;
};

// Record counts are part of the data: trailing records are empty, and a lookup walking a count
// that reaches them sees the empty record (an empty name matches anything).
struct Tables {
    std::array<QString, kSetupParamCount> SetupDescriptions;  // records 55..61 empty

    std::array<CodeRecord, 25> InputFunctionTable;
    std::array<CodeRecord, 21> OutputFunctionTable;
    std::array<CodeRecord, 23> OptoInputFunctionTable;
    std::array<CodeRecord, 20> OptoOutputFunctionTable;
    std::array<CodeRecord, 3> OptoTypeTable;
    std::array<CodeRecord, 8> StopScanEventTable;

    std::array<QString, 4> AccelUnitNames;
    std::array<QString, 5> VelocityUnitNames;
    std::array<QString, 18> DistanceUnitNames;
    std::array<QString, 5> EncoderModeNames;
    std::array<QString, 13> ResolutionList;
    std::array<QString, 5> LinearResolutionList;
    std::array<QString, 4> LinearResolutionCodes;
    std::array<QString, 18> AxisStatusNames;
    std::array<QString, 17> DriveStatusNames;
    std::array<QString, 17> SystemStatusNames;

    std::array<QString, 32> ServoMotorNames;
    std::array<std::int16_t, 32> ServoMotorCodes;
    std::array<QString, 57> LinearMotorNames;  // entry 0 empty; 8 entries per model
};

const Tables& GetTables();

// Start-up: the descriptions of the project's setup table and the link's constants.
void InitTables(AppState& state);

// Writes the descriptions of records 0..54 into any table (records 55..61 get none).
void FillSetupDescriptions(SetupParameterTable& table);

// The code of the first of records 0..count-1 whose name begins the given text; "?" when none.
QString LookupCodeByName(const QString& name, std::span<const CodeRecord> table, int count);

}  // namespace kel
