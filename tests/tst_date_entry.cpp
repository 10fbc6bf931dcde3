// What leaving a date editor makes of its digits, and the date value's texts.

#include "app_error.h"
#include "date_entry.h"
#include "format_settings.h"

#include <QTest>

// Tests the date functions without any widget. ReadDateEntry cuts the editor's text into day,
// month and year by position, corrects them, and returns the completed digits with the date value;
// a piece that is no number raises a TAppError. The value counts days from 30/12/1899, and an
// entry without a date has 0. EncodeDateValue and DecodeDateValue convert between calendar day and
// value, while DateDigits and ShortDateText write it out, the latter with the separators of the
// loaded format settings.
class TestDateEntry : public QObject
{
    Q_OBJECT

private slots:
    // dateTexts() loads German settings, which are shared by the whole process.
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void readDateEntry_data();
    void readDateEntry();
    void pieceThatIsNoNumber_data();
    void pieceThatIsNoNumber();
    void dateValues_data();
    void dateValues();
    void dateTexts();
};

namespace {

// Fixed, so that rows falling back to the current day expect the same digits whenever the test
// runs.
const QDate Today(2021, 7, 15);

} // namespace

void TestDateEntry::readDateEntry_data()
{
    // The editor's text is its eight positions dd mm yyyy, blanks at the
    // start dropped; an untyped position is a blank.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QDate>("expectedDate"); // null: no date (value 0)

    // The pieces are "12", "03" and "05  "; blanks after a number are ignored, and 5 becomes 2005.
    QTest::newRow("year typed in its first two positions") << "120305  "
                                                           << "12032005" << QDate(2005, 3, 12);
    QTest::newRow("complete date") << "05032004"
                                   << "05032004" << QDate(2004, 3, 5);
    // Years below 100 get 2000 added, with no window that sends high ones to the 1900s.
    QTest::newRow("99 is 2099, not 1999") << "010199  "
                                          << "01012099" << QDate(2099, 1, 1);
    // The number counts, not how many digits were typed: 0099 is 99.
    QTest::newRow("0099 is 2099") << "01010099"
                                  << "01012099" << QDate(2099, 1, 1);
    QTest::newRow("5 is 2005") << "0101   5"
                               << "01012005" << QDate(2005, 1, 1);
    // Years from 100 to 999 get 1000 added; this row and 999 are the two ends of that range.
    QTest::newRow("100 is 1100") << "0101100 "
                                 << "01011100" << QDate(1100, 1, 1);
    QTest::newRow("985 is 1985") << "0101985 "
                                 << "01011985" << QDate(1985, 1, 1);
    QTest::newRow("999 is 1999") << "0101999 "
                                 << "01011999" << QDate(1999, 1, 1);
    QTest::newRow("1000 stays") << "01011000"
                                << "01011000" << QDate(1000, 1, 1);
    // A day too large becomes the month's last day, so month and year must be settled first.
    QTest::newRow("31 April is 30") << "31042023"
                                    << "30042023" << QDate(2023, 4, 30);
    QTest::newRow("45 January is 31") << "45012023"
                                      << "31012023" << QDate(2023, 1, 31);
    QTest::newRow("31 November is 30") << "31112023"
                                       << "30112023" << QDate(2023, 11, 30);
    QTest::newRow("29 February of a leap year stays") << "29022024"
                                                      << "29022024" << QDate(2024, 2, 29);
    QTest::newRow("30 February of a leap year is 29") << "30022024"
                                                      << "29022024" << QDate(2024, 2, 29);
    QTest::newRow("29 February 2023 is 28") << "29022023"
                                            << "28022023" << QDate(2023, 2, 28);
    // Divisible by 100 but not by 400, unlike 2000.
    QTest::newRow("1900 is no leap year") << "29021900"
                                          << "28021900" << QDate(1900, 2, 28);
    QTest::newRow("2000 is a leap year") << "29022000"
                                         << "29022000" << QDate(2000, 2, 29);
    // A month above 12 isn't pulled back as a day is: the whole entry becomes the current day.
    QTest::newRow("month 13 is today") << "15132005"
                                       << "15072021" << Today;
    // The -1 wraps to 65535, as in the day below. Kept as a signed number it would be under 100
    // and become 1999.
    QTest::newRow("year beyond 9999 is today") << "0101-1  "
                                               << "15072021" << Today;
    QTest::newRow("day -1 reads as 65535, pulled back") << "-1012005"
                                                        << "31012005" << QDate(2005, 1, 31);
    // A part that is blank or zero empties the text and gives 0, with no error and no fallback to
    // the current day.
    QTest::newRow("no year") << "1203    "
                             << "" << QDate();
    QTest::newRow("day 00") << "00052005"
                            << "" << QDate();
    QTest::newRow("month 00") << "10002005"
                              << "" << QDate();
    QTest::newRow("empty editor") << ""
                                  << "" << QDate();
    // The first day position left empty: the text moves forward one place.
    QTest::newRow("empty, 5, then 03/2005") << "5032005"
                                            << "15072021" << Today;
    // Cut by position, "1012011" gives day 10, month 12 and year "011", which is 11 and so 2011.
    // In the row above, "5032005" gives month 32 and hence the current day.
    QTest::newRow("empty, 1, then 01/2011") << "1012011"
                                            << "10122011" << QDate(2011, 12, 10);
    // The pieces are "03", "20" and "05", and month 20 leads to the current day.
    QTest::newRow("no day, then 03/2005") << "032005"
                                          << "15072021" << Today;
    // "1 " reads as 1: a blank after the digit does no harm, while one between digits is an error.
    QTest::newRow("blank inside the day") << "1 032005"
                                          << "01032005" << QDate(2005, 3, 1);
}

