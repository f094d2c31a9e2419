/*
 * Keeps the four Quellix values in step between the dialog's boxes and the project, and sends them
 * to the drive. Keys are screened by length and character. A box's text is checked and stored as
 * soon as the box is left. The send writes the M pair and then the L pair under one link hold, and
 * stops at the first failure it reports.
 */
#include "QuellixValue.h"

#include "AppState.h"
#include "CommErrors.h"
#include "PacketPort.h"
#include "QuellixExchange.h"

namespace kel {

bool QuellixValueKeyPasses(const QString& text, QChar key)
{
    const bool allowed = key.isDigit() || key == u'-' || key == u'.' || key == u'/';
    // With "1234" in the box any allowed key passes; with "12345" every key is refused.
    return allowed && text.size() != 5;
}

QString QuellixValueText(const DriveSetup& setup, QuellixComponent c)
{
    return QString::number(QuellixValuesOf(setup)[static_cast<std::size_t>(c)]);
}

QString TakeQuellixValue(PacketPort& port, QuellixComponent c, const QString& text)
{
    DriveSetup& setup = port.state().drive.setup;
    const std::int32_t before = QuellixValuesOf(setup)[static_cast<std::size_t>(c)];
    // CheckQuellixField gives no value when it refuses the text, so value_or keeps the old one: M1
    // at 12 with "abc" typed stays 12, and the box is reset to "12".
    SetQuellixValue(setup, c, CheckQuellixField(c, text, before, port.state().prompts()).value_or(before));
    return QuellixValueText(setup, c);
}

std::int16_t DownloadWaveformOffsets(PacketPort& port)
{
    AppState& state = port.state();
    const LinkHold hold(state.comm);
    // Another exchange holds the link: nothing is sent.
    if (!hold.held())
        return -1;
    const QuellixValues values = QuellixValuesOf(state.drive.setup);
    state.comm.AcceptShortReply = true;
    CommResult result = WriteQuellixObject(port, QuellixComponent::M1, values);
    state.comm.AcceptShortReply = false;
    if (result != comm::Ok) {
        state.prompts().tell(QStringLiteral("Communication Error"),
                             QStringLiteral("Failed to Send Quellix #2 due to ") + CommErrorText(result),
                             PromptIcon::Critical);
        return -1;
    }
    result = WriteQuellixObject(port, QuellixComponent::L1, values);
    if (result != comm::Ok) {
        state.prompts().tell(QStringLiteral("Communication Error"),
                             QStringLiteral("Failed to Send Quellix #1 due to ") + CommErrorText(result),
                             PromptIcon::Critical);
        return -1;
    }
    return 0;
}

void SendQuellixValues(PacketPort& port)
{
    // Any -1 counts, including the link being held by another exchange.
    if (DownloadWaveformOffsets(port) != 0)
        port.state().drive.UpdateStepOk = false;
}

}  // namespace kel
