// Writes the metafile fixtures of tests/tst_metafile.cpp: one small picture
// per feature that the player draws, written through libuemf's writer, and
// damaged copies of some of them for the reader's checks.
//
//     mkmetafixtures <output folder>
//     mkmetafixtures --check <committed folder>   (exit 1 when they differ)
//
// Every EMF picture is 200 x 150 units on a reference device of 10 pixels per
// millimetre (logical unit = one pixel, frame 2000 x 1500 hundredths of a
// millimetre); every WMF picture has the bounding box 0,0-200,150 at 96 units
// per inch. The test draws the same pictures with QPainter; the two must be
// changed together.

#include <uemf.h>
#include <uwmf.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<char>;

// The folder that Path puts before each name. It must be set before the first picture is started;
// SameFiles switches it between two folders.
std::string g_out;

// Ends the process, so the helpers below need no error returns and their callers can take a result
// as valid.
[[noreturn]] void Die(const std::string &what)
{
    std::fprintf(stderr, "mkmetafixtures: %s\n", what.c_str());
    std::exit(1);
}

std::string Path(const std::string &name)
{
    return g_out + "/" + name;
}

TBytes ReadFile(const std::string &name)
{
    std::ifstream in(Path(name), std::ios::binary);
    if (!in)
        Die("cannot read " + name);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &name, const TBytes &bytes)
{
    // Truncating lets a file be written over itself, as Replace does with one of its pictures. An
    // empty vector gives an empty file.
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        Die("cannot write " + name);
}

// Writes as many bytes as T has, in the machine's byte order, so the little-endian formats need a
// little-endian machine. There is no bounds check: offset plus the size of T must lie within
// bytes. memcpy is used since a field may be unaligned, WMF records being aligned to two bytes
// only.
template <class T> void Put(TBytes &bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
template <class T> T Get(const TBytes &bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

U_COLORREF Rgb(int r, int g, int b)
{
    return colorref3_set(uint8_t(r), uint8_t(g), uint8_t(b));
}

const U_COLORREF kBlack = Rgb(0, 0, 0), kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 160, 0),
                 kBlue = Rgb(0, 0, 255), kYellow = Rgb(255, 255, 0), kMagenta = Rgb(200, 0, 200),
                 kOrange = Rgb(255, 140, 0), kLightBlue = Rgb(173, 216, 230), kGray = Rgb(192, 192, 192),
                 kDarkBlue = Rgb(0, 0, 128), kDarkGreen = Rgb(0, 100, 0);

// Right and bottom below left and top mark an empty rectangle, for records whose bounds field is
// of no use to the drawing.
const U_RECTL kNoBounds { 0, 0, -1, -1 };

// ---------------------------------------------------------------------------
// Bitmaps: 8 x 6 pixels; the test computes the same colours.

constexpr int kBmW = 8, kBmH = 6;

U_RGBQUAD Quad(int r, int g, int b)
{
    return rgbquad_set(uint8_t(r), uint8_t(g), uint8_t(b), 0);
}

// Colours by formula, so that a wrong index shows as a wrong colour. At 4 bits entry 3 is (48,
// 207, 120); at 8 bits entry 40 is (40, 24, 215). Depths of 24 and 32 bits get an empty palette,
// as their pixels carry the colour.
std::vector<U_RGBQUAD> Palette(int bits)
{
    std::vector<U_RGBQUAD> colors;
    if (bits == 1)
        colors = { Quad(255, 0, 0), Quad(0, 0, 255) };
    else if (bits == 4)
        for (int i = 0; i < 16; ++i)
            colors.push_back(Quad(i * 16, 255 - i * 16, (i * 40) % 256));
    else if (bits == 8)
        for (int i = 0; i < 256; ++i)
            colors.push_back(Quad(i, (i * 7) % 256, 255 - i));
    return colors;
}

// Stays within the palette of its depth: at 4 bits pixel (7, 5) gives 17 % 16 = 1, at 8 bits 302 %
// 256 = 46.
int Index(int bits, int x, int y)
{
    if (bits == 1)
        return (x + y) % 2;
    if (bits == 4)
        return (x + 2 * y) % 16;
    return (x * 31 + y * 17) % 256;
}

// Owns info, which libuemf allocates with malloc. Fill an object once and pass it by reference: a
// second fill would lose the first block, and a copy would free the same block twice.
struct TDib
{
    PU_BITMAPINFO info = nullptr;
    std::vector<char> bits;
    ~TDib() { std::free(info); }
};

// Rows are stored last first unless topDown.
void MakeDib(TDib &dib, int bits, bool topDown = false)
{
    // Rows are padded to four bytes: 8 pixels take 4 bytes at 1 and 4 bits, 8 at 8 bits, 24 at 24
    // bits and 32 at 32 bits.
    const int stride = (kBmW * bits + 31) / 32 * 4;
    dib.bits.assign(size_t(stride * kBmH), 0);
    for (int y = 0; y < kBmH; ++y) {
        char *row = dib.bits.data() + (topDown ? y : kBmH - 1 - y) * stride;
        for (int x = 0; x < kBmW; ++x) {
            if (bits >= 24) {
                // Blue comes first in memory, then green and red. The largest values, 5 * 40 = 200
                // and 7 * 32 = 224, still fit a byte. At 32 bits the fourth byte keeps the 0 from
                // assign.
                char *p = row + x * (bits / 8);
                p[0] = char(128);
                p[1] = char(y * 40);
                p[2] = char(x * 32);
                continue;
            }
            // The leftmost pixel takes the highest bits of its byte. At 4 bits the first two
            // pixels of row 1 have the indices 2 and 3 and give 0x23. The bytes start at 0, so OR
            // is enough to add a pixel.
            const int index = Index(bits, x, y);
            if (bits == 8)
                row[x] = char(index);
            else if (bits == 4)
                row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
            else
                row[x / 8] = char(row[x / 8] | (index << (7 - x % 8)));
        }
    }
    std::vector<U_RGBQUAD> colors = Palette(bits);
    // A negative height marks rows stored from the top down; it has to agree with the row order
    // used above. The 3780 pixels per metre are 96 per inch.
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(kBmW, topDown ? -kBmH : kBmH, 1, uint16_t(bits),
        U_BI_RGB, uint32_t(dib.bits.size()), 3780, 3780, U_NUM_RGBQUAD(colors.size()), 0);
    dib.info = bitmapinfo_set(header, colors.empty() ? nullptr : colors.data());
}

// The 4 or 8 bpp picture as run-length data: the same colours, written as
// runs of one and (4 bpp) two pixels, an absolute run and line ends.
void MakeRleDib(TDib &dib, int bits)
{
    const bool four = bits == 4;
    auto index = [&](int x, int y) { return Index(bits, x, y); };
    for (int y = kBmH - 1; y >= 0; --y) { // last row first
        int x = 0;
        // Row 2 starts with an absolute run: 0, the count 3, then the pixels themselves. Three is
        // the smallest count possible, since 0, 1 and 2 after a zero are escapes. The run must
        // fill whole 16-bit words: at 4 bits the indices 4, 5 and 6 become 0x45 and 0x60, at 8
        // bits the three bytes 34, 65 and 96 need a padding 0.
        if (y == 2) {
            if (four)
                dib.bits.insert(
                    dib.bits.end(), { 0, 3, char(index(0, y) << 4 | index(1, y)), char(index(2, y) << 4) });
            else
                dib.bits.insert(
                    dib.bits.end(), { 0, 3, char(index(0, y)), char(index(1, y)), char(index(2, y)), 0 });
            x = 3;
        }
        while (x < kBmW) {
            // A 4-bit run alternates between the two halves of its byte, so a run of two can hold
            // two different pixels. In row 2 five pixels are left after the absolute run: two
            // pairs and a single one.
            if (four && x + 1 < kBmW) {
                dib.bits.insert(dib.bits.end(), { 2, char(index(x, y) << 4 | index(x + 1, y)) });
                x += 2;
            } else {
                // A single 4-bit pixel sits in the high half, where a run begins.
                dib.bits.insert(dib.bits.end(), { 1, char(four ? index(x, y) << 4 : index(x, y)) });
                x += 1;
            }
        }
        // 0, 0 ends the row; the 0, 1 after the loop ends the bitmap.
        dib.bits.insert(dib.bits.end(), { 0, 0 });
    }
    dib.bits.insert(dib.bits.end(), { 0, 1 });
    while (dib.bits.size() % 4)
        dib.bits.push_back(0);
    std::vector<U_RGBQUAD> colors = Palette(bits);
    // Run-length data is stored from the bottom up only, so the height stays positive. Its size
    // cannot be worked out from width and height, so the header has to state the true byte count.
    const U_BITMAPINFOHEADER header = bitmapinfoheader_set(kBmW, kBmH, 1, uint16_t(bits),
        four ? U_BI_RLE4 : U_BI_RLE8, uint32_t(dib.bits.size()), 3780, 3780, U_NUM_RGBQUAD(colors.size()), 0);
    dib.info = bitmapinfo_set(header, colors.data());
}

// ---------------------------------------------------------------------------
// EMF

class TEmf
{
public:
    // Starts the file in memory and puts the header first, where an EMF must have it. Each picture
    // then adds its records and ends with Finish, without which nothing is written.
    explicit TEmf(std::string name)
        : m_name(std::move(name))
    {
        if (emf_start(Path(m_name).c_str(), 4096, 4096, &m_et) || emf_htable_create(32, 32, &m_eht))
            Die("cannot start " + m_name);
        // 1000 pixels on 100 mm make 10 pixels per millimetre; the frame of 2000 hundredths is 20
        // mm, hence 200 pixels. The bounds count their last pixel, so they end at 199 and 149.
        Add(U_EMRHEADER_set(U_RECTL { 0, 0, 199, 149 }, U_RECTL { 0, 0, 2000, 1500 }, nullptr, 0, nullptr,
            sizel_set(1000, 1000), sizel_set(100, 100), 0));
    }

    // Takes ownership: the 1 makes libuemf free the record after copying it. Records built by hand
    // must therefore come from malloc or calloc. A null from a failed setter ends the program.
    void Add(char *record)
    {
        if (!record || emf_append(reinterpret_cast<PU_ENHMETARECORD>(record), m_et, 1))
            Die("cannot add a record to " + m_name);
    }

    // Creates the object without selecting it and returns its handle. Width 0 is GDI's pen of one
    // pixel at any scale.
    uint32_t Pen(uint32_t style, int width, U_COLORREF color)
    {
        uint32_t ih = 0;
        Add(createpen_set(&ih, m_eht, logpen_set(style, U_POINT { width, 0 }, color)));
        return ih;
    }
    uint32_t ExtPen(uint32_t style, uint32_t width, U_COLORREF color)
    {
        uint32_t ih = 0;
        // A pen of this kind can be geometric, which is what allows wide dashes. The record copies
        // the description, so elp is freed here.
        PU_EXTLOGPEN elp = extlogpen_set(style, width, U_BS_SOLID, color, 0, 0, nullptr);
        Add(extcreatepen_set(&ih, m_eht, nullptr, 0, nullptr, elp));
        std::free(elp);
        return ih;
    }
    // hatch has a meaning for U_BS_HATCHED alone.
    uint32_t Brush(uint32_t style, U_COLORREF color, uint32_t hatch = 0)
    {
        uint32_t ih = 0;
        Add(createbrushindirect_set(&ih, m_eht, logbrush_set(style, color, int32_t(hatch))));
        return ih;
    }
    uint32_t Font(
        const char *face, int height, int weight = U_FW_NORMAL, bool italic = false, int escapement = 0)
    {
        // The face name goes into the record as UTF-16. A negative height is the character height
        // without leading. escapement is in tenths of a degree and also serves as the orientation,
        // so the letters turn together with the line.
        uint16_t *wide = U_Utf8ToUtf16le(face, 0, nullptr);
        U_LOGFONT lf = logfont_set(height, 0, escapement, escapement, weight, italic, 0, 0, U_ANSI_CHARSET,
            U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, wide);
        std::free(wide);
        uint32_t ih = 0;
        Add(extcreatefontindirectw_set(&ih, m_eht, reinterpret_cast<char *>(&lf), nullptr));
        return ih;
    }
    void Select(uint32_t ih) { Add(selectobject_set(ih, m_eht)); }
    // Clears just the local copy of the handle. The caller's copy still names the slot, which the
    // next object created may take.
    void Delete(uint32_t ih) { Add(deleteobject_set(&ih, m_eht)); }
    void PenAndBrush(uint32_t pen, uint32_t brush)
    {
        Select(pen);
        Select(brush);
    }

    // Text with the same advance for every character.
    void Text(int x, int y, const char *utf8, int advance, uint32_t options = U_ETO_NONE,
        U_RECTL rect = U_RECTL { 0, 0, -1, -1 })
    {
        // The count is in UTF-16 units, not bytes: "Ação" has six bytes in UTF-8 but four units,
        // and dx needs one entry for each unit. Fixed advances make the layout independent of the
        // fonts installed.
        size_t count = 0;
        uint16_t *wide = U_Utf8ToUtf16le(utf8, 0, &count);
        std::vector<uint32_t> dx(count, uint32_t(advance));
        char *text = emrtext_set(point32_set(x, y), U_NUM_STR(count), 2, wide, options, rect, dx.data());
        // The text block is copied into the record, so both buffers are freed after it. rect has
        // an effect only when options ask for filling or clipping.
        Add(U_EMREXTTEXTOUTW_set(kNoBounds, U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(text)));
        std::free(text);
        std::free(wide);
    }

    void Finish()
    {
        // The end record must be in before emf_finish, which completes the header and writes the
        // file. The handle table is needed until then, so both are freed last.
        Add(U_EMREOF_set(0, nullptr, m_et));
        if (emf_finish(m_et, m_eht))
            Die("cannot write " + m_name);
        emf_free(&m_et);
        emf_htable_free(&m_eht);
    }

private:
    std::string m_name;
    EMFTRACK *m_et = nullptr;
    EMFHANDLES *m_eht = nullptr;
};

U_RECTL R(int l, int t, int r, int b)
{
    return U_RECTL { l, t, r, b };
}
U_POINTL P(int x, int y)
{
    return point32_set(x, y);
}
U_POINT16 P16(int x, int y)
{
    // Cuts to 16 bits without a check; the pictures keep their coordinates within that range.
    return point16_set(int16_t(x), int16_t(y));
}

void EmfLines()
{
    TEmf e("emf_lines.emf");
    const uint32_t red = e.Pen(U_PS_SOLID, 3, kRed);
    e.Select(red);
    e.Add(U_EMRMOVETOEX_set(P(20, 20)));
    e.Add(U_EMRLINETO_set(P(180, 20)));
    // The new pen is selected before the red one is deleted, so the deleted object is not in use.
    // Its slot is free again for the green pen below.
    const uint32_t blue = e.Pen(U_PS_SOLID, 0, kBlue);
    e.Select(blue);
    e.Delete(red);
    const U_POINTL line[] = { P(20, 40), P(100, 70), P(180, 40) };
    e.Add(U_EMRPOLYLINE_set(kNoBounds, 3, line));
    e.Select(e.Pen(U_PS_SOLID, 5, kGreen));
    const U_POINT16 zigzag[] = { P16(20, 100), P16(60, 130), P16(100, 100), P16(140, 130) };
    e.Add(U_EMRPOLYLINE16_set(kNoBounds, 4, zigzag));
    // The two records ending in "TO" start at the current position and move it on: from (150, 90)
    // to (190, 90) and (190, 140), from where the 16-bit one goes on to (150, 140).
    e.Add(U_EMRMOVETOEX_set(P(150, 90)));
    const U_POINTL to[] = { P(190, 90), P(190, 140) };
    e.Add(U_EMRPOLYLINETO_set(kNoBounds, 2, to));
    const U_POINT16 to16[] = { P16(150, 140) };
    e.Add(U_EMRPOLYLINETO16_set(kNoBounds, 1, to16));
    e.Finish();
}

void EmfPens()
{
    TEmf e("emf_pens.emf");
    e.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    const uint32_t styles[] = { U_PS_DASH, U_PS_DOT, U_PS_DASHDOT, U_PS_DASHDOTDOT };
    for (int i = 0; i < 4; ++i) {
        const uint32_t pen = e.Pen(styles[i], 0, kBlack);
        e.Select(pen);
        e.Add(U_EMRMOVETOEX_set(P(10, 15 + 15 * i)));
        e.Add(U_EMRLINETO_set(P(190, 15 + 15 * i)));
        // The stock pen takes the place of the dashed one, which can then be deleted. Each round
        // thus creates its pen in the same slot.
        e.Select(U_BLACK_PEN);
        e.Delete(pen);
    }
    // From here on the gaps of a dashed pen are filled with the background colour, yellow, where
    // the four lines above left them open.
    e.Add(U_EMRSETBKMODE_set(U_OPAQUE));
    e.Add(U_EMRSETBKCOLOR_set(kYellow));
    e.Select(e.Pen(U_PS_DASH, 0, kRed));
    e.Add(U_EMRMOVETOEX_set(P(10, 75)));
    e.Add(U_EMRLINETO_set(P(190, 75)));
    e.Select(e.Pen(U_PS_DASH, 4, kBlue)); // wide: drawn solid
    e.Add(U_EMRMOVETOEX_set(P(10, 90)));
    e.Add(U_EMRLINETO_set(P(190, 90)));
    // A geometric pen keeps its dashes at width 4, unlike the simple pen above. Flat caps keep the
    // dashes from growing into the gaps.
    e.Select(e.ExtPen(U_PS_GEOMETRIC | U_PS_DASH | U_PS_ENDCAP_FLAT, 4, kMagenta));
    e.Add(U_EMRMOVETOEX_set(P(10, 105)));
    e.Add(U_EMRLINETO_set(P(190, 105)));
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, Rgb(128, 128, 128)));
    e.Add(U_EMRRECTANGLE_set(R(10, 115, 60, 145)));
    // This pen draws inside the rectangle: its 6 units lie within 80 to 140, where a solid pen
    // would put half of them outside.
    e.PenAndBrush(e.Pen(U_PS_INSIDEFRAME, 6, kDarkGreen), U_NULL_BRUSH);
    e.Add(U_EMRELLIPSE_set(R(80, 115, 140, 145)));
    e.Finish();
}

