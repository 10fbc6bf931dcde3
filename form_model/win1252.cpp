/*
 * Converts between single-byte text and UTF-16 with one table for the 32 bytes whose code points
 * differ from their value. Decoding indexes the table and encoding searches it, so the two
 * directions cannot drift apart.
 */
#include "win1252.h"

#include <array>

namespace {

// 0x80..0x9F; the undefined bytes keep their C1 control code point.
// clang-format off
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

int ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    // The other characters are searched for in the table: U+20AC is entry 0 and becomes byte 0x80.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QString DecodeWin1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast byte 0x80 would be negative and miss the
        // table.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray EncodeWin1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the 16-bit range is one character: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        const int b = ByteOf(c);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

bool IsWin1252Representable(QChar c)
{
    return ByteOf(c) >= 0;
}
