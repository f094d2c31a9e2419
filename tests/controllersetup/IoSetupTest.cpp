// The I/O configuration as data: loading the records into the view and writing it back.
#include "IoSetup.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

const QStringList kTypes = {"K140", "K150", "Q3140", "Q3150", "V5140", "V5150", "Calyra", "Calyra240V", "Calyra23"};

// The six records the I/O write-back may touch; every test compares all of them.
constexpr int kIoRecords[] = {rec::OP, rec::ID, rec::OD, rec::OE_P, rec::OE_F, rec::OE_S};

int IndexOf(const IoChoice& c, const char* name)
{
    // indexOf returns qsizetype; a missing name gives -1, which the cast keeps.
    return static_cast<int>(c.list.names.indexOf(QString::fromLatin1(name)));
}

// Every list, opto point and state button counted as changed by the user: each showed something
// else when the records were loaded.
void EditEverything(IoView& view)
{
    // Setting every edited flag alone is not enough: the loaded snapshot is also made to differ,
    // so each control counts as changed.
    view.inputEdited.fill(true);
    view.outputEdited.fill(true);
    view.optoEdited.fill(true);
    view.powerUpEdited = view.faultEdited = view.stopEdited = true;
    // -2 differs from every list index and also from -1, the value a too-short record leaves.
    view.loaded.inputs.fill(-2);
    view.loaded.outputs.fill(-2);
    // Each opto point's loaded type is flipped, so it differs whichever type the view holds.
    for (size_t n = 0; n < 8; ++n)
        view.loaded.optoOutput[n] = !view.optoOutput[n];
    view.loaded.powerUp.fill(QString());
    view.loaded.fault.fill(QString());
    view.loaded.stop.fill(QString());
}

}  // namespace

TEST(IoSetup, ANewProjectWrittenBackUnchangedKeepsItsDefaults)
{
    for (const QString& type : kTypes) {
        ProjectFixture f(type);
        const SetupParameterTable before = f.state.project.SetupParameterTable;
        IoView view;
        IO_Load(f.state.project, view, f.state.prompts());
        EXPECT_TRUE(f.prompts.shown.empty()) << qPrintable(type);
        // Only the Calyra types report the opto tab as disabled.
        EXPECT_EQ(view.optoTabEnabled, !type.startsWith("Calyra"));
        WriteIoSetup(f.state.project, view);
        for (int r : kIoRecords)
            EXPECT_EQ(f.value(r), before[r].Value) << qPrintable(type) << ' ' << r;
        EditEverything(view);
        // The defaults must survive even a write-back of every control, so the lists and state
        // buttons reproduce each default character.
        WriteIoSetup(f.state.project, view);
        for (int r : kIoRecords)
            EXPECT_EQ(f.value(r), before[r].Value) << qPrintable(type) << ' ' << r << " all written";
    }
}

TEST(IoSetup, OptoPointSetToOutputWritesOpIdAndOd)
{
    ProjectFixture f("V5140");
    IoView view;
    IO_Load(f.state.project, view, f.state.prompts());
    // Opto point 3 as an output: OP's third character becomes O and ID's eleventh becomes '-'.
    view.optoOutput[2] = true;
    view.optoOut[2].selected = IndexOf(view.optoOut[2], "Brake Axis 1");
    view.inputs[0].selected = IndexOf(view.inputs[0], "Registration Axis 1");
    view.outputs[7].selected = IndexOf(view.outputs[7], "Move Done 1");
    view.powerUp[15] = kStateOn;
    view.fault[0] = kStateOff;
    view.stop[10] = kStateOn;
    EditEverything(view);
    WriteIoSetup(f.state.project, view);
    // optoOutput[2] gives the O in OP. outputs[7]'s Move Done 1 gives the M eighth in OD, and the
    // opto choice gives the B eleventh. inputs[0] gives the leading G in ID.
    EXPECT_EQ(f.value(rec::OP), "IIOIIIII");
    EXPECT_EQ(f.value(rec::OD), "PPPPPPPM--B-----");
    EXPECT_EQ(f.value(rec::ID), "GUUUUUUUUU-UUUUU");
    // powerUp[15] On ends OE_P with '1'. fault[0] Off gives '0' with the rest X. stop[10] On puts
    // '1' in the eleventh state, after the "S," prefix.
    EXPECT_EQ(f.value(rec::OE_P), "P,0000000000000001");
    EXPECT_EQ(f.value(rec::OE_F), "F,0XXXXXXXXXXXXXXX");
    EXPECT_EQ(f.value(rec::OE_S), "S,XXXXXXXXXX1XXXXX");

    // Read again: the hidden list of each opto point shows its list's entry for "-".
    IoView again;
    IO_Load(f.state.project, again, f.state.prompts());
    EXPECT_TRUE(again.optoOutput[2]);
    EXPECT_EQ(again.optoOut[2].shownText(), "Brake Axis 1");
    // The hidden input list of an output point shows its list's entry for '-', because ID holds
    // '-' in that place.
    EXPECT_EQ(again.optoIn[2].shownText(), "Unassigned");
    EXPECT_EQ(again.optoOut[0].shownText(), "Programmable");
    EXPECT_EQ(again.inputs[0].shownText(), "Registration Axis 1");
    const IoShownTexts texts = ShownIoTexts(again);
    EXPECT_EQ(texts.optoType[2], "Output");
    EXPECT_EQ(texts.optoFunction[2], "Brake Axis 1");
    EXPECT_EQ(texts.optoType[0], "Input");
    EXPECT_EQ(texts.output[7], "Move Done 1");
}