void EmfBrushes()
{
    TEmf e("emf_brushes.emf");
    e.Select(U_NULL_PEN);
    e.Select(e.Brush(U_BS_SOLID, kOrange));
    e.Add(U_EMRRECTANGLE_set(R(10, 10, 60, 50)));
    e.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // The six hatch styles are numbered 0 to 5, side by side: the last starts at 10 + 5 * 31 = 165
    // and ends at 193. With a transparent background just the hatch lines are drawn.
    for (uint32_t hatch = 0; hatch < 6; ++hatch) {
        e.Select(e.Brush(U_BS_HATCHED, kBlue, hatch));
        const int x = 10 + int(hatch) * 31;
        e.Add(U_EMRRECTANGLE_set(R(x, 60, x + 28, 100)));
    }
    // The same kind of brush with an opaque background: the space between the red lines gets the
    // pale yellow.
    e.Add(U_EMRSETBKMODE_set(U_OPAQUE));
    e.Add(U_EMRSETBKCOLOR_set(Rgb(255, 255, 200)));
    e.Select(e.Brush(U_BS_HATCHED, kRed, U_HS_CROSS));
    e.Add(U_EMRRECTANGLE_set(R(70, 10, 130, 50)));
    e.PenAndBrush(U_BLACK_PEN, U_GRAY_BRUSH);
    e.Add(U_EMRRECTANGLE_set(R(140, 10, 190, 50)));
    e.Select(U_NULL_BRUSH);
    e.Add(U_EMRRECTANGLE_set(R(10, 110, 190, 140)));
    e.Finish();
}

