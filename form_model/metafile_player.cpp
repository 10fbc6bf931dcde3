/*
 * Replays the records of a decoded metafile picture on a QPainter, fitted into a target rectangle.
 * PlayPicture saves the painter's state and runs a TPlayer, which visits the records in order and
 * hands each to the Play overload for its type. State records change m_dc, the object table or the
 * recorded path, and drawing records read them, so order matters. Shapes go from logical units
 * through Mapping to painter coordinates, then either into m_path or on to FillDevice and
 * StrokeDevice. Those two, like text and images, first charge a work budget and apply the clip;
 * once the budget is spent the rest of the picture is dropped.
 */
#include "metafile_player.h"

#include "metafile_bytes.h"

#include <uemf.h>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

#include <cmath>

Q_LOGGING_CATEGORY(lcMetafile, "pravinta.metafile")

namespace mf {
namespace {

constexpr quint32 kFamilyMask = 0xf0; // of a font's pitch and family
constexpr quint32 kMwtSet = 4; // ModifyWorldTransform's "set", which libuemf leaves out
constexpr int kMaxSavedStates = 4096;
constexpr double kMaxFontPixels = 16384;
constexpr double kMaxTextStretch = 16;
// How many times over the picture may cover its target before the rest is
// left out; generous, since a form is a few overlapping layers at most.
constexpr double kOverdraw = 256;
constexpr double kMinBudget = 16.0 * 1024 * 1024;
// Half the side of the square that stands for "no clip" when a region has to be combined with it.
constexpr double kEverywhere = 1e9;

// The drawing state that SaveDC copies and RestoreDC brings back whole. Pen, brush and font are
// held by value, so deleting or replacing the object they came from does not change them. The
// recorded path and the object table are outside it and survive a restore. The extents are
// divisors or factors in Mapping, so the setters reject zero.
struct TDc
{
    int mapMode = U_MM_TEXT;
    QPointF windowOrg { 0, 0 }, windowExt { 1, 1 }, viewportOrg { 0, 0 }, viewportExt { 1, 1 };
    QTransform world;
    TPenSpec pen; // black, one pixel
    TBrushSpec brush; // white
    TFontSpec font { QStringLiteral("Arial"), 16, 0, 0, 400, false, false, false, 0, quint8(U_FF_SWISS) };
    QRgb textColor = qRgb(0, 0, 0);
    QRgb bkColor = qRgb(255, 255, 255);
    quint32 bkMode = U_OPAQUE;
    quint32 textAlign = 0;
    quint32 polyFillMode = U_ALTERNATE;
    quint32 rop2 = U_R2_COPYPEN;
    quint32 arcDirection = U_AD_COUNTERCLOCKWISE;
    QPointF current; // logical units
    std::optional<QPainterPath> clip; // painter coordinates; none: no clipping of our own
};

QPainterPath RectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

double Length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Shapes mapped beyond the range of numbers draw nothing.
bool Finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

// An 8 x 8 hatch as the platform draws it, one byte per row, the high bit left.
QImage HatchImage(quint32 hatch, QRgb color, std::optional<QRgb> background)
{
    static const quint8 kHatches[6][8] = {
        { 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00 }, // horizontal
        { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 }, // vertical
        { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 }, // forward diagonal
        { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 }, // backward diagonal
        { 0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08 }, // cross
        { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 }, // diagonal cross
    };
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(background ? QColor(*background) : QColor(Qt::transparent));
    // A hatch number out of range falls back to the first pattern instead of reading past the
    // table.
    const quint8 *rows = kHatches[hatch < 6 ? hatch : 0];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y] & (0x80 >> x))
                image.setPixel(x, y, color);
    return image;
}

// Plays one picture once. The constructor fixes what depends on the painter and target, and Run
// then goes through the records. Three coordinate systems meet here: logical units of the records,
// painter coordinates in which clip and path are kept, and device pixels, reached through m_base,
// in which costs and off-device tests are measured.
class TPlayer
{
public:
    TPlayer(const TPicture &picture, QPainter *painter, const QRectF &target);
    void Run();

    void Play(const SetMapMode &r);
    void Play(const SetMapping &r);
    void Play(const ScaleExtent &r);
    void Play(const SetWorldTransform &r) { m_dc.world = r.transform; }
    void Play(const ModifyWorldTransform &r);
    void Play(const SaveDC &);
    void Play(const RestoreDC &r);
    void Play(const SetState &r);
    void Play(const CreateObject &r);
    void Play(const SelectObject &r);
    void Play(const DeleteObject &r);
    void Play(const MoveTo &r);
    void Play(const LineTo &r);
    void Play(const Poly &r);
    void Play(const PolyPoly &r);
    void Play(const PolyDraw &r);
    void Play(const Shape &r);
    void Play(const Arc &r);
    void Play(const AngleArc &r);
    void Play(const SetPixel &r);
    void Play(const PathRecord &r);
    void Play(const SelectClipPath &r);
    void Play(const Text &r);
    void Play(const ClipRect &r);
    void Play(const ClipRegion &r);
    void Play(const OffsetClip &r);
    void Play(const FillRegion &r);
    void Play(const Blit &r);

private:
    const TPicture &m_pic;
    QPainter *m_p;
    QTransform m_base; // the painter's own transform, kept as it was
    QTransform m_frame; // reference device units to painter coordinates
    double m_pixelsPer96 = 1; // device pixels for one pixel of a 96 dpi screen
    QRectF m_device; // the device's pixels
    // The clip the painter arrived with. The picture's own clip is intersected with it, so records
    // can't draw outside what the caller allowed.
    std::optional<QPainterPath> m_baseClip;
    // Set when m_dc.clip changes and cleared by ApplyClip, so a run of drawing records shares one
    // clip setup. Code that assigns m_dc.clip directly, as RestoreDC does through m_dc, must set
    // it too.
    bool m_clipDirty = true;
    // Both are in device pixels, with m_spent growing until it passes m_budget.
    double m_budget = 0, m_spent = 0;
    bool m_stopped = false;

    TDc m_dc;
    std::vector<TDc> m_saved;
    // Indexed by the object numbers in the records; an empty slot is one not yet created or
    // already deleted.
    std::vector<std::optional<TObject>> m_objects;
    // While true, shapes are added to m_path instead of being drawn, and records that can't be
    // part of a path are skipped or handled separately. The path outlives the recording until a
    // fill, stroke or clip record uses it up.
    bool m_inPath = false;
    QPainterPath m_path; // painter coordinates

    QTransform Mapping() const;
    QPointF Map(QPointF logical) const { return Mapping().map(logical); }
    void FixIsotropic();
    bool Afford(double cost);
    double DeviceArea(const QRectF &rect) const;
    double StrokeCost(const QPainterPath &path, double width) const;
    void ApplyClip();
    void SetClip(std::optional<QPainterPath> clip);
    void CombineClip(quint32 mode, std::optional<QPainterPath> region);
    bool ClippedAway() const { return m_dc.clip && m_dc.clip->isEmpty(); }

    std::optional<QPen> MakePen() const;
    std::optional<QBrush> MakeBrush(const TBrushSpec &brush) const;
    Qt::FillRule FillRule() const
    {
        return m_dc.polyFillMode == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    }

