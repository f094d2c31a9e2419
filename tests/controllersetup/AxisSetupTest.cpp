// The axis window's logic: the working copy, the type table, the tab conversions and the default
// cascade of a motor change.
#include "AxisSetup.h"
#include "AxisUnits.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

using namespace kel;
using kel::test::ProjectFixture;

namespace {

// Record indexes by mnemonic, as the setup table orders them.
int Rec(const char* mnemonic)
{
    for (int i = 0; i < 59; ++i)
        if (SetupMnemonic(i) == QLatin1String(mnemonic))
            return i;
    ADD_FAILURE() << mnemonic;
    return 0;
}

struct AxisFixture : ProjectFixture {
    AxisSetup axis{state};
    std::map<std::string, int> runs;

    explicit AxisFixture(const QString& type) : ProjectFixture(type)
    {
        axis.trace = [this](const char* h) { ++runs[h]; };
    }

    void set(const char* mnemonic, const QString& value)
    {
        state.project.SetupParameterTable[Rec(mnemonic)].Value = value;
    }
    QString get(const char* mnemonic) const { return value(Rec(mnemonic)); }
    QString work(const char* mnemonic) const { return axis.WorkingCopy[Rec(mnemonic)].Value; }

    // The user's choice in a list, as the window reports it.
    void chooseMotor(const QString& name)
    {
        axis.controls.motor.selected = static_cast<int>(axis.controls.motor.entries.indexOf(name));
        ASSERT_GE(axis.controls.motor.selected, 0) << qPrintable(name);
        axis.MotorCombo_Click();
    }
    void chooseDistance(const QString& name)
    {
        axis.controls.distance.selected = static_cast<int>(axis.controls.distance.entries.indexOf(name));
        ASSERT_GE(axis.controls.distance.selected, 0) << qPrintable(name);
        axis.DistanceCombo_Click();
    }
};

// A linear motor's code: the first of its pair at i, -(i + 2k) for the k-th resolution.
QString LinearName(int entry)
{
    return GetTables().LinearMotorNames[static_cast<size_t>(entry)];
}

}  // namespace

TEST(AxisSetup, OkWritesOnlyTheOwnedRecordsFromTheWorkingCopy)
{
    AxisFixture f("K150");
    f.axis.LoadAxisSetup();
    // The I/O and misc windows write their records meanwhile; OK must not undo that.
    auto& t = f.state.project.SetupParameterTable;
    for (int r : {6, 7, 8, 9, 10, 11, 21, 22, 23, 33, 55, 56, 57, 58, 59, 60})
        t[r].Value = QStringLiteral("other %1").arg(r);
    f.axis.controls.followingError.setNumber(1234);
    f.axis.controls.backlash.setNumber(2.5);
    f.state.project.ProjectModified = false;
    f.axis.OK();
    EXPECT_TRUE(f.state.project.ProjectModified);
    for (int r : {6, 7, 8, 9, 10, 11, 21, 22, 23, 33, 55, 56, 57, 58, 59, 60})
        EXPECT_EQ(t[r].Value, QStringLiteral("other %1").arg(r)) << r;
    EXPECT_EQ(f.get("FE"), "1234,750");
    EXPECT_EQ(f.get("BK"), "2.5,0");
}

