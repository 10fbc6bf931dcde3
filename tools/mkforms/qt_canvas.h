#pragma once
// Draws the artwork with QPainter onto a picture: the preview beside the
// editors and the pictures of the information pages.

#include "canvas.h"

#include <QPainter>

class QtCanvas : public Canvas
{
public:
    // Maps the side's width x height (1/100 mm) into target. Rules come out at
    // least minPenPixels wide, so that a small picture still shows them.
    QtCanvas(QPainter &painter, const QRectF &target, int width, int height, double minPenPixels = 0);

    void SetPen(int width, Rgb color, PenStyle style) override;
    void SetBrush(bool fill, Rgb color) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(const Rect &r) override;
    void RoundRect(const Rect &r, int corner) override;
    void Ellipse(const Rect &r) override;
    void Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color) override;
    void Bitmap(const Rect &dest, const QImage &image) override;

    // Field values in the printing font, top-left of the first line at (x, y).
    void FieldLines(int x, int y, const QStringList &lines);

private:
    QPainter &m_painter;
    double m_scale;
    double m_minPenPixels;
};
