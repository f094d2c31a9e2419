#pragma once
// What the link benchmarks share: a Qt application object (windows on the offscreen platform
// unless a display platform was asked for) and a project whose port 1 is a simulated unit's pty.
#include "ProfileFile.h"
#include "AppState.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace kel::bench {

inline void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kel_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// A project of the given family on port 1, unit 1, port 1 naming the simulated unit's device.
inline void PrepareBenchProject(AppState& state, const QTemporaryDir& dir, const QString& device, std::int16_t family,
                                const QString& baudRate)
{
    EnsureQtApplication();
    state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
    WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"), device);
    state.project.ControllerFamily = family;
    state.link.CommPortNumber = 1;
    state.link.UnitAddress = QStringLiteral("1");
    state.link.BaudRate = baudRate;
}

}  // namespace kel::bench
