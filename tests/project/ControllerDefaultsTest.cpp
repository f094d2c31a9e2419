/*
 * Checks the procedures that fill a controller setup table with defaults. Each Set*Defaults
 * procedure writes Value fields of chosen records, the type name and the axis count.
 * ApplyControllerDefaults picks a procedure by type name and reports whether it knew the name.
 * LookupServoGains and LookupDefaultFE map a motor code to gains and to a following-error string.
 * Most tests start from a marked table, so any record a procedure skips and any field other than
 * Value can be told apart from what it wrote.
 */
#include "ControllerDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace kel;

namespace {

using DefaultsProc = std::function<void(QString&, std::int16_t&, SetupParameterTable&)>;

// Pairs a procedure with the name and axis count it must report; kTypes' order is the order of the
// first six columns in ValuesThatDifferByType.
struct TypeCase {
    const char* name;
    DefaultsProc proc;
    std::int16_t axes;
};

const TypeCase kTypes[] = {
    {"K140", SetK140Defaults, 1},   {"K150", SetK150Defaults, 2},   {"Q3140", SetQ3140Defaults, 1},
    {"Q3150", SetQ3150Defaults, 2}, {"V5140", SetV5140Defaults, 1}, {"V5150", SetV5150Defaults, 2},
};

// Record i gets "old<i>", "M<i>", "D<i>" and ListDetails -1, so an untouched record, e.g. record
// 6, still reads "old6".
SetupParameterTable Marked()
{
    SetupParameterTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i].Value = QStringLiteral("old%1").arg(i);
        t[i].Mnemonic = QStringLiteral("M%1").arg(i);
        t[i].Description = QStringLiteral("D%1").arg(i);
        t[i].ListDetails = -1;
    }
    return t;
}

int ItemCount(const QString& value)
{
    // Commas plus one, so "8,8" counts 2 and an empty string counts as 1 item.
    return static_cast<int>(value.count(u',')) + 1;
}

}  // namespace

TEST(ControllerDefaults, EachTypeNamesItselfAndGivesOneItemPerAxis)
{
    // Per-axis records: every written value has exactly one item per axis.
    const int perAxis[] = {0,  1,  2,  3,  4,  5,  12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29,
                           30, 31, 32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 51, 56, 58};
    for (const TypeCase& c : kTypes) {
        SetupParameterTable t = Marked();
        // The type and axis count are preset to values no procedure writes, so the checks prove
        // each procedure set both.
        QString type = "before";
        std::int16_t axes = 0;
        c.proc(type, axes, t);
        EXPECT_EQ(type, c.name);
        EXPECT_EQ(axes, c.axes) << c.name;
        for (int r : perAxis)
            EXPECT_EQ(ItemCount(t[static_cast<std::size_t>(r)].Value), c.axes) << c.name << " record " << r;
        EXPECT_EQ(t[55].Value, "0") << c.name;
        // The one- and two-axis forms of record 33 differ only in the second item.
        EXPECT_EQ(t[33].Value, c.axes == 2 ? "1,2,9,10" : "1,0,9,10") << c.name;
        // What the procedures never touch.
        for (int r : {6, 21, 22, 23, 53, 54, 59, 60, 61})
            EXPECT_EQ(t[static_cast<std::size_t>(r)].Value, QStringLiteral("old%1").arg(r)) << c.name << " " << r;
        // The procedures may change only Value: mnemonics, descriptions and ListDetails must keep
        // their marks in every record.
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].Mnemonic, QStringLiteral("M%1").arg(i));
            EXPECT_EQ(t[i].Description, QStringLiteral("D%1").arg(i));
            EXPECT_EQ(t[i].ListDetails, -1);
        }
    }
}

