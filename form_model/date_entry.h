#pragma once
// Dates of the form model: the date value (days since 30 December 1899, the
// whole part being the day), its texts, and what leaving a date editor makes
// of the digits typed into it.

#include <QDate>
#include <QString>
#include <optional>

// The date value of a calendar date; none unless the year is 1..9999 and the
// month and day form a date of the Gregorian calendar.
std::optional<double> EncodeDateValue(int year, int month, int day);

// The calendar day of a date value (its whole part, truncated toward zero);
// none when that day lies outside the years 1..9999.
std::optional<QDate> DecodeDateValue(double value);

// "ddmmyyyy"; empty when the value has no calendar day.
QString DateDigits(double value);

// "dd/mm/yyyy" with the locale's date separator; empty when the value has no
// calendar day.
QString ShortDateText(double value);

// What a date editor holds after it is left.
struct TDateEntry
{
    QString Text; // the editor's unformatted text: eight digits or empty
    double DateValue = 0; // 0 = no date
};

// Reads the unformatted text of a date editor ("ddmmyyyy", leading blanks
// dropped): completes a short year, pulls a day back to its month's length
// and falls back to today when no date results. A date with an empty or zero
// part gives the empty text and no date. Throws TAppError (Convert) when a
// part is not a whole number.
TDateEntry ReadDateEntry(const QString &text, const QDate &today);
