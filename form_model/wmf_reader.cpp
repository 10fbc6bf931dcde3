/*
 * Checks a placeable Windows metafile and turns its records into the drawing records of a
 * TPicture, in file order. The entry function tests the headers, fills in size and mapping, and
 * then passes each record to a reader that picks the handling by record type. The reader also
 * imitates the player's object table, because later records name pens, brushes and regions by slot
 * number. Damaged data ends the reading through Fail, while record types that are not handled are
 * passed over. The work that records ask for is charged to one budget shared by the whole file.
 */
#include "wmf_reader.h"

#include "metafile_dib.h"
#include "win1252.h"

#include <uemf.h>
#include <uwmf.h>

#include <cmath>
#include <set>

namespace mf {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "libuemf reads records in host byte order");

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = U_SIZE_WMRPLACEABLE;
constexpr size_t kHeaderSize = U_SIZE_WMRHEADER;
constexpr int kDefaultUnitsPerInch = 96;
constexpr size_t kFaceSize = 32;

QPoint P(const U_POINT16 &p)
{
    return QPoint(p.x, p.y);
}
// The corners are kept in the order given, so the right edge may lie left of the left edge.
TRectL R(const U_RECT16 &r)
{
    return TRectL { r.left, r.top, r.right, r.bottom };
}

// WMF stores most parameters last first: y before x, bottom before top.
QPoint YX(TBytes rec, size_t offset)
{
    return QPoint(rec.I16(offset + 2), rec.I16(offset));
}

// Holds references to the picture and the budget, which must both outlive it. The picture's
// objectCount must be set before construction, since the slot table is sized from it.
class TWmfReader
{
public:
    TWmfReader(TPicture &picture, TWorkBudget &budget)
        : m_pic(picture)
        , m_budget(budget)
    {
        // At the start each slot from 0 to objectCount - 1 is free.
        for (quint32 i = 0; i < picture.objectCount; ++i)
            m_free.insert(i);
        m_regions.resize(picture.objectCount);
    }

    void Read(quint8 type, TBytes rec);

private:
    TPicture &m_pic;
    TWorkBudget &m_budget;
    // WMF objects carry no index: each takes the lowest free slot. The reader
    // hands the slots out as the player would, and remembers regions, which
    // the clipping and region records copy.
    std::set<quint32> m_free;
    // An entry without a value means that the slot holds no region. An empty list is a region too,
    // one that covers nothing.
    std::vector<std::optional<std::vector<TRectL>>> m_regions;

    void Add(TRecord record) { m_pic.records.push_back(std::move(record)); }
    void Create(TObject object, std::optional<std::vector<TRectL>> region = std::nullopt);
    const std::vector<TRectL> *Region(quint16 index) const;
    std::vector<TRectL> CopyRegion(const std::vector<TRectL> &rects);

    // Fails unless the record holds the fixed part that libuemf's _get reads.
    static void Need(TBytes rec, size_t size) { rec.Need(0, size); }
    // The pointer must lie inside the record. As an offset it can be used with the range checks of
    // TBytes.
    static size_t OffsetOf(TBytes rec, const char *inside) { return size_t(inside - rec.data()); }

    std::vector<QPoint> Points(TBytes rec, size_t offset, quint64 count);
    void ReadPoly(TBytes rec, PolyKind kind);
    void ReadPolyPolygon(TBytes rec);
    void ReadTextOut(TBytes rec);
    void ReadExtTextOut(TBytes rec);
    void ReadFont(TBytes rec);
    void ReadPatternBrush(TBytes rec);
    void ReadRegion(TBytes rec);
    void ReadBitmap16Blit(TBytes rec, bool stretch);
    void ReadDibBlit(TBytes rec, quint8 type);
    void AddImageBlit(QRectF dest, QRectF source, TBytes dib, quint32 usage, quint32 rop, bool dibOrigin);
};

