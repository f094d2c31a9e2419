// The drive parameter layer on a full drive project: the listing and the download image, and the
// project file written and read back.
#include "DriveParamTable.h"
#include "DriveSequences.h"
#include "LookupTables.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A "Travix - Orvane" project with a motor, the mechanics, I/O and seven stored moves.
struct FullDriveProject {
    // The temporary folder holds the project file that the write and read benchmarks use, and it
    // goes away with the fixture.
    QTemporaryDir dir;
    kel::AppState state;
    QString path;

    FullDriveProject()
    {
        kel::InitTables(state);
        state.project.ControllerType = QStringLiteral("Travix - Orvane");
        state.project.ControllerFamily = kel::kFamilyTravix;
        kel::SetTravixDefaults(state.drive);
        // The motor, mechanics, I/O and move values below are assigned after ResetProject, so they
        // are the last values written whatever the reset sets.
        kel::ResetProject(state);
        kel::DriveSetup& s = state.drive.setup;
        s.MotorName = QStringLiteral("KM-23");
        s.RotorInertia = 0.45;
        s.RatedTorque = 1.2;
        s.OperatingCurrent = 2;
        s.RatedCurrent = 2.5;
        s.SaturationCurrent = 1.5;
        s.MoveUnit = kel::move_unit::Millimetres;
        s.GearRatioDistance = 5.08;
        s.StopModeEnabled = true;
        s.IdleModeEnabled = true;
        s.IdleModeDelay = 1.5;
        s.LoadUnit = kel::load_unit::Inertia;
        s.MechLength = 12;
        s.LoadMassOrInertia = 25;
        s.InputDefinitions = 2097;
        s.InputPolarity = 5;
        // Each stored move gets different numbers: k = 0 gives velocity 1.5, distance 100 and type
        // -2, and k = 3 gives velocity 4.5, distance 23.5 and type 1. The types run -2, -1, 0, 1
        // and then repeat.
        for (int k = 0; k < kel::kStoredMoveCount; ++k) {
            const auto i = static_cast<std::size_t>(k);
            state.drive.moves.ProjectMoveVelocities[i] = 1.5 + k;
            state.drive.moves.ProjectMoveDistances[i] = 100 - 25.5 * k;
            state.drive.moves.MoveTypes[i] = k % 4 - 2;
        }
        path = dir.filePath(QStringLiteral("drive.kel"));
    }
};

void BM_FillAndBuildDriveImage(benchmark::State& st)
{
    FullDriveProject p;
    kel::QuietPrompts prompts;
    for (auto _ : st) {
        // The parameter table is filled again inside every timed iteration, so the measured time
        // covers filling the table and building the image.
        kel::FillDriveParamTable(p.state.drive);
        benchmark::DoNotOptimize(kel::BuildDriveImageWithProgress(p.state.drive, prompts, nullptr));
    }
}
BENCHMARK(BM_FillAndBuildDriveImage)->Unit(benchmark::kMicrosecond);

void BM_WriteDriveProject(benchmark::State& st)
{
    FullDriveProject p;
    // Every iteration overwrites the same file at the same path.
    for (auto _ : st)
        benchmark::DoNotOptimize(kel::SaveProjectFile(p.state, p.path));
}
BENCHMARK(BM_WriteDriveProject)->Unit(benchmark::kMillisecond);

void BM_ReadDriveProject(benchmark::State& st)
{
    FullDriveProject p;
    // The file is written once, before timing starts, so the loop measures reading only.
    kel::SaveProjectFile(p.state, p.path);
    for (auto _ : st) {
        // Refilling the table and reapplying the Travix defaults before each read puts the drive
        // back in the same state, and both calls count in the measured time.
        kel::FillDriveParamTable(p.state.drive);
        kel::SetTravixDefaults(p.state.drive);
        benchmark::DoNotOptimize(kel::OpenProjectFile(p.state, p.path));
    }
}
BENCHMARK(BM_ReadDriveProject)->Unit(benchmark::kMillisecond);

}  // namespace
