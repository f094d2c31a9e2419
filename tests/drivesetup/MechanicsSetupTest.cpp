// The mechanical system setup's rules on the shipped catalogue and on damaged ones: the cascade
// of choices, the ratio and load fields, the total inertia of OK, Cancel, and missing data.
#include "DriveCodecs.h"
#include "LibraryFixture.h"
#include "MechanicsSetup.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"

#include <memory>

using namespace kel;
using namespace kel::test;

namespace {

// Records the last takeMechanics call, so a test can see what OK hands the axis window. The unit
// starts at -1, which no call in these tests passes.
struct FakeAxisWindow : MechanicsReceiver {
    int calls = 0;
    double totalInertia = 0;
    std::int16_t moveUnit = -1;
    double motorRevs = 0;
    double distance = 0;
    void takeMechanics(double t, std::int16_t unit, double revs, double dist) override
    {
        ++calls;
        totalInertia = t;
        moveUnit = unit;
        motorRevs = revs;
        distance = dist;
    }
};

// Row positions in the shipped MechSystemList, counted from 0. The tests pass them as row indices
// and as stored MechSystem values.
enum System { LeadScrews, BeltDrives, Gearmotors, Mordane, MotorOnly, NonKel };

// A library fixture whose drive setup the mechanics dialog edits in place.
class MechanicsSetupTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // With a rotor inertia of 0.3, the shown system inertia is the catalogue value plus 0.3,
        // and Motor Only shows just "0.3".
        s().RotorInertia = 0.3;
    }

    DriveSetup& s() { return state.drive.setup; }

    // Replaces any earlier dialog, then runs load before activate. The returned reference belongs
    // to `mech` and stays valid until the next Open.
    MechanicsSetup& Open()
    {
        mech = std::make_unique<MechanicsSetup>(s(), prompts, folder);
        EXPECT_TRUE(mech->load());
        mech->activate();
        EXPECT_FALSE(mech->failed());
        return *mech;
    }

    // A number of the shipped catalogue.
    double Catalogue(const QString& sql) { return QueryRows(Path("Mech.mdb"), sql).at(0).at(0).toDouble(); }

    // Kept in the fixture so the reference Open returns outlives the call.
    std::unique_ptr<MechanicsSetup> mech;
    FakeAxisWindow axis;
};

