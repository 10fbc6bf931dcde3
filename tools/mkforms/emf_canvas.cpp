/*
 * Turns drawing calls into EMF records appended to one libuemf track, which Finish closes and
 * writes out. Pens, brushes and fonts are created on first use, cached with their handles and
 * selected through GdiState, which gets a callback that appends the record. A record that cannot
 * be built or appended throws std::runtime_error. Finish has to come last, because it frees the
 * track and the handle table that the drawing calls write to.
 */
#include "emf_canvas.h"

#include "dib.h"
#include "gdi_state.h"
#include "layout.h"
#include "text_metrics.h"

#include <uemf.h>

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

U_COLORREF Color(Rgb c)
{
    return colorref3_set(c.r, c.g, c.b);
}

U_RECTL Rectl(const Rect &r)
{
    return rectl_set(pointl_set(r.x, r.y), pointl_set(r.Right(), r.Bottom()));
}

// UTF-16 copy owned by the caller's scope.
struct Utf16
{
    explicit Utf16(const QString &s)
        : text(s.utf16(), s.utf16() + s.size())
    {
        // The range copied from the QString stops before its terminator; this null lets the array
        // serve as a C string.
        text.push_back(0);
    }
    uint16_t *data() { return text.data(); }
    std::vector<uint16_t> text;
};

} // namespace

struct EmfCanvas::Data
{
    EMFTRACK *et = nullptr;
    EMFHANDLES *eht = nullptr;
    int width = 0;
    int height = 0;

    struct Pen
    {
        int width;
        Rgb color;
        PenStyle style;
        uint32_t handle;
    };
    struct Brush
    {
        bool fill;
        Rgb color;
        uint32_t handle;
    };
    struct Font
    {
        FontSpec spec;
        uint32_t handle;
    };
    std::vector<Pen> pens;
    std::vector<Brush> brushes;
    std::vector<Font> fonts;
    GdiState state;

    void Append(char *rec)
    {
        // The last argument makes emf_append free rec once it is copied, so callers hand over
        // ownership. A null rec is what a failed builder function returns.
        if (!rec || emf_append(reinterpret_cast<U_ENHMETARECORD *>(rec), et, 1) != 0)
            throw std::runtime_error("EMF record could not be written");
    }
    void Select(uint32_t handle, uint32_t &current)
    {
        state.Select(handle, current, [this](uint32_t h) { Append(selectobject_set(h, eht)); });
    }
};

EmfCanvas::EmfCanvas(const QString &fileName, int width, int height, const QString &description)
    : d(std::make_unique<Data>())
{
    d->width = width;
    d->height = height;
    if (emf_start(QFile::encodeName(fileName).constData(), 1 << 20, 1 << 18, &d->et) != 0
        || emf_htable_create(128, 128, &d->eht) != 0)
        throw std::runtime_error("EMF writer could not start");

    U_SIZEL szlDev, szlMm;
    // device_size takes whole millimetres and pixels per millimetre: 18000 units become 180 mm and
    // 18000 pixels. The integer division drops any remainder, so a width of 18050 would also give
    // 180.
    device_size(width / 100, height / 100, 100.0f, &szlDev, &szlMm);
    // The frame holds the physical size: right - left is the width in 1/100 mm.
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(width, height));
    // Bounds include their last pixel, hence 17999 for a width of 18000.
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(width - 1, height - 1));
    // Description: application, NUL, title, NUL, NUL.
    QString desc = QStringLiteral("Pravinta mkforms") + QChar(0) + description + QChar(0);
    std::vector<uint16_t> text(desc.utf16(), desc.utf16() + desc.size());
    // Adds the second closing NUL; desc already ends with the first, and the size passed on counts
    // both.
    text.push_back(0);
    d->Append(U_EMRHEADER_set(
        bounds, frame, nullptr, static_cast<U_CBSTR>(text.size()), text.data(), szlDev, szlMm, 0));
    d->Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    d->Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
    d->Append(U_EMRSETPOLYFILLMODE_set(U_WINDING));
    d->Append(U_EMRSETSTRETCHBLTMODE_set(U_STRETCH_DELETESCANS));
}