TEST(AxisSetup, TypesShowAndEnableTheirControls)
{
    const struct {
        const char* type;
        bool polarity, current, note, inductance, antiRes, idle, inRange, pm, tuning, maintenance;
        double maximum;
        int bar;
        int axes;
    } cases[] = {
        {"K140", true, false, false, false, false, false, false, true, false, true, 10.0, 300, 1},
        {"K150", true, false, false, false, false, false, false, true, false, true, 10.0, 300, 2},
        {"Q3140", false, false, false, false, false, false, true, false, true, false, 10.0, 300, 1},
        {"Q3150", false, false, false, false, false, false, true, false, true, false, 10.0, 300, 2},
        {"V5140", false, false, true, false, false, false, false, true, false, true, 10.0, 300, 1},
        {"V5150", false, false, true, false, false, false, false, true, false, true, 10.0, 300, 2},
        {"Calyra", false, true, true, true, true, true, false, true, false, true, 7.91, 79, 1},
        {"Calyra240V", false, true, true, true, true, true, false, true, false, true, 4.01, 40, 1},
        {"Calyra23", false, true, true, true, true, true, false, true, false, true, 3.01, 30, 1},
    };
    for (const auto& c : cases) {
        AxisFixture f(c.type);
        int selections = 0;
        f.axis.selectController = [&] { ++selections; };
        f.axis.LoadAxisSetup();
        const AxisTypeRules& r = f.axis.rules;
        EXPECT_EQ(selections, 0);
        EXPECT_EQ(f.axis.labelName, c.type);
        EXPECT_EQ(r.polarityFrames, c.polarity) << c.type;
        EXPECT_EQ(r.motorCurrentFrame, c.current) << c.type;
        EXPECT_EQ(r.currentNote, c.note) << c.type;
        EXPECT_EQ(r.inductanceWave, c.inductance) << c.type;
        EXPECT_EQ(r.antiResFrame, c.antiRes) << c.type;
        EXPECT_EQ(r.idleRest, c.idle) << c.type;
        EXPECT_EQ(r.inRangeFields, c.inRange) << c.type;
        EXPECT_EQ(r.pmFields, c.pm) << c.type;
        EXPECT_EQ(r.tuningClamping, c.tuning) << c.type;
        EXPECT_EQ(r.positionMaintenance, c.maintenance) << c.type;
        EXPECT_EQ(r.currentMaximum, c.maximum) << c.type;
        EXPECT_EQ(r.currentBarMaximum, c.bar) << c.type;
        EXPECT_EQ(f.axis.controls.motorCurrent.rules().maximum, c.maximum) << c.type;
        EXPECT_EQ(f.axis.enabledAxisButtons, c.axes) << c.type;
        EXPECT_EQ(f.axis.selectedAxis, 0);
        EXPECT_EQ(f.runs["AxisNum_Click"], 1) << c.type;  // selecting "Axis 1" runs its handler once
    }
}

TEST(AxisSetup, ATypeNoneOfTheNineGoesThroughTheTypeSelection)
{
    AxisFixture f("K140");
    f.state.project.ControllerType = "K9000";
    int selections = 0;
    f.axis.selectController = [&] {
        ++selections;
        f.setType("Q3150");
    };
    f.axis.LoadAxisSetup();
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(f.axis.labelName, "Q3150");
    EXPECT_TRUE(f.axis.rules.tuningClamping);
    EXPECT_EQ(f.axis.enabledAxisButtons, 2);

    // Still none of the nine: asked once more, the type's settings skipped, and the load goes on.
    AxisFixture g("K140");
    g.state.project.ControllerType = "K9000";
    g.state.project.AxisCount = 4;
    selections = 0;
    g.axis.selectController = [&] { ++selections; };
    g.axis.LoadAxisSetup();
    EXPECT_EQ(selections, 2);
    EXPECT_FALSE(g.axis.typeKnown());
    EXPECT_EQ(g.axis.controls.motor.entries, QStringList{"None"});
    EXPECT_EQ(g.axis.enabledAxisButtons, 4);
    g.axis.OK();
}

TEST(AxisSetup, EachAxisEditsItsOwnItem)
{
    AxisFixture f("K150");
    f.set("GR", "3:4");  // one item for both axes
    f.set("FE", "100,200");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.followingError.text(), "100");
    f.axis.controls.followingError.setNumber(111);
    f.axis.selectedAxis = 1;
    f.axis.AxisNum_Click(1);
    EXPECT_EQ(f.axis.CurrentAxis, 1);
    EXPECT_EQ(f.axis.controls.followingError.text(), "200");
    EXPECT_EQ(f.axis.controls.ratioA.text(), "3");  // the last item stands for every axis
    f.axis.controls.followingError.setNumber(222);
    f.axis.controls.ratioA.setNumber(9);  // the value grows to the second axis
    f.axis.AxisNum_Click(0);
    f.axis.AxisNum_Click(1);
    EXPECT_EQ(f.axis.controls.ratioA.text(), "9");
    f.axis.OK();
    EXPECT_EQ(f.get("FE"), "111,222");
    EXPECT_EQ(f.get("GR"), "3:4,9:4");
}

