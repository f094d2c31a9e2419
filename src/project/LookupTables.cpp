/*
 * Builds the read-only Tables instance once from the static arrays below and hands it out by
 * reference; the setup descriptions come from the setup command table. Each source array fills the
 * front of a fixed-size std::array and the remaining slots stay empty, while static_asserts stop
 * any array from overflowing. GetTables runs buildTables on its first call and returns the same
 * object afterwards. InitTables uses it to put descriptions into the project's setup table and
 * sets the link's fixed strings. LookupCodeByName searches any of the code tables by name prefix.
 */
#include "LookupTables.h"

#include "SetupCommands.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace kel {

namespace {

// UTF-16 literals with escapes keep the micro and superscript signs independent of the
// source file's encoding.

struct CodeRow {
    // code is the short text LookupCodeByName returns; name is the text it compares against the
    // given name.
    const char16_t* code;
    const char16_t* name;
};

// There are 24 rows here for a 25-record table, so record 24 stays empty. A lookup with count 25
// therefore returns that record's empty code for an unknown name instead of "?".
constexpr CodeRow kInputFunctions[] = {
    {u"C", u"BCD Program Select"},
    {u"B", u"Binary Program Select"},
    {u"F", u"Set CL Force Axis 1"},
    {u"f", u"Set CL Force Axis 2"},
    {u"D", u"Disable Keypad"},
    {u"V", u"Data Valid"},
    {u"E", u"Jog Extend Axis 1"},
    {u"e", u"Jog Extend Axis 2"},
    {u"R", u"Jog Retract Axis 1"},
    {u"r", u"Jog Retract Axis 2"},
    {u"J", u"Jog Speed Axis 1"},
    {u"j", u"Jog Speed Axis 2"},
    {u"I", u"Interrupt"},
    {u"K", u"Kill"},
    {u"P", u"Pause/Continue"},
    {u"W", u"Warm Boot"},
    {u"M", u"Shutdown Axis 1"},
    {u"m", u"Shutdown Axis 2"},
    {u"S", u"Stop"},
    {u"U", u"Unassigned"},
    {u"c", u"Clear Buffer"},
    {u"G", u"Registration Axis 1"},
    {u"G", u"Registration Axis 2"},
    {u"N", u"Analog"},
};

// There are 18 rows for 21 records, so records 18..20 are empty. These 18 rows are also copied
// into the OPTO output table, after its analog entry.
constexpr CodeRow kOutputFunctions[] = {
    {u"A", u"Amplifier Fault"},
    {u"B", u"Brake Axis 1"},
    {u"b", u"Brake Axis 2"},
    {u"K", u"At Current Limit Axis 1"},
    {u"k", u"At Current Limit Axis 2"},
    {u"D", u"Direction Axis 1"},
    {u"d", u"Direction Axis 2"},
    {u"F", u"Fault"},
    {u"H", u"At Home Axis 1"},
    {u"h", u"At Home Axis 2"},
    {u"L", u"Limit Error"},
    {u"M", u"Move Done 1"},
    {u"m", u"Move Done 2"},
    {u"P", u"Programmable"},
    {u"C", u"Over Current"},
    {u"S", u"Stall"},
    {u"T", u"Torque Mode"},
    {u"U", u"Unstable"},
};

// Same names as the discrete inputs, but V before D and no registration inputs.
constexpr CodeRow kOptoInputFunctions[] = {
    {u"N", u"Analog"},
    {u"C", u"BCD Program Select"},
    {u"B", u"Binary Program Select"},
    {u"F", u"Set CL Force Axis 1"},
    {u"f", u"Set CL Force Axis 2"},
    {u"V", u"Data Valid"},
    {u"D", u"Disable Keypad"},
    {u"E", u"Jog Extend Axis 1"},
    {u"e", u"Jog Extend Axis 2"},
    {u"R", u"Jog Retract Axis 1"},
    {u"r", u"Jog Retract Axis 2"},
    {u"J", u"Jog Speed Axis 1"},
    {u"j", u"Jog Speed Axis 2"},
    {u"I", u"Interrupt"},
    {u"K", u"Kill"},
    {u"P", u"Pause/Continue"},
    {u"W", u"Warm Boot"},
    {u"M", u"Shutdown Axis 1"},
    {u"m", u"Shutdown Axis 2"},
    {u"S", u"Stop"},
    {u"U", u"Unassigned"},
    {u"c", u"Clear Buffer"},
};

// There are two rows for a three-record table, so record 2 is empty.
constexpr CodeRow kOptoTypes[] = {{u"I", u"Input"}, {u"O", u"Output"}};

// Seven events fill eight records. The two limit codes carry a sign after the digit, so they are
// two characters long.
constexpr CodeRow kStopScanEvents[] = {
    {u"1", u"Esc"},  {u"2", u"Stop"},  {u"3+", u"Limit+"},   {u"4-", u"Limit-"},
    {u"5", u"Kill"}, {u"6", u"Fault"}, {u"7", u"Interrupt"},
};

// Some of these name lists are shorter than their arrays, and the rest of the array stays empty:
// accel units 3 of 4, velocity units 4 of 5, distance units 17 of 18, and linear resolutions 4 of
// 5. The other lists fill their arrays exactly.
constexpr const char16_t* kAccelUnits[] = {u"USER units/sec\u00B2", u"rps\u00B2", u"seconds"};
constexpr const char16_t* kVelocityUnits[] = {u"USER units/sec", u"USER units/min", u"rps", u"rpm"};
constexpr const char16_t* kDistanceUnits[] = {
    u"steps",   u"revs",    u"inches", u"mils",   u"meters", u"cm",      u"mm",    u"yards",   u"feet",
    u"degrees", u"radians", u"grads",  u"arcsec", u"arcmin", u"percent", u"index", u"\u00B5m",
};
constexpr const char16_t* kEncoderModes[] = {u"Open loop", u"Stall detect", u"Closed loop", u"Servo-Closed loop",
                                             u"Pos maintenance"};
constexpr const char16_t* kResolutions[] = {u"200",   u"400",   u"1000",  u"2000",  u"5000",  u"8000", u"10000",
                                            u"18000", u"25000", u"25400", u"36000", u"50000", u"4000"};
constexpr const char16_t* kLinearResolutions[] = {u"10\u00B5m", u"5\u00B5m", u"1\u00B5m", u"0.5\u00B5m"};
// This runs parallel to kLinearResolutions: entry i is the code of the i-th text. The two lists
// are kept at the same length.
constexpr const char16_t* kLinearResolutionCodes[] = {u"1000", u"500", u"100", u"50"};

// The "Reserved" entries hold their places, so the names after them keep their indices.
constexpr const char16_t* kAxisStatus[] = {
    u"Moving",
    u"At Velocity",
    u"In Range",
    u"Move Command Complete",
    u"Home Successful",
    u"Home Switch is On",
    u"- Limit Switch is On",
    u"+ Limit Switch is On",
    u"- Limit Switch is Latched",
    u"+ Limit Switch is Latched",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Not Moving",
    u"Velocity Changing",
};
constexpr const char16_t* kDriveStatus[] = {
    u"Following Error",
    u"I/V Fault",
    u"Thermal Fault",
    u"RMS Over-current",
    u"Drive Enabled",
    u"Over Voltage Fault",
    u"Under Voltage Fault",
    u"Torque Mode",
    u"Amplifier Fault",
    u"Interlock Fault",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Drive Disabled",
};
constexpr const char16_t* kSystemStatus[] = {
    u"Ready to buffer RS-232 commands",
    u"EEPROM Error",
    u"Program Running",
    u"FK Active",
    u"WT Active",
    u"TD Active",
    u"Waiting for IV",
    u"Buffer Full",
    u"Axis 1 Fault",
    u"Axis 2 Fault",
    u"Reserved",
    u"Program select scanning",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Reserved",
    u"Not Running a Program",
};

// One catalogue entry holds the shown name and its MT code. Across the 32 entries below, each code
// from 0 to 31 appears exactly once, so a search by code finds a single name.
struct ServoRow {
    const char16_t* name;
    std::int16_t code;
};

// The servo catalogue: a motor sold for both supplies takes two neighbouring entries and two
// consecutive codes.
constexpr ServoRow kServoMotors[] = {
    {u"None", 0},          {u"KM-0610 110V", 27}, {u"KM-0610 220V", 28}, {u"KM-0620 110V", 29}, {u"KM-0620 220V", 30},
    {u"KM-0640 220V", 31}, {u"KM-1120 220V", 10}, {u"KM-1210 110V", 11}, {u"KM-1210 220V", 12}, {u"KM-2310 110V", 1},
    {u"KM-2310 220V", 2},  {u"KM-2320 110V", 13}, {u"KM-2320 220V", 14}, {u"KM-2330 110V", 15}, {u"KM-2330 220V", 16},
    {u"KM-3410 110V", 3},  {u"KM-3410 220V", 4},  {u"KM-3420 110V", 17}, {u"KM-3420 220V", 18}, {u"KM-3430 110V", 19},
    {u"KM-3430 220V", 20}, {u"KM-4210 110V", 5},  {u"KM-4210 220V", 6},  {u"KM-4220 110V", 21}, {u"KM-4220 220V", 22},
    {u"KM-4230 220V", 23}, {u"KM-4240 220V", 24}, {u"KM-5610 220V", 25}, {u"KM-5620 220V", 26}, {u"KM-5630 220V", 7},
    {u"KM-5640 220V", 8},  {u"Other", 9},
};

// Seven linear motor models; the first three and the last four form the two encoder groups.
constexpr const char16_t* kLinearModels[] = {u"KL-110", u"KL-120", u"KL-130", u"KL-210",
                                             u"KL-220", u"KL-230", u"KL-240"};

// Copies the M literals into the first M slots; slots M..N-1 keep their default empty strings. A
// list longer than its array fails at compile time.
template <std::size_t N, std::size_t M> void fillNames(std::array<QString, N>& out, const char16_t* const (&in)[M])
{
    static_assert(M <= N, "more names than the list holds");
    for (std::size_t i = 0; i < M; ++i)
        out[i] = QString::fromUtf16(in[i]);
}

// This is the record version of fillNames: the first M records get a code and a name, and the
// remaining records stay empty.
template <std::size_t N, std::size_t M> void fillCodes(std::array<CodeRecord, N>& out, const CodeRow (&in)[M])
{
    static_assert(M <= N, "more records than the table holds");
    for (std::size_t i = 0; i < M; ++i)
        out[i] = {QString::fromUtf16(in[i].code), QString::fromUtf16(in[i].name)};
}

Tables buildTables()
{
    Tables t;
    // Records whose setup command has no description keep an empty string.
    for (std::size_t i = 0; i < kSetupCommandCount; ++i)
        if (const char16_t* d = SetupCommands()[i].description)
            t.SetupDescriptions[i] = QString::fromUtf16(d);

    fillCodes(t.InputFunctionTable, kInputFunctions);
    // This table must be filled before the OPTO output table, which copies from it below.
    fillCodes(t.OutputFunctionTable, kOutputFunctions);
    fillCodes(t.OptoInputFunctionTable, kOptoInputFunctions);
    // An OPTO output offers the analog function, then every discrete output function.
    static_assert(1 + std::size(kOutputFunctions) < std::tuple_size_v<decltype(t.OptoOutputFunctionTable)>);
    // Record 0 is the analog function. Records 1..18 are copied from the discrete output table,
    // which leaves record 19 empty.
    t.OptoOutputFunctionTable[0] = {QStringLiteral("N"), QStringLiteral("Analog")};
    std::copy_n(t.OutputFunctionTable.begin(), std::size(kOutputFunctions), t.OptoOutputFunctionTable.begin() + 1);
    fillCodes(t.OptoTypeTable, kOptoTypes);
    fillCodes(t.StopScanEventTable, kStopScanEvents);

    fillNames(t.AccelUnitNames, kAccelUnits);
    fillNames(t.VelocityUnitNames, kVelocityUnits);
    fillNames(t.DistanceUnitNames, kDistanceUnits);
    fillNames(t.EncoderModeNames, kEncoderModes);
    fillNames(t.ResolutionList, kResolutions);
    fillNames(t.LinearResolutionList, kLinearResolutions);
    fillNames(t.LinearResolutionCodes, kLinearResolutionCodes);
    fillNames(t.AxisStatusNames, kAxisStatus);
    fillNames(t.DriveStatusNames, kDriveStatus);
    fillNames(t.SystemStatusNames, kSystemStatus);

    // Unlike the other lists, this one must match its array exactly. Names and codes go into the
    // two parallel arrays at the same index.
    static_assert(std::size(kServoMotors) == std::tuple_size_v<decltype(t.ServoMotorNames)>);
    for (std::size_t i = 0; i < std::size(kServoMotors); ++i) {
        t.ServoMotorNames[i] = QString::fromUtf16(kServoMotors[i].name);
        t.ServoMotorCodes[i] = kServoMotors[i].code;
    }

    // Entries 8k+1..8k+8: the 120 V and 240 V names of model k, four times over (one pair per
    // encoder resolution, which is how the motor-type code counts them).
    static_assert(1 + 8 * std::size(kLinearModels) == std::tuple_size_v<decltype(t.LinearMotorNames)>);
    // Example: for model k = 1 and j = 3, the entry is 8·1 + 1 + 3 = 12, and odd j gives "KL-120
    // 240V". Entries 9, 11, 13 and 15 all read "KL-120 120V", so a search by name stops at the
    // first of its four copies.
    for (std::size_t k = 0; k < std::size(kLinearModels); ++k) {
        const QString model = QString::fromUtf16(kLinearModels[k]);
        for (std::size_t j = 0; j < 8; ++j)
            t.LinearMotorNames[8 * k + 1 + j] =
                model + (j % 2 == 0 ? QStringLiteral(" 120V") : QStringLiteral(" 240V"));
    }
    return t;
}

}  // namespace

