#pragma once
// A controller's answer to a status query: "*" and four hexadecimal digits, most significant
// first. Anything before the "*" (the controller's echo of the command) is skipped.
#include <QString>

#include <array>
#include <cstdint>

namespace kel {

struct StatusReply {
    QString Text;               // the reply from the "*" on; for the position query whatever arrived
    std::int16_t DigitSum = 0;  // sum of the low four bits of the four digit values
    // Flags[n], n = 0 to 15: bit n of the reply value; index 16 is not written by the decoder.
    std::array<std::int16_t, 17> Flags{};
};

// Decodes `text` into `reply`: false, and `reply` untouched, unless a "*" is followed by at least
// four characters. Characters that are not hex digits are read by the digit rule all the same
// (character code minus 48, minus 7 more above 9) and only their low four bits count.
bool DecodeStatusReply(const QString& text, StatusReply& reply);

}  // namespace kel
