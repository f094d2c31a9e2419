/*
 * Writes per-type default setup values into a parameter table, and looks up default servo gains
 * and following-error limits by motor-type code. Every SetXDefaults function and
 * ApplyControllerDefaults go through applyColumn, which reads one column of the shared
 * SetupCommands table and one row of kColumns. ApplyControllerDefaults picks the column from the
 * exact type name. The gain and FE lookups are separate constant tables keyed by motor-type code,
 * and no state is kept between calls.
 */
#include "ControllerDefaults.h"

#include "SetupCommands.h"

#include <array>
#include <iterator>

namespace kel {

namespace {

struct ColumnInfo {
    const char16_t* typeName;  // nullptr: the caller's type name stays
    std::int16_t axisCount;
};

// applyColumn indexes this array by SetupColumn, so its rows must stay in the order of the column
// values.
constexpr ColumnInfo kColumns[kSetupColumnCount] = {
    {u"K140", 1}, {u"K150", 2}, {u"Q3140", 1}, {u"Q3150", 2}, {u"V5140", 1}, {u"V5150", 2}, {nullptr, 1},
};

void applyColumn(SetupColumn column, QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    // Assumes the table holds at least kSetupCommandCount records; record i takes command i's
    // default for this column. An entry equal to kKeptValue leaves that record's current value in
    // place, and only Value is written, never the record's name.
    for (std::size_t i = 0; i < kSetupCommandCount; ++i) {
        const char* value = SetupCommands()[i].defaults[static_cast<std::size_t>(column)];
        if (value != kKeptValue)
            table[i].Value = QString::fromLatin1(value);
    }
    if (kColumns[column].typeName)
        typeName = QString::fromUtf16(kColumns[column].typeName);
    // The axis count is always overwritten, even for the column that keeps the caller's type name.
    axisCount = kColumns[column].axisCount;
}

struct GainsRow {
    std::int16_t first, last;  // an inclusive range of motor-type codes
    std::int32_t kp, ki, kv;
};

// Searched in order, and the first inclusive range wins: code 4 falls in {3, 4} and gives 10370,
// 25, 7635. Codes in no row, such as 9, 0 or -7, get zeros.
constexpr GainsRow kServoGains[] = {
    {1, 2, 14000, 50, 2000},    {3, 4, 10370, 25, 7635},    {5, 6, 11520, 50, 13920},   {7, 7, 9000, 48, 80000},
    {8, 8, 4100, 20, 80000},    {10, 10, 11000, 30, 13000}, {11, 12, 12000, 50, 6500},  {13, 14, 9000, 40, 3950},
    {15, 16, 5360, 25, 8820},   {17, 18, 6420, 10, 5240},   {19, 20, 7410, 20, 9730},   {21, 22, 5840, 7, 6010},
    {23, 23, 4510, 7, 5740},    {24, 24, 2910, 5, 5950},    {25, 25, 3520, 5, 5090},    {26, 26, 3190, 7, 5230},
    {27, 28, 11500, 25, 2250},  {29, 30, 2650, 5, 2500},    {31, 31, 3250, 5, 7500},    {-2, -1, 5000, 10, 8000},
    {-18, -17, 5000, 10, 8000}, {-4, -3, 6000, 10, 14000},  {-6, -5, 6000, 10, 5000},   {-10, -9, 4500, 10, 13000},
    {-12, -11, 4600, 10, 8000}, {-14, -13, 7000, 10, 3800}, {-16, -15, 8000, 30, 3000}, {-20, -19, 4600, 10, 7500},
    {-22, -21, 5200, 10, 3200}, {-26, -25, 4000, 15, 8000}, {-28, -27, 3000, 10, 5000}, {-30, -29, 5200, 10, 2300},
    {-34, -33, 3800, 10, 7000}, {-36, -35, 5000, 10, 6000}, {-38, -37, 6600, 10, 5000}, {-42, -41, 2700, 10, 6000},
    {-44, -43, 4000, 10, 5500}, {-46, -45, 7000, 10, 2400}, {-50, -49, 5500, 10, 6000},
};

// Linear motors: the first three models and the last four share a limit per encoder resolution
// (10, 5, 1, 0.5 um), which the motor-type code carries.
constexpr int kFirstGroupModels = 3;
// Row 0 serves the first kFirstGroupModels models and row 1 the rest; the column is the resolution
// index computed in LookupDefaultFE.
constexpr const char16_t* kLinearFE[2][4] = {
    {u"5120", u"10240", u"51200", u"100240"},
    {u"7120", u"14240", u"71200", u"142400"},
};

}  // namespace

void SetK140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColK140, typeName, axisCount, table);
}

void SetK150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColK150, typeName, axisCount, table);
}

void SetQ3140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColQ3140, typeName, axisCount, table);
}

void SetQ3150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColQ3150, typeName, axisCount, table);
}

void SetV5140Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColV5140, typeName, axisCount, table);
}

void SetV5150Defaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColV5150, typeName, axisCount, table);
}

void SetCalyraDefaults(QString& typeName, std::int16_t& axisCount, SetupParameterTable& table)
{
    applyColumn(kColCalyra, typeName, axisCount, table);
}

// Compares the name exactly and case-sensitively against nine entries, three of which share the
// Calyra column; on no match neither the table nor the outputs are touched.
bool ApplyControllerDefaults(const QString& typeName, SetupParameterTable& table, QString& typeOut,
                             std::int16_t& axisOut)
{
    static constexpr struct {
        const char16_t* name;
        SetupColumn column;
    } kByName[] = {
        {u"K140", kColK140},     {u"K150", kColK150},         {u"Q3140", kColQ3140},
        {u"Q3150", kColQ3150},   {u"V5140", kColV5140},       {u"V5150", kColV5150},
        {u"Calyra", kColCalyra}, {u"Calyra240V", kColCalyra}, {u"Calyra23", kColCalyra},
    };
    for (const auto& entry : kByName) {
        if (typeName == QString::fromUtf16(entry.name)) {
            // Set before applyColumn so that the nameless Calyra column leaves the given spelling,
            // such as "Calyra23", while the other columns overwrite it with the same text.
            typeOut = typeName;  // the Calyra procedure keeps the name it is given
            applyColumn(entry.column, typeOut, axisOut, table);
            return true;
        }
    }
    return false;
}

void LookupServoGains(std::int16_t code, std::int32_t& kp, std::int32_t& ki, std::int32_t& kv)
{
    // Cleared first so an unmatched code reports zeros rather than the caller's old values.
    kp = ki = kv = 0;
    for (const GainsRow& row : kServoGains) {
        if (code >= row.first && code <= row.last) {
            kp = row.kp;
            ki = row.ki;
            kv = row.kv;
            return;
        }
    }
}

QString LookupDefaultFE(std::int16_t code)
{
    if (code >= 1 && code <= 22)
        return QStringLiteral("8000");
    if (code >= 23 && code <= 26)
        return QStringLiteral("4000");
    // Each model spans eight codes, two per resolution. Code -1 gives m 0, model 0, resolution 0,
    // so "5120"; code -25 gives m 24, model 3, so row 1 and "7120"; code -56 gives m 55, model 6,
    // resolution 3, so "142400".
    if (code >= -56 && code <= -1) {
        const int m = -code - 1;
        const int model = m / 8;
        const int resolution = (m % 8) / 2;
        return QString::fromUtf16(kLinearFE[model < kFirstGroupModels ? 0 : 1][resolution]);
    }
    return QStringLiteral("0");
}

}  // namespace kel
