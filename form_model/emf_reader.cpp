/*
 * Translates an enhanced metafile into a list of player records without drawing anything. ReadEmf
 * checks the header, derives scale and frame, then has the records walked in file order;
 * TEmfReader::Read picks a case by type, which appends to the picture or returns without adding.
 * Record offsets count from the record's start, where type and size take the first 8 bytes. Damage
 * ends the read through Fail, while a record that is merely unusable, such as one creating an
 * object outside the table, is dropped. One work budget is shared by the walk and the readers, so
 * large counts add up across the file.
 */
#include "emf_reader.h"

#include "metafile_dib.h"
#include "win1252.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <cmath>
#include <limits>

namespace mf {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libuemf reads records in host byte order");

constexpr quint32 kLastStockObject = 19;
// LOGFONTW: five 4-byte values, eight single bytes and 32 UTF-16 units, 20 + 8 + 64.
constexpr size_t kLogFontSize = 92;
// RGNDATAHEADER: four 4-byte values and the bounding rectangle, 16 + 16.
constexpr size_t kRgnDataHeaderSize = 32;

TRectL Rect(TBytes rec, size_t offset)
{
    return TRectL { rec.I32(offset), rec.I32(offset + 4), rec.I32(offset + 8), rec.I32(offset + 12) };
}

QPoint Point(TBytes rec, size_t offset)
{
    return QPoint(rec.I32(offset), rec.I32(offset + 4));
}

// Where a record keeps its bitmap.
struct TDibPlace
{
    // Both offsets count from the start of the record. A cbBmi of 0 marks a record that carries no
    // bitmap.
    quint32 usage, offBmi, cbBmi, offBits, cbBits;
};

// How AlphaBlend and TransparentBlt lay a bitmap on the page.
struct TBlend
{
    bool alpha = false; // the pixels' own alpha
    double opacity = 1;
    std::optional<QRgb> transparent;
};

class TEmfReader
{
public:
    TEmfReader(TPicture &picture, TWorkBudget &budget)
        : m_pic(picture)
        , m_budget(budget)
    {
    }

    void Read(quint32 type, TBytes rec);

private:
    TPicture &m_pic;
    TWorkBudget &m_budget;

    void Add(TRecord record) { m_pic.records.push_back(std::move(record)); }
    // Entry 0 of an EMF handle table is reserved for the metafile itself, so usable indices run
    // from 1 to objectCount - 1. This relies on ReadEmf setting objectCount before the first
    // record is read.
    bool TableIndex(quint32 index) const { return index > 0 && index < m_pic.objectCount; }

    // libuemf's own check of the record's counts and offsets against its size.
    static void Safe(TBytes rec)
    {
        if (!U_emf_record_safe(rec.data()))
            Fail(QStringLiteral("counts or offsets beyond the end of its record"));
    }

