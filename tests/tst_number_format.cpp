// Fixed-point text of floating values: the 18-digit rounding followed by the
// half-away rounding at the last decimal, under a comma- and a point-decimal
// locale. Rows are chosen where a plain printf("%.2f") gives other digits.

#include "app_error.h"
#include "format_settings.h"
#include "number_format.h"

#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(long double)

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void formatFixed_data();
    void formatFixed();
    void truncToInt64_data();
    void truncToInt64();
    void truncOutOfRangeThrows_data();
    void truncOutOfRangeThrows();
};

namespace {

// Each row runs under pt_BR as written and under en_US with the separators swapped.
void AddRow(const char *name, long double value, int decimals, bool grouped, const QString &brazilian)
{
    QString pointDecimal = brazilian;
    for (QChar &c : pointDecimal)
        c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    QTest::addRow("pt_BR %s", name) << QStringLiteral("pt_BR") << value << decimals << grouped << brazilian;
    QTest::addRow("en_US %s", name) << QStringLiteral("en_US") << value << decimals << grouped
                                    << pointDecimal;
}

} // namespace

void TestNumberFormat::formatFixed_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<QString>("expected");

    // Half away from zero at the last decimal, where printf rounds a tie to even.
    AddRow("0.125", 0.125L, 2, false, "0,13");
    AddRow("0.125 double", 0.125, 2, false, "0,13");
    AddRow("-0.125", -0.125L, 2, false, "-0,13");
    AddRow("2.5 no decimals", 2.5L, 0, false, "3");
    AddRow("-2.5 no decimals", -2.5L, 0, false, "-3");
    AddRow("0.5 no decimals", 0.5L, 0, false, "1");
    AddRow("0.4 no decimals", 0.4L, 0, false, "0");
    // The 18-digit rounding makes a value just below the tie a tie: printf sees
    // 2.67499999999999999996 and gives 2.67.
    AddRow("2.675", 2.675L, 2, false, "2,68");
    AddRow("1.005", 1.005L, 2, false, "1,01");
    AddRow("0.135", 0.135L, 2, false, "0,14");
    AddRow("0.125 - 1e-19", 0.125L - 1e-19L, 2, false, "0,13");
    // A double keeps its own digits: 2.67499999999999982 stays below the tie.
    AddRow("2.675 double", 2.675, 2, false, "2,67");
    AddRow("1.005 double", 1.005, 2, false, "1,00");
    AddRow("0.135 double", 0.135, 2, false, "0,14");
    AddRow("0.005 double", 0.005, 2, false, "0,01");
    AddRow("0.125 - 1e-17", 0.125L - 1e-17L, 2, false, "0,12");
    // 19 significant digits: the 18-digit step rounds the tie to even first,
    // so the half-away step finds nothing to round up.
    AddRow("1e15 + 0.125", 1e15L + 0.125L, 2, false, "1000000000000000,12");
    AddRow("1e15 + 0.125 grouped", 1e15L + 0.125L, 2, true, "1.000.000.000.000.000,12");
    AddRow("1234567890123456.125", 1234567890123456.125L, 2, false, "1234567890123456,12");
    AddRow("1234567890123456.375", 1234567890123456.375L, 2, false, "1234567890123456,38");
    AddRow("1e15 + 0.25, 1 decimal", 1e15L + 0.25L, 1, false, "1000000000000000,3");
    // 17 and 18 significant digits are kept as they are.
    AddRow("17 digits", 0.12345678901234567L, 5, false, "0,12346");
    AddRow("18 digits", 123456789.012345678L, 5, false, "123456789,01235");
    AddRow("18 digits, all decimals", 0.123456789012345678L, 18, false, "0,123456789012345678");
    // Grouping, signs, zero.
    AddRow("1234567.891 grouped", 1234567.891L, 2, true, "1.234.567,89");
    AddRow("1234567.891 plain", 1234567.891L, 2, false, "1234567,89");
    AddRow("-1234.5 grouped", -1234.5L, 2, true, "-1.234,50");
    AddRow("-0.5", -0.5L, 2, false, "-0,50");
    AddRow("123 grouped", 123.0L, 2, true, "123,00");
    AddRow("1234567 grouped, no decimals", 1234567.0L, 0, true, "1.234.567");
    AddRow("0", 0.0L, 2, false, "0,00");
    AddRow("-0", -0.0L, 2, true, "0,00");
    AddRow("-0.004 shows no sign", -0.004L, 2, false, "0,00");
    AddRow("0.004", 0.004L, 2, false, "0,00");
    AddRow("1e-20", 1e-20L, 5, false, "0,00000");
    AddRow("0.000005", 0.000005, 5, false, "0,00001");
    AddRow("1.5 five decimals", 1.5L, 5, false, "1,50000");
    // Rounding carries into the whole part and adds a digit and a group.
    AddRow("999.995", 999.995, 2, true, "1.000,00");
    AddRow("99999.9999", 99999.9999L, 3, true, "100.000,000");
    AddRow("-9.5 no decimals", -9.5L, 0, false, "-10");
    // From 10^18 on every digit is written; those past the 18th are zeros.
    AddRow("1e18", 1e18L, 2, true, "1.000.000.000.000.000.000,00");
    AddRow("1e18 + 5 tie to even", 1000000000000000005.0L, 2, false, "1000000000000000000,00");
    AddRow("1e18 + 15 tie to even", 1000000000000000015.0L, 2, false, "1000000000000000020,00");
    AddRow("2^63 - 1", 9223372036854775807.0L, 0, false, "9223372036854775810");
    AddRow("1e25", 1e25L, 1, false, "10000000000000000000000000,0");
    AddRow("infinity", std::numeric_limits<long double>::infinity(), 2, true, "INF");
    AddRow("-infinity", -std::numeric_limits<long double>::infinity(), 2, true, "-INF");
    AddRow("NaN", std::numeric_limits<long double>::quiet_NaN(), 2, true, "NAN");
}

void TestNumberFormat::formatFixed()
{
    QFETCH(QString, locale);
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(bool, grouped);
    QFETCH(QString, expected);
    LoadFormatSettings(QLocale(locale));
    QCOMPARE(FormatFixed(value, decimals, grouped), expected);
}

void TestNumberFormat::truncToInt64_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("12.7") << 12.7L << qint64(12);
    QTest::newRow("-12.7") << -12.7L << qint64(-12);
    QTest::newRow("2^63 - 0.5") << 9223372036854775807.5L << std::numeric_limits<qint64>::max();
    QTest::newRow("-2^63") << -9223372036854775808.0L << std::numeric_limits<qint64>::min();
}

void TestNumberFormat::truncToInt64()
{
    QFETCH(long double, value);
    QFETCH(qint64, expected);
    QCOMPARE(TruncToInt64(value), expected);
}

void TestNumberFormat::truncOutOfRangeThrows_data()
{
    QTest::addColumn<long double>("value");
    QTest::newRow("2^63") << 9223372036854775808.0L;
    QTest::newRow("-2^63 - 1") << -9223372036854775809.0L;
    QTest::newRow("1e300") << 1e300L;
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN();
}

void TestNumberFormat::truncOutOfRangeThrows()
{
    QFETCH(long double, value);
    try {
        TruncToInt64(value);
        QFAIL("no error");
    } catch (const TAppError &e) {
        QCOMPARE(e.Kind(), TErrorKind::InvalidOp);
    }
}

QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
