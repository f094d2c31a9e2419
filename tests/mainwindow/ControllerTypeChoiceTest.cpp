/*
 * Tests the controller type choice: a fixed table of eleven options, looked up by index or by
 * exact type name, and ControllerTypeSelection, which opens at the project's type or at the last
 * selection, takes select calls and applies the chosen type on confirm. Confirming resets the
 * setup parameters to the type's defaults and clears the firmware revision. It first asks an
 * OK/Cancel warning when a different type was already set, but skips that question in startup
 * upload mode. For kFamilyTravix types it also loads the drive defaults. The fixture supplies
 * planned prompt answers, records the questions shown, and RecordingCommands records the menu
 * calls made.
 */
#include "ControllerTypeChoice.h"

#include "ProjectFixture.h"
#include "RecordingCommands.h"

#include <gtest/gtest.h>

using namespace kel;
using kel::test::ProjectFixture;
using kel::test::RecordingCommands;

namespace {

// A project of the given type, K150 by default. DialogCancelled starts true and the firmware
// revision starts as "2.4", so a test can see a confirm clear the flag and the revision; commands
// records calls against the same state.
struct TypeFixture : ProjectFixture {
    RecordingCommands commands{state};

    explicit TypeFixture(const QString& type = QStringLiteral("K150")) : ProjectFixture(type)
    {
        state.windows.DialogCancelled = true;
        state.project.FirmwareRevision = QStringLiteral("2.4");
    }

    // Makes the project a one-axis kFamilyTravix project of the given type name. Only these three
    // fields change, so the setup table still holds the fixture's first defaults.
    void makeTravix(const QString& type)
    {
        state.project.ControllerType = type;
        state.project.ControllerFamily = kFamilyTravix;
        state.project.AxisCount = 1;
    }

    // Builds a separate fixture of the given type and returns its setup table: the defaults a
    // confirm is expected to reproduce. The current fixture is not touched.
    SetupParameterTable defaultsOf(const QString& type) const
    {
        ProjectFixture fresh(type);
        return fresh.state.project.SetupParameterTable;
    }
};

// Compares only each record's Value, walking over a's size; b is indexed the same way, so it must
// hold at least as many records as a.
bool SameValues(const SetupParameterTable& a, const SetupParameterTable& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].Value != b[i].Value)
            return false;
    }
    return true;
}

}  // namespace

// The table fills indexes 0 to 9 and 14, and each type name maps back to its own index. Lookup by
// type is exact: "Calyra 240V" is a caption and not a type name, and "travix" differs in case, so
// both give -1.
TEST(ControllerTypeChoice, OptionsStandForTheElevenTypes)
{
    const struct {
        int index;
        const char* caption;
        ControllerGroup group;
        const char* type;
        int axes;
        int family;
    } expected[] = {
        {0, "V5140", ControllerGroup::Steppers, "V5140", 1, -1},
        {1, "V5150", ControllerGroup::Steppers, "V5150", 2, -1},
        {2, "K140 Indexer", ControllerGroup::Indexers, "K140", 1, -1},
        {3, "K150 Indexer", ControllerGroup::Indexers, "K150", 2, -1},
        {4, "Q3140", ControllerGroup::Servos, "Q3140", 1, -1},
        {5, "Q3150", ControllerGroup::Servos, "Q3150", 2, -1},
        {6, "Calyra", ControllerGroup::Steppers, "Calyra", 1, -1},
        {7, "Calyra 240V", ControllerGroup::Steppers, "Calyra240V", 1, -1},
        {8, "Calyra23", ControllerGroup::Steppers, "Calyra23", 1, -1},
        {9, "Travix Orvane", ControllerGroup::Steppers, "Travix - Orvane", 1, 3},
        {14, "Travix", ControllerGroup::Steppers, "Travix", 1, 3},
    };
    ASSERT_EQ(ControllerOptions().size(), std::size(expected));
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        const ControllerOption* o = ControllerOptionByIndex(e.index);
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->caption, e.caption);
        EXPECT_EQ(o->group, e.group);
        EXPECT_STREQ(o->typeName, e.type);
        EXPECT_EQ(o->axisCount, e.axes);
        EXPECT_EQ(o->family, e.family);
        EXPECT_EQ(ControllerOptionIndexForType(QString::fromLatin1(e.type)), e.index);
    }
    // Each gap in the index range is checked: below 0, the hole between 9 and 14, and past 14.
    for (int missing : {-1, 10, 13, 15})
        EXPECT_EQ(ControllerOptionByIndex(missing), nullptr) << missing;
    for (const char* unknown : {"", "Calyra 240V", "travix", "X9"})
        EXPECT_EQ(ControllerOptionIndexForType(QString::fromLatin1(unknown)), -1) << unknown;
    EXPECT_EQ(ControllerGroupTitle(ControllerGroup::Indexers), "Indexers:");
    EXPECT_EQ(ControllerGroupTitle(ControllerGroup::Steppers), "Steppers:");
    EXPECT_EQ(ControllerGroupTitle(ControllerGroup::Servos), "Servos:");
}

