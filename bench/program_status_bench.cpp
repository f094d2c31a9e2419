// The program editor and the I/O status window's work: LoadValues over 400 full programs, one slot
// switch, a two-axis refresh against the simulated controller (nine queries) and the CPU of a
// refresh that waits on a silent unit, and a piece of received text added to a full pane.
#include "BenchSupport.h"
#include "ControllerSim.h"
#include "IoStatus.h"
#include "ProgramEditor.h"
#include "SerialLink.h"
#include "TerminalText.h"
#include "AppState.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace {

using namespace kel;

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void FillPrograms(AppState& state)
{
    for (int i = 0; i < kEditorProgramCount; ++i)
        state.project.ProgramTexts[static_cast<size_t>(i)] =
            QStringLiteral("[Prog%1] ").arg(i) + QString(1010, QLatin1Char('A'));
}

void BM_LoadValues400Programs(benchmark::State& s)
{
    AppState state;
    FillPrograms(state);
    ProgramEditor editor(state);
    for (auto _ : s) {
        editor.loadValues();
        benchmark::DoNotOptimize(editor.directory().size());
    }
}
BENCHMARK(BM_LoadValues400Programs)->Unit(benchmark::kMillisecond);

void BM_SlotSwitch(benchmark::State& s)
{
    AppState state;
    FillPrograms(state);
    ProgramEditor editor(state);
    editor.loadValues();
    int slot = 0;
    for (auto _ : s) {
        slot = slot == 0 ? 1 : 0;
        editor.switchTo(slot);
    }
}
BENCHMARK(BM_SlotSwitch)->Unit(benchmark::kMicrosecond);

struct StatusBench {
    QTemporaryDir dir;
    sim::ControllerSim controller{1};
    AppState state;
    std::unique_ptr<SerialLink> link;

    StatusBench()
    {
        bench::PrepareBenchProject(state, dir, controller.SlavePath(), kFamilyCommand, QStringLiteral("9600"));
        state.link.TxDelay = 0;
        state.project.AxisCount = 2;
        controller.SetStatus(QStringLiteral("SS"), 0x0001);
        controller.Start();
        link = std::make_unique<SerialLink>(state);
        const LinkHold hold(state.comm);  // the port opens as an exchange opens it
        link->OpenCommPort();
    }
};

// Wall time is the nine exchanges with the simulated unit; cpu_ms is the program's own share.
void BM_TwoAxisRefresh(benchmark::State& s)
{
    StatusBench bench;
    IoStatusRecords records;
    double cpu = 0;
    for (auto _ : s) {
        const double before = ThreadCpuSeconds();
        PollIoStatus(*bench.link, records);
        cpu += ThreadCpuSeconds() - before;
    }
    s.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TwoAxisRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

void BM_SilentUnitRefreshCpu(benchmark::State& s)
{
    StatusBench bench;
    bench.controller.SetFault(sim::ControllerFault::Silent);
    IoStatusRecords records;
    double cpu = 0;
    for (auto _ : s) {
        const double before = ThreadCpuSeconds();
        PollIoStatus(*bench.link, records);  // "SS" waits its 2 s, nothing more is asked
        cpu += ThreadCpuSeconds() - before;
    }
    s.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SilentUnitRefreshCpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PanePieceOnFullPane(benchmark::State& s)
{
    TerminalText pane;
    QString fill(kTerminalTextMax, QLatin1Char('x'));
    pane.showData(fill);
    const QString piece = QString(255, QLatin1Char('y')) + QChar(13);
    for (auto _ : s) {
        QString data = piece;
        benchmark::DoNotOptimize(pane.showData(data));
    }
}
BENCHMARK(BM_PanePieceOnFullPane)->Unit(benchmark::kMicrosecond);

}  // namespace
