#pragma once
// Result codes of the drive packet exchanges and the words the user reads for them.
#include <QString>
#include <cstdint>

namespace kel {

struct AppState;

// 16-bit result of an exchange: 0 done, positive values are the drive's own status word from its
// acknowledge, negative values are the host's findings.
using CommResult = std::int16_t;

namespace comm {
constexpr CommResult Ok = 0;
constexpr CommResult TargetBadChecksum = 4;
constexpr CommResult TargetBadLength = 8;
constexpr CommResult InvalidLength = -1;
constexpr CommResult InvalidResponse = -2;
constexpr CommResult InvalidUnit = -3;
constexpr CommResult ShortResponse = -4;
constexpr CommResult BadChecksum = -5;
constexpr CommResult NoResponse = -6;
constexpr CommResult UnitNotFound = -7;
// What the retrying read gives when the user chose Abort.
constexpr CommResult Aborted = 3;
}  // namespace comm

// The text of a result code; codes without a text of their own (0 included) are "Unknown
// communication error".
QString CommErrorText(CommResult code);

// The answers of AskCommErrorAction as the callers keep them.
namespace comm_action {
constexpr std::int16_t Abort = 3;
constexpr std::int16_t Retry = 4;
constexpr std::int16_t Ignore = 5;
}  // namespace comm_action

// Puts a failed exchange to the user (Abort, Retry, Ignore) and stores the button pressed in
// `code`: 3 Abort, 4 Retry, 5 Ignore.
void AskCommErrorAction(AppState& state, std::int16_t& code);

}  // namespace kel
