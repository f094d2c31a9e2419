#pragma once
// What the link benchmarks share: a main that runs them in a Qt application (windows on the
// offscreen platform unless a display platform was asked for) and a project whose port 1 is a
// simulated unit's pty.
#include "ProfileFile.h"
#include "AppState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace kel::bench {

// The main of a benchmark program whose benchmarks need Qt: the application object lives on main's
// stack, so it goes before Qt's own statics do (a static one would outlive them and crash at exit).
inline int RunBenchmarksInQtApplication(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A project of the given family on port 1, unit 1, port 1 naming the simulated unit's device.
inline void PrepareBenchProject(AppState& state, const QTemporaryDir& dir, const QString& device, std::int16_t family,
                                const QString& baudRate)
{
    state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
    WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"), device);
    state.project.ControllerFamily = family;
    state.link.CommPortNumber = 1;
    state.link.UnitAddress = QStringLiteral("1");
    state.link.BaudRate = baudRate;
}

// Two motions that may run while the benchmark's exchange waits: a jog on port 1 and a stored move
// on port 2, whose device is not there, so the link watches an open port and a closed one.
inline void WatchTwoMotions(AppState& state)
{
    LinkSettings other = state.link;
    other.CommPortNumber = 2;
    state.comm.Motions.began(MotorStop::Jog, state.link);
    state.comm.Motions.began(MotorStop::Move, other);
}

}  // namespace kel::bench