// Creation records must come through here even when the object is not drawn, or the numbers of
// later objects would shift. If slots 0 to 2 are taken and 1 is deleted, the next object gets 1,
// the first entry of the ordered set.
void TWmfReader::Create(TObject object, std::optional<std::vector<TRectL>> region)
{
    if (m_free.empty()) // the table is full: the object is not made, as on the original platform
        return;
    const quint32 index = *m_free.begin();
    m_free.erase(m_free.begin());
    m_regions[index] = std::move(region);
    Add(CreateObject { index, std::move(object) });
}

// Null for a number outside the table, a free slot or an object that is no region. The range test
// comes first because the number is taken from the file.
const std::vector<TRectL> *TWmfReader::Region(quint16 index) const
{
    if (index >= m_regions.size() || m_free.count(index) || !m_regions[index])
        return nullptr;
    return &*m_regions[index];
}

std::vector<TRectL> TWmfReader::CopyRegion(const std::vector<TRectL> &rects)
{
    // Charged at each copy: a short record can ask for a large region again and again.
    m_budget.Spend(qint64(rects.size()));
    return rects;
}

std::vector<QPoint> TWmfReader::Points(TBytes rec, size_t offset, quint64 count)
{
    // A point takes four bytes, x before y. The room is checked before memory is reserved, so a
    // false count cannot ask for more than the record holds. In 64 bits the product cannot
    // overflow, even for the total of a polypolygon.
    rec.Need(offset, count * 4);
    m_budget.Spend(qint64(count));
    std::vector<QPoint> points;
    points.reserve(count);
    for (quint64 i = 0; i < count; ++i)
        points.emplace_back(rec.I16(offset + i * 4), rec.I16(offset + i * 4 + 2));
    return points;
}

void TWmfReader::ReadPoly(TBytes rec, PolyKind kind)
{
    Need(rec, U_SIZE_WMRPOLYGON - 2);
    uint16_t count = 0;
    const char *points = nullptr;
    // The library finds the count and the start of the points; the points themselves are read by
    // Points, which checks the range again.
    const int ok = kind == PolyKind::Polygon ? U_WMRPOLYGON_get(rec.data(), &count, &points)
                                             : U_WMRPOLYLINE_get(rec.data(), &count, &points);
    if (!ok)
        Fail(QStringLiteral("%1 points beyond the end of the record").arg(count));
    Add(Poly { kind, Points(rec, OffsetOf(rec, points), count) });
}

void TWmfReader::ReadPolyPolygon(TBytes rec)
{
    // The number of polygons is at 6, their point counts follow from 8, and then come the points
    // of all of them in one run. Two polygons of 3 and 4 points have their counts at 8 and 10 and
    // seven points from 12 on.
    const quint64 polys = rec.U16(6);
    rec.Need(8, polys * 2);
    PolyPoly record { true, {}, {} };
    quint64 total = 0;
    for (quint64 i = 0; i < polys; ++i) {
        record.counts.push_back(rec.U16(8 + i * 2));
        total += record.counts.back();
    }
    record.points = Points(rec, 8 + polys * 2, total);
    Add(std::move(record));
}

void TWmfReader::ReadTextOut(TBytes rec)
{
    // The length is signed and must be tested before it becomes a size_t, where -1 would turn into
    // a huge number.
    const qint16 length = rec.I16(6);
    if (length < 0)
        Fail(QStringLiteral("text of negative length"));
    const TBytes chars = rec.Sub(8, size_t(length));
    m_budget.Spend(length);
    Text text;
    // The text is padded to an even number of bytes and the position follows it. Five characters
    // from 8 on take six bytes, so y is at 14 and x at 16.
    text.reference = YX(rec, 8 + ((size_t(length) + 1) & ~size_t(1)));
    text.text = DecodeWin1252(QByteArray(chars.data(), length));
    Add(std::move(text));
}

