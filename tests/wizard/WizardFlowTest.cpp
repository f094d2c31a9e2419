/*
 * Tests WizardFlow, the page order and commit logic, with no widgets: FakePages stands in for the
 * pages, counts the flow's calls and writes "wrote<axis>" into the MT record on each read, so the
 * tests can see which axis was read back. The fixture loads the flow on a new project with
 * DialogCancelled set. walkNext and walkBack press Next or Back, at most 20 times each, and record
 * each step and axis pair, giving a motor name on the Travix motor page, step 23. The tests cover
 * the page walks for each controller option, the map dots, the summary text, and what Finish,
 * Cancel and Accept leave in the project and drive setup.
 */
#include "WizardFlow.h"

#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kel {
namespace {

using Walk = std::vector<std::pair<int, int>>;  // step, axis

// Pages that record what the flow asks of them; ReadControls writes the axis number into MT.
struct FakePages : WizardPages {
    // Set by the fixture after both objects exist, because the flow is built with a reference to
    // these pages.
    WizardFlow* flow = nullptr;
    // Returned by linearMotorSelected; in the walks it makes options 4 and 5 skip step 8.
    bool linear = false;
    int reads = 0;
    int loads = 0;
    int motorLists = 0;
    void readControls() override
    {
        ++reads;
        SetAxisValue(QStringLiteral("wrote%1").arg(flow->CurrentAxis), rec::MT, flow->CurrentAxis,
                     flow->WizardSetupTable);
    }
    void loadControls() override { ++loads; }
    void addSummaryLines() override
    {
        // For Travix the summary lines are added without reading the controls back.
        if (flow->kind() != WizardKind::Travix)
            readControls();
        // This line is what the expected summary text shows as "page lines".
        flow->addFinish1(QStringLiteral("page lines"));
    }
    bool linearMotorSelected() const override { return linear; }
    // Counted so a test can check that entering the Travix motor page loads the motor list once.
    void loadTravixMotorList() override { ++motorLists; }
};

struct WizardFlowTest : ::testing::Test {
    test::ProjectFixture fx{QStringLiteral("K140")};
    FakePages pages;
    // Declared after fx and pages, so members are built in that order and the flow can take both
    // in its constructor.
    WizardFlow flow{fx.state, pages};

