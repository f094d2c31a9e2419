// Whole-project transfers against the simulated units over a pty: Send All and Retrieve All of the
// largest command-language project (every setup entry, 400 programs of 150 characters) and of a
// full drive project with its seven stored moves, and the project builder's Send All of a new
// Travix project (the status, the disable object and the parameter chain).
//
// Counters: cpu_s is the CPU the program's thread spent on one transfer; pauses_s the time the
// Parts' own pauses took (the waits that ran out quietly: the 1 s pauses around the model query,
// the pause after each character, the time-outs); host_us_per_item the rest of the wall time per
// line or packet exchanged (the program's own work and the unit's turnaround). Every transfer
// holds the link as the program's commands do (the builder's send takes it itself).
#include "BenchSupport.h"
#include "ControllerDefaults.h"
#include "ControllerSim.h"
#include "ControllerTransfers.h"
#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "DriveSequences.h"
#include "DriveSim.h"
#include "DriveTransfers.h"
#include "LookupTables.h"
#include "ProgramFolder.h"
#include "ProjectModel.h"
#include "SerialLink.h"
#include "SendLog.h"
#include "SerialPacketPort.h"
#include "TravixBuilder.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <memory>

namespace {

using namespace kel;

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The system clock, adding up the waits that ran out without anything happening.
class PauseCountingClock final : public Clock {
public:
    double SecondsSinceMidnight() const override { return system_.SecondsSinceMidnight(); }
    std::chrono::steady_clock::time_point Now() const override { return system_.Now(); }
    void Sleep(Duration remaining, const Block& block) const override
    {
        system_.Sleep(remaining, [&](Duration d) {
            const auto start = std::chrono::steady_clock::now();
            const bool quiet = block(d);
            if (quiet)
                paused_ += std::chrono::steady_clock::now() - start;
            return quiet;
        });
    }
    double PausedSeconds() const { return std::chrono::duration<double>(paused_).count(); }
    void Reset() { paused_ = {}; }

private:
    SystemClock system_;
    mutable Duration paused_{0};
};

// The screens of a transfer, shown nowhere.
class NoScreens : public TransferWindows, public TransferProgress, public WaitNotice {
public:
    WaitNotice& wait() override { return *this; }
    TransferProgress& progress() override { return *this; }
    void hourglass(bool) override {}
    void showProgress(const QString&, int) override {}
    void setProgressValue(int) override {}
    void closeProgress() override {}
    void setMessage(const QString&) override {}
    QString message() const override { return {}; }
    void showWait() override {}
    void closeWait() override {}
    bool isWaitShown() const override { return false; }
};

struct TransferBench {
    QTemporaryDir dir;
    PauseCountingClock clock;
    AppState state;
    NoScreens screens;
    std::unique_ptr<SerialLink> link;

    explicit TransferBench(const QString& device, std::int16_t family, const QString& baud)
    {
        bench::PrepareBenchProject(state, dir, device, family, baud);
        SetProgramFolderForTesting(dir.path());
        InitTables(state);
        link = std::make_unique<SerialLink>(state, clock);
    }
    ~TransferBench() { SetProgramFolderForTesting(QString()); }