    // Draws a shape given in logical units, or adds it to the path being
    // recorded.
    void Draw(QPainterPath logical, bool fill, bool stroke);
    bool FarBeyondDevice(const QPainterPath &path) const;
    QPainterPath DeviceSurroundings() const;
    void FillDevice(const QPainterPath &path, const QBrush &brush);
    void StrokeDevice(const QPainterPath &path);
    QPainterPath ArcPath(const TRectL &box, QPoint start, QPoint end, ArcKind kind, QPointF *arcEnd) const;
    double ArcSweep(double from, double to) const;
    QRectF InsideFrame(QRectF rect) const;
    QFont MakeFont(const TFontSpec &spec, double pixels, double widthPixels) const;
    std::optional<QPainterPath> RegionPath(const std::vector<TRectL> &rects, bool logicalUnits) const;
};

TPlayer::TPlayer(const TPicture &picture, QPainter *painter, const QRectF &target)
    : m_pic(picture)
    , m_p(painter)
    , m_base(painter->transform())
{
    const QRectF f = picture.frame;
    // Moves the frame's corner to the origin, scales it to the target's size and moves it to the
    // target's corner. QTransform products apply from left to right, so the order can't be
    // changed. PlayPicture has ruled out an empty frame, which would divide by zero here.
    m_frame = QTransform::fromTranslate(-f.left(), -f.top())
        * QTransform::fromScale(target.width() / f.width(), target.height() / f.height())
        * QTransform::fromTranslate(target.left(), target.top());
    if (QPaintDevice *device = painter->device()) {
        // Snapped to whole pixels when near them (a QImage reports 96.01 dpi).
        const double scale = device->logicalDpiX() / 96.0;
        // Stays at 1 or more so that dashes and patterns don't shrink on coarse devices: 72 dpi
        // gives 0.75 and is raised to 1, 144 dpi stays 1.5, and 96.01 dpi is rounded to 1.
        m_pixelsPer96 = std::max(1.0, std::abs(scale - std::round(scale)) < 0.02 ? std::round(scale) : scale);
        m_device = QRectF(0, 0, device->width(), device->height());
    }
    if (painter->hasClipping())
        m_baseClip = painter->clipPath();
    // Needs m_device from above, since the area counts only the part of the target on the device.
    // The lower bound leaves small targets enough for pictures with many records.
    const double area = DeviceArea(m_base.mapRect(target));
    m_budget = std::max(kOverdraw * area, kMinBudget);

    m_objects.resize(picture.objectCount);
    // Starts with the given window mapped onto the whole frame. Anisotropic mode is needed for
    // that, as the fixed modes would ignore later changes of the extents.
    if (picture.initialWindow) {
        const TRectL &w = *picture.initialWindow;
        m_dc.mapMode = U_MM_ANISOTROPIC;
        m_dc.windowOrg = QPointF(w.left, w.top);
        m_dc.windowExt = QPointF(w.right - w.left, w.bottom - w.top);
        m_dc.viewportOrg = f.topLeft();
        m_dc.viewportExt = QPointF(f.width(), f.height());
    }
}

void TPlayer::Run()
{
    for (const TRecord &record : m_pic.records) {
        if (m_stopped)
            break;
        std::visit([this](const auto &r) { Play(r); }, record);
    }
}

QTransform TPlayer::Mapping() const
{
    // Page step: x' = (x - windowOrg) * viewportExt / windowExt + viewportOrg. With a window
    // origin of 100 and extent of 200 on a viewport from 0 with extent 400, x = 150 gives (150 -
    // 100) * 2 = 100. The world transform comes before it and the fit into the target after it.
    // The result is computed anew on each call, so loops should keep it in a local.
    const double sx = m_dc.viewportExt.x() / m_dc.windowExt.x();
    const double sy = m_dc.viewportExt.y() / m_dc.windowExt.y();
    const QTransform page(sx, 0, 0, sy, m_dc.viewportOrg.x() - m_dc.windowOrg.x() * sx,
        m_dc.viewportOrg.y() - m_dc.windowOrg.y() * sy);
    return m_dc.world * page * m_frame;
}

double TPlayer::DeviceArea(const QRectF &rect) const
{
    // Without a known device size the whole rectangle counts, as nothing is known to be off the
    // device.
    const QRectF r = m_device.isEmpty() ? rect : rect.intersected(m_device);
    return std::max(0.0, r.width()) * std::max(0.0, r.height());
}

// A stroke costs about its length times its width.
double TPlayer::StrokeCost(const QPainterPath &path, double width) const
{
    double length = 0;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        // Sums the distances between path elements in device pixels. For curves that is the length
        // of the control polygon, which is no shorter than the curve. A move starts a new figure
        // and adds nothing.
        const QPointF p = m_base.map(QPointF(path.elementAt(i)));
        if (!path.elementAt(i).isMoveTo())
            length += Length(p - last);
        last = p;
    }
    const double area
        = DeviceArea(m_base.mapRect(path.boundingRect()).adjusted(-width, -width, width, width));
    // Dense outlines are capped at four times their area on the device, so long strokes mostly
    // outside it are not charged for their full length. The + 1 gives hairlines, whose width is 0,
    // a cost of about one pixel per pixel of length.
    return std::min(area * 4, length * (width * std::sqrt(std::abs(m_base.determinant())) + 1));
}

bool TPlayer::Afford(double cost)
{
    // The extra 1 makes records that cover no area cost something, so endless empty ones use up
    // the budget as well. Passing the budget is final: Run checks m_stopped before the next
    // record, and the warning is logged once.
    m_spent += cost + 1;
    if (m_spent <= m_budget)
        return true;
    if (!m_stopped)
        qCWarning(lcMetafile) << "metafile too costly to draw; the rest of it is left out";
    m_stopped = true;
    return false;
}

void TPlayer::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    // The clip is kept in painter coordinates, so the painter must be on m_base when it is set,
    // whatever transform the last record left behind.
    m_p->setTransform(m_base);
    if (!m_dc.clip) {
        if (m_baseClip)
            m_p->setClipPath(*m_baseClip, Qt::ReplaceClip);
        else
            m_p->setClipping(false);
        return;
    }
    // ReplaceClip discards the painter's own clip too, hence the intersection with m_baseClip by
    // hand.
    m_p->setClipPath(m_baseClip ? m_dc.clip->intersected(*m_baseClip) : *m_dc.clip, Qt::ReplaceClip);
}

void TPlayer::SetClip(std::optional<QPainterPath> clip)
{
    m_dc.clip = std::move(clip);
    m_clipDirty = true;
}

void TPlayer::CombineClip(quint32 mode, std::optional<QPainterPath> region)
{
    const QPainterPath everything
        = RectPath(QRectF(-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere));
    // A copy without a region removes the clip; the other modes leave it alone when there is no
    // region.
    if (mode == U_RGN_COPY)
        return SetClip(std::move(region));
    if (!region)
        return;
    const QPainterPath current = m_dc.clip ? *m_dc.clip : everything;
    switch (mode) {
    case U_RGN_AND:
        return SetClip(current.intersected(*region));
    case U_RGN_OR:
        // With no clip everything is already visible, and a union can't add to that, so the state
        // stays unclipped.
        if (m_dc.clip)
            SetClip(current.united(*region));
        return;
    case U_RGN_XOR:
        // Exclusive or, put together from the parts that lie in just one of the two shapes.
        return SetClip(current.subtracted(*region).united(region->subtracted(current)));
    case U_RGN_DIFF:
        return SetClip(current.subtracted(*region));
    default:
        return;
    }
}

