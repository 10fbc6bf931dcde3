// The metafile loader and player over arbitrary file contents: whatever loads
// is drawn onto a small image, as the print routine draws a form's picture,
// and leaves the painter as it found it.
#include "app_error.h"
#include "fonts.h"
#include "fuzz_check.h"
#include "metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <cstdint>

namespace {

// Fonts need the Gui application; the offscreen platform needs no display.
void StartGui()
{
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char *argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    InstallFontSubstitutes();
    // The player warns about every picture it cuts short.
    QLoggingCategory::setFilterRules(QStringLiteral("pravinta.metafile.warning=false"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = (StartGui(), true);
    (void)started;

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TMetafile picture;
    try {
        picture.LoadFromData(bytes, QStringLiteral("frente.wmf"));
    } catch (const TAppError &e) {
        Check(e.Kind() == TErrorKind::InOut && e.Message().contains(QLatin1String("frente.wmf")));
        Check(picture.IsEmpty());
        return 0;
    }
    Check(!picture.IsEmpty());
    Check(picture.MMWidth() > 0 && picture.MMHeight() > 0);

    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform transform = QTransform::fromTranslate(3, 4);
    painter.setTransform(transform);
    painter.setClipRect(QRect(0, 0, 190, 190));
    picture.Play(&painter, QRectF(0, 0, 190, 190));
    Check(painter.transform() == transform);
    Check(painter.hasClipping() && painter.clipBoundingRect() == QRectF(0, 0, 190, 190));
    return 0;
}
