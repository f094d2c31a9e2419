/*
 * Turns exchange result codes into the words the user reads, and asks the user through the
 * application's prompts whether a failed exchange is aborted, retried or ignored. The answer
 * overwrites the result code in place, so afterwards the caller's variable holds an action code,
 * not a result.
 */
#include "CommErrors.h"

#include "AppState.h"
#include "Prompts.h"

namespace kel {

QString CommErrorText(CommResult code)
{
    switch (code) {
    case comm::TargetBadChecksum: return QStringLiteral("Target received a Data Packet with Wrong Checksum");
    case comm::TargetBadLength: return QStringLiteral("Target received a Data Packet with Wrong Packet Length");
    case comm::InvalidLength: return QStringLiteral("Invalid Response Length");
    case comm::InvalidResponse: return QStringLiteral("Invalid Response");
    case comm::InvalidUnit: return QStringLiteral("Response from Invalid Unit");
    case comm::ShortResponse: return QStringLiteral("Response Shorter than Expected");
    case comm::BadChecksum: return QStringLiteral("Error on Response Checksum");
    case comm::NoResponse: return QStringLiteral("No Response.");
    case comm::UnitNotFound: return QStringLiteral("Unit is not found");
    // Ok (0), Aborted (3) and any drive status word not named above end here.
    default: return QStringLiteral("Unknown communication error");
    }
}

void AskCommErrorAction(AppState& state, std::int16_t& code)
{
    switch (state.prompts().ask(QStringLiteral("Error on Sending Data"), CommErrorText(code), PromptIcon::None,
                                PromptButtons::AbortRetryIgnore)) {
    case PromptAnswer::Retry: code = comm_action::Retry; break;
    case PromptAnswer::Ignore: code = comm_action::Ignore; break;
    // Any other answer the prompt gives, not only Abort, becomes Abort, so the caller only ever
    // sees 3, 4 or 5.
    default: code = comm_action::Abort; break;
    }
}

}  // namespace kel
