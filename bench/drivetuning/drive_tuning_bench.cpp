// The drive operator windows against a simulated drive over a pty: one poll step of the status
// window (median), the program's CPU over 10 s of status polling, a jog button's mouse press until
// its packet is on the wire, and the stored move editor's open, on the offscreen platform.
#include "BenchSupport.h"
#include "DriveParamTable.h"
#include "DriveSim.h"
#include "DriveStatusPoll.h"
#include "DriveStatusWindow.h"
#include "JogWindow.h"
#include "SerialLink.h"
#include "SerialPacketPort.h"
#include "StoredMoveSetupWindow.h"
#include "Wait.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace kel;

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A Travix project with its defaults, port 1 the simulated drive.
struct DriveBench {
    QTemporaryDir dir;
    sim::DriveSim drive{1};
    AppState state;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<SerialPacketPort> port;

    DriveBench()
    {
        bench::PrepareBenchProject(state, dir, drive.SlavePath(), kFamilyTravix, QStringLiteral("19200"));
        state.link.Handshaking = 0;
        state.project.ControllerType = QStringLiteral("Travix - Orvane");
        SetTravixDefaults(state.drive);
        FillDriveParamTable(state.drive);
        drive.SetValue(116, 0x0011);
        drive.SetValue(113, 1234567);
        drive.Start();
        link = std::make_unique<SerialLink>(state);
        port = std::make_unique<SerialPacketPort>(*link);
        // As an exchange of the program opens it: holding the link.
        const LinkHold hold(state.comm);
        link->OpenCommPort();
    }

    // Lets events run for `ms` real milliseconds.
    static void RunEvents(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// One tick of StatusTimer: the status word, the position or the velocity, in turn.
void BM_StatusPollStep(benchmark::State& s)
{
    DriveBench bench;
    DriveStatusPoll poll(*bench.port, [](int) {});
    poll.open();
    while (poll.startupTimerOn)
        poll.startupTick();
    poll.pollClicked();
    std::vector<double> micros;
    for (auto _ : s) {
        const auto start = std::chrono::steady_clock::now();
        poll.statusTick();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    s.counters["median_us"] = Median(micros);
    s.counters["polling"] = poll.statusTimerOn ? 1 : 0;
}
BENCHMARK(BM_StatusPollStep)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

// The status window polling on its own timer for `s.range(0)` real seconds; the counter is the
// main thread's CPU scaled to 10 s of polling.
void BM_StatusWindowPollingCpu(benchmark::State& s)
{
    DriveBench bench;
    DriveStatusHost host;
    host.defer = [](int) {};
    host.withdraw = [](std::vector<int>) {};
    DriveStatusWindow window(bench.state, *bench.port, std::move(host));
    window.show();
    DriveBench::RunEvents(200);  // the opening read
    const double seconds = static_cast<double>(s.range(0));
    double cpu = 0;
    int ticks = 0;
    QObject::connect(window.statusTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
    for (auto _ : s) {
        window.cmdPoll_Click();
        const double before = ThreadCpuSeconds();
        DriveBench::RunEvents(static_cast<int>(seconds * 1000));
        cpu += ThreadCpuSeconds() - before;
        window.cmdPoll_Click();
    }
    s.counters["cpu_ms_per_10s"] = benchmark::Counter(cpu * 1000 * 10 / seconds, benchmark::Counter::kAvgIterations);
    s.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StatusWindowPollingCpu)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A left press on a jog button until the velocity packet has reached the drive.
void BM_JogPressToWire(benchmark::State& s)
{
    DriveBench bench;
    bench.drive.SetValue(15, 50);
    bench.drive.SetObjectBytes(2, QByteArray::fromHex("040040000000"));
    bench.state.drive.setup.StepResolution = 200;
    bench.state.drive.setup.JogVelHigh = 1;
    JogWindow window(
        bench.state, *bench.port, [](int) {}, [](std::vector<int>) {}, [] { return static_cast<QTimer*>(nullptr); });
    window.show();
    if (!window.UpdateFormInfo()) {
        s.SkipWithError("the jog window did not read the drive");
        return;
    }
    auto* button = window.findChild<QPushButton*>(QStringLiteral("cmdJogDir1"));
    const Clock& clock = TheSystemClock();
    const auto written = [&] {
        WaitUntil(
            clock, DeadlineAfter(clock, std::chrono::seconds(1)), [&] { return bench.port->BytesToWrite() == 0; },
            bench.port->WrittenSignals());
    };
    std::vector<double> micros;
    std::int64_t missed = 0;
    for (auto _ : s) {
        bench.drive.ClearReceived();
        const auto start = std::chrono::steady_clock::now();
        QTest::mousePress(button, Qt::LeftButton);
        written();
        missed += !bench.drive.WaitForReceived([](const QByteArray& r) { return r.size() >= 8; },
                                               std::chrono::milliseconds(1000));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        s.PauseTiming();
        QTest::mouseRelease(button, Qt::LeftButton);
        written();
        bench.drive.WaitForReceived([](const QByteArray& r) { return r.size() >= 16; },
                                    std::chrono::milliseconds(1000));
        DriveBench::RunEvents(5);  // the acknowledges come back and are dropped
        s.ResumeTiming();
    }
    s.counters["median_us"] = Median(micros);
    s.counters["missed"] = static_cast<double>(missed);
}
BENCHMARK(BM_JogPressToWire)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// The stored move editor built, filled from the project and shown.
void BM_StoredMoveEditorOpen(benchmark::State& s)
{
    QTemporaryDir dir;
    AppState state;
    state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
    state.project.ControllerFamily = kFamilyTravix;
    state.project.ControllerType = QStringLiteral("Travix - Orvane");
    SetTravixDefaults(state.drive);
    for (auto _ : s) {
        auto window = std::make_unique<StoredMoveSetupWindow>(state);
        window->show();
        QCoreApplication::processEvents();
        s.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        s.ResumeTiming();
    }
}
BENCHMARK(BM_StoredMoveEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv)
{
    return kel::bench::RunBenchmarksInQtApplication(argc, argv);
}
