// The miscellaneous setup as data: DF, the unit number, PU, DY and SN.
#include "MiscSetup.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace kel;
using kel::test::ProjectFixture;

TEST(MiscSetup, DisplayFormatShownAndWrittenBack)
{
    const struct {
        const char* type;
        const char* df;
        QStringList shown;
        QStringList texts;
        const char* written;
    } cases[] = {
        {"Q3140", "1,2,9,10", {"Pos1", "Pos2", "Inputs", "Outputs"}, {"", "", "", ""}, "1,2,9,10"},
        {"Calyra", "1,0,4,5", {"Pos1", "Blank", "Inputs", "Outputs"}, {"", "", "", ""}, "1,0,4,5"},
        // Codes the type's list does not have: no entry, kept as stored.
        {"Calyra23", "9,10,1,2", {"", "", "Pos1", "Pos1 + units"}, {"9", "10", "", ""}, "9,10,1,2"},
        {"V5150",
         "3,\"RUN\",0,14",
         {"Pos1 + units", "Text", "Blank", "System Status"},
         {"", "RUN", "", ""},
         "3,\"RUN\",0,14"},
        {"Calyra", "3,\"RUN\",0,7", {"Vel1", "Text", "Blank", "System Status"}, {"", "RUN", "", ""}, "3,\"RUN\",0,7"},
        {"K150", "5", {"Vel1", "Vel1", "Vel1", "Vel1"}, {"", "", "", ""}, "5,5,5,5"},
        // Items the window shows in another form go back as stored; no DF stays none.
        {"K140", "1,\"\",0,100", {"Pos1", "Blank", "Blank", "Text"}, {"", "", "", "0"}, "1,\"\",0,100"},
        {"K140", "", {"Blank", "Blank", "Blank", "Blank"}, {"", "", "", ""}, ""},
        {"V5140", "\"abc,01,1,2,3,4,5,6,7,8", {"Text", "", "Pos1", "Pos2"}, {"ab", "01", "", ""}, "\"abc,01,1,2"},
        // A text in double quotes is one item, commas and all.
        {"V5150",
         "3,\"A,B\",0,14",
         {"Pos1 + units", "Text", "Blank", "System Status"},
         {"", "A,B", "", ""},
         "3,\"A,B\",0,14"},
        {"Calyra",
         "\",x\",\"x,,y\",7,\"",
         {"Text", "Text", "System Status", "Blank"},
         {",x", "x,,y", "", ""},
         "\",x\",\"x,,y\",7,\""},
        // A quote with no partner is an ordinary character: the value splits at every comma.
        {"V5150", "1,2,\"x", {"Pos1", "Pos2", "Blank", "Blank"}, {"", "", "", ""}, "1,2,\"x,\"x"},
        {"Calyra", "\"\",9,\"x", {"Blank", "", "Blank", "Blank"}, {"", "9", "", ""}, "\"\",9,\"x,\"x"},
        {"Q3150", "15,-1,7", {"", "", "Cur1", "Cur1"}, {"15", "-1", "", ""}, "15,-1,7,7"},
        // An empty item shows "Blank" and stays empty, also as the last item of a short value.
        {"V5150", "1,,2", {"Pos1", "Blank", "Pos2", "Pos2"}, {"", "", "", ""}, "1,,2,2"},
        {"V5150", "1,2,", {"Pos1", "Pos2", "Blank", "Blank"}, {"", "", "", ""}, "1,2,,"},
        {"Calyra", ",7", {"Blank", "System Status", "System Status", "System Status"}, {"", "", "", ""}, ",7,7,7"},
        {"K140", ",,,", {"Blank", "Blank", "Blank", "Blank"}, {"", "", "", ""}, ",,,"},
    };
    for (const auto& c : cases) {
        ProjectFixture f(c.type);
        f.state.project.SetupParameterTable[rec::DF].Value = c.df;
        MiscView view;
        MiscLoad(f.state, view);
        for (int n = 0; n < 4; ++n) {
            const DisplayPosition& p = view.display[n];
            EXPECT_EQ(DisplayItems(c.type).value(p.index), c.shown[n]) << c.df << ' ' << n;
            EXPECT_EQ(p.text, c.texts[n]) << c.df << ' ' << n;
            EXPECT_EQ(view.textEnabled(n, c.type), c.shown[n] == "Text");
        }
        MiscOK(f.state, view);
        EXPECT_EQ(f.value(rec::DF), c.written) << c.df;
    }
}

TEST(MiscSetup, AnEmptyTextPositionIsWrittenAsTwoQuotesAndReadsBackBlank)
{
    ProjectFixture f("V5150");
    MiscView view;
    MiscLoad(f.state, view);
    view.display[1].index = DisplayTextIndex("V5150");
    view.display[0].text = "stale";
    DisplayCombo_Click(view, 0, "V5150");  // not "Text": its text goes
    DisplayCombo_Click(view, 1, "V5150");
    EXPECT_TRUE(view.display[0].text.isEmpty());
    MiscOK(f.state, view);
    EXPECT_EQ(f.value(rec::DF), "1,\"\",9,10");
    // An edit of one position: the others keep their stored items, an absent value what it shows.
    f.state.project.SetupParameterTable[rec::DF].Value = "";
    MiscLoad(f.state, view);
    view.display[2].index = 5;
    DisplayCombo_Click(view, 2, "V5150");
    MiscOK(f.state, view);
    EXPECT_EQ(f.value(rec::DF), "0,0,5,0");
    MiscLoad(f.state, view);
    EXPECT_EQ(view.display[1].index, 0);
}

