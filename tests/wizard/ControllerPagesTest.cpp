/*
 * Checks the wizard's controller pages and what sits under them: the unit lists and their stored
 * codes, the distance ratio worked out from a mechanical-systems catalogue, the catalogue's load
 * errors, and ControllerPageModel working with WizardFlow on a ProjectFixture's state. The
 * fixtures build a WizardModel over the fixture's state and a catalogue, mark the project new and
 * call flow.load() before a test runs. Each test then picks a controller option, sets the page's
 * fields and checks what readControls or loadControls leave in the wizard's setup table, where
 * each record holds one comma-separated item per axis.
 */
#include "WizardModel.h"

#include "ProjectFixture.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// A catalogue of two series, two gearbox codes and five ratios, with a comment line and a line of
// no known form mixed in; BIG has a ratio but is listed in no series or gearbox line.
MechCatalogue smallCatalogue()
{
    return MechCatalogue::parse(QStringLiteral("# test\n"
                                               "series|LA Slides|Slide|112|6|LA1,LA2\n"
                                               "series|RT Tables|Rotary Table|450|1|RT1\n"
                                               "gearbox|GB-0120,GB-0125\n"
                                               "ratio|LA1|123456|7\n"
                                               "ratio|LA2|1000|200\n"
                                               "ratio|GB-0120|12|1\n"
                                               "ratio|GB-0125|125|10\n"
                                               "ratio|BIG|500000|1\n"
                                               "bogus line\n"));
}

// Motor type 1 fills the six linear units and motor type 2 fills all 17 entries. A code the list
// lacks selects entry 0: 7 in the linear list, 99 in the full one. Text the lookup does not know
// maps to 0.
TEST(WizardUnits, DistanceListsAndLookups)
{
    ChoiceList du;
    FillDistanceUnits(du, 1);
    EXPECT_EQ(du.items, (QStringList{QStringLiteral("\u00b5m"), "mm", "cm", "meters", "mils", "inches"}));
    SelectDistanceUnit(du, 7);  // yards is not a linear unit
    EXPECT_EQ(du.selected, 0);
    // The first linear entry, µm, is stored as code 16, so a position in the list and the stored
    // code are not the same number.
    EXPECT_EQ(GetDistanceUnitIndex(du.text()), 16);
    FillDistanceUnits(du, 2);  // only 1 counts as linear
    EXPECT_EQ(du.count(), 17);
    SelectDistanceUnit(du, 99);
    EXPECT_EQ(du.selected, 0);
    EXPECT_EQ(GetDistanceUnitIndex(QStringLiteral("nothing")), 0);
}

// A code is chosen in the full list (motor type 0) and read back. It is then selected again in the
// linear list (motor type 1) and must give the expected code. That code must then survive a return
// to the full list.
TEST(WizardUnits, AccelerationCodesSurviveTheLinearList)
{
    struct Case {
        int code;
        int afterLinear;
        int afterFull;
    };
    // For example, code 7 comes back from the linear list as 2 and stays 2 in the full list, while
    // code 0 is kept throughout.
    const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 2, 2}, {7, 2, 2}};
    for (const auto& c : cases) {
        ChoiceList au;
        FillAccelerationUnits(au, 0, QStringLiteral("mm"));
        SelectAccelerationUnit(au, c.code);
        const int first = GetAccelerationUnitCode(au);
        FillAccelerationUnits(au, 1, QStringLiteral("mm"));
        SelectAccelerationUnit(au, first);
        EXPECT_EQ(GetAccelerationUnitCode(au), c.afterLinear) << c.code;
        FillAccelerationUnits(au, 0, QStringLiteral("mm"));
        SelectAccelerationUnit(au, c.afterLinear);
        EXPECT_EQ(GetAccelerationUnitCode(au), c.afterFull) << c.code;
    }
}

