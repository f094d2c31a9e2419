#pragma once
// A command-language project on an in-memory line answered by the simulated controller's engine,
// with scripted prompts and windows and a fake clock: the logic of the ASCII side without a pty.
// A silent unit times out at once; every answer is there by the deadline it is due before.
#include "FakeLine.h"
#include "FakePrompts.h"
#include "LinkTestProject.h"
#include "RecordingLinkWindows.h"
#include "AppState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace kel::test {

class ControllerLine : public ::testing::Test {
protected:
    ControllerLine()
    {
        PrepareLinkTestProject(state, dir, prompts, clock, kFamilyCommand, QStringLiteral("V5150"),
                               QStringLiteral("9600"));
        clock.SetRealSlice(std::chrono::milliseconds(1));  // nobody answers in real time here
        state.link.TxDelay = 10;
        line.SetWindows(&windows);
    }

    sim::ControllerEngine& controller() { return line.Controller(); }
    // Fake seconds since `start`.
    double FakeSecondsSince(std::chrono::steady_clock::time_point start) const
    {
        return std::chrono::duration<double>(clock.Now() - start).count();
    }

    QTemporaryDir dir;
    FakeClock clock;
    AppState state;
    FakePrompts prompts;
    RecordingWindows windows;
    FakeLine line{state, clock};
};

}  // namespace kel::test
