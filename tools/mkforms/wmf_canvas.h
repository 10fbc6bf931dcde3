#pragma once
// Records the artwork as a placeable Windows metafile through libuemf's
// writer. The placeable header states 2540 units per inch, so one logical
// unit is 1/100 mm and the bounding box is the physical size itself.

#include "canvas.h"

#include <memory>

class WmfCanvas : public Canvas
{
public:
    // width and height in 1/100 mm, at most 32767 (16-bit coordinates).
    WmfCanvas(const QString &fileName, int width, int height);
    ~WmfCanvas() override;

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

    static constexpr int UnitsPerInch = 2540;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
