/*
 * Converts between calendar dates, day counts and texts, and settles what a typed date becomes.
 * The text functions go through DecodeDateValue and give an empty text when it finds no day.
 * ReadDateEntry cuts its text at fixed positions, completes the year, corrects the day and only
 * then encodes the date; today comes from the caller.
 */
#include "date_entry.h"

#include "app_error.h"
#include "conversions.h"
#include "format_settings.h"

#include <cmath>

namespace {

// Day 0 of the count: 1 January 1900 is 2, and earlier dates are negative.
const QDate DateValueOrigin(1899, 12, 30);

bool InDateRange(const QDate &d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

// A piece of the typed text as an unsigned 16-bit number; 0 for an empty piece.
quint16 PieceNumber(const QString &text, int from, int length)
{
    // A position past the end yields an empty piece, so a text that is too short counts as having
    // a zero part and raises no error.
    const QString piece = StripControls(text.mid(from, length));
    if (piece.isEmpty())
        return 0;
    const std::optional<qint32> n = TryStrToInt(piece);
    if (!n)
        throw TAppError(QStringLiteral("'%1' is not a valid integer value").arg(piece), TErrorKind::Convert);
    return static_cast<quint16>(*n);
}

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Only the upper end is corrected: 31 February becomes 29 in 2024 and 28 in 2023.
int PulledBackDay(int d, int m, int y)
{
    switch (m) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return d > 31 ? 31 : d;
    case 4:
    case 6:
    case 9:
    case 11:
        return d > 30 ? 30 : d;
    case 2: {
        const int last = IsLeapYear(y) ? 29 : 28;
        return d > last ? last : d;
    }
    default:
        return d; // no such month: the date falls back to today
    }
}

QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString FourDigits(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

std::optional<double> EncodeDateValue(int year, int month, int day)
{
    // QDate also accepts years outside 1 to 9999, hence the separate test.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return double(DateValueOrigin.daysTo(QDate(year, month, day)));
}

std::optional<QDate> DecodeDateValue(double value)
{
    // About ±3.6 million days span the years 1..9999; anything beyond is no day.
    if (!std::isfinite(value) || std::abs(value) > 1e7)
        return std::nullopt;
    // Dropping the fraction moves toward day 0 from both sides: 1.75 is 31 December 1899, and -0.5
    // is day 0 itself.
    const QDate d = DateValueOrigin.addDays(qint64(std::trunc(value)));
    if (!InDateRange(d))
        return std::nullopt;
    return d;
}

QString DateDigits(double value)
{
    const std::optional<QDate> d = DecodeDateValue(value);
    if (!d)
        return QString();
    return TwoDigits(d->day()) + TwoDigits(d->month()) + FourDigits(d->year());
}

QString ShortDateText(double value)
{
    const std::optional<QDate> d = DecodeDateValue(value);
    if (!d)
        return QString();
    const QChar sep = FormatSettings.DateSeparator;
    return TwoDigits(d->day()) + sep + TwoDigits(d->month()) + sep + FourDigits(d->year());
}

TDateEntry ReadDateEntry(const QString &text, const QDate &today)
{
    int day = PieceNumber(text, 0, 2);
    int month = PieceNumber(text, 2, 2);
    int year = PieceNumber(text, 4, 4);
    // Must come before the year is completed, or a missing year would turn into 2000.
    if (day == 0 || month == 0 || year == 0)
        return {};

    // 24 becomes 2024 and 987 becomes 1987; four-digit years stay.
    if (year < 100)
        year += 2000;
    else if (year < 1000)
        year += 1000;
    // Needs the completed year, because the length of February depends on it.
    day = PulledBackDay(day, month, year);

    std::optional<double> value = EncodeDateValue(year, month, day);
    // A month such as 13 gets this far, since its day is not corrected, and the whole date is then
    // replaced by today.
    if (!value) {
        year = today.year();
        month = today.month();
        day = today.day();
        value = EncodeDateValue(year, month, day);
    }
    return { TwoDigits(day) + TwoDigits(month) + FourDigits(year), value.value_or(0) };
}
