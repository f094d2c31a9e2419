/*
 * Filters password keys, keeps the two passwords a dialog has collected, builds the set and erase
 * command lines, and sends a line only while this call holds the link.
 */
#include "PasswordEntry.h"

#include "AppState.h"
#include "CommandLine.h"
#include "LinePort.h"

namespace kel {

bool IsPasswordKey(QChar key)
{
    const char16_t c = key.unicode();
    // Code 8 is backspace. Only ASCII letters and digits pass, so accented letters and punctuation
    // are refused.
    return c == 8 || c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

void PasswordEntry::changed(Box box, const QString& operatorText, const QString& administratorText)
{
    // Both boxes empty clears both stored passwords and disables Send.
    if (operatorText.isEmpty() && administratorText.isEmpty()) {
        sendEnabled_ = false;
        operator_.clear();
        administrator_.clear();
        return;
    }
    sendEnabled_ = true;
    // Only the changed box's text is copied in. The other keeps its stored value.
    if (box == Box::Operator)
        operator_ = operatorText;
    else
        administrator_ = administratorText;
}

QString PasswordEntry::sendLine(const QString& unitAddress) const
{
    // Operator "AB" with an empty administrator gives the unit address, then "PWAB,".
    return unitAddress + QStringLiteral("PW") + operator_ + u',' + administrator_;
}

QString ErasePasswordLine(const QString& unitAddress)
{
    return unitAddress + QStringLiteral("PW-,-");
}

bool SendPasswordLine(LinePort& line, const QString& text)
{
    // Another exchange has the link: nothing is sent, and the dialog stays for another try.
    const LinkHold hold(line.state().comm);
    // LinkHold releases the link when this function returns on any path.
    if (!hold.held())
        return false;
    if (!line.OpenCommPort())
        return false;
    SendCommand(line, text);
    return true;
}

}  // namespace kel
