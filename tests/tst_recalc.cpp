// Recalculation of the derived fields: the values over the field table, and
// the editors' passes through a stand-in for the window's editors.

#include "app_error.h"
#include "date_entry.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "number_format.h"
#include "recalc.h"

#include <QTest>

Q_DECLARE_METATYPE(long double)

using namespace Qt::StringLiterals;

namespace {

TFieldSpec Field(QChar tipo, qint32 extensode = -1)
{
    TFieldSpec f;
    f.Nome = QStringLiteral("campo");
    f.Tipo = tipo;
    f.Alinhamento = u'L';
    f.Extensode = extensode;
    f.MaxChars = 20;
    f.Lines = 1;
    return f;
}

TFields Table(std::vector<TFieldSpec> fields)
{
    TFields t;
    t.Fields = std::move(fields);
    return t;
}

// The window's editors, as plain data. A memo's displayed lines are its text
// cut at CR LF and then every `width` characters, an empty last line not
// counted; a numeric editor shows its value grouped with two decimals.
struct TFakeEditors : TRecalcEditors
{
    struct Memo
    {
        int tag;
        bool readOnly;
        int width;
        QString text;
    };
    struct Numeric
    {
        Numeric(int tag_, QString text_ = QString(), bool cannotShow_ = false)
            : tag(tag_)
            , text(std::move(text_))
            , cannotShow(cannotShow_)
        {
        }
        int tag;
        double value = 0;
        QString text;
        bool cannotShow;
    };
    QList<Memo> memos;
    QList<int> dates;
    QList<Numeric> numerics;
    bool memoLinesFail = false;

    int MemoCount() const override { return memos.size(); }
    int MemoTag(int i) const override { return memos[i].tag; }
    bool MemoReadOnly(int i) const override { return memos[i].readOnly; }
    QStringList MemoLines(int i) const override
    {
        if (memoLinesFail)
            throw TAppError(QStringLiteral("memo gone"));
        QStringList lines;
        for (const QString &paragraph : memos[i].text.split(QStringLiteral("\r\n"))) {
            if (paragraph.isEmpty())
                lines.append(QString());
            for (int at = 0; at < paragraph.size(); at += memos[i].width)
                lines.append(paragraph.mid(at, memos[i].width));
        }
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    void SetMemoText(int i, const QString &text) override { memos[i].text = text; }

    int DateCount() const override { return dates.size(); }
    int DateTag(int i) const override { return dates[i]; }

    int NumericCount() const override { return numerics.size(); }
    int NumericTag(int i) const override { return numerics[i].tag; }
    void SetNumericValue(int i, double value) override
    {
        if (numerics[i].cannotShow)
            throw TAppError(QStringLiteral("Invalid floating point operation"), TErrorKind::InvalidOp);
        numerics[i].value = value;
        numerics[i].text = value == 0 ? QString() : FormatFixed(value, 2, true);
    }
    QString NumericText(int i) const override { return numerics[i].text; }
};

const QString Words153 = u"cento e cinqüenta e três reais"_s;

double DateValue(int y, int m, int d)
{
    return *EncodeDateValue(y, m, d);
}

} // namespace

class TestRecalc : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void readFieldList_data();
    void readFieldList();
    void sumsAndDifferences_data();
    void sumsAndDifferences();
    void percentages_data();
    void percentages();
    void percentageDividesFirst();
    void caps_data();
    void caps();
    void words_data();
    void words();
    void wordsOfTheValueBeforeTheSum();
    void workedExample();
    void workedExampleInAnotherOrder();
    void memoLines();
    void starFill_data();
    void starFill();
    void dateLines_data();
    void dateLines();
    void numericLines();
    void failureEndsTheRun();
    void emptyTable();
};

void TestRecalc::readFieldList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<qint32>>("expected");
    QTest::newRow("plain") << "0,1,2" << QList<qint32> { 0, 1, 2 };
    QTest::newRow("blanks around commas") << " 0 , 1 ,\t2 " << QList<qint32> { 0, 1, 2 };
    QTest::newRow("empty items") << ",0,,1," << QList<qint32> { 0, 1 };
    QTest::newRow("bad items skipped, the rest counts") << "x,0,1.5,-1,3,2" << QList<qint32> { 0, 2 };
    QTest::newRow("listed twice") << "1,1" << QList<qint32> { 1, 1 };
    QTest::newRow("empty") << "" << QList<qint32> {};
    QTest::newRow("a comma alone") << "," << QList<qint32> {};
}

