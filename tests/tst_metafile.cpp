// The metafile reader and player. The fixtures in data/metafile are written by
// tools/mkmetafixtures; each picture is drawn here a second time, directly
// with QPainter, and the two images must agree up to antialiasing.

#include "app_error.h"
#include "fonts.h"
#include "metafile.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

// The default target of Render and the scale of 2 in Reference both follow from this size (400 /
// 200 = 300 / 150 = 2), so the three change together. The pixel limits in CompareImages are counts
// on an image of this size as well.
constexpr int kWidth = 400, kHeight = 300; // every picture is 200 x 150 units, drawn twice as large

const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255), kYellow(255, 255, 0),
    kMagenta(200, 0, 200), kOrange(255, 140, 0), kLightBlue(173, 216, 230), kGray(192, 192, 192),
    kDarkBlue(0, 0, 128), kDarkGreen(0, 100, 0), kMidGray(128, 128, 128);

// Draws a scene in picture units on a painter that maps them onto the image.
using TScene = void (*)(QPainter &);

QString Fixture(const QString &name)
{
    return TestDataPath(QStringLiteral("metafile/") + name);
}

// A file that is refused throws TAppError out of here, so a test that loads a good fixture this
// way needs no check of its own for success.
TMetafile Load(const QString &name)
{
    TMetafile picture;
    picture.LoadFromFile(Fixture(name));
    return picture;
}

// A new QImage holds undefined pixels, so the fill is required. White is also the colour that
// Inked takes as background.
QImage Blank()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The painter gets `base` before Play, so `target` is measured in the coordinates of `base`. With
// a shift of (10, 20) and a target of 300 x 225 at the origin, the picture lands on image pixels
// 10 to 310 across and 20 to 245 down.
QImage Render(const TMetafile &picture, const QRectF &target = QRectF(0, 0, kWidth, kHeight),
    const QTransform &base = QTransform())
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(base);
    picture.Play(&p, target);
    return image;
}

// `toImage` maps picture units to image pixels. Scenes such as EmfWorld, and the helpers
// FillDevice and DrawRun, read it back from the painter, so a scene that sets a transform of its
// own has to multiply it with this one. Nothing here goes through TMetafile, which keeps the
// expected image independent of the player.
QImage Reference(TScene scene, const QTransform &toImage = QTransform::fromScale(2, 2))
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(toImage);
    scene(p);
    return image;
}

// The largest difference of the three channels, not their sum: (0, 0, 0) against (10, 50, 20)
// gives 50. Alpha is left out, as both images start from opaque white.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max(
        { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// Pixels of a that no pixel of b within one pixel matches.
int Unmatched(const QImage &a, const QImage &b)
{
    // Allows for different antialiasing at an edge. Against white, a grey of 199 still matches
    // (difference 56) and one of 198 does not.
    constexpr int kTolerance = 56;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Also the exit condition of both inner loops, so the search ends at the first
            // neighbour that fits.
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // The bounds are tested before the pixel is read. At the corner (0, 0) this
                    // leaves four candidates instead of nine.
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height()
                        && ChannelDistance(a.pixel(x, y), b.pixel(u, v)) <= kTolerance;
                }
            count += !found;
        }
    return count;
}

// Counts the pixels that differ clearly from white. kLightBlue is 82 away in its red channel and
// counts; kGray is 63 away and does not, so a reference drawn in pale tones alone would pass for
// an empty one.
int Inked(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += ChannelDistance(image.pixel(x, y), qRgb(255, 255, 255)) > 64;
    return count;
}

// A failing QVERIFY2 returns from this function but not from its caller, so a test should have
// nothing after the call that relies on the images being equal. `name` goes into the file names of
// the saved images and must differ between tests that are to keep theirs.
void CompareImages(const QImage &actual, const QImage &expected, const QString &name)
{
    // Two blank images agree perfectly, so a reference that draws nothing has to be caught first.
    QVERIFY2(Inked(expected) > 200, "the reference drawing is empty");
    // Unmatched looks one way only, so both directions are needed. If the player dropped a line
    // one pixel wide, each white pixel in its place would still find white beside the line in the
    // reference; only the search from the reference finds the line missing.
    const int unmatched = std::max(Unmatched(actual, expected), Unmatched(expected, actual));
    // Up to 40 of the 120000 pixels may differ. The images are written before the final check
    // because that check leaves the function when it fails.
    if (unmatched > 40) {
        const QString dir = QStringLiteral(PRAVINTA_BINARY_DIR "/metafile-diffs");
        QDir().mkpath(dir);
        actual.save(dir + QLatin1Char('/') + name + QStringLiteral("-played.png"));
        expected.save(dir + QLatin1Char('/') + name + QStringLiteral("-expected.png"));
    }
    QVERIFY2(unmatched <= 40, qPrintable(QStringLiteral("%1 pixels differ").arg(unmatched)));
}

// Pens as the platform draws them: wide ones with round ends and joins, width
// 0 as one device pixel.
QPen Pen(const QColor &color, double width)
{
    // Under the default scale a width of 3 comes out 6 pixels wide, while width 0 stays at one
    // pixel whatever the transform. Hairlines get flat ends; the round ones belong to pens with a
    // real width.
    QPen pen(color, width, Qt::SolidLine, width > 0 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    pen.setCosmetic(width == 0);
    return pen;
}

// Takes the four edges, unlike QRectF with four numbers, which takes a corner and a size. Rect(40,
// 30, 160, 120) is 120 wide and 90 high.
QPainterPath Rect(double l, double t, double r, double b)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(l, t), QPointF(r, b)));
    return path;
}

// Fills without an outline, whatever pen and brush the scene has set, and leaves both as they are.
void FillRect(QPainter &p, double l, double t, double r, double b, const QColor &color)
{
    p.fillPath(Rect(l, t, r, b), color);
}

// An 8 x 8 hatch in device pixels, one byte per row, the high bit left.
QBrush Hatch(int style, const QColor &color, std::optional<QColor> background)
{
    static const quint8 kRows[6][8] = {
        { 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00 },
        { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 },
        { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 },
        { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 },
        { 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08 },
        { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 },
    };
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    // Without a background the gaps of the hatch stay transparent and show what was painted
    // before; with one they cover it. `style` indexes the table unchecked and has to lie between 0
    // and 5.
    tile.fill(background ? *background : QColor(Qt::transparent));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (kRows[style][y] & (0x80 >> x))
                tile.setPixelColor(x, y, color);
    return QBrush(tile);
}

// Fills with a brush whose pattern keeps to device pixels.
void FillDevice(QPainter &p, const QPainterPath &path, const QBrush &brush)
{
    // The path is mapped by hand and then filled with no transform on the painter. Under the scale
    // of 2 the brush would be enlarged with the shape, and a tile of 8 pixels would cover 16.
    const QTransform toImage = p.transform();
    p.save();
    p.resetTransform();
    p.fillPath(toImage.map(path), brush);
    p.restore();
}

