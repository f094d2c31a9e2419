// The project wizard: opening it with step 0 shown, a Next and a Back through the K150 pages of
// both axes (each loads or reads back a page set), and a whole V5150 walk without widgets.
#include "LookupTables.h"
#include "ProgramFolder.h"
#include "WizardDialog.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Fresh {
    kel::AppState state;
    Fresh()
    {
        kel::InitTables(state);
        state.project.ProjectIsNew = true;
    }
};

void BM_WizardOpenStep0(benchmark::State& s)
{
    Fresh f;
    for (auto _ : s) {
        auto w = std::make_unique<kel::WizardDialog>(f.state);
        w->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.get());
    }
}

void BM_WizardNextBackAcrossAxes(benchmark::State& s)
{
    Fresh f;
    kel::WizardDialog w(f.state);
    w.model().flow.chooseController(3);  // K150
    w.model().flow.jumpTo(7, 0);
    w.render();
    for (auto _ : s) {
        w.cmdNav_Click(3);  // to the drive page of axis 2
        w.cmdNav_Click(2);  // back to the units page of axis 1
    }
}

void BM_WizardWalkV5150Model(benchmark::State& s)
{
    Fresh f;
    kel::WizardModel m(f.state);
    m.flow.load();
    for (auto _ : s) {
        m.flow.chooseController(1);
        while (m.flow.CurrentStep != kel::kSummaryStep)
            m.flow.navigate(kel::WizardButton::Next);
        benchmark::DoNotOptimize(m.flow.summaryText().size());
    }
}

}  // namespace

BENCHMARK(BM_WizardOpenStep0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WizardNextBackAcrossAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WizardWalkV5150Model)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    kel::SetProgramFolderForTesting(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