// An edit on axis 2 of a value the project does not hold: the first item is what the window
// showed for it, which is no "0" for every control.
TEST(AxisSetup, AnAbsentValueGrowsWithWhatTheWindowShowedForTheFirstAxis)
{
    const struct {
        const char* type;
        const char* motors;
        const char* mnemonic;
        std::function<void(AxisFixture&)> edit;
        const char* stored;
    } rows[] = {
        {"K150", "11,11", "MD", [](AxisFixture& f) { f.axis.controls.motorDirection = 0; }, "1,0"},  // "Direction -"
        {"K150", "11,11", "GR", [](AxisFixture& f) { f.axis.controls.ratioA.setNumber(9); }, "0:0,9:0"},
        {"K150", "11,11", "FE", [](AxisFixture& f) { f.axis.controls.followingError.setNumber(25); }, "0,25"},
        {"Q3150", "-1,-1", "DU", [](AxisFixture& f) { f.chooseDistance("mm"); }, "16,6"},  // linear: micrometres
    };
    for (const auto& row : rows) {
        AxisFixture f(row.type);
        f.set("MT", row.motors);
        f.set(row.mnemonic, "");
        f.axis.LoadAxisSetup();
        f.axis.selectedAxis = 1;
        f.axis.AxisNum_Click(1);
        row.edit(f);
        f.axis.OK();
        EXPECT_EQ(f.get(row.mnemonic), row.stored) << row.mnemonic;
    }
}

TEST(AxisSetup, ChoosingAMotorAppliesItsDefaults)
{
    // The stepper of a V5140: the defaults of code 10.
    AxisFixture f("V5140");
    for (const auto& [m, v] : std::map<const char*, const char*>{
             {"HM", "2"}, {"MV", "7"}, {"FE", "1"}, {"DU", "5"}, {"VU", "1"}, {"AU", "0"}, {"HS", "0"}})
        f.set(m, v);
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.motor.entries, QStringList{"Stepper"});
    f.runs.clear();
    f.chooseMotor("Stepper");
    EXPECT_EQ(f.runs["MotorCombo_Click"], 1);
    EXPECT_EQ(f.runs["DistanceCombo_Click"], 2);  // the mechanics load, then the cascade's own fill
    f.axis.OK();
    EXPECT_EQ(f.get("HM"), "0");
    EXPECT_EQ(f.get("HS"), "1");
    EXPECT_EQ(f.get("MV"), "100");
    EXPECT_EQ(f.get("FE"), "8000");
    EXPECT_EQ(f.get("DU"), "1");
    EXPECT_EQ(f.get("VU"), "2");
    EXPECT_EQ(f.get("AU"), "2");
    EXPECT_EQ(f.get("AM"), "0.002");
    EXPECT_EQ(f.get("MT"), "10");

    // A rotary servo motor whose only resolution is 8000, chosen while another is set: 8000 is
    // taken as the user's choice, with its gains and following error.
    AxisFixture q("Q3140");
    q.set("MR", "3");
    q.set("KP", "1");
    q.axis.LoadAxisSetup();
    q.runs.clear();
    q.chooseMotor("KM-2310 110V");
    EXPECT_EQ(q.axis.controls.resolution.entries, QStringList{"8000"});
    EXPECT_EQ(q.axis.ResolutionCode, "5");
    EXPECT_EQ(q.axis.MotorCode, "1");
    EXPECT_FALSE(q.axis.controls.encoderResolutionEnabled);
    EXPECT_EQ(q.axis.controls.encoderResolution.text(), "8000");
    EXPECT_EQ(q.axis.controls.picture, MotorPicture::ServoController);
    std::int32_t kp = 0, ki = 0, kv = 0;
    LookupServoGains(1, kp, ki, kv);
    q.axis.OK();
    EXPECT_EQ(q.get("MR"), "5");
    EXPECT_EQ(q.get("KP"), QString::number(kp));
    EXPECT_EQ(q.get("KI"), QString::number(ki));
    EXPECT_EQ(q.get("KV"), QString::number(kv));
    EXPECT_EQ(q.get("FE"), "8000");
    EXPECT_EQ(q.get("FV"), "0");
    EXPECT_EQ(q.get("MV"), "100");
    EXPECT_EQ(q.get("HM"), "1");

    // "Other": 8000 chosen for it, all twelve resolutions offered, the encoder resolution open.
    AxisFixture o("Q3150");
    o.axis.LoadAxisSetup();
    o.chooseMotor("Other");
    EXPECT_EQ(o.axis.controls.resolution.entries.size(), 12);
    EXPECT_EQ(o.axis.controls.resolution.text(), "8000");
    EXPECT_EQ(o.axis.ResolutionCode, "5");
    EXPECT_TRUE(o.axis.controls.encoderResolutionEnabled);
    EXPECT_EQ(o.axis.controls.picture, MotorPicture::Placeholder);
    EXPECT_EQ(o.axis.controls.fv.number(), 0);
}

