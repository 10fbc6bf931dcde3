// mkart: draws the window's artwork and the pictures of the introduction page.
//
//   mkart <resources folder> <forms folder> <scratch folder>
//
// Writes mao.png and pravinta.png into resources, abre_janela.jpg into forms,
// and into the scratch folder the true-colour pictures that still need a
// palette: fundo.png (the background, to become an 8-bit BMP) and
// abre_impressora.png (to become a GIF). redraw.sh does those two steps.

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTextStream>
#include <cmath>

namespace {

// The editor panel's and the pages' beige.
const QColor Beige(234, 206, 127);
const QColor Ink(92, 56, 20); // dark brown of the lettering
const QColor Shade(150, 112, 56); // dark edge of a sunken frame
const QColor Light(255, 246, 214); // light edge

// Click areas of the commands on the 640 x 480 panel, with their captions.
struct TCommand
{
    // Left, top, width and height in panel pixels.
    QRect area;
    // UTF-8 text, decoded with fromUtf8 when it is drawn.
    const char *caption;
};
// Background draws one plate per entry. The first starts at x = 253, just clear of the drop-down
// list in WindowPicture, which ends at 245.
const TCommand Commands[] = {
    { { 253, 447, 95, 25 }, "Abrir Guia" },
    { { 367, 447, 101, 25 }, "Salvar Guia" },
    { { 487, 448, 85, 25 }, "Imprimir" },
    { { 588, 447, 41, 25 }, "Sair" },
};

// The size is in pixels, not points, so the lettering doesn't change with the screen resolution.
// Qt replaces a family that is not installed, and since texts are placed at fixed coordinates,
// another font would shift the layout.
QFont Font(const QString &family, int pixelSize, bool bold, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Paper-like ground: small noise plus short light and dark fibres.
void PaintTexture(QImage &img, const QRect &r, QColor base, quint32 seed)
{
    // The fixed seed repeats the same sequence of random numbers on each run. Noise and fibres
    // share one generator, so an extra draw in the pixel loop would also move the fibres.
    QRandomGenerator rng(seed);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // The cast needs an image with 32 bits per pixel, and r must lie inside it, as nothing
        // limits these direct writes.
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            // Gives -6 to 6.
            const int n = int(rng.bounded(13u)) - 6;
            // One n for the three channels changes the brightness, with blue moving half as far.
            // The bounds matter for a base near 0 or 255, because qRgb keeps just the low eight
            // bits and 259 would become 3.
            line[x] = qRgb(qBound(0, base.red() + n, 255), qBound(0, base.green() + n, 255),
                qBound(0, base.blue() + n / 2, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A fibre starts inside r but may run up to 13 pixels past its edge.
    p.setClipRect(r);
    // One fibre per 900 pixels: 341 on the 640 x 480 ground and 83 on the 640 x 117 band.
    for (int i = 0; i < r.width() * r.height() / 900; ++i) {
        const QPointF a(r.left() + rng.bounded(r.width()), r.top() + rng.bounded(r.height()));
        // 6.2832 is about a full turn in radians, so fibres point in all directions.
        const double angle = rng.generateDouble() * 6.2832;
        const double len = 4 + rng.bounded(10);
        const QPointF b = a + QPointF(std::cos(angle) * len, std::sin(angle) * len);
        const bool dark = rng.bounded(2u) == 0;
        // The last number of each colour is its opacity out of 255, low enough for the noise to
        // show through.
        p.setPen(QPen(dark ? QColor(120, 90, 40, 40) : QColor(255, 250, 230, 70), 1));
        p.drawLine(a, b);
    }
}

// The wavy lines of printed official paper, across a band.
void PaintGuilloche(QPainter &p, const QRect &r)
{
    // Clip, hint and pen are set below; the matching restore hands the painter back as it came.
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    // The phases run from 0 to 5.85, a little less than a full turn, so no two waves coincide.
    for (int k = 0; k < 14; ++k) {
        QPainterPath path;
        const double phase = k * 0.45;
        for (int x = r.left(); x <= r.right(); x += 2) {
            // The product of sine and cosine stays within -1 and 1, so a wave strays at most 34
            // pixels from the middle: y = 24 to 92 in the band of 117. The differing wavelengths
            // and phases make the waves cross.
            const double y
                = r.center().y() + 34 * std::sin(x / 47.0 + phase) * std::cos(x / 131.0 - phase / 2);
            // A path begins at (0, 0), so without the move a stray line would run from there to
            // the first point.
            if (x == r.left())
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(QColor(140, 100, 40, 34), 1.2));
        p.drawPath(path);
    }
    p.restore();
}

// Draws two rings, each one pixel wide, the second just inside the first. Dark top and left edges
// with light bottom and right ones look sunken. Antialiasing is switched off for crisp lines and
// stays off afterwards, so the caller must switch it on again if needed.
void SunkenFrame(QPainter &p, const QRect &outer)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    for (const auto &[rect, dark, light] :
        { std::tuple { outer, Shade, Light }, std::tuple { inner, Shade.darker(130), Light.darker(106) } }) {
        p.setPen(dark);
        p.drawLine(rect.topLeft(), rect.topRight());
        p.drawLine(rect.topLeft(), rect.bottomLeft());
        // The light lines come second and so own the two corners they share with the dark ones.
        p.setPen(light);
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.drawLine(rect.topRight(), rect.bottomRight());
    }
}

// Paints from back to front: ground, title band, work area frame, command plates. The result is
// used twice, saved as it is and as the base of WindowPicture.
QImage Background()
{
    QImage img(640, 480, QImage::Format_RGB32);
    PaintTexture(img, img.rect(), QColor(224, 196, 124), 1);

    // Opened only now because PaintTexture uses a painter of its own on img, and an image takes
    // one painter at a time.
    QPainter p(&img);
    // Top band with the title.
    const QRect band(0, 0, 640, 117);
    // The band gets its own image so that its texture, gradient and waves are finished before it
    // is laid over the ground.
    QImage bandImg(band.size(), QImage::Format_RGB32);
    PaintTexture(bandImg, bandImg.rect(), QColor(244, 230, 186), 2);
    {
        // The inner block ends this painter before bandImg is drawn into img.
        QPainter bp(&bandImg);
        QLinearGradient g(0, 0, 0, band.height());
        g.setColorAt(0, QColor(255, 255, 255, 0));
        g.setColorAt(1, QColor(200, 160, 80, 70));
        bp.fillRect(bandImg.rect(), g);
        PaintGuilloche(bp, bandImg.rect());
    }
    p.drawImage(band.topLeft(), bandImg);
    p.setPen(Ink);
    // The band covers rows 0 to 116. Rows 117 to 119 form a ridge from dark to light, drawn before
    // antialiasing is switched on so that each line fills one row.
    p.drawLine(0, 117, 639, 117);
    p.setPen(Shade);
    p.drawLine(0, 118, 639, 118);
    p.setPen(Light);
    p.drawLine(0, 119, 639, 119);

    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Font(QStringLiteral("Liberation Serif"), 76, true, true));
    p.setPen(QColor(255, 248, 224));
    // A pale copy three pixels down and to the right, drawn first so that the dark title on top
    // leaves it showing as a raised edge.
    p.drawText(QPoint(24, 80), QStringLiteral("Pravinta"));
    p.setPen(Ink);
    p.drawText(QPoint(21, 77), QStringLiteral("Pravinta"));
    p.setFont(Font(QStringLiteral("Liberation Sans"), 14, false, true));
    p.setPen(Ink.lighter(130));
    p.drawText(QPoint(27, 104), QString::fromUtf8("Preenchimento de guias e formulários oficiais"));

    // Sunken frame behind the work area, its inside in the panel's beige.
    const QRect frame(QPoint(5, 122), QPoint(635, 441));
    // Leaves two pixels on each side for the two rings of SunkenFrame.
    p.fillRect(frame.adjusted(2, 2, -2, -2), Beige);
    SunkenFrame(p, frame);

    // The commands: a raised plate under each click area, with its caption.
    p.setFont(Font(QStringLiteral("Liberation Sans"), 13, true));
    for (const TCommand &c : Commands) {
        // With an inset of 1.5 the outline runs through pixel centres, so a pen one pixel wide
        // stays sharp: the first plate spans x = 254.5 to 346.5.
        const QRectF plate = QRectF(c.area).adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient g(plate.topLeft(), plate.bottomLeft());
        g.setColorAt(0, QColor(252, 240, 204));
        g.setColorAt(1, QColor(214, 182, 110));
        // SunkenFrame left this off, and the rounded corners need it.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Shade, 1));
        p.setBrush(g);
        p.drawRoundedRect(plate, 4, 4);
        p.setPen(Ink);
        p.drawText(c.area, Qt::AlignCenter, QString::fromUtf8(c.caption));
    }
    return img;
}

// Two colours on a transparent ground; the hot spot is the fingertip at (6, 0).
QImage HandCursor()
{
    static const char *const rows[] = {
        "      XX",
        "     X..X",
        "     X..X",
        "     X..X",
        "     X..X",
        "     X..XXX",
        "     X..X..XXX",
        "     X..X..X..XX",
        "     X..X..X..X..X",
        "  XX X..X..X..X..X",
        " X..XX..X..X..X..X",
        " X...............X",
        " X...............X",
        "  X..............X",
        "   X.............X",
        "    X...........X",
        "     X..........X",
        "     X.........X",
        "      X........X",
        "      X........X",
        "      XXXXXXXXXX",
    };
    // The drawing takes 21 rows of at most 18 columns; the rest of the 32 x 32 image stays
    // transparent.
    QImage img(32, 32, QImage::Format_Indexed8);
    // Index 0 is transparent, 1 black and 2 white. The table has to be set before the pixels,
    // since setPixel rejects an index that has no colour.
    img.setColorTable({ qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255) });
    // A new QImage holds undefined pixels, so it is cleared first.
    img.fill(0);
    int y = 0;
    for (const char *row : rows) {
        // Stops at the end of the string, so rows may differ in length.
        for (int x = 0; row[x]; ++x)
            img.setPixel(x, y, row[x] == 'X' ? 1 : row[x] == '.' ? 2 : 0);
        ++y;
    }
    return img;
}

QImage ProgramIcon()
{
    QImage img(64, 64, QImage::Format_ARGB32);
    // Clears the undefined pixels and leaves the area around the sheet see-through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A form sheet with ruled boxes.
    p.setPen(QPen(Ink, 2));
    p.setBrush(QColor(255, 252, 240));
    p.drawRoundedRect(QRectF(10, 4, 44, 56), 3, 3);
    p.setPen(QPen(Shade, 1.5));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(17, 30 + i * 6), QPointF(47, 30 + i * 6));
    // The initial on a beige seal.
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Beige);
    p.drawEllipse(QRectF(15, 8, 20, 20));
    p.setFont(Font(QStringLiteral("Liberation Serif"), 17, true, true));
    p.setPen(Ink);
    p.drawText(QRectF(15, 8, 20, 20), Qt::AlignCenter, QStringLiteral("P"));
    return img;
}