TEST(ControllerTypeChoice, OpensAtTheProjectsTypeOrTheLastSelection)
{
    TypeFixture f;
    f.makeTravix(QStringLiteral("Travix"));
    // A project whose type is "Travix" opens at 14, the option with that typeName.
    EXPECT_EQ(ControllerTypeSelection(f.state, f.commands).selectedIndex(), 14);

    // An empty or unknown type keeps the last selection, which a run starts at 0.
    TypeFixture fresh;
    fresh.state.project.ControllerType.clear();
    {
        // The last selection outlives this unconfirmed ControllerTypeSelection. select(7) is
        // remembered, and select(12) names no option, so 7 stays; the later selection with an
        // unknown type opens there.
        ControllerTypeSelection first(fresh.state, fresh.commands);
        EXPECT_EQ(first.selectedIndex(), 0);
        first.select(7);   // then cancelled
        first.select(12);  // no such option: ignored
    }
    fresh.state.project.ControllerType = QStringLiteral("Unknown");
    EXPECT_EQ(ControllerTypeSelection(fresh.state, fresh.commands).selectedIndex(), 7);
}

TEST(ControllerTypeChoice, ConfirmingFromNoTypeAppliesTheTypeAndItsDefaults)
{
    // Runs once for each option whose family is kFamilyCommand, each in a fresh fixture. The
    // project starts with no type and no family, so no question is expected.
    for (const ControllerOption& o : ControllerOptions()) {
        if (o.family != kFamilyCommand)
            continue;
        SCOPED_TRACE(o.caption);
        TypeFixture f;
        f.state.project.ControllerType.clear();
        f.state.project.ControllerFamily = kFamilyNone;
        // A value of 99 that the confirm must replace with the type's own default.
        f.state.project.SetupParameterTable[rec::MT].Value = QStringLiteral("99");
        ControllerTypeSelection s(f.state, f.commands);
        s.select(o.index);
        ASSERT_TRUE(s.confirm());

        const Project& p = f.state.project;
        EXPECT_EQ(p.ControllerType, o.typeName);
        EXPECT_EQ(p.AxisCount, o.axisCount);
        EXPECT_EQ(p.ControllerFamily, kFamilyCommand);
        // The fixture's "2.4" revision is cleared by the type change.
        EXPECT_EQ(p.FirmwareRevision, "");
        EXPECT_FALSE(f.state.windows.DialogCancelled);
        EXPECT_TRUE(SameValues(p.SetupParameterTable, f.defaultsOf(p.ControllerType)));
        EXPECT_TRUE(f.prompts.shown.empty());
        EXPECT_TRUE(f.commands.calls.isEmpty());  // the caller updates the menus
    }
}