void TestRecalc::readFieldList()
{
    QFETCH(QString, list);
    QFETCH(QList<qint32>, expected);
    const TFields t = Table({ Field(u'$'), Field(u'$'), Field(u'$') });
    QCOMPARE(ReadFieldList(list, t), expected);
}

void TestRecalc::sumsAndDifferences_data()
{
    // Fields 0, 1, 2 hold 10, 20, 5; field 3 held 7 from the previous run.
    QTest::addColumn<QString>("somade");
    QTest::addColumn<QString>("subtrai");
    QTest::addColumn<long double>("expected");
    QTest::newRow("sum") << "0,1"
                         << "" << 30.0L;
    QTest::newRow("sum minus difference") << "0,1"
                                          << "2" << 25.0L;
    QTest::newRow("difference alone is negative") << ""
                                                  << "2" << -5.0L;
    QTest::newRow("no valid item gives 0") << "9,x"
                                           << "" << 0.0L;
    QTest::newRow("bad items skipped") << ",0,,x,99,-1,1,"
                                       << "" << 30.0L;
    QTest::newRow("listed twice counts twice") << "1,1"
                                               << "" << 40.0L;
    QTest::newRow("itself in the sum: the previous value") << "3,0"
                                                           << "" << 17.0L;
    QTest::newRow("itself in the difference: after the sum") << "0,1"
                                                             << "3" << 0.0L;
    QTest::newRow("no lists: the value stays") << ""
                                               << "" << 7.0L;
}

void TestRecalc::sumsAndDifferences()
{
    QFETCH(QString, somade);
    QFETCH(QString, subtrai);
    QFETCH(long double, expected);
    TFields t = Table({ Field(u'$'), Field(u'$'), Field(u'$'), Field(u'N') });
    t.Fields[0].NumberValue = 10;
    t.Fields[1].NumberValue = 20;
    t.Fields[2].NumberValue = 5;
    t.Fields[3].NumberValue = 7;
    t.Fields[3].Somade = somade;
    t.Fields[3].Subtrai = subtrai;
    RecalculateValues(t);
    QCOMPARE(t.Fields[3].NumberValue, expected);
}

void TestRecalc::percentages_data()
{
    // Field 0 holds the base 200, field 1 the rate 5; field 2 held 7.
    QTest::addColumn<qint32>("extensode");
    QTest::addColumn<qint32>("percentualde");
    QTest::addColumn<qint32>("percentualCampo");
    QTest::addColumn<long double>("percentualValor");
    QTest::addColumn<long double>("expected");
    QTest::newRow("fixed rate") << -1 << 0 << -1 << 2.0L << 4.0L;
    QTest::newRow("fixed rate wins over the rate field") << -1 << 0 << 1 << 2.0L << 4.0L;
    QTest::newRow("rate from a field") << -1 << 0 << 1 << -1.0L << 10.0L;
    QTest::newRow("rate 0 falls to the field") << -1 << 0 << 1 << 0.0L << 10.0L;
    QTest::newRow("of itself: nothing") << -1 << 2 << 1 << 2.0L << 7.0L;
    QTest::newRow("no rate: nothing") << -1 << 0 << -1 << 0.0L << 7.0L;
    QTest::newRow("rate field beyond the table") << -1 << 0 << 9 << -1.0L << 7.0L;
    QTest::newRow("base beyond the table") << -1 << 9 << 1 << 2.0L << 7.0L;
    QTest::newRow("a words field takes no percentage") << 0 << 0 << -1 << 2.0L << 7.0L;
}