// Each case calls CalcGearRatio for a part and a distance unit and compares the text. The stored
// ratio is taken as inches, and other units scale one term. LA1's 123456:7 in mm multiplies 7 by
// 25.4 and rounds 177.8 to 178. GB-0125 in feet multiplies 125 by 12 to give 1500:10. LA2 in mils
// turns 200 into 200000. The terms are not reduced (125:10 stays), and BIG in meters gives
// 500000:0 once 1 × 0.0254 is rounded.
TEST(WizardMechanicsRatio, ScalingAndReduction)
{
    const MechCatalogue cat = smallCatalogue();
    struct Case {
        const char* part;
        const char* unit;
        const char* text;
    };
    // GB-0120 in revs and LA2 in steps give 1:1 despite their stored ratios, and LA2 in degrees
    // gives 1:360. The parts "typed" and "N/A", which the catalogue lacks, give 10:254 in mm and
    // 1:1 in inches, and an empty unit gives 1:1.
    const Case cases[] = {
        {"LA1", "mm", "123456:178"},
        {"LA1", "inches", "123456:7"},
        {"GB-0125", "inches", "125:10"},
        {"GB-0125", "feet", "1500:10"},
        {"GB-0120", "revs", "1:1"},
        {"LA2", "degrees", "1:360"},
        {"LA2", "steps", "1:1"},
        {"typed", "mm", "10:254"},
        {"N/A", "inches", "1:1"},
        {"BIG", "meters", "500000:0"},
        {"LA2", "mils", "1000:200000"},
        {"LA2", "yards", "36000:200"},
        {"LA2", "", "1:1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalcGearRatio(cat, QString::fromLatin1(c.part), QString::fromLatin1(c.unit)).text(),
                  QString::fromLatin1(c.text))
            << c.part << " " << c.unit;
    }
}

// The catalogue shipped with the program data must load without error, hold 20 series and 23
// gearbox codes, and have a ratio for each gearbox code.
TEST(WizardMechanicsRatio, ShippedCatalogueHasTwentySeriesAndTwentyThreeGearboxCodes)
{
    const MechCatalogue& cat = MechCatalogue::shipped();
    ASSERT_TRUE(MechCatalogue::loadError().isEmpty()) << MechCatalogue::loadError().toStdString();
    EXPECT_EQ(cat.series.size(), 20u);
    EXPECT_EQ(cat.gearboxCodes.size(), 23);
    for (const QString& code : cat.gearboxCodes)
        EXPECT_TRUE(cat.ratios.contains(code)) << code.toStdString();
}

// A missing path and a folder both report "cannot be read". An empty file and one of only a
// comment and an unusable line report "holds no mechanical systems". Each failure leaves no series
// and quotes the path in double quotes, while the one good line loads as one series with no error.
TEST(WizardMechanicsCatalogue, AFileThatGivesNoCatalogueNamesItself)
{
    test::ProjectFixture fx;
    const QString dir = fx.path(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(dir));
    test::ProjectFixture::writeAll(fx.path(QStringLiteral("empty.txt")), QByteArray());
    test::ProjectFixture::writeAll(fx.path(QStringLiteral("comments.txt")), "# nothing\nbogus|line\n");
    test::ProjectFixture::writeAll(fx.path(QStringLiteral("good.txt")), "series|LA Slides|Slide|112|6|LA1\n");
    struct Case {
        const char* file;
        const char* says;  // empty: read
    };
    const Case cases[] = {
        {"missing.txt", "cannot be read"},
        {"folder.txt", "cannot be read"},
        {"empty.txt", "holds no mechanical systems"},
        {"comments.txt", "holds no mechanical systems"},
        {"good.txt", ""},
    };
    for (const Case& c : cases) {
        const QString path = fx.path(QLatin1String(c.file));
        const MechCatalogue cat = MechCatalogue::load(path);
        if (*c.says == 0) {
            EXPECT_TRUE(cat.error.isEmpty()) << c.file;
            EXPECT_EQ(cat.series.size(), 1u);
            continue;
        }
        EXPECT_TRUE(cat.series.empty()) << c.file;
        EXPECT_TRUE(cat.error.contains(QLatin1Char('"') + path + QLatin1Char('"'))) << cat.error.toStdString();
        EXPECT_TRUE(cat.error.contains(QLatin1String(c.says))) << cat.error.toStdString();
    }
}