// A choice in one position leaves the empty items of the others empty; a choice taken back is
// none, and with no DF held the positions beside a choice give what their lists show.
TEST(MiscSetup, AnEmptyItemStaysEmptyBesideAChoice)
{
    const struct {
        const char* df;
        std::vector<std::pair<int, int>> choices;  // position, entry, in order
        const char* written;
    } cases[] = {
        {"1,,2", {{0, 5}}, "5,,2,2"},  {"1,2,", {{1, 9}}, "1,9,,"}, {"1,,2", {{1, 3}, {1, 0}}, "1,,2,2"},
        {"1,,2", {{1, 3}}, "1,3,2,2"}, {",,,", {{3, 0}}, ",,,"},    {"", {{1, 0}}, ""},
        {"", {{1, 3}}, "0,3,0,0"},
    };
    for (const auto& c : cases) {
        ProjectFixture f("V5150");
        f.state.project.SetupParameterTable[rec::DF].Value = c.df;
        MiscView view;
        MiscLoad(f.state, view);
        for (const auto& [position, entry] : c.choices) {
            view.display[static_cast<size_t>(position)].index = entry;
            DisplayCombo_Click(view, position, "V5150");
        }
        MiscOK(f.state, view);
        EXPECT_EQ(f.value(rec::DF), c.written) << c.df;
        MiscOK(f.state, view);  // written back again, the window unchanged: nothing moves
        EXPECT_EQ(f.value(rec::DF), c.written) << c.df;
    }
}

// The stop-scan item goes to the boxes as stored (a "1" ticks its box) and back unchanged until the
// user ticks or clears a box.
TEST(MiscSetup, StopScanStaysAsStoredUntilTheUserTicks)
{
    for (const char* sn : {"1010101", "10", "", "abc1xyz99", "1111111111"}) {
        ProjectFixture f("K140");
        f.state.project.SetupParameterTable[rec::SN].Value = sn;
        MiscView view;
        MiscLoad(f.state, view);
        EXPECT_EQ(view.scanStop, sn);
        MiscOK(f.state, view);
        EXPECT_EQ(f.value(rec::SN), sn);
    }
}

// The number fields show and write the items of the project shown, never a value shown before.
TEST(MiscSetup, NumbersWriteTheirLastValidValue)
{
    ProjectFixture f("Q3150");
    auto& t = f.state.project.SetupParameterTable;
    f.state.link.UnitAddress = "12";
    t[rec::PU].Value = "37";
    t[rec::DY].Value = "250";
    MiscView view;
    MiscLoad(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "12");
    EXPECT_EQ(view.powerUp.text(), "37");
    EXPECT_EQ(view.scanTime.text(), "250");

    // Another project's items, outside their ranges or no numbers: never the values shown
    // before. Items outside their range are held as stored for the window's check to meet, and
    // an item that is no number is shown and written back as stored.
    f.state.link.UnitAddress = "";
    t[rec::PU].Value = "401";
    t[rec::DY].Value = "abc";
    MiscLoad(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "0");
    EXPECT_EQ(view.powerUp.text(), "401");
    EXPECT_FALSE(view.powerUp.inRange());
    EXPECT_EQ(view.scanTime.text(), "abc");
    f.state.project.ProjectModified = false;
    MiscOK(f.state, view);
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_EQ(f.value(rec::PU), "401");
    EXPECT_EQ(f.value(rec::DY), "abc");

    // Items as stored are written back as they were.
    f.state.link.UnitAddress = "07";
    t[rec::PU].Value = "037";
    t[rec::DY].Value = "250";
    MiscView fresh;
    MiscLoad(f.state, fresh);
    MiscOK(f.state, fresh);
    EXPECT_EQ(f.state.link.UnitAddress, "07");
    EXPECT_EQ(f.value(rec::PU), "037");
    EXPECT_EQ(f.value(rec::DY), "250");
}

// The unit number is the link's: shown as set, written only when the user typed it; a change made
// elsewhere shows in the field, and the user's later choice there wins over a number typed before.
TEST(MiscSetup, TheUnitNumberIsWrittenOnlyWhenTyped)
{
    ProjectFixture f("V5150");
    MiscView view;
    MiscLoad(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "1");
    f.state.link.UnitAddress = "7";  // set elsewhere
    MiscOK(f.state, view);
    EXPECT_EQ(f.state.link.UnitAddress, "7");
    MiscLinkChanged(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "7");

    // Typed: written; once written, a later change elsewhere shows and stays.
    view.unitNumber.acceptText("12");
    UnitNumText_Change(view);
    MiscOK(f.state, view);
    EXPECT_EQ(f.state.link.UnitAddress, "12");
    f.state.link.UnitAddress = "3";
    MiscLinkChanged(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "3");
    MiscOK(f.state, view);
    EXPECT_EQ(f.state.link.UnitAddress, "3");

    // Typed and not yet written when the unit is set elsewhere: the unit set there stays.
    view.unitNumber.acceptText("12");
    UnitNumText_Change(view);
    f.state.link.UnitAddress = "5";
    MiscLinkChanged(f.state, view);
    EXPECT_EQ(view.unitNumber.text(), "5");
    MiscOK(f.state, view);
    EXPECT_EQ(f.state.link.UnitAddress, "5");
}
