#include "format_settings.h"

namespace {

QChar FirstChar(const QString &s, QChar fallback)
{
    return s.isEmpty() ? fallback : s.front();
}

TFormatSettings FromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    fs.Locale = locale;
    fs.DecimalSeparator = FirstChar(locale.decimalPoint(), u'.');
    fs.ThousandSeparator = FirstChar(locale.groupSeparator(), fs.DecimalSeparator == u',' ? u'.' : u',');
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // The separator of a numeric short date; a locale that writes its short
    // date with words and blanks (the C locale) gets the slash.
    fs.DateSeparator = u'/';
    for (const QChar c : shortDate)
        if (!c.isLetter() && !c.isSpace()) {
            fs.DateSeparator = c;
            break;
        }
    for (int m = 1; m <= 12; ++m)
        fs.LongMonthNames << locale.standaloneMonthName(m, QLocale::LongFormat);
    return fs;
}

} // namespace

TFormatSettings FormatSettings = FromLocale(QLocale::system());

void LoadFormatSettings(const QLocale &locale)
{
    FormatSettings = FromLocale(locale);
}

bool AsciiUpperIsLocaleUpper()
{
    const QLocale::Language lang = FormatSettings.Locale.language();
    return lang != QLocale::Turkish && lang != QLocale::Azerbaijani;
}

QString LocaleUpper(const QString &text)
{
    // Every key lookup upper-cases a name: plain ASCII outside the Turkic
    // locales (dotted and dotless i) needs no locale tables.
    if (AsciiUpperIsLocaleUpper()) {
        bool ascii = true;
        for (const QChar c : text)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii)
            return text.toUpper();
    }
    return FormatSettings.Locale.toUpper(text);
}
