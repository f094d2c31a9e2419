#pragma once
// An in-memory line for the logic tests of the ASCII side. What the program writes goes to the
// simulated controller's engine (tests/sim ControllerEngine) and its answers come back, each after
// its delay on the test's clock: a wait on a FakeClock jumps to its deadline when nothing is
// there yet, so an answer due before the deadline is seen then, and one due after it is not.
// Writes take no time (BytesToWrite is always 0). The pty tests keep the bytes on the wire.
//
//   FakeLine line(state, clock);
//   line.Controller().SetStatus("SS", 0x0005);
//   EXPECT_TRUE(CheckSystemStatus(line));
//   EXPECT_EQ(line.Written(), "1SS\r");
#include "ControllerEngine.h"
#include "LinePort.h"
#include "PortLine.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <vector>

namespace kel::test {

class FakeLine final : public LinePort {
public:
    FakeLine(AppState& state, const Clock& clock);

    // The unit at the other end.
    sim::ControllerEngine& Controller() { return controller_; }

    // The port will not open: OpenCommPort shows the text of a missing device and fails.
    void SetOpenFails(bool fails) { openFails_ = fails; }
    void SetWindows(LinkWindows* windows) { windows_ = windows; }
    void SetTerminal(ReceivedTextSink* sink) { terminal_ = sink; }
    // Text the unit sends unasked, there at once.
    void SendUnsolicited(const QByteArray& bytes);

    // Everything written since the last ClearWritten.
    const QByteArray& Written() const { return written_; }
    void ClearWritten() { written_.clear(); }
    // How often the port was opened from closed.
    int Opens() const { return opens_; }
    // Writes made while no exchange held the link.
    int UnheldWrites() const { return unheldWrites_; }

    AppState& state() override { return state_; }
    const Clock& clock() const override { return clock_; }
    bool OpenCommPort() override;
    void CloseCommPort() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    qint64 BytesToWrite() const override { return 0; }
    bool WriteBytes(const QByteArray& bytes) override;
    // The user's keys, and what the unit's line editor holds of them, as the serial link keeps it.
    bool SendTypedKeys(const QByteArray& keys) override;
    qsizetype TypedKeysHeld() const override { return line_.typed(); }
    void EraseTypedKeys() override;
    void UnitRestarted() override { line_.forget(); }
    QString PortErrorText() const override { return speedError_; }
    // Speeds are recorded; a refused speed fails with the given text.
    bool SetLineSpeed(qint32 baud) override
    {
        speeds_.push_back(baud);
        if (baud == refusedSpeed_) {
            speedError_ = refusedText_;
            return false;
        }
        return open_;
    }
    void RefuseSpeed(qint32 baud, const QString& text)
    {
        refusedSpeed_ = baud;
        refusedText_ = text;
    }
    const std::vector<qint32>& Speeds() const { return speeds_; }
    void ClearReceiveBuffer() override;
    int GetInBufferCount() const override;
    int PollReceiveBuffer() override;
    QString& ReceiveText() override { return receiveText_; }
    std::vector<WakeSignal> ReceivedSignals() const override { return {}; }
    std::vector<WakeSignal> WrittenSignals() const override { return {}; }
    ReceivedTextSink* Terminal() const override { return terminal_; }
    LinkWindows& Windows() override { return windows_ ? *windows_ : noWindows_; }

private:
    int unheldWrites_ = 0;
    struct Pending {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };
    // Moves the answers that are due into the receive buffer.
    void Deliver() const;
    // Backspaces for what the unit's line holds (an exchange's start, as the link's).
    void EraseLine();

    AppState& state_;
    const Clock& clock_;
    sim::ControllerEngine controller_;
    bool open_ = false;
    bool openFails_ = false;
    int opens_ = 0;
    QByteArray written_;
    PortLine line_;
    bool typing_ = false;
    mutable std::deque<Pending> pending_;
    std::chrono::steady_clock::time_point lastDue_{};  // when the answer queued last was due
    mutable QString rx_;
    QString receiveText_;
    ReceivedTextSink* terminal_ = nullptr;
    LinkWindows* windows_ = nullptr;
    LinkWindows noWindows_;
    std::vector<qint32> speeds_;
    qint32 refusedSpeed_ = 0;
    QString refusedText_;
    QString speedError_;
};

}  // namespace kel::test
