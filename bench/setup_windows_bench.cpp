// The controller setup windows: opening the axis and I/O windows on a two-axis project, switching
// the axis shown, and each window's load and write-back without widgets.
#include "AxisSetup.h"
#include "AxisSetupWindow.h"
#include "ControllerDefaults.h"
#include "IoConfigWindow.h"
#include "IoSetup.h"
#include "LookupTables.h"
#include "MiscSetup.h"
#include "ProgramFolder.h"
#include "ProjectModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Every question is answered with Ok and nothing is shown, so a window or load that asks never
// waits for a user.
class QuietPrompts : public kel::Prompts {
public:
    kel::PromptAnswer ask(const QString&, const QString&, kel::PromptIcon, kel::PromptButtons) override
    {
        return kel::PromptAnswer::Ok;
    }
};

// A Q3150 project with a linear motor on axis 1 and a servo motor on axis 2.
struct TwoAxisProject {
    kel::AppState state;
    QuietPrompts prompts;

    TwoAxisProject()
    {
        // The state is given this fixture's prompts before the tables and defaults are set up.
        state.setPrompts(&prompts);
        kel::InitTables(state);
        state.project.ControllerFamily = kel::kFamilyCommand;
        kel::ResetProject(state);
        QString type;
        std::int16_t axes = 0;
        kel::ApplyControllerDefaults(QStringLiteral("Q3150"), state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        // These two records are written after ApplyControllerDefaults, so the defaults cannot
        // replace them.
        state.project.SetupParameterTable[kel::rec::MT].Value = QStringLiteral("-3,13");
        state.project.SetupParameterTable[kel::rec::MR].Value = QStringLiteral("1000,5");
    }
};

void BM_AxisWindowOpenFillShow(benchmark::State& s)
{
    TwoAxisProject p;
    for (auto _ : s) {
        // The window is created and then destroyed when the unique_ptr leaves scope at the end of
        // each iteration, so both construction and teardown are timed. The callback is an empty
        // std::function.
        auto window = std::make_unique<kel::AxisSetupWindow>(p.state, std::function<void()>());
        window->show();
        // Processing the pending events inside the iteration counts the work that show() queues as
        // part of the opening.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_AxisWindowOpenFillShow)->Unit(benchmark::kMillisecond);

void BM_AxisWindowSwitchAxis(benchmark::State& s)
{
    TwoAxisProject p;
    kel::AxisSetupWindow window(p.state, {});
    window.show();
    QApplication::processEvents();
    // The index `next` runs 0, 1, 0, 1, so the clicks alternate between AxisNum1 and AxisNum0 and
    // each click switches the axis shown.
    QAbstractButton* axes[] = {window.findChild<QAbstractButton*>(QStringLiteral("AxisNum1")),
                               window.findChild<QAbstractButton*>(QStringLiteral("AxisNum0"))};
    int next = 0;
    for (auto _ : s) {
        axes[next]->click();
        next ^= 1;
    }
}
BENCHMARK(BM_AxisWindowSwitchAxis)->Unit(benchmark::kMillisecond);

void BM_IoWindowOpenFillShow(benchmark::State& s)
{
    TwoAxisProject p;
    for (auto _ : s) {
        auto window = std::make_unique<kel::IoConfigWindow>(p.state);
        window->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.get());
    }
}
BENCHMARK(BM_IoWindowOpenFillShow)->Unit(benchmark::kMillisecond);

void BM_AxisLogicLoadWriteBack(benchmark::State& s)
{
    TwoAxisProject p;
    // One AxisSetup serves every iteration, and each pass loads the setup from the project and
    // writes it back through OK().
    kel::AxisSetup axis(p.state);
    for (auto _ : s) {
        axis.LoadAxisSetup();
        axis.OK();
    }
}
BENCHMARK(BM_AxisLogicLoadWriteBack)->Unit(benchmark::kMicrosecond);

void BM_IoLogicLoadWriteBack(benchmark::State& s)
{
    TwoAxisProject p;
    // One view is reused, so each load overwrites what the previous write-back read.
    kel::IoView view;
    for (auto _ : s) {
        // IO_Load receives the fixture's prompts directly, and they answer any question with Ok.
        kel::IO_Load(p.state.project, view, p.prompts);
        kel::WriteIoSetup(p.state.project, view);
    }
}
BENCHMARK(BM_IoLogicLoadWriteBack)->Unit(benchmark::kMicrosecond);

void BM_MiscLogicLoadWriteBack(benchmark::State& s)
{
    TwoAxisProject p;
    kel::MiscView view;
    for (auto _ : s) {
        kel::MiscLoad(p.state, view);
        kel::MiscOK(p.state, view);
    }
}
BENCHMARK(BM_MiscLogicLoadWriteBack)->Unit(benchmark::kMicrosecond);

}  // namespace

// This main, unlike RunBenchmarksInQtApplication, also sets the program folder and does not reject
// unrecognized arguments.
int main(int argc, char** argv)
{
    // The offscreen platform is used unless QT_QPA_PLATFORM is already set.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The program folder is set before any benchmark runs, so the windows look in the data folder
    // named at build time.
    kel::SetProgramFolderForTesting(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