    WizardFlowTest()
    {
        pages.flow = &flow;
        fx.state.project.ProjectIsNew = true;
        fx.state.windows.DialogCancelled = true;
        // Loaded after the flags are set, so the load sees a new project.
        flow.load();
    }
    Walk walkNext()
    {
        Walk w{{flow.CurrentStep, flow.CurrentAxis}};
        // The guard ends a walk that never reaches the summary after 20 presses, so a failing case
        // cannot loop forever.
        for (int guard = 0; guard < 20 && flow.CurrentStep != kSummaryStep; ++guard) {
            // Next stays disabled on the Travix motor page until a motor name is set.
            if (flow.CurrentStep == 23)
                fx.state.drive.setup.MotorName = QStringLiteral("M1");
            flow.navigate(WizardButton::Next);
            w.emplace_back(flow.CurrentStep, flow.CurrentAxis);
        }
        return w;
    }
    Walk walkBack()
    {
        Walk w{{flow.CurrentStep, flow.CurrentAxis}};
        for (int guard = 0; guard < 20 && flow.CurrentStep != 0; ++guard) {
            flow.navigate(WizardButton::Back);
            w.emplace_back(flow.CurrentStep, flow.CurrentAxis);
        }
        return w;
    }
};

TEST_F(WizardFlowTest, LoadingResetsTheProjectAndPreselectsCalyraForANewProject)
{
    EXPECT_EQ(flow.selectedOption(), 6);
    EXPECT_EQ(flow.WizardControllerType, "Calyra");
    EXPECT_EQ(flow.WizardAxisCount, 1);
    EXPECT_EQ(flow.MapPanel, 15);
    EXPECT_EQ(flow.CurrentStep, 0);
    EXPECT_EQ(fx.state.project.ControllerFamily, kFamilyCommand);
    EXPECT_EQ(fx.state.project.DriveProjectName, "untitled");
    EXPECT_TRUE(fx.state.project.ProjectModified);
    EXPECT_FALSE(flow.WizardLoading);
    EXPECT_EQ(flow.productLines(),
              (QStringList{"Calyra", "8 Amp Max Current", "Single Axis", "Programmable",
                           "Microstepping Indexer and Drive", ""}));
    const NavButtons& b = flow.buttons();
    EXPECT_FALSE(b.back);
    EXPECT_TRUE(b.next);
    EXPECT_FALSE(b.finish);
    EXPECT_TRUE(b.cancel);
}

TEST_F(WizardFlowTest, ExistingProjectsPreselectTheirOwnType)
{
    const std::vector<std::pair<QString, int>> cases = {
        {"V5140", 0}, {"K150", 3}, {"Q3150", 5}, {"Calyra23", 8}, {"Travix - Orvane", 9}, {"Travix", 14}, {"bogus", 6}};
    for (const auto& [type, option] : cases) {
        EXPECT_EQ(PreselectedOption(type), option) << type.toStdString();
    }
}

struct WalkCase {
    int option;
    bool linear;
    Walk walk;
};

TEST_F(WizardFlowTest, NextWalksEveryTypeToTheSummary)
{
    const std::vector<WalkCase> cases = {
        {0, false, {{0, 0}, {6, 0}, {8, 0}, {7, 0}, {28, 0}}},
        {1, false, {{0, 0}, {6, 0}, {8, 0}, {7, 0}, {6, 1}, {8, 1}, {7, 1}, {28, 1}}},
        {2, false, {{0, 0}, {1, 0}, {6, 0}, {8, 0}, {7, 0}, {28, 0}}},
        {3, false, {{0, 0}, {1, 0}, {6, 0}, {8, 0}, {7, 0}, {1, 1}, {6, 1}, {8, 1}, {7, 1}, {28, 1}}},
        {4, false, {{0, 0}, {2, 0}, {8, 0}, {7, 0}, {28, 0}}},
        {4, true, {{0, 0}, {2, 0}, {7, 0}, {28, 0}}},
        {5, false, {{0, 0}, {2, 0}, {8, 0}, {7, 0}, {2, 1}, {8, 1}, {7, 1}, {28, 1}}},
        {5, true, {{0, 0}, {2, 0}, {7, 0}, {2, 1}, {7, 1}, {28, 1}}},
        {6, false, {{0, 0}, {5, 0}, {6, 0}, {8, 0}, {7, 0}, {28, 0}}},
        {8, false, {{0, 0}, {5, 0}, {6, 0}, {8, 0}, {7, 0}, {28, 0}}},
        {9, false, {{0, 0}, {23, 0}, {25, 0}, {22, 0}, {27, 0}, {28, 0}}},
        {14, false, {{0, 0}, {23, 0}, {25, 0}, {22, 0}, {27, 0}, {28, 0}}},
    };
    for (const auto& c : cases) {
        fx.state.project.ProjectIsNew = true;
        flow.load();
        pages.linear = c.linear;
        flow.chooseController(c.option);
        EXPECT_EQ(walkNext(), c.walk) << "option " << c.option << " linear " << c.linear;
        EXPECT_EQ(flow.shownPage(), kSummaryStep);
    }
}

TEST_F(WizardFlowTest, BackWalksFromTheSummaryToTheStart)
{
    const std::vector<WalkCase> cases = {
        {1, false, {{28, 1}, {7, 1}, {8, 1}, {6, 1}, {7, 0}, {8, 0}, {6, 0}, {0, 0}}},
        {3, false, {{28, 1}, {7, 1}, {8, 1}, {6, 1}, {1, 1}, {7, 0}, {8, 0}, {6, 0}, {1, 0}, {0, 0}}},
        {5, true, {{28, 1}, {7, 1}, {2, 1}, {7, 0}, {2, 0}, {0, 0}}},
        {6, false, {{28, 0}, {7, 0}, {8, 0}, {6, 0}, {5, 0}, {0, 0}}},
        {14, false, {{28, 0}, {27, 0}, {22, 0}, {25, 0}, {23, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        fx.state.project.ProjectIsNew = true;
        flow.load();
        pages.linear = c.linear;
        flow.chooseController(c.option);
        walkNext();
        EXPECT_EQ(walkBack(), c.walk) << "option " << c.option;
    }
}

TEST_F(WizardFlowTest, SecondAxisPagesAreLoadedAfterTheFirstAxisIsReadBack)
{
    flow.chooseController(1);  // V5150
    // Four Nexts on the V5150 go 0, 6, 8, 7 and then step 6 of axis 1.
    for (int i = 0; i < 4; ++i)
        flow.navigate(WizardButton::Next);
    EXPECT_EQ(flow.CurrentStep, 6);
    EXPECT_EQ(flow.CurrentAxis, 1);
    // MT holds wrote0 for axis 0, so the pages were read back for the first axis before the flow
    // moved to the second.
    EXPECT_EQ(GetAxisValue(rec::MT, flow.WizardSetupTable, 0), "wrote0");
}

TEST_F(WizardFlowTest, BackFromTheTravixMotorPageNamesTheProjectUntitled)
{
    fx.state.project.ProjectFileName = QStringLiteral("/tmp/x.kel");
    flow.chooseController(14);
    flow.navigate(WizardButton::Next);
    EXPECT_EQ(pages.motorLists, 1);
    EXPECT_TRUE(fx.state.drive.setup.MotorName.isEmpty());
    // No motor is chosen yet, so Next stays off until refreshButtons runs after a name is set.
    EXPECT_FALSE(flow.buttons().next);  // no motor chosen yet
    fx.state.drive.setup.MotorName = QStringLiteral("M1");
    flow.refreshButtons();
    EXPECT_TRUE(flow.buttons().next);
    flow.navigate(WizardButton::Back);
    EXPECT_EQ(flow.CurrentStep, 0);
    // Back from the motor page also renames the project file to untitled.kel.
    EXPECT_TRUE(fx.state.project.ProjectFileName.endsWith("untitled.kel"));
}

TEST_F(WizardFlowTest, FinishStaysEnabledOnceTheSummaryWasShown)
{
    flow.chooseController(2);
    walkNext();
    EXPECT_TRUE(flow.buttons().finish);
    EXPECT_FALSE(flow.buttons().next);
    walkBack();
    flow.chooseController(4);
    // Once the summary has been shown, Finish stays enabled after walking back and choosing
    // another controller.
    EXPECT_TRUE(flow.buttons().finish);
    EXPECT_FALSE(flow.buttons().back);
}

TEST_F(WizardFlowTest, TheDotOfTheStepShownLightsAndTheLeftOneIsPassed)
{
    flow.chooseController(1);           // V5150
    flow.navigate(WizardButton::Next);  // encoder, dot 1
    flow.navigate(WizardButton::Next);  // mechanics, dot 3
    EXPECT_EQ(flow.MapDot, 3);
    // The dot of the shown step reads Active, a dot already passed reads Passed, and one not
    // reached reads Init.
    EXPECT_EQ(flow.dotColours()[3], DotColour::Active);
    EXPECT_EQ(flow.dotColours()[1], DotColour::Passed);
    EXPECT_EQ(flow.dotColours()[2], DotColour::Init);
    flow.navigate(WizardButton::Next);
    flow.navigate(WizardButton::Next);  // encoder of axis 2, dot 4
    EXPECT_EQ(flow.MapDot, 4);
}

TEST(WizardMaps, DotsForStepsAndAxes)
{
    struct Case {
        WizardKind kind;
        int step, axis, dot;
    };
    const std::vector<Case> cases = {
        {WizardKind::V5150, 28, 0, 7},  {WizardKind::V5150, 28, 1, 7}, {WizardKind::V5150, 8, 1, 6},
        {WizardKind::K150, 1, 1, 5},    {WizardKind::K150, 28, 1, 9},  {WizardKind::Q3140, 7, 0, 2},
        {WizardKind::Calyra, 2, 0, 5},  {WizardKind::K140, 5, 0, 0},   {WizardKind::Travix, 22, 0, 1},
        {WizardKind::Travix, 28, 0, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapDotForStep(c.kind, c.step, c.axis), c.dot) << c.step << " " << c.axis;
    }
}

TEST_F(WizardFlowTest, ClickingTheFinishDotOpensTheSummaryOfItsAxis)
{
    // Each tuple is option, dot and axis; the V5150's Finish dot opens axis 1, the others axis 0.
    const std::vector<std::tuple<int, int, int>> cases = {{3, 9, 0}, {5, 7, 0}, {1, 7, 1}};  // option, dot, axis
    for (const auto& [option, dot, axis] : cases) {
        flow.chooseController(option);
        flow.clickDot(dot);
        EXPECT_EQ(flow.CurrentStep, kSummaryStep);
        EXPECT_EQ(flow.CurrentAxis, axis) << option;
        EXPECT_TRUE(flow.summaryText().startsWith(QStringLiteral(" Wizard Settings:  Axis #%1").arg(axis + 1)));
    }
}

TEST_F(WizardFlowTest, TravixDotsDoNothing)
{
    flow.chooseController(14);
    flow.clickDot(4);
    EXPECT_EQ(flow.CurrentStep, 0);
}

TEST_F(WizardFlowTest, ViewAxisRebuildsTheSummaryForThatAxis)
{
    flow.chooseController(3);
    EXPECT_TRUE(flow.axisButtonsVisible());
    walkNext();
    flow.viewAxis(0);
    EXPECT_EQ(flow.CurrentAxis, 0);
    EXPECT_TRUE(flow.summaryText().startsWith(" Wizard Settings:  Axis #1\r\n\r\n"));
    // An axis index beyond the controller's axes is ignored and leaves CurrentAxis as it was.
    flow.viewAxis(2);  // no third axis
    EXPECT_EQ(flow.CurrentAxis, 0);
    flow.chooseController(2);
    EXPECT_FALSE(flow.axisButtonsVisible());
}

TEST_F(WizardFlowTest, CommandLanguageSummaryEndsWithTheHomeOffsetLines)
{
    flow.chooseController(0);
    walkNext();
    // Header with the 1-based axis, the product, the page lines, then the home offset lines, each
    // line ending in \r\n.
    EXPECT_EQ(flow.summaryText(),
              QStringLiteral(" Wizard Settings:  Axis #1\r\n\r\n"
                             "     Product:  V5140\r\n\r\n"
                             "     page lines\r\n"
                             " \r\n"
                             "     Additional Setup Required for:\r\n"
                             "          Home Offset\r\n"));
}

TEST_F(WizardFlowTest, FinishCommitsBothAxesAndKeepsRecordsNoPageTouched)
{
    flow.chooseController(1);
    // KP is never written by the pages, so the commit must keep the value loaded into the wizard
    // table.
    const QString untouched = flow.WizardSetupTable[rec::KP].Value;
    fx.state.windows.ClearProgramOnFinish = true;
    fx.state.project.ProgramTexts[3] = QStringLiteral("old");
    walkNext();
    EXPECT_EQ(flow.navigate(WizardButton::Finish), WizardExit::Finished);
    const Project& p = fx.state.project;
    EXPECT_EQ(p.ControllerType, "V5150");
    EXPECT_EQ(p.AxisCount, 2);
    EXPECT_EQ(p.SetupParameterTable[rec::MT].Value, "wrote0,wrote1");
    EXPECT_EQ(p.SetupParameterTable[rec::KP].Value, untouched);
    // ClearProgramOnFinish empties the program text on Finish, and the flag itself is reset
    // afterwards.
    EXPECT_TRUE(p.ProgramTexts[3].isEmpty());
    EXPECT_FALSE(fx.state.windows.ClearProgramOnFinish);
    EXPECT_FALSE(fx.state.windows.DialogCancelled);
    EXPECT_EQ(flow.closingMark(), CaptionMark::Add);
}

TEST_F(WizardFlowTest, CancelLeavesTheProjectTheWizardOpenedWithTypeAndFamilyTogether)
{
    ASSERT_EQ(fx.state.project.ControllerType, "K140");
    const DriveSetup before = fx.state.drive.setup;
    fx.state.drive.setup.MotorName = QStringLiteral("M1");
    flow.chooseController(14);
    EXPECT_EQ(flow.finishCaption(), "&Accept");
    // Cancel puts back the controller type, family and motor name the wizard opened with.
    EXPECT_EQ(flow.navigate(WizardButton::Cancel), WizardExit::Cancelled);
    EXPECT_EQ(fx.state.project.ControllerFamily, kFamilyCommand);
    EXPECT_EQ(fx.state.project.ControllerType, "K140");
    EXPECT_EQ(fx.state.drive.setup.MotorName, before.MotorName);
    EXPECT_TRUE(fx.state.windows.DialogCancelled);
    EXPECT_EQ(flow.closingMark(), CaptionMark::Leave);
}

TEST_F(WizardFlowTest, AcceptAdvancesSoThatTheBuildersBackReturnsToThePage)
{
    // Accept on each Travix page, then the builder's Back: the same page shows again.
    const std::vector<int> pagesOfWalk = {0, 23, 25, 22, 27, 28};
    for (int target : pagesOfWalk) {
        flow.chooseController(14);
        fx.state.drive.setup.MotorName = QStringLiteral("M1");
        walkNext();  // the summary was reached once: Accept is enabled everywhere
        walkBack();
        for (int guard = 0; guard < 10 && flow.CurrentStep != target; ++guard) {
            fx.state.drive.setup.MotorName = QStringLiteral("M1");
            flow.navigate(WizardButton::Next);
        }
        ASSERT_EQ(flow.CurrentStep, target);
        // On Travix, Finish returns ToBuilder and moves one step on, so the builder's Back can
        // return to the page Accept was pressed on, including the summary.
        EXPECT_EQ(flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);
        EXPECT_NE(flow.CurrentStep, target);
        flow.navigate(WizardButton::Back);
        EXPECT_EQ(flow.CurrentStep, target);
        EXPECT_EQ(flow.shownPage(), target);
    }
}

TEST_F(WizardFlowTest, MapHandBackMakesThePageShownTheCurrentStep)
{
    flow.chooseController(14);
    fx.state.drive.setup.MotorName = QStringLiteral("M1");
    flow.navigate(WizardButton::Next);
    flow.navigate(WizardButton::Next);  // mechanics, 25
    flow.navigate(WizardButton::Finish);
    EXPECT_EQ(flow.CurrentStep, 22);
    // After the step moved on, handing back makes the page still shown the current step, so Next
    // from 25 leads to 22 again.
    flow.handBackShown();
    EXPECT_EQ(flow.CurrentStep, 25);
    flow.navigate(WizardButton::Next);
    EXPECT_EQ(flow.CurrentStep, 22);
}

TEST_F(WizardFlowTest, RepeatedAcceptScalesTheTestSpeedsOnce)
{
    flow.chooseController(14);
    DriveSetup& s = fx.state.drive.setup;
    s.TestSpeeds = {1, 2, 4};
    s.RotorInertia = 1;
    s.TotalInertia = 4;
    s.SmoothingGain = 300;
    flow.iMechSystemRow = 21;
    // Finish, Back and Finish again: each value must end at half its start, 1 to 0.5 and 4 to 2.0,
    // and the smoothing gain 300 to 150, so the second Finish does not scale again.
    flow.navigate(WizardButton::Finish);
    flow.navigate(WizardButton::Back);
    flow.navigate(WizardButton::Finish);
    EXPECT_DOUBLE_EQ(s.TestSpeeds[0], 0.5);
    EXPECT_DOUBLE_EQ(s.TestSpeeds[2], 2.0);
    EXPECT_DOUBLE_EQ(s.RecTestSpeeds[1], 1.0);
    EXPECT_EQ(s.RecTestSpeeds[3], 7);
    EXPECT_EQ(s.RecSmoothingGain, 150);  // scaled as the speeds are
    // MechSystem takes the row set in iMechSystemRow.
    EXPECT_EQ(s.MechSystem, 21);
    EXPECT_EQ(fx.state.project.ControllerType, "Travix");
}

TEST_F(WizardFlowTest, TravixCommitWithoutTotalInertiaLeavesTheSpeeds)
{
    flow.chooseController(9);
    DriveSetup& s = fx.state.drive.setup;
    s.TestSpeeds = {1, 2, 3};
    s.RotorInertia = 1;
    // With a total inertia of 0 the speeds keep their values, 2.0 stays 2.0.
    s.TotalInertia = 0;
    flow.navigate(WizardButton::Finish);
    EXPECT_DOUBLE_EQ(s.TestSpeeds[1], 2.0);
    EXPECT_EQ(s.RecTestSpeeds[3], 7);
    EXPECT_EQ(fx.state.project.ControllerType, "Travix - Orvane");
}

TEST_F(WizardFlowTest, TheClosingMarkFollowsDownloadAndCancel)
{
    flow.SetupDownloaded = true;
    // SetupDownloaded gives Remove even though the fixture left DialogCancelled true.
    EXPECT_EQ(flow.closingMark(), CaptionMark::Remove);
    flow.SetupDownloaded = false;
    fx.state.windows.DialogCancelled = true;
    EXPECT_EQ(flow.closingMark(), CaptionMark::Leave);
    fx.state.windows.DialogCancelled = false;
    EXPECT_EQ(flow.closingMark(), CaptionMark::Add);
}

TEST_F(WizardFlowTest, ButtonIndexesOutsideOneToFourDoNothing)
{
    // navigate also takes a raw button index; indexes outside 1 to 4 return None and leave the
    // step at 0.
    EXPECT_EQ(flow.navigate(0), WizardExit::None);
    EXPECT_EQ(flow.navigate(5), WizardExit::None);
    EXPECT_EQ(flow.CurrentStep, 0);
}

}  // namespace
}  // namespace kel
