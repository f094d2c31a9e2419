#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kel {

double Val(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string s;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        s += static_cast<char>(text[i++].unicode());
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        s += static_cast<char>(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        s += '.';
        ++i;
        while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            s += static_cast<char>(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            e += static_cast<char>(text[j++].unicode());
        bool expDigits = false;
        while (j < n && text[j].unicode() >= u'0' && text[j].unicode() <= u'9' && e.size() < 8) {
            e += static_cast<char>(text[j++].unicode());
            expDigits = true;
        }
        if (expDigits)
            s += e;
    }
    // from_chars reads "." whatever the C locale says (Qt sets it from the environment, and a
    // German one would read "2.5" as 2); it takes no leading "+".
    const char* first = s.data();
    if (*first == '+')
        ++first;
    double v = 0.0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec != std::errc())
        return 0.0;
    return std::isfinite(v) ? v : 0.0;
}

double RoundHalfEven(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::nearbyint(v);  // default rounding mode: to nearest, ties to even
}

std::int64_t RoundHalfEvenToInt(double v)
{
    const double r = RoundHalfEven(v);
    if (r >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int16_t RoundToInt16(double v)
{
    const std::int64_t r = RoundHalfEvenToInt(v);
    if (r > 32767)
        return 32767;
    if (r < -32768)
        return -32768;
    return static_cast<std::int16_t>(r);
}

std::int32_t RoundToInt32(double v)
{
    const std::int64_t r = RoundHalfEvenToInt(v);
    if (r > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

double RoundHalfAway(double v)
{
    return std::isfinite(v) ? std::round(v) : 0.0;
}

namespace {

// Digits and decimal exponent of |v| with 15 significant digits: the value as the user sees it,
// so that 1.005 rounds as the decimal 1.005 and not as its binary neighbour.
struct DecimalForm {
    std::string digits;  // no leading zeros, at least one digit
    int pointPos = 0;    // number of digits before the decimal point (may be <= 0 or > size)
    bool negative = false;
};

DecimalForm Decompose(double v)
{
    DecimalForm d;
    if (!std::isfinite(v) || v == 0.0) {
        d.digits.assign(1, '0');  // assign, not = "0": g++ 12 warns falsely (-Wrestrict) on the latter
        d.pointPos = 1;
        return d;
    }
    d.negative = v < 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    const auto ePos = s.find('e');
    const int exp10 = std::stoi(s.substr(ePos + 1));
    std::string mant = s.substr(0, ePos);
    mant.erase(1, 1);  // drop the point
    while (mant.size() > 1 && mant.back() == '0')
        mant.pop_back();
    d.digits = mant;
    d.pointPos = exp10 + 1;
    return d;
}

// Integer part and exactly `decimals` fraction digits, rounded half away from zero.
std::string RoundedFixed(const DecimalForm& d, int decimals, bool& isZero)
{
    // Build the digit string covering everything up to `decimals` places plus one rounding digit.
    const int intDigits = d.pointPos > 0 ? d.pointPos : 0;
    std::string all;  // integer digits followed by decimals+1 fraction digits
    for (int k = 0; k < intDigits; ++k)
        all += k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
    for (int k = 0; k <= decimals; ++k) {
        const int idx = d.pointPos + k;  // index into digits of fraction digit k
        char c = '0';
        if (idx >= 0 && idx < static_cast<int>(d.digits.size()))
            c = d.digits[static_cast<size_t>(idx)];
        all += c;
    }
    const bool roundUp = all.back() >= '5';
    all.pop_back();
    if (all.empty())
        all.assign(1, '0');
    if (roundUp) {
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0) {
            if (all[static_cast<size_t>(k)] == '9') {
                all[static_cast<size_t>(k)] = '0';
                --k;
            } else {
                ++all[static_cast<size_t>(k)];
                break;
            }
        }
        if (k < 0)
            all.insert(all.begin(), '1');
    }
    const size_t fracStart = all.size() - static_cast<size_t>(decimals);
    std::string ip = all.substr(0, fracStart);
    std::string fp = all.substr(fracStart);
    const auto nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    isZero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    return decimals > 0 ? ip + "." + fp : ip;
}

}  // namespace

QString FormatDecimals(double v, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    const DecimalForm d = Decompose(v);
    bool zero = false;
    std::string s = RoundedFixed(d, decimals, zero);
    if (d.negative && !zero)
        s.insert(s.begin(), '-');
    return QString::fromLatin1(s.c_str());
}

QString FormatInteger(double v)
{
    return FormatDecimals(v, 0);
}

QString FormatDecimalsRange(double v, int minDecimals, int maxDecimals)
{
    QString s = FormatDecimals(v, maxDecimals);
    const qsizetype point = s.indexOf(u'.');
    if (point < 0)
        return s;
    qsizetype keep = s.size();
    while (keep > point + 1 + minDecimals && s[keep - 1] == u'0')
        --keep;
    s.truncate(keep);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

QString FormatPlain(double v)
{
    if (!std::isfinite(v) || v == 0.0)
        return QStringLiteral("0");
    const DecimalForm d = Decompose(v);
    std::string s;
    const int n = static_cast<int>(d.digits.size());
    if (d.pointPos <= 0) {
        s = "0." + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
    } else if (d.pointPos >= n) {
        s = d.digits + std::string(static_cast<size_t>(d.pointPos - n), '0');
    } else {
        s = d.digits.substr(0, static_cast<size_t>(d.pointPos)) + "."
            + d.digits.substr(static_cast<size_t>(d.pointPos));
    }
    if (d.negative)
        s.insert(s.begin(), '-');
    return QString::fromLatin1(s.c_str());
}

}  // namespace kel