// Makes a logical unit equally long in millimetres on both axes by shrinking the viewport extent
// of the axis with the larger scale. With equal units per millimetre, a 100 x 100 window on a 200
// x 100 viewport ends up on 100 x 100. The signs of the extents stay, so the axes keep their
// direction. It divides by the window extents, so callers reject zeros first.
void TPlayer::FixIsotropic()
{
    const double xdim = std::abs(m_dc.viewportExt.x() / m_dc.windowExt.x()) / m_pic.unitsPerMmX;
    const double ydim = std::abs(m_dc.viewportExt.y() / m_dc.windowExt.y()) / m_pic.unitsPerMmY;
    if (xdim > ydim)
        m_dc.viewportExt.setX(m_dc.viewportExt.x() * ydim / xdim);
    else if (ydim > xdim)
        m_dc.viewportExt.setY(m_dc.viewportExt.y() * xdim / ydim);
}

void TPlayer::Play(const SetMapMode &r)
{
    double unitsPerMm = 0;
    switch (r.mode) {
    case U_MM_TEXT:
        m_dc.windowExt = m_dc.viewportExt = QPointF(1, 1);
        m_dc.mapMode = r.mode;
        return;
    case U_MM_LOMETRIC:
    case U_MM_ISOTROPIC: // starts from the low-metric extents
        unitsPerMm = 10;
        break;
    case U_MM_HIMETRIC:
        unitsPerMm = 100;
        break;
    case U_MM_LOENGLISH:
        unitsPerMm = 100 / 25.4;
        break;
    case U_MM_HIENGLISH:
        unitsPerMm = 1000 / 25.4;
        break;
    case U_MM_TWIPS:
        unitsPerMm = 1440 / 25.4;
        break;
    case U_MM_ANISOTROPIC: // keeps the extents of the mode before
        m_dc.mapMode = r.mode;
        return;
    default:
        return;
    }
    m_dc.mapMode = r.mode;
    // The window extent is the number of logical units in a millimetre and the viewport extent the
    // device units in one. In low-metric mode 50 units come to 50 / 10 = 5 mm. The negative y
    // extent makes y grow upwards. The origins are left as they were.
    m_dc.windowExt = QPointF(unitsPerMm, unitsPerMm);
    m_dc.viewportExt = QPointF(m_pic.unitsPerMmX, -m_pic.unitsPerMmY);
}

void TPlayer::Play(const SetMapping &r)
{
    const bool scalable = m_dc.mapMode == U_MM_ISOTROPIC || m_dc.mapMode == U_MM_ANISOTROPIC;
    switch (r.kind) {
    case MappingKind::WindowOrg:
        m_dc.windowOrg = r.value;
        return;
    case MappingKind::ViewportOrg:
        m_dc.viewportOrg = r.value;
        return;
    case MappingKind::OffsetWindowOrg:
        m_dc.windowOrg += r.value;
        return;
    case MappingKind::OffsetViewportOrg:
        m_dc.viewportOrg += r.value;
        return;
    case MappingKind::WindowExt:
    case MappingKind::ViewportExt:
        // Extents count only in the two scalable modes; in the others they follow from the mode
        // itself. Zero would collapse the mapping or divide by zero in Mapping.
        if (!scalable || r.value.x() == 0 || r.value.y() == 0)
            return;
        (r.kind == MappingKind::WindowExt ? m_dc.windowExt : m_dc.viewportExt) = r.value;
        if (m_dc.mapMode == U_MM_ISOTROPIC)
            FixIsotropic();
        return;
    }
}

void TPlayer::Play(const ScaleExtent &r)
{
    if (m_dc.mapMode != U_MM_ISOTROPIC && m_dc.mapMode != U_MM_ANISOTROPIC)
        return;
    QPointF &ext = r.viewport ? m_dc.viewportExt : m_dc.windowExt;
    // The new extent is worked out aside and stored only when neither side is zero, so a bad ratio
    // leaves both sides as they were.
    const QPointF scaled(ext.x() * r.xNum / r.xDenom, ext.y() * r.yNum / r.yDenom);
    if (scaled.x() == 0 || scaled.y() == 0)
        return;
    ext = scaled;
    if (m_dc.mapMode == U_MM_ISOTROPIC)
        FixIsotropic();
}

void TPlayer::Play(const ModifyWorldTransform &r)
{
    switch (r.mode) {
    case U_MWT_IDENTITY:
        m_dc.world = QTransform();
        return;
    case U_MWT_LEFTMULTIPLY:
        // The matrix on the left applies first: here the new transform acts on logical points
        // before the old one, and in the right-hand case after it.
        m_dc.world = r.transform * m_dc.world;
        return;
    case U_MWT_RIGHTMULTIPLY:
        m_dc.world = m_dc.world * r.transform;
        return;
    case kMwtSet:
        m_dc.world = r.transform;
        return;
    default:
        return;
    }
}

void TPlayer::Play(const SaveDC &)
{
    // Beyond the limit a save is ignored, which bounds the memory a long run of saves can take.
    if (m_saved.size() < kMaxSavedStates)
        m_saved.push_back(m_dc);
}

void TPlayer::Play(const RestoreDC &r)
{
    // A negative number counts back from the newest state and a positive one from the oldest,
    // starting at 1. With three saved states, -1 gives level 2 and 1 gives level 0, while 0 gives
    // -1 and is ignored. The restored state and those saved after it leave the stack.
    const qint64 level = r.which < 0 ? qint64(m_saved.size()) + r.which : qint64(r.which) - 1;
    if (level < 0 || level >= qint64(m_saved.size()))
        return;
    m_dc = m_saved[size_t(level)];
    m_saved.resize(size_t(level));
    m_clipDirty = true;
}

// Values are stored as given and read when something is drawn, so a fill mode set after a path was
// recorded still applies to its filling.
void TPlayer::Play(const SetState &r)
{
    switch (r.kind) {
    case StateKind::TextColor:
        m_dc.textColor = ColorRef(r.value);
        return;
    case StateKind::BkColor:
        m_dc.bkColor = ColorRef(r.value);
        return;
    case StateKind::BkMode:
        m_dc.bkMode = r.value;
        return;
    case StateKind::TextAlign:
        m_dc.textAlign = r.value;
        return;
    case StateKind::PolyFillMode:
        m_dc.polyFillMode = r.value;
        return;
    case StateKind::Rop2:
        m_dc.rop2 = r.value;
        return;
    case StateKind::ArcDirection:
        m_dc.arcDirection = r.value;
        return;
    }
}

// An index outside the table sized by the constructor is ignored; an occupied slot is simply
// overwritten.
void TPlayer::Play(const CreateObject &r)
{
    if (r.index < m_objects.size())
        m_objects[r.index] = r.object;
}

