/*
 * Decodes pictures with a QImageReader told its format beforehand, by the caller for a file and
 * from the leading bytes for data in memory.
 */
#include "picture_reader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

const char *FormatOf(const QByteArray &data)
{
    if (data.startsWith("GIF8"))
        return "gif";
    if (data.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (data.startsWith("BM"))
        return "bmp";
    return nullptr;
}

QImage Read(QImageReader &reader)
{
    // Otherwise the reader could go on to try other formats when the named one does not fit; now a
    // mismatch ends in a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage ReadPicture(const QString &fileName, const char *format)
{
    QImageReader reader(fileName, format);
    return Read(reader);
}

QImage ReadPictureData(const QByteArray &data)
{
    const char *format = FormatOf(data);
    if (!format)
        return QImage();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return Read(reader);
}
