/*
 * Tests the wizard's step-motor pages through the model alone, with no widgets. It covers the
 * motor list and motor-file reading, the mechanics catalogue, the resolution check, the I/O
 * definitions, and the summary and gain scaling done on the last step. Each test moves the
 * fixture's flow with navigate() and calls the page objects directly, in the order a dialog would.
 * Questions and errors land in the fake prompts, where tests plan the answer and count what was
 * shown.
 */
#include "TravixFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <utility>
#include <vector>

namespace kel {
namespace {

using test::TravixFixture;

// Short names for the pages the model holds; all of them work on the fixture's drive setup.
struct TravixPagesTest : ::testing::Test, TravixFixture {
    test::FakePrompts& prompts() { return fx.prompts; }
    TravixMechanicsPage& mech() { return model->travixMechanics; }
    TravixResolutionPage& res() { return model->travixResolution; }
    TravixIoPage& io() { return model->travixIo; }
    // Through the motor page with a motor chosen, onto the mechanics page.
    void toMechanicsPage(const QString& motorName = QStringLiteral("K17"))
    {
        toMotorPage();
        model->travixMotor.chooseEntry(entry(motorName));
        flow().navigate(WizardButton::Next);
        // A failed step check stops only this helper.
        ASSERT_EQ(flow().CurrentStep, 25);
    }
    int system(const QString& name) const
    {
        // A system's position in the shown catalogue, or -1 when it is absent.
        return static_cast<int>(model->travixMechanics.view().systems.indexOf(name));
    }
};

// --- the motor page ---

TEST_F(TravixPagesTest, MotorListFollowsTheLibraryWalkAndNextWaitsForAChoice)
{
    toMotorPage();
    EXPECT_EQ(flow().CurrentStep, 23);
    // Folders come in name order ignoring case ('a group', 'B Group', 'My Special Motors', 'x
    // special motors'), and files in name order within each folder.
    EXPECT_EQ(model->travixMotor.items, (QStringList{"twin", "K17", "twin", "U1", "L1"}));
    EXPECT_EQ(model->travixMotor.selected, -1);
    EXPECT_FALSE(flow().buttons().next);
    model->travixMotor.chooseEntry(1);
    EXPECT_TRUE(flow().buttons().next);
    EXPECT_EQ(setup().MotorName, "K17");
    // Choosing sets the motor name and the path of the exact file behind the entry.
    EXPECT_EQ(flow().sMotorFilePath, path("Step Motors/B Group/K17.mdb"));
}

TEST_F(TravixPagesTest, ChosenEntryFindsItsOwnFolderAndUserFolders)
{
    struct Case {
        QString name;
        int nth;
        double inertia;
        std::int16_t special;
    };
    const std::vector<Case> cases = {
        {"twin", 0, 0.2, 0},  // the first folder in name order, case ignored
        {"twin", 1, 0.1, 0},  // same name, the other folder's file
        {"U1", 0, 0.3, -1},   // a folder whose name ends "Special Motors"
        {"L1", 0, 0.4, 0},    // the same words in lower case do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        toMotorPage();
        model->travixMotor.chooseEntry(entry(c.name, c.nth));
        EXPECT_EQ(flow().WizardSpecialMotor, c.special);
        flow().navigate(WizardButton::Next);
        EXPECT_EQ(flow().CurrentStep, 25);
        EXPECT_DOUBLE_EQ(setup().RotorInertia, c.inertia);
        // Two Backs return to step 0, so the next pass starts cleanly.
        flow().navigate(WizardButton::Back);
        flow().navigate(WizardButton::Back);
    }
    // A rebuilt list selects the last entry of the name.
    setup().MotorName = "twin";
    model->travixMotor.LoadMotorList();
    EXPECT_EQ(model->travixMotor.selected, 2);
}

TEST_F(TravixPagesTest, MotorFileIsMappedAsItIsAndReadAgainOnEveryNext)
{
    toMotorPage();
    model->travixMotor.chooseEntry(entry("K17"));
    flow().navigate(WizardButton::Next);
    const DriveSetup& s = setup();
    EXPECT_EQ(s.RatedTorque, 1.2);
    EXPECT_EQ(s.OperatingCurrent, 2.0);
    EXPECT_EQ(s.SaturationCurrent, 2.5);
    EXPECT_EQ(s.RatedCurrent, 2.2);
    EXPECT_EQ(s.RotorInertia, 0.5);
    EXPECT_EQ(s.ToothCount, 50);
    EXPECT_EQ(s.SmoothingGain, 1000);
    EXPECT_EQ(s.SmoothingFF, 3641);
    // The three test speeds come from three consecutive columns of the row: 4.0, 2.0, 1.0.
    EXPECT_EQ(s.TestSpeeds, (std::array<double, 3>{4, 2, 1}));
    EXPECT_EQ(s.Component3L1, 120);
    EXPECT_EQ(s.Component3L2, 30);
    EXPECT_EQ(s.AntiResGainA, 300);
    // The recommended damping gain takes the same 300.
    EXPECT_EQ(s.RecAntiResGainA, 300);
    EXPECT_EQ(s.AntiResGainB, 3.5);
    EXPECT_EQ(s.MotorEncoderResolution, 2000);
    // Next prepared the resolution page.
    EXPECT_EQ(res().text, "25,000");
    EXPECT_EQ(res().label, "Step Resolution");
    EXPECT_EQ(res().resolutions, (QStringList{"200", "25,000", "abc"}));
    setup().SmoothingGain = 5;
    flow().navigate(WizardButton::Back);
    flow().navigate(WizardButton::Next);
    // Next reads the file again, which overwrites the 5 set by hand.
    EXPECT_EQ(setup().SmoothingGain, 1000);
}

TEST_F(TravixPagesTest, UnusableMotorFilesAreToldAndTheyChangeNothing)
{
    // Rows that cannot give a motor: a NULL tooth count, a blank inertia, a text Kt, and no row at
    // all.
    motor("Bad", "nulls", "", "", "(Kt, \"Tooth Count\") VALUES (1.5, NULL)");
    motor("Bad", "blank", "", "", "(Kt, Inertia, \"Tooth Count\") VALUES (1.5, '  ', 50)");
    motor("Bad", "text", "", "", "(Kt, \"Tooth Count\") VALUES ('abc', 50)");
    motor("Bad", "empty", "", "", "(Kt) SELECT 1 WHERE 0");
    // A text file, which the list still shows as Readme, and an empty file named abc.
    QDir().mkpath(path("Step Motors/Bad"));
    QFile f(path("Step Motors/Bad/Readme.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a motor");
    f.close();
    QFile g(path("Step Motors/Bad/abc"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    const std::vector<std::pair<QString, QString>> cases = {
        {"nulls", "Step Motors/Bad/nulls.mdb"},   {"blank", "Step Motors/Bad/blank.mdb"},
        {"text", "Step Motors/Bad/text.mdb"},     {"empty", "Step Motors/Bad/empty.mdb"},
        {"Readme", "Step Motors/Bad/Readme.txt"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name.toStdString());
        toMotorPage();
        const DriveSetup before = setup();
        model->travixMotor.chooseEntry(entry(name));
        prompts().shown.clear();
        flow().navigate(WizardButton::Next);
        // Each case gives one message naming the file, stays on the motor page and leaves the
        // setup as it was.
        ASSERT_EQ(prompts().shown.size(), 1u);
        EXPECT_TRUE(prompts().shown[0].text.contains(path(file))) << prompts().shown[0].text.toStdString();
        EXPECT_EQ(flow().CurrentStep, 23);
        EXPECT_EQ(setup().RotorInertia, before.RotorInertia);
        EXPECT_EQ(setup().ToothCount, before.ToothCount);
        EXPECT_EQ(setup().RatedTorque, before.RatedTorque);
        flow().navigate(WizardButton::Back);
    }
    // A file name of under four characters names no motor: told, nothing chosen.
    toMotorPage();
    model->travixMotor.chooseEntry(entry("K17"));
    prompts().shown.clear();
    model->travixMotor.chooseEntry(entry(""));
    ASSERT_EQ(prompts().shown.size(), 1u);
    EXPECT_TRUE(prompts().shown[0].text.contains(path("Step Motors/Bad/abc")));
    EXPECT_EQ(setup().MotorName, "K17");
    // The earlier K17 stays selected.
    EXPECT_EQ(model->travixMotor.items[model->travixMotor.selected], "K17");
}

TEST_F(TravixPagesTest, MissingLibraryIsToldAndLeavesAnEmptyList)
{
    QDir(path("Step Motors")).removeRecursively();
    toMotorPage();
    // Building the list without its folder gives one message naming that folder.
    ASSERT_EQ(prompts().shown.size(), 1u);
    EXPECT_TRUE(prompts().shown[0].text.contains(path("Step Motors")));
    EXPECT_TRUE(model->travixMotor.items.isEmpty());
    EXPECT_FALSE(flow().buttons().next);
}

TEST_F(TravixPagesTest, EditorHandBackReselectsWhereverTheMotorStands)
{
    toMotorPage();
    model->travixMotor.chooseEntry(entry("K17"));
    model->travixMotor.editorClosed(true, "twin");  // the first entry is twin too; the last one is chosen
    EXPECT_EQ(model->travixMotor.selected, 2);
    // false, as from Cancel, keeps both the selection and the motor.
    model->travixMotor.editorClosed(false, QString());
    EXPECT_EQ(model->travixMotor.selected, 2);
    EXPECT_EQ(setup().MotorName, "twin");
    // A name the list does not hold selects nothing; the chosen file stays.
    model->travixMotor.editorClosed(true, "Gone");
    EXPECT_EQ(model->travixMotor.selected, -1);
    EXPECT_EQ(setup().MotorName, "Gone");
    EXPECT_EQ(flow().sMotorFilePath, path("Step Motors/B Group/twin.mdb"));
}

// --- the mechanics page ---

TEST_F(TravixPagesTest, FirstEntryShowsRowZeroAndAnotherSystemResetsTheChoice)
{
    toMechanicsPage();
    const TravixMechanicsView& v = mech().view();
    // Row 0 is Screws: parts S1 and S2, S1's extensions from S1Len, a mass in lb, and picture 112
    // from its catalogue row.
    EXPECT_EQ(v.systemRow, 0);
    EXPECT_EQ(v.parts, (QStringList{"S1", "S2"}));
    EXPECT_EQ(v.extensions, (QStringList{"100", "200"}));
    EXPECT_EQ(v.loadUnit, "( lb )");
    EXPECT_EQ(v.loadLabel, "Load Mass");
    EXPECT_EQ(v.extCaption, "Length ");
    EXPECT_EQ(v.extUnit, "(mm)");
    EXPECT_EQ(v.inertiaText, "1.0");  // 0.5 + the rotor's 0.5
    EXPECT_EQ(v.picture, 112);
    mech().choosePart(1);
    mech().chooseMoveUnit(2);
    EXPECT_EQ(setup().GearRatioMotorRevs, 1);
    // Move unit 2 takes S2's ratio 1:5 from its GearRatioN and GearRatioD.
    EXPECT_EQ(setup().GearRatioDistance, 5);
    mech().loadTyped("7");
    mech().storeLoad();
    mech().chooseSystem(0);  // the same system: nothing resets
    EXPECT_EQ(flow().iMechPartRow, 1);
    EXPECT_EQ(setup().MoveUnit, 2);
    // storeLoad turned the typed 7 into 7.0.
    EXPECT_EQ(v.loadText, "7.0");
    // Belts is row 1: the part and extension rows, the move unit and the load all reset, and the
    // mass is now in kg.
    mech().chooseSystem(system("Belts"));
    EXPECT_EQ(flow().iMechSystemRow, 1);
    EXPECT_EQ(flow().iMechPartRow, 0);
    EXPECT_EQ(flow().iMechExtRow, 0);
    EXPECT_EQ(setup().MoveUnit, 1);
    EXPECT_EQ(v.loadText, "0");
    EXPECT_EQ(v.loadUnit, "( kg )");
    // The 0 shown is the load once the page is left.
    flow().navigate(WizardButton::Next);
    EXPECT_EQ(setup().LoadMassOrInertia, 0);
    EXPECT_DOUBLE_EQ(setup().MechSystemInertia, 2.5);
}

TEST_F(TravixPagesTest, LoadIsHeldAsTheDriveHoldsIt)
{
    toMechanicsPage();
    // 5000 is capped at 4095.0, 12.345 is held as 12.34 and 0.1234 as 0.123, an empty field stores
    // 0, and text that is not a number keeps the last load, 3.
    const std::vector<std::pair<QString, QString>> cases = {
        {"5000", "4095.0"}, {"12.345", "12.34"}, {"0.1234", "0.123"},
        {"", "0.0"},        {"3", "3.0"},        {"1/2", "3.0"},  // not a number: the load stays
        {"1.2.3", "3.0"},
    };
    for (const auto& [typed, shown] : cases) {
        mech().loadTyped(typed);
        mech().storeLoad();
        EXPECT_EQ(mech().view().loadText, shown) << typed.toStdString();
    }
    EXPECT_EQ(setup().LoadMassOrInertia, 3);
    // At six characters a key such as / still passes; at seven a digit is refused while backspace,
    // character 8, passes; a letter is refused.
    EXPECT_TRUE(TravixMechanicsPage::LoadKeyAccepted("123456", u'/'));
    EXPECT_FALSE(TravixMechanicsPage::LoadKeyAccepted("1234567", u'1'));
    EXPECT_TRUE(TravixMechanicsPage::LoadKeyAccepted("1234567", QChar(8)));
    EXPECT_FALSE(TravixMechanicsPage::LoadKeyAccepted("1", u'a'));
}

TEST_F(TravixPagesTest, NonKelRatioFieldsTakeWholeNumbersAndNeverZero)
{
    toMechanicsPage();
    mech().chooseSystem(system("Non Kel Mechanics"));
    const TravixMechanicsView& v = mech().view();
    EXPECT_FALSE(v.partVisible);
    EXPECT_TRUE(v.ratioVisible);
    EXPECT_FALSE(v.ratioEnabled);  // revs
    EXPECT_EQ(v.loadLabel, "Total System Inertia");
    mech().chooseMoveUnit(2);
    EXPECT_TRUE(v.ratioEnabled);
    EXPECT_EQ(v.label26, "Distance ( mm )");
    EXPECT_EQ(v.text1, "1");
    // Text 1 is the motor revs and text 2 the distance.
    mech().ratioChanged(true, "5");
    mech().ratioChanged(false, "2");
    EXPECT_EQ(setup().GearRatioMotorRevs, 5);
    EXPECT_EQ(setup().GearRatioDistance, 2);
    const std::vector<std::pair<QString, QString>> cases = {
        {"5a", "5"}, {"5.", "5"}, {"0", "5"}, {"00", "5"}, {"12345678", "1234567"},
    };
    for (const auto& [typed, shown] : cases) {
        mech().ratioChanged(true, typed);
        EXPECT_EQ(v.text1, shown) << typed.toStdString();
        mech().ratioChanged(true, "5");
    }
    mech().ratioChanged(false, "");
    // An empty second field leaves the stored 2, and leaving the field writes the 2 back into its
    // text.
    EXPECT_EQ(setup().GearRatioDistance, 2);
    mech().ratioLeft(false);
    EXPECT_EQ(v.text2, "2");
    mech().chooseMoveUnit(1);
    EXPECT_FALSE(v.ratioEnabled);
    // Unit 1 disables the fields and resets the ratio to 1:1.
    EXPECT_EQ(setup().GearRatioMotorRevs, 1);
    EXPECT_EQ(setup().GearRatioDistance, 1);
    EXPECT_EQ(v.text1, "1");
    mech().chooseMoveUnit(0);
    // In unit 0 the motor side counts steps.
    EXPECT_EQ(v.label24, "Motor ( steps )");
}

TEST_F(TravixPagesTest, GearmotorsTakeTheExtensionRatioInEveryUnit)
{
    toMechanicsPage();
    mech().chooseSystem(system("Gearmotors"));
    EXPECT_EQ(mech().view().loadLabel, "Load Inertia");
    EXPECT_EQ(mech().view().extCaption, "Gear Ratio");
    // The ratio 5 comes from the first GearMotorRatio row, 5:1; extension 1 picks 10:1.
    EXPECT_EQ(setup().GearRatioMotorRevs, 5);
    mech().chooseExtension(1);
    EXPECT_EQ(setup().GearRatioMotorRevs, 10);
    mech().chooseMoveUnit(3);
    // Unit 3 keeps the gear ratio, while unit 0 sets 1:1.
    EXPECT_EQ(setup().GearRatioMotorRevs, 10);
    mech().chooseMoveUnit(0);
    EXPECT_EQ(setup().GearRatioMotorRevs, 1);
    EXPECT_EQ(setup().GearRatioDistance, 1);
}

TEST_F(TravixPagesTest, MotorOnlyListsTheMotorAndRefreshesThroughTheMotorPage)
{
    toMechanicsPage();
    mech().chooseSystem(system("Motor Only"));
    EXPECT_EQ(mech().view().parts, QStringList{"K17"});
    EXPECT_EQ(mech().view().inertiaLabel, "Motor Rotor Inertia");
    EXPECT_EQ(mech().view().inertiaText, "0.5");
    EXPECT_FALSE(mech().view().extVisible);
    // Back to the motor page for another motor; the next Next rebuilds the one-part list and its
    // inertia from U1.
    flow().navigate(WizardButton::Back);
    model->travixMotor.chooseEntry(entry("U1"));
    flow().navigate(WizardButton::Next);
    EXPECT_EQ(mech().view().parts, QStringList{"U1"});
    EXPECT_EQ(mech().view().inertiaText, "0.3");
}

TEST_F(TravixPagesTest, PoundConversionIsOfferedInKilograms)
{
    toMechanicsPage();
    mech().loadTyped("100");
    const ConverterHandOver call = mech().converterCall();
    EXPECT_EQ(call.database, "UnitConv.mdb");
    EXPECT_EQ(call.table, "MassUnit");
    // 100 lb is handed over as 45.359 kg, that is 100 × 0.45359.
    EXPECT_DOUBLE_EQ(call.value, 45.359);
    mech().converterDone(10);
    // The 10 kg returned is shown in pounds: 10 / 0.45359 ≈ 22.05.
    EXPECT_EQ(mech().view().loadText, "22.05");
    mech().chooseSystem(system("Gearmotors"));
    // An inertia system converts through the RInertia table instead.
    EXPECT_EQ(mech().converterCall().table, "RInertia");
}

TEST_F(TravixPagesTest, CatalogueFaultsAreToldAndThePageStaysUsable)
{
    toMechanicsPage();
    prompts().shown.clear();
    mech().chooseSystem(system("Ghost"));  // names no table
    ASSERT_EQ(prompts().shown.size(), 1u);
    EXPECT_TRUE(prompts().shown[0].text.contains(path("Mech.mdb")));
    EXPECT_TRUE(mech().view().parts.isEmpty());
    mech().chooseSystem(system("Bare"));  // a caption without "(": told, the parts still listed
    ASSERT_EQ(prompts().shown.size(), 2u);
    EXPECT_TRUE(prompts().shown[1].text.contains("\"Length\""));
    EXPECT_EQ(mech().view().parts, QStringList{"X1"});
    mech().chooseSystem(system("Screws"));
    // A good system neither prompts nor keeps the earlier faults.
    EXPECT_EQ(prompts().shown.size(), 2u);
    EXPECT_EQ(mech().view().parts, (QStringList{"S1", "S2"}));

    // Without the file: one message, an empty list, Next still goes on.
    QFile::remove(path("Mech.mdb"));
    flow().navigate(WizardButton::Back);
    prompts().shown.clear();
    flow().navigate(WizardButton::Next);
    EXPECT_EQ(prompts().shown.size(), 1u);
    EXPECT_TRUE(mech().view().systems.isEmpty());
    flow().navigate(WizardButton::Next);
    // Step 22 is the resolution page.
    EXPECT_EQ(flow().CurrentStep, 22);
}

TEST_F(TravixPagesTest, MissingRowsAreTold)
{
    // MakeDatabase runs its statement on the existing catalogue and empties S1Len, the extension
    // table of the first part.
    test::MakeDatabase(path("Mech.mdb"), {"DELETE FROM S1Len"});
    toMotorPage();
    model->travixMotor.chooseEntry(entry("K17"));
    flow().navigate(WizardButton::Next);
    ASSERT_EQ(prompts().shown.size(), 1u);
    EXPECT_TRUE(prompts().shown[0].text.contains("\"S1Len\" has no row"));
    // The message does not stop Next.
    EXPECT_EQ(flow().CurrentStep, 25);
}

// --- the resolution page ---

TEST_F(TravixPagesTest, ResolutionCheckAsksAndCorrects)
{
    struct Case {
        std::int32_t teeth;
        QString text;
        std::optional<PromptAnswer> answer;  // nothing: no question
        std::int32_t expected;
    };
    // With 50 teeth, 25100 / 200 = 125.5 is corrected down to 25000, 150 up to 200, and anything
    // above 100000 down to 100000. No keeps the stored 4000, 25,000 passes as 25000, and an empty
    // field ends at 200 either way.
    const std::vector<Case> cases = {
        {50, "25000", {}, 25000},
        {50, "150", PromptAnswer::Yes, 200},
        {50, "150", PromptAnswer::No, 4000},
        {50, "150000", PromptAnswer::Yes, 100000},
        {50, "25100", PromptAnswer::Yes, 25000},
        {50, "25100", PromptAnswer::No, 4000},
        {50, "1000000", PromptAnswer::Yes, 100000},
        {50, "", {}, 200},
        {100, "", PromptAnswer::No, 200},
        {50, "25,000", {}, 25000},
        {0, "150", {}, 150},  // no teeth: only the upper limit
        {0, "150000", PromptAnswer::Yes, 100000},
        {50, "abc", {}, 4000},  // not a number: the value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " teeth " + std::to_string(c.teeth));
        setup().ToothCount = c.teeth;
        // Every case starts from a stored 4000, so a result of 4000 means the value was kept.
        setup().StepResolution = 4000;
        prompts().shown.clear();
        if (c.answer)
            prompts().plan(*c.answer);
        res().typed(c.text);
        res().check();
        EXPECT_EQ(setup().StepResolution, c.expected);
        // The field is rewritten with the stored value, without grouping.
        EXPECT_EQ(res().text, QString::number(c.expected));
        ASSERT_EQ(prompts().shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompts().shown[0].title, "Setup Error");
            EXPECT_EQ(prompts().shown[0].text,
                      "The Step Resolution has been set to an invalid value. Do you wish to "
                      "have Kinvora correct this value?");
        }
    }
    // Keys allowed: seven digits at most, no decimal point, and backspace at any length.
    EXPECT_TRUE(TravixResolutionPage::KeyAccepted("123456", u'7'));
    EXPECT_FALSE(TravixResolutionPage::KeyAccepted("1234567", u'8'));
    EXPECT_FALSE(TravixResolutionPage::KeyAccepted("1", u'.'));
    EXPECT_TRUE(TravixResolutionPage::KeyAccepted("1234567", QChar(8)));
}

TEST_F(TravixPagesTest, ResolutionListEntriesAndAMissingList)
{
    // cboWCmdType_Click(0) reloads the resolution list from ServoTun.mdb.
    res().cboWCmdType_Click(0);
    res().chooseEntry(1);
    EXPECT_EQ(setup().StepResolution, 25000);
    res().check();
    // check() rewrote the text without the comma.
    EXPECT_EQ(res().text, "25000");
    res().chooseEntry(2);  // "abc": nothing taken
    EXPECT_EQ(setup().StepResolution, 25000);
    // Without the file the list is empty, yet the check still corrects 150 to 200.
    QFile::remove(path("ServoTun.mdb"));
    res().cboWCmdType_Click(0);
    EXPECT_TRUE(res().resolutions.isEmpty());
    setup().ToothCount = 50;
    res().typed("150");
    res().check();
    EXPECT_EQ(setup().StepResolution, 200);
}

TEST_F(TravixPagesTest, ADamagedResolutionListIsToldNamingTheFile)
{
    QFile good(path("ServoTun.mdb"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The real file's bytes are kept to make the cut-short copy.
    const QByteArray whole = good.readAll();
    good.close();
    QByteArray random(4096, '\0');
    // A fixed byte pattern, the same on every run.
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", random},
        {"cut short", whole.left(whole.size() / 2)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path("ServoTun.mdb"));
        // Each damaged file replaces ServoTun.mdb in turn: the list ends empty and one message
        // names the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        fx.prompts.shown.clear();
        res().cboWCmdType_Click(0);
        EXPECT_TRUE(res().resolutions.isEmpty());
        ASSERT_EQ(fx.prompts.shown.size(), 1u);
        EXPECT_TRUE(fx.prompts.shown[0].text.contains(path("ServoTun.mdb"))) << fx.prompts.shown[0].text.toStdString();
    }
}

// --- the I/O page ---

TEST_F(TravixPagesTest, PolarityButtonsFollowTheMasks)
{
    // Loads the polarity flags and list positions from the setup; every flag starts active low.
    io().LoadWIODefinitions();
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_FALSE(io().inputHigh[n]);
    EXPECT_FALSE(io().outputHigh);
    // Each toggle flips one input's bit in InputPolarity: input 2's bit is worth 4, so the value
    // goes 13, 9, 13.
    io().toggleInput(0);
    EXPECT_EQ(setup().InputPolarity, 13);
    EXPECT_TRUE(io().inputHigh[0]);
    io().toggleInput(2);
    EXPECT_EQ(setup().InputPolarity, 9);
    EXPECT_TRUE(io().inputHigh[2]);
    io().toggleInput(2);
    EXPECT_EQ(setup().InputPolarity, 13);
    io().toggleOutput();
    EXPECT_EQ(setup().OutputPolarity, 1);
    EXPECT_EQ(TravixIoPage::Caption(true), "A.H.");
    EXPECT_EQ(TravixIoPage::Tooltip(false), "Active Low");
}

TEST_F(TravixPagesTest, FunctionCodesAreStoredAsTheListsShowThem)
{
    struct Case {
        std::int32_t stored;
        std::array<int, 4> shown;
        std::int32_t after;
    };
    // Each input has a four-bit code field, input 1 lowest: 0x9486 holds codes 6, 8, 4 and 9,
    // shown as positions 0, 5, 6 and 8; codes no list shows and bits from 16 up are dropped on
    // load.
    const std::vector<Case> cases = {
        {0x0000, {7, 7, 7, 7}, 0x0000},   {0x9486, {0, 5, 6, 8}, 0x9486},
        {0x8000, {7, 7, 7, 5}, 0x0000},    // input 4's other "Undefined": no move select kept
        {0xF00F, {7, 7, 7, 7}, 0x0000},    // codes no list shows
        {0x7F0001, {1, 7, 7, 7}, 0x0001},  // bits from 16 up cleared
    };
    for (const Case& c : cases) {
        setup().InputDefinitions = c.stored;
        io().LoadWIODefinitions();
        EXPECT_EQ(io().inputSelected, c.shown) << std::hex << c.stored;
        EXPECT_EQ(setup().InputDefinitions, c.after) << std::hex << c.stored;
    }
    setup().InputDefinitions = 0;
    io().chooseInput(0, 5);
    // Position 5 of input 1 stores code 8.
    EXPECT_EQ(setup().InputDefinitions, 8);
    io().chooseInput(3, 5);
    io().chooseInput(3, 7);
    // Input 4's position 5 is another Undefined, so neither it nor position 7 adds anything to the
    // 8.
    EXPECT_EQ(setup().InputDefinitions, 8);
    EXPECT_EQ(TravixIoPage::InputItems(3)[5], "Undefined");
    EXPECT_EQ(TravixIoPage::OutputItems(), (QStringList{"Brake", "Moving", "Stalled", "Undefined"}));
    setup().OutputDefinition = 7;
    io().LoadWIODefinitions();
    // Output code 7 is not in the list: it is shown as Undefined and stored as 0; position 1
    // stores code 2.
    EXPECT_EQ(io().outputSelected, 3);
    EXPECT_EQ(setup().OutputDefinition, 0);
    io().chooseOutput(1);
    EXPECT_EQ(setup().OutputDefinition, 2);
}

// --- the summary ---

TEST_F(TravixPagesTest, ReflectedInertiaForEachLoadUnit)
{
    struct Case {
        QString unit;
        QString system;
        double total;
        std::int16_t loadUnit;
    };
    // Motor Only adds the load as it is, 1.2 + 10 = 11.2, and Gearmotors adds load ×
    // multiplication × a fixed factor; each unit label also sets LoadUnit.
    const std::vector<Case> cases = {
        {"( lb )", "Screws", 23.408319, load_unit::Pounds},
        {"( kg )", "Belts", 47.505, load_unit::Kilograms},
        {"( kg-cm² )", "Gearmotors", 1.2 + 10 * 2 * 0.837854403, load_unit::Inertia},
        {"( kg-cm² )", "Motor Only", 11.2, load_unit::Inertia},
    };
    for (const Case& c : cases) {
        setup().LoadMassOrInertia = 10;
        setup().MechSystemInertia = 1.2;
        TravixSummaryTexts t;
        t.loadUnitLabel = c.unit;
        t.systemName = c.system;
        t.addition = 0.5;
        t.multiplication = 2;
        // ReadServoSetup chooses the formula from the unit label and the system name in t.
        ReadServoSetup(flow(), t);
        EXPECT_NEAR(setup().TotalInertia, c.total, 1e-9) << c.unit.toStdString();
        EXPECT_EQ(setup().LoadUnit, c.loadUnit);
    }
}

TEST_F(TravixPagesTest, ATravixWalkBuildsTheSummaryAndScalesTheGainsOnce)
{
    toMechanicsPage();
    mech().chooseSystem(system("Motor Only"));
    mech().loadTyped("1.5");  // kg-cm²: total 0.5 + 1.5
    flow().navigate(WizardButton::Next);
    ASSERT_EQ(flow().CurrentStep, 22);
    flow().navigate(WizardButton::Next);
    // Input 1 is made active high, as the summary's first input line shows.
    io().toggleInput(0);
    flow().navigate(WizardButton::Next);
    ASSERT_EQ(flow().CurrentStep, 28);
    EXPECT_DOUBLE_EQ(setup().TotalInertia, 2.0);
    EXPECT_EQ(setup().SmoothingGain, 500);  // 1000 × √(0.5 / 2)
    // Damping gain 1 is scaled by the same √(0.5 / 2): 300 × 0.5 = 150.
    EXPECT_EQ(setup().AntiResGainA, 150);
    const QString expected = QStringLiteral(" Wizard Settings:  Axis #1\r\n\r\n"
                                            "     Product:  Travix\r\n\r\n"
                                            "     Setup->Axis->Motor:\r\n"
                                            "          Kel Motor:  K17\r\n"
                                            "          *Motor Operating Current:  2.0 A\r\n"
                                            " \r\n"
                                            "     Setup->Axis->Command:\r\n"
                                            "          *Command Type:  Step / Direction\r\n"
                                            "          Step Resolution:  25000\r\n"
                                            "          *Stop Rate:  100.0 revs/sec²\r\n"
                                            "          *Direction:  +\r\n"
                                            "          *Shutdown Polarity:  Active Low\r\n"
                                            "          *Jog Velocity High:  2.0 revs/sec\r\n"
                                            "          *Jog Velocity Low:  0.5 revs/sec\r\n"
                                            "          *Jog Acceleration:  20.0 revs/sec²\r\n"
                                            " \r\n"
                                            "     Setup->Axis->Mechanics:\r\n"
                                            "          Gear Ratio:  1:1\r\n"
                                            "          Distance Units:  revs\r\n"
                                            "          Total System Inertia:  2.0 kg-cm²\r\n"
                                            " \r\n"
                                            "     Setup->Axis->Advanced:\r\n"
                                            "          *Damping Gain 1:  150\r\n"
                                            "          *Damping Gain 2:  3.5\r\n"
                                            "          *Current Reduction Rest:  Disabled\r\n"
                                            "          *Current Reduction Idle:  Disabled\r\n"
                                            "          *Multi-Stepping:  Disabled\r\n"
                                            "          *Dynamic Smoothing:  Enabled\r\n"
                                            "          *Stall Detection:  Enabled\r\n"
                                            " \r\n"
                                            "     Setup->I/O->Inputs:\r\n"
                                            "          1: Undefined  A.H.\r\n"
                                            "          2: Undefined  A.L.\r\n"
                                            "          3: Undefined  A.L.\r\n"
                                            "          4: Undefined  A.L.\r\n"
                                            " \r\n"
                                            "     Setup->I/O->Output\r\n"
                                            "          1: Undefined  A.L.\r\n"
                                            " \r\n"
                                            " \r\n"
                                            " *Note: Advanced drive settings and fine tuning can be\r\n"
                                            "        configured under the Setup->Axis menu option. Non-Kel\r\n"
                                            "        motor settings can be defined under the Edit->Motor File\r\n"
                                            "        menu option.\r\n");
    EXPECT_EQ(flow().summaryText(), expected);

    // Accept, the builder's Back, Back to the I/O page and the summary again, Accept again:
    // nothing is scaled twice.
    ASSERT_EQ(flow().navigate(WizardButton::Finish), WizardExit::ToBuilder);
    const auto speeds = setup().TestSpeeds;
    // Accept also sets the test speeds, 2.0 first here, and the recommended speeds.
    EXPECT_DOUBLE_EQ(speeds[0], 2.0);
    EXPECT_EQ(setup().RecTestSpeeds[3], 7);
    flow().navigate(WizardButton::Back);
    flow().navigate(WizardButton::Back);
    flow().navigate(WizardButton::Next);
    // Back twice and Next return to the same summary, and the gains are still 500.
    EXPECT_EQ(flow().summaryText(), expected);
    EXPECT_EQ(setup().SmoothingGain, 500);
    ASSERT_EQ(flow().navigate(WizardButton::Finish), WizardExit::ToBuilder);
    // A second Accept leaves the speeds as they were, so the scaling runs only once.
    EXPECT_EQ(setup().TestSpeeds, speeds);
    EXPECT_EQ(setup().RecSmoothingGain, 500);
    // Motor Only, row 3 of the catalogue, is stored as mechanics system 3.
    EXPECT_EQ(setup().MechSystem, 3);
}

TEST_F(TravixPagesTest, TheScaledGainsStayWhereTheDriveAxisWindowHoldsThem)
{
    toMechanicsPage();
    mech().chooseSystem(system("Motor Only"));
    mech().loadTyped("2000");  // kg-cm²: 1000 × √(0.5 / 2000.5) would be a smoothing gain of 16
    flow().navigate(WizardButton::Next);
    flow().navigate(WizardButton::Next);
    flow().navigate(WizardButton::Next);
    ASSERT_EQ(flow().CurrentStep, 28);
    EXPECT_DOUBLE_EQ(setup().TotalInertia, 2000.5);
    // The scaled 16 is raised to 20, the floor the smoothing gain is kept at; the damping gain is
    // not floored.
    EXPECT_EQ(setup().SmoothingGain, 20);
    EXPECT_NEAR(setup().AntiResGainA, 300 * std::sqrt(0.5 / 2000.5), 1e-9);
}

TEST_F(TravixPagesTest, TravixWalksForwardAndBack)
{
    using Walk = std::vector<int>;
    // Options 14 and 9 take the same steps.
    for (int option : {14, 9}) {
        SCOPED_TRACE(option);
        flow().chooseController(option);
        Walk next{flow().CurrentStep};
        // Bounded at ten steps, so a walk that never reaches the summary ends the loop instead of
        // hanging.
        while (flow().CurrentStep != kSummaryStep && next.size() < 10) {
            if (flow().CurrentStep == 23)
                model->travixMotor.chooseEntry(entry("K17"));
            flow().navigate(WizardButton::Next);
            next.push_back(flow().CurrentStep);
        }
        EXPECT_EQ(next, (Walk{0, 23, 25, 22, 27, 28}));
        Walk back{flow().CurrentStep};
        while (flow().CurrentStep != 0 && back.size() < 10) {
            flow().navigate(WizardButton::Back);
            back.push_back(flow().CurrentStep);
        }
        EXPECT_EQ(back, (Walk{28, 27, 22, 25, 23, 0}));
        // The project's file name stays untitled.kel through both walks.
        EXPECT_EQ(fx.state.project.ProjectFileName, "untitled.kel");
    }
}

}  // namespace
}  // namespace kel