// The bitmaps of the fixtures: 8 x 6 pixels whose colours follow from the
// position (see tools/mkmetafixtures).
QImage Pattern(int bits)
{
    // `bits` picks the rule for the colours, not the storage: the image is RGB32 in all cases. The
    // last branch serves 24 and 32 bits alike, so both give the same picture.
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            QColor c;
            if (bits == 1) {
                c = (x + y) % 2 ? QColor(0, 0, 255) : QColor(255, 0, 0);
            } else if (bits == 4) {
                // The index wraps once at the far corner: x = 7, y = 5 gives 17, which becomes 1
                // and so the colour (16, 239, 40). Index 15 gives (240, 15, 88), still inside the
                // range of a channel.
                const int i = (x + 2 * y) % 16;
                c = QColor(i * 16, 255 - i * 16, (i * 40) % 256);
            } else if (bits == 8) {
                // The corner x = 7, y = 5 gives 217 + 85 = 302, which wraps to 46 and the colour
                // (46, 66, 209).
                const int i = (x * 31 + y * 17) % 256;
                c = QColor(i, (i * 7) % 256, 255 - i);
            } else {
                // The largest values are 7 * 32 = 224 and 5 * 40 = 200, so nothing has to wrap.
                // Pixel (0, 0) is the one with the colour (0, 0, 128), which EmfRops depends on.
                c = QColor(x * 32, y * 40, 128);
            }
            image.setPixelColor(x, y, c);
        }
    return image;
}

// The values are bit masks that overlap: Center (6) contains the bit of Right (2), and Baseline
// (24) contains that of Bottom (8). Testing for Right or Bottom first would therefore catch Center
// and Baseline too. Left and Top are 0 and hold when no other bit is set.
enum TAlign { Left = 0, Right = 2, Center = 6, Top = 0, Bottom = 8, Baseline = 24 };

// The scenes fill this by position, so the order of the fields is part of its use. Many neighbours
// are numbers that convert into each other, and a swap could compile and merely draw the wrong
// thing.
struct TRun
{
    QString face;
    int height; // picture units
    QString text;
    QPointF reference;
    double advance = 0; // picture units per character; 0: the font's own
    int align = Top | Left;
    QColor color = Qt::black;
    double escapement = 0; // degrees
    int weight = 400;
    bool italic = false;
    std::optional<QColor> background = std::nullopt;
};

// Text as the platform lays it out: the font at its height in device pixels,
// each character at its advance from the reference point.
void DrawRun(QPainter &p, const TRun &run)
{
    const QTransform toImage = p.transform();
    // One factor for both directions, taken from the area: a scale of 2 by 2 has the determinant 4
    // and gives 2, so a height of 20 units becomes a font of 40 pixels. A transform that stretches
    // unevenly would get the mean of its two scales.
    const double scale = std::sqrt(std::abs(toImage.determinant()));
    p.save();
    QFont font(run.face);
    font.setPixelSize(qRound(run.height * scale));
    font.setWeight(QFont::Weight(run.weight));
    font.setItalic(run.italic);
    // Kerning would shift characters in runs drawn as one string and change the width measured for
    // them, and with it the aligned start.
    font.setKerning(false);
    const QFontMetricsF metrics(font, p.device());
    // Device pixels from here on. "Ação" with an advance of 12 at scale 2 is 4 * 12 * 2 = 96 wide,
    // whatever the glyphs measure. Alignment and background both use this width.
    const double width
        = run.advance > 0 ? run.text.size() * run.advance * scale : metrics.horizontalAdvance(run.text);
    // drawText places the baseline at y, so text hung from its top starts one ascent below the
    // reference point. The cases below replace that with no offset for Baseline, or with one
    // descent above the point for Bottom.
    double x = 0, y = metrics.ascent();
    // The whole mask is compared, since Center shares a bit with Right. "Centro" with an advance
    // of 11 at scale 2 is 132 wide and starts at -66.
    if ((run.align & Center) == Center)
        x = -width / 2;
    else if (run.align & Right)
        x = -width;
    if ((run.align & Baseline) == Baseline)
        y = 0;
    else if (run.align & Bottom)
        y = -metrics.descent();
    const QPointF origin = toImage.map(run.reference);
    // The text is first turned about its reference point and then moved to it; the other order
    // would swing it around the corner of the image. The minus is needed because QTransform turns
    // clockwise on an image whose y runs down, while the escapement counts counterclockwise. The
    // picture scale is left out, as the font is already in pixels.
    p.setTransform(QTransform().rotate(-run.escapement) * QTransform::fromTranslate(origin.x(), origin.y()));
    // Painted before the characters so that it lies behind them. It is filled under the rotation
    // and turns with the text.
    if (run.background)
        p.fillRect(
            QRectF(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent()), *run.background);
    p.setFont(font);
    p.setPen(run.color);
    // Characters are placed one by one so that the given advance counts and not the font's. With
    // an advance of 12 at scale 2, the third character starts 48 pixels after the first.
    if (run.advance > 0)
        for (int i = 0; i < run.text.size(); ++i)
            p.drawText(QPointF(x + i * run.advance * scale, y), run.text.mid(i, 1));
    else
        p.drawText(QPointF(x, y), run.text);
    p.restore();
}

// Angles are in degrees, counterclockwise from the right-hand end of the ellipse. A pie starts at
// the centre, so arcTo itself adds the line out to the arc, and closing the path adds the line
// back. The other forms start on the arc; a chord then closes with a straight line between its
// ends, and a plain arc stays open.
QPainterPath ArcPath(const QRectF &rect, double from, double sweep, bool pie = false, bool chord = false)
{
    QPainterPath path;
    if (pie)
        path.moveTo(rect.center());
    else
        path.arcMoveTo(rect, from);
    path.arcTo(rect, from, sweep);
    if (pie || chord)
        path.closeSubpath();
    return path;
}

// ---------------------------------------------------------------------------
// The scenes, one per fixture.

void EmfLines(QPainter &p)
{
    p.setPen(Pen(kRed, 3));
    p.drawLine(QPointF(20, 20), QPointF(180, 20));
    p.setPen(Pen(kBlue, 0));
    p.drawPolyline(QPolygonF({ { 20, 40 }, { 100, 70 }, { 180, 40 } }));
    p.setPen(Pen(kGreen, 5));
    p.drawPolyline(QPolygonF({ { 20, 100 }, { 60, 130 }, { 100, 100 }, { 140, 130 } }));
    p.drawPolyline(QPolygonF({ { 150, 90 }, { 190, 90 }, { 190, 140 } }));
    // Drawn apart from the polyline but starting at its last point, (190, 140); the round ends of
    // both cover the corner between them.
    p.drawLine(QPointF(190, 140), QPointF(150, 140));
}

