/*
 * Tests for the project model's free functions: reading, holding and writing the comma-separated
 * items of a setup parameter value, resetting a project for each controller family, and taking a
 * file name from a path. Each test is either table-driven or builds an AppState, then calls one
 * function and compares plain values, so the cases also record the edge cases.
 */
#include "ProjectModel.h"
#include "ProjectFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace kel;

namespace {
// Builds a default table in which only the given record holds a value, so a case sees no text from
// any other record.
SetupParameterTable TableWith(int record, const QString& value)
{
    SetupParameterTable t{};
    t[static_cast<size_t>(record)].Value = value;
    return t;
}
}  // namespace

// Item numbers past the end read the last item, so 2000,4000 item 5 gives 4000 and 750 item 3
// gives 750. A negative item, an empty value and an empty item at the asked position all read as
// an empty string, and the result alone cannot tell them apart.
TEST(ProjectModel, GetAxisValueItems)
{
    const struct {
        const char* value;
        int item;
        const char* expected;
    } cases[] = {
        {"2000,4000", 0, "2000"}, {"2000,4000", 1, "4000"},
        {"2000,4000", 5, "4000"}, {"750", 0, "750"},
        {"750", 3, "750"},        {"", 2, ""},
        {"1,2", -1, ""},          {"5,", 1, ""},
        {"a,,c", 1, ""},
    };
    for (const auto& c : cases) {
        const auto t = TableWith(13, QString::fromLatin1(c.value));
        EXPECT_EQ(GetAxisValue(13, t, c.item), QString::fromLatin1(c.expected)) << c.value << " item " << c.item;
    }
}

// What a window keeps of a value: an empty item is an item, an empty value holds none.
TEST(ProjectModel, HeldSetupItemsTellAnEmptyItemFromNoValue)
{
    // Here nullopt marks a value with no items (empty text) or a negative item. An empty QString
    // is a real empty item, as in ,3 item 0, or 1,2, item 3 where the empty last item repeats. A
    // lone space comes back unchanged, so nothing is trimmed.
    const struct {
        const char* value;
        int item;
        std::optional<const char*> expected;
    } cases[] = {
        {"", 0, std::nullopt}, {"", 3, std::nullopt}, {",3", 0, ""},
        {",3", 1, "3"},        {",3", 3, "3"},        {"1,2,", 2, ""},
        {"1,2,", 3, ""},       {"5", 3, "5"},         {"1,2", -1, std::nullopt},
        {" ", 1, " "},
    };
    for (const auto& c : cases) {
        const std::optional<QString> item = HeldSetupItem(QString::fromLatin1(c.value), c.item);
        ASSERT_EQ(item.has_value(), c.expected.has_value()) << c.value << " item " << c.item;
        if (item)
            EXPECT_EQ(*item, QString::fromLatin1(*c.expected)) << c.value << " item " << c.item;
    }
    // An empty value gives an empty list, yet ,3 keeps its leading empty item.
    EXPECT_EQ(HeldSetupItems(QString()), QStringList());
    EXPECT_EQ(HeldSetupItems(QStringLiteral(",3")), (QStringList{QString(), QStringLiteral("3")}));
}