TEST_F(MechanicsSetupTest, ANewProjectOpensOnTheFirstSeries)
{
    const MechanicsSetup& m = Open();
    const MechanicsView& v = m.view();
    EXPECT_EQ(v.systems.value(0), "LS Lead Screws");
    EXPECT_EQ(v.systems.value(MotorOnly), "Motor Only");
    EXPECT_EQ(v.systemRow, 0);
    EXPECT_EQ(v.partNumbers.value(0), "LS08-02");
    EXPECT_EQ(v.partIndex, 0);
    EXPECT_EQ(v.lengths.value(0), "100");
    EXPECT_EQ(v.lengthIndex, 0);
    // A new project opens on move unit index 1. Millimetres shows as index 2.
    EXPECT_EQ(v.moveUnitIndex, 1);
    EXPECT_TRUE(v.partVisible && v.lengthVisible);
    EXPECT_FALSE(v.ratioFrameVisible);
    EXPECT_EQ(v.systemInertiaLabel, "Kel System Inertia");
    EXPECT_EQ(v.loadLabel, "Load Mass");
    EXPECT_EQ(v.loadUnitLabel, "( lb )");
    EXPECT_EQ(v.lengthCaption, "Length ");
    EXPECT_EQ(v.lengthUnit, "(mm)");
    EXPECT_EQ(v.loadText, "0.0");
    const double value = Catalogue("SELECT Value FROM LS08Len WHERE rowid = 1");
    // For example, the first LS08Len value plus the rotor inertia of 0.3, printed with up to three
    // decimals.
    EXPECT_EQ(v.systemInertiaText, FormatPattern(value + 0.3, "#0.0##"));
    EXPECT_EQ(m.addition(), 0.1);
    EXPECT_EQ(m.multiplication(), Catalogue("SELECT Multiplication FROM LS08Len WHERE rowid = 1"));
    EXPECT_EQ(v.ratioMotorLabel, "Motor ( revs )");
    EXPECT_EQ(v.ratioDistanceLabel, "Distance ( revs )");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MechanicsSetupTest, ReopeningShowsTheStoredChoiceAndTheSameSystemKeepsIt)
{
    s().MechSystem = BeltDrives;
    s().MechPartNumber = 1;
    s().MechLength = 2;
    s().MoveUnit = move_unit::Millimetres;
    s().LoadMassOrInertia = 5;
    MechanicsSetup& m = Open();
    const MechanicsView& v = m.view();
    EXPECT_EQ(v.systemRow, BeltDrives);
    EXPECT_EQ(v.partIndex, 1);
    EXPECT_EQ(v.lengthIndex, 2);
    EXPECT_EQ(v.moveUnitIndex, 2);
    EXPECT_EQ(v.loadText, "5.0");
    EXPECT_EQ(v.loadUnitLabel, "( kg )");
    // Opening recomputes the ratio from the catalogue for the stored part and unit: belt part 1 in
    // millimetres is 1 rev per 120 mm.
    EXPECT_EQ(s().GearRatioMotorRevs, 1);
    EXPECT_EQ(s().GearRatioDistance, 120);
    const QString inertia = v.systemInertiaText;

    // Choosing the system already chosen resets nothing; choosing a different one does, as the
    // next test shows.
    m.selectSystem(BeltDrives);
    EXPECT_EQ(s().MechPartNumber, 1);
    EXPECT_EQ(s().MechLength, 2);
    EXPECT_EQ(s().MoveUnit, 2);
    EXPECT_EQ(s().LoadMassOrInertia, 5);
    EXPECT_EQ(v.systemInertiaText, inertia);
}

TEST_F(MechanicsSetupTest, NewChoicesResetWhatDependsOnThem)
{
    s().MechSystem = BeltDrives;
    s().MechPartNumber = 1;
    s().MechLength = 2;
    s().LoadMassOrInertia = 5;
    s().MoveUnit = move_unit::Inches;
    MechanicsSetup& m = Open();
    // A different system sets the unit back to revolutions and part, length and load to 0.
    m.selectSystem(LeadScrews);
    EXPECT_EQ(s().MechSystem, LeadScrews);
    EXPECT_EQ(s().MoveUnit, move_unit::Revolutions);
    EXPECT_EQ(s().MechPartNumber, 0);
    EXPECT_EQ(s().MechLength, 0);
    EXPECT_EQ(s().LoadMassOrInertia, 0);

    m.selectPartNumber(2);
    m.selectLength(3);
    // Choosing the part already chosen keeps its length (3); choosing another part puts the length
    // back to 0.
    m.selectPartNumber(2);
    EXPECT_EQ(s().MechLength, 3);
    m.selectPartNumber(1);
    EXPECT_EQ(s().MechLength, 0);
    EXPECT_EQ(m.view().lengthIndex, 0);
}

