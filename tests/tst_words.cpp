// Amounts and dates in Portuguese words.

#include "format_settings.h"
#include "forms_utils.h"
#include "win1252.h"

#include <QDate>
#include <QTest>

#include <limits>

// Checks the functions that spell groups of three digits, amounts and dates in Portuguese, and the
// empty text they give where there is nothing to spell. The tables come from the slots ending in
// _data: Qt Test calls one, then runs the slot of the same base name once per row. The number and
// month formats are global state that LoadFormatSettings replaces, so init puts the Brazilian ones
// back before each run. The last test encodes the words in Windows-1252. The macro here lets long
// double values be stored in a table column.
Q_DECLARE_METATYPE(long double)

using namespace Qt::StringLiterals;

class TestWords : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not just once per test slot. Two tests switch to other locales
    // and don't switch back, so without this the next row would start with foreign month names.
    void init() { LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // Runs once after the last test and leaves the settings of the machine's own locale in place.
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void groupInWords_data();
    void groupInWords();
    void amountInWords_data();
    void amountInWords();
    void negativeAmounts_data();
    void negativeAmounts();
    void dateInWords_data();
    void dateInWords();
    void dateInWordsUsesTheLocaleMonthNames();
    void undecodableDatesGiveNothing_data();
    void undecodableDatesGiveNothing();
    void everyWordFitsTheCodePage();
};

namespace {

// Gives the day number used for dates here: whole days since 30 December 1899, negative before it.
// 31 December 1899 is 1, 21 March 2005 is 38432 and 1 January 0001 is -693593.
double DateValue(int y, int m, int d)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// Passes when each UTF-16 unit of the text has a Windows-1252 byte. An empty text passes too, so
// this tells nothing about whether words were produced.
bool Win1252Text(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), IsWin1252Representable);
}

} // namespace

void TestWords::groupInWords_data()
{
    // Column names and types must match the QFETCH lines of the test slot, as Qt Test looks the
    // columns up by name at run time.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Zero has no word of its own. QString() compares equal to an empty string, so such a row
    // accepts a null or an empty result.
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << "um";
    QTest::newRow("3") << 3 << u"três"_s;
    QTest::newRow("10") << 10 << "dez";
    QTest::newRow("11") << 11 << "onze";
    QTest::newRow("16") << 16 << "dezesseis";
    QTest::newRow("19") << 19 << "dezenove";
    QTest::newRow("20") << 20 << "vinte";
    QTest::newRow("21") << 21 << "vinte e um";
    QTest::newRow("55") << 55 << u"cinqüenta e cinco"_s;
    QTest::newRow("99") << 99 << "noventa e nove";
    // A round hundred is "cem", but with anything after it the word becomes "cento", as the next
    // row shows.
    QTest::newRow("100") << 100 << "cem";
    QTest::newRow("101") << 101 << "cento e um";
    QTest::newRow("110") << 110 << "cento e dez";
    QTest::newRow("115") << 115 << "cento e quinze";
    QTest::newRow("200") << 200 << "duzentos";
    QTest::newRow("600") << 600 << "seiscentos";
    QTest::newRow("601") << 601 << "seiscentos e um";
    QTest::newRow("999") << 999 << "novecentos e noventa e nove";
    // Outside 0..999 there are no words rather than a wrong table entry.
    QTest::newRow("-5") << -5 << QString();
    // The first value past the top of the range; 999 above is the last one with words.
    QTest::newRow("1000") << 1000 << QString();
}

void TestWords::groupInWords()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(GroupInWords(n), expected);
}

