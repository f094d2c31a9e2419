// Command lines against a simulated controller over a pty: the time of one status query, the CPU
// the program spends while it waits for a unit that does not answer, and the CPU of sending a long
// line with the transmit delay after each character.
#include "BenchSupport.h"
#include "CommandLine.h"
#include "ControllerSim.h"
#include "ProfileFile.h"
#include "AppState.h"
#include "SerialLink.h"
#include "StatusQuery.h"

#include <QCoreApplication>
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

// A command-language project whose port 1 is the simulated controller.
struct ControllerBench {
    QTemporaryDir dir;
    sim::ControllerSim controller{1};
    AppState state;
    std::unique_ptr<SerialLink> link;

    ControllerBench()
    {
        bench::PrepareBenchProject(state, dir, controller.SlavePath(), kFamilyCommand, QStringLiteral("9600"));
        state.link.TxDelay = 10;
        controller.SetStatus(QStringLiteral("SS"), 0x0001);
        controller.Start();
        link = std::make_unique<SerialLink>(state);
        const LinkHold hold(state.comm);  // the port opens as an exchange opens it
        link->OpenCommPort();
    }
};

void BM_StatusQuery(benchmark::State& s)
{
    ControllerBench bench;
    std::int64_t failures = 0;
    for (auto _ : s) {
        StatusReply reply;
        const LinkHold hold(bench.state.comm);
        failures += QuerySystemStatus(*bench.link, reply) != 0;
    }
    s.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_StatusQuery)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3);

// Arg 1: two motions may run meanwhile, one on this open port and one on a closed port, so the
// link watches both while it waits.
void BM_SilentUnitWaitCpu(benchmark::State& s)
{
    ControllerBench bench;
    bench.controller.SetFault(sim::ControllerFault::Silent);
    if (s.range(0) != 0)
        bench::WatchTwoMotions(bench.state);
    double cpu = 0;
    for (auto _ : s) {
        const double before = ThreadCpuSeconds();
        StatusReply reply;
        const LinkHold hold(bench.state.comm);
        QuerySystemStatus(*bench.link, reply);  // waits the full 2 s
        cpu += ThreadCpuSeconds() - before;
    }
    s.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SilentUnitWaitCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A line of 4000 characters (about what the longest program line of a download holds) at the
// given TxDelay: cpu_ms is the CPU the sending thread spent per line, wall time is the line's
// time from the first character to the drained output.
void BM_LongLineSendCpu(benchmark::State& s)
{
    ControllerBench bench;
    bench.controller.SetFault(sim::ControllerFault::Silent);
    bench.state.link.TxDelay = static_cast<std::int32_t>(s.range(0));
    const QString line(4000, QLatin1Char('A'));
    double cpu = 0;
    for (auto _ : s) {
        const double before = ThreadCpuSeconds();
        const LinkHold hold(bench.state.comm);
        SendCommand(*bench.link, line);
        cpu += ThreadCpuSeconds() - before;
    }
    s.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    s.counters["cpu_us_per_char"] = benchmark::Counter(cpu * 1e6 / 4001, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LongLineSendCpu)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