TEST_F(MechanicsSetupTest, MoveUnitsTakeTheRatioFromTheCatalogue)
{
    MechanicsSetup& m = Open();
    // 25 revs per 127 mm is 5.08 mm per rev. 5 revs per inch is 0.2 inch per rev, the same lead.
    m.selectPartNumber(2);  // LS12-508: a 5.08 mm lead
    const struct {
        int unit;
        double n;
        double d;
        bool enabled;
        const char* motor;
        const char* distance;
    } cases[] = {
        {move_unit::Millimetres, 25, 127, true, "Motor ( revs )", "Distance ( mm )"},
        {move_unit::Inches, 5, 1, true, "Motor ( revs )", "Distance ( inches )"},
        {move_unit::Steps, 1, 1, false, "Motor ( steps )", "Distance ( steps )"},
        {move_unit::Revolutions, 1, 1, false, "Motor ( revs )", "Distance ( revs )"},
    };
    // Only the distance units, millimetres and inches, let the user edit the ratio. Steps and
    // revolutions are fixed at 1 : 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        m.selectMoveUnit(c.unit);
        EXPECT_EQ(s().GearRatioMotorRevs, c.n);
        EXPECT_EQ(s().GearRatioDistance, c.d);
        EXPECT_EQ(m.view().ratioEnabled, c.enabled);
        EXPECT_EQ(m.view().ratioMotorLabel, c.motor);
        EXPECT_EQ(m.view().ratioDistanceLabel, c.distance);
    }
    // A part chosen while the unit is inches takes its inch ratio.
    m.selectMoveUnit(move_unit::Inches);
    // Part 4 while in inches: 2 revs per inch.
    m.selectPartNumber(4);
    EXPECT_EQ(s().GearRatioMotorRevs, 2);
    EXPECT_EQ(s().GearRatioDistance, 1);

    // Gearmotors: the ratio of the chosen gear, whatever the unit.
    m.selectSystem(Gearmotors);
    EXPECT_EQ(m.view().loadLabel, "Load Inertia");
    EXPECT_EQ(m.view().lengthCaption, "Gear Ratio");
    EXPECT_EQ(m.view().lengthUnit, "");
    // Length index 4 of GearMotorRatio gives 10 : 1 in any unit. Index 1 gives 4 motor revs.
    m.selectLength(4);  // 10:1
    m.selectMoveUnit(move_unit::Millimetres);
    EXPECT_EQ(s().GearRatioMotorRevs, 10);
    EXPECT_EQ(s().GearRatioDistance, 1);
    m.selectLength(1);
    EXPECT_EQ(s().GearRatioMotorRevs, 4);
}

TEST_F(MechanicsSetupTest, MotorOnlyAndOtherMechanicsTakeAnInertiaAndATypedRatio)
{
    // The stored 3 : 7 does not survive the choice of Motor Only, which sets 1 : 1.
    s().GearRatioMotorRevs = 3;
    s().GearRatioDistance = 7;
    MechanicsSetup& m = Open();
    m.selectSystem(MotorOnly);
    const MechanicsView& v = m.view();
    EXPECT_FALSE(v.partVisible);
    EXPECT_FALSE(v.lengthVisible);
    EXPECT_TRUE(v.ratioFrameVisible);
    EXPECT_EQ(v.loadLabel, "Load Inertia");
    EXPECT_EQ(v.loadUnitLabel, "( kg-cm² )");
    EXPECT_EQ(v.systemInertiaLabel, "Motor Rotor Inertia");
    EXPECT_EQ(v.systemInertiaText, "0.3");
    EXPECT_EQ(m.addition(), 0);
    EXPECT_EQ(m.multiplication(), 0);

    m.selectMoveUnit(move_unit::Millimetres);
    EXPECT_TRUE(v.ratioEnabled);
    EXPECT_EQ(s().GearRatioMotorRevs, 1);  // revs set 1 : 1 when the system was chosen
    // The motor field becomes 25. The distance field is left empty, so the stored distance stays 1
    // while its text stays empty. A typed 0 is shown back as "1".
    m.ratioTyped(true, "25");
    m.ratioLeft(true);
    m.ratioTyped(false, "");
    m.ratioLeft(false);
    EXPECT_EQ(s().GearRatioMotorRevs, 25);
    EXPECT_EQ(s().GearRatioDistance, 1);
    EXPECT_EQ(v.ratioDText, "");
    m.ratioTyped(false, "0");
    m.ratioLeft(false);
    EXPECT_EQ(v.ratioDText, "1");

    m.loadTyped("2.5");
    m.storeLoad();
    m.ok(axis);
    EXPECT_EQ(s().LoadUnit, load_unit::Inertia);
    // 2.8 = rotor inertia 0.3 + load inertia 2.5. Motor Only stores the load as an inertia.
    EXPECT_DOUBLE_EQ(axis.totalInertia, 2.8);
    EXPECT_EQ(axis.moveUnit, move_unit::Millimetres);
    EXPECT_EQ(axis.motorRevs, 25);

    m.selectSystem(NonKel);
    EXPECT_EQ(v.loadLabel, "Total System Inertia");
    EXPECT_TRUE(v.ratioFrameVisible);
}