TEST(AxisSetup, LinearMotorsTakeTheirResolutionFromTheirCode)
{
    AxisFixture f("Q3140");
    f.set("MT", "-3");  // the first motor at 5 um
    f.set("MR", "11");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.motor.text(), LinearName(1));
    EXPECT_EQ(f.axis.controls.resolution.entries.size(), 4);
    EXPECT_EQ(f.axis.controls.resolution.text(), QString::fromUtf8("5\xc2\xb5m"));
    EXPECT_TRUE(f.axis.controls.linearLabels);
    EXPECT_EQ(f.axis.controls.encoderResolutionCaption, "Resolution");
    EXPECT_EQ(f.axis.controls.picture, MotorPicture::LinearMotor);
    EXPECT_FALSE(f.axis.controls.ratioEnabled);
    EXPECT_EQ(f.axis.controls.ratioLeftCaption, "um");
    // The resolution the code implies is the one shown and the one stored, with the encoder
    // resolution a linear motor fixes.
    f.axis.OK();
    EXPECT_EQ(f.get("MR"), "500");
    EXPECT_EQ(f.get("MT"), "-3");
    EXPECT_EQ(f.get("ER"), "0");

    // Another resolution chosen: the motor's code follows, with the following-error default.
    f.axis.LoadAxisSetup();
    f.axis.controls.resolution.selected = 2;  // 1 um
    f.axis.MotorResCombo_Click();
    EXPECT_EQ(f.axis.MotorCode, "-5");
    EXPECT_EQ(f.axis.WorkingCopy[Rec("FE")].Value, LookupDefaultFE(-5));
    f.axis.OK();
    EXPECT_EQ(f.get("MR"), "100");

    // Choosing a linear motor: micrometres, the preset ratio, its own velocity.
    AxisFixture g("Q3140");
    g.axis.LoadAxisSetup();
    g.chooseMotor(LinearName(9));
    EXPECT_EQ(g.axis.MotorCode, "-9");
    EXPECT_EQ(g.axis.controls.distance.entries.size(), 6);
    g.axis.OK();
    EXPECT_EQ(g.get("DU"), "16");
    EXPECT_EQ(g.get("VU"), "0");
    EXPECT_EQ(g.get("AU"), "2");
    EXPECT_EQ(g.get("MV"), "5000");
    EXPECT_EQ(g.get("HS"), "0");
    EXPECT_EQ(g.get("GR"), "1:1");
    EXPECT_EQ(g.get("MR"), "1000");
    EXPECT_EQ(g.get("FE"), LookupDefaultFE(-9));
}