void TestWords::amountInWords_data()
{
    QTest::addColumn<long double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0.0L << QString();
    QTest::newRow("0.004") << 0.004L << QString();
    // With cents alone the text starts with a space, which the expected strings must keep. The
    // rows from 0.999 on, which have reais, start without one.
    QTest::newRow("0.01") << 0.01L << " um centavo";
    // 12.5 cents become 13, so a half is rounded up; rounding to the even neighbour would give
    // "doze". 0.125 is exact in binary, which makes this a true half.
    QTest::newRow("0.125") << 0.125L << " treze centavos";
    QTest::newRow("0.21") << 0.21L << " vinte e um centavos";
    QTest::newRow("0.5") << 0.5L << u" cinqüenta centavos"_s;
    // 99.9 cents round to 100, which must carry into the reais instead of being spelled as cents.
    QTest::newRow("0.999") << 0.999L << "um real";
    QTest::newRow("1") << 1.0L << "um real";
    QTest::newRow("1.5") << 1.5L << u"um real e cinqüenta centavos"_s;
    QTest::newRow("2") << 2.0L << "dois reais";
    QTest::newRow("10.1") << 10.1L << "dez reais e dez centavos";
    QTest::newRow("21.01") << 21.01L << "vinte e um reais e um centavo";
    QTest::newRow("100") << 100.0L << "cem reais";
    QTest::newRow("101") << 101.0L << "cento e um reais";
    QTest::newRow("111.11") << 111.11L << "cento e onze reais e onze centavos";
    // The thousands group keeps its "um", giving "um mil" rather than a bare "mil".
    QTest::newRow("1000") << 1000.0L << "um mil reais";
    QTest::newRow("1000.01") << 1000.01L << "um mil reais e um centavo";
    QTest::newRow("1001") << 1001.0L << "um mil e um reais";
    // The last group that is not zero is joined with "e", whatever its size. Commas appear only
    // between earlier groups, as in 1002003 below.
    QTest::newRow("1234.56") << 1234.56L
                             << u"um mil e duzentos e trinta e quatro reais e cinqüenta e seis centavos"_s;
    QTest::newRow("200100") << 200100.0L << "duzentos mil e cem reais";
    QTest::newRow("1000000") << 1000000.0L << u"um milhão de reais"_s;
    // "de" comes before "reais" when the thousands and the units are both zero. Cents do not
    // count: 1000000.01 keeps the "de", while 1000001 and 1001000 lose it.
    QTest::newRow("1000000.01") << 1000000.01L << u"um milhão de reais e um centavo"_s;
    QTest::newRow("1000001") << 1000001.0L << u"um milhão e um reais"_s;
    QTest::newRow("1001000") << 1001000.0L << u"um milhão e um mil reais"_s;
    QTest::newRow("1002003") << 1002003.0L << u"um milhão, dois mil e três reais"_s;
    QTest::newRow("1500000") << 1500000.0L << u"um milhão e quinhentos mil reais"_s;
    QTest::newRow("2000000.50") << 2000000.50L << u"dois milhões de reais e cinqüenta centavos"_s;
    QTest::newRow("12345678.90")
        << 12345678.90L
        << u"doze milhões, trezentos e quarenta e cinco mil e seiscentos e setenta e "
           u"oito reais e noventa centavos"_s;
    QTest::newRow("1000000000") << 1000000000.0L << u"um bilhão de reais"_s;
    QTest::newRow("1000001000") << 1000001000.0L << u"um bilhão e um mil reais"_s;
    // The field value reaches the words as a double too: its digits decide.
    QTest::newRow("2.675 double") << (long double)2.675 << u"dois reais e sessenta e sete centavos"_s;
    // The double nearest to 2.675 shows as 2.67499999999999982 in 18 digits and gives 67 cents,
    // while the long double shows as 2.675 and gives 68. The two rows differ only where long
    // double is wider than double.
    QTest::newRow("2.675") << 2.675L << u"dois reais e sessenta e oito centavos"_s;
    // The cents round up to 1000.00, so the carry runs through the units and opens a thousands
    // group.
    QTest::newRow("999.995 carries") << (long double)999.995 << "um mil reais";
    // The higher groups, up to the top of the signed 64-bit range.
    QTest::newRow("3e12") << 3e12L << u"três trilhões de reais"_s;
    // Empty groups in between are skipped without a trace, and the units still join with "e".
    QTest::newRow("1e15 + 1") << 1e15L + 1 << u"um quatrilhão e um reais"_s;
    QTest::newRow("1e18") << 1e18L << u"um quintilhão de reais"_s;
    QTest::newRow("1e18 + 2e6") << 1e18L + 2e6L << u"um quintilhão e dois milhões de reais"_s;
    QTest::newRow("9223372036854775800")
        << 9223372036854775800.0L
        << u"nove quintilhões, duzentos e vinte e três quatrilhões, trezentos e setenta e dois trilhões, "
           u"trinta e seis bilhões, oitocentos e cinqüenta e quatro milhões, setecentos e setenta e cinco "
           u"mil e oitocentos reais"_s;
    // Words follow the digits that the amount shows, 18 significant ones.
    QTest::newRow("1234567890123456789")
        << 1234567890123456789.0L
        << u"um quintilhão, duzentos e trinta e quatro quatrilhões, quinhentos e sessenta e sete trilhões, "
           u"oitocentos e noventa bilhões, cento e vinte e três milhões, quatrocentos e cinqüenta e seis "
           u"mil e setecentos e noventa reais"_s;
    // Beyond the 64-bit range there are no words rather than wrong ones.
    QTest::newRow("2^63 - 1 shows as ...810") << 9223372036854775807.0L << QString();
    // The signed 64-bit limit is about 9.22e18, so this is already too large although a word for
    // its highest group exists.
    QTest::newRow("1e19") << 1e19L << QString();
    QTest::newRow("1e300") << 1e300L << QString();
    // Infinity and NaN have no digits to spell, and converting either to an integer is undefined
    // in C++, so both must end in empty text.
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << QString();
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << QString();
}