// The fixture never writes wizard-mechanics.txt, so the load fails. Each of two wizards in turn
// must show that error once, as a critical prompt, when its flow loads. It must then stay quiet
// through a move to the second axis and another controller choice, and list only the three entries
// that need no catalogue.
TEST(WizardMechanicsCatalogue, AnUnreadableCatalogueIsToldOncePerWizard)
{
    test::ProjectFixture fx;
    fx.state.project.ProjectIsNew = true;
    const QString path = fx.path(QStringLiteral("wizard-mechanics.txt"));
    const MechCatalogue cat = MechCatalogue::load(path);
    for (int wizard = 0; wizard < 2; ++wizard) {
        // Cleared for each wizard, so that the count of 1 belongs to this wizard alone.
        fx.prompts.shown.clear();
        WizardModel model(fx.state, cat);
        model.flow.load();
        ASSERT_EQ(fx.prompts.shown.size(), 1u);
        EXPECT_EQ(fx.prompts.shown[0].text, cat.error);
        EXPECT_EQ(fx.prompts.shown[0].icon, PromptIcon::Critical);
        // Every later restore of the page (another type, the second axis) stays quiet.
        model.flow.chooseController(1);  // V5150
        for (int i = 0; i < 4; ++i)
            model.flow.navigate(WizardButton::Next);
        EXPECT_EQ(model.flow.CurrentAxis, 1);
        // A second controller choice restores the page again, which must not bring a new prompt.
        model.flow.chooseController(3);
        EXPECT_EQ(fx.prompts.shown.size(), 1u);
        EXPECT_EQ(model.controller.mech.lstMech.items,
                  (QStringList{"Gearbox", "Motor Only", "Non Kel Mechanics"}));
    }
}

// Members are built in declaration order: fx and cat must exist before model takes them, and pages
// and flow are references into model.
struct ControllerPagesTest : ::testing::Test {
    test::ProjectFixture fx{QStringLiteral("K140")};
    MechCatalogue cat = smallCatalogue();
    WizardModel model{fx.state, cat};
    ControllerPageModel& pages = model.controller;
    WizardFlow& flow = model.flow;

    // ProjectIsNew is set before flow.load(), so the load sees a new project.
    ControllerPagesTest()
    {
        fx.state.project.ProjectIsNew = true;
        flow.load();
    }
    // One axis's item of a record in the wizard's setup table.
    QString axisItem(int rec, int axis) const { return GetAxisValue(rec, flow.WizardSetupTable, axis); }
};

// With V5140, inserting a command value for axis 1 must still leave a single item, with no comma.
TEST_F(ControllerPagesTest, InsCmdAddsNoAxisItem)
{
    flow.chooseController(0);  // V5140: one item per value
    pages.InsCmd(QStringLiteral("9"), rec::DU, 1);
    EXPECT_EQ(flow.WizardSetupTable[rec::DU].Value.count(QLatin1Char(',')), 0);
}

// Cleared unit records load as each list's first entry: "steps", velocity entry 0 and acceleration
// code 0.
TEST_F(ControllerPagesTest, EmptyItemsLoadAsTheFirstEntries)
{
    flow.chooseController(0);
    flow.WizardSetupTable[rec::DU].Value.clear();
    flow.WizardSetupTable[rec::VU].Value.clear();
    flow.WizardSetupTable[rec::AU].Value.clear();
    pages.loadControls();
    EXPECT_EQ(pages.cboDU.text(), "steps");
    EXPECT_EQ(pages.cboVU.selected, 0);
    EXPECT_EQ(GetAccelerationUnitCode(pages.cboAU), 0);
}