// A value's items, and the same items written back with the last repeated for every axis
// beyond, as a window's OK writes them: they read back as the same items.
TEST(ProjectModel, SetupValueItemsReadBackAsWritten)
{
    // A quoted comma stays inside its item, as "A,B" in 3,"A,B",0,14. Spaces around items are
    // kept. In 1,"RUN,"x",99 the comma after RUN still splits even though a quote is open.
    const struct {
        const char* value;
        std::vector<const char*> items;
    } cases[] = {
        {"1,2,\"x", {"1", "2", "\"x"}},
        {"1,2,\"x,\"x", {"1", "2", "\"x", "\"x"}},
        {"\"\",9,\"x", {"\"\"", "9", "\"x"}},
        {"3,\"A,B\",0,14", {"3", "\"A,B\"", "0", "14"}},
        {"\"A,B\" , 1", {"\"A,B\" ", " 1"}},
        {" \"A,B\"", {" \"A,B\""}},
        {"1,\"RUN,\"x\",99", {"1", "\"RUN", "\"x\"", "99"}},
        {"\"", {"\""}},
        {"1,\"", {"1", "\""}},
        {"\",\"", {"\"", "\""}},
        {"\" , \",1", {"\" ", " \"", "1"}},
        {"\",x\",1", {"\",x\"", "1"}},
        {"\" \",1", {"\" \"", "1"}},
        {"\"a\"b,c\"", {"\"a\"b", "c\""}},
        {"x\",\"y", {"x\"", "\"y"}},
        {"\"1,5\",20", {"\"1,5\"", "20"}},
        {",,", {"", "", ""}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromLatin1(c.value);
        QStringList expected;
        for (const char* item : c.items)
            expected << QString::fromLatin1(item);
        EXPECT_EQ(SetupValueItems(value), expected) << c.value;
        // Padding repeats the last item until there are four. For example, 1,2,"x becomes
        // 1,2,"x,"x, and this must read back as exactly those four items, so a repeated quoted
        // item may not merge with its copy.
        QStringList padded = expected;
        while (padded.size() < 4)
            padded << padded.last();
        EXPECT_EQ(SetupValueItems(padded.join(u',')), padded) << c.value;
    }
    // Every value of a few characters: its items, the last repeated, read back as written.
    const char alphabet[] = {'"', ',', 'x', ' '};
    // Every string of length 1 to 7 over quote, comma, x and space is tried. n counts in base 4
    // with its lowest digit as the first character, giving 4^length values per length and 21844 in
    // all. Each value's items must join back to the value unchanged and must survive the padding
    // round trip.
    for (int length = 1; length <= 7; ++length) {
        int count = 1;
        for (int k = 0; k < length; ++k)
            count *= 4;
        for (int n = 0; n < count; ++n) {
            QString value;
            for (int k = 0, m = n; k < length; ++k, m /= 4)
                value += QLatin1Char(alphabet[m % 4]);
            QStringList items = SetupValueItems(value);
            ASSERT_EQ(items.join(u','), value);
            while (items.size() < 4)
                items << items.last();
            ASSERT_EQ(SetupValueItems(items.join(u',')), items) << qPrintable(value);
        }
    }
}

// An item is replaced only where the value already has it: 5 item 1 and 1,2 items 2 and 4 stay as
// they are. An empty value counts as one empty item, so item 0 of an empty value becomes 7.
TEST(ProjectModel, SetAxisValueNeverAddsItems)
{
    const struct {
        const char* value;
        int item;
        const char* newItem;
        const char* expected;
    } cases[] = {
        {"5", 1, "9", "5"},     {"", 0, "7", "7"},      {"1,2,3,4", 1, "9", "1,9,3,4"},
        {"1,2", 0, "x", "x,2"}, {"1,2", 2, "x", "1,2"}, {"1,2", 4, "x", "1,2"},
    };
    for (const auto& c : cases) {
        auto t = TableWith(14, QString::fromLatin1(c.value));
        SetAxisValue(QString::fromLatin1(c.newItem), 14, c.item, t);
        EXPECT_EQ(t[14].Value, QString::fromLatin1(c.expected)) << c.value;
    }
}

TEST(ProjectModel, ResetCommandLanguageProjectKeepsTheUntouchedRecords)
{
    // A command-family reset sets the untitled name and caption, program index 0 and empty program
    // texts, but leaves ProjectModified as it was. The table gets its mnemonics, and only the
    // listed records keep old. The others are emptied or take fixed defaults, and ListDetails is
    // -1 on records 0 to 4, 6, 7, 8, 21, 22, 24 and 33 and 0 elsewhere.
    AppState s;
    s.project.ControllerFamily = kFamilyCommand;
    s.project.CurrentProgramIndex = 401;
    auto& t = s.project.SetupParameterTable;
    for (auto& r : t)
        r.Value = QStringLiteral("old");
    s.project.ProgramTexts[7] = QStringLiteral("MV 1");
    s.project.ProjectModified = true;

    ResetProject(s);

    EXPECT_EQ(s.project.ProjectFileName, "untitled.kel");
    EXPECT_EQ(MainCaption(s), "Kel Kinvora - untitled.kel");
    EXPECT_EQ(s.project.CurrentProgramIndex, 0);
    EXPECT_TRUE(s.project.ProgramTexts[7].isEmpty());
    EXPECT_TRUE(s.project.ProjectModified);  // left to the caller
    EXPECT_EQ(t[0].Mnemonic, "MT");
    EXPECT_EQ(t[11].Mnemonic, "OE");
    EXPECT_EQ(t[58].Mnemonic, "WP");
    EXPECT_TRUE(t[59].Mnemonic.isEmpty());
    for (int kept : {9, 10, 11, 12, 29, 30, 31, 37, 49, 55, 58, 59, 60})
        EXPECT_EQ(t[static_cast<size_t>(kept)].Value, "old") << kept;
    for (int emptied : {0, 5, 13, 20, 24, 28, 32, 34, 36, 38, 48})
        EXPECT_TRUE(t[static_cast<size_t>(emptied)].Value.isEmpty()) << emptied;
    EXPECT_EQ(t[rec::OP].Value, "IIIIIIII");
    EXPECT_EQ(t[rec::ID].Value, "UUUUUUUUUUUUUUUU");
    EXPECT_EQ(t[rec::OD].Value, "PPPPPPPP--------");
    EXPECT_EQ(t[rec::PU].Value, "0");
    EXPECT_EQ(t[rec::SN].Value, "1111111");
    EXPECT_EQ(t[rec::DY].Value, "100");
    EXPECT_EQ(t[rec::DF].Value, "1,2,9,10");
    for (int i = 0; i < kSetupParamCount; ++i) {
        const bool listed = i <= 4 || i == 6 || i == 7 || i == 8 || i == 21 || i == 22 || i == 24 || i == 33;
        EXPECT_EQ(t[static_cast<size_t>(i)].ListDetails, listed ? -1 : 0) << i;
    }
}

TEST(ProjectModel, ResetWithoutFamilyOnlyRenames)
{
    // With no family the reset only renames the project and sets the program index to 0, even from
    // -3. Table values, empty mnemonics and program texts stay as they were.
    AppState s;
    s.project.CurrentProgramIndex = -3;
    s.project.SetupParameterTable[0].Value = QStringLiteral("11");
    s.project.ProgramTexts[0] = QStringLiteral("GO");
    ResetProject(s);
    EXPECT_EQ(s.project.ProjectFileName, "untitled.kel");
    EXPECT_EQ(s.project.CurrentProgramIndex, 0);
    EXPECT_EQ(s.project.SetupParameterTable[0].Value, "11");
    EXPECT_TRUE(s.project.SetupParameterTable[0].Mnemonic.isEmpty());
    EXPECT_EQ(s.project.ProgramTexts[0], "GO");
}

TEST(ProjectModel, ResetOfADriveProjectRebuildsItsParameterTable)
{
    // For the drive family the setup table is kept while the drive's StepParamTable is rebuilt
    // from the drive setup. Record 2 carries StepResolution 12000 and links to record 3 through
    // Next, and record 10 takes the motor name.
    AppState s;
    s.project.ControllerFamily = kFamilyTravix;
    s.project.SetupParameterTable[0].Value = QStringLiteral("keep");
    s.drive.setup.StepResolution = 12000;
    s.drive.setup.MotorName = QStringLiteral("KM-17");
    ResetProject(s);
    EXPECT_EQ(s.project.SetupParameterTable[0].Value, "keep");
    // The listing records come from the drive setup values, linked from record 2.
    const StepParamRec& resolution = s.drive.StepParamTable[2];
    EXPECT_EQ(resolution.Name, "Command Resolution (steps/rev)");
    EXPECT_EQ(resolution.Value, 12000);
    EXPECT_EQ(resolution.Next, 3);
    EXPECT_EQ(s.drive.StepParamTable[10].Name, "KM-17");
    EXPECT_EQ(s.drive.setup.StepResolution, 12000);  // a reset keeps the drive setup values
}

TEST(ProjectModel, FileNameFromPath)
{
    // A path ending in a separator yields the segment before it, separator included. With no
    // earlier separator the name is empty, as it is for an empty path.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/ann/press.kel", "press.kel"},
        {"press.kel", "press.kel"},
        {"c:\\work\\press.kel", "press.kel"},
        {"/home/ann/", "ann/"},
        {"ann/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameFromPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
}