// DamagedEmf makes most of its files from this picture and picks a record by its index, so a
// change to the first records here changes those files too.
void EmfShapes()
{
    TEmf e("emf_shapes.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 2, kBlack), e.Brush(U_BS_SOLID, kLightBlue));
    e.Add(U_EMRRECTANGLE_set(R(10, 10, 90, 60)));
    // The size is that of the whole corner ellipse, so the radii are 15 and 10.
    e.Add(U_EMRROUNDRECT_set(R(110, 10, 190, 60), sizel_set(30, 20)));
    e.Add(U_EMRELLIPSE_set(R(10, 80, 90, 140)));
    e.PenAndBrush(e.Pen(U_PS_SOLID, 0, kRed), e.Brush(U_BS_SOLID, kGreen));
    e.Add(U_EMRELLIPSE_set(R(110, 80, 190, 140)));
    e.Finish();
}

void EmfArcs()
{
    TEmf e("emf_arcs.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 2, kBlack), e.Brush(U_BS_SOLID, kYellow));
    // The two points only give directions from the centre. The default direction is anticlockwise,
    // so from the right to the top this arc covers the upper right quarter, and an arc is not
    // filled.
    e.Add(U_EMRARC_set(R(10, 10, 90, 70), P(90, 40), P(50, 10)));
    e.Add(U_EMRCHORD_set(R(110, 10, 190, 70), P(190, 10), P(110, 70)));
    // Anticlockwise from the right to the bottom, the pie covers three quarters.
    e.Add(U_EMRPIE_set(R(10, 80, 90, 140), P(90, 110), P(50, 140)));
    // With the direction reversed, the same two directions, right to top, give three quarters
    // instead of one.
    e.Add(U_EMRSETARCDIRECTION_set(U_AD_CLOCKWISE));
    e.Add(U_EMRARC_set(R(110, 80, 190, 140), P(190, 110), P(150, 80)));
    e.Finish();
}

void EmfPolygons()
{
    TEmf e("emf_polygons.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 1, kBlack), e.Brush(U_BS_SOLID, kRed));
    e.Add(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    const U_POINTL triangle[] = { P(10, 10), P(90, 10), P(50, 60) };
    e.Add(U_EMRPOLYGON_set(kNoBounds, 3, triangle));
    e.Select(e.Brush(U_BS_SOLID, kGreen));
    const U_POINT16 triangle16[] = { P16(110, 10), P16(190, 10), P16(150, 60) };
    e.Add(U_EMRPOLYGON16_set(kNoBounds, 3, triangle16));
    // Two polygons of four points each. Both squares run the same way round, which makes the fill
    // mode matter: alternate leaves the inner square open, winding, set further down for the
    // 16-bit pair, fills it.
    const uint32_t counts[] = { 4, 4 };
    e.Select(e.Brush(U_BS_SOLID, kBlue));
    const U_POINTL squares[]
        = { P(10, 80), P(90, 80), P(90, 140), P(10, 140), P(30, 95), P(70, 95), P(70, 125), P(30, 125) };
    e.Add(U_EMRPOLYPOLYGON_set(kNoBounds, 2, counts, 8, squares));
    e.Add(U_EMRSETPOLYFILLMODE_set(U_WINDING));
    e.Select(e.Brush(U_BS_SOLID, kMagenta));
    const U_POINT16 squares16[] = { P16(110, 80), P16(190, 80), P16(190, 140), P16(110, 140), P16(130, 95),
        P16(170, 95), P16(170, 125), P16(130, 125) };
    e.Add(U_EMRPOLYPOLYGON16_set(kNoBounds, 2, counts, 8, squares16));
    // Separate lines of two points each: the end of one is not joined to the start of the next,
    // and the brush is not used.
    const uint32_t lineCounts[] = { 2, 2 };
    const U_POINTL lines[] = { P(10, 70), P(190, 70), P(100, 65), P(100, 75) };
    e.Add(U_EMRPOLYPOLYLINE_set(kNoBounds, 2, lineCounts, 4, lines));
    const U_POINT16 lines16[] = { P16(10, 147), P16(190, 147), P16(100, 143), P16(100, 150) };
    e.Add(U_EMRPOLYPOLYLINE16_set(kNoBounds, 2, lineCounts, 4, lines16));
    e.Finish();
}

void EmfBezier()
{
    TEmf e("emf_bezier.emf");
    e.Select(e.Pen(U_PS_SOLID, 2, kBlue));
    // The first point is the start, then each curve takes two control points and an end, so the
    // count is 3n + 1. The records ending in "TO" leave out the start.
    const U_POINTL curve[] = { P(10, 70), P(40, 10), P(70, 130), P(100, 70) };
    e.Add(U_EMRPOLYBEZIER_set(kNoBounds, 4, curve));
    const U_POINT16 curve16[] = { P16(110, 70), P16(140, 10), P16(170, 130), P16(190, 70) };
    e.Add(U_EMRPOLYBEZIER16_set(kNoBounds, 4, curve16));
    e.Add(U_EMRMOVETOEX_set(P(10, 140)));
    const U_POINTL to[] = { P(50, 100), P(90, 100), P(130, 140) };
    e.Add(U_EMRPOLYBEZIERTO_set(kNoBounds, 3, to));
    // Starts at (130, 140), where the curve before it ended; that record has moved the current
    // position.
    const U_POINT16 to16[] = { P16(150, 120), P16(170, 120), P16(190, 140) };
    e.Add(U_EMRPOLYBEZIERTO16_set(kNoBounds, 3, to16));
    e.Select(e.Pen(U_PS_SOLID, 1, kRed));
    // Built by hand: libuemf sizes this record one byte short.
    const int32_t drawn[] = { U_EMR_POLYDRAW, 64, 0, 0, -1, -1, 4, 10, 80, 60, 80, 60, 95, 35, 95 };
    const uint8_t types[] = { U_PT_MOVETO, U_PT_LINETO, U_PT_LINETO, U_PT_LINETO | U_PT_CLOSEFIGURE };
    // The 15 numbers take 60 bytes and the four types the other 4, which makes the 64 stated in
    // the record. The types follow the points, one byte each, and the last one also closes the
    // figure back to (10, 80). The block comes from malloc because Add has it freed.
    char *polyDraw = static_cast<char *>(std::malloc(64));
    std::memcpy(polyDraw, drawn, sizeof drawn);
    std::memcpy(polyDraw + sizeof drawn, types, sizeof types);
    e.Add(polyDraw);
    e.Finish();
}

void EmfPath()
{
    TEmf e("emf_path.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 2, kBlack), e.Brush(U_BS_SOLID, kOrange));
    // Between begin and end nothing is drawn: the lines and the curve are collected, then painted
    // as one shape with the pen and brush selected at that time.
    e.Add(U_EMRBEGINPATH_set());
    e.Add(U_EMRMOVETOEX_set(P(20, 20)));
    e.Add(U_EMRLINETO_set(P(80, 20)));
    const U_POINTL curve[] = { P(100, 40), P(100, 60), P(80, 80) };
    e.Add(U_EMRPOLYBEZIERTO_set(kNoBounds, 3, curve));
    e.Add(U_EMRLINETO_set(P(20, 80)));
    // Draws the missing side from (20, 80) back to (20, 20), with a proper join at the corner.
    e.Add(U_EMRCLOSEFIGURE_set());
    e.Add(U_EMRENDPATH_set());
    e.Add(U_EMRSTROKEANDFILLPATH_set(kNoBounds));

    e.Select(e.Brush(U_BS_SOLID, kBlue));
    // In this mode the ellipse inside the rectangle becomes a hole. Both are collected in one
    // path, and filling it draws no outline.
    e.Add(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    e.Add(U_EMRBEGINPATH_set());
    e.Add(U_EMRRECTANGLE_set(R(110, 20, 180, 80)));
    e.Add(U_EMRELLIPSE_set(R(120, 30, 170, 70)));
    e.Add(U_EMRENDPATH_set());
    e.Add(U_EMRFILLPATH_set(kNoBounds));

    e.Select(e.Pen(U_PS_SOLID, 3, kRed));
    e.Add(U_EMRBEGINPATH_set());
    e.Add(U_EMRMOVETOEX_set(P(20, 100)));
    e.Add(U_EMRLINETO_set(P(180, 140)));
    e.Add(U_EMRENDPATH_set());
    e.Add(U_EMRSTROKEPATH_set(kNoBounds));

    // The ellipse becomes the clip region and is not drawn itself. The green rectangle after it is
    // larger and shows just inside the ellipse. It comes last since the clip stays in force to the
    // end.
    e.Add(U_EMRBEGINPATH_set());
    e.Add(U_EMRELLIPSE_set(R(100, 95, 190, 145)));
    e.Add(U_EMRENDPATH_set());
    e.Add(U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, kGreen));
    e.Add(U_EMRRECTANGLE_set(R(0, 95, 200, 150)));
    e.Finish();
}

void EmfMapping()
{
    TEmf e("emf_mapping.emf");
    e.Select(U_NULL_PEN);
    // 4000 x 3000 units fall on 200 x 150 pixels, 20 units a pixel, counted from (1000, 1000):
    // 1200 lands on 10 and 2000 on 50.
    e.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    e.Add(U_EMRSETWINDOWORGEX_set(P(1000, 1000)));
    e.Add(U_EMRSETWINDOWEXTEX_set(sizel_set(4000, 3000)));
    e.Add(U_EMRSETVIEWPORTORGEX_set(P(0, 0)));
    e.Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 150)));
    e.Select(e.Brush(U_BS_SOLID, kRed));
    e.Add(U_EMRRECTANGLE_set(R(1200, 1200, 2000, 2000)));

    // Isotropic takes the smaller of the two scales for both axes: 200 / 100 and 150 / 100 give
    // 1.5. The window origin is still 1000, so 1040 to 1080 becomes 60 to 120, and 1020 to 1060
    // becomes 30 to 90.
    e.Add(U_EMRSETMAPMODE_set(U_MM_ISOTROPIC));
    e.Add(U_EMRSETWINDOWEXTEX_set(sizel_set(100, 100)));
    e.Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 150)));
    e.Select(e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(1040, 1020, 1080, 1060)));

    // A unit is now 0.1 mm, one pixel on this device, and y grows upwards. With the viewport
    // origin at 150 the heights 10 and 60 land on 140 and 90.
    e.Add(U_EMRSETMAPMODE_set(U_MM_LOMETRIC));
    e.Add(U_EMRSETWINDOWORGEX_set(P(0, 0)));
    e.Add(U_EMRSETVIEWPORTORGEX_set(P(0, 150)));
    e.Select(e.Brush(U_BS_SOLID, kGreen));
    e.Add(U_EMRRECTANGLE_set(R(140, 10, 190, 60)));

    // The extents of the metric mode stay and can now be changed. Halving the horizontal one puts
    // 300 to 360 on 150 to 180; vertically 100 and 130 land on 50 and 20.
    e.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    e.Add(U_EMRSCALEVIEWPORTEXTEX_set(1, 2, 1, 1));
    e.Select(e.Brush(U_BS_SOLID, kMagenta));
    e.Add(U_EMRRECTANGLE_set(R(300, 100, 360, 130)));
    e.Finish();
}

