#pragma once
// A Travix project wired to a simulated drive or Keypad on a pty, with scripted prompts and a
// fake clock (a silent unit times out at once; a talking one is heard).
#include "DriveProtocol.h"
#include "DriveSim.h"
#include "FakePrompts.h"
#include "KeypadSim.h"
#include "LinkWindows.h"
#include "AppState.h"
#include "SerialLink.h"
#include "SerialPacketPort.h"
#include "SimOutput.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kel::test {

class DriveLinkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A drive (or Keypad) on a pty, started and named as port 1.
    sim::DriveSim& AddDrive(int unit = 1);
    sim::KeypadSim& AddKeypad(int unit = 1);

    StepParamArray& table() { return state.drive.StepParamTable; }
    StepParamWordList& words() { return state.drive.StepParamWords; }

    // Opens the port as an exchange of the test's own, holding the link for it.
    bool OpenPort()
    {
        const LinkHold hold(state.comm);
        return link->OpenCommPort();
    }
    // Scratch-record exchanges (the test's own, holding the link).
    CommResult WriteScratch(int object, int size, double value);
    CommResult ReadScratch(int object, int size, int wordCount = 1);
    // What the drive received for the last exchange, once it has all of `bytes` of it.
    QByteArray WireBytes(qsizetype bytes);
    // Waits in real time until the unit has sent everything it queued.
    void WaitUntilUnitQuiet();

    QTemporaryDir dir;
    FakeClock clock;
    AppState state;
    FakePrompts prompts;
    LinkWindows windows;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<SerialPacketPort> port;
    std::unique_ptr<sim::DriveSim> unit;
};

QByteArray Bytes(std::initializer_list<int> bytes);
// The packet with its 16-bit sum appended, low byte first.
QByteArray Summed(QByteArray bytes);
// Every reply of one feed of a simulated unit, in order.
QByteArray Joined(const sim::SimOutput& out);

}  // namespace kel::test
