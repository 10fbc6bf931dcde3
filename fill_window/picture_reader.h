#pragma once
// Pictures read with their format named, so that Qt loads only that format's
// decoder: a picture of unnamed format makes it load and ask every image
// plugin in turn, a good part of the program's start-up.

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture file (or resource) of a known format: "png", "bmp", "gif"...
QImage ReadPicture(const QString &fileName, const char *format);

// Picture data whose first bytes say GIF, JPEG, PNG or BMP, decoded as such;
// a null image for anything else, or when it does not decode.
QImage ReadPictureData(const QByteArray &data);