EmfCanvas::~EmfCanvas()
{
    // Cleans up when Finish was not reached. After Finish both pointers are null and nothing is
    // left to free.
    if (d->et)
        emf_free(&d->et);
    if (d->eht)
        emf_htable_free(&d->eht);
}

void EmfCanvas::SetPen(int width, Rgb color, PenStyle style)
{
    if (width <= 0) {
        // The null pen is a stock object: it takes no table entry and Finish need not delete it.
        d->Select(U_NULL_PEN, d->state.pen);
        return;
    }
    for (const auto &p : d->pens)
        if (p.width == width && p.color == color && p.style == style) {
            d->Select(p.handle, d->state.pen);
            return;
        }
    uint32_t handle = 0;
    // For dashes the requested width only tells cached pens apart; the pen itself is written with
    // width 1.
    if (style == PenStyle::Dash) {
        // A cosmetic dashed pen: dashes keep their look at any scale.
        d->Append(createpen_set(&handle, d->eht, logpen_set(U_PS_DASH, point32_set(1, 0), Color(color))));
    } else {
        // A geometric pen has its width in logical units, so 40 is 0.4 mm and scales with the
        // picture. Flat caps end a line exactly at its end points.
        PU_EXTLOGPEN elp = extlogpen_set(U_PS_SOLID | U_PS_GEOMETRIC | U_PS_ENDCAP_FLAT | U_PS_JOIN_MITER,
            static_cast<uint32_t>(width), U_BS_SOLID, Color(color), 0, 0, nullptr);
        char *rec = extcreatepen_set(&handle, d->eht, nullptr, 0, nullptr, elp);
        // The record holds its own copy of the pen, so elp is freed here and rec by Append.
        std::free(elp);
        d->Append(rec);
    }
    d->pens.push_back({ width, color, style, handle });
    d->Select(handle, d->state.pen);
}

void EmfCanvas::SetBrush(bool fill, Rgb color)
{
    if (!fill) {
        d->Select(U_NULL_BRUSH, d->state.brush);
        return;
    }
    for (const auto &b : d->brushes)
        if (b.fill && b.color == color) {
            d->Select(b.handle, d->state.brush);
            return;
        }
    uint32_t handle = 0;
    d->Append(createbrushindirect_set(&handle, d->eht, logbrush_set(U_BS_SOLID, Color(color), 0)));
    d->brushes.push_back({ true, color, handle });
    d->Select(handle, d->state.brush);
}

void EmfCanvas::Line(int x1, int y1, int x2, int y2)
{
    d->Append(U_EMRMOVETOEX_set(pointl_set(x1, y1)));
    d->Append(U_EMRLINETO_set(pointl_set(x2, y2)));
}

void EmfCanvas::Rectangle(const Rect &r)
{
    d->Append(U_EMRRECTANGLE_set(Rectl(r)));
}

void EmfCanvas::RoundRect(const Rect &r, int corner)
{
    // The corner size is the full ellipse, so 600 rounds with a radius of 300.
    d->Append(U_EMRROUNDRECT_set(Rectl(r), sizel_set(corner, corner)));
}

void EmfCanvas::Ellipse(const Rect &r)
{
    d->Append(U_EMRELLIPSE_set(Rectl(r)));
}

