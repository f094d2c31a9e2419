#pragma once
// A command-language project wired to a simulated controller on a pty, with scripted prompts and
// windows and a fake clock.
#include "ControllerSim.h"
#include "FakePrompts.h"
#include "RecordingLinkWindows.h"
#include "AppState.h"
#include "SerialLink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kel {
class MainWindow;
}

namespace kel::test {

class ProgramFolderFor;

// Port n of the settings file names a device; ports not set fall back to /dev/ttyUSB<n-1>.
class ControllerLink : public ::testing::Test {
protected:
    ControllerLink();
    ~ControllerLink() override;
    void SetUp() override;
    void TearDown() override;

    // Writes Port<n>=device into the settings file.
    void NamePort(int n, const QString& device);
    // The project's controller type and family, and its line's speed and handshake.
    void UseLine(const QString& type, std::int16_t family, const QString& baud, int handshake = 0)
    {
        state.project.ControllerType = type;
        state.project.ControllerFamily = family;
        state.link.BaudRate = baud;
        state.link.Handshaking = handshake;
    }
    // A controller on a pty, started and named as port `n`.
    sim::ControllerSim& AddController(int port = 1, int unit = 1);
    // Runs events in real time until `done` holds (a condition that runs no events itself).
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits in real time until the controller has read exactly `bytes` (and nothing more).
    bool ReadExactly(sim::ControllerSim& sim, const QByteArray& bytes);
    // Opens the port as an exchange of the test's own, holding the link for it.
    bool OpenPort()
    {
        const LinkHold hold(state.comm);
        return link->OpenCommPort();
    }
    // A K140 project with six short programs and a TX delay, for a Send All slow enough to act
    // inside: its controller on port 1, each reply 20 ms late.
    sim::ControllerSim& SlowSixProgramK140();
    // The main window on this link, its Send All going to the unit.
    void AttachMainWindow(MainWindow& w);
    // The slowed six-program send's controller and the main window on it, shown, with the program
    // folder in the test's folder and a real-time slice of a second: where the tests that act
    // during a Send All start. The window lives until TearDown.
    struct SlowSend {
        sim::ControllerSim& sim;
        MainWindow& window;
    };
    SlowSend ShowSlowSendAll();
    // The last line of a whole Send All has reached the controller.
    static bool SendAllEnded(const QByteArray& received) { return received.endsWith("01EX\r"); }
    // Fake seconds since `start`.
    double FakeSecondsSince(std::chrono::steady_clock::time_point start) const;

    QTemporaryDir dir;
    FakeClock clock;
    AppState state;
    FakePrompts prompts;
    RecordingWindows windows;
    std::unique_ptr<SerialLink> link;
    std::vector<std::unique_ptr<sim::ControllerSim>> sims;

private:
    std::unique_ptr<ProgramFolderFor> sendFolder_;
    std::unique_ptr<MainWindow> sendWindow_;
};

}  // namespace kel::test
