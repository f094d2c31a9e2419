/*
 * Checks the shared tables from GetTables and the motor-code helpers built on them. FilledCount
 * tells how far a fixed-size list is filled and fails on any entry after the first empty one. The
 * other tests compare chosen entries, walk the layout of the servo and linear catalogues, and
 * convert between motor names, numeric codes and resolution texts in both directions. InitTables
 * is checked on a fresh AppState for what it writes into it.
 */
#include "LookupTables.h"
#include "MotorCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace kel;

namespace {

// The micro sign as a single character, used to build the µm resolution texts.
const QString kMicro = QString(QChar(0xB5));

QString Q(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// Counts the entries before the first empty one, then fails on any non-empty entry after it, so a
// list must be filled from the front: {"a", "b", "", ""} gives 2, and {"a", "", "c"} gives 1 plus
// a failure.
template <std::size_t N> int FilledCount(const std::array<QString, N>& list)
{
    int filled = 0;
    while (filled < static_cast<int>(N) && !list[static_cast<std::size_t>(filled)].isEmpty())
        ++filled;
    for (std::size_t i = static_cast<std::size_t>(filled); i < N; ++i)
        EXPECT_TRUE(list[i].isEmpty()) << "entry " << i << " after the filled ones";
    return filled;
}

// The record's name decides whether a record is filled, but a trailing record must have both its
// code and its name empty.
template <std::size_t N> int FilledCount(const std::array<CodeRecord, N>& table)
{
    int filled = 0;
    while (filled < static_cast<int>(N) && !table[static_cast<std::size_t>(filled)].Name.isEmpty())
        ++filled;
    for (std::size_t i = static_cast<std::size_t>(filled); i < N; ++i)
        EXPECT_TRUE(table[i].Code.isEmpty() && table[i].Name.isEmpty()) << "record " << i;
    return filled;
}

}  // namespace

TEST(LookupTables, ListsHaveTheirFixedSizesWithEmptyTrailingEntries)
{
    const Tables& t = GetTables();
    EXPECT_EQ(FilledCount(t.InputFunctionTable), 24);
    EXPECT_EQ(FilledCount(t.OutputFunctionTable), 18);
    EXPECT_EQ(FilledCount(t.OptoInputFunctionTable), 22);
    EXPECT_EQ(FilledCount(t.OptoOutputFunctionTable), 19);
    EXPECT_EQ(FilledCount(t.OptoTypeTable), 2);
    EXPECT_EQ(FilledCount(t.StopScanEventTable), 7);
    EXPECT_EQ(FilledCount(t.AccelUnitNames), 3);
    EXPECT_EQ(FilledCount(t.VelocityUnitNames), 4);
    EXPECT_EQ(FilledCount(t.DistanceUnitNames), 17);
    EXPECT_EQ(FilledCount(t.EncoderModeNames), 5);
    EXPECT_EQ(FilledCount(t.ResolutionList), 13);
    EXPECT_EQ(FilledCount(t.LinearResolutionList), 4);
    EXPECT_EQ(FilledCount(t.LinearResolutionCodes), 4);
    EXPECT_EQ(FilledCount(t.AxisStatusNames), 18);
    EXPECT_EQ(FilledCount(t.DriveStatusNames), 17);
    EXPECT_EQ(FilledCount(t.SystemStatusNames), 17);
    EXPECT_EQ(FilledCount(t.SetupDescriptions), 55);
}

// The OPTO output table is Analog with code N, then the 18 discrete output functions in the same
// order, so 19 are filled.
TEST(LookupTables, OptoTablesFollowTheDiscreteOnes)
{
    const Tables& t = GetTables();
    EXPECT_EQ(t.OptoOutputFunctionTable[0].Code, "N");
    EXPECT_EQ(t.OptoOutputFunctionTable[0].Name, "Analog");
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(t.OptoOutputFunctionTable[i + 1].Code, t.OutputFunctionTable[i].Code);
        EXPECT_EQ(t.OptoOutputFunctionTable[i + 1].Name, t.OutputFunctionTable[i].Name);
    }
    // Every OPTO input function except Analog names a discrete input the same way; V precedes D.
    for (std::size_t i = 1; i < 22; ++i) {
        const CodeRecord& opto = t.OptoInputFunctionTable[i];
        bool found = false;
        for (const CodeRecord& in : t.InputFunctionTable)
            found = found || (in.Code == opto.Code && in.Name == opto.Name);
        EXPECT_TRUE(found) << opto.Name.toStdString();
    }
    EXPECT_EQ(t.OptoInputFunctionTable[5].Code, "V");
    EXPECT_EQ(t.OptoInputFunctionTable[6].Code, "D");
    EXPECT_EQ(t.InputFunctionTable[21].Code, "G");
    EXPECT_EQ(t.InputFunctionTable[22].Code, "G");
}