// A negative motor type makes the distance list the six linear units. The stored 7 has no place
// there, so µm is shown, and it is read back as code 16.
TEST_F(ControllerPagesTest, ANegativeMotorTypeLoadsTheLinearListsAndReadsBackMicrometres)
{
    flow.chooseController(0);
    SetAxisValue(QStringLiteral("-3"), rec::MT, 0, flow.WizardSetupTable);
    SetAxisValue(QStringLiteral("7"), rec::DU, 0, flow.WizardSetupTable);
    pages.loadControls();
    EXPECT_EQ(pages.cboDU.count(), 6);
    pages.readControls();
    EXPECT_EQ(axisItem(rec::DU, 0), "16");
}

// Selections are carried across a change of distance unit. With optLMotor on, rpm has no place in
// the two-entry velocity list and falls to 0, while the acceleration shows seconds. With optLMotor
// off, inches puts inches/sec first and seconds stays.
TEST_F(ControllerPagesTest, DistanceChangeKeepsVelocityAndAccelerationWhereTheyExist)
{
    flow.chooseController(0);
    pages.cboVU.selected = 3;  // rpm
    pages.cboAU.selected = 1;  // rps²
    pages.optLMotor = true;
    pages.chooseDistanceUnit(6);
    EXPECT_EQ(pages.cboVU.count(), 2);
    EXPECT_EQ(pages.cboVU.selected, 0);
    EXPECT_EQ(pages.cboAU.text(), "seconds");
    pages.optLMotor = false;
    pages.chooseDistanceUnit(2);
    EXPECT_EQ(pages.cboAU.text(), "seconds");
    EXPECT_EQ(pages.cboVU.items.first(), "inches/sec");
}

// With acceleration entry 2 the stored limit 5.000 is read back as it was; with entry 0,
// readControls replaces it with 999999.000.
TEST_F(ControllerPagesTest, AccelLimitIsKeptOnlyForSeconds)
{
    flow.chooseController(0);
    SetAxisValue(QStringLiteral("5.000"), wrec::AM, 0, flow.WizardSetupTable);
    pages.cboAU.selected = 2;
    pages.readControls();
    EXPECT_EQ(axisItem(wrec::AM, 0), "5.000");
    pages.cboAU.selected = 0;
    pages.readControls();
    EXPECT_EQ(axisItem(wrec::AM, 0), "999999.000");
}

// Encoder mode 0 disables the encoder fields, and the summary leaves out the resolution, though
// the typed 4000 is still stored. An option outside 0 to 3 means position maintenance: it is
// stored as mode 4 and shown with its three summary lines.
TEST_F(ControllerPagesTest, EncoderModesAndTheirSummaryLines)
{
    flow.chooseController(0);
    pages.chooseEncoderMode(0);
    EXPECT_FALSE(pages.encoderFieldsEnabled);
    pages.txtER = QStringLiteral("4000");
    model.flow.clickDot(4);  // the summary
    EXPECT_FALSE(flow.summaryText().contains("Encoder Res: "));
    EXPECT_EQ(axisItem(wrec::ER, 0), "4000");
    flow.clickDot(1);
    pages.chooseEncoderMode(-1);  // no option of 0 to 3: position maintenance
    flow.clickDot(4);
    EXPECT_TRUE(flow.summaryText().contains("     Position Maintenance\r\n     Encoder Mode: Pos maintenance\r\n"
                                            "     Encoder Res: 4000\r\n"));
    EXPECT_EQ(axisItem(rec::EM, 0), "4");
}

