#pragma once
// A picture as a device-independent bitmap: 24 bits per pixel, rows bottom-up,
// each row padded to four bytes, as both metafile kinds embed it.

#include <uemf.h>

#include <QByteArray>
#include <QImage>

struct Dib
{
    U_BITMAPINFOHEADER header;
    QByteArray pixels;
    int width = 0;
    int height = 0;
};

Dib MakeDib(const QImage &image);