TEST_F(MechanicsSetupTest, TheLoadIsKeptAsTheDriveHoldsIt)
{
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        {"5000", 4095, "4095.0"}, {"12.345", 12.34, "12.34"}, {"1000.5", 1000, "1000.0"},
        {"", 0, "0.0"},           {"0.5", 0.5, "0.5"},
    };
    MechanicsSetup& m = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m.loadTyped(QString::fromLatin1(c.typed));
        m.storeLoad();
        EXPECT_DOUBLE_EQ(s().LoadMassOrInertia, c.stored);
        EXPECT_EQ(m.view().loadText, QString::fromLatin1(c.shown));
    }
    // A lone point or two points: the load stays.
    for (const char* bad : {".", "1.2.3"}) {
        m.loadTyped(QString::fromLatin1(bad));
        m.storeLoad();
        EXPECT_EQ(s().LoadMassOrInertia, 0.5);
        EXPECT_EQ(m.view().loadText, "0.5");
    }
    // Text typed but not taken yet is taken by OK.
    m.loadTyped("7");
    // OK stores the typed "7" first, even though storeLoad was never called for it.
    m.ok(axis);
    EXPECT_EQ(s().LoadMassOrInertia, 7);
}

TEST_F(MechanicsSetupTest, TotalInertiaByTheUnitOfTheLoad)
{
    const struct {
        int system;
        double load;
    } cases[] = {
        {LeadScrews, 10},
        {BeltDrives, 4},
        {Gearmotors, 2},
        {Mordane, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        MechanicsSetup& m = Open();
        m.selectSystem(c.system);
        m.selectLength(1);
        m.loadTyped(QString::number(c.load));
        m.storeLoad();
        const double sys = Val(m.view().systemInertiaText);
        const double a = m.addition();
        const double mult = m.multiplication();
        double expected = 0;
        switch (c.system) {
        // Lead screws take the load in lb: for 10 lb, (10 × 0.45359 + a) × 2.205 × mult is added
        // to the system inertia. Belt drives take kg. Gearmotors scale a load inertia by mult.
        // Motor Only and the other systems add the load as it is.
        case LeadScrews: expected = sys + (c.load * 0.45359 + a) * 2.205 * mult; break;
        case BeltDrives: expected = sys + (c.load + a) * 2.205 * mult; break;
        case Gearmotors: expected = sys + c.load * mult; break;
        default: expected = sys + c.load; break;
        }
        // Set to 99 to show that OK hands the total to the axis window and leaves TotalInertia
        // alone.
        s().TotalInertia = 99;
        m.ok(axis);
        EXPECT_DOUBLE_EQ(axis.totalInertia, expected);
        EXPECT_EQ(s().TotalInertia, 99);  // the axis window takes it, not OK
        // The load unit follows the system: 0 for lead screws, 1 for belt drives, 2 for the rest.
        EXPECT_EQ(s().LoadUnit, c.system == LeadScrews ? 0 : c.system == BeltDrives ? 1 : 2);
    }
    // 10 lb weighs a little more than 10 × the multiplication.
    MechanicsSetup& m = Open();
    m.loadTyped("10");
    m.storeLoad();
    // 0.45359 × 2.205 ≈ 1.00017, and 2.205 is more than 1 / 0.45359 ≈ 2.20463, so both terms come
    // out a little above the plain sum.
    EXPECT_GT(m.totalInertia(), Val(m.view().systemInertiaText) + (10 + m.addition() / 0.45359) * m.multiplication());
}

TEST_F(MechanicsSetupTest, CancelPutsEverythingBack)
{
    s().MechSystem = BeltDrives;
    s().MechPartNumber = 2;
    s().MechLength = 1;
    s().MoveUnit = move_unit::Inches;
    s().LoadMassOrInertia = 3;
    s().TotalInertia = 1.5;
    s().GearRatioMotorRevs = 3;
    // A copy taken before the dialog opens. Cancel must bring back every field the dialog touched.
    const DriveSetup before = s();
    MechanicsSetup& m = Open();
    m.selectSystem(Gearmotors);
    m.selectLength(3);
    m.selectMoveUnit(move_unit::Steps);
    m.loadTyped("9");
    m.storeLoad();
    m.cancel();
    EXPECT_EQ(s().MechSystem, before.MechSystem);
    EXPECT_EQ(s().MechPartNumber, before.MechPartNumber);
    EXPECT_EQ(s().MechLength, before.MechLength);
    EXPECT_EQ(s().MoveUnit, before.MoveUnit);
    EXPECT_EQ(s().LoadMassOrInertia, before.LoadMassOrInertia);
    EXPECT_EQ(s().TotalInertia, before.TotalInertia);
    EXPECT_EQ(s().GearRatioMotorRevs, before.GearRatioMotorRevs);
    EXPECT_EQ(s().GearRatioDistance, before.GearRatioDistance);
}

// A stored row past the end of its table is a missing row: one message naming it, and nothing of
// the stored choice is replaced by the first row.
TEST_F(MechanicsSetupTest, StoredPositionsPastTheirTablesAreToldAsMissingRows)
{
    const struct {
        std::int16_t system, part, length;
        const char* missing;
    } cases[] = {
        {6, 0, 0, "its table \"MechSystemList\" has no row 6 (of 6 rows, counted from 0)."},
        {LeadScrews, 6, 0, "its table \"LS Lead Screws\" has no row 6 (of 6 rows, counted from 0)."},
        {LeadScrews, 0, 11, "its table \"LS08Len\" has no row 11 (of 11 rows, counted from 0)."},
        {LeadScrews, 99, 200, "its table \"LS Lead Screws\" has no row 99 (of 6 rows, counted from 0)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        prompts.shown.clear();
        s().MechSystem = c.system;
        s().MechPartNumber = c.part;
        s().MechLength = c.length;
        s().MoveUnit = move_unit::Millimetres;
        s().LoadMassOrInertia = 12.5;
        s().GearRatioMotorRevs = 2;
        s().GearRatioDistance = 7;
        const DriveSetup before = s();
        mech = std::make_unique<MechanicsSetup>(s(), prompts, folder);
        // Loading succeeds; the bad position is found by activate, which sets failed.
        ASSERT_TRUE(mech->load());
        mech->activate();
        EXPECT_TRUE(mech->failed());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "The mechanical systems cannot be read from " + Path("Mech.mdb") + ": " + c.missing);
        // Cancel after a failure leaves the stored choice as it was, rather than moving it to row
        // 0.
        mech->cancel();  // what the window does then
        EXPECT_EQ(s().MechSystem, before.MechSystem);
        EXPECT_EQ(s().MechPartNumber, before.MechPartNumber);
        EXPECT_EQ(s().MechLength, before.MechLength);
        EXPECT_EQ(s().MoveUnit, before.MoveUnit);
        EXPECT_EQ(s().LoadMassOrInertia, before.LoadMassOrInertia);
        EXPECT_EQ(s().GearRatioMotorRevs, before.GearRatioMotorRevs);
        EXPECT_EQ(s().GearRatioDistance, before.GearRatioDistance);
    }
}

TEST_F(MechanicsSetupTest, TheConverterSeesTheLoadInKilograms)
{
    // The first series takes its load in lb, so the converter is given kilograms: 10 × 0.45359 =
    // 4.5359.
    MechanicsSetup& m = Open();  // lb
    m.loadTyped("10");
    const MechanicsSetup::ConverterCall call = m.loadConverter();
    EXPECT_EQ(call.table, "MassUnit");
    EXPECT_DOUBLE_EQ(call.value, 4.5359);
    // Handing back the same kilograms shows the load in lb again, as 10.0.
    m.loadConverterDone(call.value);
    EXPECT_EQ(m.view().loadText, "10.0");
    m.selectSystem(MotorOnly);
    EXPECT_EQ(m.loadConverter().table, "RInertia");
}

TEST_F(MechanicsSetupTest, KeysOfTheRatioAndLoadFields)
{
    // With 2 as the first argument, up to seven digits are accepted. A change that shortens an
    // eight-digit text is still accepted. A point or a minus sign is refused.
    EXPECT_TRUE(MechanicsSetup::RatioFieldAccepts(2, "123456", "1234567"));
    EXPECT_FALSE(MechanicsSetup::RatioFieldAccepts(2, "1234567", "12345678"));
    EXPECT_TRUE(MechanicsSetup::RatioFieldAccepts(2, "12345678", "1234567"));
    EXPECT_FALSE(MechanicsSetup::RatioFieldAccepts(2, "1", "1."));
    EXPECT_FALSE(MechanicsSetup::RatioFieldAccepts(2, "", "-1"));
    // With 0 as the first argument, every change is refused, even clearing the field.
    EXPECT_FALSE(MechanicsSetup::RatioFieldAccepts(0, "1", "12"));
    EXPECT_FALSE(MechanicsSetup::RatioFieldAccepts(0, "1", ""));
    EXPECT_TRUE(MechanicsSetup::LoadFieldAccepts("1", "1.5"));
    // The load field takes at most seven characters and no exponent.
    EXPECT_TRUE(MechanicsSetup::LoadFieldAccepts("1.5", "1.5."));  // the keys allow it; storing refuses it
    EXPECT_FALSE(MechanicsSetup::LoadFieldAccepts("1234567", "12345678"));
    EXPECT_FALSE(MechanicsSetup::LoadFieldAccepts("", "1e3"));
}

// A Travix project as the controller type selection makes it.
struct DriveProject : ProjectFixture {
    // Sets up the project the way choosing a Travix controller does: type, family, defaults, then
    // a project reset.
    DriveProject() : ProjectFixture(QStringLiteral("K140"))
    {
        state.project.ControllerType = QStringLiteral("Travix");
        state.project.ControllerFamily = kFamilyTravix;
        SetTravixDefaults(state.drive);
        ResetProject(state);
    }
};

TEST_F(MechanicsSetupTest, ChoicesAreSavedInTheProjectFileAndReadBack)
{
    DriveProject saved;
    DriveSetup& setup = saved.state.drive.setup;
    setup.MechSystem = BeltDrives;
    MechanicsSetup m(setup, prompts, folder);
    ASSERT_TRUE(m.load());
    m.activate();
    m.selectPartNumber(1);
    m.selectLength(4);
    m.selectMoveUnit(move_unit::Millimetres);
    // The typed text is taken by OK without a separate storeLoad.
    m.loadTyped("12.5");  // the file keeps one decimal
    m.ok(axis);
    const QString file = saved.path("mech.kel");
    ASSERT_TRUE(SaveProjectFile(saved.state, file));

    DriveProject opened;
    // The opened project is filled and reset to defaults first, so the values checked below can
    // only have come from the file.
    FillDriveParamTable(opened.state.drive);
    SetTravixDefaults(opened.state.drive);
    ASSERT_TRUE(OpenProjectFile(opened.state, file));
    const DriveSetup& r = opened.state.drive.setup;
    EXPECT_EQ(r.MechSystem, BeltDrives);
    EXPECT_EQ(r.MechPartNumber, 1);
    EXPECT_EQ(r.MechLength, 4);
    EXPECT_EQ(r.MoveUnit, move_unit::Millimetres);
    EXPECT_EQ(r.LoadUnit, load_unit::Kilograms);
    EXPECT_DOUBLE_EQ(r.LoadMassOrInertia, 12.5);
    EXPECT_EQ(r.GearRatioMotorRevs, 1);
    // Recomputed on reading as on opening: belt part 1 in millimetres is 1 : 120.
    EXPECT_EQ(r.GearRatioDistance, 120);

    // The dialog opens on what the file gave.
    MechanicsSetup again(opened.state.drive.setup, prompts, folder);
    ASSERT_TRUE(again.load());
    again.activate();
    EXPECT_EQ(again.view().partIndex, 1);
    EXPECT_EQ(again.view().lengthIndex, 4);
    EXPECT_EQ(again.view().loadText, "12.5");
}

class DamagedCatalogueTest : public MechanicsSetupTest {
protected:
    // Runs statements on the test's own copy of Mech.mdb. Successive calls build on one another.
    void Damage(const QStringList& statements) { MakeDatabase(Path("Mech.mdb"), statements); }

    // Opens and runs `act`; returns the one message shown.
    QString FailureOf(const std::function<void(MechanicsSetup&)>& act)
    {
        prompts.shown.clear();
        mech = std::make_unique<MechanicsSetup>(s(), prompts, folder);
        if (mech->load()) {
            mech->activate();
            if (!mech->failed())
                act(*mech);
        }
        EXPECT_TRUE(mech->failed());
        EXPECT_EQ(prompts.shown.size(), 1u);
        // Returns empty text when no message was shown, so the comparison fails rather than
        // indexing an empty list.
        return prompts.shown.empty() ? QString() : prompts.shown[0].text;
    }

    QString Prefix() const { return "The mechanical systems cannot be read from " + Path("Mech.mdb") + ": "; }
};

TEST_F(DamagedCatalogueTest, MissingDataIsNamedOnce)
{
    const auto nothing = [](MechanicsSetup&) {};
    QFile::remove(Path("Mech.mdb"));
    EXPECT_EQ(FailureOf(nothing), Prefix() + "the file does not exist.");

    Damage({"CREATE TABLE Other (x)"});
    EXPECT_EQ(FailureOf(nothing), Prefix() + "it has no table \"MechSystemList\".");

    // A table named Ghost is listed, but no such table exists yet.
    Damage({"CREATE TABLE MechSystemList (MechSysName TEXT, ExtDisplay TEXT, MassEntry TEXT)",
            "INSERT INTO MechSystemList VALUES ('Ghost', 'Length (mm)', 'lb'), ('Motor Only', 'N/A', NULL)"});
    EXPECT_EQ(FailureOf(nothing), Prefix() + "it has no table \"Ghost\".");

    // The N/A system reads no MassEntry; the other has none.
    Damage(
        {"UPDATE MechSystemList SET MassEntry = NULL WHERE rowid = 1",
         "CREATE TABLE Ghost (PartNumber TEXT, GearRatioN REAL, GearRatioD REAL, GearRatioNE REAL, GearRatioDE REAL)",
         "INSERT INTO Ghost VALUES ('G1', 1, 1, 1, 1)"});
    EXPECT_EQ(FailureOf(nothing),
              Prefix() + "its table \"MechSystemList\" has no value in column \"MassEntry\" of row 0.");

    Damage({"UPDATE MechSystemList SET MassEntry = 'lb'"});
    // With MassEntry filled, the next thing read is Ghost's "Data File" column.
    EXPECT_EQ(FailureOf(nothing), Prefix() + "its table \"Ghost\" has no column \"Data File\".");
}

TEST_F(DamagedCatalogueTest, MissingRowsAndValuesOfLengthTables)
{
    // rowid 2 is row 1, which is read once length 1 is chosen.
    Damage({"UPDATE LS08Len SET Value = NULL WHERE rowid = 2"});
    EXPECT_EQ(FailureOf([](MechanicsSetup& m) { m.selectLength(1); }),
              Prefix() + "its table \"LS08Len\" has no value in column \"Value\" of row 1.");

    // Every LS08Len value is refilled so the first series opens. GearMotorRatio keeps rows 0 and
    // 1, so row 5 is missing.
    Damage({"UPDATE LS08Len SET Value = 0.1", "DELETE FROM GearMotorRatio WHERE rowid > 2"});
    EXPECT_EQ(FailureOf([](MechanicsSetup& m) {
                  m.selectSystem(Gearmotors);
                  m.selectLength(5);
              }),
              Prefix() + "its table \"GearMotorRatio\" has no row 5 (of 2 rows, counted from 0).");
}

}  // namespace
