/*
 * Turns drawing calls into WMF records that libuemf gathers in memory. Pens, brushes and fonts are
 * created on first use, kept in a list with their handles and found again by their attributes,
 * while a GdiState tracks what is selected. The constructor writes the header and the mapping
 * before any drawing. Finish comes last: it deletes the objects, writes the file and then corrects
 * a size field in it. A step that fails throws std::runtime_error.
 */
#include "wmf_canvas.h"

#include "dib.h"
#include "gdi_state.h"
#include "layout.h"
#include "win1252.h"

#include <uwmf.h>

#include <QFile>
#include <QtEndian>
#include <cstdlib>
#include <stdexcept>

namespace {

U_COLORREF Color(Rgb c)
{
    return colorref3_set(c.r, c.g, c.b);
}

U_POINT16 Point(int x, int y)
{
    // Checked before the cast, which would wrap without notice: 40000 would become -25536 and the
    // shape would land on the wrong side.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767)
        throw std::runtime_error("WMF coordinate out of 16-bit range");
    return point16_set(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

U_RECT16 Rect16(const Rect &r)
{
    return U_RECT16_set(Point(r.x, r.y), Point(r.Right(), r.Bottom()));
}

} // namespace

struct WmfCanvas::Data
{
    WMFTRACK *wt = nullptr;
    WMFHANDLES *wht = nullptr;
    QString fileName;

    // Fields that a kind does not use hold fixed values (a brush has width 0, a font has Black and
    // style 0), so Find can compare them all.
    struct Object
    {
        int kind; // 0 pen, 1 brush, 2 font
        int width;
        Rgb color;
        int style;
        FontSpec font;
        uint32_t handle;
    };
    std::vector<Object> objects;
    GdiState state;

    void Append(char *rec)
    {
        // The setters return null on failure, which ends up here too. The 1 makes libuemf free the
        // record once it is appended, so a caller must not touch rec afterwards.
        if (!rec || wmf_append(reinterpret_cast<U_METARECORD *>(rec), wt, 1) != 0)
            throw std::runtime_error("WMF record could not be written");
    }
    void Select(uint32_t handle, uint32_t &current)
    {
        state.Select(handle, current, [this](uint32_t h) { Append(wselectobject_set(h, wht)); });
    }
    // The result points into the vector and holds only until the next push_back; the callers use
    // it at once.
    uint32_t *Find(int kind, int width, Rgb color, int style, const FontSpec &font)
    {
        for (auto &o : objects)
            if (o.kind == kind && o.width == width && o.color == color && o.style == style && o.font == font)
                return &o.handle;
        return nullptr;
    }
};

WmfCanvas::WmfCanvas(const QString &fileName, int width, int height)
    : d(std::make_unique<Data>())
{
    d->fileName = fileName;
    if (wmf_start(QFile::encodeName(fileName).constData(), 1 << 20, 1 << 18, &d->wt) != 0
        || wmf_htable_create(128, 128, &d->wht) != 0)
        throw std::runtime_error("WMF writer could not start");
    // The header takes inches and multiplies them by the units again: a width of 21000 goes in as
    // 8.27 inches and comes back as a box of 21000.
    U_PAIRF *inches = U_PAIRF_set(float(width) / UnitsPerInch, float(height) / UnitsPerInch);
    char *header = U_WMRHEADER_set(inches, UnitsPerInch);
    std::free(inches);
    if (!header || wmf_header_append(reinterpret_cast<U_METARECORD *>(header), d->wt, 1) != 0)
        throw std::runtime_error("WMF header could not be written");
    // The window equals the bounding box, so drawing coordinates are the header's units.
    d->Append(U_WMRSETWINDOWORG_set(Point(0, 0)));
    d->Append(U_WMRSETWINDOWEXT_set(Point(width, height)));
    d->Append(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    // The gaps of dashed lines and the ground behind text let what lies below show through.
    d->Append(U_WMRSETBKMODE_set(U_TRANSPARENT));
    d->Append(U_WMRSETPOLYFILLMODE_set(U_WINDING));
    d->Append(U_WMRSETSTRETCHBLTMODE_set(U_STRETCH_DELETESCANS));
}

WmfCanvas::~WmfCanvas()
{
    // Has work left when Finish was not called or threw before its own freeing.
    if (d->wt)
        wmf_free(&d->wt);
    if (d->wht)
        wmf_htable_free(&d->wht);
}

void WmfCanvas::SetPen(int width, Rgb color, PenStyle style)
{
    // A null pen is an object of its own in a WMF: there are no stock objects.
    const int wmfStyle = width <= 0 ? U_PS_NULL : style == PenStyle::Dash ? U_PS_DASH : U_PS_SOLID;
    // GDI draws a simple pen dashed only up to a width of 1, so a dashed pen of 30 is recorded as
    // 1. Any width of 0 or less becomes the null pen, whatever the style.
    const int penWidth = width <= 0 ? 0 : style == PenStyle::Dash ? 1 : width;
    if (uint32_t *h = d->Find(0, penWidth, color, wmfStyle, {})) {
        d->Select(*h, d->state.pen);
        return;
    }
    uint32_t handle = 0;
    d->Append(wcreatepenindirect_set(&handle, d->wht,
        U_PEN_set(static_cast<uint16_t>(wmfStyle), static_cast<uint16_t>(penWidth), Color(color))));
    d->objects.push_back({ 0, penWidth, color, wmfStyle, {}, handle });
    d->Select(handle, d->state.pen);
}

void WmfCanvas::SetBrush(bool fill, Rgb color)
{
    const int style = fill ? U_BS_SOLID : U_BS_NULL;
    // A hollow brush has no visible colour; fixing it to black lets such brushes share one object.
    const Rgb c = fill ? color : Black;
    if (uint32_t *h = d->Find(1, 0, c, style, {})) {
        d->Select(*h, d->state.brush);
        return;
    }
    uint32_t handle = 0;
    d->Append(wcreatebrushindirect_set(
        &handle, d->wht, U_WLOGBRUSH_set(static_cast<uint16_t>(style), Color(c), 0)));
    d->objects.push_back({ 1, 0, c, style, {}, handle });
    d->Select(handle, d->state.brush);
}

void WmfCanvas::Line(int x1, int y1, int x2, int y2)
{
    d->Append(U_WMRMOVETO_set(Point(x1, y1)));
    d->Append(U_WMRLINETO_set(Point(x2, y2)));
}

void WmfCanvas::Rectangle(const Rect &r)
{
    d->Append(U_WMRRECTANGLE_set(Rect16(r)));
}

void WmfCanvas::RoundRect(const Rect &r, int corner)
{
    // corner is the full width and height of the corner's ellipse: 40 gives a radius of 20.
    d->Append(U_WMRROUNDRECT_set(static_cast<int16_t>(corner), static_cast<int16_t>(corner), Rect16(r)));
}

void WmfCanvas::Ellipse(const Rect &r)
{
    d->Append(U_WMRELLIPSE_set(Rect16(r)));
}

void WmfCanvas::Text(int x, int y, const QString &text, const FontSpec &font, Align align, Rgb color)
{
    if (text.isEmpty())
        return;
    uint32_t handle = 0;
    if (uint32_t *h = d->Find(2, 0, Black, 0, font)) {
        handle = *h;
    } else {
        QByteArray face = EncodeWin1252(font.face);
        // A negative height asks for the height of the characters without internal leading, which
        // matches the pixel size that QtFontFor sets.
        U_FONT *uf = U_FONT_set(static_cast<int16_t>(-font.height), 0, static_cast<int16_t>(font.escapement),
            static_cast<int16_t>(font.escapement), font.bold ? U_FW_BOLD : U_FW_NORMAL, font.italic ? 1 : 0,
            0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
            U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
        char *rec = wcreatefontindirect_set(&handle, d->wht, uf);
        std::free(uf);
        d->Append(rec);
        d->objects.push_back({ 2, 0, Black, 0, font, handle });
    }
    d->Select(handle, d->state.font);

    d->state.TextAlign(
        align, [this](int flags) { d->Append(U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(flags))); });
    d->state.TextColor(color, [this](Rgb c) { d->Append(U_WMRSETTEXTCOLOR_set(Color(c))); });
    // Single-byte text of the code page; the player measures it with its own fonts.
    QByteArray bytes = EncodeWin1252(text);
    d->Append(U_WMRTEXTOUT_set(Point(x, y), bytes.data()));
}

void WmfCanvas::Bitmap(const Rect &dest, const QImage &image)
{
    const Dib dib = MakeDib(image);
    U_BITMAPINFO *bmi = bitmapinfo_set(dib.header, nullptr);
    char *rec = U_WMRSTRETCHDIB_set(Point(dest.x, dest.y), Point(dest.w, dest.h), Point(0, 0),
        Point(dib.width, dib.height), U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
        static_cast<uint32_t>(dib.pixels.size()), dib.pixels.constData());
    // The record holds its own copy of header and pixels, so bmi can go.
    std::free(bmi);
    d->Append(rec);
}

void WmfCanvas::Finish()
{
    // Forgets the selections before the handles they name are deleted. No drawing may follow.
    d->state.pen = d->state.brush = d->state.font = 0;
    for (auto &o : d->objects)
        d->Append(wdeleteobject_set(&o.handle, d->wht));
    d->Append(U_WMREOF_set());
    if (wmf_finish(d->wt) != 0)
        throw std::runtime_error("WMF could not be finished");
    wmf_free(&d->wt);
    wmf_htable_free(&d->wht);

    // libuemf counts the placeable header in the metafile's size; the size in
    // the metafile header is that of the metafile behind it, in 16-bit words.
    QFile file(d->fileName);
    // Read from the disk, hence after wmf_finish: a file of 1022 bytes less the 22 of the
    // placeable header gives 500 words.
    const qint64 words = (file.size() - U_SIZE_WMRPLACEABLE) / 2;
    uchar size[4];
    qToLittleEndian<quint32>(quint32(words), size);
    // ReadWrite keeps the contents, which WriteOnly would truncate. The size field follows three
    // 16-bit fields of the metafile header, hence the 6.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(U_SIZE_WMRPLACEABLE + 6)
        || file.write(reinterpret_cast<const char *>(size), 4) != 4)
        throw std::runtime_error("WMF size could not be written");
}
