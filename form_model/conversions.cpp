/*
 * Scans text character by character into integers, floating-point numbers, flags and letters, so
 * that only the syntax accepted here gets through. TryStrToInt accumulates its digits itself,
 * while TryStrToFloat checks the text, copies it into a plain ASCII form and leaves the arithmetic
 * to std::from_chars. StrToFlag has no error result: whatever is not the expected word is false.
 */
#include "conversions.h"

#include "format_settings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

// Gives -1 for a character that is no digit in this base: 'f' is 15 in base 16 but -1 in base 10.
// Digits of other scripts are refused too.
int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<qint32> TryStrToInt(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The sign has to stand before the prefix: -$10 reads as -16, but $-10 fails because '-' is no
    // digit.
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Blank text, a lone sign or a bare 0x has no digits left at this point.
    if (i >= n)
        return std::nullopt;
    // The digits stop counting once they pass the range, so that a long
    // number cannot overflow the accumulator.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        // The value sticks at 2147483649, one more than the magnitude of the lowest number. So
        // -2147483648 still passes, and anything longer stays out of range with either sign.
        value = std::min(value * base + d, limit + 1);
    }
    // Hexadecimal numbers obey the same signed range as decimal ones: a
    // $FFFFFFFF is out of range, not -1.
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

std::optional<long double> TryStrToFloat(const QString &text)
{
    return TryStrToFloat(text, FormatSettings.DecimalSeparator);
}

std::optional<long double> TryStrToFloat(const QString &text, QChar decimalSeparator)
{
    int i = 0;
    int n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    // from_chars wants '.' whatever the locale and refuses a leading '+', so the copy drops the
    // plus and swaps the separator: with a comma as separator, " +1,50 " becomes "1.50".
    std::string ascii;
    ascii.reserve(n - i + 1);
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    int digits = 0;
    bool separator = false;
    // Where the first non-zero digit stands, to tell an overflow from an
    // underflow when the value is out of range.
    bool nonZero = false;
    // Leading zeros do not count: 120 has 3 significant integer digits, while 0,0025 has none and
    // 2 leading fraction zeros.
    int significantIntDigits = 0;
    int leadingFractionZeros = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            ++digits;
            nonZero = nonZero || c != u'0';
            if (!separator && nonZero)
                ++significantIntDigits;
            else if (separator && !nonZero)
                ++leadingFractionZeros;
        } else if (c == decimalSeparator && !separator) {
            ascii += '.';
            separator = true;
        } else {
            break;
        }
    }
    // A lone separator is refused, but one digit on either side of it is enough, as in ",5" or
    // "5,".
    if (digits == 0)
        return std::nullopt;
    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ascii += char(text[i++].unicode());
        }
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits) {
            ascii += char(text[i].unicode());
            // The cap keeps a very long exponent from overflowing. This copy only serves the range
            // decision below; the converter gets all the digits.
            exponent = std::min<qint64>(exponent * 10 + (text[i].unicode() - u'0'), 1'000'000'000);
        }
        if (expDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    long double value = 0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // On a range error from_chars still moves ptr past the number, so this test can come first.
    if (ptr != last)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // The converter leaves the value unset either way: a number too small
        // for the type reads as zero, one too large is an error.
        const qint64 magnitude
            = significantIntDigits > 0 ? significantIntDigits - 1 : -(leadingFractionZeros + 1);
        // The sum is the power of ten of the first non-zero digit. For 1e5000 it is 0 + 5000, an
        // overflow; for 0,001e-5000 it is -3 - 5000, which reads as zero.
        if (magnitude + exponent >= 0)
            return std::nullopt;
        return 0.0L;
    }
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

QString StripControls(const QString &text)
{
    int b = 0;
    int e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    // Stopping at b makes a text of nothing but blanks end as an empty string.
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

bool StrToFlag(const QString &text)
{
    return StripControls(LocaleUpper(text)) == QLatin1String("SIM");
}

std::optional<QChar> StrToLetter(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar c = text.front();
    // Only plain a to z change, independent of the locale; an accented letter comes back as it is.
    if (c >= u'a' && c <= u'z')
        return QChar(c.unicode() - u'a' + u'A');
    return c;
}
