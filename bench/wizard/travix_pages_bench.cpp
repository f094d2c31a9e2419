// The wizard's Travix pages: Next from the motor page and Back (the motor file, the mechanics
// catalogue and the resolution list read), a system chosen on the mechanics page, and the motor
// list of a library of 200 files in 10 folders.
#include "ProgramFolder.h"
#include "WizardDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A wizard on a fresh state with controller 14 chosen, one Next pressed (3) and entry 0 of the
// motor list chosen before render, so every benchmark below starts from the same page.
struct TravixWizard {
    kel::AppState state;
    kel::WizardDialog dialog{state};
    TravixWizard()
    {
        dialog.model().flow.chooseController(14);
        dialog.cmdNav_Click(3);
        dialog.model().travixMotor.chooseEntry(0);
        dialog.render();
    }
};

// Only the Next is timed; the Back (2) runs with the timer paused, so each iteration starts from
// the same page again.
void BM_TravixNextFromMotorPage(benchmark::State& s)
{
    TravixWizard w;
    for (auto _ : s) {
        w.dialog.cmdNav_Click(3);
        s.PauseTiming();
        w.dialog.cmdNav_Click(2);
        s.ResumeTiming();
    }
}

// The mirror of the benchmark above: the Next is untimed setup, and only the Back is measured.
void BM_TravixBackToMotorPage(benchmark::State& s)
{
    TravixWizard w;
    for (auto _ : s) {
        s.PauseTiming();
        w.dialog.cmdNav_Click(3);
        s.ResumeTiming();
        w.dialog.cmdNav_Click(2);
    }
}

void BM_TravixChooseSystem(benchmark::State& s)
{
    TravixWizard w;
    w.dialog.cmdNav_Click(3);
    int row = 0;
    // After one Next, each iteration chooses system rows 0, 1, 2, 3, 0 and so on, so every pass
    // changes the choice before render.
    for (auto _ : s) {
        w.dialog.model().travixMechanics.chooseSystem(row);
        w.dialog.render();
        row = (row + 1) % 4;
    }
}

void BM_TravixMotorList200Files(benchmark::State& s)
{
    QTemporaryDir dir;
    // Makes 10 folders of 20 one-byte files, named M<folder>-<index>.mdb, 200 in all, under Step
    // Motors.
    for (int f = 0; f < 10; ++f) {
        const QString folder = dir.filePath(QStringLiteral("Step Motors/Group %1").arg(f));
        QDir().mkpath(folder);
        for (int m = 0; m < 20; ++m) {
            QFile file(QDir(folder).filePath(QStringLiteral("M%1-%2.mdb").arg(f).arg(m)));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    }
    // The program folder is kept and set back after the run, so the other benchmarks keep their
    // own.
    const QString before = kel::ProgramFolder();
    kel::SetProgramFolderForTesting(dir.path());
    kel::AppState state;
    kel::WizardModel model(state);
    // M9-19 is the last file made, so the chosen motor sits at the end of the listing.
    state.drive.setup.MotorName = QStringLiteral("M9-19");
    for (auto _ : s) {
        model.travixMotor.LoadMotorList();
        benchmark::DoNotOptimize(model.travixMotor.selected);
    }
    // Checked once after the loop: all 200 files listed and the chosen motor's name shown.
    if (model.travixMotor.items.size() != 200 || model.travixMotor.listText != QStringLiteral("M9-19"))
        s.SkipWithError("the motor list is not the library");
    kel::SetProgramFolderForTesting(before);
}

}  // namespace

BENCHMARK(BM_TravixNextFromMotorPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TravixBackToMotorPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TravixChooseSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TravixMotorList200Files)->Unit(benchmark::kMillisecond);
