#pragma once
// A simulated command-language controller on a pty: the engine of ControllerEngine.h (what it
// answers, how it misbehaves on demand) behind a PtyUnit. Every setter takes the unit's lock, so
// a test may change the controller while the program talks to it.
#include "ControllerEngine.h"
#include "ControllerMotion.h"
#include "PtyUnit.h"

#include <functional>
#include <optional>

namespace kel::sim {

class ControllerSim : public PtyUnit {
public:
    explicit ControllerSim(int unit = 1);
    ~ControllerSim() override;

    void SetUnit(int unit);
    int Unit() const;
    void SetEcho(bool on);
    bool Echo() const;
    // Every byte echoed as it comes, at most one every `pace` (ControllerEngine::SetEchoEachByte).
    void SetEchoEachByte(bool on, std::chrono::milliseconds pace = std::chrono::milliseconds(0));
    void SetFault(ControllerFault fault);
    void SetReplyDelay(std::chrono::milliseconds delay);
    void SetSplitGap(std::chrono::milliseconds gap);
    void SetLowerCaseHex(bool on);

    void SetStatus(const QString& query, std::uint16_t value);
    void SetPosition(int axis, std::int64_t position);
    void SetModel(const QString& model);
    void SetFirmware(const QString& firmware);
    void SetUploadText(const QByteArray& text);
    // Sends bytes nobody asked for.
    void SendUnsolicited(const QByteArray& bytes);

    QStringList Lines() const;
    void ClearLines();
    QByteArray Download() const;
    int KillCount() const;
    // Anything else on the engine, under the lock.
    void WithEngine(const std::function<void(ControllerEngine&)>& change);
    // A program runs for `runTime` on the real clock and moves axis 1 as ControllerMotion.h says.
    // Off unless asked for: the tests set the status and positions themselves.
    void SetMotion(bool on, std::chrono::milliseconds runTime = std::chrono::seconds(3));

protected:
    void OnReceive(const QByteArray& bytes) override;

private:
    ControllerEngine engine_;
    std::optional<ControllerMotion> motion_;
};

}  // namespace kel::sim
