#pragma once
// Text-to-value conversions of the field-specification and form files.
// Each returns no value on a conversion error; callers decide what failure means.

#include <QChar>
#include <QString>
#include <optional>

// Optional leading spaces, optional sign, decimal digits to the end; or a
// hexadecimal number behind $, x or 0x. 32-bit signed range.
std::optional<qint32> TryStrToInt(const QString &text);

// Optional spaces around, optional sign, digits with at most one decimal
// separator (the locale's), optional exponent. No thousands separator.
std::optional<long double> TryStrToFloat(const QString &text);
std::optional<long double> TryStrToFloat(const QString &text, QChar decimalSeparator);

// Upper-cased by the locale, stripped of codes 0..32 at both ends, equal to "SIM".
bool StrToFlag(const QString &text);

// First character, a..z upper-cased; empty text gives no letter.
std::optional<QChar> StrToLetter(const QString &text);

// Strips every character up to and including the space at both ends.
QString StripControls(const QString &text);
