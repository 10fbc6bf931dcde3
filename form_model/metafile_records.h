#pragma once
// What the metafile readers leave behind: the picture's header values and a
// flat list of drawing records. EMF and WMF records both map onto these, so
// one player draws either kind. Nothing here refers back to the file bytes.

#include "metafile.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace mf {

// Limits that keep a small or hostile file from costing minutes or gigabytes.
inline constexpr qint64 kMaxFileBytes = 128LL * 1024 * 1024;
inline constexpr int kMaxRecords = 1'000'000;
inline constexpr int kMaxBitmapSide = 32767;
inline constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;
// Records, points, characters, region rectangles and decoded bitmap bytes of
// one file together.
inline constexpr qint64 kMaxWork = 256LL * 1024 * 1024;

// Raised by the readers; the caller turns it into the error naming the file.
struct TFormatError
{
    QString reason;
};

[[noreturn]] inline void Fail(const QString &reason)
{
    throw TFormatError { reason };
}

class TWorkBudget
{
public:
    void Spend(qint64 units)
    {
        m_spent += units;
        if (units < 0 || m_spent > kMaxWork)
            Fail(QStringLiteral("too complex to draw"));
    }

private:
    qint64 m_spent = 0;
};

// A rectangle as the files give it: right and bottom are coordinates, not a
// size, and may lie left of or above left and top.
struct TRectL
{
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QRectF ToRectF() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
};

struct TPenSpec
{
    quint32 style = 0; // PS_* style, end cap, join and type bits
    qint32 width = 0; // logical units; 0 is one device pixel
    QRgb color = 0xff000000;
    bool extended = false; // made by ExtCreatePen
    bool nullBrush = false; // extended pen whose brush draws nothing
    std::vector<quint32> userStyle; // PS_USERSTYLE dash and gap lengths
};

struct TBrushSpec
{
    quint32 style = 0; // BS_*
    QRgb color = 0xffffffff;
    quint32 hatch = 0;
    QImage pattern; // BS_PATTERN / BS_DIBPATTERN
};

struct TFontSpec
{
    QString face;
    qint32 height = 0; // logical units; negative: character height, positive: cell height
    qint32 width = 0;
    qint32 escapement = 0; // tenths of a degree, counter-clockwise
    qint32 weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint8 charSet = 0;
    quint8 pitchAndFamily = 0;
};

// A palette, a region or another object that only takes a slot in the table.
struct TOtherObject
{
};

using TObject = std::variant<TPenSpec, TBrushSpec, TFontSpec, TOtherObject>;

// EMF stock objects are selected by index | kStockObject.
inline constexpr quint32 kStockObject = 0x80000000u;

struct SetMapMode
{
    int mode;
};

enum class MappingKind { WindowOrg, WindowExt, ViewportOrg, ViewportExt, OffsetWindowOrg, OffsetViewportOrg };

struct SetMapping
{
    MappingKind kind;
    QPoint value;
};

struct ScaleExtent
{
    bool viewport;
    qint32 xNum, xDenom, yNum, yDenom;
};

struct SetWorldTransform
{
    QTransform transform;
};

struct ModifyWorldTransform
{
    QTransform transform;
    quint32 mode; // MWT_*
};

struct SaveDC
{
};

struct RestoreDC
{
    qint32 which; // negative: relative to the current level
};

enum class StateKind { TextColor, BkColor, BkMode, TextAlign, PolyFillMode, Rop2, ArcDirection };

struct SetState
{
    StateKind kind;
    quint32 value;
};

struct CreateObject
{
    quint32 index;
    TObject object;
};

struct SelectObject
{
    quint32 index;
};

struct DeleteObject
{
    quint32 index;
};

struct MoveTo
{
    QPoint point;
};

struct LineTo
{
    QPoint point;
};

enum class PolyKind { Polyline, Polygon, PolyBezier, PolylineTo, PolyBezierTo };

struct Poly
{
    PolyKind kind;
    std::vector<QPoint> points;
};

struct PolyPoly
{
    bool polygon;
    std::vector<quint32> counts;
    std::vector<QPoint> points;
};

// EMF PolyDraw: one PT_* type byte per point.
struct PolyDraw
{
    std::vector<QPoint> points;
    std::vector<quint8> types;
};

enum class ShapeKind { Rectangle, Ellipse, RoundRect };

struct Shape
{
    ShapeKind kind;
    TRectL box;
    QPoint corner; // RoundRect: width and height of the corner ellipse
};

enum class ArcKind { Arc, Chord, Pie, ArcTo };

struct Arc
{
    ArcKind kind;
    TRectL box;
    QPoint start, end;
};

struct AngleArc
{
    QPoint center;
    quint32 radius;
    float startAngle, sweepAngle; // degrees
};

struct SetPixel
{
    QPoint point;
    QRgb color;
};

enum class PathOp { Begin, End, CloseFigure, Abort, Stroke, Fill, StrokeAndFill, Flatten, Widen };

struct PathRecord
{
    PathOp op;
};

struct SelectClipPath
{
    quint32 mode; // RGN_*
};

struct Text
{
    QPoint reference;
    QString text;
    quint32 options = 0; // ETO_*
    std::optional<TRectL> rect;
    std::vector<qint32> dx; // advance of each UTF-16 unit, logical units; empty: the font's own
    std::vector<qint32> dy; // ETO_PDY
    bool advanced = false; // drawn in GM_ADVANCED
};

struct ClipRect
{
    bool exclude;
    TRectL rect;
};

// EMF regions are in reference device units; WMF regions in logical units.
struct ClipRegion
{
    quint32 mode; // RGN_*
    std::optional<std::vector<TRectL>> rects; // none: back to no clipping (RGN_COPY only)
    bool logicalUnits;
};

struct OffsetClip
{
    QPoint offset;
};

struct FillRegion
{
    std::vector<TRectL> rects;
    bool logicalUnits;
    std::optional<quint32> brush; // none: the selected brush
};

struct Blit
{
    QRectF dest; // logical units; a negative width or height mirrors
    QRectF source; // pixels of the image, top row first
    QImage image; // null: a raster operation without source (brush, black, white)
    quint32 rop; // ternary raster operation
    double opacity = 1;
};

using TRecord = std::variant<SetMapMode, SetMapping, ScaleExtent, SetWorldTransform, ModifyWorldTransform,
    SaveDC, RestoreDC, SetState, CreateObject, SelectObject, DeleteObject, MoveTo, LineTo, Poly, PolyPoly,
    PolyDraw, Shape, Arc, AngleArc, SetPixel, PathRecord, SelectClipPath, Text, ClipRect, ClipRegion,
    OffsetClip, FillRegion, Blit>;

struct TPicture
{
    TMetafile::Kind kind = TMetafile::Kind::None;
    int mmWidth = 0; // 1/100 mm
    int mmHeight = 0;
    // The part of the reference device that the picture covers; it is what is
    // stretched into the target rectangle.
    QRectF frame;
    // Reference device units per millimetre, for the metric mapping modes.
    double unitsPerMmX = 1;
    double unitsPerMmY = 1;
    // A placeable WMF starts with its bounding box as the window.
    std::optional<TRectL> initialWindow;
    quint32 objectCount = 0;
    std::vector<TRecord> records;
};

} // namespace mf
