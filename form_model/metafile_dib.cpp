/*
 * Turns the bitmaps stored in metafile records into QImage objects and prepares blits of them for
 * painting. ReadHeader checks sizes, depth and colour table and fills a TDibHeader; DecodePixels
 * relies on those checks, charges the work budget and writes the rows top first, or hands
 * run-length data to DecodeRle. DecodeDib gets header and pixels as two blocks, while
 * DecodePackedDib finds the pixels at the offset ReadHeader worked out. DecodeBitmap16 has its own
 * short path without a TDibHeader. ImageBlit works on a decoded image: it trims the rectangles and
 * folds some raster operations into changed colours, so that a plain copy can show them.
 */
#include "metafile_dib.h"

#include <uemf.h>

#include <bit>
#include <cstring>

namespace mf {
namespace {

// What ReadHeader learned, in one form for the short and the long header kinds. Width and height
// are 64-bit so that negating the lowest 32-bit height and multiplying the two sides cannot
// overflow. When drawable is false the other fields may be incomplete, so it has to be tested
// before bitsOffset or colors are used.
struct TDibHeader
{
    qint64 width = 0;
    qint64 height = 0; // rows; topDown says the order
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = U_BI_RGB;
    quint32 masks[3] = { 0, 0, 0 };
    QList<QRgb> colors;
    size_t bitsOffset = 0; // where the pixels of a packed DIB start
    bool drawable = true;
};

int MaskShift(quint32 mask)
{
    return mask ? std::countr_zero(mask) : 0;
}
int MaskBits(quint32 mask)
{
    return mask ? std::popcount(mask) : 0;
}

// Scales the bits under the mask to 0..255, rounding to nearest by adding half the divisor. With
// mask 0x7c00 there are 5 bits and a maximum of 31, so the value 16 gives (16 * 255 + 15) / 31 =
// 132. The bit count serves as the field's width, which holds for masks whose bits are contiguous.
// An empty mask gives 0 and avoids a division by zero.
quint8 MaskedChannel(quint32 pixel, quint32 mask)
{
    const int bits = MaskBits(mask);
    if (bits == 0)
        return 0;
    const quint32 value = (pixel & mask) >> MaskShift(mask);
    const quint32 maxValue = bits >= 32 ? 0xffffffffu : ((1u << bits) - 1);
    return quint8((quint64(value) * 255 + maxValue / 2) / maxValue);
}

TDibHeader ReadHeader(TBytes info, quint32 usage)
{
    TDibHeader h;
    const quint32 headerSize = info.U32(0);
    size_t entrySize = 4;
    quint32 colorsUsed = 0;
    if (headerSize == 12) { // BITMAPCOREHEADER
        h.width = info.U16(4);
        h.height = info.U16(6);
        h.bitCount = info.U16(10);
        // The colour table of this header kind has three bytes per entry, without the fourth,
        // unused byte of the longer headers.
        entrySize = 3;
    } else if (headerSize >= 40) {
        info.Need(0, headerSize);
        h.width = info.I32(4);
        h.height = info.I32(8);
        h.bitCount = info.U16(14);
        h.compression = info.U32(16);
        colorsUsed = info.U32(32);
        if (headerSize >= 52) {
            h.masks[0] = info.U32(40);
            h.masks[1] = info.U32(44);
            h.masks[2] = info.U32(48);
        }
    } else {
        Fail(QStringLiteral("bitmap header of unknown size %1").arg(headerSize));
    }
    if (h.height < 0) {
        h.topDown = true;
        // The sign carries only the row order; from here on the height is a plain count of rows,
        // which the limits below can be applied to.
        h.height = -h.height;
    }
    if (h.width < 0)
        Fail(QStringLiteral("bitmap of negative width"));
    if (h.width > kMaxBitmapSide || h.height > kMaxBitmapSide || h.width * h.height > kMaxBitmapPixels)
        Fail(QStringLiteral("bitmap of %1 x %2 pixels is too large").arg(h.width).arg(h.height));

    size_t offset = headerSize;
    // A 40-byte header has no room for the masks, so they follow it and push the colour table 12
    // bytes further. Headers of 52 bytes and more hold the masks inside, where they were read
    // above, and the offset stays at the header's size.
    if (h.compression == U_BI_BITFIELDS && headerSize == 40) {
        h.masks[0] = info.U32(40);
        h.masks[1] = info.U32(44);
        h.masks[2] = info.U32(48);
        offset += 12;
    }

    switch (h.compression) {
    case U_BI_RGB:
        break;
    case U_BI_RLE8:
    case U_BI_RLE4:
        if (h.bitCount != (h.compression == U_BI_RLE8 ? 8 : 4))
            Fail(QStringLiteral("run-length bitmap with %1 bits per pixel").arg(h.bitCount));
        if (h.topDown)
            Fail(QStringLiteral("top-down run-length bitmap"));
        break;
    case U_BI_BITFIELDS:
        if (h.bitCount != 16 && h.bitCount != 32)
            Fail(QStringLiteral("bit-field bitmap with %1 bits per pixel").arg(h.bitCount));
        break;
    default: // JPEG, PNG and the printer-only kinds
        h.drawable = false;
        // Leaves before the depth check and before bitsOffset is set, because neither applies to
        // pixels in another encoding.
        return h;
    }
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24
        && h.bitCount != 32)
        Fail(QStringLiteral("bitmap with %1 bits per pixel").arg(h.bitCount));
    // Plain 16 bpp pixels have five bits per channel with red highest. Setting the masks here lets
    // DecodePixels treat them like bit-field pixels.
    if (h.compression == U_BI_RGB && h.bitCount == 16) {
        h.masks[0] = 0x7c00;
        h.masks[1] = 0x03e0;
        h.masks[2] = 0x001f;
    }

