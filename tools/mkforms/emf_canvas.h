#pragma once
// Records the artwork as an enhanced metafile through libuemf's writer. One
// logical unit is 1/100 mm: the reference device has 100 pixels per mm, so
// bounds, frame and drawing share the unit of the field positions.

#include "canvas.h"

#include <memory>

class EmfCanvas : public Canvas
{
public:
    // width and height in 1/100 mm, whole millimetres. Writes fileName at Finish.
    EmfCanvas(const QString &fileName, int width, int height, const QString &description);
    ~EmfCanvas() override;

    void SetPen(int width, Rgb color, PenStyle style) override;
    void SetBrush(bool fill, Rgb color) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(const Rect &r) override;
    void RoundRect(const Rect &r, int corner) override;
    void Ellipse(const Rect &r) override;
    void Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color) override;
    void Bitmap(const Rect &dest, const QImage &image) override;

    // Ends the metafile and writes it; throws std::runtime_error on failure.
    void Finish();

private:
    struct Data;
    std::unique_ptr<Data> d;
};
