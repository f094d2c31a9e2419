/*
 * Formats values by display pattern and at single precision, and reads text that holds thousands
 * separators. FormatPattern rounds the value once with FormatDecimals to the pattern's digit
 * places after the point. It then pads the whole part with zeros, adds the separators, and drops
 * trailing zeros in "#" places. FormatSingle and SingleValue go through the shortest text of the
 * nearest float.
 */
#include "NumberPattern.h"

#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kel {

QString FormatPattern(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        value = 0;
    if (pattern.isEmpty())
        return FormatPlain(value);
    const qsizetype point = pattern.indexOf(u'.');
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    QString fracPattern;  // only the digit places after the point
    if (point >= 0) {
        // Only "#" and "0" count as decimal places, so "0.0##" gives three places.
        for (QChar c : pattern.mid(point + 1))
            if (c == u'#' || c == u'0')
                fracPattern += c;
    }
    const int minWhole = static_cast<int>(wholePattern.count(u'0'));
    const bool grouping = wholePattern.contains(u',');

    QString text = FormatDecimals(value, static_cast<int>(fracPattern.size()));
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype textPoint = text.indexOf(u'.');
    QString whole = textPoint < 0 ? text : text.left(textPoint);
    QString frac = textPoint < 0 ? QString() : text.mid(textPoint + 1);

    // A whole part of "0" is cleared, so "##.0" shows ".8"; each "0" in the whole pattern then
    // pads it back, so "0.0" gives "0.8".
    if (whole == u"0")
        whole.clear();
    while (whole.size() < minWhole)
        whole.prepend(u'0');
    if (grouping) {
        // Commas are inserted every three digits from the right: "1234567" gets one at 4 and then
        // one at 1, which gives "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    // Trailing zeros in "#" places are not significant.
    while (!frac.isEmpty() && frac.back() == u'0' && fracPattern.at(frac.size() - 1) == u'#')
        frac.chop(1);

    QString result = whole;
    if (!frac.isEmpty())
        result += u'.' + frac;
    if (negative && !result.isEmpty())
        result.prepend(u'-');
    return result;
}

double ValGrouped(const QString& text)
{
    QString plain = text;
    plain.remove(u',');
    return Val(plain);
}

namespace {

float ToFloat(double value)
{
    // Zero and non-finite values come back as 0, so FormatSingle gives "0" and never "-0".
    if (!std::isfinite(value) || value == 0)
        return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax)
        return std::numeric_limits<float>::max();
    if (value < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

}  // namespace

QString FormatSingle(double value)
{
    const float f = ToFloat(value);
    if (f == 0.0f)
        return QStringLiteral("0");
    char buf[64];
    // Without a precision, to_chars gives the shortest fixed text that reads back as the same
    // float. The 64-byte buffer holds the largest float, which has 39 whole digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

double SingleValue(double value)
{
    return Val(FormatSingle(value));
}

double FixRound(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    const double scale = std::pow(10.0, decimals);
    // The magnitude is scaled, raised by a half and truncated: 1.25 with one decimal gives 12.5 +
    // 0.5 = 13, which is 1.3.
    const double r = std::trunc(std::fabs(value) * scale + 0.5) / scale;
    // A result of zero is returned unsigned, so -0.04 with one decimal gives 0 and not -0.
    if (r == 0)
        return 0;
    return value < 0 ? -r : r;
}

}  // namespace kel
