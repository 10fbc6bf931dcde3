/*
 * Turns entries of the form table into text positions and drawing calls. PlaceField derives a
 * field's text position from its box, and DrawSide uses the same result for the rules, so they
 * keep their distance from the printed lines. The artwork goes down first and the boxes on top of
 * it.
 */
#include "layout.h"

#include "canvas.h"

#include <algorithm>

Placement PlaceField(const FieldDef &f)
{
    Placement p;
    switch (f.style) {
    case BoxStyle::None:
        return p;
    case BoxStyle::Framed:
        p.left = f.box.x + FramedPadX;
        p.top = f.box.y + FramedTextTop;
        p.width = std::min(f.box.w - 2 * FramedPadX, MaxFieldWidth);
        break;
    case BoxStyle::Underlined:
        p.left = f.box.x + UnderlinedPadX;
        p.top = f.box.y + UnderlinedTextTop;
        p.width = std::min(f.box.w - 2 * UnderlinedPadX, MaxFieldWidth);
        break;
    }
    // A framed box 5000 wide gives 5000 - 300 = 4700, or -4700 on the back.
    if (f.side == Side::Back)
        p.width = -p.width;
    return p;
}

void DrawFramedBox(Canvas &canvas, const Rect &box, const QString &caption)
{
    canvas.SetPen(20, FormInk);
    canvas.SetBrush(true, White);
    canvas.Rectangle(box);
    const FontSpec font { QStringLiteral("Arial"), 150, true };
    int baseline = box.y + 170;
    for (const QString &line : caption.split(u'\n')) {
        canvas.Text(box.x + 80, baseline, line, font, Align::Left, FormInk);
        baseline += 160;
    }
}

void DrawSide(const FormDef &form, Side side, Canvas &canvas)
{
    if (form.art)
        form.art(canvas, side);
    for (const FieldDef &f : form.fields) {
        if (f.side != side)
            continue;
        switch (f.style) {
        case BoxStyle::None:
            break;
        case BoxStyle::Framed:
            DrawFramedBox(canvas, f.box, f.caption);
            break;
        case BoxStyle::Underlined:
            canvas.SetPen(15, FormInk);
            for (int k = 0; k < f.lines; ++k) {
                // With box.y = 1000 the text starts at 1080, so the rules fall at 1450, 1850 and
                // so on.
                const int y = PlaceField(f).top + k * LinePitch + UnderlineBelowTop;
                canvas.Line(f.box.x, y, f.box.Right(), y);
            }
            break;
        }
    }
}