TEST(LookupTables, SpecialCharactersAreTheLatin1Ones)
{
    const Tables& t = GetTables();
    EXPECT_EQ(t.AccelUnitNames[0], QStringLiteral("USER units/sec\u00B2"));
    EXPECT_EQ(t.AccelUnitNames[1].toLatin1(), QByteArray("rps\xB2"));
    EXPECT_EQ(t.DistanceUnitNames[16].toLatin1(), QByteArray("\xB5m"));
    EXPECT_EQ(t.LinearResolutionList[3], "0.5" + kMicro + "m");
    EXPECT_EQ(t.StopScanEventTable[2].Code, "3+");
    EXPECT_EQ(t.StopScanEventTable[3].Code, "4-");
}

TEST(LookupTables, ServoCatalogueCodesAndVoltagePairs)
{
    const Tables& t = GetTables();
    const std::array<std::int16_t, 32> codes = {0, 27, 28, 29, 30, 31, 10, 11, 12, 1,  2,  13, 14, 15, 16, 3,
                                                4, 17, 18, 19, 20, 5,  6,  21, 22, 23, 24, 25, 26, 7,  8,  9};
    // Codes are paired with names by index: name 6 has code 10 and name 10 has code 2, which the
    // motor-name tests below rely on.
    EXPECT_EQ(t.ServoMotorCodes, codes);
    EXPECT_EQ(t.ServoMotorNames[0], "None");
    EXPECT_EQ(t.ServoMotorNames[31], "Other");

    std::set<QString> names(t.ServoMotorNames.begin(), t.ServoMotorNames.end());
    EXPECT_EQ(names.size(), 32u) << "a repeated name would hide a motor from name lookups";
    for (std::size_t i = 1; i <= 30; ++i) {
        const QString& n = t.ServoMotorNames[i];
        ASSERT_TRUE(n.endsWith(" 110V") || n.endsWith(" 220V")) << n.toStdString();
        // A 110 V entry is always followed by the same model at 220 V with the next code.
        if (n.endsWith(" 110V")) {
            EXPECT_EQ(t.ServoMotorNames[i + 1], n.chopped(4) + "220V");
            EXPECT_EQ(t.ServoMotorCodes[i + 1], t.ServoMotorCodes[i] + 1);
        }
    }
}

TEST(LookupTables, LinearCatalogueRepeatsEachModelsPairFourTimes)
{
    const Tables& t = GetTables();
    EXPECT_TRUE(t.LinearMotorNames[0].isEmpty());
    std::set<QString> models;
    // Seven models fill entries 1 to 56 in blocks of eight, alternating 120 V and 240 V. Block k
    // starts at 8k+1, so k = 1 covers entries 9 to 16. chopped(5) drops " 120V" to leave the model
    // name.
    for (std::size_t k = 0; k < 7; ++k) {
        const QString first = t.LinearMotorNames[8 * k + 1];
        ASSERT_TRUE(first.endsWith(" 120V")) << first.toStdString();
        const QString model = first.chopped(5);
        models.insert(model);
        for (std::size_t j = 0; j < 8; ++j)
            EXPECT_EQ(t.LinearMotorNames[8 * k + 1 + j], model + (j % 2 ? " 240V" : " 120V"));
    }
    EXPECT_EQ(models.size(), 7u);
    for (const QString& servo : t.ServoMotorNames)
        EXPECT_FALSE(std::count(t.LinearMotorNames.begin(), t.LinearMotorNames.end(), servo));
}

// The stale description at 57 and the retrieve flag set beforehand show what InitTables clears:
// descriptions end after entry 54, and RetrieveInProgress ends false.
TEST(LookupTables, InitTablesFillsDescriptionsAndLinkConstants)
{
    AppState s;
    s.project.RetrieveInProgress = true;
    s.project.SetupParameterTable[57].Description = "stale";
    InitTables(s);
    const auto& t = s.project.SetupParameterTable;
    EXPECT_EQ(t[0].Description, "Motor type");
    EXPECT_EQ(t[23].Description, "Scan delay (ms)");
    EXPECT_EQ(t[53].Description, "Rest 0:disabled 1:enabled");
    EXPECT_EQ(t[54].Description, "Idle 0:disabled 1:enabled");
    for (int i = 55; i < kSetupParamCount; ++i)
        EXPECT_TRUE(t[static_cast<std::size_t>(i)].Description.isEmpty()) << i;
    EXPECT_TRUE(t[0].Mnemonic.isEmpty()) << "mnemonics are the reset's business";
    EXPECT_EQ(s.link.LineBreak, "\r\n");
    EXPECT_EQ(s.link.CommandTerminator, "\r");
    EXPECT_EQ(s.link.UnitAddress, "1");
    EXPECT_EQ(s.link.FlashTarget, 1);
    EXPECT_FALSE(s.project.RetrieveInProgress);
}