// A stored item that a list, option, toggle or check box cannot show is shown as none where the
// control can show none, and stays as stored until the user chooses; items of other kinds fall
// back as their fields do.
TEST(AxisSetup, StoredItemsTheControlsCannotShowStayUntilTheUserChooses)
{
    AxisFixture f("Q3140");
    const std::map<const char*, const char*> outside = {
        {"EL", "7"},  {"FL", "-1"}, {"EM", "9"},   {"HM", "5"}, {"CU", "3"},   {"DU", "40"}, {"VU", "7"},
        {"AU", "-2"}, {"JE", "2"},  {"ET", "0.5"}, {"AH", "3"}, {"MD", "2"},   {"MH", "X"},  {"WA", "5"},
        {"IL", "2"},  {"RE", "-1"}, {"HS", "9"},   {"HE", "4"}, {"HF", "1.0"}, {"AW", "7"}};
    for (const auto& [m, v] : outside)
        f.set(m, v);
    for (const auto& [m, v] : std::map<const char*, const char*>{
             {"HO", "xyz"}, {"MR", "-4"}, {"MT", "9"}, {"BK", "1e400"}, {"FA", "9999999999"}, {"SR", "words"}})
        f.set(m, v);
    f.set("FE", "1234");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.encoderMode, -1);
    EXPECT_EQ(f.axis.controls.enablePolarity, -1);
    EXPECT_EQ(f.axis.controls.homeMode, -1);
    EXPECT_EQ(f.axis.controls.clampUnits, -1);
    EXPECT_EQ(f.axis.controls.distance.text(), "steps");
    EXPECT_EQ(f.axis.controls.velocity.selected, 0);
    EXPECT_EQ(f.axis.controls.acceleration.text(), QString::fromUtf8("rps\xc2\xb2"));
    EXPECT_EQ(f.axis.controls.homeOffset, "xyz");
    EXPECT_TRUE(f.prompts.shown.empty());
    f.axis.OK();
    for (const auto& [m, v] : outside)
        EXPECT_EQ(f.get(m), v) << m;
    // "Other" with a resolution no entry has: kept, the following error and gains with it; a gain
    // outside its field's range stays as stored for the field's check at OK, and so does an item
    // that is no number.
    const std::map<const char*, const char*> kept = {{"HO", "xyz"},        {"BK", "1e400"}, {"SR", "words"},
                                                     {"FA", "9999999999"}, {"MR", "-4"},    {"FE", "1234"}};
    for (const auto& [m, v] : kept)
        EXPECT_EQ(f.get(m), v) << m;

    // The user's choice writes the code chosen.
    AxisFixture c("Q3140");
    c.set("EM", "9");
    c.set("CU", "3");
    c.axis.LoadAxisSetup();
    c.axis.controls.encoderMode = 2;
    c.axis.controls.clampUnits = 1;
    c.axis.OK();
    EXPECT_EQ(c.get("EM"), "2");
    EXPECT_EQ(c.get("CU"), "1");

    // A rotary resolution past the list: no entry shown, the item kept.
    for (const char* stored : {"-4", "20"}) {
        AxisFixture v("V5140");
        v.set("MR", stored);
        v.set("FE", "1234");
        v.set("KP", "77");
        v.axis.LoadAxisSetup();
        EXPECT_EQ(v.axis.controls.resolution.selected, -1);
        EXPECT_EQ(v.axis.controls.resolution.text(), "");
        v.axis.OK();
        EXPECT_EQ(v.get("MR"), stored);
        EXPECT_EQ(v.get("FE"), "1234");
        EXPECT_EQ(v.get("KP"), "77");
    }
    // Motor codes the list does not have: no motor shown, the code kept with what its defaults
    // would set, and the encoder resolution the code fixes shown but not written.
    const std::pair<const char*, const char*> motors[] = {
        {"Q3140", "-60"}, {"Q3140", "40"}, {"V5140", "12"}, {"K140", "0"}};
    for (const auto& [type, stored] : motors) {
        AxisFixture l(type);
        l.set("MT", stored);
        l.set("FE", "1234");
        l.set("ER", "4321");
        l.axis.LoadAxisSetup();
        EXPECT_EQ(l.axis.controls.motor.selected, -1) << stored;
        EXPECT_EQ(l.axis.controls.motor.text(), "") << stored;
        EXPECT_EQ(l.axis.isLinear(), QString(stored) == "-60") << stored;
        EXPECT_TRUE(l.prompts.shown.empty());
        EXPECT_TRUE(l.axis.OK());
        EXPECT_EQ(l.get("MT"), stored);
        EXPECT_EQ(l.get("FE"), "1234") << stored;
        EXPECT_EQ(l.get("ER"), "4321") << stored;
    }
    // The user's choices: a resolution picked while no motor is shown keeps the stored motor; a
    // motor picked writes its code and the encoder resolution it fixes.
    AxisFixture r("Q3140");
    r.set("MT", "-60");
    r.set("ER", "4321");
    r.axis.LoadAxisSetup();
    r.axis.controls.resolution.selected = 1;  // 5 um
    r.axis.MotorResCombo_Click();
    EXPECT_EQ(r.axis.MotorCode, "-60");
    EXPECT_TRUE(r.axis.OK());
    EXPECT_EQ(r.get("MT"), "-60");
    EXPECT_EQ(r.get("MR"), "500");
    r.axis.LoadAxisSetup();
    r.chooseMotor("KM-2310 110V");
    EXPECT_TRUE(r.axis.OK());
    EXPECT_EQ(r.get("MT"), "1");
    EXPECT_EQ(r.get("ER"), "8000");
    // A resolution the user changes to a negative code stores 8.
    AxisFixture h("K140");
    h.axis.LoadAxisSetup();
    h.axis.ResolutionCode = "-4";
    h.axis.OK();
    EXPECT_EQ(h.get("MR"), "8");
}