    std::vector<QPoint> Points(TBytes rec, size_t offset, quint64 count, bool shortPoints);
    void ReadPoly(TBytes rec, PolyKind kind, bool shortPoints);
    void ReadPolyPoly(TBytes rec, bool polygon, bool shortPoints);
    void ReadPolyDraw(TBytes rec, bool shortPoints);
    std::vector<TRectL> RegionRects(TBytes rec, size_t sizeOffset, size_t dataOffset);
    void ReadFont(TBytes rec);
    void ReadExtPen(TBytes rec);
    void ReadPatternBrush(TBytes rec);
    void ReadText(TBytes rec, bool wide);
    void ReadSmallText(TBytes rec);
    void ReadBlit(TBytes rec, QRectF dest, QRectF source, quint32 rop, const TDibPlace &dib, bool dibOrigin,
        const TBlend &blend = TBlend());
};

std::vector<QPoint> TEmfReader::Points(TBytes rec, size_t offset, quint64 count, bool shortPoints)
{
    const size_t each = shortPoints ? 4 : 8;
    // The byte length is formed in 64 bits, so a huge count does not wrap to a small one, and it
    // is held against the record before reserve asks for memory.
    rec.Need(offset, count * each);
    m_budget.Spend(qint64(count));
    std::vector<QPoint> points;
    points.reserve(count);
    for (quint64 i = 0; i < count; ++i) {
        const size_t at = offset + i * each;
        points.emplace_back(shortPoints ? QPoint(rec.I16(at), rec.I16(at + 2)) : Point(rec, at));
    }
    return points;
}

void TEmfReader::ReadPoly(TBytes rec, PolyKind kind, bool shortPoints)
{
    Safe(rec);
    // The bounding rectangle at 8 to 23 is passed over; the count is at 24 and the points follow
    // at 28, for the 16-bit and the 32-bit forms alike.
    Add(Poly { kind, Points(rec, 28, rec.U32(24), shortPoints) });
}

void TEmfReader::ReadPolyPoly(TBytes rec, bool polygon, bool shortPoints)
{
    Safe(rec);
    const quint64 polys = rec.U32(24), total = rec.U32(28);
    rec.Need(32, polys * 4);
    m_budget.Spend(qint64(polys));
    // The points start behind the array of counts: with two polygons the counts are at 32 and 36
    // and the first point is at 40. That is why the counts are checked with Need before their
    // number is used as an offset.
    PolyPoly record { polygon, {}, Points(rec, 32 + polys * 4, total, shortPoints) };
    quint64 sum = 0;
    for (quint64 i = 0; i < polys; ++i) {
        record.counts.push_back(rec.U32(32 + i * 4));
        sum += record.counts.back();
    }
    // A sum above the total would send the player past the end of the points. A smaller sum is
    // accepted, and the surplus points stay in the record unclaimed by a polygon.
    if (sum > total)
        Fail(QStringLiteral("polygon point counts exceed its points"));
    Add(std::move(record));
}

void TEmfReader::ReadPolyDraw(TBytes rec, bool shortPoints)
{
    Safe(rec);
    const quint64 count = rec.U32(24);
    PolyDraw record { Points(rec, 28, count, shortPoints), {} };
    // One type byte per point follows the points, so their start depends on the point size: 5
    // short points put the types at 28 + 20 = 48.
    const TBytes types = rec.Sub(28 + count * (shortPoints ? 4 : 8), count);
    record.types.assign(types.data(), types.data() + count);
    Add(std::move(record));
}

// RGNDATA: a header, then its rectangles in reference device units.
std::vector<TRectL> TEmfReader::RegionRects(TBytes rec, size_t sizeOffset, size_t dataOffset)
{
    // Further offsets are relative to this slice, so the rectangles must fit the size that the
    // region data declares, not just the record. The count is at 8 in its header; the bounding
    // rectangle at 16 is not used.
    const TBytes data = rec.Sub(dataOffset, rec.U32(sizeOffset));
    const quint64 count = data.U32(8);
    data.Need(kRgnDataHeaderSize, count * 16);
    m_budget.Spend(qint64(count));
    std::vector<TRectL> rects;
    rects.reserve(count);
    for (quint64 i = 0; i < count; ++i)
        rects.push_back(Rect(data, kRgnDataHeaderSize + i * 16));
    return rects;
}

void TEmfReader::ReadFont(TBytes rec)
{
    Safe(rec);
    const quint32 index = rec.U32(8);
    const TBytes lf = rec.Sub(12, kLogFontSize);
    // Comes after the checks, so a damaged font record still fails the read even when its index
    // would have it dropped.
    if (!TableIndex(index))
        return;
    TFontSpec font;
    font.height = lf.I32(0);
    font.width = lf.I32(4);
    font.escapement = lf.I32(8);
    font.weight = lf.I32(16);
    font.italic = lf.U8(20);
    font.underline = lf.U8(21);
    font.strikeOut = lf.U8(22);
    font.charSet = lf.U8(23);
    font.pitchAndFamily = lf.U8(27);
    // The face name has no terminator when it fills its 32 units, so the loop stops at a zero or
    // at the end of the array, whichever comes first.
    for (size_t i = 0; i < U_LF_FACESIZE; ++i) {
        const char16_t c = lf.U16(28 + i * 2);
        if (c == 0)
            break;
        font.face.append(QChar(c));
    }
    Add(CreateObject { index, font });
}

void TEmfReader::ReadExtPen(TBytes rec)
{
    Safe(rec);
    const quint32 index = rec.U32(8);
    TPenSpec pen;
    pen.extended = true;
    pen.style = rec.U32(28);
    // The width is unsigned in the file but signed in TPenSpec; clamping keeps a value above
    // 2147483647 from turning negative.
    pen.width = qint32(std::min<quint32>(rec.U32(32), std::numeric_limits<qint32>::max()));
    pen.nullBrush = rec.U32(36) == U_BS_NULL;
    pen.color = ColorRef(rec.U32(40));
    const quint64 entries = rec.U32(48);
    // The dash entries are checked and paid for whatever the pen style, but kept for a user style
    // alone. The hatch at 44 and the bitmap offsets at 12 to 24 are not read, so a patterned pen
    // is passed on by its colour.
    rec.Need(52, entries * 4);
    m_budget.Spend(qint64(entries));
    if ((pen.style & U_PS_STYLE_MASK) == U_PS_USERSTYLE)
        for (quint64 i = 0; i < entries; ++i)
            pen.userStyle.push_back(rec.U32(52 + i * 4));
    if (TableIndex(index))
        Add(CreateObject { index, pen });
}

void TEmfReader::ReadPatternBrush(TBytes rec)
{
    Safe(rec);
    const quint32 index = rec.U32(8);
    TBrushSpec brush;
    brush.style = U_BS_DIBPATTERNPT;
    // Serves both the monochrome and the DIB pattern brush, whose records share one layout: usage
    // at 12, then offset and size of the bitmap header at 16 and of the pixels at 24.
    brush.pattern = DecodeDib(
        rec.Sub(rec.U32(16), rec.U32(20)), rec.Sub(rec.U32(24), rec.U32(28)), rec.U32(12), m_budget);
    if (brush.pattern.isNull()) { // a pattern drawn here as a mid grey
        brush.style = U_BS_SOLID;
        brush.color = qRgb(0x80, 0x80, 0x80);
    }
    if (TableIndex(index))
        Add(CreateObject { index, brush });
}

void TEmfReader::ReadText(TBytes rec, bool wide)
{
    Safe(rec);
    Text text;
    text.advanced = rec.U32(24) == U_GM_ADVANCED;
    text.reference = Point(rec, 36);
    const quint64 count = rec.U32(44);
    const quint32 offString = rec.U32(48);
    text.options = rec.U32(52);
    size_t next = 56;
    // The rectangle is optional and shifts what follows: the offset of the spacing array is at 72
    // with a rectangle and at 56 without one.
    if (!(text.options & U_ETO_NO_RECT)) {
        text.rect = Rect(rec, 56);
        next = 72;
    }
    const quint32 offDx = rec.U32(next);
    const TBytes chars = rec.Sub(offString, count * (wide ? 2 : 1));
    m_budget.Spend(qint64(count));
    if (wide) {
        text.text.resize(qsizetype(count));
        for (quint64 i = 0; i < count; ++i)
            text.text[qsizetype(i)] = QChar(chars.U16(i * 2));
    } else {
        // The explicit length keeps zero bytes inside the string from ending it early.
        text.text = DecodeWin1252(QByteArray(chars.data(), qsizetype(count)));
    }
    // An offset of 0 means that the record gives no spacing; dx then stays empty. For an empty
    // string the offset is not followed at all.
    if (offDx != 0 && count > 0) {
        const bool pdy = text.options & U_ETO_PDY;
        // With U_ETO_PDY the array holds pairs of dx and dy, 8 bytes a character: for 3 characters
        // it takes 24 bytes, and the second has dx at 8 and dy at 12.
        const TBytes dx = rec.Sub(offDx, count * 4 * (pdy ? 2 : 1));
        for (quint64 i = 0; i < count; ++i) {
            text.dx.push_back(dx.I32(i * (pdy ? 8 : 4)));
            if (pdy)
                text.dy.push_back(dx.I32(i * 8 + 4));
        }
    }
    if (text.options & U_ETO_GLYPH_INDEX) { // glyph numbers of a font that is not here
        // Text and spacing are cleared together so that no advances remain without their
        // characters. The record is still added, which keeps its rectangle and options for the
        // player.
        text.text.clear();
        text.dx.clear();
        text.dy.clear();
    }
    Add(std::move(text));
}

void TEmfReader::ReadSmallText(TBytes rec)
{
    Text text;
    text.reference = Point(rec, 8);
    const quint64 count = rec.U32(16);
    text.options = rec.U32(20);
    text.advanced = rec.U32(24) == U_GM_ADVANCED;
    // The characters follow the fixed part directly, with no offset field: at 52 behind a
    // rectangle, at 36 without one. This record has no spacing array, so dx and dy stay empty.
    size_t next = 36;
    if (!(text.options & U_ETO_NO_RECT)) {
        text.rect = Rect(rec, 36);
        next = 52;
    }
    // U_ETO_SMALL_CHARS selects one byte a character instead of two; the length check has to
    // follow that choice.
    rec.Need(next, count * ((text.options & U_ETO_SMALL_CHARS) ? 1 : 2));
    m_budget.Spend(qint64(count));
    if (text.options & U_ETO_SMALL_CHARS) {
        const TBytes chars = rec.Sub(next, count);
        text.text = DecodeWin1252(QByteArray(chars.data(), qsizetype(count)));
    } else {
        const TBytes chars = rec.Sub(next, count * 2);
        for (quint64 i = 0; i < count; ++i)
            text.text.append(QChar(chars.U16(i * 2)));
    }
    if (text.options & U_ETO_GLYPH_INDEX)
        text.text.clear();
    Add(std::move(text));
}

void TEmfReader::ReadBlit(TBytes rec, QRectF dest, QRectF source, quint32 rop, const TDibPlace &dib,
    bool dibOrigin, const TBlend &blend)
{
    // Without a bitmap the record becomes a Blit with a null image, leaving the destination and
    // the raster operation to say what is painted.
    if (dib.cbBmi == 0) {
        Safe(rec);
        Add(Blit { dest, QRectF(), QImage(), rop });
        return;
    }
    const TBytes info = rec.Sub(dib.offBmi, dib.cbBmi);
    QImage image = DecodeDib(info, rec.Sub(dib.offBits, dib.cbBits), dib.usage, m_budget, blend.alpha);
    Safe(rec);
    if (image.isNull())
        return;
    if (blend.transparent)
        image = WithoutColor(image, *blend.transparent);
    // Here the source rectangle is measured from the bottom of a bottom-up bitmap, while the image
    // counts from its top. In an image 100 high, a source at 10 with height 30 moves to 100 - 10 -
    // 30 = 60.
    if (dibOrigin && DibIsBottomUp(info))
        source.moveTop(image.height() - source.top() - source.height());
    // ImageBlit may return nothing, and then no record is added. The opacity is set afterwards
    // because it is not among the arguments.
    if (auto blit = ImageBlit(dest, source, image, rop)) {
        blit->opacity = blend.opacity;
        Add(std::move(*blit));
    }
}

void TEmfReader::Read(quint32 type, TBytes rec)
{
    switch (type) {
    case U_EMR_POLYBEZIER:
        return ReadPoly(rec, PolyKind::PolyBezier, false);
    case U_EMR_POLYGON:
        return ReadPoly(rec, PolyKind::Polygon, false);
    case U_EMR_POLYLINE:
        return ReadPoly(rec, PolyKind::Polyline, false);
    case U_EMR_POLYBEZIERTO:
        return ReadPoly(rec, PolyKind::PolyBezierTo, false);
    case U_EMR_POLYLINETO:
        return ReadPoly(rec, PolyKind::PolylineTo, false);
    case U_EMR_POLYBEZIER16:
        return ReadPoly(rec, PolyKind::PolyBezier, true);
    case U_EMR_POLYGON16:
        return ReadPoly(rec, PolyKind::Polygon, true);
    case U_EMR_POLYLINE16:
        return ReadPoly(rec, PolyKind::Polyline, true);
    case U_EMR_POLYBEZIERTO16:
        return ReadPoly(rec, PolyKind::PolyBezierTo, true);
    case U_EMR_POLYLINETO16:
        return ReadPoly(rec, PolyKind::PolylineTo, true);
    case U_EMR_POLYPOLYLINE:
        return ReadPolyPoly(rec, false, false);
    case U_EMR_POLYPOLYGON:
        return ReadPolyPoly(rec, true, false);
    case U_EMR_POLYPOLYLINE16:
        return ReadPolyPoly(rec, false, true);
    case U_EMR_POLYPOLYGON16:
        return ReadPolyPoly(rec, true, true);
    case U_EMR_POLYDRAW:
        return ReadPolyDraw(rec, false);
    case U_EMR_POLYDRAW16:
        return ReadPolyDraw(rec, true);

    case U_EMR_SETWINDOWEXTEX:
        return Add(SetMapping { MappingKind::WindowExt, Point(rec, 8) });
    case U_EMR_SETWINDOWORGEX:
        return Add(SetMapping { MappingKind::WindowOrg, Point(rec, 8) });
    case U_EMR_SETVIEWPORTEXTEX:
        return Add(SetMapping { MappingKind::ViewportExt, Point(rec, 8) });
    case U_EMR_SETVIEWPORTORGEX:
        return Add(SetMapping { MappingKind::ViewportOrg, Point(rec, 8) });
    case U_EMR_SCALEVIEWPORTEXTEX:
    case U_EMR_SCALEWINDOWEXTEX: {
        const ScaleExtent scale { type == U_EMR_SCALEVIEWPORTEXTEX, rec.I32(8), rec.I32(12), rec.I32(16),
            rec.I32(20) };
        // A zero denominator cannot be divided by, so the whole record is dropped, including an
        // axis that would have been usable.
        if (scale.xDenom != 0 && scale.yDenom != 0)
            Add(scale);
        return;
    }
    case U_EMR_SETMAPMODE:
        return Add(SetMapMode { int(rec.U32(8)) });
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        float m[6];
        for (int i = 0; i < 6; ++i)
            m[i] = rec.F32(8 + size_t(i) * 4);
        // A NaN or an infinity would spread to every coordinate mapped through the matrix; such a
        // transform is ignored and the previous one stays in force.
        for (float v : m)
            if (!std::isfinite(v))
                return;
        // The six floats are in XFORM order, m11, m12, m21, m22, dx, dy, which is also the order
        // of this constructor. They end at 32, where the modify record keeps its mode.
        const QTransform t(m[0], m[1], m[2], m[3], m[4], m[5]);
        if (type == U_EMR_SETWORLDTRANSFORM)
            return Add(SetWorldTransform { t });
        return Add(ModifyWorldTransform { t, rec.U32(32) });
    }
    case U_EMR_SAVEDC:
        return Add(SaveDC {});
    case U_EMR_RESTOREDC:
        return Add(RestoreDC { rec.I32(8) });

    case U_EMR_SETTEXTCOLOR:
        // The state records pass their 32-bit value on unconverted. That includes the two colours,
        // which do not go through ColorRef here as those of pens, brushes and pixels do.
        return Add(SetState { StateKind::TextColor, rec.U32(8) });
    case U_EMR_SETBKCOLOR:
        return Add(SetState { StateKind::BkColor, rec.U32(8) });
    case U_EMR_SETBKMODE:
        return Add(SetState { StateKind::BkMode, rec.U32(8) });
    case U_EMR_SETTEXTALIGN:
        return Add(SetState { StateKind::TextAlign, rec.U32(8) });
    case U_EMR_SETPOLYFILLMODE:
        return Add(SetState { StateKind::PolyFillMode, rec.U32(8) });
    case U_EMR_SETROP2:
        return Add(SetState { StateKind::Rop2, rec.U32(8) });
    case U_EMR_SETARCDIRECTION:
        return Add(SetState { StateKind::ArcDirection, rec.U32(8) });

    case U_EMR_CREATEPEN: {
        const quint32 index = rec.U32(8);
        // LOGPEN stores its width as a point of which x alone counts, so the value at 20 is
        // skipped and the colour comes from 24.
        if (TableIndex(index))
            Add(CreateObject {
                index, TPenSpec { rec.U32(12), rec.I32(16), ColorRef(rec.U32(24)), false, false, {} } });
        return;
    }
    case U_EMR_EXTCREATEPEN:
        return ReadExtPen(rec);
    case U_EMR_CREATEBRUSHINDIRECT: {
        const quint32 index = rec.U32(8);
        if (TableIndex(index))
            Add(CreateObject {
                index, TBrushSpec { rec.U32(12), ColorRef(rec.U32(16)), rec.U32(20), QImage() } });
        return;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
        return ReadPatternBrush(rec);
    case U_EMR_EXTCREATEFONTINDIRECTW:
        return ReadFont(rec);
    case U_EMR_SELECTOBJECT: {
        const quint32 index = rec.U32(8);
        // Accepts a table entry or a stock object, which is marked by the kStockObject bit: with
        // that bit set, 19 passes and 20 is dropped. The delete case below takes table entries
        // alone.
        if (TableIndex(index) || (index & kStockObject && (index & ~kStockObject) <= kLastStockObject))
            Add(SelectObject { index });
        return;
    }
    case U_EMR_DELETEOBJECT: {
        const quint32 index = rec.U32(8);
        if (TableIndex(index))
            Add(DeleteObject { index });
        return;
    }

    case U_EMR_MOVETOEX:
        return Add(MoveTo { Point(rec, 8) });
    case U_EMR_LINETO:
        return Add(LineTo { Point(rec, 8) });
    case U_EMR_RECTANGLE:
        return Add(Shape { ShapeKind::Rectangle, Rect(rec, 8), {} });
    case U_EMR_ELLIPSE:
        return Add(Shape { ShapeKind::Ellipse, Rect(rec, 8), {} });
    case U_EMR_ROUNDRECT:
        return Add(Shape { ShapeKind::RoundRect, Rect(rec, 8), Point(rec, 24) });
    case U_EMR_ARC:
        return Add(Arc { ArcKind::Arc, Rect(rec, 8), Point(rec, 24), Point(rec, 32) });
    case U_EMR_CHORD:
        return Add(Arc { ArcKind::Chord, Rect(rec, 8), Point(rec, 24), Point(rec, 32) });
    case U_EMR_PIE:
        return Add(Arc { ArcKind::Pie, Rect(rec, 8), Point(rec, 24), Point(rec, 32) });
    case U_EMR_ARCTO:
        return Add(Arc { ArcKind::ArcTo, Rect(rec, 8), Point(rec, 24), Point(rec, 32) });
    case U_EMR_ANGLEARC: {
        const AngleArc arc { Point(rec, 8), rec.U32(16), rec.F32(20), rec.F32(24) };
        if (std::isfinite(arc.startAngle) && std::isfinite(arc.sweepAngle))
            Add(arc);
        return;
    }
    case U_EMR_SETPIXELV:
        return Add(SetPixel { Point(rec, 8), ColorRef(rec.U32(16)) });

    case U_EMR_BEGINPATH:
        return Add(PathRecord { PathOp::Begin });
    case U_EMR_ENDPATH:
        return Add(PathRecord { PathOp::End });
    case U_EMR_CLOSEFIGURE:
        return Add(PathRecord { PathOp::CloseFigure });
    case U_EMR_ABORTPATH:
        return Add(PathRecord { PathOp::Abort });
    case U_EMR_STROKEPATH:
        return Add(PathRecord { PathOp::Stroke });
    case U_EMR_FILLPATH:
        return Add(PathRecord { PathOp::Fill });
    case U_EMR_STROKEANDFILLPATH:
        return Add(PathRecord { PathOp::StrokeAndFill });
    case U_EMR_FLATTENPATH:
        return Add(PathRecord { PathOp::Flatten });
    case U_EMR_WIDENPATH:
        return Add(PathRecord { PathOp::Widen });
    case U_EMR_SELECTCLIPPATH:
        return Add(SelectClipPath { rec.U32(8) });

    case U_EMR_INTERSECTCLIPRECT:
        return Add(ClipRect { false, Rect(rec, 8) });
    case U_EMR_EXCLUDECLIPRECT:
        return Add(ClipRect { true, Rect(rec, 8) });
    case U_EMR_OFFSETCLIPRGN:
        return Add(OffsetClip { Point(rec, 8) });
    case U_EMR_EXTSELECTCLIPRGN: {
        Safe(rec);
        ClipRegion clip { rec.U32(12), std::nullopt, false };
        // A size of 0 leaves rects unset, which differs from a region with no rectangles: that one
        // gives an empty list.
        if (rec.U32(8) != 0)
            clip.rects = RegionRects(rec, 8, 16);
        return Add(std::move(clip));
    }
    case U_EMR_FILLRGN:
        Safe(rec);
        return Add(FillRegion { RegionRects(rec, 24, 32), false, rec.U32(28) });
    case U_EMR_PAINTRGN:
        Safe(rec);
        // The paint record has no brush field, so its region data starts 4 bytes earlier than in
        // the fill record, and the brush is left unset.
        return Add(FillRegion { RegionRects(rec, 24, 28), false, std::nullopt });

    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT: {
        const auto r = rec.Struct<U_EMRSTRETCHBLT>();
        // BitBlt does not scale and has no source size, so the destination's size serves for both.
        // The cSrc fields belong to StretchBlt and are read for that type alone.
        QRectF source(r.Src.x, r.Src.y, r.cDest.x, r.cDest.y);
        if (type == U_EMR_STRETCHBLT)
            source.setSize(QSizeF(r.cSrc.x, r.cSrc.y));
        const U_XFORM &x = r.xformSrc;
        const QTransform xform(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
        // The source transform takes the source rectangle to the bitmap's pixels. A singular one,
        // such as all zeros, would collapse the rectangle and is therefore ignored.
        if (xform.isInvertible() && !xform.isIdentity())
            source = xform.mapRect(source);
        return ReadBlit(rec, QRectF(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y), source, r.dwRop,
            { r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc }, false);
    }
    case U_EMR_STRETCHDIBITS: {
        const auto r = rec.Struct<U_EMRSTRETCHDIBITS>();
        return ReadBlit(rec, QRectF(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y),
            QRectF(r.Src.x, r.Src.y, r.cSrc.x, r.cSrc.y), r.dwRop,
            { r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc }, true);
    }
    case U_EMR_SETDIBITSTODEVICE: {
        const auto r = rec.Struct<U_EMRSETDIBITSTODEVICE>();
        if (r.iStartScan != 0) // bands of a larger bitmap: not drawn
            return;
        // The record gives no destination size because it copies pixel for pixel, so the source
        // size is used on both sides.
        return ReadBlit(rec, QRectF(r.Dest.x, r.Dest.y, r.cSrc.x, r.cSrc.y),
            QRectF(r.Src.x, r.Src.y, r.cSrc.x, r.cSrc.y), kSrcCopy,
            { r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc }, true);
    }
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT: { // one layout; TransparentBlt keeps its colour where the blend is
        const auto r = rec.Struct<U_EMRALPHABLEND>();
        TBlend blend;
        if (type == U_EMR_ALPHABLEND) {
            blend.alpha = r.Blend.Op & U_AC_SRC_ALPHA;
            // Maps the byte 0 to 255 onto 0 to 1: 128 gives about 0.5.
            blend.opacity = r.Blend.Global / 255.0;
        } else {
            blend.transparent = ColorRef(rec.U32(40));
        }
        return ReadBlit(rec, QRectF(r.Dest.x, r.Dest.y, r.cDest.x, r.cDest.y),
            QRectF(r.Src.x, r.Src.y, r.cSrc.x, r.cSrc.y), kSrcCopy,
            { r.iUsageSrc, r.offBmiSrc, r.cbBmiSrc, r.offBitsSrc, r.cbBitsSrc }, false, blend);
    }

    case U_EMR_EXTTEXTOUTW:
        return ReadText(rec, true);
    case U_EMR_EXTTEXTOUTA:
        return ReadText(rec, false);
    case U_EMR_SMALLTEXTOUT:
        return ReadSmallText(rec);

    default: // comments (EMF+ among them), palettes, colour spaces and the rest
        return;
    }
}

} // namespace

bool LooksLikeEmf(const QByteArray &data)
{
    // The signature occupies bytes 40 to 43, so 44 bytes must be present before either field is
    // read.
    const TBytes file(data.constData(), size_t(data.size()));
    return file.Has(0, 44) && file.U32(0) == U_EMR_HEADER && file.U32(40) == U_ENHMETA_SIGNATURE;
}

TPicture ReadEmf(const QByteArray &data)
{
    // libuemf's checks may look a few bytes past a short record; the padding
    // keeps that inside the buffer.
    QByteArray padded = data;
    padded.append(64, '\0');
    // The view takes the size of the unpadded data, so the checks made through it still end at the
    // file's real end.
    const TBytes file(padded.constData(), size_t(data.size()));
    if (!LooksLikeEmf(data))
        Fail(QStringLiteral("not an enhanced metafile"));
    const quint32 headerSize = file.U32(4);
    // Older headers are shorter than U_EMRHEADER, so the minimum size is the bound here. The size
    // is also the offset of the first record, which has to be a multiple of 4.
    if (headerSize < U_SIZE_EMRHEADER_MIN || headerSize % 4 != 0 || headerSize > file.size())
        Fail(QStringLiteral("header record of %1 bytes in a file of %2").arg(headerSize).arg(file.size()));
    const TBytes header = file.Sub(0, headerSize);
    const auto h = header.Struct<U_EMRHEADER>();
    // A file longer than nBytes is accepted; the walk below ends at nBytes and leaves the rest
    // unread.
    if (h.nBytes > file.size())
        Fail(QStringLiteral("truncated: the header gives %1 bytes, the file has %2")
                 .arg(h.nBytes)
                 .arg(file.size()));
    if (h.nBytes < headerSize)
        Fail(QStringLiteral("the header gives a length of %1 bytes").arg(h.nBytes));

    TPicture pic;
    pic.kind = TMetafile::Kind::Emf;
    // Subtracted in 64 bits, because the difference of two 32-bit edges can exceed 32 bits. An
    // empty or inverted frame fails, as it gives no picture size.
    const qint64 width = qint64(h.rclFrame.right) - h.rclFrame.left;
    const qint64 height = qint64(h.rclFrame.bottom) - h.rclFrame.top;
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max()
        || height > std::numeric_limits<int>::max())
        Fail(QStringLiteral("frame rectangle of %1 x %2").arg(width).arg(height));
    // Frame edges are in hundredths of a millimetre, and these two members keep that unit: 21000
    // stands for 210 mm.
    pic.mmWidth = int(width);
    pic.mmHeight = int(height);
    if (h.szlDevice.cx <= 0 || h.szlDevice.cy <= 0 || h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0)
        Fail(QStringLiteral("no size of the reference device"));
    // The micrometre size belongs to the longest header form, so it is used when the header
    // reaches that far and the values are positive. It is finer than whole millimetres, which are
    // the fallback.
    const bool micrometers
        = headerSize >= sizeof(U_EMRHEADER) && h.szlMicrometers.cx > 0 && h.szlMicrometers.cy > 0;
    pic.unitsPerMmX = micrometers ? h.szlDevice.cx * 1000.0 / h.szlMicrometers.cx
                                  : double(h.szlDevice.cx) / h.szlMillimeters.cx;
    pic.unitsPerMmY = micrometers ? h.szlDevice.cy * 1000.0 / h.szlMicrometers.cy
                                  : double(h.szlDevice.cy) / h.szlMillimeters.cy;
    // Converts hundredths of a millimetre to device units: 1920 pixels over 508 mm are about 3.78
    // a millimetre, so an edge at 21000 lands near 793.7.
    pic.frame
        = QRectF(QPointF(h.rclFrame.left * pic.unitsPerMmX / 100, h.rclFrame.top * pic.unitsPerMmY / 100),
            QPointF(h.rclFrame.right * pic.unitsPerMmX / 100, h.rclFrame.bottom * pic.unitsPerMmY / 100));
    pic.objectCount = h.nHandles;

    TWorkBudget budget;
    TEmfReader reader(pic, budget);
    // Starts behind the header, so Read does not see that record. The first lambda takes type and
    // size from the record's head and flags the end record; the second translates. The reader
    // holds references to pic and budget, so both must outlive it.
    ReadRecords(
        file, headerSize, h.nBytes, 8, 4, budget,
        [&](size_t at) {
            const quint32 type = file.U32(at);
            return TRecordHead { type, file.U32(at + 4), type == U_EMR_EOF };
        },
        [&](quint32 type, TBytes rec) { reader.Read(type, rec); });
    return pic;
}

} // namespace mf
