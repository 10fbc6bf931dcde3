/*
 * Converts a QImage to the bottom-up, padded BGR layout of a Windows bitmap, with a matching
 * header, so that a metafile record can take both as they are.
 */
#include "dib.h"

Dib MakeDib(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Dib dib;
    dib.width = rgb.width();
    dib.height = rgb.height();
    // Rounds a row up to a multiple of four bytes: 5 pixels take 15 bytes, padded to 16.
    const int stride = (dib.width * 3 + 3) & ~3;
    dib.pixels = QByteArray(stride * dib.height, '\0');
    for (int y = 0; y < dib.height; ++y) {
        const uchar *src = rgb.constScanLine(dib.height - 1 - y);
        char *dst = dib.pixels.data() + y * stride;
        for (int x = 0; x < dib.width; ++x) {
            dst[3 * x] = static_cast<char>(src[3 * x + 2]); // blue, green, red
            dst[3 * x + 1] = static_cast<char>(src[3 * x + 1]);
            dst[3 * x + 2] = static_cast<char>(src[3 * x]);
        }
    }
    // 3780 pixels per metre: 96 dpi, only a hint for programs that ask.
    dib.header = bitmapinfoheader_set(dib.width, dib.height, 1, U_BCBM_COLOR24, U_BI_RGB,
        static_cast<uint32_t>(dib.pixels.size()), 3780, 3780, 0, 0);
    return dib;
}