void TestRecalc::percentages()
{
    QFETCH(qint32, extensode);
    QFETCH(qint32, percentualde);
    QFETCH(qint32, percentualCampo);
    QFETCH(long double, percentualValor);
    QFETCH(long double, expected);
    TFields t = Table({ Field(u'$'), Field(u'F'), Field(u'N', extensode) });
    t.Fields[0].NumberValue = 200;
    t.Fields[1].NumberValue = 5;
    t.Fields[2].NumberValue = 7;
    t.Fields[2].Percentualde = percentualde;
    t.Fields[2].PercentualCampo = percentualCampo;
    t.Fields[2].PercentualValor = percentualValor;
    RecalculateValues(t);
    QCOMPARE(t.Fields[2].NumberValue, expected);
}

void TestRecalc::percentageDividesFirst()
{
    // 1 % of 0.15 in 80-bit arithmetic: (1 / 100) x 0.15 differs in its last
    // bits from 1 x 0.15 / 100 and from the same in 64 bits.
    TFields t = Table({ Field(u'$'), Field(u'N') });
    t.Fields[0].NumberValue = 0.15L;
    t.Fields[1].Percentualde = 0;
    t.Fields[1].PercentualValor = 1;
    RecalculateValues(t);
    volatile long double rate = 1, base = 0.15L, hundred = 100;
    const long double divisionFirst = rate / hundred * base;
    QCOMPARE(t.Fields[1].NumberValue, divisionFirst);
    QVERIFY(divisionFirst != rate * base / hundred);
    QVERIFY(divisionFirst != (long double)(double(rate) / 100.0 * double(base)));
}

void TestRecalc::caps_data()
{
    // Field 0 holds the cap 100.
    QTest::addColumn<qint32>("limitaPor");
    QTest::addColumn<QString>("somade");
    QTest::addColumn<long double>("value");
    QTest::addColumn<long double>("expected");
    QTest::newRow("above the cap") << 0 << "" << 150.0L << 100.0L;
    QTest::newRow("equal stays") << 0 << "" << 100.0L << 100.0L;
    QTest::newRow("below stays") << 0 << "" << 50.0L << 50.0L;
    QTest::newRow("capped by itself: ignored") << 1 << "" << 150.0L << 150.0L;
    QTest::newRow("no cap") << -1 << "" << 150.0L << 150.0L;
    QTest::newRow("cap beyond the table") << 5 << "" << 150.0L << 150.0L;
    QTest::newRow("the sum is capped") << 0 << "0,0" << 0.0L << 100.0L;
}

void TestRecalc::caps()
{
    QFETCH(qint32, limitaPor);
    QFETCH(QString, somade);
    QFETCH(long double, value);
    QFETCH(long double, expected);
    TFields t = Table({ Field(u'$'), Field(u'$') });
    t.Fields[0].NumberValue = 100;
    t.Fields[1].NumberValue = value;
    t.Fields[1].LimitaPor = limitaPor;
    t.Fields[1].Somade = somade;
    RecalculateValues(t);
    QCOMPARE(t.Fields[1].NumberValue, expected);
}

void TestRecalc::words_data()
{
    // Field 1 has no editor and writes field 0 in words.
    QTest::addColumn<QChar>("sourceType");
    QTest::addColumn<long double>("number");
    QTest::addColumn<double>("date");
    QTest::addColumn<bool>("dataEspecial");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amount") << QChar(u'$') << 153.0L << 0.0 << false << Words153;
    QTest::newRow("amount of a number field") << QChar(u'F') << 2.0L << 0.0 << false << "dois reais";
    QTest::newRow("amount 0: one empty line") << QChar(u'$') << 0.0L << 0.0 << false << "";
    QTest::newRow("date: long form") << QChar(u'D') << 0.0L << DateValue(2004, 3, 5) << false
                                     << u"05 de março de 2004"_s;
    QTest::newRow("date: day in words")
        << QChar(u'D') << 0.0L << DateValue(2004, 3, 5) << true << u"cinco dias de março de 2004"_s;
    QTest::newRow("empty date: one empty line") << QChar(u'D') << 153.0L << 0.0 << true << "";
}

