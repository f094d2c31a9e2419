/*
 * Checks how the main window runs the project wizard modally and acts on the way it closes. A
 * Finish from the summary sets the controller type, clears DialogCancelled and marks the project
 * not downloaded. Closing the wizard leaves that state as it was. With a builder attached, the
 * builder's Back reopens the wizard on the step where Accept was pressed. whenWizardShows queues
 * each test's wizard actions before the call that opens the wizard, because that call blocks until
 * the dialog closes.
 */
#include "MainWindow.h"
#include "WizardDialog.h"

#include "ProjectFixture.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace kel {
namespace {

// Runs `step` on the wizard once it is shown modally.
void whenWizardShows(std::function<void(WizardDialog&)> step)
{
    // A zero-delay single shot runs only once the event loop turns, which is inside the wizard's
    // modal loop, so the active modal widget is the wizard.
    QTimer::singleShot(0, [step] {
        auto* w = qobject_cast<WizardDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        step(*w);
    });
}

struct FakeBuilder : ProjectBuilder {
    std::vector<BuilderAnswer> answers;
    int runs = 0;
    std::vector<int> stepsSeen;
    BuilderAnswer run(WizardModel& wizard, QWidget*) override
    {
        stepsSeen.push_back(wizard.flow.CurrentStep);
        // answers must hold one entry for each run the test expects, taken in order.
        const BuilderAnswer a = answers[static_cast<std::size_t>(runs++)];
        if (a == BuilderAnswer::Back)
            whenWizardShows([](WizardDialog& w) { w.cmdNav_Click(4); });
        if (a == BuilderAnswer::Finish)
            wizard.flow.SetupDownloaded = true;
        return a;
    }
};

TEST(WizardHook, TheMainWindowRunsTheWizardAndFinishMarksTheCaption)
{
    test::ProjectFixture fx;
    MainWindow mw(fx.state, MainWindow::Options{false});
    fx.state.project.ProjectIsNew = true;
    // Preset to true so that the assertion after Finish shows the wizard cleared it.
    fx.state.windows.DialogCancelled = true;
    whenWizardShows([](WizardDialog& w) {
        w.model().flow.chooseController(2);  // K140
        w.model().flow.clickDot(5);          // the summary
        w.cmdNav_Click(4);
    });
    mw.showProjectWizard();
    EXPECT_EQ(mw.statusText(), "Kel");
    EXPECT_EQ(fx.state.project.ControllerType, "K140");
    EXPECT_FALSE(fx.state.windows.DialogCancelled);
    EXPECT_TRUE(fx.state.project.NotDownloaded);
}

TEST(WizardHook, CancelLeavesTheCaptionAlone)
{
    test::ProjectFixture fx;
    MainWindow mw(fx.state, MainWindow::Options{false});
    fx.state.project.ProjectIsNew = true;
    fx.state.windows.DialogCancelled = true;
    // Closing the window is the cancel path; the preset flags must survive it.
    whenWizardShows([](WizardDialog& w) { w.close(); });
    mw.showProjectWizard();
    EXPECT_TRUE(fx.state.windows.DialogCancelled);
    EXPECT_FALSE(fx.state.project.NotDownloaded);
    EXPECT_EQ(fx.state.project.ControllerFamily, kFamilyCommand);
}

TEST(WizardHook, TheBuildersBackShowsTheWizardAgainOnThePageOfAccept)
{
    test::ProjectFixture fx;
    MainWindow mw(fx.state, MainWindow::Options{false});
    FakeBuilder builder;
    builder.answers = {BuilderAnswer::Back, BuilderAnswer::Finish};
    mw.projectBuilder = &builder;
    fx.state.project.ProjectIsNew = true;
    fx.state.windows.DialogCancelled = true;
    whenWizardShows([&mw](WizardDialog& w) {
        w.model().flow.chooseController(9);
        // The caption follows each choice of controller while the wizard is still up.
        EXPECT_EQ(mw.statusText(), "Kel|Travix - VN");
        w.model().flow.chooseController(14);
        EXPECT_EQ(mw.statusText(), "Kel|Travix");
        w.model().flow.SummaryReached = true;
        w.model().flow.refreshButtons();
        w.cmdNav_Click(4);  // Accept on step 0
    });
    mw.showProjectWizard();
    EXPECT_EQ(builder.runs, 2);
    // Both runs see the same step, because the wizard reopened on the page where Accept was
    // pressed.
    EXPECT_EQ(builder.stepsSeen, (std::vector<int>{23, 23}));
    EXPECT_EQ(fx.state.project.ControllerType, "Travix");
    EXPECT_FALSE(fx.state.project.NotDownloaded);  // the builder sent the setup
}

}  // namespace
}  // namespace kel