TEST(IoSetup, CalyraWritesEightStatesAndLeavesOpAlone)
{
    ProjectFixture f("Calyra");
    f.state.project.SetupParameterTable[rec::OP].Value = "OOIOXX";
    f.state.project.SetupParameterTable[rec::ID].Value = "UUUUUUUUextra";
    IoView view;
    IO_Load(f.state.project, view, f.state.prompts());
    EXPECT_FALSE(view.optoTabEnabled);
    view.inputs[0].selected = IndexOf(view.inputs[0], "Analog");
    // optoOutput[0] is set while the tab is disabled, and OP must stay as stored.
    view.optoOutput[0] = true;  // the disabled tab is not written
    EditEverything(view);
    WriteIoSetup(f.state.project, view);
    EXPECT_EQ(f.value(rec::OP), "OOIOXX");
    // Only the first eight characters of ID belong to Calyra inputs; the trailing "extra" is kept
    // through the write-back.
    EXPECT_EQ(f.value(rec::ID), "NUUUUUUUextra");
    EXPECT_EQ(f.value(rec::OD), "PPPPPPPP");
    EXPECT_EQ(f.value(rec::OE_P), "P,00000000");
    EXPECT_EQ(f.value(rec::OE_F), "F,XXXXXXXX");
}

// A value too short is told and its lists stay without a selection; untouched, the write-back
// keeps it; once edited, it is completed with the type's default characters instead of "?" or a
// write past its end.
TEST(IoSetup, TooShortValuesAreToldAndCompletedOnWriteBack)
{
    const struct {
        const char* type;
        const char* id;
        const char* od;
        const char* op;
        QStringList messages;
        const char* idAfter;
        const char* odAfter;
        const char* opAfter;
    } cases[] = {
        {"V5140",
         "CBKPS",
         "PPPPPPPP--------",
         "IIIIIIII",
         {kIdTooShort, kOptoTooShort},
         "CBKPSUUUUUUUUUUU",
         "PPPPPPPP--------",
         "IIIIIIII"},
        {"Q3140",
         "UUUUUUUUUUUUUUUU",
         "PA",
         "IIIIIIII",
         {kOdTooShort, kOptoTooShort},
         "UUUUUUUUUUUUUUUU",
         "PAPPPPPP--------",
         "IIIIIIII"},
        {"Q3150",
         "",
         "",
         "",
         {kIdTooShort, kOdTooShort, kOptoTooShort},
         "UUUUUUUUUUUUUUUU",
         "PPPPPPPP--------",
         "IIIIIIII"},
        {"K150",
         "UUUUUUUUUUUUUUUUWXYZ",
         "PPPPPPPP--------",
         "IO",
         {kOptoTooShort},
         "UUUUUUUUUUUUUUUUWXYZ",
         "PPPPPPPP--------",
         "IIIIIIII"},
        {"Calyra", "UU", "P", "", {kIdTooShort, kOdTooShort}, "UUUUUUUU", "PPPPPPPP", ""},
    };
    for (const auto& c : cases) {
        ProjectFixture f(c.type);
        auto& t = f.state.project.SetupParameterTable;
        t[rec::ID].Value = c.id;
        t[rec::OD].Value = c.od;
        t[rec::OP].Value = c.op;
        IoView view;
        IO_Load(f.state.project, view, f.state.prompts());
        QStringList told;
        for (const auto& p : f.prompts.shown)
            told << p.text;
        EXPECT_EQ(told, c.messages) << c.type;
        // Only IDs shorter than eight characters are checked for an empty input 1 selection; the
        // V5140, Q3150 and Calyra cases are the short ones here.
        if (QString(c.id).size() < 8) {
            EXPECT_EQ(view.inputs[0].selected, -1) << c.type;
        }
        WriteIoSetup(f.state.project, view);
        // An untouched write-back keeps short and empty values exactly as loaded.
        EXPECT_EQ(f.value(rec::ID), c.id) << c.type << " untouched";
        EXPECT_EQ(f.value(rec::OD), c.od) << c.type << " untouched";
        EXPECT_EQ(f.value(rec::OP), c.op) << c.type << " untouched";
        EditEverything(view);
        WriteIoSetup(f.state.project, view);
        // Once edited, short values are completed with default characters. "CBKPS" gains eleven U
        // to reach 16, and Calyra's empty OP stays empty because OP is not written for Calyra.
        EXPECT_EQ(f.value(rec::ID), c.idAfter) << c.type;
        EXPECT_EQ(f.value(rec::OD), c.odAfter) << c.type;
        EXPECT_EQ(f.value(rec::OP), c.opAfter) << c.type;
    }
}