void TPlayer::Play(const SelectObject &r)
{
    // Stock objects have a flag bit in the index and no slot in m_objects, so they are built here
    // from fixed values. Numbers 0 to 4 give solid brushes from white through three greys to
    // black. Numbers with no branch change nothing.
    if (r.index & kStockObject) {
        const quint32 stock = r.index & ~kStockObject;
        static const int kGrays[] = { 255, 0xc0, 0x80, 0x40, 0 };
        if (stock <= 4) {
            const int g = kGrays[stock];
            m_dc.brush = TBrushSpec { U_BS_SOLID, qRgb(g, g, g), 0, QImage() };
        } else if (stock == 5) {
            m_dc.brush = TBrushSpec { U_BS_NULL, 0, 0, QImage() };
        } else if (stock == 18) {
            m_dc.brush = TBrushSpec();
        } else if (stock == 6 || stock == 7 || stock == 8 || stock == 19) {
            m_dc.pen = TPenSpec();
            if (stock == 6)
                m_dc.pen.color = qRgb(255, 255, 255);
            if (stock == 8)
                m_dc.pen.style = U_PS_NULL;
        } else if (stock >= 10 && stock != 15) {
            const bool fixed = stock == 10 || stock == 11 || stock == 16;
            m_dc.font = TFontSpec { fixed ? QStringLiteral("Courier New") : QStringLiteral("Arial"), 16, 0, 0,
                400, false, false, false, 0, quint8(fixed ? U_FF_MODERN : U_FF_SWISS) };
        }
        return;
    }
    if (r.index >= m_objects.size() || !m_objects[r.index])
        return;
    // The slot's type decides which part of the state is replaced, and the value is copied. Types
    // not listed here leave the state alone.
    if (const auto *pen = std::get_if<TPenSpec>(&*m_objects[r.index]))
        m_dc.pen = *pen;
    else if (const auto *brush = std::get_if<TBrushSpec>(&*m_objects[r.index]))
        m_dc.brush = *brush;
    else if (const auto *font = std::get_if<TFontSpec>(&*m_objects[r.index]))
        m_dc.font = *font;
}

void TPlayer::Play(const DeleteObject &r)
{
    if (r.index < m_objects.size())
        m_objects[r.index].reset();
}

// Builds the Qt pen from the current pen and mapping, in painter units, or nothing when no stroke
// should appear. As it is called while stroking, a recorded path gets the pen and the mapping in
// force at that moment, not those of its recording.
std::optional<QPen> TPlayer::MakePen() const
{
    const TPenSpec &spec = m_dc.pen;
    const quint32 style = spec.style & U_PS_STYLE_MASK;
    if (style == U_PS_NULL || spec.nullBrush || m_dc.rop2 == U_R2_NOP)
        return std::nullopt;
    const QTransform m = Mapping();
    // The width is measured along the logical x axis, so with unequal scales x decides.
    // Subtracting the mapped origin removes the translation.
    const double width = Length(m.map(QPointF(spec.width, 0)) - m.map(QPointF(0, 0)));
    if (!std::isfinite(width))
        return std::nullopt;
    // A cosmetic pen is one device pixel wide at any scale. Pens that would come out thinner than
    // one painter unit join the group, as do extended pens not marked geometric.
    const bool cosmetic
        = spec.width == 0 || width < 1 || (spec.extended && (spec.style & U_PS_TYPE_MASK) != U_PS_GEOMETRIC);
    QColor color(spec.color);
    if (m_dc.rop2 == U_R2_BLACK)
        color = Qt::black;
    else if (m_dc.rop2 == U_R2_WHITE)
        color = Qt::white;
    QPen pen(color);
    pen.setWidthF(cosmetic ? 0 : width);
    pen.setCosmetic(cosmetic);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (spec.extended) {
        const quint32 cap = spec.style & U_PS_ENDCAP_MASK, join = spec.style & U_PS_JOIN_MASK;
        pen.setCapStyle(cap == U_PS_ENDCAP_SQUARE ? Qt::SquareCap
                : cap == U_PS_ENDCAP_FLAT         ? Qt::FlatCap
                                                  : Qt::RoundCap);
        pen.setJoinStyle(join == U_PS_JOIN_BEVEL ? Qt::BevelJoin
                : join == U_PS_JOIN_MITER        ? Qt::MiterJoin
                                                 : Qt::RoundJoin);
    }
    // At a width of one pixel other caps would lengthen the dashes and narrow the gaps between
    // them.
    if (cosmetic)
        pen.setCapStyle(Qt::FlatCap);

    // Dashes: cosmetic ones in screen pixels; those of a wide plain pen are
    // drawn solid, as the platform does; wide extended pens scale with width.
    QList<qreal> dashes;
    switch (style) {
    case U_PS_DASH:
        dashes = cosmetic ? QList<qreal> { 18, 6 } : QList<qreal> { 3, 1 };
        break;
    case U_PS_DOT:
        dashes = cosmetic ? QList<qreal> { 3, 3 } : QList<qreal> { 1, 1 };
        break;
    case U_PS_DASHDOT:
        dashes = cosmetic ? QList<qreal> { 9, 6, 3, 6 } : QList<qreal> { 3, 1, 1, 1 };
        break;
    case U_PS_DASHDOTDOT:
        dashes = cosmetic ? QList<qreal> { 9, 3, 3, 3, 3, 3 } : QList<qreal> { 3, 1, 1, 1, 1, 1 };
        break;
    case U_PS_ALTERNATE:
        dashes = { 1, 1 };
        break;
    case U_PS_USERSTYLE: {
        // Entries are screen pixels for a cosmetic pen, logical units otherwise;
        // the painter counts dashes in pen widths.
        const double unit
            = cosmetic ? m_pixelsPer96 : Length(m.map(QPointF(1, 0)) - m.map(QPointF(0, 0))) / width;
        for (quint32 entry : spec.userStyle)
            dashes.append(entry * unit);
        // Dash patterns need an even number of entries, dash and gap in turn. Repeating an odd
        // list gives the same endless sequence: 5, 2, 1 becomes 5, 2, 1, 5, 2, 1.
        if (dashes.size() % 2) {
            const QList<qreal> once = dashes;
            dashes.append(once);
        }
        break;
    }
    default:
        break;
    }
    if (!spec.extended && !cosmetic && style != U_PS_USERSTYLE)
        dashes.clear();
    if (cosmetic && style != U_PS_USERSTYLE)
        for (qreal &d : dashes)
            d *= m_pixelsPer96;
    // A pattern shorter than a pixel would only cost time: drawn solid.
    double period = 0;
    for (qreal d : dashes)
        period += d;
    // For wide pens the pattern is in pen widths and has to be multiplied by the width to compare
    // with a pixel. An empty list has period 0 and leaves the pen solid.
    if (period * (cosmetic ? 1 : width) >= 1)
        pen.setDashPattern(dashes);
    return pen;
}

std::optional<QBrush> TPlayer::MakeBrush(const TBrushSpec &spec) const
{
    if (m_dc.rop2 == U_R2_NOP)
        return std::nullopt;
    // The black and white modes replace the brush entirely, even one whose style would paint
    // nothing.
    if (m_dc.rop2 == U_R2_BLACK || m_dc.rop2 == U_R2_WHITE)
        return QBrush(m_dc.rop2 == U_R2_BLACK ? Qt::black : Qt::white);
    // Patterns keep their size in screen pixels, whatever the device.
    const double scale = m_pixelsPer96 / std::max(1e-9, std::sqrt(std::abs(m_base.determinant())));
    switch (spec.style) {
    case U_BS_SOLID:
        return QBrush(QColor(spec.color));
    case U_BS_HATCHED: {
        // In opaque mode the space between hatch lines shows the background colour; otherwise it
        // stays transparent.
        QBrush brush(HatchImage(spec.hatch, spec.color,
            m_dc.bkMode == U_OPAQUE ? std::optional<QRgb>(m_dc.bkColor) : std::nullopt));
        brush.setTransform(QTransform::fromScale(scale, scale));
        return brush;
    }
    case U_BS_PATTERN:
    case U_BS_DIBPATTERN:
    case U_BS_DIBPATTERNPT:
        if (spec.pattern.isNull())
            return std::nullopt;
        {
            QBrush brush(spec.pattern);
            brush.setTransform(QTransform::fromScale(scale, scale));
            return brush;
        }
    default: // BS_NULL and kinds not drawn here
        return std::nullopt;
    }
}