    // The table holds colorsUsed entries when given, 2^bpp otherwise; only
    // the first 2^bpp can be addressed by a pixel.
    quint64 tableEntries = colorsUsed;
    if (tableEntries == 0 && h.bitCount <= 8)
        tableEntries = 1u << h.bitCount;
    if (usage == U_DIB_PAL_COLORS)
        entrySize = 2;
    // Compares by division so that a huge entry count cannot overflow a product, and takes the
    // minimum first so that an offset past the end gives 0 rather than wrapping round. With 1064
    // bytes, an offset of 40 and 4-byte entries, up to 256 entries pass.
    if (tableEntries > (info.size() - std::min(info.size(), offset)) / entrySize)
        Fail(QStringLiteral("bitmap colour table beyond the end of its record"));
    if (usage != U_DIB_RGB_COLORS) {
        h.drawable = false; // colours from a palette the picture never realizes here
    } else if (h.bitCount <= 8) {
        // An oversized table is still skipped in full by bitsOffset, but its surplus entries are
        // not read. Entries are stored blue, green, red.
        const quint64 used = std::min<quint64>(tableEntries, 1u << h.bitCount);
        for (quint64 i = 0; i < used; ++i) {
            const size_t at = offset + i * entrySize;
            h.colors.append(qRgb(info.U8(at + 2), info.U8(at + 1), info.U8(at)));
        }
    }
    h.bitsOffset = offset + tableEntries * entrySize;
    if (h.width == 0 || h.height == 0)
        h.drawable = false;
    return h;
}

// Fills the table up with black, so that a pixel index past the colours in the file still has an
// entry to refer to.
QList<QRgb> PaddedTable(QList<QRgb> colors, int size)
{
    while (colors.size() < size)
        colors.append(qRgb(0, 0, 0));
    return colors;
}

// Run-length bitmaps; pixels that the runs skip keep colour index 0.
QImage DecodeRle(const TDibHeader &h, TBytes bits)
{
    const int width = int(h.width), height = int(h.height);
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        Fail(QStringLiteral("bitmap too large"));
    image.setColorTable(PaddedTable(h.colors, 256));
    image.fill(0);
    const bool four = h.compression == U_BI_RLE4;
    qint64 x = 0, y = 0; // y counts rows from the bottom
    auto put = [&](quint8 index) {
        // Pixels right of the last column are dropped but still move x, so a later delta counts
        // from where the run really ended.
        if (x < width && y < height)
            image.scanLine(height - 1 - int(y))[x] = index;
        ++x;
    };
    size_t pos = 0;
    while (pos + 2 <= bits.size() && y < height) {
        const quint8 count = bits.U8(pos), value = bits.U8(pos + 1);
        pos += 2;
        if (count > 0) {
            // An encoded run repeats one value. At 4 bpp its two nibbles alternate, the high one
            // first: count 5 with value 0x12 gives 1, 2, 1, 2, 1. The loop covers the pixels left
            // in the row, and the rest of the count is added to x afterwards.
            const int n = int(std::min<qint64>(count, std::max<qint64>(0, width - x)));
            for (int i = 0; i < n; ++i)
                put(four ? ((i & 1) ? value & 0x0f : value >> 4) : value);
            x += count - n;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta moves right and up from the current position. The y it reaches may lie above
            // the image, which ends the loop.
            x += bits.U8(pos);
            y += bits.U8(pos + 1);
            pos += 2;
        } else {
            // A literal run of `value` pixels, padded to an even number of bytes. Five pixels at 4
            // bpp take 3 bytes and advance pos by 4; at 8 bpp they take 5 bytes and advance it by
            // 6.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const TBytes run = bits.Sub(pos, bytes);
            const int n = int(std::min<qint64>(value, std::max<qint64>(0, width - x)));
            for (int i = 0; i < n; ++i)
                put(four ? ((i & 1) ? run.U8(i / 2) & 0x0f : run.U8(i / 2) >> 4) : run.U8(i));
            x += value - n;
            pos += (bytes + 1) & ~size_t(1);
        }
    }
    return image;
}

QImage DecodePixels(const TDibHeader &h, TBytes bits, TWorkBudget &budget, bool keepAlpha = false)
{
    if (!h.drawable)
        return QImage();
    const int width = int(h.width), height = int(h.height);
    // Charged before anything is allocated, as roughly the bytes the image will take: one per
    // pixel for indexed depths, four otherwise.
    budget.Spend(h.width * h.height * (h.bitCount <= 8 ? 1 : 4));
    if (h.compression == U_BI_RLE8 || h.compression == U_BI_RLE4)
        return DecodeRle(h, bits);

    // DIB rows are padded to 32 bits. Ten pixels at 24 bpp are 240 bits, (240 + 31) / 32 = 8
    // words, so 32 bytes. The test below covers the whole block at once, which is why the row
    // copies need no checks of their own.
    const size_t stride = size_t((h.width * h.bitCount + 31) / 32 * 4);
    if (stride * size_t(height) > bits.size())
        Fail(QStringLiteral("bitmap pixels beyond the end of its record"));
    auto row = [&](int y) { // image row y, top first
        const int fileRow = h.topDown ? y : height - 1 - y;
        return reinterpret_cast<const uchar *>(bits.data()) + size_t(fileRow) * stride;
    };

    QImage image;
    switch (h.bitCount) {
    case 1:
        image = QImage(width, height, QImage::Format_Mono);
        break;
    case 4:
    case 8:
        image = QImage(width, height, QImage::Format_Indexed8);
        break;
    case 24:
        image = QImage(width, height, QImage::Format_BGR888);
        break;
    default:
        image = QImage(width, height, keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        break;
    }
    if (image.isNull())
        Fail(QStringLiteral("bitmap too large"));
    if (h.bitCount <= 8)
        image.setColorTable(PaddedTable(h.colors, 1 << h.bitCount));

    for (int y = 0; y < height; ++y) {
        const uchar *src = row(y);
        uchar *dst = image.scanLine(y);
        switch (h.bitCount) {
        case 1:
            // Mono images and 1 bpp DIBs both put the leftmost pixel in the high bit, so the bytes
            // go over unchanged. Only the used bytes are copied, since the padding of source and
            // image rows need not agree.
            std::memcpy(dst, src, size_t((width + 7) / 8));
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                dst[x] = (x & 1) ? src[x / 2] & 0x0f : src[x / 2] >> 4;
            break;
        case 8:
            std::memcpy(dst, src, size_t(width));
            break;
        case 24:
            std::memcpy(dst, src, size_t(width) * 3);
            break;
        default: {
            QRgb *out = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < width; ++x) {
                const quint32 pixel = h.bitCount == 16 ? qFromLittleEndian<quint16>(src + x * 2)
                                                       : qFromLittleEndian<quint32>(src + x * 4);
                // The top byte of a plain 32 bpp pixel carries no dependable alpha, so it is
                // forced opaque unless the caller asked to keep it. The other branch builds opaque
                // pixels from the masks, whatever keepAlpha says.
                if (h.compression == U_BI_RGB && h.bitCount == 32)
                    out[x] = keepAlpha ? pixel : 0xff000000u | (pixel & 0x00ffffffu);
                else
                    out[x] = qRgb(MaskedChannel(pixel, h.masks[0]), MaskedChannel(pixel, h.masks[1]),
                        MaskedChannel(pixel, h.masks[2]));
            }
            break;
        }
        }
    }
    return image;
}

} // namespace