void TestRecalc::words()
{
    QFETCH(QChar, sourceType);
    QFETCH(long double, number);
    QFETCH(double, date);
    QFETCH(bool, dataEspecial);
    QFETCH(QString, expected);
    TFields t = Table({ Field(sourceType), Field(u'N', 0) });
    t.Fields[0].NumberValue = number;
    t.Fields[0].DateValue = date;
    t.Fields[1].DataEspecial = dataEspecial;
    // A field without an editor prints its words unaligned.
    t.Fields[1].Alinhamento = u'R';
    t.Fields[1].MaxChars = 60;
    t.Fields[1].OutLines = QStringList { QStringLiteral("old"), QStringLiteral("lines") };
    RecalculateValues(t);
    QCOMPARE(t.Fields[1].OutLines, QStringList { expected });
}

void TestRecalc::wordsOfTheValueBeforeTheSum()
{
    // A field that writes itself in words and has a sum prints the words of
    // the value from before this run's sum.
    TFields t = Table({ Field(u'$'), Field(u'N', 1) });
    t.Fields[0].NumberValue = 153;
    t.Fields[1].NumberValue = 50;
    t.Fields[1].Somade = QStringLiteral("0");
    RecalculateValues(t);
    QCOMPARE(t.Fields[1].OutLines, QStringList { u"cinqüenta reais"_s });
    QCOMPARE(t.Fields[1].NumberValue, 153.0L);
    RecalculateValues(t);
    QCOMPARE(t.Fields[1].OutLines, QStringList { Words153 });
}

void TestRecalc::workedExample()
{
    // 0 amount typed; 1 2 % of it, no editor; 2 the total; 3 the total in
    // words, a read-only memo of two lines.
    TFields t = Table({ Field(u'$'), Field(u'N'), Field(u'$'), Field(u'A', 2) });
    t.Fields[1].Percentualde = 0;
    t.Fields[1].PercentualValor = 2;
    t.Fields[2].Somade = QStringLiteral("0,1");
    t.Fields[3].Lines = 2;
    TFakeEditors editors;
    editors.memos = { { 3, true, 20, QString() } };
    editors.numerics = { { 0 }, { 2 } };

    // The first run, when the form is built: nothing typed yet.
    Recalculate(t, editors);
    const QString stars(20, u'*');
    QCOMPARE(t.Fields[3].OutLines, (QStringList { stars, stars }));
    QCOMPARE(editors.numerics[1].text, QString());

    // The user types 150 into field 0 and leaves it.
    t.Fields[0].NumberValue = 150;
    Recalculate(t, editors);
    QCOMPARE(t.Fields[1].NumberValue, 3.0L);
    QCOMPARE(t.Fields[2].NumberValue, 153.0L);
    const QStringList filled { u"cento e cinqüenta e*"_s, u"três reais**********"_s };
    QCOMPARE(t.Fields[3].OutLines, filled);
    QCOMPARE(editors.memos[0].text, LinesText(filled));
    QCOMPARE(editors.numerics[0].value, 150.0);
    QCOMPARE(editors.numerics[1].value, 153.0);
    QCOMPARE(t.Fields[0].OutLines, QStringList { QStringLiteral("150,00") });
    QCOMPARE(t.Fields[2].OutLines, QStringList { QStringLiteral("153,00") });
    QCOMPARE(t.Fields[1].OutLines, QStringList {});
}

void TestRecalc::workedExampleInAnotherOrder()
{
    // 0 the words of field 3; 1 typed; 2 2 % of field 1; 3 the total.
    TFields t = Table({ Field(u'A', 3), Field(u'$'), Field(u'N'), Field(u'$') });
    t.Fields[0].Lines = 2;
    t.Fields[2].Percentualde = 1;
    t.Fields[2].PercentualValor = 2;
    t.Fields[3].Somade = QStringLiteral("1,2");
    TFakeEditors editors;
    editors.memos = { { 0, true, 20, QString() } };
    editors.numerics = { { 1 }, { 3 } };

    t.Fields[1].NumberValue = 150;
    Recalculate(t, editors);
    QCOMPARE(t.Fields[2].NumberValue, 3.0L);
    QCOMPARE(t.Fields[3].NumberValue, 153.0L);
    // Field 0 took the words of field 3's value from the previous run: 0.
    const QString stars(20, u'*');
    QCOMPARE(t.Fields[0].OutLines, (QStringList { stars, stars }));

    // The next run, the next time any editor is left, brings the words.
    Recalculate(t, editors);
    QCOMPARE(t.Fields[0].OutLines, (QStringList { u"cento e cinqüenta e*"_s, u"três reais**********"_s }));
}