// Here the position comes before the text: y at 6, x at 8, the length at 10 and the options at 12.
void TWmfReader::ReadExtTextOut(TBytes rec)
{
    Text text;
    text.reference = YX(rec, 6);
    const qint16 length = rec.I16(10);
    text.options = rec.U16(12);
    if (length < 0)
        Fail(QStringLiteral("text of negative length"));
    size_t offset = 14;
    // The rectangle is in the record only when one of these options is set; it moves the text from
    // 14 to 22. Unlike most parameters it is stored left, top, right, bottom.
    if (text.options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
        text.rect = TRectL { rec.I16(14), rec.I16(16), rec.I16(18), rec.I16(20) };
        offset = 22;
    }
    const TBytes chars = rec.Sub(offset, size_t(length));
    m_budget.Spend(length);
    text.text = DecodeWin1252(QByteArray(chars.data(), length));
    // Skips the padding as well: three characters from 14 on put the advances at 18.
    offset += (size_t(length) + 1) & ~size_t(1);
    // The advances are optional: present when the record has room for them.
    if (length > 0 && rec.Has(offset, size_t(length) * 2))
        for (qint16 i = 0; i < length; ++i)
            text.dx.push_back(rec.I16(offset + size_t(i) * 2));
    Add(std::move(text));
}

// Reads the fixed fields at their byte offsets. The orientation at 12 and the precision and
// quality bytes at 20 to 22 are not kept.
void TWmfReader::ReadFont(TBytes rec)
{
    TFontSpec font;
    font.height = rec.I16(6);
    font.width = rec.I16(8);
    font.escapement = rec.I16(10);
    font.weight = rec.I16(14);
    font.italic = rec.U8(16);
    font.underline = rec.U8(17);
    font.strikeOut = rec.U8(18);
    font.charSet = rec.U8(19);
    font.pitchAndFamily = rec.U8(23);
    const TBytes face = rec.From(24);
    QByteArray name;
    // The name ends at a NUL, at the end of the record or after 32 bytes, whichever comes first,
    // so a name without a NUL is accepted.
    for (size_t i = 0; i < std::min(face.size(), kFaceSize) && face.U8(i) != 0; ++i)
        name.append(char(face.U8(i)));
    font.face = DecodeWin1252(name);
    Create(font);
}

void TWmfReader::ReadPatternBrush(TBytes rec)
{
    const quint16 style = rec.U16(6), usage = rec.U16(8);
    TBrushSpec brush;
    brush.style = U_BS_DIBPATTERNPT;
    // The style decides how the bytes from 10 on are read: as a 16-bit bitmap with its own header,
    // or as a packed DIB whose colour table is read according to usage.
    brush.pattern = style == U_BS_PATTERN ? DecodeBitmap16(rec.From(10), m_budget)
                                          : DecodePackedDib(rec.From(10), usage, m_budget);
    // A pattern that gave no image still makes a brush, because the object must take its slot.
    if (brush.pattern.isNull()) { // a pattern drawn here as a mid grey
        brush.style = U_BS_SOLID;
        brush.color = qRgb(0x80, 0x80, 0x80);
    }
    Create(brush);
}

// Region object: a header, then bands of equal height, each a list of
// left/right pairs.
void TWmfReader::ReadRegion(TBytes rec)
{
    const quint64 scans = rec.U16(16);
    std::vector<TRectL> rects;
    size_t offset = 28;
    // A band holds a count, top, bottom, the x values and the count once more. The count is of x
    // values, not of pairs: a count of 4 gives two rectangles and puts the next band 6 + 8 + 2 =
    // 16 bytes further on.
    for (quint64 s = 0; s < scans; ++s) {
        const quint64 count = rec.U16(offset);
        const qint16 top = rec.I16(offset + 2), bottom = rec.I16(offset + 4);
        rec.Need(offset + 6, count * 2 + 2);
        // The added 1 charges for a band without rectangles, so a long run of empty bands is not
        // free.
        m_budget.Spend(qint64(count / 2 + 1));
        for (quint64 i = 0; i + 1 < count; i += 2)
            rects.push_back(TRectL { rec.I16(offset + 6 + i * 2), top, rec.I16(offset + 8 + i * 2), bottom });
        offset += 6 + count * 2 + 2;
    }
    // The region is made even when it has no rectangles; it is then an empty region, not a missing
    // one.
    Create(TOtherObject {}, std::move(rects));
}