// Antialiased filling takes time along the whole outline, the part off the
// device too: a shape that reaches far beyond the device is cut down to the
// device's surroundings first.
bool TPlayer::FarBeyondDevice(const QPainterPath &path) const
{
    if (m_device.isEmpty())
        return false;
    const double w = m_device.width(), h = m_device.height();
    const QRectF box = m_base.mapRect(path.boundingRect()); // may have no width or height
    // Leaves a margin of one device size on every side, so shapes that merely overlap the edge
    // skip the costly intersection. On a 1000-pixel-wide device the test passes for x from -1000
    // to 2000.
    return box.left() < -w || box.top() < -h || box.right() > 2 * w || box.bottom() > 2 * h;
}

QPainterPath TPlayer::DeviceSurroundings() const
{
    // The eight-pixel margin keeps the edges made by cutting off the visible part. The result is
    // mapped back to painter coordinates, because that is where the paths to be cut are.
    return m_base.inverted().map(RectPath(m_device.adjusted(-8, -8, 8, 8)));
}

void TPlayer::FillDevice(const QPainterPath &path, const QBrush &brush)
{
    // The order matters: a non-finite area would spoil m_spent for good, so it is sorted out
    // first, and shapes that are clipped away are not charged. Afford comes last because it
    // changes the budget.
    if (!Finite(path.boundingRect()) || ClippedAway()
        || !Afford(DeviceArea(m_base.mapRect(path.boundingRect()))))
        return;
    ApplyClip();
    m_p->setTransform(m_base);
    m_p->fillPath(FarBeyondDevice(path) ? path.intersected(DeviceSurroundings()) : path, brush);
}

void TPlayer::StrokeDevice(const QPainterPath &path)
{
    const std::optional<QPen> pen = MakePen();
    if (!pen || !Finite(path.boundingRect()) || ClippedAway() || !Afford(StrokeCost(path, pen->widthF())))
        return;
    ApplyClip();
    m_p->setTransform(m_base);
    // Cosmetic pens are left out because their width is in device pixels, while the outline is
    // computed in painter units.
    if (!pen->isCosmetic()
        && FarBeyondDevice(path)) { // its outline cut down; dashes there would be countless
        QPen solid = *pen;
        solid.setStyle(Qt::SolidLine);
        const QPainterPath outline = QPainterPathStroker(solid).createStroke(path);
        m_p->fillPath(outline.intersected(DeviceSurroundings()), solid.brush());
        return;
    }
    const quint32 style = m_dc.pen.style & U_PS_STYLE_MASK;
    if (pen->style() == Qt::CustomDashLine && m_dc.bkMode == U_OPAQUE && !m_dc.pen.extended
        && style >= U_PS_DASH && style <= U_PS_DASHDOTDOT) { // the gaps show the background colour
        // Draws a solid line in the background colour first and the dashes over it, so the
        // background shows in the gaps. Extended pens leave their gaps transparent.
        QPen gaps = *pen;
        gaps.setStyle(Qt::SolidLine);
        gaps.setColor(QColor(m_dc.bkColor));
        m_p->strokePath(path, gaps);
    }
    m_p->strokePath(path, *pen);
}

// Converts the shape once and then either records or paints it. The recorded form is in painter
// coordinates, so later changes of the mapping don't move it. The fill goes first so that the
// outline stays on top.
void TPlayer::Draw(QPainterPath logical, bool fill, bool stroke)
{
    logical.setFillRule(FillRule());
    QPainterPath device = Mapping().map(logical);
    device.setFillRule(FillRule());
    if (m_inPath) {
        m_path.addPath(device);
        return;
    }
    if (fill)
        if (const std::optional<QBrush> brush = MakeBrush(m_dc.brush))
            FillDevice(device, *brush);
    if (stroke)
        StrokeDevice(device);
}

void TPlayer::Play(const MoveTo &r)
{
    m_dc.current = r.point;
    if (m_inPath)
        m_path.moveTo(Map(m_dc.current));
}

void TPlayer::Play(const LineTo &r)
{
    const QPointF from = m_dc.current;
    m_dc.current = r.point;
    if (m_inPath) {
        // Ensures that a path opened without a move starts at the current position; a QPainterPath
        // would otherwise begin at 0, 0. The segment goes straight into m_path, since adding it
        // through Draw would start a new figure and break the outline.
        if (m_path.elementCount() == 0)
            m_path.moveTo(Map(from));
        m_path.lineTo(Map(m_dc.current));
        return;
    }
    QPainterPath path(from);
    path.lineTo(m_dc.current);
    Draw(path, false, true);
}

void TPlayer::Play(const Poly &r)
{
    const std::vector<QPoint> &pts = r.points;
    const bool continues = r.kind == PolyKind::PolylineTo || r.kind == PolyKind::PolyBezierTo;
    const bool bezier = r.kind == PolyKind::PolyBezier || r.kind == PolyKind::PolyBezierTo;
    // Curves come as a start point (unless it is the current position) and
    // then three points per segment.
    if (pts.empty()
        || (bezier && (continues ? pts.size() % 3 != 0 : pts.size() < 4 || (pts.size() - 1) % 3 != 0)))
        return;
    if (!continues && pts.size() < 2)
        return;

    // The continuing kinds extend the open figure, so they are added to m_path directly. The other
    // kinds begin a figure of their own and can go through Draw.
    if (m_inPath && continues) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Map(m_dc.current));
        const QTransform m = Mapping();
        for (size_t i = 0; i < pts.size();) {
            if (bezier) {
                m_path.cubicTo(
                    m.map(QPointF(pts[i])), m.map(QPointF(pts[i + 1])), m.map(QPointF(pts[i + 2])));
                i += 3;
            } else {
                m_path.lineTo(m.map(QPointF(pts[i++])));
            }
        }
        m_dc.current = pts.back();
        return;
    }

    QPainterPath path(continues ? m_dc.current : QPointF(pts[0]));
    for (size_t i = continues ? 0 : 1; i < pts.size();) {
        if (bezier) {
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
            i += 3;
        } else {
            path.lineTo(pts[i++]);
        }
    }
    // Plain polylines and polygons neither use nor move the current position.
    if (continues)
        m_dc.current = pts.back();
    if (r.kind == PolyKind::Polygon)
        path.closeSubpath();
    Draw(path, r.kind == PolyKind::Polygon, true);
}