void TestRecalc::memoLines()
{
    // 0 an editable, right-aligned memo; 1 a read-only memo with the words
    // of field 2 (a date, so no '*' fill).
    TFields t = Table({ Field(u'A'), Field(u'A', 2), Field(u'D', -1) });
    t.Fields[0].Alinhamento = u'R';
    t.Fields[0].MaxChars = 8;
    t.Fields[1].Alinhamento = u'R';
    t.Fields[1].MaxChars = 24;
    t.Fields[2].DateValue = DateValue(2004, 3, 5);
    TFakeEditors editors;
    editors.memos = { { 0, false, 8, u"abcde\r\nabcdefgh\r\n"_s }, { 1, true, 24, u"typed over"_s } };

    Recalculate(t, editors);
    // Right alignment up to MaxChars; a line of MaxChars is not changed; the
    // empty line after the last break gives no output line.
    QCOMPARE(t.Fields[0].OutLines, (QStringList { u"   abcde"_s, u"abcdefgh"_s }));
    QCOMPARE(editors.memos[0].text, u"abcde\r\nabcdefgh\r\n"_s);
    QCOMPARE(editors.memos[1].text, u"05 de março de 2004"_s);
    QCOMPARE(t.Fields[1].OutLines, (QStringList { u"     05 de março de 2004"_s }));

    // An empty memo gives no output lines.
    editors.memos[0].text.clear();
    Recalculate(t, editors);
    QCOMPARE(t.Fields[0].OutLines, QStringList {});
}

void TestRecalc::starFill_data()
{
    // Field 1 is a read-only memo of 3 lines, 20 characters, with the words
    // of field `source`.
    QTest::addColumn<QChar>("sourceType");
    QTest::addColumn<qint32>("source");
    QTest::addColumn<long double>("amount");
    QTest::addColumn<QChar>("alignment");
    QTest::addColumn<QStringList>("expected");
    const QString stars(20, u'*');
    const QStringList filled { u"cento e cinqüenta e*"_s, u"três reais**********"_s, stars };
    QTest::newRow("two lines of words, three lines") << QChar(u'$') << 2 << 153.0L << QChar(u'L') << filled;
    QTest::newRow("right-aligned: no blanks in front") << QChar(u'$') << 2 << 153.0L << QChar(u'R') << filled;
    QTest::newRow("words of 0: stars only")
        << QChar(u'N') << 2 << 0.0L << QChar(u'L') << QStringList { stars, stars, stars };
    QTest::newRow("source of type F: no fill") << QChar(u'F') << 2 << 153.0L << QChar(u'L')
                                               << QStringList { u"cento e cinqüenta e "_s, u"três reais"_s };
    QTest::newRow("source of type D: no fill") << QChar(u'D') << 2 << 0.0L << QChar(u'L') << QStringList {};
    QTest::newRow("Extensode 0: no fill") << QChar(u'$') << 0 << 153.0L << QChar(u'L')
                                          << QStringList { u"cento e cinqüenta e "_s, u"três reais"_s };
}

void TestRecalc::starFill()
{
    QFETCH(QChar, sourceType);
    QFETCH(qint32, source);
    QFETCH(long double, amount);
    QFETCH(QChar, alignment);
    QFETCH(QStringList, expected);
    TFields t = Table({ Field(sourceType), Field(u'A', source), Field(sourceType) });
    t.Fields[source].NumberValue = amount;
    t.Fields[1].Lines = 3;
    t.Fields[1].Alinhamento = alignment;
    TFakeEditors editors;
    editors.memos = { { 1, true, 20, QString() } };
    Recalculate(t, editors);
    QCOMPARE(t.Fields[1].OutLines, expected);
    // The screen shows the stars too.
    const bool filled = expected.size() == 3;
    QCOMPARE(editors.memos[0].text, filled ? LinesText(expected) : expected.join(QString()));
}