void TestWords::amountInWords()
{
    QFETCH(long double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords(amount), expected);
    // The decimal separator of the locale plays no part.
    LoadFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    // Brazil writes a decimal comma and the United States a point, so the same words twice show
    // that neither is relied on. The US settings stay loaded until the next init.
    QCOMPARE(AmountInWords(amount), expected);
}

void TestWords::negativeAmounts_data()
{
    QTest::addColumn<long double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("-1234.56")
        << -1234.56L << u"menos um mil e duzentos e trinta e quatro reais e cinqüenta e seis centavos"_s;
    QTest::newRow("-1") << -1.0L << "menos um real";
    QTest::newRow("-2000000") << -2000000.0L << u"menos dois milhões de reais"_s;
    // The space that starts a positive cents-only text is not doubled after "menos".
    QTest::newRow("-0.5") << -0.5L << u"menos cinqüenta centavos"_s;
    QTest::newRow("-0.01") << -0.01L << "menos um centavo";
    // The sign must go when the amount rounds to zero; a lone "menos" would be wrong. The next row
    // does the same for a zero that carries a sign bit.
    QTest::newRow("-0.004") << -0.004L << QString();
    QTest::newRow("-0") << -0.0L << QString();
    QTest::newRow("-1e19") << -1e19L << QString();
}

void TestWords::negativeAmounts()
{
    QFETCH(long double, amount);
    QFETCH(QString, expected);
    QCOMPARE(AmountInWords(amount), expected);
}