QImage DecodeDib(TBytes info, TBytes bits, quint32 usage, TWorkBudget &budget, bool keepAlpha)
{
    return DecodePixels(ReadHeader(info, usage), bits, budget, keepAlpha);
}

QImage DecodePackedDib(TBytes dib, quint32 usage, TWorkBudget &budget)
{
    const TDibHeader h = ReadHeader(dib, usage);
    // Has to come before the slice below: for encodings not drawn here ReadHeader returns without
    // setting bitsOffset.
    if (!h.drawable)
        return QImage();
    return DecodePixels(h, dib.From(h.bitsOffset), budget);
}

bool DibIsBottomUp(TBytes info)
{
    // The 12-byte header has an unsigned 16-bit height and so no way to say top-down; in the
    // others the sign of the height decides.
    return info.U32(0) == 12 || info.I32(8) > 0;
}

QImage WithoutColor(QImage image, QRgb color)
{
    const QRgb rgb = color & 0x00ffffffu;
    // With a colour table it is enough to clear the matching entries, which keeps the image in its
    // compact format. Other images go to 32 bits with alpha. The comparison ignores alpha in both
    // cases.
    if (image.colorCount() > 0) {
        QList<QRgb> table = image.colorTable();
        for (QRgb &entry : table)
            if ((entry & 0x00ffffffu) == rgb)
                entry = 0;
        image.setColorTable(table);
        return image;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00ffffffu) == rgb)
                line[x] = 0;
    }
    return image;
}