void TPlayer::Play(const PolyPoly &r)
{
    QPainterPath path;
    size_t at = 0;
    for (quint32 count : r.counts) {
        if (count >= 2 && at + count <= r.points.size()) {
            path.moveTo(r.points[at]);
            for (size_t i = 1; i < count; ++i)
                path.lineTo(r.points[at + i]);
            if (r.polygon)
                path.closeSubpath();
        }
        // Moves on even when a figure was skipped, so the figures after it still find their own
        // points. Collecting them in one path lets the fill rule act across figures and cut holes.
        at += count;
    }
    if (!path.isEmpty())
        Draw(path, r.polygon, true);
}

void TPlayer::Play(const PolyDraw &r)
{
    QPainterPath path(m_dc.current);
    QPointF figureStart = m_dc.current;
    for (size_t i = 0; i < r.points.size(); ++i) {
        const quint8 type = r.types[i] & ~U_PT_CLOSEFIGURE;
        if (type == U_PT_MOVETO) {
            path.moveTo(r.points[i]);
            figureStart = r.points[i];
        } else if (type == U_PT_LINETO) {
            path.lineTo(r.points[i]);
        } else if (type == U_PT_BEZIERTO && i + 2 < r.points.size()) {
            path.cubicTo(r.points[i], r.points[i + 1], r.points[i + 2]);
            // A curve uses three points. After this i stands on the last of them, which is where
            // the current position and the close flag are taken from.
            i += 2;
        } else {
            return; // the platform rejects the whole record
        }
        m_dc.current = r.points[i];
        if (r.types[i] & U_PT_CLOSEFIGURE) {
            path.closeSubpath();
            // Closing returns to the start of the figure, so the next line continues from there.
            m_dc.current = figureStart;
        }
    }
    if (m_inPath)
        m_path.addPath(Mapping().map(path));
    else
        Draw(path, false, true);
}

// A wide inside-frame pen keeps its stroke inside the box.
QRectF TPlayer::InsideFrame(QRectF rect) const
{
    if ((m_dc.pen.style & U_PS_STYLE_MASK) != U_PS_INSIDEFRAME || m_dc.pen.width <= 1)
        return rect;
    // Half of the stroke would fall outside the box, so the box is drawn in by half the pen width:
    // a pen of width 6 moves each side by 3 logical units.
    const double half = m_dc.pen.width / 2.0;
    return rect.adjusted(half, half, -half, -half);
}

void TPlayer::Play(const Shape &r)
{
    const QRectF box = InsideFrame(r.box.ToRectF().normalized());
    QPainterPath path;
    switch (r.kind) {
    case ShapeKind::Rectangle:
        path.addRect(box);
        break;
    case ShapeKind::Ellipse:
        path.addEllipse(box);
        break;
    case ShapeKind::RoundRect:
        // The record gives the full width and height of the corner ellipse, hence the halving for
        // the radii, which are also limited to half the box.
        path.addRoundedRect(box, std::min(std::abs(r.corner.x()) / 2.0, box.width() / 2),
            std::min(std::abs(r.corner.y()) / 2.0, box.height() / 2));
        break;
    }
    Draw(path, true, true);
}

// Degrees from `from` to `to`, counter-clockwise as seen on the device unless
// the arc direction says otherwise.
double TPlayer::ArcSweep(double from, double to) const
{
    // The arc is built in logical units and mapped later. A mapping with negative determinant
    // mirrors it and reverses its sense, so the direction is swapped here to come out right on the
    // device.
    const bool flipped = Mapping().determinant() < 0;
    const bool clockwise = (m_dc.arcDirection == U_AD_CLOCKWISE) != flipped;
    // Brings the sweep into (0, 360], or [-360, 0) when clockwise. From 0 to 90 degrees gives 90
    // one way and -270 the other. Equal angles give a full turn, not an empty arc.
    double sweep = to - from;
    if (clockwise) {
        while (sweep >= 0)
            sweep -= 360;
        while (sweep < -360)
            sweep += 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
        while (sweep > 360)
            sweep -= 360;
    }
    return sweep;
}

// Builds the arc in logical units; start and end need not lie on the ellipse, as only their
// direction from the centre counts. An empty box gives an empty path and leaves arcEnd untouched,
// so callers test the path first.
QPainterPath TPlayer::ArcPath(
    const TRectL &box, QPoint start, QPoint end, ArcKind kind, QPointF *arcEnd) const
{
    const QRectF rect = (kind == ArcKind::Chord || kind == ArcKind::Pie)
        ? InsideFrame(box.ToRectF().normalized())
        : box.ToRectF().normalized();
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    const QPointF c = rect.center();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    // Angles of the radials through the two points, in the painter's
    // convention: counter-clockwise on a y-down surface.
    auto angle = [&](QPoint p) {
        // Dividing by the radii turns the direction into the ellipse parameter that arcTo expects.
        // With radii 100 and 50, a point 100 to the right of the centre and 50 above it gives
        // atan2(1, 1) = 45 degrees, although the line to it rises by only about 27.
        return qRadiansToDegrees(std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx));
    };
    const double from = angle(start), sweep = ArcSweep(from, angle(end));
    // A pie begins at the centre, so arcTo adds the first radius and closing the figure adds the
    // second.
    if (kind == ArcKind::Pie)
        path.moveTo(c);
    else
        path.arcMoveTo(rect, from);
    path.arcTo(rect, from, sweep);
    if (kind == ArcKind::Pie || kind == ArcKind::Chord)
        path.closeSubpath();
    if (arcEnd) {
        const double a = qDegreesToRadians(from + sweep);
        *arcEnd = c + QPointF(rx * std::cos(a), -ry * std::sin(a));
    }
    return path;
}

void TPlayer::Play(const Arc &r)
{
    QPointF arcEnd;
    QPainterPath path = ArcPath(r.box, r.start, r.end, r.kind, &arcEnd);
    if (path.isEmpty())
        return;
    if (r.kind == ArcKind::ArcTo) { // a line from the current position to the arc
        QPainterPath joined(m_dc.current);
        joined.connectPath(path);
        m_dc.current = arcEnd;
        if (m_inPath) {
            if (m_path.elementCount() == 0)
                m_path.moveTo(Map(joined.elementAt(0)));
            // connectPath continues the open figure, while addPath would begin a new one and
            // change what a later close or fill does.
            m_path.connectPath(Mapping().map(joined));
            return;
        }
        return Draw(joined, false, true);
    }
    const bool closed = r.kind != ArcKind::Arc;
    Draw(path, closed, true);
}

void TPlayer::Play(const AngleArc &r)
{
    const double radius = r.radius;
    const QRectF rect(r.center.x() - radius, r.center.y() - radius, 2 * radius, 2 * radius);
    double sweep = std::clamp<double>(r.sweepAngle, -360, 360);
    // A mirroring mapping reverses the turning sense, so the sign is changed here to undo that.
    if (Mapping().determinant() < 0)
        sweep = -sweep;
    QPainterPath path(m_dc.current);
    // arcTo draws a line from the current position to the start of the arc by itself, and the end
    // of the path then becomes the new current position.
    path.arcTo(rect, r.startAngle, sweep);
    m_dc.current = path.currentPosition();
    if (m_inPath) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(Map(path.elementAt(0)));
        m_path.connectPath(Mapping().map(path));
        return;
    }
    Draw(path, false, true);
}

