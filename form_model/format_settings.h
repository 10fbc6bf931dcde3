#pragma once
// The user's number and date conventions, read once from the system locale.
// One character each; tests load another locale explicitly.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TFormatSettings
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QStringList LongMonthNames;  // 12 entries, January first
    QLocale Locale = QLocale::c();
};

extern TFormatSettings FormatSettings;

// Fills FormatSettings from a locale; a point when it gives no decimal separator.
void LoadFormatSettings(const QLocale &locale);

// Upper-casing "by the user's locale".
QString LocaleUpper(const QString &text);
// True when LocaleUpper of plain ASCII text is plain ASCII upper-casing.
bool AsciiUpperIsLocaleUpper();
