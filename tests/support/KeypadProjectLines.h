#pragma once
// The objects a Keypad is never sent (the anti-resonance gains, the jog values and the I/O setup):
// a round trip through a Keypad keeps the project's own values of them.
namespace kel::test {

inline constexpr int kNotSentToKeypad[] = {30, 32, 33, 34, 121, 122, 123, 124};

}  // namespace kel::test
