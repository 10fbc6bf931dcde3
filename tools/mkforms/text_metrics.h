#pragma once
// Advance widths of the artwork's fonts, in the drawing's own units. The
// metric-compatible Liberation faces stand in for Arial and Times New Roman,
// so the widths are those that the named fonts have on paper.

#include "canvas.h"

#include <QFont>
#include <vector>

QFont QtFontFor(const FontSpec &font);
// Advance of each character, rounded so that their sum is the rounded width.
std::vector<int> CharAdvances(const QString &text, const FontSpec &font);
int TextWidth(const QString &text, const FontSpec &font);
int TextAscent(const FontSpec &font);
int TextDescent(const FontSpec &font);
// Left end of a text whose reference point is x.
int AlignedLeft(int x, int width, Align align);