void TestDateEntry::readDateEntry()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedText);
    QFETCH(QDate, expectedDate);

    const TDateEntry entry = ReadDateEntry(text, Today);
    QCOMPARE(entry.Text, expectedText);
    // A null QDate in the table stands for the value 0.
    const double expectedValue = expectedDate.isNull() ? 0 : double(QDate(1899, 12, 30).daysTo(expectedDate));
    QCOMPARE(entry.DateValue, expectedValue);
}

void TestDateEntry::pieceThatIsNoNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The message quotes only the failing piece, and has no full stop at its end.
    QTest::newRow("year typed 2, blank, 0, 5") << "12032 05"
                                               << "'2 05' is not a valid integer value";
    QTest::newRow("letters in the month") << "12ab2005"
                                          << "'ab' is not a valid integer value";
    // The pieces are read in order: the day's error comes first.
    QTest::newRow("day and year bad") << "a103y005"
                                      << "'a1' is not a valid integer value";
}

void TestDateEntry::pieceThatIsNoNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        ReadDateEntry(text, Today);
        // Reached only if ReadDateEntry returns, which would otherwise let the row pass unchecked.
        QFAIL("no error raised");
    } catch (const TAppError &e) {
        QCOMPARE(e.Message(), message);
        QCOMPARE(e.Kind(), TErrorKind::Convert);
    }
}

void TestDateEntry::dateValues_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("value");
    // The origin itself encodes to 0, the value ReadDateEntry returns for no date.
    QTest::newRow("30/12/1899 is no date") << QDate(1899, 12, 30) << 0.0;
    QTest::newRow("31/12/1899") << QDate(1899, 12, 31) << 1.0;
    QTest::newRow("1/1/2000") << QDate(2000, 1, 1) << 36526.0;
    QTest::newRow("before the origin") << QDate(1899, 12, 29) << -1.0;
    // This row and the next are the limits; dateTexts() tries the values one day beyond each.
    QTest::newRow("first day") << QDate(1, 1, 1) << -693593.0;
    QTest::newRow("last day") << QDate(9999, 12, 31) << 2958465.0;
}

void TestDateEntry::dateValues()
{
    QFETCH(QDate, date);
    QFETCH(double, value);
    // Compared as optionals, so that a refused date can't pass for the value 0.
    QCOMPARE(EncodeDateValue(date.year(), date.month(), date.day()), std::optional<double>(value));
    QCOMPARE(DecodeDateValue(value), std::optional<QDate>(date));
    // The whole part is the day, whatever the time.
    if (value >= 0)
        QCOMPARE(DecodeDateValue(value + 0.75), std::optional<QDate>(date));
}

void TestDateEntry::dateTexts()
{
    LoadFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    const double value = *EncodeDateValue(2004, 3, 5);
    QCOMPARE(DateDigits(value), QStringLiteral("05032004"));
    QCOMPARE(ShortDateText(value), QStringLiteral("05.03.2004"));
    // The year is padded to four digits and stays 987; adding 1000 belongs to reading an entry.
    QCOMPARE(DateDigits(*EncodeDateValue(987, 6, 1)), QStringLiteral("01060987"));

    // Values that name no day of the years 1 to 9999 have no text.
    for (const double bad : { 2958466.0, -693594.0, 1e300, qQNaN() }) {
        // The first two lie one day outside the limits, 1e300 is far too large for a day number,
        // and NaN fails every ordered comparison. Each must give an empty text.
        QCOMPARE(DateDigits(bad), QString());
        QCOMPARE(ShortDateText(bad), QString());
    }
    QVERIFY(!EncodeDateValue(0, 1, 1));
    QVERIFY(!EncodeDateValue(10000, 1, 1));
    // No pulling back here: ReadDateEntry turns 29 February 2023 into the 28th, while
    // EncodeDateValue refuses it.
    QVERIFY(!EncodeDateValue(2023, 2, 29));
}

QTEST_GUILESS_MAIN(TestDateEntry)
#include "tst_date_entry.moc"
