/*
 * Writes a floating value by working on its decimal digits as text: the number becomes a digit
 * string once, and cutting, rounding and carrying then happen on characters, so no further binary
 * error enters. FormatFixed splits the digits at the decimal point, rounds, strips leading zeros,
 * then adds sign and separators, which it reads from FormatSettings on each call. The truncation
 * to 64 bits stands apart and shares no state with it.
 */
#include "number_format.h"

#include "app_error.h"
#include "format_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// 18 significant digits and the position of the decimal point: the value is
// 0.d1d2...d18 x 10^point. The conversion rounds the exact binary value, ties
// to even.
struct TDecimalDigits
{
    std::string digits;
    int point = 0;
};

TDecimalDigits SignificantDigits(long double magnitude)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    // "d.ddddddddddddddddde[+-]xx"
    const std::string text(buf, result.ptr);
    const std::size_t e = text.find('e');
    TDecimalDigits d;
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    // The exponent counts from after the first digit, the point from before it: 123.45 is written
    // 1.2345...e+02 and gets point 3.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    return d;
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

QString Grouped(const std::string &whole, QChar separator)
{
    QString out;
    out.reserve(int(whole.size() + whole.size() / 3));
    const int n = int(whole.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: with seven digits the separator goes before indexes 1 and 4, as
        // in 1.234.567.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += QChar(whole[i]);
    }
    return out;
}

} // namespace

QString FormatFixed(long double v, int decimals, bool grouped)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    decimals = std::clamp(decimals, 0, 18);

    std::string whole;
    std::string fraction;
    bool roundUp = false;
    if (v != 0) {
        const TDecimalDigits d = SignificantDigits(std::fabs(v));
        const int size = int(d.digits.size());
        if (d.point > 0) {
            whole = d.digits.substr(0, std::min(d.point, size));
            whole.append(std::max(0, d.point - size), '0');
            if (d.point < size)
                fraction = d.digits.substr(d.point);
        } else {
            // Zeros stand in for the gap after the decimal point: 0.00123 has point -2, so the
            // fraction starts 00123.
            fraction = std::string(-d.point, '0') + d.digits;
        }
        // Half away from zero: the first dropped digit decides.
        if (int(fraction.size()) > decimals) {
            roundUp = fraction[decimals] >= '5';
            fraction.resize(decimals);
        }
    }
    // The fraction is at most `decimals` long by now, so the unsigned subtraction cannot wrap.
    fraction.append(decimals - fraction.size(), '0');

    // Joined so that a carry can cross the decimal point: 9.996 with two decimals is 999, becomes
    // 1000 and splits into 10 and 00. The split counts from the right because the carry may add a
    // digit.
    std::string all = whole + fraction;
    if (roundUp)
        IncrementDigits(all);
    whole = all.substr(0, all.size() - decimals);
    fraction = all.substr(all.size() - decimals);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? std::string("0") : whole.substr(firstNonZero);

    const bool shownAsZero = all.find_first_not_of('0') == std::string::npos;
    QString out;
    if (v < 0 && !shownAsZero)
        out += u'-';
    out += grouped ? Grouped(whole, FormatSettings.ThousandSeparator) : QString::fromLatin1(whole);
    if (decimals > 0) {
        out += FormatSettings.DecimalSeparator;
        out += QString::fromLatin1(fraction);
    }
    return out;
}

qint64 TruncToInt64(long double v)
{
    // -2^63 itself is in range; 2^63 is not.
    constexpr long double limit = 9223372036854775808.0L;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(v >= -limit && v < limit))
        throw TAppError(QStringLiteral("Invalid floating point operation"), TErrorKind::InvalidOp);
    return static_cast<qint64>(v);
}
