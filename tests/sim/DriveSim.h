#pragma once
// A simulated drive on a pty: the packet engine of DriveEngine.h behind a PtyUnit. Every setter
// takes the unit's lock, so a test may change the drive while the program talks to it.
#include "DriveEngine.h"
#include "DriveMotion.h"
#include "PtyUnit.h"

#include <functional>
#include <optional>

namespace kel::sim {

class DriveSim : public PtyUnit {
public:
    explicit DriveSim(int unit = 1);
    ~DriveSim() override;

    int Unit() const;
    void SetUnit(int unit);
    std::int64_t Value(int object) const;
    void SetValue(int object, std::int64_t value);
    QByteArray ObjectBytes(int object) const;
    void SetObjectBytes(int object, const QByteArray& bytes);
    std::vector<std::uint32_t> Words(int object, int wordBytes = 2) const;

    void SetFault(DriveFault fault, int times = -1);
    void SetShortBy(int bytes);
    void SetLongBy(int bytes);
    void SetSplit(int atByte, std::chrono::milliseconds gap);
    void SetReplyDelay(std::chrono::milliseconds delay);
    void SetOtherUnit(int unit);

    std::vector<SimRequest> Requests() const;
    void ClearRequests();
    // Anything else on the engine, under the lock.
    void WithEngine(const std::function<void(DriveEngine&)>& change);
    // The motor moves on the real clock as DriveMotion.h says. Off unless asked for: the tests
    // set the counters themselves.
    void SetMotion(bool on);

protected:
    DriveSim(int unit, bool keypad);
    void OnReceive(const QByteArray& bytes) override;
    void OnLineQuiet(std::chrono::steady_clock::duration ahead) override;

private:
    DriveEngine engine_;
    std::optional<DriveMotion> motion_;
};

}  // namespace kel::sim