void EmfPens(QPainter &p)
{
    // Dash lengths count in pen widths, and a pen of width 0 counts as one pixel wide. The first
    // pattern is therefore 18 pixels drawn and 6 left out, at whatever scale.
    const QList<QList<qreal>> dashes = { { 18, 6 }, { 3, 3 }, { 9, 6, 3, 6 }, { 9, 3, 3, 3, 3, 3 } };
    for (int i = 0; i < 4; ++i) {
        QPen pen = Pen(Qt::black, 0);
        pen.setDashPattern(dashes[i]);
        p.setPen(pen);
        p.drawLine(QPointF(10, 15 + 15 * i), QPointF(190, 15 + 15 * i));
    }
    p.setPen(Pen(kYellow, 0)); // opaque background: the gaps take the background colour
    p.drawLine(QPointF(10, 75), QPointF(190, 75));
    QPen red = Pen(kRed, 0);
    red.setDashPattern(dashes[0]);
    p.setPen(red);
    p.drawLine(QPointF(10, 75), QPointF(190, 75));
    p.setPen(Pen(kBlue, 4)); // a wide plain pen is drawn solid
    p.drawLine(QPointF(10, 90), QPointF(190, 90));
    QPen extended = Pen(kMagenta, 4);
    // Round ends would lengthen each dash by 2 units on both sides and close the gaps completely:
    // the pattern below is 3 and 1 pen widths, so 12 units drawn and 4 left out.
    extended.setCapStyle(Qt::FlatCap);
    extended.setDashPattern({ 3, 1 });
    p.setPen(extended);
    p.drawLine(QPointF(10, 105), QPointF(190, 105));
    FillRect(p, 10, 115, 60, 145, kMidGray);
    p.setPen(Pen(kDarkGreen, 6)); // inside frame: the ellipse shrinks by half the width
    p.setBrush(Qt::NoBrush);
    // Half the pen width is 3, so the outer edge of the line reaches from 80 to 140 across and
    // from 115 to 145 down.
    p.drawEllipse(QRectF(QPointF(83, 118), QPointF(137, 142)));
}

void EmfBrushes(QPainter &p)
{
    FillRect(p, 10, 10, 60, 50, kOrange);
    for (int hatch = 0; hatch < 6; ++hatch) {
        // Boxes of 28 units with gaps of 3. The last one runs from 165 to 193 and still fits the
        // 200 units of the picture.
        const int x = 10 + hatch * 31;
        FillDevice(p, Rect(x, 60, x + 28, 100), Hatch(hatch, kBlue, std::nullopt));
    }
    // The same pattern as one of the boxes below, but with its gaps filled, which tells an opaque
    // background from a transparent one.
    FillDevice(p, Rect(70, 10, 130, 50), Hatch(4, kRed, QColor(255, 255, 200)));
    p.setPen(Pen(Qt::black, 0));
    p.setBrush(kMidGray);
    p.drawRect(QRectF(QPointF(140, 10), QPointF(190, 50)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(10, 110), QPointF(190, 140)));
}

void EmfShapes(QPainter &p)
{
    p.setPen(Pen(Qt::black, 2));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(10, 10, 80, 50));
    // The last two numbers are the radii of the corners in picture units, not the full width and
    // height of the corner ellipse.
    p.drawRoundedRect(QRectF(110, 10, 80, 50), 15, 10);
    p.drawEllipse(QRectF(10, 80, 80, 60));
    p.setPen(Pen(kRed, 0));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(110, 80, 80, 60));
}

// `wmf` changes just the fourth figure. Open arcs go through strokePath, which ignores the brush;
// drawPath would fill them with yellow.
void Arcs(QPainter &p, bool wmf)
{
    p.setPen(Pen(Qt::black, 2));
    p.setBrush(kYellow);
    p.strokePath(ArcPath(QRectF(10, 10, 80, 60), 0, 90), p.pen());
    p.drawPath(ArcPath(QRectF(110, 10, 80, 60), 45, 180, false, true));
    p.drawPath(ArcPath(QRectF(10, 80, 80, 60), 0, 270, true));
    if (wmf)
        p.drawPath(ArcPath(QRectF(110, 80, 80, 60), 90, 270, true));
    else // clockwise
        p.strokePath(ArcPath(QRectF(110, 80, 80, 60), 0, -270), p.pen());
}

// A scene takes nothing but the painter, so the choice between the two variants needs a function
// for each.
void EmfArcs(QPainter &p)
{
    Arcs(p, false);
}
void WmfArcs(QPainter &p)
{
    Arcs(p, true);
}

void EmfPolygons(QPainter &p)
{
    p.setPen(Pen(Qt::black, 1));
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({ { 10, 10 }, { 90, 10 }, { 50, 60 } }));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({ { 110, 10 }, { 190, 10 }, { 150, 60 } }));
    // Both squares run in the same direction, so the inner area is enclosed twice. Odd-even leaves
    // it as a hole; winding counts 2 and fills it. With squares in opposite directions the two
    // rules would look alike.
    for (Qt::FillRule rule : { Qt::OddEvenFill, Qt::WindingFill }) {
        const double dx = rule == Qt::OddEvenFill ? 0 : 100;
        QPainterPath squares;
        squares.setFillRule(rule);
        squares.addPolygon(
            QPolygonF({ { 10 + dx, 80 }, { 90 + dx, 80 }, { 90 + dx, 140 }, { 10 + dx, 140 } }));
        // addPolygon leaves the figure open, and without this the black outline would lack its
        // last edge.
        squares.closeSubpath();
        squares.addPolygon(
            QPolygonF({ { 30 + dx, 95 }, { 70 + dx, 95 }, { 70 + dx, 125 }, { 30 + dx, 125 } }));
        squares.closeSubpath();
        p.setBrush(rule == Qt::OddEvenFill ? kBlue : kMagenta);
        p.drawPath(squares);
    }
    p.drawLine(QPointF(10, 70), QPointF(190, 70));
    p.drawLine(QPointF(100, 65), QPointF(100, 75));
    p.drawLine(QPointF(10, 147), QPointF(190, 147));
    p.drawLine(QPointF(100, 143), QPointF(100, 150));
}

