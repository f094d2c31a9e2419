#pragma once
// Fails every test during which the serial port was used by no holder of the link or by another
// than the holder (PortGate.h). Registered for every test binary by the tests' main.
#include <gtest/gtest.h>

namespace kel {

class PortUseListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    int before_ = 0;
};

// Uses a test makes on purpose, to see the gate count them: counted from here on and, once this
// ends, not held against the test.
class ExpectedPortUses {
public:
    ExpectedPortUses();
    ~ExpectedPortUses();
    ExpectedPortUses(const ExpectedPortUses&) = delete;
    ExpectedPortUses& operator=(const ExpectedPortUses&) = delete;
    // Counted uses since this began.
    int count() const;

private:
    int before_;
};

}  // namespace kel