TEST(ControllerDefaults, ValuesThatDifferByType)
{
    // record -> values for K140 K150 Q3140 Q3150 V5140 V5150 Calyra ("~" = kept)
    const std::map<int, std::array<const char*, 7>> expected = {
        {0, {"11", "11,11", "0", "0,0", "10", "10,10", "10"}},
        {1, {"8", "8,8", "5", "5,5", "8", "8,8", "10"}},
        {7,
         {"UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU", "UUUUUUUUUUUUUUUU",
          "UUUUUUUUUUUUUUUU", "UUUUUUUU"}},
        {9,
         {"P,0000000000000000", "P,0000000000000000", "P,0000000000000000", "P,0000000000000000", "P,0000000000000000",
          "P,0000000000000000", "P,00000000"}},
        {11,
         {"S,XXXXXXXXXXXXXXXX", "S,XXXXXXXXXXXXXXXX", "S,XXXXXXXXXXXXXXXX", "S,XXXXXXXXXXXXXXXX", "S,XXXXXXXXXXXXXXXX",
          "S,XXXXXXXXXXXXXXXX", "S,XXXXXXXX"}},
        {17, {"1", "1,1", "1", "1,1", "0", "0,0", "0"}},
        {26, {"750", "750,750", "8000", "8000,8000", "750", "750,750", "1500"}},
        {28, {"10", "10,10", "-10", "-10,-10", "-10", "-10,-10", "-10"}},
        {33, {"1,0,9,10", "1,2,9,10", "1,0,9,10", "1,2,9,10", "1,0,9,10", "1,2,9,10", "1,0,4,5"}},
        {37, {".002", ".002,.002", ".002", ".002,.002", ".002", ".002,.002", ".002"}},
        {46, {"1", "1,1", "0", "0,0", "0", "0,0", "1"}},
        {49, {"3", "3,3", "", "", "3", "3,3", "0"}},
        {50, {"~", "~", "0", "0,0", "~", "~", "1"}},
        {52, {"~", "~", "0", "0,0", "~", "~", "0"}},
        {53, {"~", "~", "~", "~", "~", "~", "0"}},
        {57, {"0,0", "0,0", "0", "0,0", "", "", ""}},
    };
    for (int column = 0; column < 7; ++column) {
        SetupParameterTable t = Marked();
        QString type = "Calyra23";
        std::int16_t axes = 0;
        // Column 6 is the Calyra, which is not in kTypes and is run directly.
        if (column < 6)
            kTypes[column].proc(type, axes, t);
        else
            SetCalyraDefaults(type, axes, t);
        for (const auto& [record, values] : expected) {
            const QString want = QString::fromLatin1(values[static_cast<std::size_t>(column)]);
            const QString got = t[static_cast<std::size_t>(record)].Value;
            // "~" means the record must still hold its mark, e.g. record 50 after K140 stays
            // "old50".
            EXPECT_EQ(got, want == "~" ? QStringLiteral("old%1").arg(record) : want)
                << "column " << column << " record " << record;
        }
    }
}

TEST(ControllerDefaults, KTypeOverCalyraKeepsTheCalyraOnlyRecords)
{
    // Starts from a default table instead of a marked one, with the Calyra-only records 6 and 21
    // to 23 given values that must survive both procedures.
    SetupParameterTable t{};
    QString type = "Calyra";
    std::int16_t axes = 0;
    t[6].Value = "IIIIOOOO";
    t[21].Value = "5";
    t[22].Value = "1010101";
    t[23].Value = "250";
    SetCalyraDefaults(type, axes, t);
    EXPECT_EQ(type, "Calyra");
    EXPECT_EQ(axes, 1);
    // K140 leaves records 50 and 52 to 54 alone, so they still hold what SetCalyraDefaults wrote.
    SetK140Defaults(type, axes, t);
    EXPECT_EQ(type, "K140");
    EXPECT_EQ(t[50].Value, "1");
    EXPECT_EQ(t[52].Value, "0");
    EXPECT_EQ(t[53].Value, "0");
    EXPECT_EQ(t[54].Value, "0");
    EXPECT_EQ(t[6].Value, "IIIIOOOO");
    EXPECT_EQ(t[21].Value, "5");
    EXPECT_EQ(t[22].Value, "1010101");
    EXPECT_EQ(t[23].Value, "250");
    EXPECT_EQ(t[7].Value, "UUUUUUUUUUUUUUUU");  // the Calyra's eight-letter layout is replaced
}

TEST(ControllerDefaults, ApplyByTypeName)
{
    const struct {
        const char* name;
        bool known;
        std::int16_t axes;
        const char* mt;
    } cases[] = {
        {"K140", true, 1, "11"},      {"K150", true, 2, "11,11"},    {"Q3140", true, 1, "0"},
        {"Q3150", true, 2, "0,0"},    {"V5140", true, 1, "10"},      {"V5150", true, 2, "10,10"},
        {"Calyra", true, 1, "10"},    {"Calyra240V", true, 1, "10"}, {"Calyra23", true, 1, "10"},
        {"Travix", false, 7, "old0"}, {"k140", false, 7, "old0"},    {"", false, 7, "old0"},
    };
    // Unknown names leave the type, the axis count of 7 and record 0's mark unchanged; matching is
    // case-sensitive, so "k140" is rejected, while "Calyra240V" and "Calyra23" get the Calyra
    // defaults.
    for (const auto& c : cases) {
        SetupParameterTable t = Marked();
        QString type = "unchanged";
        std::int16_t axes = 7;
        EXPECT_EQ(ApplyControllerDefaults(QString::fromLatin1(c.name), t, type, axes), c.known) << c.name;
        EXPECT_EQ(type, c.known ? QString::fromLatin1(c.name) : QStringLiteral("unchanged"));
        EXPECT_EQ(axes, c.axes) << c.name;
        EXPECT_EQ(t[0].Value, QString::fromLatin1(c.mt)) << c.name;
    }
}