void EmfBezier(QPainter &p)
{
    QPainterPath a(QPointF(10, 70));
    a.cubicTo(40, 10, 70, 130, 100, 70);
    QPainterPath b(QPointF(110, 70));
    b.cubicTo(140, 10, 170, 130, 190, 70);
    QPainterPath c(QPointF(10, 140));
    c.cubicTo(50, 100, 90, 100, 130, 140);
    QPainterPath d(QPointF(130, 140));
    d.cubicTo(150, 120, 170, 120, 190, 140);
    // The curves are stroked separately. c ends where d begins, at (130, 140), and the round pen
    // ends cover the sharp turn between them.
    for (const QPainterPath &path : { a, b, c, d })
        p.strokePath(path, Pen(kBlue, 2));
    QPainterPath drawn(QPointF(10, 80));
    drawn.lineTo(60, 80);
    drawn.lineTo(60, 95);
    drawn.lineTo(35, 95);
    drawn.closeSubpath();
    p.strokePath(drawn, Pen(kRed, 1));
}

void EmfPath(QPainter &p)
{
    QPainterPath figure(QPointF(20, 20));
    figure.lineTo(80, 20);
    figure.cubicTo(100, 40, 100, 60, 80, 80);
    figure.lineTo(20, 80);
    figure.closeSubpath();
    p.setPen(Pen(Qt::black, 2));
    p.setBrush(kOrange);
    p.drawPath(figure);
    QPainterPath ring;
    // The ellipse lies inside the rectangle, so under this rule it is cut out of the blue and the
    // white shows through.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(QRectF(110, 20, 70, 60));
    ring.addEllipse(QRectF(120, 30, 50, 40));
    p.fillPath(ring, kBlue);
    p.setPen(Pen(kRed, 3));
    p.drawLine(QPointF(20, 100), QPointF(180, 140));
    QPainterPath clip;
    // Stands for a fill limited by a clip: the ellipse is simply painted whole. It comes after the
    // red line and hides the part of the line that crosses it.
    clip.addEllipse(QRectF(100, 95, 90, 50));
    p.fillPath(clip, kGreen);
}

void EmfMapping(QPainter &p)
{
    // The rectangles are the results of the mappings, already worked out in picture units.
    // stretchesIntoTarget draws this scene under an uneven scale, so its coordinates must keep
    // going through the painter's transform.
    FillRect(p, 10, 10, 50, 50, kRed); // anisotropic, window origin 1000,1000
    FillRect(p, 60, 30, 120, 90, kBlue); // isotropic: 1.5 in both directions
    FillRect(p, 140, 90, 190, 140, kGreen); // low metric, y up from the bottom
    FillRect(p, 150, 20, 180, 50, kMagenta); // viewport extent halved
}

// A turn about the point (cx, cy), clockwise on an image whose y runs down. The last two terms put
// the centre back where it was: for 30 degrees about (100, 75), that point stays and (110, 75)
// goes to about (108.7, 80).
QTransform Rotation(double degrees, double cx, double cy)
{
    const double a = qDegreesToRadians(degrees), c = std::cos(a), s = std::sin(a);
    return QTransform(c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
}

void EmfWorld(QPainter &p)
{
    // Kept because setTransform replaces the whole matrix; each step below is built on this one
    // again. In a product of QTransforms the left factor applies first.
    const QTransform page = p.transform();
    const QTransform rotation = Rotation(30, 100, 75);
    p.setTransform(rotation * page);
    FillRect(p, 70, 55, 130, 95, kRed);
    // The halving comes before the turn: the rectangle below shrinks to 70..100 by 50..70 and is
    // then rotated about the centre used for the red one.
    p.setTransform(QTransform::fromScale(0.5, 0.5) * rotation * page);
    FillRect(p, 140, 100, 200, 140, kBlue);
    p.setTransform(page);
    FillRect(p, 150, 110, 190, 140, kGreen);
    // The shift is applied before the doubling and so counts twice: 0..20 becomes 10..30 and then
    // 20..60 across, and 60..70 becomes 120..140 down. In the other order the shift would be 10.
    p.setTransform(QTransform::fromTranslate(10, 0) * QTransform::fromScale(2, 2) * page);
    FillRect(p, 0, 60, 20, 70, kMagenta);
}

void EmfSaveDc(QPainter &p)
{
    p.save();
    // The green rectangle reaches to 180 but is cut at 100, so its right-hand border is missing.
    // The restore below must drop this clip, or the yellow one would be cut as well.
    p.setClipRect(QRectF(0, 0, 100, 150));
    p.setPen(Pen(kBlue, 4));
    p.setBrush(kGreen);
    p.drawRect(QRectF(QPointF(20, 20), QPointF(180, 120)));
    p.restore();
    p.setPen(Pen(kRed, 2));
    p.setBrush(kYellow);
    p.drawRect(QRectF(QPointF(10, 100), QPointF(190, 140)));
}

void EmfObjects(QPainter &p)
{
    p.setPen(Pen(kRed, 3));
    p.setBrush(kBlue);
    p.drawRect(QRectF(10, 10, 50, 50));
    p.drawRect(QRectF(70, 10, 50, 50));
    p.setPen(Pen(kGreen, 3));
    // Just the pen has changed; the brush is still blue. A player that reset one object while
    // selecting the other would show here.
    p.drawRect(QRectF(130, 10, 50, 50));
    p.setPen(Pen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 80, 50, 50));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(70, 80, 50, 50));
    p.setBrush(kBlue);
    p.drawRect(QRectF(130, 80, 50, 50));
}

void EmfText(QPainter &p)
{
    const QString arial = QStringLiteral("Arial");
    // The explicit advance fixes where each character starts, so the comparison depends on the
    // font for the shape of the glyphs alone.
    DrawRun(p, { arial, 20, QStringLiteral("Ação"), { 10, 30 }, 12, Baseline | Left, kDarkBlue });
    DrawRun(p, { arial, 20, QStringLiteral("Centro"), { 100, 40 }, 11, Top | Center, kDarkBlue });
    DrawRun(p, { arial, 20, QStringLiteral("Direita"), { 190, 90 }, 10, Bottom | Right, kDarkBlue });
    DrawRun(p,
        { QStringLiteral("Times New Roman"), 18, QStringLiteral("Negrito"), { 10, 100 }, 11, Top | Left,
            kDarkBlue, 0, 700, true, kYellow });
    const QString courier = QStringLiteral("Courier New");
    // Two characters of 10 units end at x = 30, where the second pair has to start; one run of
    // four gives the same positions.
    DrawRun(p,
        { courier, 16, QStringLiteral("ABCD"), { 10, 125 }, 10, Top | Left,
            kRed }); // "AB", then "CD" after it
    FillRect(p, 150, 120, 195, 145, QColor(144, 238, 144));
    DrawRun(p, { courier, 16, QStringLiteral("x"), { 155, 125 }, 10, Top | Left, kRed });
}