TEST(ControllerTypeChoice, ChangingASetTypeAsksAndCancelKeepsTheProject)
{
    TypeFixture f;
    f.makeTravix(QStringLiteral("Travix"));
    const SetupParameterTable before = f.state.project.SetupParameterTable;
    // The first confirm meets a planned Cancel: the type, the family, the revision and the table
    // all stay. DialogCancelled stays true, and no drive defaults are loaded.
    f.prompts.plan(PromptAnswer::Cancel);

    ControllerTypeSelection s(f.state, f.commands);
    s.select(4);  // Q3140
    EXPECT_FALSE(s.confirm());

    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].title, "Change Controller Type");
    EXPECT_EQ(f.prompts.shown[0].text,
              "You have selected a different controller. Clicking OK will change the control type. This will "
              "reset all of the setup information currently entered to default values. Do you wish to continue?");
    EXPECT_EQ(f.prompts.shown[0].icon, PromptIcon::Warning);
    EXPECT_EQ(f.prompts.shown[0].buttons, PromptButtons::OkCancel);
    const Project& p = f.state.project;
    EXPECT_EQ(p.ControllerType, "Travix");
    EXPECT_EQ(p.ControllerFamily, kFamilyTravix);
    EXPECT_EQ(p.FirmwareRevision, "2.4");
    EXPECT_TRUE(SameValues(p.SetupParameterTable, before));
    EXPECT_TRUE(f.state.windows.DialogCancelled);
    EXPECT_EQ(f.state.drive.StepParamTable[kSpecialFunctionRecord].ObjectId, 0);  // no drive defaults

    // OK at the same question makes the change.
    f.prompts.plan(PromptAnswer::Ok);
    // With OK planned, confirming the same selection again applies option 4 and the command
    // family.
    EXPECT_TRUE(s.confirm());
    EXPECT_EQ(p.ControllerType, "Q3140");
    EXPECT_EQ(p.ControllerFamily, kFamilyCommand);
}

TEST(ControllerTypeChoice, OkOnTheSameTypeResetsItsSetupWithoutAsking)
{
    TypeFixture f(QStringLiteral("Calyra23"));
    f.state.project.SetupParameterTable[rec::MT].Value = QStringLiteral("99");
    ControllerTypeSelection s(f.state, f.commands);
    // Calyra23 is option 8, so the selection opens there. Confirming the unchanged type asks
    // nothing, yet still puts back the default in place of MT 99.
    EXPECT_EQ(s.selectedIndex(), 8);
    EXPECT_TRUE(s.confirm());
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_TRUE(SameValues(f.state.project.SetupParameterTable, f.defaultsOf(QStringLiteral("Calyra23"))));
    EXPECT_EQ(f.state.project.ControllerType, "Calyra23");
}

TEST(ControllerTypeChoice, ATravixTypeGetsTheDriveDefaultsThenItsTable)
{
    TypeFixture f;
    f.state.project.ControllerType.clear();
    ControllerTypeSelection s(f.state, f.commands);
    // Option 9 has the type "Travix - Orvane". From an empty type, confirm asks nothing, loads the
    // drive defaults into the special function record and gives the project one axis.
    s.select(9);
    ASSERT_TRUE(s.confirm());
    EXPECT_EQ(f.state.drive.StepParamTable[kSpecialFunctionRecord].ObjectId, 120);  // the drive defaults
    EXPECT_EQ(f.state.project.ControllerType, "Travix - Orvane");
    EXPECT_EQ(f.state.project.ControllerFamily, kFamilyTravix);
    EXPECT_EQ(f.state.project.AxisCount, 1);
}

TEST(ControllerTypeChoice, TheStartupUploadAppliesTheTypeAtOnce)
{
    TypeFixture f;  // a K150 project: in upload mode no confirmation is asked
    f.state.windows.StartupUploadMode = true;
    QString typeAtMenuUpdate;
    // The spy stores the project's type at the moment updateMenu runs, which shows the new type is
    // applied before the menus are updated.
    struct MenuSpy : RecordingCommands {
        using RecordingCommands::RecordingCommands;
        QString* seen = nullptr;
        void updateMenu() override
        {
            *seen = state.project.ControllerType;
            RecordingCommands::updateMenu();
        }
    } spy(f.state);
    spy.seen = &typeAtMenuUpdate;
    ControllerTypeSelection upload(f.state, spy);
    // Option 5 is Q3150, a two-axis type, hence AxisCount 2 afterwards.
    upload.select(5);
    EXPECT_TRUE(upload.confirm());
    EXPECT_EQ(spy.calls, QStringList({"updateMenu"}));
    EXPECT_EQ(typeAtMenuUpdate, "Q3150");
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_EQ(f.state.project.AxisCount, 2);
}