void TestRecalc::dateLines_data()
{
    QTest::addColumn<qint32>("extensode");
    QTest::addColumn<bool>("dataEspecial");
    QTest::addColumn<double>("date");
    QTest::addColumn<QChar>("alignment");
    QTest::addColumn<QString>("expected");
    const double march5 = DateValue(2004, 3, 5);
    QTest::newRow("plain date") << -1 << false << march5 << QChar(u'L') << "05/03/2004";
    QTest::newRow("its own number: long form")
        << 0 << false << march5 << QChar(u'L') << u"05 de março de 2004"_s;
    QTest::newRow("DataEspecial plays no part")
        << 0 << true << march5 << QChar(u'L') << u"05 de março de 2004"_s;
    QTest::newRow("right-aligned") << -1 << false << march5 << QChar(u'R') << "          05/03/2004";
    QTest::newRow("empty date") << 0 << false << 0.0 << QChar(u'L') << "";
    QTest::newRow("empty date, right-aligned") << -1 << false << 0.0 << QChar(u'R') << QString(20, u' ');
}

void TestRecalc::dateLines()
{
    QFETCH(qint32, extensode);
    QFETCH(bool, dataEspecial);
    QFETCH(double, date);
    QFETCH(QChar, alignment);
    QFETCH(QString, expected);
    TFields t = Table({ Field(u'D', extensode) });
    t.Fields[0].DateValue = date;
    t.Fields[0].DataEspecial = dataEspecial;
    t.Fields[0].Alinhamento = alignment;
    TFakeEditors editors;
    editors.dates = { 0 };
    Recalculate(t, editors);
    QCOMPARE(t.Fields[0].OutLines, QStringList { expected });
    QCOMPARE(t.Fields[0].DateValue, date);
}

void TestRecalc::numericLines()
{
    TFields t = Table({ Field(u'$'), Field(u'$'), Field(u'F') });
    t.Fields[0].NumberValue = 1234.5L;
    t.Fields[0].Alinhamento = u'R';
    t.Fields[0].MaxChars = 12;
    t.Fields[1].NumberValue = 0;
    t.Fields[1].Alinhamento = u'R';
    t.Fields[1].MaxChars = 4;
    t.Fields[2].NumberValue = 1e30L;
    TFakeEditors editors;
    editors.numerics = { { 0 }, { 1 }, { 2, QStringLiteral("7,00"), true } };
    Recalculate(t, editors);
    QCOMPARE(t.Fields[0].OutLines, QStringList { QStringLiteral("    1.234,50") });
    QCOMPARE(t.Fields[1].OutLines, QStringList { QStringLiteral("    ") });
    // A value the editor cannot show: it keeps its text, which is printed.
    QCOMPARE(editors.numerics[2].value, 0.0);
    QCOMPARE(t.Fields[2].OutLines, QStringList { QStringLiteral("7,00") });
}

void TestRecalc::failureEndsTheRun()
{
    TFields t = Table({ Field(u'$'), Field(u'A'), Field(u'D'), Field(u'$') });
    t.Fields[0].NumberValue = 5;
    t.Fields[3].Somade = QStringLiteral("0");
    t.Fields[2].OutLines = QStringList { QStringLiteral("before") };
    TFakeEditors editors;
    editors.memos = { { 1, false, 20, QStringLiteral("x") } };
    editors.dates = { 2 };
    editors.numerics = { { 0 }, { 3 } };
    editors.memoLinesFail = true;
    QVERIFY_THROWS_EXCEPTION(TAppError, Recalculate(t, editors));
    // The values went through; the later passes did not run.
    QCOMPARE(t.Fields[3].NumberValue, 5.0L);
    QCOMPARE(t.Fields[2].OutLines, QStringList { QStringLiteral("before") });
    QCOMPARE(editors.numerics[1].value, 0.0);
}

void TestRecalc::emptyTable()
{
    TFields t;
    TFakeEditors editors;
    Recalculate(t, editors);
    QVERIFY(t.Fields.empty());
}

QTEST_GUILESS_MAIN(TestRecalc)
#include "tst_recalc.moc"
