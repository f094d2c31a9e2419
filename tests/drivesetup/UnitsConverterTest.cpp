// The units converter's arithmetic on temporary unit tables and on the shipped ones.
#include "LibraryFixture.h"
#include "UnitsConverter.h"

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

// The Inertia table holds one row for each edge case: an apostrophe, a zero factor, a NULL factor,
// a text factor on the row whose flag is 0, and a row after that end. Two ends early at its first
// zero, Endless has no zero, Empty has no rows, and Narrow lacks the unit columns.
class UnitsConverterTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // This file name must match the default in Open and the MissingData cases, which use the
        // same literal.
        MakeDatabase(Path("converter->mdb"),
                     {
                         "CREATE TABLE Inertia (UnitType TEXT, More INTEGER, Factor REAL)",
                         "INSERT INTO Inertia VALUES ('base', 1, 1), ('ten', 1, 10), ('it''s', 1, 4), ('zero', 1, 0),"
                         " ('none', 1, NULL), ('text', 0, 'abc'), ('after the end', 1, 2)",
                         "CREATE TABLE Two (UnitType TEXT, More INTEGER, Factor REAL)",
                         "INSERT INTO Two VALUES ('a', 1, 1), ('b', 0, 2), ('c', 1, 3), ('d', 0, 4)",
                         "CREATE TABLE Endless (UnitType TEXT, More INTEGER, Factor REAL)",
                         "INSERT INTO Endless VALUES ('a', 1, 1), ('b', 1, 2), ('c', 1, 3)",
                         "CREATE TABLE Empty (UnitType TEXT, More INTEGER, Factor REAL)",
                         "CREATE TABLE Narrow (UnitType TEXT)",
                     });
    }

    // Builds a new converter on every call and replaces the previous one, so a test can open
    // several tables in turn.
    bool Open(const QString& table, double value, const QString& db = "converter->mdb")
    {
        converter = std::make_unique<UnitsConverter>(prompts, folder);
        return converter->open({db, table, value});
    }

    std::unique_ptr<UnitsConverter> converter;
};

// Trace: 2.5 in unit 0; unit 1 (factor 10) shows 25. Typing 30 in that unit hands back 30 / 10 =
// 3, and unit 2 (factor 4) then shows 3 × 4 = 12.
TEST_F(UnitsConverterTest, ValueShownInTheChosenUnitAndHandedBackInTheFirst)
{
    ASSERT_TRUE(Open("Inertia", 2.5));
    EXPECT_EQ(converter->unitIndex(), 0);
    EXPECT_EQ(converter->valueText(), "2.5");
    EXPECT_EQ(converter->ok(), 2.5);
    converter->chooseUnit(1);
    EXPECT_EQ(converter->valueText(), "25");
    converter->valueTyped("30");
    EXPECT_EQ(converter->ok(), 3);
    converter->chooseUnit(0);
    EXPECT_EQ(converter->valueText(), "3");
    // A name with an apostrophe is found like any other.
    converter->chooseUnit(2);
    EXPECT_EQ(converter->valueText(), "12");
    // Text that is not a number gives the field back its value.
    converter->valueTyped(".");
    EXPECT_EQ(converter->valueText(), "12");
    EXPECT_EQ(converter->ok(), 3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(UnitsConverterTest, FactorsThatCannotDivideLeaveTheValue)
{
    ASSERT_TRUE(Open("Inertia", 2.5));
    // The list stops at "text", whose flag is 0, so "after the end" never appears.
    EXPECT_EQ(converter->units(), (QStringList{"base", "ten", "it's", "zero", "none", "text"}));
    for (int unit : {3, 4, 5}) {
        SCOPED_TRACE(unit);
        converter->chooseUnit(unit);
        converter->valueTyped("7");
        EXPECT_EQ(converter->ok(), 2.5);
    }
    // Back in a unit with a usable factor, the field still shows 2.5 × 10, so the rejected input
    // never reached the stored value.
    converter->chooseUnit(1);
    EXPECT_EQ(converter->valueText(), "25");
}

TEST_F(UnitsConverterTest, TheListEndsAtTheFirstZeroOrAtTheLastRow)
{
    ASSERT_TRUE(Open("Two", 1));
    // "c" follows a zero flag and is not listed; Endless, which has no zero, lists every row.
    EXPECT_EQ(converter->units(), (QStringList{"a", "b"}));
    ASSERT_TRUE(Open("Endless", 1));
    EXPECT_EQ(converter->units(), (QStringList{"a", "b", "c"}));
}

TEST_F(UnitsConverterTest, MissingDataIsToldAndTheConverterCancels)
{
    const struct {
        const char* db;
        const char* table;
        const char* why;
    } cases[] = {
        {"nothere.mdb", "Inertia", "the file does not exist"},
        {"converter->mdb", "Missing", "it has no table \"Missing\""},
        {"converter->mdb", "Empty", "its table \"Empty\" has no row"},
        {"converter->mdb", "Narrow", "its table \"Narrow\" lacks the columns of a unit table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        prompts.shown.clear();
        EXPECT_FALSE(Open(c.table, 1, c.db));
        ASSERT_EQ(prompts.shown.size(), 1u);
        // Each failure gives exactly one prompt, naming the full path from Path() and the reason.
        EXPECT_EQ(prompts.shown[0].text,
                  "The unit conversion data cannot be read from " + Path(c.db) + ": " + c.why + ".");
    }
}

TEST_F(UnitsConverterTest, ShippedTablesByTheNamesTheCallersUse)
{
    // Both spellings, "Rinertia" and "RInertia", must open the shipped file.
    for (const char* table : {"RKtTable", "TorUnit", "Rinertia", "RInertia", "MassUnit"}) {
        ASSERT_TRUE(Open(table, 1, kUnitConvDatabase)) << table;
        EXPECT_GE(converter->units().size(), 4) << table;
    }
    // 10 lb as the mechanics dialog hands it over, converted to lb and back unchanged.
    ASSERT_TRUE(Open("MassUnit", 10 * 0.45359, kUnitConvDatabase));
    EXPECT_EQ(converter->valueText(), "4.5359");
    converter->chooseUnit(static_cast<int>(converter->units().indexOf("lb")));
    EXPECT_EQ(converter->valueText().left(6), "9.9999");
    converter->chooseUnit(0);
    EXPECT_NEAR(converter->ok(), 4.5359, 1e-12);
}

}  // namespace
