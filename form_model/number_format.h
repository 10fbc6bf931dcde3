#pragma once
// Floating values as fixed-point text. This is the one routine that writes a
// floating value with a fixed number of decimals: the numeric editor's display
// and the amounts in words both use it, so that printed digits and words agree.

#include <QString>

// v with exactly `decimals` decimals (0 to 18), the locale's decimal separator
// and, when grouped, its thousands separator between groups of three digits.
// The value's decimal digits are first rounded to 18 significant digits (ties
// to even), then at the last shown decimal half away from zero: 0.125 with two
// decimals gives "0,13". Large values are written out in full, digits beyond
// the 18th as zeros. A value that shows as zero carries no sign. Non-finite
// values give "NAN", "INF" or "-INF".
QString FormatFixed(long double v, int decimals, bool grouped);

// v truncated toward zero. Throws TAppError (InvalidOp) when the result lies
// outside the signed 64-bit range, or for NaN.
qint64 TruncToInt64(long double v);
