/*
 * Draws the forms with QPainter for the preview and the example pictures. The constructor maps the
 * side's 1/100 mm onto the target rectangle, so later calls pass form coordinates unchanged. Pen
 * and brush stay set in the painter between calls, and the text methods save and restore them. The
 * painter must outlive the canvas.
 */
#include "qt_canvas.h"

#include "layout.h"
#include "text_metrics.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {

QColor ToQColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

QRectF ToQRect(const Rect &r)
{
    return QRectF(r.x, r.y, r.w, r.h);
}

} // namespace

QtCanvas::QtCanvas(QPainter &painter, const QRectF &target, int width, int height, double minPenPixels)
    : m_painter(painter)
    , m_scale(target.width() / width)
    , m_minPenPixels(minPenPixels)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.translate(target.topLeft());
    m_painter.scale(target.width() / width, target.height() / height);
}

void QtCanvas::SetPen(int width, Rgb color, PenStyle style)
{
    if (width <= 0) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(color), width, style == PenStyle::Dash ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap,
        Qt::MiterJoin);
    // A cosmetic pen is measured in pixels, whatever the scale. At 0.0142 pixels per unit a pen of
    // 20 would be 0.28 pixels wide, so with a minimum of 3 it is drawn 3 wide.
    if (style == PenStyle::Dash || width * m_scale < m_minPenPixels) {
        pen.setCosmetic(true);
        pen.setWidthF(std::max(1.0, m_minPenPixels));
    }
    m_painter.setPen(pen);
}

void QtCanvas::SetBrush(bool fill, Rgb color)
{
    m_painter.setBrush(fill ? QBrush(ToQColor(color)) : QBrush(Qt::NoBrush));
}

void QtCanvas::Line(int x1, int y1, int x2, int y2)
{
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtCanvas::Rectangle(const Rect &r)
{
    m_painter.drawRect(ToQRect(r));
}

void QtCanvas::RoundRect(const Rect &r, int corner)
{
    // corner is a full diameter, while Qt takes radii: 300 becomes 150.
    m_painter.drawRoundedRect(ToQRect(r), corner / 2.0, corner / 2.0);
}

void QtCanvas::Ellipse(const Rect &r)
{
    m_painter.drawEllipse(ToQRect(r));
}

void QtCanvas::Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color)
{
    m_painter.save();
    m_painter.setFont(QtFontFor(font));
    m_painter.setPen(ToQColor(color));
    // With the origin on the anchor, the text turns about that point. The escapement is in tenths
    // of a degree counter-clockwise and Qt turns clockwise, so 900 becomes -90.
    m_painter.translate(x, y);
    if (font.escapement != 0)
        m_painter.rotate(-font.escapement / 10.0);
    m_painter.drawText(QPointF(AlignedLeft(0, TextWidth(text, font), align), 0), text);
    m_painter.restore();
}

void QtCanvas::Bitmap(const Rect &dest, const QImage &image)
{
    m_painter.drawImage(ToQRect(dest), image);
}

void QtCanvas::FieldLines(int x, int y, const QStringList &lines)
{
    m_painter.save();
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(CharHeight);
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const double ascent = QFontMetricsF(font).ascent();
    for (const QString &line : lines) {
        // y is the top of the line, but drawText wants the baseline.
        m_painter.drawText(QPointF(x, y + ascent), line);
        y += LinePitch;
    }
    m_painter.restore();
}