TEST(AxisSetup, MotorCurrentAndEncoderFieldsByType)
{
    AxisFixture f("Calyra");
    f.set("MI", "8");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.motorCurrent.text(), "0");
    f.axis.OK();
    EXPECT_EQ(f.get("MI"), "0");
    f.set("MI", "7.9");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.motorCurrent.text(), "7.9");

    // A K140 shows the PM fields and writes its in-range time as 0.
    AxisFixture k("K140");
    k.set("IT", "10");
    k.set("IR", "33");
    k.axis.LoadAxisSetup();
    EXPECT_EQ(k.axis.controls.pmDeadband.text(), "33");
    EXPECT_EQ(k.axis.controls.inRange.text(), "0");
    k.axis.OK();
    EXPECT_EQ(k.get("IT"), "0");
    EXPECT_EQ(k.get("IR"), "33");

    // The servo controllers the other way round.
    AxisFixture q("Q3140");
    q.set("IR", "33");
    q.set("PG", "12");
    q.axis.LoadAxisSetup();
    EXPECT_EQ(q.axis.controls.inRange.text(), "33");
    EXPECT_EQ(q.axis.controls.pmGain.text(), "0");
    q.axis.OK();
    EXPECT_EQ(q.get("PG"), "0");
    EXPECT_EQ(q.get("IR"), "33");
}

TEST(AxisSetup, MechanicsListsFollowTheDistanceUnit)
{
    AxisFixture f("V5150");
    f.set("DU", "1,1");
    f.set("VU", "2,2");
    f.set("AU", "2,2");
    f.set("AM", "5,5");
    f.axis.LoadAxisSetup();
    const AxisControls& c = f.axis.controls;
    EXPECT_EQ(c.distance.text(), "revs");
    EXPECT_EQ(c.velocity.entries, (QStringList{"revs/sec", "revs/min", "rps", "rpm"}));
    EXPECT_EQ(c.velocity.text(), "rps");
    EXPECT_EQ(c.acceleration.text(), "seconds");
    EXPECT_EQ(c.accelLimit.text(), "5");  // the stored limit wins over the list's preset
    EXPECT_EQ(c.velocityUnitLabel, "(rps)");
    EXPECT_EQ(c.distanceUnitLabel, "(revs)");
    EXPECT_EQ(c.ratioLeftCaption, "Motor Revs");
    EXPECT_EQ(c.ratioRightCaption, "revs");

    f.chooseDistance("inches");
    EXPECT_EQ(c.velocity.entries[0], "inches/sec");
    EXPECT_EQ(c.velocity.text(), "rps");
    EXPECT_EQ(c.acceleration.entries[0], QString::fromUtf8("inches/sec\xc2\xb2"));
    EXPECT_EQ(c.acceleration.text(), "seconds");
    EXPECT_EQ(c.accelLimit.text(), "0.002");
    EXPECT_EQ(c.ratioRightCaption, "inches");
    f.axis.controls.acceleration.selected = 0;
    f.axis.AccelerationCombo_Click();
    EXPECT_EQ(c.accelLimit.text(), "999999");
    EXPECT_EQ(c.accelUnitLabel, QString::fromUtf8("(inches/sec\xc2\xb2)"));
    f.axis.OK();
    EXPECT_EQ(f.get("DU"), "2,1");
    EXPECT_EQ(f.get("AU"), "0,2");

    // A linear motor: DU 1 is not offered, so micrometres; VU 2 and AU 2 read for the short lists.
    // OK writes the units shown.
    AxisFixture g("Q3150");
    g.set("MT", "-1,-1");
    g.set("DU", "1,1");
    g.set("VU", "2,2");
    g.set("AU", "2,2");
    g.set("GR", "5,7");
    g.axis.LoadAxisSetup();
    EXPECT_EQ(g.axis.controls.distance.text(), QString::fromUtf8("\xc2\xb5m"));
    EXPECT_EQ(g.axis.controls.velocity.text(), QString::fromUtf8("\xc2\xb5m/sec"));
    EXPECT_EQ(g.axis.controls.acceleration.text(), "seconds");
    EXPECT_EQ(g.axis.controls.ratioA.text(), "0");  // GR without a colon
    EXPECT_EQ(g.axis.controls.ratioB.text(), "5");
    g.chooseDistance("mils");
    EXPECT_EQ(g.axis.controls.ratioA.text(), "254");
    EXPECT_EQ(g.axis.controls.ratioB.text(), "10");
    g.axis.OK();
    EXPECT_EQ(g.get("DU"), "3,1");
    EXPECT_EQ(g.get("VU"), "0,2");  // "mils/sec", as the list shows it
    EXPECT_EQ(g.get("AU"), "2,2");
    EXPECT_EQ(g.get("GR"), "254:10,7");
}