// y points down, so a positive angle turns clockwise on the picture. The last two values put the
// centre back in its place: for 90 degrees about (100, 75) they are 175 and -25, and (100, 75)
// maps to itself.
U_XFORM Rotation(double degrees, double cx, double cy)
{
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // about (cx, cy): p' = R (p - c) + c
    return xform_set(U_FLOAT(c), U_FLOAT(s), U_FLOAT(-s), U_FLOAT(c), U_FLOAT(cx - c * cx + s * cy),
        U_FLOAT(cy - s * cx - c * cy));
}

void EmfWorld()
{
    TEmf e("emf_world.emf");
    e.Select(U_NULL_PEN);
    e.Add(U_EMRSETWORLDTRANSFORM_set(Rotation(30, 100, 75)));
    e.Select(e.Brush(U_BS_SOLID, kRed));
    e.Add(U_EMRRECTANGLE_set(R(70, 55, 130, 95)));
    // Left multiplication applies the new matrix first: the rectangle shrinks to 70 to 100 by 50
    // to 70 and is then turned with the rotation already set.
    e.Add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(0.5f, 0, 0, 0.5f, 0, 0), U_MWT_LEFTMULTIPLY));
    e.Select(e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(140, 100, 200, 140)));
    // Resets the transform; the matrix in the record is ignored in this mode.
    e.Add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 0, 0), U_MWT_IDENTITY));
    e.Select(e.Brush(U_BS_SOLID, kGreen));
    e.Add(U_EMRRECTANGLE_set(R(150, 110, 190, 140)));
    e.Add(U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 10, 0)));
    // Right multiplication applies the scale after the shift: x = 0 becomes (0 + 10) * 2 = 20, and
    // 20 becomes 60. In the other order 0 would end up at 10.
    e.Add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(2, 0, 0, 2, 0, 0), U_MWT_RIGHTMULTIPLY));
    e.Select(e.Brush(U_BS_SOLID, kMagenta));
    e.Add(U_EMRRECTANGLE_set(R(0, 60, 20, 70)));
    e.Finish();
}

void EmfSaveDc()
{
    TEmf e("emf_savedc.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 2, kRed), e.Brush(U_BS_SOLID, kYellow));
    // Saves pen, brush, mapping and clip together; the records up to the restore change each of
    // them.
    e.Add(U_EMRSAVEDC_set());
    e.PenAndBrush(e.Pen(U_PS_SOLID, 2, kBlue), e.Brush(U_BS_SOLID, kGreen));
    e.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    e.Add(U_EMRSETWINDOWEXTEX_set(sizel_set(100, 75)));
    e.Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 150)));
    // In logical units, which are two pixels each by now: the clip ends at pixel 100. The
    // rectangle would reach from 20 to 180 and is cut there.
    e.Add(U_EMRINTERSECTCLIPRECT_set(R(0, 0, 50, 75)));
    e.Add(U_EMRRECTANGLE_set(R(10, 10, 90, 60)));
    // -1 means the state saved last. The next rectangle comes out in red and yellow, at one pixel
    // a unit and without the clip.
    e.Add(U_EMRRESTOREDC_set(-1));
    e.Add(U_EMRRECTANGLE_set(R(10, 100, 190, 140)));
    e.Finish();
}

void EmfObjects()
{
    TEmf e("emf_objects.emf");
    const uint32_t red = e.Pen(U_PS_SOLID, 3, kRed);
    const uint32_t blue = e.Brush(U_BS_SOLID, kBlue);
    e.PenAndBrush(red, blue);
    e.Add(U_EMRRECTANGLE_set(R(10, 10, 60, 60)));
    e.Delete(red); // the selected pen stays in use
    e.Add(U_EMRRECTANGLE_set(R(70, 10, 120, 60)));
    e.Select(e.Pen(U_PS_SOLID, 3, kGreen)); // takes the freed slot
    e.Add(U_EMRRECTANGLE_set(R(130, 10, 180, 60)));
    e.PenAndBrush(U_BLACK_PEN, U_WHITE_BRUSH);
    e.Add(U_EMRRECTANGLE_set(R(10, 80, 60, 130)));
    e.Select(U_NULL_BRUSH);
    // Goes past Select, since the handle table has not given out this number. The null brush has
    // to stay selected, so the next rectangle is a bare outline.
    e.Add(U_EMRSELECTOBJECT_set(99)); // beyond the table: ignored
    e.Add(U_EMRRECTANGLE_set(R(70, 80, 120, 130)));
    // The brush was not deleted, so its handle still works after other brushes have been selected.
    e.Select(blue);
    e.Add(U_EMRRECTANGLE_set(R(130, 80, 180, 130)));
    e.Finish();
}

void EmfText()
{
    TEmf e("emf_text.emf");
    e.Select(e.Font("Arial", -20));
    e.Add(U_EMRSETTEXTCOLOR_set(kDarkBlue));
    e.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    e.Text(10, 30, "Ação", 12);
    // The advances fix the width, 6 * 11 = 66, so centring at 100 puts the start at 67. The next
    // text is 7 * 10 = 70 wide and, ending at 190, starts at 120.
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_CENTER));
    e.Text(100, 40, "Centro", 11);
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_BOTTOM | U_TA_RIGHT));
    e.Text(190, 90, "Direita", 10);
    e.Select(e.Font("Times New Roman", -18, U_FW_BOLD, true));
    e.Add(U_EMRSETBKMODE_set(U_OPAQUE));
    e.Add(U_EMRSETBKCOLOR_set(kYellow));
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
    e.Text(10, 100, "Negrito", 11);
    e.Select(e.Font("Courier New", -16));
    e.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    e.Add(U_EMRSETTEXTCOLOR_set(kRed));
    // With this flag the text starts at the current position, not at the point in the record, and
    // moves it on: "AB" starts at 10 and "CD" at 30.
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_UPDATECP));
    e.Add(U_EMRMOVETOEX_set(P(10, 125)));
    e.Text(0, 0, "AB", 10);
    e.Text(0, 0, "CD", 10);
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_TOP));
    e.Add(U_EMRSETBKCOLOR_set(Rgb(144, 238, 144)));
    // The option fills the given rectangle with the background colour even though the background
    // mode is transparent.
    e.Text(155, 125, "x", 10, U_ETO_OPAQUE, R(150, 120, 195, 145));
    e.Finish();
}

void EmfTextRotated()
{
    TEmf e("emf_text_rotated.emf");
    e.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    e.Add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    // 900 tenths of a degree is a quarter turn anticlockwise: the line runs upwards from (40, 140)
    // and its eight advances of 9 end at y = 68.
    e.Select(e.Font("Arial", -16, U_FW_NORMAL, false, 900));
    e.Text(40, 140, "Vertical", 9);
    e.Select(e.Font("Arial", -16, U_FW_NORMAL, false, 450));
    e.Text(100, 120, "Diagonal", 9);
    e.Finish();
}

// rects must hold at least one rectangle. The header needs the box around them all: for 10 to 30
// and 170 to 190 it is 10 to 190. The caller frees the result.
PU_RGNDATA Region(std::vector<U_RECTL> rects)
{
    U_RECTL bounds = rects[0];
    for (const U_RECTL &r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return rgndata_set(rgndataheader_set(U_NUM_RECTL(rects.size()), bounds), rects.data());
}

void EmfClip()
{
    TEmf e("emf_clip.emf");
    e.Select(U_NULL_PEN);
    e.Add(U_EMRINTERSECTCLIPRECT_set(R(40, 30, 160, 120)));
    e.Select(e.Brush(U_BS_SOLID, kGray));
    e.Add(U_EMRRECTANGLE_set(R(0, 0, 200, 150)));
    // The grey is already drawn when the hole is cut out of the clip, so the red covers the rest
    // and leaves grey in the middle.
    e.Add(U_EMREXCLUDECLIPRECT_set(R(80, 60, 120, 90)));
    e.Select(e.Brush(U_BS_SOLID, kRed));
    e.Add(U_EMRRECTANGLE_set(R(0, 0, 200, 150)));
    // Back to no clipping: a region record without region, which libuemf's
    // writer does not make.
    char *reset = static_cast<char *>(std::malloc(16));
    // The 0 is the size of the region data; with none, copy mode removes the clip. The line drawn
    // next lies at y = 140, below the old clip, and so shows that it is gone.
    const uint32_t fields[4] = { U_EMR_EXTSELECTCLIPRGN, 16, 0, U_RGN_COPY };
    std::memcpy(reset, fields, sizeof fields);
    e.Add(reset);
    e.Select(e.Pen(U_PS_SOLID, 1, kBlack));
    e.Add(U_EMRMOVETOEX_set(P(0, 140)));
    e.Add(U_EMRLINETO_set(P(200, 140)));
    PU_RGNDATA region = Region({ R(10, 5, 30, 25), R(170, 5, 190, 25) });
    // Copy replaces the clip by two separate squares, and the blue rectangle over the whole
    // picture shows in those two alone.
    e.Add(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, region));
    std::free(region);
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(0, 0, 200, 150)));
    e.Finish();
}

