#pragma once
// Display patterns of the entry fields and the roundings that go with them.
//
// A pattern is made of "#" (a digit shown only when significant), "0" (a digit always shown),
// "," (thousands separators in the whole part) and "." (the decimal point). "." and "," are the
// same in every locale. The last digit shown is rounded halves away from zero on the decimal form
// of the value (15 significant digits), as the file's number texts are:
//   FormatPattern(1234.5678, "#,###,##0.0##")  -> "1,234.568"
//   FormatPattern(0.77, "##.0")                -> ".8"      (no "0" before the point)
//   FormatPattern(0, "##")                     -> ""
//   FormatPattern(1.5, "######0.0###")         -> "1.5"     ("#" places drop their trailing zeros)
// A point with no digit after it is not shown ("#.##" with 3 gives "3"); zero is never "-0".
// Other characters are not part of a pattern and are left out; an empty pattern gives the general
// form (FormatPlain).
#include <QString>

namespace kel {

QString FormatPattern(double value, const QString& pattern);

// The number of a text shown with thousands separators: the separators are skipped, so "25,000"
// reads 25000 and not the leading 25. Otherwise as Val (the leading number, 0 when there is none).
double ValGrouped(const QString& text);

// A value kept at single precision: the nearest 32-bit float, shown in the shortest form that
// reads back as that float (0.1f shows "0.1", not "0.100000001490116"). Magnitudes beyond the
// float range are taken as the largest float.
QString FormatSingle(double value);
// The value such a field holds: the number of FormatSingle, so that writing it back in general
// form gives the text shown.
double SingleValue(double value);

// Fix(x * 10^d + 0.5) / 10^d on the magnitude with the sign put back: -1.000 stays
// -1.000 (not -0.999), 1.25 with 1 decimal gives 1.3 and -1.25 gives -1.3. It works on the binary
// value, as the formula does.
double FixRound(double value, int decimals);

}  // namespace kel