namespace {

// For an image with a colour table the colours are inverted in the table and the indices stay,
// with the alpha of each entry untouched.
QImage Inverted(QImage image)
{
    if (image.colorCount() == 0) {
        image.invertPixels();
        return image;
    }
    QList<QRgb> table = image.colorTable();
    for (QRgb &entry : table)
        entry ^= 0x00ffffffu;
    image.setColorTable(table);
    return image;
}

} // namespace

std::optional<Blit> ImageBlit(QRectF dest, QRectF source, const QImage &image, quint32 rop)
{
    // Turns a negative source extent positive and flips the destination instead. A source with x =
    // 10 and width -10 becomes 0 to 10, and a destination from 100 to 150 becomes one that starts
    // at 150 with width -50. The negative width is kept on purpose: the scale below turns negative
    // and carries the mirroring into `part`.
    if (source.width() < 0) {
        source = QRectF(source.right(), source.top(), -source.width(), source.height());
        dest = QRectF(dest.right(), dest.top(), -dest.width(), dest.height());
    }
    if (source.height() < 0) {
        source = QRectF(source.left(), source.bottom(), source.width(), -source.height());
        dest = QRectF(dest.left(), dest.bottom(), dest.width(), -dest.height());
    }
    if (source.isEmpty() || image.isNull())
        return std::nullopt;
    const QRectF inside = source.intersected(QRectF(image.rect()));
    if (inside.isEmpty())
        return std::nullopt;
    const double sx = dest.width() / source.width(), sy = dest.height() / source.height();
    // Shrinks the destination in proportion to what was cut from the source. If 20 source columns
    // go onto 200 units but the image has 10 columns, sx is 10 and `part` is 100 wide, so the
    // visible columns keep their place and scale.
    const QRectF part(dest.left() + (inside.left() - source.left()) * sx,
        dest.top() + (inside.top() - source.top()) * sy, inside.width() * sx, inside.height() * sy);

    // The raster operations that a printed page can show: on white paper an
    // AND with the bitmap lets its white through, an OR its black.
    switch ((rop >> 16) & 0xff) {
    case 0x88: // SRCAND
        return Blit { part, inside, WithoutColor(image, qRgb(255, 255, 255)), kSrcCopy };
    case 0xEE: // SRCPAINT
        return Blit { part, inside, WithoutColor(image, qRgb(0, 0, 0)), kSrcCopy };
    case 0x33: // NOTSRCCOPY
        return Blit { part, inside, Inverted(image), kSrcCopy };
    case 0x66: // SRCINVERT: half of an exclusive-or trick, not drawn
    case 0xAA: // the destination kept
    case 0x55: // DSTINVERT
    case 0x5A: // PATINVERT
        return std::nullopt;
    case 0x00: // operations without source: the image plays no part
    case 0xFF:
    case 0xF0:
        // Drops the image and keeps the operation code; a null image is the player's sign to fill
        // the rectangle instead.
        return Blit { part, QRectF(), QImage(), rop };
    default:
        return Blit { part, inside, image, rop };
    }
}