void TPlayer::Play(const SetPixel &r)
{
    if (m_inPath)
        return;
    // The side of one device pixel in painter units, so that the dot keeps its size whatever the
    // scale of the mapping or the painter.
    const double pixel = 1 / std::max(1e-9, std::sqrt(std::abs(m_base.determinant())));
    FillDevice(RectPath(QRectF(Map(r.point), QSizeF(pixel, pixel))), QBrush(QColor(r.color)));
}

void TPlayer::Play(const PathRecord &r)
{
    switch (r.op) {
    case PathOp::Begin:
        m_inPath = true;
        m_path = QPainterPath();
        return;
    case PathOp::End:
        // Ends the recording but keeps m_path for the fill, stroke, widen or clip record that
        // follows.
        m_inPath = false;
        return;
    case PathOp::CloseFigure:
        if (m_inPath)
            m_path.closeSubpath();
        return;
    case PathOp::Abort:
        m_inPath = false;
        m_path = QPainterPath();
        return;
    case PathOp::Flatten:
        return;
    case PathOp::Widen:
        if (!m_inPath)
            if (const std::optional<QPen> pen = MakePen()) {
                QPainterPathStroker stroker(*pen);
                // A cosmetic pen has width 0, which gives no usable outline, so the width is at
                // least one painter unit.
                stroker.setWidth(std::max(pen->widthF(), 1.0));
                m_path = stroker.createStroke(m_path);
            }
        return;
    case PathOp::Stroke:
    case PathOp::Fill:
    case PathOp::StrokeAndFill: {
        if (m_inPath)
            return;
        // The path is taken out of m_path before drawing, so a second fill or stroke record finds
        // it empty. Filling and stroking in one record work on the same copy.
        QPainterPath path = m_path;
        m_path = QPainterPath();
        path.setFillRule(FillRule());
        if (r.op != PathOp::Stroke)
            if (const std::optional<QBrush> brush = MakeBrush(m_dc.brush))
                FillDevice(path, *brush);
        if (r.op != PathOp::Fill)
            StrokeDevice(path);
        return;
    }
    }
}

void TPlayer::Play(const SelectClipPath &r)
{
    if (m_inPath)
        return;
    QPainterPath path = m_path;
    path.setFillRule(FillRule());
    m_path = QPainterPath();
    // simplified resolves overlaps under the current fill rule. The clip then no longer depends on
    // that rule when it is combined with other shapes.
    CombineClip(r.mode, path.simplified());
}

void TPlayer::Play(const ClipRect &r)
{
    // Mapped at once to painter coordinates, so the clip stays in place when the mapping changes
    // later.
    const QPainterPath rect = Mapping().map(RectPath(r.rect.ToRectF().normalized()));
    CombineClip(r.exclude ? U_RGN_DIFF : U_RGN_AND, rect);
}

std::optional<QPainterPath> TPlayer::RegionPath(const std::vector<TRectL> &rects, bool logicalUnits) const
{
    QPainterPath path;
    // With winding fill, overlapping rectangles form a union; the odd-even rule would leave holes
    // where two of them overlap.
    path.setFillRule(Qt::WindingFill);
    for (const TRectL &r : rects)
        path.addRect(r.ToRectF().normalized());
    // Regions not in logical units are in reference device units and skip the world and page
    // steps.
    return (logicalUnits ? Mapping() : m_frame).map(path);
}

void TPlayer::Play(const ClipRegion &r)
{
    if (!r.rects)
        return CombineClip(U_RGN_COPY, std::nullopt);
    CombineClip(r.mode, RegionPath(*r.rects, r.logicalUnits));
}

void TPlayer::Play(const OffsetClip &r)
{
    if (!m_dc.clip)
        return;
    const QTransform m = Mapping();
    // An offset is a distance, so the mapped origin is subtracted to remove the translation.
    const QPointF d = m.map(QPointF(r.offset)) - m.map(QPointF(0, 0));
    SetClip(m_dc.clip->translated(d));
}

void TPlayer::Play(const FillRegion &r)
{
    // The current brush serves unless the record names one. A number that is out of range, empty
    // or not a brush drops the record rather than falling back to the current brush.
    const TBrushSpec *spec = &m_dc.brush;
    if (r.brush) {
        if (*r.brush >= m_objects.size() || !m_objects[*r.brush])
            return;
        spec = std::get_if<TBrushSpec>(&*m_objects[*r.brush]);
        if (!spec)
            return;
    }
    if (const std::optional<QBrush> brush = MakeBrush(*spec))
        FillDevice(*RegionPath(r.rects, r.logicalUnits), *brush);
}

