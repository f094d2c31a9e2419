// Writing and reading back the largest project a command-language controller holds.
#include "ControllerDefaults.h"
#include "LookupTables.h"
#include "ProjectBaseline.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The largest command-language project: Q3150 defaults, a value in every setup record, and every
// program text exactly 150 characters long.
struct LargestProject {
    QTemporaryDir dir;
    kel::AppState state;
    QString path;

    LargestProject()
    {
        kel::InitTables(state);
        state.link.UnitAddress = QStringLiteral("1");
        state.project.ControllerFamily = kel::kFamilyCommand;
        kel::ResetProject(state);
        QString type;
        std::int16_t axes = 0;
        // ApplyControllerDefaults fills the setup table and hands back the controller type and the
        // axis count through its last two arguments. The next two lines copy those into the
        // project.
        kel::ApplyControllerDefaults(QStringLiteral("Q3150"), state.project.SetupParameterTable, type, axes);
        state.project.ControllerType = type;
        state.project.AxisCount = axes;
        // Records the defaults leave empty get "1,1", so every record has a value to write.
        for (auto& r : state.project.SetupParameterTable) {
            if (r.Value.isEmpty())
                r.Value = QStringLiteral("1,1");
        }
        for (int n = 0; n < kel::kProgramCount; ++n) {
            QString text = QStringLiteral("[Program %1] ").arg(n + 1);
            // The text is padded past 150 characters and then cut to 150. "[Program 1] " is 12
            // characters, and thirteen repeats of the 11-character "MV 1000 GO " make 155, which
            // left(150) trims.
            while (text.size() < 150)
                text += QStringLiteral("MV 1000 GO ");
            state.project.ProgramTexts[static_cast<size_t>(n)] = text.left(150);
        }
        path = dir.filePath(QStringLiteral("largest.kel"));
    }
};

void BM_WriteLargestProject(benchmark::State& st)
{
    LargestProject p;
    for (auto _ : st)
        benchmark::DoNotOptimize(kel::SaveProjectFile(p.state, p.path));
}
BENCHMARK(BM_WriteLargestProject)->Unit(benchmark::kMillisecond);

void BM_ReadLargestProject(benchmark::State& st)
{
    LargestProject p;
    // The project is saved once before timing, so each iteration reads the same file into the same
    // state.
    kel::SaveProjectFile(p.state, p.path);
    for (auto _ : st)
        benchmark::DoNotOptimize(kel::OpenProjectFile(p.state, p.path));
}
BENCHMARK(BM_ReadLargestProject)->Unit(benchmark::kMillisecond);

// What the save question and the caption's mark cost: the writer's text compared with the file's.
void BM_CompareLargestProjectWithItsFile(benchmark::State& st)
{
    LargestProject p;
    // NoteProjectInFile runs once, outside the loop, so only ProjectDiffersFromFile is timed.
    kel::NoteProjectInFile(p.state);
    for (auto _ : st)
        benchmark::DoNotOptimize(kel::ProjectDiffersFromFile(p.state));
}
BENCHMARK(BM_CompareLargestProjectWithItsFile)->Unit(benchmark::kMillisecond);

}  // namespace
