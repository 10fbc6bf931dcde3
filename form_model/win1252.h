#pragma once
// Every data file of the program (catalogue, field specifications, .pvn) is
// single-byte Windows-1252 text. Decoding maps all 256 byte values, the five
// bytes that the code page leaves undefined to U+0081 and its like, so that
// decode followed by encode gives back the same bytes.

#include <QByteArray>
#include <QString>

QString DecodeWin1252(const QByteArray &bytes);
// Characters that the code page cannot hold become '?'.
QByteArray EncodeWin1252(const QString &text);
bool IsWin1252Representable(QChar c);