void TWmfReader::AddImageBlit(
    QRectF dest, QRectF source, TBytes dib, quint32 usage, quint32 rop, bool dibOrigin)
{
    const QImage image = DecodePackedDib(dib, usage, m_budget);
    // Without an image nothing is recorded, and the picture goes on with the next record.
    if (image.isNull())
        return;
    // For a bottom-up DIB these records measure the source from the bottom edge, while the image
    // counts from the top. With 100 rows, a source at 10 that is 30 high starts at row 100 - 10 -
    // 30 = 60.
    if (dibOrigin && DibIsBottomUp(dib))
        source.moveTop(image.height() - source.top() - source.height());
    if (auto blit = ImageBlit(dest, source, image, rop))
        Add(std::move(*blit));
}

void TWmfReader::ReadBitmap16Blit(TBytes rec, bool stretch)
{
    // The size asked for is that of the form without a bitmap, the shorter one, so both forms get
    // past this check.
    Need(rec, stretch ? U_SIZE_WMRSTRETCHBLT_NOPX : U_SIZE_WMRBITBLT_NOPX);
    U_POINT16 dst {}, cDst {}, src {}, cSrc {};
    uint32_t rop = 0;
    U_BITMAP16 bm {};
    const char *px = nullptr;
    const int ok = stretch ? U_WMRSTRETCHBLT_get(rec.data(), &dst, &cDst, &src, &cSrc, &rop, &bm, &px)
                           : U_WMRBITBLT_get(rec.data(), &dst, &cDst, &src, &rop, &bm, &px);
    if (!ok)
        Fail(QStringLiteral("damaged bitmap record"));
    // An unstretched copy stores one extent, which serves for source and destination alike.
    if (!stretch)
        cSrc = cDst;
    const QRectF dest(dst.x, dst.y, cDst.x, cDst.y);
    // Without a bitmap the raster operation works on the destination alone, so the source stays
    // empty.
    if (!px)
        return Add(Blit { dest, QRectF(), QImage(), rop });
    // The library points to the pixels; stepping back by the size of the bitmap header gives the
    // decoder the header too.
    const QImage image = DecodeBitmap16(rec.From(OffsetOf(rec, px) - U_SIZE_BITMAP16), m_budget);
    if (auto blit = ImageBlit(dest, QRectF(src.x, src.y, cSrc.x, cSrc.y), image, rop))
        Add(std::move(*blit));
}

void TWmfReader::ReadDibBlit(TBytes rec, quint8 type)
{
    U_POINT16 dst {}, cDst {}, src {}, cSrc {};
    // The starting values of rop and usage stand for the records that do not store them:
    // SETDIBTODEV has no raster operation, and the two DIB blits have no colour usage.
    uint32_t rop = kSrcCopy;
    uint16_t usage = U_DIB_RGB_COLORS, scans = 0, startScan = 0;
    const char *dib = nullptr;
    int ok = 0;
    switch (type) {
    case U_WMR_DIBBITBLT:
        Need(rec, U_SIZE_WMRDIBBITBLT_NOPX);
        ok = U_WMRDIBBITBLT_get(rec.data(), &dst, &cDst, &src, &rop, &dib);
        cSrc = cDst;
        break;
    case U_WMR_DIBSTRETCHBLT:
        Need(rec, U_SIZE_WMRDIBSTRETCHBLT_NOPX);
        ok = U_WMRDIBSTRETCHBLT_get(rec.data(), &dst, &cDst, &src, &cSrc, &rop, &dib);
        break;
    // These two records must always carry a bitmap, so the size asked for includes its info
    // header.
    case U_WMR_STRETCHDIB:
        Need(rec, U_SIZE_WMRSTRETCHDIB + U_SIZE_BITMAPINFOHEADER);
        ok = U_WMRSTRETCHDIB_get(rec.data(), &dst, &cDst, &src, &cSrc, &usage, &rop, &dib);
        break;
    default: // U_WMR_SETDIBTODEV
        Need(rec, U_SIZE_WMRSETDIBTODEV + U_SIZE_BITMAPINFOHEADER);
        ok = U_WMRSETDIBTODEV_get(rec.data(), &dst, &cDst, &src, &usage, &scans, &startScan, &dib);
        cSrc = cDst;
        if (ok && startScan != 0) // bands of a larger bitmap: not drawn
            return;
        break;
    }
    if (!ok)
        Fail(QStringLiteral("damaged bitmap record"));
    const QRectF dest(dst.x, dst.y, cDst.x, cDst.y);
    if (!dib)
        return Add(Blit { dest, QRectF(), QImage(), rop });
    // Only these two count source rows from the origin of the DIB. The other two count from the
    // top, and turning them over would show the wrong part of the image.
    const bool dibOrigin = type == U_WMR_STRETCHDIB || type == U_WMR_SETDIBTODEV;
    AddImageBlit(
        dest, QRectF(src.x, src.y, cSrc.x, cSrc.y), rec.From(OffsetOf(rec, dib)), usage, rop, dibOrigin);
}