// Day 1 takes the singular "dia" and the other days "dias". The month names expected here are
// those of the Brazilian settings loaded by init.
void TestWords::dateInWords_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 March 2005") << DateValue(2005, 3, 1) << u"um dia de março de 2005"_s;
    QTest::newRow("21 March 2005") << DateValue(2005, 3, 21) << u"vinte e um dias de março de 2005"_s;
    QTest::newRow("30 April 2005") << DateValue(2005, 4, 30) << "trinta dias de abril de 2005";
    // The fraction is the time of day. Rounding instead of cutting it off would turn 30 April into
    // 1 May.
    QTest::newRow("time of day ignored") << DateValue(2005, 4, 30) + 0.99 << "trinta dias de abril de 2005";
    QTest::newRow("31 December 1899") << 1.0 << "trinta e um dias de dezembro de 1899";
    // Before the epoch the whole part is truncated toward zero, as it is decoded.
    QTest::newRow("-1.5 is 29 December 1899") << -1.5 << "vinte e nove dias de dezembro de 1899";
    // The year is padded to four digits. This row and the next are the first and last dates that
    // have words.
    QTest::newRow("1 January 0001") << DateValue(1, 1, 1) << "um dia de janeiro de 0001";
    QTest::newRow("31 December 9999") << DateValue(9999, 12, 31) << "trinta e um dias de dezembro de 9999";
}

void TestWords::dateInWords()
{
    QFETCH(double, date);
    QFETCH(QString, expected);
    QCOMPARE(DateInWords(date), expected);
}

void TestWords::dateInWordsUsesTheLocaleMonthNames()
{
    LoadFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the month name follows the locale; the day and the joining words stay Portuguese.
    QCOMPARE(DateInWords(DateValue(2005, 3, 21)), u"vinte e um dias de March de 2005"_s);
    // A name that the code page cannot hold is given in Portuguese.
    LoadFormatSettings(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(DateInWords(DateValue(2005, 3, 21)), u"vinte e um dias de março de 2005"_s);
}

void TestWords::undecodableDatesGiveNothing_data()
{
    QTest::addColumn<double>("date");
    // One day below the lowest accepted value, -693594; the next row is one day above the highest,
    // 2958466.
    QTest::newRow("before year 1") << DateValue(1, 1, 1) - 1;
    QTest::newRow("after year 9999") << DateValue(9999, 12, 31) + 1;
    QTest::newRow("1e300") << 1e300;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TestWords::undecodableDatesGiveNothing()
{
    QFETCH(double, date);
    QCOMPARE(DateInWords(date), QString());
}

void TestWords::everyWordFitsTheCodePage()
{
    // Every group and cent word, every group word in both numbers, every day and month.
    for (int n = 1; n <= 999; ++n) {
        QVERIFY2(Win1252Text(GroupInWords(n)), qPrintable(GroupInWords(n)));
        // The factor repeats n after the decimal point, so one loop reaches the group words and
        // the cent words together: 215 becomes 215.215 and is spelled with 22 cents.
        QVERIFY(Win1252Text(AmountInWords(n * 1.001001001001001L)));
    }
    // Powers of 1000 from 1 to 1e18. One step further, 1e21, lies outside the 64-bit range and
    // would give an empty text that passes unnoticed.
    for (int i = 0; i <= 6; ++i) {
        long double p = 1;
        for (int k = 0; k < i; ++k)
            p *= 1000;
        QVERIFY(Win1252Text(AmountInWords(p)));
        // Twice the power asks for the plural group word, such as "milhões" after "milhão".
        QVERIFY(Win1252Text(AmountInWords(2 * p)));
    }
    for (int m = 1; m <= 12; ++m)
        QVERIFY(Win1252Text(DateInWords(DateValue(2005, m, 1))));
    // The accented letters are the code page's bytes.
    QCOMPARE(EncodeWin1252(AmountInWords(3000000.55L)),
        QByteArray("tr\xEAs milh\xF5"
                   "es de reais e cinq\xFC"
                   "enta e cinco centavos"));
    // A hex escape takes in all hex digits that follow it. Here "s" and "o" end the escapes by
    // themselves, while the "es" and "enta" above need a split literal. The two results are joined
    // without a space, hence "trêsum".
    QCOMPARE(
        EncodeWin1252(GroupInWords(3) + AmountInWords(1e6L)), QByteArray("tr\xEAsum milh\xE3o de reais"));
}

// Supplies main with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