void EmfCanvas::Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color)
{
    if (text.isEmpty())
        return;
    uint32_t handle = 0;
    for (const auto &f : d->fonts)
        if (f.spec == font)
            handle = f.handle;
    // Zero can mean "not found" because EMF reserves index 0 for the metafile itself.
    if (!handle) {
        Utf16 face(font.face);
        // A negative height asks for the character height instead of the cell height, as FontSpec
        // defines it. Escapement is repeated as orientation, since compatible graphics mode
        // expects the two to be equal.
        U_LOGFONT lf = logfont_set(-font.height, 0, font.escapement, font.escapement,
            font.bold ? U_FW_BOLD : U_FW_NORMAL, font.italic ? 1 : 0, 0, 0, U_ANSI_CHARSET,
            U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE,
            face.data());
        Utf16 style(QString(font.bold ? "Bold" : "Regular") + (font.italic ? " Italic" : ""));
        U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, face.data(), style.data(), 0, U_PAN_ALL1);
        d->Append(extcreatefontindirectw_set(&handle, d->eht, nullptr, reinterpret_cast<char *>(&elfw)));
        d->fonts.push_back({ font, handle });
    }
    d->Select(handle, d->state.font);

    d->state.TextAlign(align, [this](int flags) { d->Append(U_EMRSETTEXTALIGN_set(flags)); });
    d->state.TextColor(color, [this](Rgb c) { d->Append(U_EMRSETTEXTCOLOR_set(Color(c))); });

    const std::vector<int> advances = CharAdvances(text, font);
    // Storing each advance in the record fixes the spacing, whatever widths the player's own font
    // has.
    std::vector<uint32_t> dx(advances.begin(), advances.end());
    int width = 0;
    for (const int a : advances)
        width += a;
    Rect bounds { AlignedLeft(x, width, align), y - TextAscent(font), width,
        TextAscent(font) + TextDescent(font) };
    if (font.escapement != 0) // turned text: its bounds are those of the turned box, left to the player
        bounds = {};
    Utf16 chars(text);
    char *emrtext = emrtext_set(pointl_set(x, y), static_cast<U_NUM_STR>(text.size()), 2, chars.data(),
        U_ETO_NONE, U_RCL_DEF, dx.data());
    if (!emrtext)
        throw std::runtime_error("EMF text could not be built");
    char *rec = U_EMREXTTEXTOUTW_set(bounds.IsEmpty() ? U_RCL_DEF : Rectl(bounds), U_GM_COMPATIBLE, 1.0f,
        1.0f, reinterpret_cast<PU_EMRTEXT>(emrtext));
    std::free(emrtext);
    d->Append(rec);
}

void EmfCanvas::Bitmap(const Rect &dest, const QImage &image)
{
    const Dib dib = MakeDib(image);
    PU_BITMAPINFO bmi = bitmapinfo_set(dib.header, nullptr);
    char *rec = U_EMRSTRETCHDIBITS_set(Rectl(dest), pointl_set(dest.x, dest.y), pointl_set(dest.w, dest.h),
        pointl_set(0, 0), pointl_set(dib.width, dib.height), U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
        static_cast<uint32_t>(dib.pixels.size()), const_cast<char *>(dib.pixels.data()));
    std::free(bmi);
    d->Append(rec);
}

void EmfCanvas::Finish()
{
    // Stock objects replace the current ones first, since a selected object must not be deleted.
    // These records bypass state, so they are written whatever it holds.
    d->Append(selectobject_set(U_BLACK_PEN, d->eht));
    d->Append(selectobject_set(U_WHITE_BRUSH, d->eht));
    d->Append(selectobject_set(U_DEVICE_DEFAULT_FONT, d->eht));
    for (auto &p : d->pens)
        d->Append(deleteobject_set(&p.handle, d->eht));
    for (auto &b : d->brushes)
        d->Append(deleteobject_set(&b.handle, d->eht));
    for (auto &f : d->fonts)
        d->Append(deleteobject_set(&f.handle, d->eht));
    d->Append(U_EMREOF_set(0, nullptr, d->et));
    if (emf_finish(d->et, d->eht) != 0)
        throw std::runtime_error("EMF could not be finished");
    emf_free(&d->et);
    emf_htable_free(&d->eht);
}