// Reading the controls under option 0 (V5140) leaves WC as it was; under option 8 it stores the
// option's number, "8".
TEST_F(ControllerPagesTest, ControllerOptionGoesToWcExceptForV5140)
{
    flow.chooseController(0);
    const QString before = axisItem(wrec::WC, 0);
    pages.readControls();
    EXPECT_EQ(axisItem(wrec::WC, 0), before);
    flow.chooseController(8);
    pages.readControls();
    EXPECT_EQ(axisItem(wrec::WC, 0), "8");
}

// Choosing Motor Only proposes revs as the distance unit, disables the part list and stores ratio
// 1:1 with WG 3 and WP 0. A later distance unit recomputes the ratio (mm gives 10:254).
// loadControls then restores the stored choice without proposing revs again.
TEST_F(ControllerPagesTest, MechanicsChoiceProposesUnitsButARestoreDoesNot)
{
    flow.chooseController(0);
    pages.chooseDistanceUnit(2);  // inches
    pages.chooseMechanics(3);     // Motor Only with this catalogue
    EXPECT_EQ(pages.mech.mechTitle, "Motor Only");
    EXPECT_FALSE(pages.mech.cboMechPN.enabled);
    EXPECT_EQ(pages.cboDU.text(), "revs");
    EXPECT_EQ(pages.cboVU.selected, 0);
    pages.readControls();
    EXPECT_EQ(axisItem(rec::GR, 0), "1:1");
    EXPECT_EQ(axisItem(wrec::WG, 0), "3");
    EXPECT_EQ(axisItem(wrec::WP, 0), "0");
    pages.chooseDistanceUnit(6);  // mm
    pages.readControls();
    EXPECT_EQ(axisItem(rec::GR, 0), "10:254");
    pages.loadControls();
    EXPECT_EQ(pages.mech.lstMech.text(), "Motor Only");
    EXPECT_EQ(pages.cboDU.text(), "mm");
}

// A stored system position past the list (77) shows entry 0 and its first part, LA1. A valid
// system with a part position past its parts shows that system's first part: RT Tables lists only
// RT1.
TEST_F(ControllerPagesTest, StoredPositionsOutsideTheListsShowTheFirstEntry)
{
    flow.chooseController(0);
    SetAxisValue(QStringLiteral("77"), wrec::WG, 0, flow.WizardSetupTable);
    SetAxisValue(QStringLiteral("x"), wrec::WP, 0, flow.WizardSetupTable);
    pages.loadControls();
    EXPECT_EQ(pages.mech.lstMech.selected, 0);
    EXPECT_EQ(pages.mech.partText, "LA1");
    SetAxisValue(QStringLiteral("1"), wrec::WG, 0, flow.WizardSetupTable);
    SetAxisValue(QStringLiteral("9"), wrec::WP, 0, flow.WizardSetupTable);
    pages.loadControls();
    EXPECT_EQ(pages.mech.partText, "RT1");
}

// K150 keeps polarity and following error per axis. jumpTo reads the current axis's controls
// before it moves, so each axis gets back what was typed on it, and EL ends as "0,1".
TEST_F(ControllerPagesTest, IndexerPolarityIsReadBackPerAxis)
{
    flow.chooseController(3);  // K150
    pages.optELHigh = false;
    pages.txtFE = QStringLiteral("11");
    flow.jumpTo(6, 1);
    pages.optELHigh = true;
    pages.txtFE = QStringLiteral("22");
    flow.jumpTo(6, 0);
    EXPECT_FALSE(pages.optELHigh);
    EXPECT_EQ(pages.txtFE, "11");
    flow.jumpTo(6, 1);
    EXPECT_EQ(pages.txtFE, "22");
    EXPECT_EQ(flow.WizardSetupTable[wrec::EL].Value, "0,1");
}