// The record includes its own head of six bytes, a size and a function number, so parameters start
// at 6. One record adds at most one entry to the picture. Fields read through TBytes use fixed
// offsets; records taken apart by libuemf are first checked with Need.
void TWmfReader::Read(quint8 type, TBytes rec)
{
    U_POINT16 a {}, b {};
    U_RECT16 box {};
    switch (type) {
    case U_WMR_SETBKCOLOR:
        return Add(SetState { StateKind::BkColor, rec.U32(6) });
    case U_WMR_SETTEXTCOLOR:
        return Add(SetState { StateKind::TextColor, rec.U32(6) });
    case U_WMR_SETBKMODE:
        return Add(SetState { StateKind::BkMode, rec.U16(6) });
    case U_WMR_SETTEXTALIGN:
        return Add(SetState { StateKind::TextAlign, rec.U16(6) });
    case U_WMR_SETPOLYFILLMODE:
        return Add(SetState { StateKind::PolyFillMode, rec.U16(6) });
    case U_WMR_SETROP2:
        return Add(SetState { StateKind::Rop2, rec.U16(6) });
    case U_WMR_SETMAPMODE:
        return Add(SetMapMode { rec.U16(6) });

    case U_WMR_SETWINDOWORG:
        Need(rec, U_SIZE_WMRSETWINDOWORG);
        U_WMRSETWINDOWORG_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::WindowOrg, P(a) });
    case U_WMR_SETWINDOWEXT:
        Need(rec, U_SIZE_WMRSETWINDOWEXT);
        U_WMRSETWINDOWEXT_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::WindowExt, P(a) });
    case U_WMR_SETVIEWPORTORG:
        Need(rec, U_SIZE_WMRSETVIEWPORTORG);
        U_WMRSETVIEWPORTORG_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::ViewportOrg, P(a) });
    case U_WMR_SETVIEWPORTEXT:
        Need(rec, U_SIZE_WMRSETVIEWPORTEXT);
        U_WMRSETVIEWPORTEXT_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::ViewportExt, P(a) });
    case U_WMR_OFFSETWINDOWORG:
        Need(rec, U_SIZE_WMROFFSETWINDOWORG);
        U_WMROFFSETWINDOWORG_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::OffsetWindowOrg, P(a) });
    case U_WMR_OFFSETVIEWPORTORG:
        Need(rec, U_SIZE_WMROFFSETVIEWPORTORG);
        U_WMROFFSETVIEWPORTORG_get(rec.data(), &a);
        return Add(SetMapping { MappingKind::OffsetViewportOrg, P(a) });
    case U_WMR_SCALEWINDOWEXT:
    case U_WMR_SCALEVIEWPORTEXT: { // yDenom, yNum, xDenom, xNum
        // Read back to front: the x numerator is at 12 and the y denominator at 6.
        const ScaleExtent scale { type == U_WMR_SCALEVIEWPORTEXT, rec.I16(12), rec.I16(10), rec.I16(8),
            rec.I16(6) };
        // A zero denominator would mean a division by zero when the scale is applied, so such a
        // record is dropped.
        if (scale.xDenom != 0 && scale.yDenom != 0)
            Add(scale);
        return;
    }
    case U_WMR_SAVEDC:
        return Add(SaveDC {});
    case U_WMR_RESTOREDC:
        return Add(RestoreDC { rec.I16(6) });

    case U_WMR_MOVETO:
        Need(rec, U_SIZE_WMRMOVETO);
        U_WMRMOVETO_get(rec.data(), &a);
        return Add(MoveTo { P(a) });
    case U_WMR_LINETO:
        Need(rec, U_SIZE_WMRLINETO);
        U_WMRLINETO_get(rec.data(), &a);
        return Add(LineTo { P(a) });
    case U_WMR_RECTANGLE:
        Need(rec, U_SIZE_WMRRECTANGLE);
        U_WMRRECTANGLE_get(rec.data(), &box);
        return Add(Shape { ShapeKind::Rectangle, R(box), {} });
    case U_WMR_ELLIPSE:
        Need(rec, U_SIZE_WMRELLIPSE);
        U_WMRELLIPSE_get(rec.data(), &box);
        return Add(Shape { ShapeKind::Ellipse, R(box), {} });
    case U_WMR_ROUNDRECT: {
        Need(rec, U_SIZE_WMRROUNDRECT);
        int16_t width = 0, height = 0;
        U_WMRROUNDRECT_get(rec.data(), &width, &height, &box);
        return Add(Shape { ShapeKind::RoundRect, R(box), QPoint(width, height) });
    }
    case U_WMR_ARC:
        Need(rec, U_SIZE_WMRARC);
        U_WMRARC_get(rec.data(), &a, &b, &box);
        return Add(Arc { ArcKind::Arc, R(box), P(a), P(b) });
    case U_WMR_PIE:
        Need(rec, U_SIZE_WMRPIE);
        U_WMRPIE_get(rec.data(), &a, &b, &box);
        return Add(Arc { ArcKind::Pie, R(box), P(a), P(b) });
    case U_WMR_CHORD:
        Need(rec, U_SIZE_WMRCHORD);
        U_WMRCHORD_get(rec.data(), &a, &b, &box);
        return Add(Arc { ArcKind::Chord, R(box), P(a), P(b) });
    case U_WMR_SETPIXEL:
        // The colour comes first, at 6, then y at 10 and x at 12.
        return Add(SetPixel { YX(rec, 10), ColorRef(rec.U32(6)) });
    case U_WMR_POLYGON:
        return ReadPoly(rec, PolyKind::Polygon);
    case U_WMR_POLYLINE:
        return ReadPoly(rec, PolyKind::Polyline);
    case U_WMR_POLYPOLYGON:
        return ReadPolyPolygon(rec);

    case U_WMR_TEXTOUT:
        return ReadTextOut(rec);
    case U_WMR_EXTTEXTOUT:
        return ReadExtTextOut(rec);

    case U_WMR_INTERSECTCLIPRECT:
        Need(rec, U_SIZE_WMRINTERSECTCLIPRECT);
        U_WMRINTERSECTCLIPRECT_get(rec.data(), &box);
        return Add(ClipRect { false, R(box) });
    case U_WMR_EXCLUDECLIPRECT:
        Need(rec, U_SIZE_WMREXCLUDECLIPRECT);
        U_WMREXCLUDECLIPRECT_get(rec.data(), &box);
        return Add(ClipRect { true, R(box) });
    case U_WMR_OFFSETCLIPRGN:
        return Add(OffsetClip { YX(rec, 6) });
    case U_WMR_SELECTCLIPREGION: {
        // A slot that holds no region stands for none: clipping ends.
        const std::vector<TRectL> *region = Region(rec.U16(6));
        if (!region)
            return Add(ClipRegion { U_RGN_COPY, std::nullopt, true });
        return Add(ClipRegion { U_RGN_COPY, CopyRegion(*region), true });
    }
    case U_WMR_FILLREGION:
    case U_WMR_PAINTREGION: {
        const std::vector<TRectL> *region = Region(rec.U16(6));
        // With no region there is nothing to fill, so no record is added; for clipping the same
        // case has a meaning of its own.
        if (!region)
            return;
        // FILLREGION names its brush at 8. PAINTREGION names none and leaves the value unset,
        // which stands for the brush selected at that time.
        std::optional<quint32> brush;
        if (type == U_WMR_FILLREGION)
            brush = rec.U16(8);
        return Add(FillRegion { CopyRegion(*region), true, brush });
    }

    case U_WMR_SELECTOBJECT:
        return Add(SelectObject { rec.U16(6) });
    case U_WMR_DELETEOBJECT: {
        const quint16 index = rec.U16(6);
        // The insertion fails for a slot that is already free, so a second delete of the same
        // object adds nothing. The region is dropped with the object, and the slot can be given
        // out again.
        if (index < m_pic.objectCount && m_free.insert(index).second) {
            m_regions[index].reset();
            Add(DeleteObject { index });
        }
        return;
    }
    case U_WMR_CREATEPENINDIRECT:
        // The width is stored as a point: x at 8 is used and y at 10 is passed over, which puts
        // the colour at 12. The sign of the width is dropped.
        return Create(TPenSpec { rec.U16(6), std::abs(rec.I16(8)), ColorRef(rec.U32(12)), false, false, {} });
    case U_WMR_CREATEBRUSHINDIRECT:
        return Create(TBrushSpec { rec.U16(6), ColorRef(rec.U32(8)), rec.U16(12), QImage() });
    case U_WMR_CREATEFONTINDIRECT:
        return ReadFont(rec);
    case U_WMR_DIBCREATEPATTERNBRUSH:
        return ReadPatternBrush(rec);
    case U_WMR_CREATEPATTERNBRUSH:
        // The pattern is not decoded; a mid grey brush takes its slot.
        return Create(TBrushSpec { U_BS_SOLID, qRgb(0x80, 0x80, 0x80), 0, QImage() });
    case U_WMR_CREATEREGION:
        return ReadRegion(rec);
    case U_WMR_CREATEPALETTE:
    case U_WMR_F8: // CreateBrush
    case U_WMR_CREATEBITMAPINDIRECT:
    case U_WMR_CREATEBITMAP:
        // These objects are not drawn with, but each takes a slot, so that the objects after them
        // keep their numbers.
        return Create(TOtherObject {});

    case U_WMR_PATBLT:
        // Last parameter first: the raster operation at 6, height at 10, width at 12, y at 14 and
        // x at 16.
        return Add(Blit {
            QRectF(QPointF(YX(rec, 14)), QSizeF(rec.I16(12), rec.I16(10))), QRectF(), QImage(), rec.U32(6) });
    case U_WMR_BITBLT:
        return ReadBitmap16Blit(rec, false);
    case U_WMR_STRETCHBLT:
        return ReadBitmap16Blit(rec, true);
    case U_WMR_DIBBITBLT:
    case U_WMR_DIBSTRETCHBLT:
    case U_WMR_STRETCHDIB:
    case U_WMR_SETDIBTODEV:
        return ReadDibBlit(rec, type);

    default: // escapes, palettes, flood fills and the rest
        return;
    }
}

} // namespace