void EmfTextRotated(QPainter &p)
{
    const QString arial = QStringLiteral("Arial");
    // Turned by 90 degrees the text runs upwards from (40, 140): eight characters of 9 units end
    // at y = 68.
    DrawRun(p, { arial, 16, QStringLiteral("Vertical"), { 40, 140 }, 9, Baseline, Qt::black, 90 });
    DrawRun(p, { arial, 16, QStringLiteral("Diagonal"), { 100, 120 }, 9, Baseline, Qt::black, 45 });
}

void EmfClip(QPainter &p)
{
    FillRect(p, 40, 30, 160, 120, kGray);
    // The grey painted before stays visible only in the hole, 80..120 by 60..90.
    p.fillPath(Rect(40, 30, 160, 120).subtracted(Rect(80, 60, 120, 90)), kRed);
    p.setPen(Pen(Qt::black, 1));
    p.drawLine(QPointF(0, 140), QPointF(200, 140));
    FillRect(p, 10, 5, 30, 25, kBlue);
    FillRect(p, 170, 5, 190, 25, kBlue);
}

// Each source pixel becomes a block of 20 units, or 40 image pixels. Smooth scaling is not
// switched on here or in Render, so the blocks keep hard edges. As a template on a constant, each
// instance has the signature of a scene.
template <int Bits> void Dib(QPainter &p)
{
    p.drawImage(QRectF(20, 15, 160, 120), Pattern(Bits));
}

// Set bits of the old device-dependent bitmap are white.
void WmfBitmap16(QPainter &p)
{
    QImage checker(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            checker.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    p.drawImage(QRectF(20, 15, 160, 120), checker);
}

void EmfBlits(QPainter &p)
{
    p.drawImage(QRectF(10, 10, 8, 6), Pattern(24));
    p.drawImage(QRectF(40, 10, 120, 90), Pattern(8));
    p.save();
    // The scale of -1 runs x leftwards from 190, so the image covers 150 to 190 with its first
    // column on the right. The save and restore keep the fills that follow from being mirrored
    // too.
    p.translate(190, 110);
    p.scale(-1, 1); // a negative destination width mirrors
    p.drawImage(QRectF(0, 0, 40, 30), Pattern(24));
    p.restore();
    FillRect(p, 10, 110, 40, 140, kGreen);
    FillRect(p, 50, 110, 70, 130, Qt::black);
}

// A black and white checker, the one colour left out.
QImage Checker(const QColor &black, const QColor &white)
{
    // The format needs an alpha channel because EmfRops passes a transparent colour for one of the
    // two.
    QImage image(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? white : black);
    return image;
}

void EmfRops(QPainter &p)
{
    FillRect(p, 10, 10, 190, 140, kBlue);
    // The raster operations are imitated by leaving pixels out, which works on a plain blue field:
    // blue AND white is blue and blue AND black is black, while blue OR black is blue and blue OR
    // white is white.
    p.drawImage(
        QRectF(20, 15, 80, 60), Checker(Qt::black, Qt::transparent)); // AND: white lets the field through
    p.drawImage(QRectF(100, 15, 80, 60), Checker(Qt::transparent, Qt::white)); // OR: black does
    QImage inverted = Pattern(24);
    inverted.invertPixels();
    p.drawImage(QRectF(20, 80, 50, 40), inverted);
    // Pattern returns an image without alpha, so it is converted before one pixel can become
    // transparent.
    QImage keyed = Pattern(24).convertToFormat(QImage::Format_ARGB32);
    keyed.setPixelColor(0, 0, Qt::transparent); // the transparent colour (0, 0, 128)
    p.drawImage(QRectF(80, 80, 50, 40), keyed);
    // Half transparency given as 128 of 255, about 0.502. It applies to whatever the painter draws
    // until it is set back.
    p.setOpacity(128 / 255.0);
    p.drawImage(QRectF(140, 80, 40, 40), Pattern(24));
    p.setOpacity(1);
}

void EmfSkipped(QPainter &p)
{
    // Two plain shapes and nothing else, so a mark left by any other record of the fixture would
    // count as a difference.
    FillRect(p, 20, 20, 100, 80, kBlue);
    QPainterPath circle;
    circle.addEllipse(QRectF(110, 40, 80, 80));
    p.fillPath(circle, kRed);
}

void EmfFar(QPainter &p)
{
    p.setPen(Pen(Qt::black, 4));
    p.setBrush(kLightBlue);
    // The side borders lie far outside and only the edges at 40 and 110 are visible. The red line
    // below rises by 20 over 100000 units, so within the picture it stays at about y = 20.
    p.drawRect(QRectF(QPointF(-20000, 40), QPointF(20000, 110)));
    p.setPen(Pen(kRed, 3));
    p.drawLine(QPointF(-50000, 10), QPointF(50000, 30));
}

void WmfShapes(QPainter &p)
{
    p.setPen(Pen(kRed, 2));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(10, 10, 80, 50));
    p.drawRoundedRect(QRectF(110, 10, 80, 50), 15, 10);
    p.drawEllipse(QRectF(10, 80, 80, 60));
    p.setPen(Pen(kBlue, 0));
    p.setBrush(kGreen); // the new brush took the deleted pen's slot
    p.drawPolygon(QPolygonF({ { 110, 80 }, { 190, 80 }, { 150, 140 } }));
    p.drawPolyline(QPolygonF({ { 10, 145 }, { 100, 145 }, { 190, 70 } }));
    // Two triangles in one path that touch at (105, 75). They do not overlap, so the fill rule
    // makes no difference.
    QPainterPath pair;
    pair.addPolygon(QPolygonF({ { 95, 65 }, { 105, 75 }, { 85, 75 } }));
    pair.closeSubpath();
    pair.addPolygon(QPolygonF({ { 115, 65 }, { 125, 75 }, { 105, 75 } }));
    pair.closeSubpath();
    p.drawPath(pair);
    p.drawLine(QPointF(100, 0), QPointF(100, 8));
}

void WmfMapping(QPainter &p)
{
    FillRect(p, 50, 25, 100, 75, kRed); // window origin -100,-50, extent twice the box
    FillRect(p, 0, 25, 50, 75, kBlue); // window origin moved by 100
    FillRect(p, 100, 100, 140, 140, kGreen); // viewport origin 100,0
    FillRect(p, 150, 0, 190, 40, kMagenta); // viewport extent halved
    // Painted last: it covers the lower left part of the green square, from y = 130 to 140, and
    // goes on below it.
    FillRect(p, 100, 130, 120, 150, kYellow); // text mode: one unit per box unit
}

