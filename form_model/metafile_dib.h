#pragma once
// Bitmaps inside metafile records, decoded at load into the most compact
// QImage format (1 bpp stays monochrome, 4 and 8 bpp indexed).
//
// Each function returns a null image for a bitmap that is valid but not drawn
// here (JPEG or PNG inside, colours given as palette indices, zero size) and
// fails the load for one whose sizes do not fit its record or the limits.

#include "metafile_bytes.h"

#include <QImage>

namespace mf {

// BITMAPINFO in one block and the pixels in another (EMF records). With
// keepAlpha, 32 bpp pixels keep their (premultiplied) alpha.
QImage DecodeDib(TBytes info, TBytes bits, quint32 usage, TWorkBudget &budget, bool keepAlpha = false);

// Packed DIB: the pixels follow the colour table (WMF records, brushes).
QImage DecodePackedDib(TBytes dib, quint32 usage, TWorkBudget &budget);

// WMF Bitmap16: a device-dependent bitmap, rows top first.
QImage DecodeBitmap16(TBytes bitmap, TWorkBudget &budget);

// Whether the DIB stores its last row first; StretchDIBits then counts the
// source's y from the bottom.
bool DibIsBottomUp(TBytes info);

inline constexpr quint32 kSrcCopy = 0x00CC0020;

// A blit of part of an image: mirrors a negative source size onto the
// destination, keeps only the part of the source inside the image and turns
// the raster operation into what a painter can draw. Nothing when no pixel
// of the source is left, or the operation is not drawn here.
std::optional<Blit> ImageBlit(QRectF dest, QRectF source, const QImage &image, quint32 rop);

// The image with one colour made transparent.
QImage WithoutColor(QImage image, QRgb color);

} // namespace mf