void EmfStretchDibits(int bits)
{
    TEmf e("emf_dib_" + std::to_string(bits) + "bpp.emf");
    TDib dib;
    MakeDib(dib, bits);
    // 8 x 6 pixels on 160 x 120 make squares of 20 units, so each source pixel can be told apart.
    // DamagedEmf changes the 24-bit file and expects this to be the first record after the header.
    e.Add(U_EMRSTRETCHDIBITS_set(kNoBounds, P(20, 15), P(160, 120), P(0, 0), P(kBmW, kBmH), U_DIB_RGB_COLORS,
        U_SRCCOPY, dib.info, uint32_t(dib.bits.size()), dib.bits.data()));
    e.Finish();
}

void EmfRle(int bits)
{
    TEmf e("emf_dib_rle" + std::to_string(bits) + ".emf");
    TDib dib;
    MakeRleDib(dib, bits);
    // Placed as in the uncompressed pictures, so that the result for the same depth has the same
    // colours at the same places.
    e.Add(U_EMRSTRETCHDIBITS_set(kNoBounds, P(20, 15), P(160, 120), P(0, 0), P(kBmW, kBmH), U_DIB_RGB_COLORS,
        U_SRCCOPY, dib.info, uint32_t(dib.bits.size()), dib.bits.data()));
    e.Finish();
}

// Raster operations over a blue field, and the blending blits.
void EmfRops()
{
    TEmf e("emf_rops.emf");
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(10, 10, 190, 140)));
    TDib checker, colours;
    MakeDib(checker, 1);
    const U_RGBQUAD blackWhite[] = { Quad(0, 0, 0), Quad(255, 255, 255) };
    // Overwrites the red and blue palette behind the header with black and white, the values for
    // which the raster operations are easy to foresee.
    std::memcpy(
        reinterpret_cast<char *>(checker.info) + sizeof(U_BITMAPINFOHEADER), blackWhite, sizeof blackWhite);
    MakeDib(colours, 24);
    auto stretch = [&](TDib &dib, U_POINTL at, U_POINTL size, uint32_t rop) {
        e.Add(U_EMRSTRETCHDIBITS_set(kNoBounds, at, size, P(0, 0), P(kBmW, kBmH), U_DIB_RGB_COLORS, rop,
            dib.info, uint32_t(dib.bits.size()), dib.bits.data()));
    };
    // AND leaves the blue field under white and gives black under black. OR, in the next call,
    // leaves it under black and gives white under white.
    stretch(checker, P(20, 15), P(80, 60), U_SRCAND);
    stretch(checker, P(100, 15), P(80, 60), U_SRCPAINT);
    stretch(colours, P(20, 80), P(50, 40), U_NOTSRCCOPY);
    const U_XFORM identity = xform_set(1, 0, 0, 1, 0, 0);
    // The transparent colour matches a single source pixel, the one at (0, 0), where red and green
    // are 0 and blue is 128. The field shows through there.
    e.Add(U_EMRTRANSPARENTBLT_set(kNoBounds, P(80, 80), P(50, 40), P(0, 0), P(kBmW, kBmH), identity, kBlack,
        U_DIB_RGB_COLORS, 0x00800000, colours.info, uint32_t(colours.bits.size()),
        colours.bits.data())); // COLORREF of (0, 0, 128)
    // The 128 is a constant opacity of about one half; the last 0 says that the pixels carry no
    // alpha of their own.
    e.Add(U_EMRALPHABLEND_set(kNoBounds, P(140, 80), P(40, 40), P(0, 0), P(kBmW, kBmH), identity, kBlack,
        U_DIB_RGB_COLORS, U_BLEND { 0, 0, 128, 0 }, colours.info, uint32_t(colours.bits.size()),
        colours.bits.data()));
    e.Finish();
}

void EmfBlits()
{
    TEmf e("emf_blits.emf");
    const U_XFORM identity = xform_set(1, 0, 0, 1, 0, 0);
    TDib topDown, eight;
    MakeDib(topDown, 24, true);
    MakeDib(eight, 8);
    e.Add(U_EMRBITBLT_set(kNoBounds, P(10, 10), P(kBmW, kBmH), P(0, 0), identity, kBlack, U_DIB_RGB_COLORS,
        U_SRCCOPY, topDown.info, uint32_t(topDown.bits.size()), topDown.bits.data()));
    e.Add(U_EMRSTRETCHBLT_set(kNoBounds, P(40, 10), P(120, 90), P(0, 0), P(kBmW, kBmH), identity, kBlack,
        U_DIB_RGB_COLORS, U_SRCCOPY, eight.info, uint32_t(eight.bits.size()), eight.bits.data()));
    // A negative width mirrors the picture: it runs from 190 leftwards to 150.
    e.Add(U_EMRSTRETCHBLT_set(kNoBounds, P(190, 110), P(-40, 30), P(0, 0), P(kBmW, kBmH), identity, kBlack,
        U_DIB_RGB_COLORS, U_SRCCOPY, topDown.info, uint32_t(topDown.bits.size()), topDown.bits.data()));
    e.Select(e.Brush(U_BS_SOLID, kGreen));
    // This operation takes the selected brush and no source, so the record carries no bitmap. The
    // black one after it needs neither brush nor source.
    e.Add(U_EMRBITBLT_set(kNoBounds, P(10, 110), P(30, 30), P(0, 0), identity, kBlack, U_DIB_RGB_COLORS,
        U_PATCOPY, nullptr, 0, nullptr));
    e.Add(U_EMRBITBLT_set(kNoBounds, P(50, 110), P(20, 20), P(0, 0), identity, kBlack, U_DIB_RGB_COLORS,
        U_BLACKNESS, nullptr, 0, nullptr));
    e.Finish();
}

void EmfSkipped()
{
    TEmf e("emf_skipped.emf");
    // An EMF+ comment: "EMF+", then an EmfPlusHeader record.
    const char plus[] = { 'E', 'M', 'F', '+', 0x01, 0x40, 0x01, 0x00, 0x1c, 0, 0, 0, 0x10, 0, 0, 0, 0x02,
        0x10, (char)0xc0, (char)0xdb, 0x01, 0, 0, 0, 0x60, 0, 0, 0, 0x60, 0, 0, 0 };
    // The array has no terminating zero, so sizeof is the exact length. The comment draws nothing;
    // the shapes come from the ordinary records after it.
    e.Add(U_EMRCOMMENT_set(sizeof plus, plus));
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(20, 20, 100, 80)));
    // A record of a type that no version of the format defines.
    char *unknown = static_cast<char *>(std::calloc(1, 16));
    // Type and size. The size is what lets a player step over a record that it does not know, and
    // the ellipse after it shows that playing went on. calloc leaves the remaining bytes 0.
    const uint32_t head[2] = { 200, 16 };
    std::memcpy(unknown, head, sizeof head);
    e.Add(unknown);
    e.Select(e.Brush(U_BS_SOLID, kRed));
    e.Add(U_EMRELLIPSE_set(R(110, 40, 190, 120)));
    e.Finish();
}

// Shapes reaching far beyond the picture: only their visible parts count.
void EmfFar()
{
    TEmf e("emf_far.emf");
    e.PenAndBrush(e.Pen(U_PS_SOLID, 4, kBlack), e.Brush(U_BS_SOLID, kLightBlue));
    // What is left within the picture is a band from y = 40 to 110; the sides lie 20000 units
    // away.
    e.Add(U_EMRRECTANGLE_set(R(-20000, 40, 20000, 110)));
    e.Select(e.Pen(U_PS_SOLID, 3, kRed));
    e.Add(U_EMRMOVETOEX_set(P(-50000, 10)));
    // Rises by 20 over 100000 units, so it crosses the picture at y = 20, nearly level. Clipping
    // it coarsely would shift it visibly.
    e.Add(U_EMRLINETO_set(P(50000, 30)));
    e.Finish();
}

void EmfCostly()
{
    TEmf e("emf_costly.emf");
    e.PenAndBrush(U_NULL_PEN, e.Brush(U_BS_SOLID, kRed));
    // Each round fills the whole picture: 30000 pixels, 30 million in total. The blue corner comes
    // after them, so it tells whether a player got to the end or stopped on the way.
    for (int i = 0; i < 1000; ++i)
        e.Add(U_EMRRECTANGLE_set(R(0, 0, 200, 150)));
    e.Select(e.Brush(U_BS_SOLID, kBlue));
    e.Add(U_EMRRECTANGLE_set(R(180, 130, 200, 150)));
    e.Finish();
}

// ---------------------------------------------------------------------------
// WMF

class TWmf
{
public:
    explicit TWmf(std::string name, int width = 200, int height = 150, unsigned dpi = 96)
        : m_name(std::move(name))
    {
        if (wmf_start(Path(m_name).c_str(), 4096, 4096, &m_wt) || wmf_htable_create(32, 32, &m_wht))
            Die("cannot start " + m_name);
        // The header wants inches and turns them back into the box: 200 / 96 inches at 96 units
        // give 200. No mapping is recorded here; a picture that needs one adds it itself.
        U_PAIRF *size = U_PAIRF_set(float(width) / float(dpi), float(height) / float(dpi));
        char *header = U_WMRHEADER_set(size, dpi);
        std::free(size);
        if (!header || wmf_header_append(reinterpret_cast<U_METARECORD *>(header), m_wt, 1))
            Die("cannot write the header of " + m_name);
    }

    // As with the EMF writer, the record belongs to libuemf after this call, so changes to its
    // bytes have to be made before it.
    void Add(char *record)
    {
        if (!record || wmf_append(reinterpret_cast<U_METARECORD *>(record), m_wt, 1))
            Die("cannot add a record to " + m_name);
    }