TEST(IoSetup, OutputStatesLoadFromTheThirdCharacter)
{
    ProjectFixture f("Q3150");
    auto& t = f.state.project.SetupParameterTable;
    t[rec::OE_P].Value = "P,1";
    t[rec::OE_F].Value = "F,";
    t[rec::OE_S].Value = "S,10X?";
    IoView view;
    IO_Load(f.state.project, view, f.state.prompts());
    // States are read from the third character on. "P,1" gives On for the first state, and the
    // missing ones read as Off for power-up.
    EXPECT_EQ(view.powerUp[0], kStateOn);
    EXPECT_EQ(view.powerUp[1], kStateOff);
    EXPECT_EQ(view.powerUp[15], kStateOff);
    for (const QString& s : view.fault)
        EXPECT_EQ(s, kStateUnchanged);
    EXPECT_EQ(view.stop[0], kStateOn);
    EXPECT_EQ(view.stop[1], kStateOff);
    // In "S,10X?", '1' and '0' give On and Off, while 'X' and the unknown '?' both load as
    // unchanged.
    EXPECT_EQ(view.stop[2], kStateUnchanged);
    EXPECT_EQ(view.stop[3], kStateUnchanged);

    // Stored without its prefix: the first two state characters are lost.
    t[rec::OE_P].Value = "1111111111111111";
    IO_Load(f.state.project, view, f.state.prompts());
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(view.powerUp[k], k < 14 ? kStateOn : kStateOff) << k;
    WriteIoSetup(f.state.project, view);
    EXPECT_EQ(f.value(rec::OE_P), "1111111111111111");  // nobody pressed a button
    EXPECT_EQ(f.value(rec::OE_S), "S,10X?");
    // Two presses take the state Off, On, Off: it matches the loaded value, so the record is not
    // written.
    view.powerUpEdited = true;  // pressed twice: it shows what it showed
    view.powerUp[15] = NextPowerUpState(NextPowerUpState(view.powerUp[15]));
    WriteIoSetup(f.state.project, view);
    EXPECT_EQ(f.value(rec::OE_P), "1111111111111111");
    view.powerUp[15] = NextPowerUpState(view.powerUp[15]);
    WriteIoSetup(f.state.project, view);
    // A third press leaves state 15 On, so the record is written again with its prefix: 14 On,
    // state 14 Off and state 15 On, and the two lost characters stay lost.
    EXPECT_EQ(f.value(rec::OE_P), "P,1111111111111101");
    // Stop was never marked edited, so its odd record is kept as stored.
    EXPECT_EQ(f.value(rec::OE_S), "S,10X?");

    // The buttons: power-up toggles, fault and stop cycle through X.
    EXPECT_EQ(NextPowerUpState(kStateOn), kStateOff);
    EXPECT_EQ(NextPowerUpState(kStateOff), kStateOn);
    // Power-up has no X: an unchanged state steps to On.
    EXPECT_EQ(NextPowerUpState(kStateUnchanged), kStateOn);
    EXPECT_EQ(NextOutputState(kStateOn), kStateOff);
    EXPECT_EQ(NextOutputState(kStateOff), kStateUnchanged);
    EXPECT_EQ(NextOutputState(kStateUnchanged), kStateOn);
}