void WmfText(QPainter &p)
{
    const QString arial = QStringLiteral("Arial");
    // An advance of 0 leaves the spacing to the font, so here the scene and the player must
    // resolve the name to the same font for the characters to line up.
    DrawRun(p, { arial, 20, QStringLiteral("Ação é"), { 10, 10 }, 0, Top | Left, kDarkBlue });
    DrawRun(p, { arial, 20, QStringLiteral("Centro"), { 100, 70 }, 11, Baseline | Center, kDarkBlue });
    FillRect(p, 120, 90, 190, 120, kYellow);
    DrawRun(p, { arial, 20, QStringLiteral("Caixa"), { 125, 95 }, 11, Top | Left, kDarkBlue });
    DrawRun(p, { arial, 16, QStringLiteral("Sobe"), { 30, 140 }, 0, Baseline, kDarkBlue, 90 });
}

void WmfBlits(QPainter &p)
{
    p.drawImage(QRectF(10, 10, 80, 60), Pattern(8));
    p.drawImage(QRectF(100, 10, 8, 6), Pattern(24));
    FillRect(p, 110, 60, 150, 100, kRed);
    FillRect(p, 160, 60, 190, 90, kBlue);
}

void WmfClip(QPainter &p)
{
    p.fillPath(Rect(20, 20, 180, 130).subtracted(Rect(60, 50, 140, 100)), kRed);
    // The blue band is painted over the red frame and straight across its hole, so the hole stays
    // white only above and below the band.
    FillRect(p, 20, 60, 180, 90, kBlue);
    FillRect(p, 5, 5, 15, 15, kGreen);
    FillRect(p, 185, 135, 195, 145, kGreen);
    FillRect(p, 90, 140, 110, 148, kMagenta);
}

void WmfOffsetBox(QPainter &p)
{
    // Blue fills the picture to its edges, so a player that placed the box wrongly would leave a
    // white margin.
    FillRect(p, 0, 0, 200, 150, kBlue);
    FillRect(p, 0, 0, 50, 50, kRed);
}

} // namespace

// Lets a test column carry a pointer to a scene. The macro specialises a template of Qt and
// therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(TScene)

class TestMetafile : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the substitutes are in place when DrawRun and the player
    // look up their fonts.
    void initTestCase() { InstallFontSubstitutes(); }

    void reportsKindAndSize_data();
    void reportsKindAndSize();
    void rejectsDamagedFiles_data();
    void rejectsDamagedFiles();
    void missingFileNamesIt();
    void rejectsTooManyRecords();
    void drawsLikeQPainter_data();
    void drawsLikeQPainter();
    void stretchesIntoTarget_data();
    void stretchesIntoTarget();
    void leavesPainterAsFound();
    void emptyPictureDrawsNothing();
    void costlyPictureIsCutShort();
    void bitmapsStayLosslessInPdf();
};

// Sizes are in hundredths of a millimetre, 2540 to the inch. A box of 200 x 150 at 96 units per
// inch gives 5291.67 x 3968.75, expected as 5292 x 3969.
void TestMetafile::reportsKindAndSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TMetafile::Kind>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // EMF: the frame rectangle of the header.
    QTest::newRow("emf frame") << "emf_shapes.emf" << TMetafile::Kind::Emf << 2000 << 1500;
    // Placeable WMF: box x 2540 / units per inch, rounded to even.
    QTest::newRow("wmf 96 per inch") << "wmf_shapes.wmf" << TMetafile::Kind::PlaceableWmf << 5292 << 3969;
    QTest::newRow("wmf 0 per inch is 96") << "wmf_inch0.wmf" << TMetafile::Kind::PlaceableWmf << 5292 << 3969;
    QTest::newRow("wmf 1440 per inch") << "wmf_inch1440.wmf" << TMetafile::Kind::PlaceableWmf << 5080 << 2540;
    // Half values go to the even neighbour: 7.5 becomes 8, and 2.5 becomes 2 where ordinary
    // rounding would give 3.
    QTest::newRow("wmf ties to even") << "wmf_tie.wmf" << TMetafile::Kind::PlaceableWmf << 8 << 2;
    QTest::newRow("wmf box off the origin")
        << "wmf_offset_box.wmf" << TMetafile::Kind::PlaceableWmf << 5292 << 3969;
}

void TestMetafile::reportsKindAndSize()
{
    QFETCH(QString, file);
    QFETCH(TMetafile::Kind, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    const TMetafile picture = Load(file);
    QCOMPARE(picture.kind(), kind);
    QVERIFY(!picture.IsEmpty());
    QCOMPARE(picture.MMWidth(), width);
    QCOMPARE(picture.MMHeight(), height);
}

void TestMetafile::rejectsDamagedFiles_data()
{
    // `reason` is a piece of text looked for in the error message, so rewording a message of the
    // reader means changing its row here.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("emf truncated") << "bad_emf_truncated.emf"
                                   << "truncated";
    QTest::newRow("emf record of size 0") << "bad_emf_record_size0.emf"
                                          << "has a size of 0 bytes";
    QTest::newRow("emf record size not of 4") << "bad_emf_record_odd_size.emf"
                                              << "has a size of 30 bytes";
    QTest::newRow("emf record beyond the file") << "bad_emf_record_beyond.emf"
                                                << "runs past the end";
    QTest::newRow("emf without end") << "bad_emf_no_eof.emf"
                                     << "no end-of-file record";
    QTest::newRow("emf inverted frame") << "bad_emf_frame.emf"
                                        << "frame rectangle";
    QTest::newRow("emf short header") << "bad_emf_header_size.emf"
                                      << "header record of 40 bytes";
    QTest::newRow("emf no device size") << "bad_emf_device_size.emf"
                                        << "reference device";
    QTest::newRow("emf point count wrapping") << "bad_emf_huge_points.emf"
                                              << "beyond the end of its record";
    QTest::newRow("emf polygon count") << "bad_emf_huge_polys.emf"
                                       << "beyond the end of its record";
    QTest::newRow("emf text length") << "bad_emf_huge_text.emf"
                                     << "beyond the end of its record";
    QTest::newRow("emf bitmap size") << "bad_emf_huge_bitmap.emf"
                                     << "100000 x 100000 pixels is too large";
    QTest::newRow("emf bitmap bits short") << "bad_emf_short_bits.emf"
                                           << "bitmap pixels beyond";
    QTest::newRow("wmf checksum") << "bad_wmf_checksum.wmf"
                                  << "checksum";
    QTest::newRow("wmf truncated") << "bad_wmf_truncated.wmf"
                                   << "truncated";
    QTest::newRow("wmf record of size 0") << "bad_wmf_record_size0.wmf"
                                          << "has a size of 0 bytes";
    QTest::newRow("wmf record beyond the file") << "bad_wmf_record_beyond.wmf"
                                                << "runs past the end";
    QTest::newRow("wmf without end") << "bad_wmf_no_eof.wmf"
                                     << "no end-of-file record";
    QTest::newRow("wmf header") << "bad_wmf_header.wmf"
                                << "metafile header";
    QTest::newRow("wmf without placeable header") << "bad_wmf_bare.wmf"
                                                  << "without the placeable header";
    QTest::newRow("wmf empty box") << "bad_wmf_box.wmf"
                                   << "bounding box of 0 x 150";
    QTest::newRow("wmf point count") << "bad_wmf_huge_points.wmf"
                                     << "65535 points beyond";
    QTest::newRow("wmf text length") << "bad_wmf_huge_text.wmf"
                                     << "beyond the end of its record";
    QTest::newRow("wmf bitmap size") << "bad_wmf_huge_bitmap.wmf"
                                     << "bitmap";
    QTest::newRow("empty file") << "bad_empty.wmf"
                                << "empty";
    QTest::newRow("text file") << "bad_text.wmf"
                               << "neither an enhanced metafile nor a placeable Windows metafile";
    QTest::newRow("png file") << "bad_png.emf"
                              << "neither an enhanced metafile nor a placeable Windows metafile";
}

void TestMetafile::rejectsDamagedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // The object starts with a good picture so that the checks at the end can tell a cleared
    // object from one that kept its old content.
    TMetafile picture = Load(QStringLiteral("emf_shapes.emf"));
    try {
        picture.LoadFromFile(Fixture(file));
        QFAIL("the file was accepted");
    } catch (const TAppError &e) {
        QCOMPARE(e.Kind(), TErrorKind::InOut);
        QVERIFY2(e.Message().contains(Fixture(file)), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(reason), qPrintable(e.Message()));
    }
    QVERIFY(picture.IsEmpty()); // nothing of the picture before is left
    QCOMPARE(picture.MMWidth(), 0);
}