// A record matches when its name is a prefix of the text. Only the first `count` records are
// searched, and a larger count stops at the table's end; with no match the result is "?". An empty
// record past the filled ones has an empty name, which is a prefix of any text, so a count
// reaching it returns its empty code. A negative count searches nothing.
TEST(LookupTables, LookupCodeByNameMatchesARecordNameAtTheStartOfTheText)
{
    const Tables& t = GetTables();
    const struct {
        std::span<const CodeRecord> table;
        int count;
        const char* name;
        const char* code;
    } cases[] = {
        {t.InputFunctionTable, 24, "Kill", "K"},
        {t.InputFunctionTable, 24, "Set CL Force Axis 2", "f"},
        {t.InputFunctionTable, 24, "Registration Axis 2", "G"},
        {t.InputFunctionTable, 24, "Nothing like it", "?"},
        {t.InputFunctionTable, 24, "", "?"},
        {t.InputFunctionTable, 24, "Stop and more", "S"},   // only the record name must match
        {t.InputFunctionTable, 25, "Nothing like it", ""},  // record 24 is empty and matches
        {t.InputFunctionTable, 13, "Kill", "?"},            // K lies beyond the count
        {t.OutputFunctionTable, 20, "Nothing like it", ""},
        {t.OutputFunctionTable, 20, "Unstable", "U"},
        {t.OptoInputFunctionTable, 22, "Analog", "N"},
        {t.OptoInputFunctionTable, 22, "Nothing", "?"},
        {t.OptoOutputFunctionTable, 22, "Nothing", ""},
        {t.InputFunctionTable, 999, "Nothing", ""},  // a count past the table stops at its end
        {t.InputFunctionTable, -3, "Kill", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupCodeByName(Q(c.name), c.table, c.count), Q(c.code)) << c.name << " / " << c.count;
    EXPECT_EQ(LookupCodeByName(QString(), t.OutputFunctionTable, 20), "");
}

// The code is read as a number rounded half to even, and non-numeric text reads as 0: 10.5 gives
// 10 (Stepper) and 11.5 gives 12 ("?"). The other types know only 10 and 11. For the Q types,
// codes from 0 up are found in ServoMotorCodes, and -1 to -56 index the linear catalogue at -code.
// Anything else gives an empty name.
TEST(MotorCodes, MotorTypeNameDependsOnTheControllerType)
{
    const Tables& t = GetTables();
    const struct {
        const char* type;
        const char* code;
        QString name;
    } cases[] = {
        {"V5140", "10", "Stepper"},
        {"K150", "11", "Indexer"},
        {"K140", "12", "?"},
        {"Calyra", "0", "?"},
        {"", "10.4", "Stepper"},
        {"V5150", "10.5", "Stepper"},  // halves round to even
        {"V5150", "11.5", "?"},
        {"Q3140", "10", t.ServoMotorNames[6]},
        {"Q3140", "0", "None"},
        {"Q3150", "9", "Other"},
        {"Q3150", "40", ""},
        {"Q3150", "-1", t.LinearMotorNames[1]},
        {"Q3150", "-14", t.LinearMotorNames[14]},
        {"Q3150", "-56", t.LinearMotorNames[56]},
        {"Q3150", "-57", ""},
        {"Q3150", "-40000", ""},
        {"Q3140", "abc", "None"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMotorTypeName(Q(c.type), Q(c.code)), c.name) << c.type << " " << c.code;

    AppState s;
    s.project.ControllerType = "Q3140";
    EXPECT_EQ(GetMotorTypeName(s, "2"), t.ServoMotorNames[10]);
}

// A linear name gives minus the index of its first entry at that voltage, plus two for each step
// along 10, 5, 1 and 0.5 µm. For example, entry 9 at 0.5 µm is -(9 + 6) = -15, and a non-µm text
// such as "2000" counts as the first step.
TEST(MotorCodes, MotorTypeCodeOfANameAndResolution)
{
    const Tables& t = GetTables();
    const QString um1 = "1" + kMicro + "m";
    const struct {
        QString name;
        QString resolution;
        const char* code;
    } cases[] = {
        {t.LinearMotorNames[10], um1, "-14"},  // second model, 240 V, 1 um
        {t.LinearMotorNames[2], um1, "-6"},    // any repeat of the name finds the first pair
        {t.LinearMotorNames[9], "0.5" + kMicro + "m", "-15"},
        {t.LinearMotorNames[9], "5" + kMicro + "m", "-11"},
        {t.LinearMotorNames[9], "2000", "-9"},
        {t.ServoMotorNames[1], um1, "27"},
        {"None", "", "0"},
        {"Other", "", "9"},
        {"Stepper", "", "10"},
        {"Indexer", "", "11"},
        {"No such motor", "", "0"},
        {"", "5" + kMicro + "m", "0"},  // no selection is no motor
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMotorTypeCode(c.name, c.resolution), Q(c.code)) << c.name.toStdString();
}

// Every linear code and every servo code must come back unchanged through its name and resolution
// text.
TEST(MotorCodes, EveryCatalogueCodeSurvivesNameAndResolution)
{
    const Tables& t = GetTables();
    for (int code = -56; code <= -1; ++code) {
        const QString mt = QString::number(code);
        const QString name = GetMotorTypeName("Q3150", mt);
        EXPECT_EQ(GetMotorTypeCode(name, GetMotorResolutionText("3", mt)), mt);
    }
    for (std::int16_t code : t.ServoMotorCodes)
        EXPECT_EQ(GetMotorTypeCode(GetMotorTypeName("Q3140", QString::number(code)), ""), QString::number(code));
}

// A linear code gives its µm text from the code alone, whatever `mr` is. Otherwise `mr` indexes
// the rotary list: "x" reads as 0 and gives "200", and an index outside the list gives "0". A code
// below -56 is not linear, so "5" gives "8000".
TEST(MotorCodes, ResolutionTextAndCode)
{
    const QString um = kMicro + "m";
    const struct {
        const char* mr;
        const char* mt;
        QString text;
    } texts[] = {
        {"2", "10", "1000"},   {"12", "0", "4000"},      {"13", "10", "0"},        {"-1", "10", "0"},
        {"x", "10", "200"},    {"7", "-15", "0.5" + um}, {"7", "-1", "10" + um},   {"7", "-2", "10" + um},
        {"7", "-3", "5" + um}, {"0", "-13", "1" + um},   {"0", "-56", "0.5" + um}, {"5", "-57", "8000"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(GetMotorResolutionText(Q(c.mr), Q(c.mt)), c.text) << c.mr << " " << c.mt;

    // A µm text gives hundredths of a micrometre (0.5 µm gives 50, 10 µm gives 1000), and a rotary
    // text gives its list index. Any other text, including "um" without the micro sign, gives an
    // empty code.
    const struct {
        QString text;
        const char* code;
    } codes[] = {
        {"0.5" + um, "50"}, {"10" + um, "1000"}, {"25400", "9"}, {"200", "0"},
        {"4000", "12"},     {"123", ""},         {"", ""},       {"0.5um", ""},
    };
    for (const auto& c : codes)
        EXPECT_EQ(GetMotorResolutionCode(c.text), Q(c.code)) << c.text.toStdString();
}

// The code is turned into its text, and the entry showing that text is picked, or 0 if none does.
// For example, 500 is 5 µm at index 1, and 3 is "2000", which sits at index 3 of the rotary list.
TEST(MotorCodes, SelectResolutionPicksTheEntryShowingTheCode)
{
    const QString um = kMicro + "m";
    const QStringList linear = {"10" + um, "5" + um, "1" + um, "0.5" + um};
    const QStringList rotary = {"200", "400", "1000", "2000", "5000"};
    EXPECT_EQ(SelectResolutionIndex(linear, 500), 1);
    EXPECT_EQ(SelectResolutionIndex(linear, 50), 3);
    EXPECT_EQ(SelectResolutionIndex(linear, 77), 0);
    EXPECT_EQ(SelectResolutionIndex(linear, 3), 0);  // "2000" is not offered
    EXPECT_EQ(SelectResolutionIndex(rotary, 3), 3);
    EXPECT_EQ(SelectResolutionIndex(rotary, 1000), 0);
    EXPECT_EQ(SelectResolutionIndex(QStringList{"", "x"}, -1), 0);  // a code naming nothing wants nothing
    EXPECT_EQ(ResolutionTextForCode(100), "1" + um);
    EXPECT_EQ(ResolutionTextForCode(13), "");
}
