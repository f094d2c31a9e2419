// The motor library and the drive setup windows against their time limits: a walk of a large
// library, one motor file read, the motor editor opening on the shipped library, one choice in
// the mechanical system setup, the drive I/O window opening, the drive axis window opening on a
// motor with a file, and entering its Quellix page against the simulated drive.
#include "AppState.h"
#include "DriveAxisSetupWindow.h"
#include "TabWidgetPages.h"
#include "DriveIoSetupWindow.h"
#include "MechanicsSetup.h"
#include "MotorEditorDialog.h"
#include "MotorFile.h"
#include "MotorLibrary.h"

#include "DriveParamTable.h"
#include "Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

#ifdef KEL_BENCH_SIM
#include "BenchSupport.h"
#include "DriveSim.h"
#include "SerialLink.h"
#include "SerialPacketPort.h"
#endif

namespace {

const QString kProgramFolder = QStringLiteral(KEL_PROGRAM_DATA_DIR);

// 1000 motor files in 20 folders.
void WalkLargeLibrary(benchmark::State& state)
{
    QTemporaryDir dir;
    for (int g = 0; g < 20; ++g) {
        const QString group = dir.filePath(QStringLiteral("Step Motors/Group %1").arg(g));
        QDir().mkpath(group);
        for (int m = 0; m < 50; ++m) {
            QFile f(QStringLiteral("%1/M%2-%3.mdb").arg(group).arg(g).arg(m));
            f.open(QIODevice::WriteOnly);
        }
    }
    for (auto _ : state) {
        const kel::MotorLibraryIndex index = kel::BuildMotorLibrary(dir.path());
        if (index.size() != 1000)
            state.SkipWithError("the walk missed files");
        benchmark::DoNotOptimize(index.data());
    }
}
BENCHMARK(WalkLargeLibrary)->Unit(benchmark::kMillisecond);

QString ShippedMotor()
{
    return kProgramFolder + QStringLiteral("/Step Motors/Kel 23 Frame/K23M120.mdb");
}

void ReadOneMotorFile(benchmark::State& state)
{
    kel::DriveState drive;
    kel::SetTravixDefaults(drive);
    kel::QuietPrompts prompts;
    kel::QuellixLCopy copy;
    for (auto _ : state) {
        if (!kel::LoadMotorFileData(ShippedMotor(), drive.setup, copy, prompts))
            state.SkipWithError("the motor file was not read");
    }
}
BENCHMARK(ReadOneMotorFile)->Unit(benchmark::kMicrosecond);

void MotorEditorOpens(benchmark::State& state)
{
    kel::DriveState drive;
    kel::SetTravixDefaults(drive);
    kel::QuietPrompts prompts;
    drive.setup.MotorName = QStringLiteral("K23M120");
    for (auto _ : state) {
        kel::MotorEditorDialog dialog(drive.setup, prompts, kProgramFolder);
        if (dialog.editor().listIndex() < 0)
            state.SkipWithError("the motor is not in the shipped library");
    }
}
BENCHMARK(MotorEditorOpens)->Unit(benchmark::kMillisecond);

// Choosing another system: the part numbers, the move unit and the lengths follow.
void MechanicsSelection(benchmark::State& state)
{
    kel::DriveState drive;
    kel::SetTravixDefaults(drive);
    kel::QuietPrompts prompts;
    kel::MechanicsSetup mechanics(drive.setup, prompts, kProgramFolder);
    mechanics.load();
    mechanics.activate();
    int system = 0;
    for (auto _ : state) {
        system = 1 - system;
        mechanics.selectSystem(system);
        if (mechanics.failed())
            state.SkipWithError("the catalogue failed");
    }
}
BENCHMARK(MechanicsSelection)->Unit(benchmark::kMillisecond);

// The drive I/O window built, filled and shown (under 20 ms).
void DriveIoWindowOpens(benchmark::State& state)
{
    kel::AppState app;
    kel::SetTravixDefaults(app.drive);
    app.drive.setup.InputDefinitions = 4660;
    for (auto _ : state) {
        kel::DriveIoSetupWindow window(app);
        window.show();
        if (!app.windows.registry.isOpen(kel::WindowKind::IO))
            state.SkipWithError("the window did not register");
    }
}
BENCHMARK(DriveIoWindowOpens)->Unit(benchmark::kMillisecond);

// The drive axis window built, filled from a project whose motor has a file (the library walk
// and the file read included) and shown (under 50 ms).
void DriveAxisWindowOpens(benchmark::State& state)
{
    kel::AppState app;
    kel::QuietPrompts prompts;
    app.setPrompts(&prompts);
    kel::FillDriveParamTable(app.drive);
    kel::SetTravixDefaults(app.drive);
    app.drive.setup.MotorName = QStringLiteral("K23M120");
    kel::DriveAxisHost host;
    host.programFolder = kProgramFolder;
    for (auto _ : state) {
        kel::DriveAxisSetupWindow window(app, nullptr, host);
        window.show();
        if (window.motorListIndex() < 0 || !app.windows.registry.isOpen(kel::WindowKind::Axis))
            state.SkipWithError("the motor was not found or the window did not register");
    }
}
BENCHMARK(DriveAxisWindowOpens)->Unit(benchmark::kMillisecond);

#ifdef KEL_BENCH_SIM
// Entering the Quellix page: the question (answered at once), the status read and the four
// component reads against the simulated drive on a pty. Host time is the CPU column (under
// 5 ms); the real time includes the drive's answers on the line.
void QuellixPageEntry(benchmark::State& state)
{
    QTemporaryDir dir;
    kel::sim::DriveSim drive{1};
    kel::AppState app;
    kel::bench::PrepareBenchProject(app, dir, drive.SlavePath(), kel::kFamilyTravix, QStringLiteral("19200"));
    app.link.Handshaking = 0;
    drive.Start();
    kel::QuietPrompts prompts;
    app.setPrompts(&prompts);
    kel::FillDriveParamTable(app.drive);
    kel::SetTravixDefaults(app.drive);
    kel::SerialLink link(app);
    kel::SerialPacketPort port(link);
    link.OpenCommPort();
    kel::DriveAxisHost host;
    host.programFolder = kProgramFolder;
    kel::DriveAxisSetupWindow window(app, &port, host);
    window.show();
    for (auto _ : state) {
        window.pages().selectPage(kel::axis_page::Quellix);
        if (!window.quellixLink().tuningLive || window.tabs().currentIndex() != kel::axis_page::Quellix)
            state.SkipWithError("the page was not entered");
        state.PauseTiming();
        window.pages().selectPage(kel::axis_page::Command);
        state.ResumeTiming();
    }
}
BENCHMARK(QuellixPageEntry)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