TEST(AxisSetup, UnitTextsAndCodes)
{
    EXPECT_EQ(DistanceEntries(true).join(' '), QString::fromUtf8("\xc2\xb5m mm cm meters mils inches"));
    EXPECT_EQ(DistanceEntries(false).size(), 17);
    const struct {
        const char* code;
        bool linear;
        int velocity;
        int acceleration;
    } cases[] = {{"0", false, 0, 0},  {"1", false, 1, 1}, {"2", false, 2, 2}, {"3", false, 3, 1},  {"4", false, 0, 1},
                 {"-1", false, 0, 1}, {"1", true, 1, 0},  {"2", true, 0, 1},  {"1.0", true, 0, 0}, {"x", false, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(VelocityIndexForCode(c.code, c.linear), c.velocity) << c.code;
        EXPECT_EQ(AccelerationIndexForCode(c.code, c.linear), c.acceleration) << c.code;
    }
    EXPECT_EQ(VelocityCodeForIndex(2, false), "2");
    EXPECT_EQ(VelocityCodeForIndex(-1, false), "2");
    EXPECT_EQ(VelocityCodeForIndex(3, true), "0");
    EXPECT_EQ(AccelerationCodeForIndex(1, true), "2");
    EXPECT_EQ(AccelerationCodeForIndex(2, false), "2");
    EXPECT_EQ(DistanceCodeForText("index"), "15");
    EXPECT_EQ(DistanceCodeForText("furlongs"), "0");
    EXPECT_EQ(ParseGearRatio("5").a, 0);
    EXPECT_EQ(ParseGearRatio("5").b, 5);
    EXPECT_EQ(ParseGearRatio("3:x").b, 0);
    int a = 0, b = 0;
    EXPECT_TRUE(LinearRatioPreset("meters", a, b));
    EXPECT_EQ(a, 1000000);
    EXPECT_FALSE(LinearRatioPreset("revs", a, b));
}

TEST(AxisSetup, HomeOffsetIsShownFormattedAndCheckedAsTyped)
{
    const struct {
        const char* stored;
        const char* shown;
    } shown[] = {
        {"2.5", "2.5"},     {"3", "3"},   {"-12.34567", "-12.3457"}, {"abc", "0"},           {"", "0"}, {"1e400", "0"},
        {"0.00004", "0.0"}, {"-7", "-7"}, {"2.00005", "2.0001"},     {"-0.00005", "-0.0001"}};
    for (const auto& c : shown)
        EXPECT_EQ(HomeOffsetShown(c.stored), c.shown) << c.stored;

    const QString numeric = "Home Offset must be numeric.";
    const QString nine = "Home offset must be less than 9 digits";
    const QString decimals = "Home offset can not have more than 4 decimal digits";
    const QString ninePoint = "Home offset can not have more than 9 digits,including decimal point";
    const struct {
        const char* text;
        QString message;
    } checks[] = {
        {"", ""},
        {"1.50000", ""},
        {"-", numeric},
        {".", numeric},
        {"1.2.3", numeric},
        {"1,5", numeric},
        {"12a", numeric},
        {"-.5", ""},
        {"1e5", ""},
        {"1e", numeric},
        {"123456789", ""},
        {"1234567890", nine},
        {"12345.6789", ninePoint},
        {"1.23456", decimals},
        {"1.2345", ""},
        {"-1234567.8", ninePoint},
        {"100.", ""},
        {"1234567890.000", nine},
    };
    for (const auto& c : checks)
        EXPECT_EQ(HomeOffsetMessage(c.text), c.message) << c.text;

    // In the window's logic: a stored offset is shown, unchecked, and meets the check at OK, where
    // refused text becomes the "0" the next OK takes; typed text is stored as typed.
    AxisFixture f("K140");
    f.set("HO", "1234567890");
    f.axis.LoadAxisSetup();
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_EQ(f.axis.controls.homeOffset, "1234567890");
    EXPECT_FALSE(f.axis.OK());
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text, nine);
    EXPECT_EQ(f.axis.controls.homeOffset, "0");
    EXPECT_EQ(f.get("HO"), "1234567890");
    EXPECT_TRUE(f.axis.OK());
    EXPECT_EQ(f.get("HO"), "0");
    f.axis.controls.homeOffset = "1.50000";
    f.axis.controls.homeOffsetEdited = true;
    EXPECT_TRUE(f.axis.HomeOffsetText_Change());
    EXPECT_TRUE(f.axis.OK());
    EXPECT_EQ(f.get("HO"), "1.50000");

    // Untyped, a stored offset stays as it is written however the box shows it; one that is no
    // number is shown as it is written and meets no check.
    for (const char* stored : {"-12.34567", "1.50", "+7", "2e3", "", "12abc", "\"1,5\""}) {
        AxisFixture g("K140");
        g.set("HO", stored);
        g.axis.LoadAxisSetup();
        EXPECT_TRUE(g.axis.OK());
        EXPECT_EQ(g.get("HO"), stored);
    }
}