TEST(ControllerDefaults, ServoGainsByMotorCode)
{
    const struct {
        std::int16_t code;
        std::int32_t kp, ki, kv;
    } cases[] = {
        {1, 14000, 50, 2000},  {2, 14000, 50, 2000},   {4, 10370, 25, 7635},  {7, 9000, 48, 80000},
        {8, 4100, 20, 80000},  {10, 11000, 30, 13000}, {12, 12000, 50, 6500}, {23, 4510, 7, 5740},
        {26, 3190, 7, 5230},   {28, 11500, 25, 2250},  {31, 3250, 5, 7500},   {-1, 5000, 10, 8000},
        {-17, 5000, 10, 8000}, {-18, 5000, 10, 8000},  {-3, 6000, 10, 14000}, {-16, 8000, 30, 3000},
        {-25, 4000, 15, 8000}, {-50, 5500, 10, 6000},
    };
    for (const auto& c : cases) {
        // The outputs are preset to -1 so each check proves the lookup wrote all three gains.
        std::int32_t kp = -1, ki = -1, kv = -1;
        LookupServoGains(c.code, kp, ki, kv);
        EXPECT_EQ(kp, c.kp) << c.code;
        EXPECT_EQ(ki, c.ki) << c.code;
        EXPECT_EQ(kv, c.kv) << c.code;
    }
    // These codes have no gains, including the ends of the int16 range, and the lookup must write
    // zeros.
    for (std::int16_t code :
         {0, 9, -7, -8, -23, -24, -31, -32, -39, -40, -47, -48, -51, -56, -57, 32, 100, -32768, 32767}) {
        std::int32_t kp = -1, ki = -1, kv = -1;
        LookupServoGains(code, kp, ki, kv);
        EXPECT_EQ(kp, 0) << code;
        EXPECT_EQ(ki, 0) << code;
        EXPECT_EQ(kv, 0) << code;
    }
}

TEST(ControllerDefaults, FollowingErrorByMotorCode)
{
    // Written out code by code, independent of how the lookup derives them.
    const std::map<QString, std::vector<int>> byValue = {
        {"5120", {-1, -2, -9, -10, -17, -18}},
        {"10240", {-3, -4, -11, -12, -19, -20}},
        {"51200", {-5, -6, -13, -14, -21, -22}},
        {"100240", {-7, -8, -15, -16, -23, -24}},
        {"7120", {-25, -26, -33, -34, -41, -42, -49, -50}},
        {"14240", {-27, -28, -35, -36, -43, -44, -51, -52}},
        {"71200", {-29, -30, -37, -38, -45, -46, -53, -54}},
        {"142400", {-31, -32, -39, -40, -47, -48, -55, -56}},
    };
    // Inverts byValue into a map from code to expected string; every code in the lists appears
    // exactly once.
    std::map<int, QString> expected;
    for (const auto& [fe, codes] : byValue)
        for (int code : codes)
            expected[code] = fe;
    // Positive codes 1 to 22 expect "8000" and 23 to 26 expect "4000".
    for (int code = 1; code <= 22; ++code)
        expected[code] = "8000";
    for (int code = 23; code <= 26; ++code)
        expected[code] = "4000";

    // Scans every code from -70 to 40; any code not in the map, e.g. 0, 27 or -57, must give "0".
    for (int code = -70; code <= 40; ++code) {
        const auto it = expected.find(code);
        EXPECT_EQ(LookupDefaultFE(static_cast<std::int16_t>(code)), it == expected.end() ? "0" : it->second) << code;
    }
    // The ends of the int16 range also give "0".
    EXPECT_EQ(LookupDefaultFE(-32768), "0");
    EXPECT_EQ(LookupDefaultFE(32767), "0");
}