// A full V5140 walk: a closed-loop encoder, the Slide series with part LA2, and mm proposed from
// the mechanics. The summary must match line for line, down to the setup still required. Finish
// must then copy the product, the ratio, encoder mode 2 and distance code 6 into the project.
TEST_F(ControllerPagesTest, V5140WalkSummaryAndCommit)
{
    flow.chooseController(0);
    flow.navigate(WizardButton::Next);  // encoder
    pages.chooseEncoderMode(2);
    pages.txtER = QStringLiteral("4000");
    pages.txtFE = QStringLiteral("50");
    flow.navigate(WizardButton::Next);  // mechanics
    pages.chooseMechanics(0);
    pages.mech.selectPart(1);
    flow.navigate(WizardButton::Next);  // units: mm proposed
    flow.navigate(WizardButton::Next);
    EXPECT_EQ(flow.summaryText(),
              QStringLiteral(" Wizard Settings:  Axis #1\r\n\r\n"
                             "     Product:  V5140\r\n\r\n"
                             "     Drive Resolution: 25000\r\n"
                             "     Encoder Mode: Closed loop\r\n"
                             "     Encoder Res: 4000\r\n"
                             "     Following Error: 50\r\n"
                             "     Distance Units: mm\r\n"
                             "     Velocity Units: mm/sec\r\n"
                             "     Acceleration Units: seconds\r\n"
                             "     Mechanics: Slide, LA2\r\n"
                             "     Distance Ratio: 10000:50800\r\n"
                             " \r\n"
                             "     Additional Setup Required for:\r\n"
                             "          Home Offset\r\n"));
    EXPECT_EQ(flow.navigate(WizardButton::Finish), WizardExit::Finished);
    const Project& p = fx.state.project;
    EXPECT_EQ(p.ControllerType, "V5140");
    EXPECT_EQ(p.SetupParameterTable[rec::GR].Value, "10000:50800");
    EXPECT_EQ(p.SetupParameterTable[rec::EM].Value, "2");
    EXPECT_EQ(p.SetupParameterTable[rec::DU].Value, "6");
}

}  // namespace
}  // namespace kel

namespace kel {
namespace {

// The same setup as ControllerPagesTest, but with an empty catalogue.
struct MotorPagesTest : ::testing::Test {
    test::ProjectFixture fx{QStringLiteral("K140")};
    MechCatalogue cat;
    WizardModel model{fx.state, cat};
    ControllerPageModel& pages = model.controller;
    WizardFlow& flow = model.flow;