TEST(AxisSetup, HomeSwitchOptionsReadBackTheirTexts)
{
    for (const char* he : {"0", "1"}) {
        AxisFixture f("V5140");
        f.set("HE", he);
        f.set("HF", he);
        f.set("HS", he);
        f.set("ET", he);
        f.axis.LoadAxisSetup();
        EXPECT_EQ(f.axis.controls.homeEdge, he[0] == '0' ? 1 : 0);  // "Negative" for 0
        EXPECT_EQ(f.axis.controls.homeFinal, he[0] == '0' ? 0 : 1);
        f.axis.OK();
        for (const char* m : {"HE", "HF", "HS", "ET"})
            EXPECT_EQ(f.get(m), he) << m;
    }
}

TEST(AxisSetup, GainChecksRaiseTheInRangeWindow)
{
    AxisFixture f("Q3140");
    f.set("IR", "2");
    f.axis.LoadAxisSetup();
    f.axis.controls.antiHunt = true;
    f.axis.AntiHuntCB_Click();
    EXPECT_EQ(f.axis.controls.inRange.text(), "5");
    f.axis.controls.inRange.setNumber(8);
    f.axis.controls.antiInertial = true;
    f.axis.AntiInertialCB_Click();
    EXPECT_EQ(f.axis.controls.inRange.text(), "8");
    f.axis.controls.antiHunt = false;
    f.axis.controls.inRange.setNumber(1);
    f.axis.AntiHuntCB_Click();
    EXPECT_EQ(f.axis.controls.inRange.text(), "1");

    // A stored tick is no user's tick: loading leaves the window as stored.
    AxisFixture g("Q3140");
    g.set("IR", "0");
    g.set("AW", "1");
    g.axis.LoadAxisSetup();
    EXPECT_EQ(g.axis.controls.inRange.text(), "0");
    g.axis.OK();
    EXPECT_EQ(g.get("IR"), "0");
}

TEST(AxisSetup, SinglePrecisionValuesAreShownRoundedAndWrittenAsStored)
{
    AxisFixture f("K140");
    f.set("JA", ".1");
    f.set("JL", "0.30000001");
    f.set("MV", "123.456789");
    f.set("BV", "-2.5");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.jogAccel.text(), "0.1");
    EXPECT_EQ(f.axis.controls.maxVelocity.text(), "123.45679");
    f.axis.OK();
    EXPECT_EQ(f.get("JA"), ".1");
    EXPECT_EQ(f.get("JL"), "0.30000001");
    EXPECT_EQ(f.get("MV"), "123.456789");
    EXPECT_EQ(f.get("BV"), "-2.5");
}

// A Q3140 axis without a motor has no resolution in its list ("NA"): loading it, once for the window
// and once for the "Axis 1" selection, runs none of the list's rules, and the following error and
// gains stay as stored.
TEST(AxisSetup, LoadingAResolutionTheListHasNotRunsNoRule)
{
    AxisFixture f("Q3140");
    f.set("FE", "1234");
    f.set("KP", "77");
    const QString mr = f.get("MR");
    f.axis.LoadAxisSetup();
    EXPECT_EQ(f.axis.controls.resolution.entries, QStringList{"NA"});
    EXPECT_EQ(f.axis.controls.resolution.text(), "NA");
    EXPECT_EQ(f.work("FE"), "1234");
    EXPECT_EQ(f.work("KP"), "77");
    EXPECT_EQ(f.axis.controls.followingError.text(), "1234");
    f.axis.OK();
    EXPECT_EQ(f.get("MR"), mr);
    EXPECT_EQ(f.get("FE"), "1234");
    EXPECT_EQ(f.get("KP"), "77");
}