// The program as it looks with a form chosen, for the introduction page.
QImage WindowPicture(const QImage &background)
{
    // Background pixels may be shared at this point; painting on img detaches its own copy, so the
    // caller's picture stays as it was.
    QImage img = background.convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Drop-down list.
    const QRect combo(8, 448, 238, 24);
    p.setPen(QColor(110, 110, 110));
    p.setBrush(Qt::white);
    // A stroked rectangle reaches one pixel beyond its width and height, hence the shortening.
    p.drawRect(combo.adjusted(0, 0, -1, -1));
    p.setFont(Font(QStringLiteral("Liberation Sans"), 14, false));
    p.setPen(Qt::black);
    // The 24 pixels kept free on the right hold the arrow, which starts at x = 228.
    p.drawText(combo.adjusted(6, 0, -24, 0), Qt::AlignVCenter, QString::fromUtf8("Guia de exemplo"));
    p.setBrush(QColor(90, 90, 90));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({ QPointF(228, 457), QPointF(238, 457), QPointF(233, 463) }));
    // Editor panel with a few captions and boxes.
    p.setFont(Font(QStringLiteral("Liberation Sans"), 19, true));
    p.setPen(Qt::black);
    p.drawText(QPoint(30, 158), QString::fromUtf8("Guia de exemplo"));
    p.setFont(Font(QStringLiteral("Liberation Sans"), 11, false));
    // Boxes are in full panel pixels, before the reduction at the end. Each caption stands just
    // above its box, so rows need a gap for the text.
    const struct
    {
        QRect box;
        const char *caption;
    } fields[] = {
        { { 30, 182, 250, 40 }, "Nome ou razão social" },
        { { 284, 182, 90, 20 }, "Vencimento" },
        { { 378, 182, 110, 20 }, "Valor principal" },
        { { 30, 240, 110, 20 }, "Multa" },
        { { 144, 240, 110, 20 }, "Juros" },
        { { 258, 240, 110, 20 }, "Total" },
        { { 30, 282, 458, 40 }, "Valor por extenso" },
    };
    for (const auto &f : fields) {
        p.setPen(Qt::black);
        p.drawText(f.box.topLeft() + QPoint(0, -4), QString::fromUtf8(f.caption));
        p.setPen(QColor(60, 60, 60));
        p.setBrush(Qt::white);
        p.drawRect(f.box);
    }
    // Drawing must be finished before the image is read for scaling.
    p.end();
    // Exactly half of 640 x 480, so ignoring the aspect ratio distorts nothing.
    return img.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Order makes the picture: the body is painted over the lower part of the sheet (the sheet reaches
// y = 50, the body starts at 38), so the paper seems to come out of it.
QImage PrinterPicture()
{
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(Beige);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Sheet coming out, with its filled-in lines.
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(32, 6, 56, 44));
    p.setPen(QPen(QColor(40, 60, 160), 2));
    // Odd lines end 14 pixels earlier, at 68 instead of 82, to look like text.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(38, 14 + i * 8), QPointF(82 - (i % 2) * 14, 14 + i * 8));
    // Printer body.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(110, 110, 120));
    p.drawRoundedRect(QRectF(10, 38, 100, 36), 6, 6);
    p.setBrush(QColor(70, 70, 80));
    p.drawRect(QRectF(26, 64, 68, 18));
    p.setBrush(QColor(60, 200, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(98, 48), 3.5, 3.5);
    return img;
}

// Writes one picture and reports a failure on stderr with its path, returning false so that the
// caller can go on. A negative quality leaves the writer's default. The folder must exist already,
// as none is created.
bool Save(const QImage &img, const QString &path, const char *format, int quality = -1)
{
    QImageWriter w(path, format);
    if (quality >= 0)
        w.setQuality(quality);
    if (w.write(img))
        return true;
    QTextStream(stderr) << "mkart: " << path << ": " << w.errorString() << '\n';
    return false;
}

} // namespace

// Draws and saves the five pictures. Returns 0 when all were written, 1 when at least one failed
// and 2 for a wrong number of arguments.
int main(int argc, char *argv[])
{
    // Must come before the application object, whose constructor picks the platform. Offscreen
    // lets it run without a display, and a platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, hence four for three folders.
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: mkart <resources folder> <forms folder> <scratch folder>\n";
        return 2;
    }
    const QDir resources(args[1]), forms(args[2]), scratch(args[3]);
    const QImage background = Background();
    bool ok = Save(background, scratch.filePath(QStringLiteral("fundo.png")), "png");
    // Save stands before "&& ok" on purpose: the other way round, one failure would skip the
    // pictures after it.
    ok = Save(HandCursor(), resources.filePath(QStringLiteral("mao.png")), "png") && ok;
    ok = Save(ProgramIcon(), resources.filePath(QStringLiteral("pravinta.png")), "png") && ok;
    ok = Save(WindowPicture(background), forms.filePath(QStringLiteral("abre_janela.jpg")), "jpeg", 88) && ok;
    ok = Save(PrinterPicture(), scratch.filePath(QStringLiteral("abre_impressora.png")), "png") && ok;
    return ok ? 0 : 1;
}
