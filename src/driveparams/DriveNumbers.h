#pragma once
// Whole-number conversions of the drive codecs: every one gives a defined value for any double
// (NaN and infinities included), as drive replies and project files may hold anything.
#include "NumberText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kel {

// Toward zero, clamped to the 64-bit range; NaN gives 0.
inline std::int64_t TruncToInt64(double v)
{
    if (!std::isfinite(v))
        return v > 0 ? std::numeric_limits<std::int64_t>::max()
                     : (v < 0 ? std::numeric_limits<std::int64_t>::min() : 0);
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

inline std::int32_t ClampToInt32(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// The low 16 or 32 bits as a two's-complement number: a word read back writes out unchanged.
inline std::int16_t WrapToInt16(std::int64_t v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu));
}
inline std::int32_t WrapToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu));
}

// Rounded (halves to even) into 16 bits by the low bits.
inline std::int16_t RoundWrapToInt16(double v)
{
    return WrapToInt16(RoundHalfEvenToInt(v));
}

// Rounded to d decimals, halves to even.
inline double RoundToDecimals(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double r = std::nearbyint(v * scale) / scale;
    return std::isfinite(r) ? r : v;
}

// Fix(v × 10^d + 0.5) / 10^d, the precision rounding of the decoders, on the magnitude with the
// sign put back: an exact -1.000 stays -1.000.
inline double FixToDecimals(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double r = std::trunc(std::fabs(v) * scale + 0.5) / scale;
    return v < 0 ? -r : r;
}

}  // namespace kel
