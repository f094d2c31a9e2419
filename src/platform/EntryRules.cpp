/*
 * Judges entry text for the field kit. The key filters compare the text an edit would leave with
 * the text before it. ReadEntryNumber turns a whole entry into a number, and RangeFault and
 * CorrectionQuestion turn a number outside its limits into a fault and the question that offers to
 * correct it. Both filters share one length rule, so a text that is already too long may still
 * shrink. No function keeps state between calls.
 */
#include "EntryRules.h"

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kel {

NumberKeys NumberKeysFor(double minimum, int decimals, int maxLength)
{
    NumberKeys keys;
    // A minimum of exactly 0 gives no minus key; only a negative minimum does.
    keys.minus = minimum < 0;
    // Any decimals other than 0, including -1 for free places, allows the point.
    keys.point = decimals != 0;
    keys.decimals = decimals;
    keys.maxLength = maxLength;
    return keys;
}

namespace {

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qsizetype DigitsAfterPoint(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : text.size() - point - 1;
}

bool LongerThanAllowed(const QString& before, const QString& after, int maxLength)
{
    // The limit refuses only growth. An edit that leaves the text over the limit but no longer
    // than before passes, so deleting from an overlong held text is never refused.
    return maxLength > 0 && after.size() > maxLength && after.size() > before.size();
}

}  // namespace

bool PassesNumberKeys(const QString& before, const QString& after, const NumberKeys& keys)
{
    // A new comma is refused, but commas already present (from a display pattern) may stay
    // wherever the edit leaves them. They are stripped before the shape is checked.
    if (after.count(u',') > before.count(u','))
        return false;
    QString plain = after;
    plain.remove(u',');
    qsizetype i = 0;
    // The stripped text must be an optional "-", then digits, then optionally "." and more digits.
    // Text still being typed, such as "", "-" or ".", passes.
    if (i < plain.size() && plain[i] == u'-') {
        if (!keys.minus)
            return false;
        ++i;
    }
    while (i < plain.size() && IsDigit(plain[i]))
        ++i;
    if (i < plain.size() && plain[i] == u'.') {
        if (!keys.point)
            return false;
        ++i;
        while (i < plain.size() && IsDigit(plain[i]))
            ++i;
    }
    if (i != plain.size())
        return false;
    // Too many decimals are refused only when the edit adds some. With decimals 2 and a held
    // "1.234", deleting to "1.23" or editing "1" to "2" passes, but "1.2345" is refused.
    if (keys.decimals >= 0 && DigitsAfterPoint(plain) > keys.decimals) {
        QString plainBefore = before;
        plainBefore.remove(u',');
        if (DigitsAfterPoint(plain) > DigitsAfterPoint(plainBefore))
            return false;
    }
    return !LongerThanAllowed(before, after, keys.maxLength);
}

namespace {

bool Forbidden(QChar c, TextKeys keys)
{
    if (keys == TextKeys::Any)
        return false;
    if (c.unicode() > 0xFF)
        return true;
    if (keys == TextKeys::SetupValue)
        return c == u',' || c == u'"' || c == u'{' || c == u'}' || c == u'\r' || c == u'\n';
    return false;
}

}  // namespace

bool PassesTextKeys(const QString& before, const QString& after, TextKeys keys, int maxLength)
{
    // A forbidden character may stay where it already was, but no new one comes in.
    QString oldForbidden;
    for (QChar c : before)
        if (Forbidden(c, keys))
            oldForbidden += c;
    for (QChar c : after) {
        if (!Forbidden(c, keys))
            continue;
        // Each forbidden character in the result uses up one matching old one, so a text that held
        // one "{" may keep it but cannot gain a second.
        const qsizetype at = oldForbidden.indexOf(c);
        if (at < 0)
            return false;
        oldForbidden.remove(at, 1);
    }
    return !LongerThanAllowed(before, after, maxLength);
}

std::optional<double> ReadEntryNumber(const QString& input)
{
    const QString text = input.trimmed();
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        s += static_cast<char>(text[i++].unicode());
    bool digits = false;
    // A comma is taken only after a digit and is dropped, so "1,000" reads as 1000 while ",5"
    // gives nothing.
    while (i < n && (IsDigit(text[i]) || (digits && text[i] == u','))) {
        if (text[i] != u',')
            s += static_cast<char>(text[i].unicode());
        digits = digits || IsDigit(text[i]);
        ++i;
    }
    // Digits after the point count too, so ".5" reads as 0.5 while "." alone gives nothing.
    if (i < n && text[i] == u'.') {
        s += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            s += static_cast<char>(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        s += 'e';
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            s += static_cast<char>(text[i++].unicode());
        bool expDigits = false;
        while (i < n && IsDigit(text[i])) {
            s += static_cast<char>(text[i++].unicode());
            expDigits = true;
        }
        if (!expDigits)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    const char* first = s.data();
    // std::from_chars does not take a leading "+", so it is skipped; a "-" is passed on.
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);  // "." in every C locale
    // A value too large for a double, such as "1e999", makes from_chars report out of range and
    // gives nothing.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    // Turns -0, read from "-0" or "-0.0", into plain 0.
    return v == 0 ? 0.0 : v;
}

bool IsPlainStoredItem(const QString& item)
{
    if (item.isEmpty())
        return true;
    const std::optional<double> n = ReadEntryNumber(item);
    return n && std::isfinite(*n);
}

std::optional<EntryFault> RangeFault(double value, double minimum, double maximum, double* limit)
{
    // A value equal to a limit is in range. The limit is written only when a fault is returned.
    if (value < minimum) {
        if (limit)
            *limit = minimum;
        return EntryFault::BelowMinimum;
    }
    if (value > maximum) {
        if (limit)
            *limit = maximum;
        return EntryFault::AboveMaximum;
    }
    return std::nullopt;
}

QString CorrectionQuestion(const QString& subject, EntryFault fault)
{
    const QString bound = fault == EntryFault::BelowMinimum ? QStringLiteral(" value is below the minimum.")
                                                            : QStringLiteral(" value is above the maximum.");
    return subject + bound + QStringLiteral(" Do you wish to have Kinvora correct this value?");
}

}  // namespace kel
