/*
 * Converts the stored unit codes DU, VU and AU to positions in the Mechanics tab's lists and back,
 * splits GR texts and checks home-offset text. Unit names come from the shared lookup tables by
 * index, and codes are stored as decimal text. Each Entries function builds a list that the
 * matching IndexForCode and CodeForIndex functions read, so the order of one list's entries must
 * match the other's codes.
 */
#include "AxisUnits.h"

#include "LookupTables.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

constexpr int kDistanceUnitCount = 17;
// Unit indices of a linear motor's list, in the order the list shows them; a rotary list shows all
// 17 by index.
constexpr int kLinearDistanceUnits[] = {16, 6, 5, 4, 3, 2};

const QString& UnitName(int i)
{
    return GetTables().DistanceUnitNames[static_cast<size_t>(i)];
}

int NearestIndex(const QString& text)
{
    // Rounds half to even and clamps to -1..2^20 so any value fits an int; callers treat codes
    // outside their range as unknown. For example, "2.5" gives 2 and "3.5" gives 4.
    return static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(Val(text)), -1, 1 << 20));
}

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A sign, digits with at most one point, and an exponent; at least one digit.
bool IsNumericText(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    bool digits = false;
    while (i < n && IsDigit(s[i])) {
        ++i;
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        bool exponent = false;
        while (i < n && IsDigit(s[i])) {
            ++i;
            exponent = true;
        }
        if (!exponent)
            return false;
    }
    // Anything left over fails: "1.5e3", ".5" and "5." pass, while "1e", "e3", "." and "12 " do
    // not.
    return i == n;
}

}  // namespace

QStringList DistanceEntries(bool linear)
{
    QStringList entries;
    if (linear) {
        for (int i : kLinearDistanceUnits)
            entries << UnitName(i);
    } else {
        for (int i = 0; i < kDistanceUnitCount; ++i)
            entries << UnitName(i);
    }
    return entries;
}

QStringList VelocityEntries(const QString& d, bool linear)
{
    QStringList entries = {d + QStringLiteral("/sec"), d + QStringLiteral("/min")};
    if (!linear)
        entries << QStringLiteral("rps") << QStringLiteral("rpm");
    return entries;
}

QStringList AccelerationEntries(const QString& d, bool linear)
{
    QStringList entries = {d + QStringLiteral("/sec\u00B2")};
    if (!linear)
        entries << QStringLiteral("rps\u00B2");
    entries << QStringLiteral("seconds");
    return entries;
}

int DistanceIndexForCode(const QString& du, const QStringList& entries)
{
    const int code = NearestIndex(du);
    // A code outside 0..16, or a rotary-only unit looked up in a linear list, selects the first
    // entry.
    if (code < 0 || code >= kDistanceUnitCount)
        return 0;
    const qsizetype at = entries.indexOf(UnitName(code));
    return at < 0 ? 0 : static_cast<int>(at);
}

QString DistanceCodeForText(const QString& entry)
{
    // The first matching name wins; an entry not in the table stores "0".
    for (int i = 0; i < kDistanceUnitCount; ++i)
        if (UnitName(i) == entry)
            return QString::number(i);
    return QStringLiteral("0");
}

int VelocityIndexForCode(const QString& vu, bool linear)
{
    if (linear)
        return vu == u"1" ? 1 : 0;
    const int code = NearestIndex(vu);
    return code >= 0 && code <= 3 ? code : 0;
}

QString VelocityCodeForIndex(int index, bool linear)
{
    if (linear)
        return index == 1 ? QStringLiteral("1") : QStringLiteral("0");
    if (index == 0 || index == 1 || index == 3)
        return QString::number(index);
    return QStringLiteral("2");
}

int AccelerationIndexForCode(const QString& au, bool linear)
{
    // The linear list is d/sec² then "seconds", so code "2" means "seconds" in both lists. An
    // unknown rotary code selects index 1.
    if (linear)
        return au == u"2" ? 1 : 0;
    const int code = NearestIndex(au);
    return code >= 0 && code <= 2 ? code : 1;
}

QString AccelerationCodeForIndex(int index, bool linear)
{
    if (linear)
        return index == 1 ? QStringLiteral("2") : QStringLiteral("0");
    if (index == 0 || index == 1)
        return QString::number(index);
    return QStringLiteral("2");
}

GearRatio ParseGearRatio(const QString& gr)
{
    const qsizetype colon = gr.indexOf(u':');
    // Examples: "3:2" gives a 3 and b 2; "5" gives a 0 and b 5.
    if (colon < 0)
        return {0, Val(gr)};
    return {Val(gr.left(colon)), Val(gr.mid(colon + 1))};
}

bool LinearRatioPreset(const QString& distance, int& a, int& b)
{
    const struct {
        int unit;
        int a;
        int b;
    } presets[] = {{16, 1, 1}, {6, 1000, 1}, {5, 10000, 1}, {4, 1000000, 1}, {3, 254, 10}, {2, 25400, 1}};
    for (const auto& p : presets) {
        if (UnitName(p.unit) == distance) {
            a = p.a;
            b = p.b;
            return true;
        }
    }
    return false;
}

QString HomeOffsetShown(const QString& ho)
{
    const double v = Val(ho);
    // A whole value such as 12 takes the integer pattern; 12.5 takes the one with up to four
    // decimals.
    return FormatPattern(v, v == std::trunc(v) ? QStringLiteral("########0") : QStringLiteral("######0.0###"));
}

QString HomeOffsetMessage(const QString& text)
{
    if (text.isEmpty())
        return {};
    if (!IsNumericText(text))
        return QStringLiteral("Home Offset must be numeric.");
    QString trimmed = text;
    // Trailing zeros and then a bare point are dropped only when there is a point, so "123.4500"
    // is measured as "123.45" while "1200" keeps its zeros.
    if (trimmed.contains(u'.')) {
        while (!trimmed.isEmpty()) {
            if (trimmed.endsWith(u'0')) {
                trimmed.chop(1);
            } else {
                if (trimmed.endsWith(u'.'))
                    trimmed.chop(1);
                break;
            }
        }
    }
    const qsizetype point = trimmed.indexOf(u'.') + 1;  // 1-based, 0 without a point
    const qsizetype n = trimmed.size();
    // A sign and a point count toward the length: "-123456789" has 10 characters and fails. In
    // "12345678.5" the point is at 9 and n is 10, so it passes the decimal check but fails the
    // last one. "1e5" has no point and passes.
    if (point == 0) {
        if (n >= 10)
            return QStringLiteral("Home offset must be less than 9 digits");
    } else if (n - point >= 5) {
        return QStringLiteral("Home offset can not have more than 4 decimal digits");
    } else if (n >= 10) {
        return QStringLiteral("Home offset can not have more than 9 digits,including decimal point");
    }
    return {};
}

}  // namespace kel