    uint32_t Pen(uint16_t style, uint16_t width, U_COLORREF color)
    {
        uint32_t ih = 0;
        Add(wcreatepenindirect_set(&ih, m_wht, U_PEN_set(style, width, color)));
        return ih;
    }
    uint32_t Brush(uint16_t style, U_COLORREF color, uint16_t hatch = 0)
    {
        uint32_t ih = 0;
        Add(wcreatebrushindirect_set(&ih, m_wht, U_WLOGBRUSH_set(style, color, hatch)));
        return ih;
    }
    uint32_t Font(const char *face, int height, int escapement = 0)
    {
        // The face name is made of single bytes here, not UTF-16. It is copied, so the cast that
        // removes const is harmless to the literal.
        U_FONT *font = U_FONT_set(int16_t(height), 0, int16_t(escapement), int16_t(escapement), U_FW_NORMAL,
            0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
            U_DEFAULT_PITCH, const_cast<char *>(face));
        uint32_t ih = 0;
        Add(wcreatefontindirect_set(&ih, m_wht, font));
        std::free(font);
        return ih;
    }
    // A region of rectangles one band each. Built by hand: libuemf's region
    // layout lacks two bytes of the object's header.
    uint32_t Region(const std::vector<U_RECT16> &rects)
    {
        // Three words of record header, then eleven of the region's own header. The zeros at 0, 1,
        // 7 and 10 to 13 are filled in below, once the size and the box are known.
        std::vector<uint16_t> words = { 0, 0, 0x06FF, 0, 6, 0, 0, 0, uint16_t(rects.size()), 2, 0, 0, 0, 0 };
        int16_t l = rects[0].left, t = rects[0].top, r = rects[0].right, b = rects[0].bottom;
        for (const U_RECT16 &rect : rects) {
            // One band with a single span: the number of edges, top, bottom, left, right, and the
            // number again.
            words.insert(words.end(),
                { 2, uint16_t(rect.top), uint16_t(rect.bottom), uint16_t(rect.left), uint16_t(rect.right),
                    2 });
            l = std::min(l, rect.left);
            t = std::min(t, rect.top);
            r = std::max(r, rect.right);
            b = std::max(b, rect.bottom);
        }
        words[10] = uint16_t(l);
        words[11] = uint16_t(t);
        words[12] = uint16_t(r);
        words[13] = uint16_t(b);
        // Without the record's own three words. Two rectangles make 14 + 2 * 6 = 26 words, so the
        // region has 46 bytes.
        words[7] = uint16_t((words.size() - 3) * 2); // the region object's size in bytes
        // The record size counts 16-bit words and covers the first two of them.
        const uint32_t size = uint32_t(words.size());
        std::memcpy(words.data(), &size, 4);
        char *record = static_cast<char *>(std::malloc(words.size() * 2));
        std::memcpy(record, words.data(), words.size() * 2);
        uint32_t ih = 0;
        // The other objects get their slot from libuemf's setters; this record has none, so the
        // slot is taken by hand. Otherwise later handles would not match the slots that a player
        // gives out.
        if (wmf_htable_insert(&ih, m_wht))
            Die("object table full");
        Add(record);
        // The table counts from 1, the handles in the records from 0.
        return ih - 1;
    }
    void Select(uint32_t ih) { Add(wselectobject_set(ih, m_wht)); }
    // The caller's copy of the handle is left as it was, which WmfClip uses to name an emptied
    // slot.
    void Delete(uint32_t ih) { Add(wdeleteobject_set(&ih, m_wht)); }
    void PenAndBrush(uint32_t pen, uint32_t brush)
    {
        Select(pen);
        Select(brush);
    }
    // Sets the window alone; the viewport remains the whole picture. A window of 400 x 300 thus
    // draws at half a pixel a unit.
    void Anisotropic(int x, int y, int width, int height)
    {
        Add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        Add(U_WMRSETWINDOWORG_set(P16(x, y)));
        Add(U_WMRSETWINDOWEXT_set(P16(width, height)));
    }
    void ExtText(
        int x, int y, const char *win1252, int advance, uint16_t options = 0, U_RECT16 rect = { 0, 0, 0, 0 })
    {
        // One byte is one character in this encoding, so the length is also the number of
        // advances.
        const size_t count = std::strlen(win1252);
        std::vector<int16_t> dx(count, int16_t(advance));
        char *record = U_WMREXTTEXTOUT_set(P16(x, y), int16_t(count), options, win1252, dx.data(), rect);
        // The rectangle stands behind six bytes of record header and four 16-bit fields, hence 14.
        // It is in the record only when one of the two options is set.
        if (record
            && (options
                & (U_ETO_OPAQUE | U_ETO_CLIPPED))) // libuemf writes the rectangle's sides in another order
            std::memcpy(record + 14, &rect, sizeof rect);
        Add(record);
    }

    void Finish()
    {
        // The end record, then the writing, then the freeing: the same order as for an EMF, and
        // just as necessary.
        Add(U_WMREOF_set());
        if (wmf_finish(m_wt))
            Die("cannot write " + m_name);
        wmf_free(&m_wt);
        wmf_htable_free(&m_wht);
    }

private:
    std::string m_name;
    WMFTRACK *m_wt = nullptr;
    WMFHANDLES *m_wht = nullptr;
};

U_RECT16 R16(int l, int t, int r, int b)
{
    return U_RECT16 { int16_t(l), int16_t(t), int16_t(r), int16_t(b) };
}

void WmfShapes()
{
    TWmf w("wmf_shapes.wmf");
    // Makes the map mode record the first of the file. DamagedWmf changes the first record, so
    // another start here would change its files.
    w.Anisotropic(0, 0, 200, 150);
    const uint32_t red = w.Pen(U_PS_SOLID, 2, kRed);
    w.PenAndBrush(red, w.Brush(U_BS_SOLID, kLightBlue));
    w.Add(U_WMRRECTANGLE_set(R16(10, 10, 90, 60)));
    w.Add(U_WMRROUNDRECT_set(30, 20, R16(110, 10, 190, 60)));
    w.Add(U_WMRELLIPSE_set(R16(10, 80, 90, 140)));
    w.Select(w.Pen(U_PS_SOLID, 0, kBlue));
    // Deleted once the blue pen has replaced it. The slots are shared by pens, brushes and fonts,
    // so the lowest free one can go to an object of another kind.
    w.Delete(red);
    w.Select(w.Brush(U_BS_SOLID, kGreen)); // takes the red pen's slot
    const U_POINT16 triangle[] = { P16(110, 80), P16(190, 80), P16(150, 140) };
    w.Add(U_WMRPOLYGON_set(3, triangle));
    const U_POINT16 line[] = { P16(10, 145), P16(100, 145), P16(190, 70) };
    w.Add(U_WMRPOLYLINE_set(3, line));
    // Two triangles in one record, meeting at the point (105, 75).
    const uint16_t counts[] = { 3, 3 };
    const U_POINT16 pair[]
        = { P16(95, 65), P16(105, 75), P16(85, 75), P16(115, 65), P16(125, 75), P16(105, 75) };
    w.Add(U_WMRPOLYPOLYGON_set(2, counts, pair));
    w.Add(U_WMRMOVETO_set(P16(100, 0)));
    w.Add(U_WMRLINETO_set(P16(100, 8)));
    w.Finish();
}

// WmfSizes copies this file under other headers, so the picture must be written before those.
void WmfArcs()
{
    TWmf w("wmf_arcs.wmf");
    w.PenAndBrush(w.Pen(U_PS_SOLID, 2, kBlack), w.Brush(U_BS_SOLID, kYellow));
    w.Add(U_WMRARC_set(P16(90, 40), P16(50, 10), R16(10, 10, 90, 70)));
    w.Add(U_WMRCHORD_set(P16(190, 10), P16(110, 70), R16(110, 10, 190, 70)));
    w.Add(U_WMRPIE_set(P16(90, 110), P16(50, 140), R16(10, 80, 90, 140)));
    // WMF has no record for the direction, so arcs run anticlockwise. Swapping the ends is what
    // gives a different part: from the top to the right this way covers three quarters.
    w.Add(U_WMRPIE_set(P16(150, 80), P16(190, 110), R16(110, 80, 190, 140)));
    w.Finish();
}

void WmfMapping()
{
    TWmf w("wmf_mapping.wmf");
    // Two units a pixel, counted from (-100, -50): the red square lands on x 50 to 100 and y 25 to
    // 75.
    w.Anisotropic(-100, -50, 400, 300);
    w.PenAndBrush(w.Pen(U_PS_NULL, 0, kBlack), w.Brush(U_BS_SOLID, kRed));
    w.Add(U_WMRRECTANGLE_set(R16(0, 0, 100, 100)));
    // Moves the origin to (0, -50), so the same coordinates land 50 pixels further left, at 0 to
    // 50.
    w.Add(U_WMROFFSETWINDOWORG_set(P16(100, 0)));
    w.Select(w.Brush(U_BS_SOLID, kBlue));
    w.Add(U_WMRRECTANGLE_set(R16(0, 0, 100, 100)));
    w.Add(U_WMRSETWINDOWORG_set(P16(0, 0)));
    w.Add(U_WMRSETWINDOWEXT_set(P16(200, 150)));
    // One unit a pixel now, but shifted 100 pixels to the right: the green bar covers 100 to 140.
    w.Add(U_WMRSETVIEWPORTORG_set(P16(100, 0)));
    w.Select(w.Brush(U_BS_SOLID, kGreen));
    w.Add(U_WMRRECTANGLE_set(R16(0, 100, 40, 140)));
    char *extent = U_WMRSETVIEWPORTEXT_set(P16(100, 75));
    // Has to happen before Add, which gives the record away. With half the extent the square from
    // 100 to 180 lands on 150 to 190.
    extent[4] = char(U_WMR_SETVIEWPORTEXT); // libuemf writes the window's function here
    w.Add(extent);
    w.Select(w.Brush(U_BS_SOLID, kMagenta));
    w.Add(U_WMRRECTANGLE_set(R16(100, 0, 180, 80)));
    // GDI's text mode drops the extents but keeps the origins, so the yellow square still starts
    // at pixel 100.
    w.Add(U_WMRSETMAPMODE_set(U_MM_TEXT));
    w.Select(w.Brush(U_BS_SOLID, kYellow));
    w.Add(U_WMRRECTANGLE_set(R16(0, 130, 20, 150)));
    w.Finish();
}