bool LooksLikePlaceableWmf(const QByteArray &data)
{
    const TBytes file(data.constData(), size_t(data.size()));
    return file.Has(0, 4) && file.U32(0) == kPlaceableKey;
}

// A bare metafile has no key, so it is known by its header: type 1 or 2, and the header's own size
// in 16-bit words, half its size in bytes.
bool LooksLikeBareWmf(const QByteArray &data)
{
    const TBytes file(data.constData(), size_t(data.size()));
    return file.Has(0, kHeaderSize) && (file.U16(0) == 1 || file.U16(0) == 2)
        && file.U16(2) == kHeaderSize / 2;
}

// Checks from the outside in: key, room for both headers, checksum, metafile header, length and
// bounding box. The records are read only after all of these hold.
TPicture ReadPlaceableWmf(const QByteArray &data)
{
    // The copy ends in 64 zero bytes, so a library read that runs a little past the data stays
    // inside the buffer. The view named file covers the real bytes alone, so its range checks
    // still stop at the true end.
    QByteArray padded = data;
    padded.append(64, '\0');
    const TBytes file(padded.constData(), size_t(data.size()));
    if (!LooksLikePlaceableWmf(data))
        Fail(QStringLiteral("not a placeable Windows metafile"));
    if (!file.Has(0, kPlaceableSize + kHeaderSize))
        Fail(QStringLiteral("truncated header"));
    U_WMRPLACEABLE placeable {};
    U_WMRHEADER header {};
    if (wmfheader_get(padded.constData(), padded.constData() + data.size(), &placeable, &header) <= 0)
        Fail(QStringLiteral("damaged header"));
    // The checksum covers the ten words before it, bytes 0 to 19, and is itself stored at 20.
    // Copying them gives the library properly aligned 16-bit values.
    int16_t words[10];
    std::memcpy(words, padded.constData(), sizeof words);
    const quint16 checksum = quint16(U_16_checksum(words, 10));
    if (checksum != file.U16(20))
        Fail(QStringLiteral("placeable header checksum %1 does not match its contents (%2)")
                 .arg(file.U16(20))
                 .arg(checksum));

    const quint16 type = file.U16(kPlaceableSize), headerWords = file.U16(kPlaceableSize + 2);
    if ((type != 1 && type != 2) || headerWords != kHeaderSize / 2)
        Fail(QStringLiteral("damaged metafile header"));
    // The length counts 16-bit words from the metafile header on; some writers
    // count the placeable header too. The records themselves show the end.
    const quint64 bytes = quint64(file.U32(kPlaceableSize + 6)) * 2;
    if (bytes < kHeaderSize)
        Fail(QStringLiteral("the header gives a length of %1 bytes").arg(bytes));
    // Compared with the whole file, so a length that counts the placeable header passes: 22 bytes
    // of that header and 100 of metafile may be given as 122. The end computed further down is
    // capped at the file size for the same reason.
    if (bytes > file.size())
        Fail(QStringLiteral("truncated: the header gives %1 bytes, the file has %2")
                 .arg(bytes + kPlaceableSize)
                 .arg(file.size()));

    TPicture pic;
    pic.kind = TMetafile::Kind::PlaceableWmf;
    const TRectL box { placeable.Dst.left, placeable.Dst.top, placeable.Dst.right, placeable.Dst.bottom };
    const int width = box.right - box.left, height = box.bottom - box.top;
    // An empty or reversed box would give the picture no size to scale by.
    if (width <= 0 || height <= 0)
        Fail(QStringLiteral("bounding box of %1 x %2").arg(width).arg(height));
    const int unitsPerInch = placeable.Inch ? placeable.Inch : kDefaultUnitsPerInch;
    // The result is in hundredths of a millimetre: 1440 units at 1440 to the inch give 2540, which
    // is 25.4 mm.
    pic.mmWidth = int(std::nearbyint(width * 2540.0 / unitsPerInch));
    pic.mmHeight = int(std::nearbyint(height * 2540.0 / unitsPerInch));
    // The frame starts at 0,0 and carries the size alone; the position of the box is kept in
    // initialWindow.
    pic.frame = QRectF(0, 0, width, height);
    pic.unitsPerMmX = pic.unitsPerMmY = unitsPerInch / 25.4;
    pic.initialWindow = box;
    // Must be set before the reader is made, which builds its free slots from it.
    pic.objectCount = header.nObjects;

    TWorkBudget budget;
    TWmfReader reader(pic, budget);
    const size_t end = std::min<size_t>(kPlaceableSize + bytes, file.size());
    ReadRecords(
        file, kPlaceableSize + kHeaderSize, end, 6, 2, budget,
        [&](size_t at) {
            // A record starts with its size in words, four bytes, followed by the function number
            // at 4. Function 0 marks the last record.
            const quint16 function = file.U16(at + 4);
            return TRecordHead { function, quint64(file.U32(at)) * 2, function == 0 };
        },
        [&](quint32 function, TBytes rec) {
            // The library must arrive at the same size as the record head, or its getters and the
            // range checks here would work on different records.
            if (U_WMRRECSAFE_get(rec.data(), padded.constData() + end) != rec.size())
                Fail(QStringLiteral("record size rejected by libuemf"));
            // The record type is in the low byte of the function number; the rest is masked off
            // before the cases are compared.
            reader.Read(quint8(function & U_WMR_MASK), rec);
        });
    return pic;
}

} // namespace mf
