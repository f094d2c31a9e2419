#pragma once
// The comment that the project file and the printed report put after a setup line: the record's
// description and, for the records that list details, the names of the values.
#include "LookupTables.h"
#include "AppState.h"

#include <QString>
#include <array>
#include <span>

namespace kel {

using ProgramTextArray = std::array<QString, kProgramSlotCount>;

// The comment of one record of the project's setup table, beginning with a space.
QString BuildSetupParamComment(const AppState& state, int recordIndex);

// The same for any table, with the project facts the comment reads given explicitly.
QString BuildSetupParamComment(const SetupParameterTable& table, const QString& controllerType, int axisCount,
                               const ProgramTextArray& programTexts, int recordIndex);

// Appends the list entry named by each axis item of the record, separated by ", "; an empty item
// names none.
void AppendAxisValueNames(QString& text, const SetupParameterTable& table, int recordIndex, int axisCount,
                          std::span<const QString> names);

// Appends "Code=Name" for every code of the table that occurs in the record's value.
void AppendDefinedOptions(QString& text, const SetupParameterTable& table, int recordIndex,
                          std::span<const CodeRecord> codes);

}  // namespace kel
