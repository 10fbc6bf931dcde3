#pragma once
// What the forms' artwork is drawn with. One drawing, three targets: an
// enhanced metafile, a placeable Windows metafile, and a QPainter for the
// preview and the pictures of the information pages. Coordinates are 1/100 mm.

#include <QImage>
#include <QString>
#include <cstdint>

struct Rect;

struct Rgb
{
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb Black { 0, 0, 0 };
constexpr Rgb White { 255, 255, 255 };
constexpr Rgb Shade { 225, 225, 225 }; // shaded headings
constexpr Rgb DarkShade { 70, 70, 70 }; // inverted headings
constexpr Rgb FormInk { 20, 45, 110 }; // the printed form's own blue

enum class PenStyle { Solid, Dash };
enum class Align { Left, Center, Right };

struct FontSpec
{
    QString face = QStringLiteral("Arial");
    int height = 250; // character height without internal leading
    bool bold = false;
    bool italic = false;
    int escapement = 0; // tenths of a degree, counter-clockwise
    bool operator==(const FontSpec &o) const
    {
        return face == o.face && height == o.height && bold == o.bold && italic == o.italic
            && escapement == o.escapement;
    }
};

class Canvas
{
public:
    virtual ~Canvas() = default;

    // Outlines of the shapes that follow; width 0 draws none.
    virtual void SetPen(int width, Rgb color, PenStyle style = PenStyle::Solid) = 0;
    // Filling of the shapes that follow; fill false leaves them hollow.
    virtual void SetBrush(bool fill, Rgb color = White) = 0;

    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Rectangle(const Rect &r) = 0;
    virtual void RoundRect(const Rect &r, int corner) = 0;
    virtual void Ellipse(const Rect &r) = 0;
    // Text whose baseline starts (or centres, or ends) at (x, y); the background stays.
    virtual void Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color) = 0;
    // A device-independent bitmap stretched into dest.
    virtual void Bitmap(const Rect &dest, const QImage &image) = 0;
};