QFont TPlayer::MakeFont(const TFontSpec &spec, double pixels, double widthPixels) const
{
    QString face = spec.face;
    QFont::StyleHint hint = QFont::AnyStyle;
    switch (spec.pitchAndFamily & kFamilyMask) {
    case U_FF_ROMAN:
        hint = QFont::Serif;
        break;
    case U_FF_SWISS:
        hint = QFont::SansSerif;
        break;
    case U_FF_MODERN:
        hint = QFont::TypeWriter;
        break;
    case U_FF_SCRIPT:
        hint = QFont::Cursive;
        break;
    case U_FF_DECORATIVE:
        hint = QFont::Decorative;
        break;
    default:
        break;
    }
    if (face.isEmpty())
        face = hint == QFont::Serif     ? QStringLiteral("Times New Roman")
            : hint == QFont::TypeWriter ? QStringLiteral("Courier New")
                                        : QStringLiteral("Arial");
    QFont font(face);
    font.setStyleHint(hint);
    font.setWeight(QFont::Weight(spec.weight <= 0 ? 400 : std::clamp(spec.weight, 1, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setKerning(false);
    // Sizes come from the file: they are bounded before rounding to int.
    constexpr double kMaxPixelSize = 1e6;
    font.setPixelSize(qRound(std::clamp(pixels, 1.0, kMaxPixelSize)));
    if (spec.height > 0) { // a cell height: the character height leaves out the internal leading
        const QFontMetricsF cell(font, m_p->device());
        const double total = cell.ascent() + cell.descent();
        // The font is first sized to the whole cell, then reduced by the share the leading takes.
        // For a cell of 20 pixels where ascent and descent come to 23, the size is 20 * 20 / 23,
        // rounded to 17.
        if (total > 0)
            font.setPixelSize(qRound(std::clamp(pixels * pixels / total, 1.0, kMaxPixelSize)));
    }
    if (widthPixels > 0) {
        const double natural = QFontMetricsF(font, m_p->device()).averageCharWidth();
        // The stretch is in percent of the natural average width: 6 pixels wanted against 8
        // natural give 75. It must follow the final pixel size, since the natural width depends on
        // it.
        if (natural > 0)
            font.setStretch(qRound(std::clamp(100 * widthPixels / natural, 10.0, 1000.0)));
    }
    return font;
}

// Lays the text out in an upright frame with the font's own proportions and lets one transform
// turn, stretch and place it. Advances and character widths are therefore scaled by sy, although
// they run along x; the factor sx / sy in `frame` corrects them.
void TPlayer::Play(const Text &r)
{
    if (m_inPath)
        return;
    const QTransform m = Mapping();
    const QPointF reference = (m_dc.textAlign & U_TA_UPDATECP) ? m_dc.current : QPointF(r.reference);
    if (r.rect && (r.options & U_ETO_OPAQUE))
        FillDevice(m.map(RectPath(r.rect->ToRectF().normalized())), QBrush(QColor(m_dc.bkColor)));
    if (r.text.isEmpty() || ClippedAway())
        return;

    // The text is laid out in its own frame: origin at the reference point,
    // x along the baseline, y down, in device pixels of the font's height.
    const QPointF origin = m.map(reference);
    if (!Finite(QRectF(origin, QSizeF(0, 0))))
        return;
    const QPointF ex = m.map(reference + QPointF(1, 0)) - origin;
    const QPointF ey = m.map(reference + QPointF(0, 1)) - origin;
    const double sx = Length(ex), sy = Length(ey);
    // Text squeezed beyond reading, too small to see or too large to draw is
    // left out; glyphs rendered at such shapes can also fail in the font engine.
    if (!(sy > 0) || !(sx / sy <= kMaxTextStretch) || !(sy / sx <= kMaxTextStretch))
        return;
    const TFontSpec &spec = m_dc.font;
    const double pixels = (spec.height == 0 ? 12.0 : std::abs(double(spec.height))) * sy;
    // The limits are about what the device shows, so the painter's own scale is included here,
    // while the font itself is sized in painter units.
    const double devicePixels = pixels * std::sqrt(std::abs(m_base.determinant()));
    if (!(devicePixels >= 0.5 && devicePixels <= kMaxFontPixels))
        return;
    const QFont font = MakeFont(spec, pixels, std::abs(spec.width) * sy);
    const QFontMetricsF metrics(font, m_p->device());

    // Without the advanced graphics mode the text keeps to the device's axes
    // and only the escapement turns it.
    QTransform basis(1, 0, 0, 1, origin.x(), origin.y());
    if (r.advanced)
        basis = QTransform(ex.x() / sx, ex.y() / sx, ey.x() / sy, ey.y() / sy, origin.x(), origin.y());
    const QTransform frame
        = QTransform::fromScale(sx / sy, 1) * QTransform().rotate(-spec.escapement / 10.0) * basis;

    std::vector<double> positions; // start of each UTF-16 unit
    double width = 0;
    if (!r.dx.empty()) {
        for (qsizetype i = 0; i < r.text.size(); ++i) {
            positions.push_back(width);
            // An advance of 10 with sx = 2 and sy = 4 is stored as 40, and the frame's factor 0.5
            // makes it 20, which is 10 * sx. Units without an advance add nothing to the width.
            width += (size_t(i) < r.dx.size() ? r.dx[size_t(i)] : 0) * sy;
        }
    } else {
        width = metrics.horizontalAdvance(r.text);
    }
    const quint32 align = m_dc.textAlign;
    double x = 0, y = metrics.ascent();
    // The centre value contains the bit of the right one, and the baseline value that of the
    // bottom one, so the combined values are compared in full before the single bits are tested.
    if ((align & U_TA_CENTER) == U_TA_CENTER)
        x = -width / 2;
    else if (align & U_TA_RIGHT)
        x = -width;
    if ((align & U_TA_BASELINE) == U_TA_BASELINE)
        y = 0;
    else if (align & U_TA_BOTTOM)
        y = -metrics.descent();

    if (align & U_TA_UPDATECP) {
        if ((align & U_TA_CENTER) != U_TA_CENTER) {
            // The current position moves to the far end of the text, which for right-aligned text
            // is its left end; centred text leaves it alone. The point goes through the frame to
            // painter coordinates and back to logical units.
            const double end = (align & U_TA_RIGHT) ? x : x + width;
            m_dc.current = m.inverted().map(frame.map(QPointF(end, 0)));
        }
    }

    const QRectF box(x, y - metrics.ascent(), width, metrics.ascent() + metrics.descent());
    if (!Afford(DeviceArea(frame.mapRect(box))))
        return;
    // Done before save so that the picture's clip outlasts the restore below. The extra clip for
    // this text is set inside the pair and vanishes with it, which keeps m_clipDirty correct.
    ApplyClip();
    m_p->save();
    m_p->setTransform(m_base);
    if (r.rect && (r.options & U_ETO_CLIPPED))
        m_p->setClipPath(m.map(RectPath(r.rect->ToRectF().normalized())), Qt::IntersectClip);
    m_p->setTransform(frame * m_base);
    if (m_dc.bkMode == U_OPAQUE)
        m_p->fillRect(box, QColor(m_dc.bkColor));
    m_p->setFont(font);
    m_p->setPen(QColor(m_dc.textColor));
    if (positions.empty()) {
        m_p->drawText(QPointF(x, y), r.text);
    } else {
        for (qsizetype i = 0; i < r.text.size(); ++i) {
            // A surrogate pair is one character and is drawn whole at the position of its first
            // unit. The advance of the second unit still counts for what follows.
            const qsizetype n = r.text[i].isHighSurrogate() && i + 1 < r.text.size() ? 2 : 1;
            m_p->drawText(QPointF(x + positions[size_t(i)], y), r.text.mid(i, n));
            i += n - 1;
        }
    }
    m_p->restore();
}

void TPlayer::Play(const Blit &r)
{
    if (m_inPath || r.dest.isNull())
        return;
    const QTransform m = Mapping();
    if (r.image.isNull()) { // a raster operation without source
        // The operation byte selects the current brush, black or white; any other value without an
        // image draws nothing.
        const quint32 rop3 = (r.rop >> 16) & 0xff;
        std::optional<QBrush> brush;
        if (rop3 == 0xF0)
            brush = MakeBrush(m_dc.brush);
        else if (rop3 == 0x00)
            brush = QBrush(Qt::black);
        else if (rop3 == 0xFF)
            brush = QBrush(Qt::white);
        if (brush)
            FillDevice(m.map(RectPath(r.dest.normalized())), *brush);
        return;
    }
    // The source rectangle, in image pixels, lands on the destination.
    const QTransform place = QTransform::fromTranslate(-r.source.left(), -r.source.top())
        * QTransform::fromScale(r.dest.width() / r.source.width(), r.dest.height() / r.source.height())
        * QTransform::fromTranslate(r.dest.left(), r.dest.top());
    const QTransform toDevice = place * m;
    if (!Finite(toDevice.mapRect(r.source)) || ClippedAway()
        || !Afford(DeviceArea(m_base.mapRect(toDevice.mapRect(r.source)))))
        return;
    ApplyClip();
    const double opacity = m_p->opacity();
    m_p->setOpacity(opacity * r.opacity);
    m_p->setTransform(toDevice * m_base);
    // The transform already takes image pixels to the device, so the source rectangle serves as
    // the target too.
    m_p->drawImage(r.source, r.image, r.source);
    m_p->setTransform(m_base);
    // Put back by hand, as this method doesn't save the painter and later records would otherwise
    // inherit the opacity.
    m_p->setOpacity(opacity);
}

} // namespace

void PlayPicture(const TPicture &picture, QPainter *painter, const QRectF &target)
{
    // Ruling out an empty target and frame here keeps the player's fit to the target finite and
    // its transform invertible.
    if (!painter || picture.records.empty() || target.isEmpty() || picture.frame.isEmpty())
        return;
    painter->save();
    // Bitmaps of forms are line art: a PDF gets them without JPEG's smearing.
    painter->setRenderHint(QPainter::LosslessImageRendering);
    TPlayer(picture, painter, target).Run();
    painter->restore();
}

} // namespace mf
