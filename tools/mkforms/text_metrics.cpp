/*
 * Measures text with an unhinted, unkerned QFont whose pixel size is the font's height, so results
 * come out in the units of that height. TextWidth adds up what CharAdvances returns, so the two
 * agree on a width, and AlignedLeft turns such a width into a left edge.
 */
#include "text_metrics.h"

#include <QFontMetricsF>
#include <cmath>

QFont QtFontFor(const FontSpec &font)
{
    QFont f(font.face);
    f.setPixelSize(font.height);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setKerning(false); // metafile text carries per-character advances only
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

std::vector<int> CharAdvances(const QString &text, const FontSpec &font)
{
    const QFontMetricsF m(QtFontFor(font));
    std::vector<int> advances;
    advances.reserve(text.size());
    double pos = 0;
    int placed = 0;
    for (const QChar c : text) {
        // Rounding the running position instead of each advance keeps errors from adding up: three
        // advances of 5.4 end at 5, 11 and 16 and give 5, 6, 5.
        pos += m.horizontalAdvance(c);
        const int end = static_cast<int>(std::lround(pos));
        advances.push_back(end - placed);
        placed = end;
    }
    return advances;
}

int TextWidth(const QString &text, const FontSpec &font)
{
    int width = 0;
    for (const int a : CharAdvances(text, font))
        width += a;
    return width;
}

int TextAscent(const FontSpec &font)
{
    return static_cast<int>(std::lround(QFontMetricsF(QtFontFor(font)).ascent()));
}

int TextDescent(const FontSpec &font)
{
    return static_cast<int>(std::lround(QFontMetricsF(QtFontFor(font)).descent()));
}

int AlignedLeft(int x, int width, Align align)
{
    switch (align) {
    case Align::Left:
        return x;
    case Align::Center:
        return x - width / 2;
    case Align::Right:
        return x - width;
    }
    return x;
}