const Tables& GetTables()
{
    // This function-local static is built on the first call; the language guarantees it is built
    // once even with concurrent callers. Every later call shares the same object.
    static const Tables tables = buildTables();
    return tables;
}

void FillSetupDescriptions(SetupParameterTable& table)
{
    const Tables& t = GetTables();
    // Overwrites every Description, including the empty ones of records that have no text.
    for (int i = 0; i < kSetupParamCount; ++i)
        table[i].Description = t.SetupDescriptions[i];
}

void InitTables(AppState& state)
{
    FillSetupDescriptions(state.project.SetupParameterTable);
    // These are fixed link strings: CR LF between lines, and a lone CR after each command.
    state.link.LineBreak = QStringLiteral("\r\n");
    state.link.CommandTerminator = QStringLiteral("\r");
    state.link.UnitAddress = QStringLiteral("1");
    state.link.FlashTarget = 1;
    state.project.RetrieveInProgress = false;
}

QString LookupCodeByName(const QString& name, std::span<const CodeRecord> table, int count)
{
    // A negative count searches nothing and gives "?". A count beyond the array is cut down to the
    // array's size.
    const auto n = std::min<std::size_t>(table.size(), count < 0 ? 0 : static_cast<std::size_t>(count));
    // Records are tried in order and the first prefix match wins. Example: "Kill" against
    // InputFunctionTable returns "K", from record 13.
    for (std::size_t i = 0; i < n; ++i) {
        // A record's name only has to begin the text, so an empty record matches anything.
        if (name.left(table[i].Name.size()) == table[i].Name)
            return table[i].Code;
    }
    // "?" is returned only when no record within the count matched.
    return QStringLiteral("?");
}

}  // namespace kel