void WmfText()
{
    TWmf w("wmf_text.wmf");
    w.Select(w.Font("Arial", -20));
    w.Add(U_WMRSETTEXTCOLOR_set(kDarkBlue));
    w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    // Windows-1252 bytes written as escapes, since the source is UTF-8. This record has no
    // advances, so the width comes from the player's own font.
    w.Add(U_WMRTEXTOUT_set(P16(10, 10), const_cast<char *>("A\xe7\xe3o \xe9")));
    w.Add(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_CENTER));
    w.ExtText(100, 70, "Centro", 11);
    w.Add(U_WMRSETTEXTALIGN_set(U_TA_TOP));
    w.Add(U_WMRSETBKCOLOR_set(kYellow));
    // The rectangle is filled in yellow first and the text goes on top; it does not move or cut
    // the text, which starts at its own point.
    w.ExtText(125, 95, "Caixa", 11, U_ETO_OPAQUE, R16(120, 90, 190, 120));
    w.Select(w.Font("Arial", -16, 900));
    w.Add(U_WMRSETTEXTALIGN_set(U_TA_BASELINE));
    w.Add(U_WMRTEXTOUT_set(P16(30, 140), const_cast<char *>("Sobe")));
    w.Finish();
}

void WmfStretchDib(int bits)
{
    TWmf w("wmf_dib_" + std::to_string(bits) + "bpp.wmf");
    TDib dib;
    MakeDib(dib, bits);
    // The same place and size as in the EMF pictures. DamagedWmf takes the 8-bit file and expects
    // this record to be the first.
    w.Add(U_WMRSTRETCHDIB_set(P16(20, 15), P16(160, 120), P16(0, 0), P16(kBmW, kBmH), U_DIB_RGB_COLORS,
        U_SRCCOPY, dib.info, uint32_t(dib.bits.size()), dib.bits.data()));
    w.Finish();
}

void WmfBlits()
{
    TWmf w("wmf_blits.wmf");
    TDib eight, top;
    MakeDib(eight, 8);
    MakeDib(top, 24, true);
    w.Add(U_WMRDIBSTRETCHBLT_set(P16(10, 10), P16(80, 60), P16(0, 0), P16(kBmW, kBmH), U_SRCCOPY, eight.info,
        uint32_t(eight.bits.size()), eight.bits.data()));
    w.Add(U_WMRDIBBITBLT_set(P16(100, 10), P16(kBmW, kBmH), P16(0, 0), U_SRCCOPY, top.info,
        uint32_t(top.bits.size()), top.bits.data()));
    w.Select(w.Brush(U_BS_SOLID, kRed));
    // No bitmap: the brush is the pattern. The blue square below asks for the same operation
    // through a record made for it.
    w.Add(U_WMRDIBBITBLT_set(P16(110, 60), P16(40, 40), P16(0, 0), U_PATCOPY, nullptr, 0, nullptr));
    w.Select(w.Brush(U_BS_SOLID, kBlue));
    w.Add(U_WMRPATBLT_set(P16(160, 60), P16(30, 30), U_PATCOPY));
    w.Finish();
}

// The old device-dependent bitmap: one bit per pixel, rows top first,
// padded to 16 bits; set bits are white.
void WmfBitmap16()
{
    TWmf w("wmf_bitmap16.wmf");
    // Two bytes a row: the 8 pixels fill the first and the second is padding. Row 0 becomes 0x55
    // and row 1 0xAA.
    std::vector<char> bits(2 * kBmH, 0);
    for (int y = 0; y < kBmH; ++y)
        for (int x = 0; x < kBmW; ++x)
            if ((x + y) % 2)
                bits[size_t(y * 2 + x / 8)] = char(bits[size_t(y * 2 + x / 8)] | (0x80 >> (x % 8)));
    U_BITMAP16 *bitmap = U_BITMAP16_set(0, kBmW, kBmH, 2, 1, bits.data());
    w.Add(U_WMRSTRETCHBLT_set(P16(20, 15), P16(160, 120), P16(0, 0), P16(kBmW, kBmH), U_SRCCOPY, bitmap));
    std::free(bitmap);
    w.Finish();
}

void WmfClip()
{
    TWmf w("wmf_clip.wmf");
    w.PenAndBrush(w.Pen(U_PS_NULL, 0, kBlack), w.Brush(U_BS_SOLID, kRed));
    w.Add(U_WMRINTERSECTCLIPRECT_set(R16(20, 20, 180, 130)));
    // Saved between the two clip changes, so that the restore undoes just the hole. The blue band
    // then crosses the place where the hole was and still ends at 20 and 180.
    w.Add(U_WMRSAVEDC_set());
    w.Add(U_WMREXCLUDECLIPRECT_set(R16(60, 50, 140, 100)));
    w.Add(U_WMRRECTANGLE_set(R16(0, 0, 200, 150)));
    w.Add(U_WMRRESTOREDC_set(-1));
    w.Select(w.Brush(U_BS_SOLID, kBlue));
    w.Add(U_WMRRECTANGLE_set(R16(0, 60, 200, 90)));
    // Both squares lie outside the first clip; they show green only if selecting a region replaces
    // the clip instead of narrowing it.
    const uint32_t corners = w.Region({ R16(5, 5, 15, 15), R16(185, 135, 195, 145) });
    w.Add(U_WMRSELECTCLIPREGION_set(uint16_t(corners)));
    w.Select(w.Brush(U_BS_SOLID, kGreen));
    w.Add(U_WMRRECTANGLE_set(R16(0, 0, 200, 150)));
    w.Delete(corners);
    w.Add(U_WMRSELECTCLIPREGION_set(uint16_t(corners))); // an empty slot: clipping ends
    // Lies below the first clip, so it shows only once clipping has ended. The record names region
    // and brush itself, so neither has to be selected.
    const uint32_t bar = w.Region({ R16(90, 140, 110, 148) });
    w.Add(U_WMRFILLREGION_set(uint16_t(bar), uint16_t(w.Brush(U_BS_SOLID, kMagenta))));
    w.Finish();
}

// A placeable header with another bounding box or resolution, its checksum
// made again.
void Replace(const std::string &from, const std::string &to, U_RECT16 box, uint16_t inch)
{
    TBytes bytes = ReadFile(from);
    // The box stands at byte 6 and the units per inch at 14. The checksum at 20 covers the ten
    // words before it and has to be computed after both changes. from and to may be the same file,
    // as it is read whole first.
    Put(bytes, 6, box);
    Put(bytes, 14, inch);
    int16_t words[10];
    std::memcpy(words, bytes.data(), sizeof words);
    Put(bytes, 20, U_16_checksum(words, 10));
    WriteFile(to, bytes);
}

void WmfSizes()
{
    {
        TWmf w("wmf_offset_box.wmf");
        w.PenAndBrush(w.Pen(U_PS_NULL, 0, kBlack), w.Brush(U_BS_SOLID, kBlue));
        w.Add(U_WMRRECTANGLE_set(R16(100, 50, 300, 200)));
        w.Select(w.Brush(U_BS_SOLID, kRed));
        w.Add(U_WMRRECTANGLE_set(R16(100, 50, 150, 100)));
        w.Finish();
    }
    // The writer makes boxes that start at 0, 0, so the true one is put in afterwards. It matches
    // the coordinates drawn above: the red square must appear in the top left corner.
    Replace("wmf_offset_box.wmf", "wmf_offset_box.wmf", R16(100, 50, 300, 200), 96);
    // No units per inch at all, with a valid checksum, so that a reader meets the zero and not a
    // checksum error.
    Replace("wmf_arcs.wmf", "wmf_inch0.wmf", R16(0, 0, 200, 150), 0);
    // 2880 and 1440 units at 1440 per inch make 2 inches by 1, a shape that differs from the
    // default box.
    Replace("wmf_arcs.wmf", "wmf_inch1440.wmf", R16(0, 0, 2880, 1440), 1440);
    Replace("wmf_arcs.wmf", "wmf_tie.wmf", R16(0, 0, 3, 1), 1016); // 7.5 and 2.5 hundredths of a millimetre
}

// ---------------------------------------------------------------------------
// Damaged files

std::vector<size_t> EmfRecords(const TBytes &bytes)
{
    std::vector<size_t> offsets;
    // Offset 4 of a record is its size in bytes. The data must be intact: a size of 0 would never
    // move on. Entry 0 is the header, so the first record of a picture is entry 1.
    for (size_t at = 0; at + 8 <= bytes.size(); at += Get<uint32_t>(bytes, at + 4))
        offsets.push_back(at);
    return offsets;
}

std::vector<size_t> WmfRecords(const TBytes &bytes)
{
    std::vector<size_t> offsets;
    // Starts behind both headers, so entry 0 is already the first record of the picture. Sizes are
    // in 16-bit words: a size of 5 moves on by 10 bytes.
    for (size_t at = U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER; at + 6 <= bytes.size();
         at += size_t(Get<uint32_t>(bytes, at)) * 2)
        offsets.push_back(at);
    return offsets;
}

// Works on a copy in memory, so from stays as it was. change may also shorten or lengthen the
// bytes.
template <class F> void Damage(const std::string &from, const std::string &to, F change)
{
    TBytes bytes = ReadFile(from);
    change(bytes);
    WriteFile(to, bytes);
}

// A file of one record between header and end, for the count checks.
std::string EmfOf(const std::string &name, char *record)
{
    // Returns the name so that the call can stand as the source argument of Damage. The given
    // record is entry 1.
    TEmf e(name);
    e.Add(record);
    e.Finish();
    return name;
}

