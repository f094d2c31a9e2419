#pragma once
// The project every link test starts from: port 1, unit 1, settings in the test's folder.
#include "Clock.h"
#include "FakePrompts.h"
#include "AppState.h"

#include <QTemporaryDir>
#include <chrono>

namespace kel::test {

inline void PrepareLinkTestProject(AppState& state, const QTemporaryDir& dir, FakePrompts& prompts, FakeClock& clock,
                                   std::int16_t family, const QString& type, const QString& baudRate)
{
    state.settingsPath = dir.filePath(QStringLiteral("kinvora.ini"));
    state.setPrompts(&prompts);
    state.project.ControllerFamily = family;
    state.project.ControllerType = type;
    state.link.CommPortNumber = 1;
    state.link.UnitAddress = QStringLiteral("1");
    state.link.BaudRate = baudRate;
    // Long enough for a simulated unit's answer on a loaded machine; a silent unit still times
    // out at once.
    clock.SetRealSlice(std::chrono::milliseconds(250));
}

}  // namespace kel::test