    void Report(benchmark::State& s, double wall, double cpu, double paused, int items)
    {
        const double n = static_cast<double>(s.iterations());
        s.counters["cpu_s"] = cpu / n;
        s.counters["pauses_s"] = paused / n;
        s.counters["items"] = items;
        s.counters["host_us_per_item"] = (wall - paused) / n / items * 1e6;
    }
};

// The largest command-language project: every setup entry and 400 programs of 150 characters.
void MakeLargestControllerProject(AppState& state)
{
    Project& p = state.project;
    p.ControllerFamily = kFamilyCommand;
    ResetProject(state);
    QString type = QStringLiteral("V5150");
    ApplyControllerDefaults(type, p.SetupParameterTable, type, p.AxisCount);
    p.ControllerType = type;
    for (int i = 0; i < kProgramCount; ++i)
        p.ProgramTexts[static_cast<std::size_t>(i)] = QStringLiteral("MV %1 ").arg(i).leftJustified(150, u'A');
}

int ControllerLines(const AppState& state)
{
    int lines = 0;
    for (int i = 0; i <= 60; ++i) {
        const SetupParameter& p = state.project.SetupParameterTable[static_cast<std::size_t>(i)];
        lines += !p.Mnemonic.isEmpty() && !p.Value.isEmpty();
    }
    // The status query, EC0, MN, EC1, LA, SW, the programs and EX.
    return lines + kProgramCount + 7;
}

void BM_SendAllLargestController(benchmark::State& s)
{
    sim::ControllerSim controller{1};
    controller.Start();
    TransferBench b(controller.SlavePath(), kFamilyCommand, QStringLiteral("9600"));
    MakeLargestControllerProject(b.state);
    double wall = 0, cpu = 0, paused = 0;
    for (auto _ : s) {
        b.clock.Reset();
        const double before = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            const LinkHold hold(b.state.comm);
            DownloadToUnit(*b.link, b.screens);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - before;
        paused += b.clock.PausedSeconds();
        if (b.state.comm.TransferStatus != 0)
            s.SkipWithError("Send All failed");
    }
    b.Report(s, wall, cpu, paused, ControllerLines(b.state));
}
BENCHMARK(BM_SendAllLargestController)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RetrieveAllLargestController(benchmark::State& s)
{
    sim::ControllerSim controller{1};
    controller.Start();
    TransferBench b(controller.SlavePath(), kFamilyCommand, QStringLiteral("9600"));
    MakeLargestControllerProject(b.state);
    {
        const LinkHold hold(b.state.comm);
        DownloadToUnit(*b.link, b.screens);  // the unit now holds the project
    }
    const int lines = ControllerLines(b.state);
    double wall = 0, cpu = 0, paused = 0;
    for (auto _ : s) {
        b.state.project.ProjectModified = false;
        b.clock.Reset();
        const double before = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            const LinkHold hold(b.state.comm);
            UploadFromUnit(*b.link, b.screens);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - before;
        paused += b.clock.PausedSeconds();
        if (b.state.project.ProgramTexts[399].isEmpty())
            s.SkipWithError("Retrieve All failed");
    }
    b.Report(s, wall, cpu, paused, lines);
}
BENCHMARK(BM_RetrieveAllLargestController)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void MakeFullDriveProject(AppState& state)
{
    Project& p = state.project;
    p.ControllerFamily = kFamilyTravix;
    p.ControllerType = QStringLiteral("Travix - Orvane");
    p.DriveProjectName = QStringLiteral("Bench");
    SetTravixDefaults(state.drive);
    DriveSetup& setup = state.drive.setup;
    setup.MotorName = QStringLiteral("KM-23");
    setup.OperatingCurrent = 2;
    setup.RatedCurrent = 3;
    setup.SaturationCurrent = 1.5;
    for (int k = 0; k < kStoredMoveCount; ++k) {
        state.drive.moves.ProjectMoveAccels[static_cast<std::size_t>(k)] = 10 + k;
        state.drive.moves.ProjectMoveDecels[static_cast<std::size_t>(k)] = 10 + k;
        state.drive.moves.ProjectMoveVelocities[static_cast<std::size_t>(k)] = 1 + k;
        state.drive.moves.ProjectMoveDistances[static_cast<std::size_t>(k)] = 5 + k;
    }
    FillDriveParamTable(state.drive);
}

// Arg 1: two motions may run meanwhile (BM_SilentUnitWaitCpu), so the link watches their ports.
void BM_SendAllDrive(benchmark::State& s)
{
    sim::DriveSim drive{1};
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    drive.Start();
    TransferBench b(drive.SlavePath(), kFamilyTravix, QStringLiteral("19200"));
    MakeFullDriveProject(b.state);
    if (s.range(0) != 0)
        bench::WatchTwoMotions(b.state);
    SerialPacketPort port(*b.link);
    DriveImage image;
    BuildDriveImageWithProgress(b.state.drive, b.state.prompts(), nullptr, &image);
    double wall = 0, cpu = 0, paused = 0;
    std::size_t packets = 0;
    for (auto _ : s) {
        drive.ClearRequests();
        b.clock.Reset();
        const double before = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            const LinkHold hold(b.state.comm);
            DownloadToDrive(port, image, b.screens);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - before;
        paused += b.clock.PausedSeconds();
        packets = drive.Requests().size();
        if (b.state.comm.TransferStatus != 0)
            s.SkipWithError("Send All failed");
    }
    b.Report(s, wall, cpu, paused, static_cast<int>(packets));
}
BENCHMARK(BM_SendAllDrive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The builder's download window, shown nowhere.
struct NoDownloadView : BuilderDownloadView {
    void setStatus(const QString&) override {}
    void setBarRange(int, int) override {}
    void setProgressValue(int) override {}
};

void BM_BuilderSendAll(benchmark::State& s)
{
    sim::DriveSim drive{1};
    drive.Start();
    TransferBench b(drive.SlavePath(), kFamilyTravix, QStringLiteral("19200"));
    MakeFullDriveProject(b.state);
    b.state.project.ControllerType = QStringLiteral("Travix");
    SerialPacketPort port(*b.link);
    NoDownloadView view;
    double wall = 0, cpu = 0, paused = 0;
    std::size_t packets = 0;
    for (auto _ : s) {
        drive.ClearRequests();
        drive.SetValue(drive_object::DriveDisable, 0);
        b.clock.Reset();
        const double before = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const BuilderSend sent = SendBuilderSetup(port, view);  // takes the link itself
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - before;
        paused += b.clock.PausedSeconds();
        packets = drive.Requests().size();
        if (sent != BuilderSend::Sent)
            s.SkipWithError("the builder's Send All failed");
    }
    b.Report(s, wall, cpu, paused, static_cast<int>(packets));
    s.counters["host_ms"] = (wall - paused) / static_cast<double>(s.iterations()) * 1e3;
}
BENCHMARK(BM_BuilderSendAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The packet log of a drive Send All alone: 25 lines written and the file committed (the commit
// waits for the disk), so the time per packet of a Send All can be told from the log's.
void BM_SendLogOfAChain(benchmark::State& s)
{
    QTemporaryDir dir;
    SetProgramFolderForTesting(dir.path());
    AppState state;
    const QByteArray packet = QByteArray::fromHex("0102F4010100120318");
    for (auto _ : s) {
        OpenSendLog(state);
        for (int i = 0; i < 25; ++i)
            LogSentPacket(state, packet);
        CloseSendLog(state, 0);
    }
    SetProgramFolderForTesting(QString());
}
BENCHMARK(BM_SendLogOfAChain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_RetrieveAllDrive(benchmark::State& s)
{
    sim::DriveSim drive{1};
    drive.SetValue(drive_object::StatusWord, drive_status::StoredMoveOption);
    drive.Start();
    TransferBench b(drive.SlavePath(), kFamilyTravix, QStringLiteral("19200"));
    MakeFullDriveProject(b.state);
    SerialPacketPort port(*b.link);
    DriveImage image;
    BuildDriveImageWithProgress(b.state.drive, b.state.prompts(), nullptr, &image);
    {
        const LinkHold hold(b.state.comm);
        DownloadToDrive(port, image, b.screens);
    }
    double wall = 0, cpu = 0, paused = 0;
    std::size_t packets = 0;
    for (auto _ : s) {
        b.state.project.ProjectModified = false;
        drive.ClearRequests();
        b.clock.Reset();
        const double before = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        {
            const LinkHold hold(b.state.comm);
            UploadFromDrive(port, b.screens);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadCpuSeconds() - before;
        paused += b.clock.PausedSeconds();
        packets = drive.Requests().size();
        if (b.state.project.ProjectFileName != QLatin1String("bench.kel"))
            s.SkipWithError("Retrieve All failed");
    }
    b.Report(s, wall, cpu, paused, static_cast<int>(packets));
}
BENCHMARK(BM_RetrieveAllDrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