    MotorPagesTest()
    {
        fx.state.project.ProjectIsNew = true;
        flow.load();
    }
    QString axisItem(int rec, int axis = 0) const { return GetAxisValue(rec, flow.WizardSetupTable, axis); }
};

// On K150's second axis, drive type 6 leaves the polarity editable. Drive type 1 presets EL high
// and FL low, locks the choice and picks picture 107, overriding the false just set.
TEST_F(MotorPagesTest, DriveTypesPresetPolarityUnlessOther)
{
    flow.chooseController(3);  // K150
    flow.jumpTo(1, 1);
    pages.chooseDriveType(6);
    EXPECT_TRUE(pages.polarityEnabled);
    pages.optELHigh = false;
    pages.chooseDriveType(1);  // V5100
    EXPECT_FALSE(pages.polarityEnabled);
    EXPECT_TRUE(pages.optELHigh);
    EXPECT_FALSE(pages.optFLHigh);
    EXPECT_EQ(pages.drivePicture, 107);
}

// A stored EL of 0 is shown on load, and choosing a drive type afterwards replaces it with that
// type's preset.
TEST_F(MotorPagesTest, StoredPolarityOverrulesTheDriveTypePreset)
{
    flow.chooseController(2);
    SetAxisValue(QStringLiteral("0"), wrec::WM, 0, flow.WizardSetupTable);
    SetAxisValue(QStringLiteral("0"), wrec::EL, 0, flow.WizardSetupTable);
    pages.loadControls();
    EXPECT_FALSE(pages.optELHigh);
    pages.chooseDriveType(0);
    EXPECT_TRUE(pages.optELHigh);
}

// Each servo motor position presets the encoder resolution, the following error and the motor
// resolution. The last case, position 26, reads back as MR "12".
TEST_F(MotorPagesTest, ServoMotorPositionsPresetTheEncoderAndResolution)
{
    flow.chooseController(4);  // Q3140
    struct Case {
        int position;
        const char* er;
        const char* fe;
        const char* mr;
    };
    const Case cases[] = {{0, "4000", "4000", "8000"},
                          {4, "8182", "8000", "8000"},
                          {10, "8000", "8000", "8000"},
                          {26, "4000", "4000", "4000"}};
    for (const auto& c : cases) {
        pages.chooseServoOption(ControllerPageModel::MainMotor);
        pages.chooseServoMotor(c.position);
        EXPECT_EQ(pages.txtER, c.er) << c.position;
        EXPECT_EQ(pages.txtFE, c.fe) << c.position;
        EXPECT_EQ(pages.cboServoMR.text(), c.mr) << c.position;
    }
    pages.readControls();
    EXPECT_EQ(axisItem(rec::MR), "12");
}

// The linear option shows the six linear distance units. After the motor and resolution choices,
// the axis stores motor type -6 and MV 5000, and the summary has no mechanics or encoder lines. A
// reload finds the linear option and resolution entry 2 again.
TEST_F(MotorPagesTest, LinearMotorKeepsItsResolutionsAndSkipsEncoderAndMechanics)
{
    flow.chooseController(4);
    pages.chooseServoOption(ControllerPageModel::LinearMotor);
    EXPECT_EQ(pages.cboDU.count(), 6);
    pages.chooseServoMotor(9);
    EXPECT_EQ(pages.cboServoMR.count(), 4);
    pages.cboServoMR.selected = 2;  // 1 µm
    pages.chooseServoMotor(1);      // first model, 240 V
    pages.cboServoMR.selected = 2;
    flow.clickDot(4);
    EXPECT_EQ(axisItem(rec::MT), "-6");
    EXPECT_EQ(axisItem(wrec::MV), "5000");
    EXPECT_FALSE(flow.summaryText().contains("Mechanics: "));
    EXPECT_FALSE(flow.summaryText().contains("Encoder Mode: "));
    pages.loadControls();
    EXPECT_TRUE(pages.optLMotor);
    EXPECT_EQ(pages.cboServoMR.selected, 2);
}

// For each Calyra option and motor position, readControls stores MI, AR, MH and WM exactly as
// tabled: WM keeps a leading space, and AR is empty for positions 25 and 10. Option 6 at position
// 25 adds Calyra Current, Anti-Res and Inductance to the summary's further setup.
TEST_F(MotorPagesTest, CalyraReadBack)
{
    struct Case {
        int option;
        int position;
        const char* mi;
        const char* ar;
        const char* mh;
        const char* wm;
    };
    const Case cases[] = {{7, 0, ".8", "29", "H", " 0"},
                          {6, 3, "5.7", "17", "H", " 3"},
                          {6, 25, ".0", "", "H", " 25"},
                          {8, 10, ".0", "", "H", " 10"}};
    for (const auto& c : cases) {
        flow.chooseController(c.option);
        pages.cboCalyraMotor.selected = c.position;
        pages.readControls();
        EXPECT_EQ(axisItem(wrec::MI), c.mi) << c.option << "/" << c.position;
        EXPECT_EQ(axisItem(wrec::AR), c.ar);
        EXPECT_EQ(axisItem(wrec::MH), c.mh);
        EXPECT_EQ(axisItem(wrec::WM), c.wm);
    }
    flow.chooseController(6);
    pages.cboCalyraMotor.selected = 25;
    flow.clickDot(5);
    EXPECT_TRUE(flow.summaryText().contains(
        "          Calyra Current\r\n          Calyra Anti-Res\r\n          Inductance\r\n"));
}

}  // namespace
}  // namespace kel