void DamagedEmf()
{
    const std::string good = "emf_shapes.emf";
    // Entry 0 is the header and entries 1 and 2 create the pen and the brush, so the damage sits
    // behind an intact header and an intact record.
    const size_t record = EmfRecords(ReadFile(good))[2];
    // Half the file, rounded down to a multiple of four, so that the missing data is the fault and
    // not an odd length.
    Damage(good, "bad_emf_truncated.emf", [](TBytes &b) { b.resize(b.size() / 2 / 4 * 4); });
    Damage(good, "bad_emf_record_size0.emf", [&](TBytes &b) { Put<uint32_t>(b, record + 4, 0); });
    // Two bytes more break the rule that EMF records are multiples of four.
    Damage(good, "bad_emf_record_odd_size.emf",
        [&](TBytes &b) { Put<uint32_t>(b, record + 4, Get<uint32_t>(b, record + 4) + 2); });
    Damage(good, "bad_emf_record_beyond.emf", [&](TBytes &b) { Put<uint32_t>(b, record + 4, 0x10000000); });
    Damage(good, "bad_emf_no_eof.emf", [](TBytes &b) {
        // Cuts off the end record, then corrects the byte count at 48 and the record count at 52.
        // The missing end is thus the one thing wrong.
        b.resize(EmfRecords(b).back());
        Put<uint32_t>(b, 48, uint32_t(b.size()));
        Put<uint32_t>(b, 52, Get<uint32_t>(b, 52) - 1);
    });
    Damage(good, "bad_emf_frame.emf", [](TBytes &b) {
        // The frame's left side goes to 2000 and its right side to 0, a negative width.
        Put<int32_t>(b, 24, 2000);
        Put<int32_t>(b, 32, 0);
    });
    // Less than the fixed part of an EMF header, so the fields behind byte 40 would belong to no
    // record.
    Damage(good, "bad_emf_header_size.emf", [](TBytes &b) { Put<uint32_t>(b, 4, 40); });
    // One 64-bit zero clears width and height in millimetres together, by which a reader divides
    // to get its scale.
    Damage(good, "bad_emf_device_size.emf", [](TBytes &b) { Put<uint64_t>(b, 80, 0); });

    const U_POINTL two[] = { P(0, 0), P(10, 10) };
    Damage(EmfOf("tmp_points.emf", U_EMRPOLYLINE_set(kNoBounds, 2, two)), "bad_emf_huge_points.emf",
        [](TBytes &b) {
            // 8 * 0x20000001 leaves just 8 in 32 bits, so a careless size check would pass with
            // two points in the file.
            Put<uint32_t>(b, EmfRecords(b)[1] + 24, 0x20000001); // 8 x the count wraps in 32 bits
        });
    const uint32_t counts[] = { 2 };
    // The number of polygons: four bytes for each make exactly 2^32, which wraps to 0.
    Damage(EmfOf("tmp_polys.emf", U_EMRPOLYPOLYGON_set(kNoBounds, 1, counts, 2, two)),
        "bad_emf_huge_polys.emf", [](TBytes &b) { Put<uint32_t>(b, EmfRecords(b)[1] + 24, 0x40000000); });
    {
        TEmf e("tmp_text.emf");
        e.Text(10, 10, "texto", 10);
        e.Finish();
    }
    // Offset 44 holds the number of characters, far more than the five in the record.
    Damage("tmp_text.emf", "bad_emf_huge_text.emf",
        [](TBytes &b) { Put<uint32_t>(b, EmfRecords(b)[1] + 44, 0x7fffffff); });
    Damage("emf_dib_24bpp.emf", "bad_emf_huge_bitmap.emf", [](TBytes &b) {
        const size_t at = EmfRecords(b)[1];
        // The offset at 48 leads to the bitmap header, whose width and height follow its size
        // field. At 24 bits the new size would need about 30 GB.
        const size_t info = at + Get<uint32_t>(b, at + 48);
        Put<int32_t>(b, info + 4, 100000);
        Put<int32_t>(b, info + 8, 100000);
    });
    // Claims 20 bytes of pixels where 6 rows of 24 need 144.
    Damage("emf_dib_24bpp.emf", "bad_emf_short_bits.emf",
        [](TBytes &b) { Put<uint32_t>(b, EmfRecords(b)[1] + 60, 20); });
    // The helper files must go, since the check compares the names in the folder as well.
    for (const char *name : { "tmp_points.emf", "tmp_polys.emf", "tmp_text.emf" })
        std::remove(Path(name).c_str());
}

void DamagedWmf()
{
    const std::string good = "wmf_shapes.wmf";
    const size_t record = WmfRecords(ReadFile(good))[0];
    // XOR with a value other than 0 cannot give the old checksum back.
    Damage(
        good, "bad_wmf_checksum.wmf", [](TBytes &b) { Put<uint16_t>(b, 20, Get<uint16_t>(b, 20) ^ 0x1234); });
    Damage(good, "bad_wmf_truncated.wmf", [](TBytes &b) { b.resize(b.size() / 2); });
    Damage(good, "bad_wmf_record_size0.wmf", [&](TBytes &b) { Put<uint32_t>(b, record, 0); });
    Damage(good, "bad_wmf_record_beyond.wmf", [&](TBytes &b) { Put<uint32_t>(b, record, 0x00ffffff); });
    Damage(good, "bad_wmf_no_eof.wmf", [](TBytes &b) {
        b.resize(WmfRecords(b).back());
        // The size in the metafile header is made right again, in words, so that just the end
        // record is missing.
        Put<uint32_t>(b, U_SIZE_WMRPLACEABLE + 6, uint32_t((b.size() - U_SIZE_WMRPLACEABLE) / 2));
    });
    // The header's own size in words, which should be 9.
    Damage(good, "bad_wmf_header.wmf", [](TBytes &b) { Put<uint16_t>(b, U_SIZE_WMRPLACEABLE + 2, 5); });
    // Removes the placeable header, leaving a metafile that states no physical size.
    Damage(good, "bad_wmf_bare.wmf", [](TBytes &b) { b.erase(b.begin(), b.begin() + U_SIZE_WMRPLACEABLE); });
    // A box without width. Replace makes the checksum valid, so a reader gets as far as the box.
    Replace(good, "bad_wmf_box.wmf", R16(0, 0, 0, 150), 96);

    {
        TWmf w("tmp_points.wmf");
        const U_POINT16 triangle[] = { P16(0, 0), P16(10, 0), P16(5, 5) };
        w.Add(U_WMRPOLYGON_set(3, triangle));
        w.Add(U_WMRTEXTOUT_set(P16(0, 0), const_cast<char *>("texto")));
        w.Finish();
    }
    // The count is a 16-bit field right behind the record header: 65535 points, or -1 when read as
    // signed, with three in the file.
    Damage("tmp_points.wmf", "bad_wmf_huge_points.wmf",
        [](TBytes &b) { Put<uint16_t>(b, WmfRecords(b)[0] + 6, 0xffff); });
    // Entry 1 is the text record, whose length stands in the same place.
    Damage("tmp_points.wmf", "bad_wmf_huge_text.wmf",
        [](TBytes &b) { Put<uint16_t>(b, WmfRecords(b)[1] + 6, 0x7fff); });
    Damage("wmf_dib_8bpp.wmf", "bad_wmf_huge_bitmap.wmf", [](TBytes &b) {
        // The bitmap header follows 28 bytes of fields. The negative height means rows from the
        // top, so a reader has to take its absolute value before it checks the size.
        const size_t info = WmfRecords(b)[0] + 28;
        Put<int32_t>(b, info + 4, 100000);
        Put<int32_t>(b, info + 8, -100000);
    });
    std::remove(Path("tmp_points.wmf").c_str());

    WriteFile("bad_empty.wmf", TBytes());
    // Windows-1252 text, longer than a placeable header, so that a reader cannot turn it down for
    // its length alone.
    const std::string text = "Este arquivo n\xe3o \xe9 um metafile.\r\n";
    WriteFile("bad_text.wmf", TBytes(text.begin(), text.end()));
    const char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x08\0\0\0\x06\x08\x02\0\0\0";
    // sizeof counts the zeros inside, where strlen would stop at the first; the 1 taken off is the
    // literal's own terminator. The name ends in .emf although the bytes do not begin like one.
    WriteFile("bad_png.emf", TBytes(png, png + sizeof png - 1));
}

void WriteAll()
{
    // The order matters where one step reads what another wrote: WmfSizes needs wmf_arcs.wmf, and
    // the two damaging steps, which come last, need the shapes and some of the bitmap files.
    EmfLines();
    EmfPens();
    EmfBrushes();
    EmfShapes();
    EmfArcs();
    EmfPolygons();
    EmfBezier();
    EmfPath();
    EmfMapping();
    EmfWorld();
    EmfSaveDc();
    EmfObjects();
    EmfText();
    EmfTextRotated();
    EmfClip();
    for (int bits : { 1, 4, 8, 24, 32 })
        EmfStretchDibits(bits);
    EmfRle(8);
    EmfRle(4);
    EmfBlits();
    EmfRops();
    EmfSkipped();
    EmfFar();
    EmfCostly();
    WmfShapes();
    WmfArcs();
    WmfMapping();
    WmfText();
    for (int bits : { 1, 4, 8, 24 })
        WmfStretchDib(bits);
    WmfBlits();
    WmfBitmap16();
    WmfClip();
    WmfSizes();
    DamagedEmf();
    DamagedWmf();
}

// Whether the committed fixtures are what this program writes: the same
// names with the same bytes.
bool SameFiles(const std::filesystem::path &written, const std::filesystem::path &committed)
{
    namespace fs = std::filesystem;
    auto names = [](const fs::path &dir) {
        std::vector<std::string> list;
        for (const fs::directory_entry &entry : fs::directory_iterator(dir))
            list.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(list.begin(), list.end());
        return list;
    };
    bool same = names(written) == names(committed);
    if (!same)
        std::fprintf(stderr, "mkmetafixtures: the fixture files differ in name or number\n");
    for (const std::string &name : names(written)) {
        // ReadFile looks in g_out, so it is switched before each read. It is left at the committed
        // folder, and nothing may be written after that.
        g_out = written.string();
        const TBytes mine = ReadFile(name);
        g_out = committed.string();
        // A file absent from the committed folder is passed over here, as the comparison of the
        // names has already failed. The loop goes on after a difference, so one run reports them
        // all.
        if (fs::exists(committed / name) && ReadFile(name) != mine) {
            std::fprintf(stderr, "mkmetafixtures: %s differs from what it writes\n", name.c_str());
            same = false;
        }
    }
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        namespace fs = std::filesystem;
        // The process number keeps two checks running at once out of each other's folder.
        const fs::path scratch = fs::temp_directory_path() / ("mkmetafixtures-" + std::to_string(getpid()));
        fs::create_directories(scratch);
        g_out = scratch.string();
        WriteAll();
        const bool same = SameFiles(scratch, argv[2]);
        // The result is taken before this, since the comparison needs the files.
        fs::remove_all(scratch);
        return same ? 0 : 1;
    }
    if (argc != 2)
        Die("usage: mkmetafixtures <output folder> | --check <committed folder>");
    // The folder must exist already; only the check creates its own.
    g_out = argv[1];
    WriteAll();
    return 0;
}