QImage DecodeBitmap16(TBytes bitmap, TWorkBudget &budget)
{
    const qint64 width = bitmap.I16(2), height = bitmap.I16(4), widthBytes = bitmap.I16(6);
    const int planes = bitmap.U8(8), bitsPixel = bitmap.U8(9);
    if (width <= 0 || height <= 0 || planes != 1)
        return QImage();
    if (bitsPixel != 1 && bitsPixel != 24 && bitsPixel != 32)
        return QImage();
    // The row length comes from the record and must hold the pixels: 17 pixels at 1 bpp need (17 +
    // 7) / 8 = 3 bytes. It then serves as the stride, so longer, padded rows are fine.
    if (widthBytes < (width * bitsPixel + 7) / 8)
        Fail(QStringLiteral("bitmap rows shorter than its width"));
    const TBytes bits = bitmap.Sub(10, size_t(widthBytes * height));
    budget.Spend(width * height * (bitsPixel == 1 ? 1 : 4));
    QImage image(int(width), int(height), bitsPixel == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (image.isNull())
        Fail(QStringLiteral("bitmap too large"));
    if (bitsPixel == 1) // set bits are the background (white), clear bits the text colour (black)
        image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < height; ++y) {
        const uchar *src = reinterpret_cast<const uchar *>(bits.data()) + size_t(y) * size_t(widthBytes);
        uchar *dst = image.scanLine(y);
        if (bitsPixel == 1) {
            std::memcpy(dst, src, size_t((width + 7) / 8));
            continue;
        }
        QRgb *out = reinterpret_cast<QRgb *>(dst);
        const int step = bitsPixel / 8;
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(src[x * step + 2], src[x * step + 1], src[x * step]);
    }
    return image;
}

} // namespace mf