void TestMetafile::missingFileNamesIt()
{
    TMetafile picture;
    const QString name = Fixture(QStringLiteral("no_such_file.wmf"));
    try {
        picture.LoadFromFile(name);
        QFAIL("a missing file was accepted");
    } catch (const TAppError &e) {
        QCOMPARE(e.Kind(), TErrorKind::InOut);
        QVERIFY2(e.Message().contains(name), qPrintable(e.Message()));
    }
    try {
        // Data from memory has no path; the second argument is the name that the message has to
        // show instead.
        picture.LoadFromData(QByteArray("\x01\x02"), QStringLiteral("frente.wmf"));
        QFAIL("two bytes were accepted");
    } catch (const TAppError &e) {
        QVERIFY2(e.Message().contains(QLatin1String("frente.wmf")), qPrintable(e.Message()));
    }
}

// A file of a million records and one: each record is 8 bytes, so the limit
// also keeps an overlong file from being read.
void TestMetafile::rejectsTooManyRecords()
{
    QFile file(Fixture(QStringLiteral("emf_shapes.emf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray shapes = file.readAll();
    // The header is the first record and holds its own length at offset 4. Cutting there keeps a
    // valid header and drops the drawing records.
    const quint32 headerSize = qFromLittleEndian<quint32>(shapes.constData() + 4);
    QByteArray data = shapes.left(headerSize);
    const char saveDc[8] = { 33, 0, 0, 0, 8, 0, 0, 0 };
    // The count runs to the limit inclusive, which makes 1000001 of these records besides the
    // header and the end.
    for (int i = 0; i <= 1'000'000; ++i)
        data.append(saveDc, 8);
    const char eof[20] = { 14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0 };
    data.append(eof, 20);
    // Offset 48 of the header holds the size of the whole file. It is set after the last append;
    // with the old value the data could be refused for its size before the records are counted.
    qToLittleEndian<quint32>(quint32(data.size()), data.data() + 48);
    TMetafile picture;
    try {
        picture.LoadFromData(data, QStringLiteral("grande.emf"));
        QFAIL("the file was accepted");
    } catch (const TAppError &e) {
        QVERIFY2(e.Message().contains(QLatin1String("more than 1000000 records")), qPrintable(e.Message()));
    }
}

void TestMetafile::drawsLikeQPainter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TScene>("scene");
    QTest::newRow("emf lines") << "emf_lines.emf" << &EmfLines;
    QTest::newRow("emf pens") << "emf_pens.emf" << &EmfPens;
    QTest::newRow("emf brushes") << "emf_brushes.emf" << &EmfBrushes;
    QTest::newRow("emf shapes") << "emf_shapes.emf" << &EmfShapes;
    QTest::newRow("emf arcs") << "emf_arcs.emf" << &EmfArcs;
    QTest::newRow("emf polygons") << "emf_polygons.emf" << &EmfPolygons;
    QTest::newRow("emf bezier") << "emf_bezier.emf" << &EmfBezier;
    QTest::newRow("emf path") << "emf_path.emf" << &EmfPath;
    QTest::newRow("emf mapping modes") << "emf_mapping.emf" << &EmfMapping;
    QTest::newRow("emf world transform") << "emf_world.emf" << &EmfWorld;
    QTest::newRow("emf save and restore") << "emf_savedc.emf" << &EmfSaveDc;
    QTest::newRow("emf object table") << "emf_objects.emf" << &EmfObjects;
    QTest::newRow("emf text") << "emf_text.emf" << &EmfText;
    QTest::newRow("emf text escapement") << "emf_text_rotated.emf" << &EmfTextRotated;
    QTest::newRow("emf clipping") << "emf_clip.emf" << &EmfClip;
    QTest::newRow("emf dib 1 bpp") << "emf_dib_1bpp.emf" << &Dib<1>;
    QTest::newRow("emf dib 4 bpp") << "emf_dib_4bpp.emf" << &Dib<4>;
    QTest::newRow("emf dib 8 bpp") << "emf_dib_8bpp.emf" << &Dib<8>;
    QTest::newRow("emf dib 24 bpp") << "emf_dib_24bpp.emf" << &Dib<24>;
    QTest::newRow("emf dib 32 bpp") << "emf_dib_32bpp.emf" << &Dib<32>;
    // Compression must not change the pixels, so the run-length fixtures share the scenes of the
    // uncompressed ones.
    QTest::newRow("emf dib run-length 8 bpp") << "emf_dib_rle8.emf" << &Dib<8>;
    QTest::newRow("emf dib run-length 4 bpp") << "emf_dib_rle4.emf" << &Dib<4>;
    QTest::newRow("emf bitblt and stretchblt") << "emf_blits.emf" << &EmfBlits;
    QTest::newRow("emf raster operations and blending") << "emf_rops.emf" << &EmfRops;
    QTest::newRow("emf+ comment and unknown record") << "emf_skipped.emf" << &EmfSkipped;
    QTest::newRow("emf shapes far beyond the picture") << "emf_far.emf" << &EmfFar;
    QTest::newRow("wmf shapes and objects") << "wmf_shapes.wmf" << &WmfShapes;
    QTest::newRow("wmf arcs") << "wmf_arcs.wmf" << &WmfArcs;
    QTest::newRow("wmf window and viewport") << "wmf_mapping.wmf" << &WmfMapping;
    QTest::newRow("wmf text") << "wmf_text.wmf" << &WmfText;
    QTest::newRow("wmf stretchdib 1 bpp") << "wmf_dib_1bpp.wmf" << &Dib<1>;
    QTest::newRow("wmf stretchdib 4 bpp") << "wmf_dib_4bpp.wmf" << &Dib<4>;
    QTest::newRow("wmf stretchdib 8 bpp") << "wmf_dib_8bpp.wmf" << &Dib<8>;
    QTest::newRow("wmf stretchdib 24 bpp") << "wmf_dib_24bpp.wmf" << &Dib<24>;
    QTest::newRow("wmf dib blits") << "wmf_blits.wmf" << &WmfBlits;
    QTest::newRow("wmf stretchblt of a bitmap16") << "wmf_bitmap16.wmf" << &WmfBitmap16;
    QTest::newRow("wmf clipping and regions") << "wmf_clip.wmf" << &WmfClip;
    QTest::newRow("wmf box off the origin") << "wmf_offset_box.wmf" << &WmfOffsetBox;
}

void TestMetafile::drawsLikeQPainter()
{
    QFETCH(QString, file);
    QFETCH(TScene, scene);
    CompareImages(Render(Load(file)), Reference(scene), QFileInfo(file).completeBaseName());
}

void TestMetafile::stretchesIntoTarget_data()
{
    // `expected` is the transform the scene needs to land where the player should put the picture:
    // target size over 200 x 150, then the shift. For the uneven case that is 360 / 200 = 1.8 and
    // 120 / 150 = 0.8, followed by (20, 30).
    QTest::addColumn<QString>("file");
    QTest::addColumn<TScene>("scene");
    QTest::addColumn<QTransform>("base");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QTransform>("expected");
    QTest::newRow("offset, natural size") << "emf_shapes.emf" << &EmfShapes << QTransform()
                                          << QRectF(100, 75, 200, 150) << QTransform::fromTranslate(100, 75);
    QTest::newRow("anisotropic") << "emf_mapping.emf" << &EmfMapping << QTransform()
                                 << QRectF(20, 30, 360, 120)
                                 << QTransform::fromScale(1.8, 0.8) * QTransform::fromTranslate(20, 30);
    QTest::newRow("painter already transformed")
        << "wmf_mapping.wmf" << &WmfMapping << QTransform::fromTranslate(10, 20) << QRectF(0, 0, 300, 225)
        << QTransform::fromScale(1.5, 1.5) * QTransform::fromTranslate(10, 20);
}

void TestMetafile::stretchesIntoTarget()
{
    QFETCH(QString, file);
    QFETCH(TScene, scene);
    QFETCH(QTransform, base);
    QFETCH(QRectF, target);
    QFETCH(QTransform, expected);
    CompareImages(Render(Load(file), target, base), Reference(scene, expected),
        QStringLiteral("stretch-") + QFileInfo(file).completeBaseName());
}

void TestMetafile::leavesPainterAsFound()
{
    // Going by its scene, this picture changes clip, pen and brush while it plays, so state that
    // leaked out would be noticed.
    const TMetafile picture = Load(QStringLiteral("emf_savedc.emf"));
    QImage image = Blank();
    QPainter p(&image);
    const QTransform transform = QTransform::fromTranslate(5, 7);
    const QPen pen(Qt::cyan, 3);
    p.setTransform(transform);
    p.setPen(pen);
    p.setBrush(Qt::darkRed);
    p.setFont(QFont(QStringLiteral("Arial"), 9));
    // Set after the transform, so the rectangle is in shifted coordinates. clipBoundingRect
    // answers in the same coordinates, which is why the numbers can be compared directly at the
    // end.
    p.setClipRect(QRect(0, 0, 390, 290));
    picture.Play(&p, QRectF(0, 0, 200, 150));
    QCOMPARE(p.transform(), transform);
    QCOMPARE(p.pen(), pen);
    QCOMPARE(p.brush().color(), QColor(Qt::darkRed));
    QCOMPARE(p.font().family(), QStringLiteral("Arial"));
    QVERIFY(p.hasClipping());
    QCOMPARE(p.clipBoundingRect(), QRectF(0, 0, 390, 290));
}

void TestMetafile::emptyPictureDrawsNothing()
{
    TMetafile picture;
    QVERIFY(picture.IsEmpty());
    QCOMPARE(picture.kind(), TMetafile::Kind::None);
    QCOMPARE(picture.MMWidth(), 0);
    QCOMPARE(picture.MMHeight(), 0);
    QCOMPARE(Inked(Render(picture)), 0);

    TMetafile loaded = Load(QStringLiteral("emf_shapes.emf"));
    // The picture has to survive the move; the object moved from is not looked at again.
    TMetafile moved = std::move(loaded);
    QCOMPARE(moved.kind(), TMetafile::Kind::Emf);
    moved.Clear();
    QVERIFY(moved.IsEmpty());
    QCOMPARE(Inked(Render(moved)), 0);
}

// A thousand full-size rectangles, then a small blue one: the picture would
// cover its target a thousand times, far past the limit, so the player stops
// before the blue one.
void TestMetafile::costlyPictureIsCutShort()
{
    const TMetafile picture = Load(QStringLiteral("emf_costly.emf"));
    // Has to come before the drawing. It also makes the warning a requirement: the test fails if
    // the message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "metafile too costly to draw; the rest of it is left out");
    const QImage image = Render(picture);
    // Opposite corners are red, so the full-size rectangles were drawn before the player stopped.
    // The colours are compared exactly, without the tolerance used elsewhere.
    QCOMPARE(image.pixelColor(10, 10), kRed);
    QCOMPARE(image.pixelColor(390, 290), kRed);
}

// Bitmaps of forms are line art; JPEG would smear a two-colour checker into
// one purple.
void TestMetafile::bitmapsStayLosslessInPdf()
{
    const TMetafile picture = Load(QStringLiteral("emf_dib_1bpp.emf"));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, in that order, so the document is
        // complete before the buffer is searched.
        QPdfWriter pdf(&buffer);
        QPainter p(&pdf);
        picture.Play(&p, QRectF(0, 0, 2000, 1500));
    }
    // Shows that the bitmap was stored as an image at all; otherwise the missing JPEG filter,
    // named DCTDecode in PDF, would prove nothing.
    QVERIFY(buffer.data().contains("/Subtype /Image"));
    QVERIFY(!buffer.data().contains("/DCTDecode"));
}

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
