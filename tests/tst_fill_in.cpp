// Filling in a form in the real window as the user does: typing into the
// editors, moving on with Tab, and reading what the editors show and what
// every field will print: sums, differences, caps, percentages, words with
// the '*' fill, dates, and text editors kept within their lines.

#include "date_entry.h"
#include "tst_fill_in_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The date value of a calendar day.
double DateValueOf(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}

// Expected output lines as a table writes them: a line starting with '>' is
// right-aligned to the field's width, one ending with '*' is filled with
// stars to that width.
QStringList Expanded(const QStringList &lines, const TFieldSpec &field)
{
    QStringList out;
    for (QString line : lines) {
        if (line.startsWith(u'>'))
            line = line.mid(1).rightJustified(field.MaxChars);
        else if (line.endsWith(u'*'))
            line = line.chopped(1).leftJustified(field.MaxChars, u'*');
        out.append(line);
    }
    return out;
}

} // namespace

class TestFillIn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void derivedFields_data();
    void derivedFields();
    void wordsAfterTheirSource();
    void wordsBeforeTheirSource();
    void dateEntry_data();
    void dateEntry();
    void datePartNotAWholeNumber();
    void datesInWords();
    void textEditorWithinItsLines();
    void bundledReceipt();

private:
    std::unique_ptr<TFillIn> m;

    // Takes the focus off the editors, as the print command does: the editor
    // left runs its exit handler.
    void LeaveEditors() { m->Window().cForm->setFocus(Qt::TabFocusReason); }
};

void TestFillIn::init()
{
    m = std::make_unique<TFillIn>();
}

void TestFillIn::cleanup()
{
    m.reset();
}

void TestFillIn::derivedFields_data()
{
    // Typed into fields 0 (A), 1 (B), 2 (rate, 'F') and 6 (capped by A);
    // expected lines of the fields 0 and 3 to 12.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("small amounts") << QStringList { "10", "20", "5", "50" }
                                   << QStringList { "10,00", "30,00", "-10,00", "-20,00", "10,00", "1,00",
                                          "0,50", "trinta reais*|*", "um real", ">30,00", "20,00" };
    QTest::newRow("grouped amounts, a typed value under its cap")
        << QStringList { "1234,5", "0,5", "12,5", "1000" }
        << QStringList { "1.234,50", "1.235,00", "1.234,00", "-0,50", "1.000,00", "123,45", "154,31",
               "um mil e duzentos e*|trinta e cinco reais",
               "cento e vinte e três reais e quarenta e cinco centavos", ">1.235,00", "2.469,00" };
    QTest::newRow("nothing typed") << QStringList { "", "", "", "" }
                                   << QStringList { "", "", "", "", "", "", "", "*|*", "", ">", "" };
}

void TestFillIn::derivedFields()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    m->AddForm(u"calc"_s, u"Cálculos"_s,
        { { u"Valor A"_s, u'$', 12 }, { u"Valor B"_s, u'$', 12 }, { u"Taxa"_s, u'F', 8 },
            { u"Soma"_s, u'$', 12, 1, u"Somade= 0 , 1"_s },
            { u"Diferença"_s, u'$', 12, 1, u"Somade=0;Subtrai=1"_s },
            { u"Só subtrai"_s, u'$', 12, 1, u"Subtrai=1"_s },
            { u"Limitado"_s, u'$', 12, 1, u"LimitaPor=0"_s },
            // A fixed rate wins over the rate field.
            { u"10% de A"_s, u'$', 12, 1, u"Percentualde=0;PercentualValor=10;PercentualCampo=2"_s },
            { u"Taxa de A"_s, u'$', 12, 1, u"Percentualde=0;PercentualCampo=2"_s },
            { u"Soma por extenso"_s, u'A', 20, 2, u"Extensode=3"_s },
            { u"10% por extenso"_s, u'N', 60, 1, u"Extensode=7"_s },
            { u"Soma à direita"_s, u'$', 12, 1, u"Somade=3;Alinhamento=R"_s },
            { u"Lista com itens ruins"_s, u'$', 12, 1, u"Somade=,0, x,99,0,"_s } });
    m->Choose(u"calc"_s);
    const int typedFields[] = { 0, 1, 2, 6 };
    for (int k = 0; k < 4; ++k)
        QVERIFY(m->Fill(typedFields[k], typed[k]));
    LeaveEditors();
    QVERIFY(m->boxes.boxes.isEmpty());

    const int fields[] = { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (int k = 0; k < 11; ++k) {
        const int i = fields[k];
        const TFieldSpec &f = CurrentFields.Fields[i];
        const QStringList lines = Expanded(expected[k].split(u'|'), f);
        QCOMPARE(m->OutLines(i), lines);
        // Each editor shows what its field prints.
        if (TNumericEdit *n = m->Numeric(i))
            QCOMPARE(n->text(), lines.value(0).trimmed());
        if (TMemoEdit *memo = m->Memo(i))
            QCOMPARE(memo->Lines(), lines);
    }
}

// The total's words in a memo after the total: one run gives the final
// values.
void TestFillIn::wordsAfterTheirSource()
{
    m->AddForm(u"exemplo1"_s, u"Primeiro exemplo"_s,
        { { u"Valor"_s, u'$', 12 }, { u"2%"_s, u'N', 12, 1, u"Percentualde=0;PercentualValor=2"_s },
            { u"Total"_s, u'$', 12, 1, u"Somade=0,1"_s },
            { u"Total por extenso"_s, u'A', 20, 2, u"Extensode=2"_s } });
    m->Choose(u"exemplo1"_s);
    const QString stars(20, u'*');
    QCOMPARE(m->Memo(3)->Lines(), (QStringList { stars, stars }));
    QCOMPARE(m->OutLines(2), QStringList { QString() });

    QVERIFY(m->Fill(0, u"150"_s));
    LeaveEditors();
    QCOMPARE(double(CurrentFields.Fields[1].NumberValue), 3.0);
    QCOMPARE(m->Numeric(0)->text(), u"150,00"_s);
    QCOMPARE(m->Numeric(2)->text(), u"153,00"_s);
    QCOMPARE(m->OutLines(0), QStringList { u"150,00"_s });
    QCOMPARE(m->OutLines(1), QStringList());
    QCOMPARE(m->OutLines(2), QStringList { u"153,00"_s });
    // The memo wraps the words at its width; the fill follows its lines.
    const QStringList words { u"cento e cinqüenta e*"_s, u"três reais**********"_s };
    QCOMPARE(m->OutLines(3), words);
    QCOMPARE(m->Memo(3)->Lines(), words);
}

// The same form with the words first: they show the total of the run
// before, and catch up the next time an editor is left.
void TestFillIn::wordsBeforeTheirSource()
{
    m->AddForm(u"exemplo2"_s, u"Segundo exemplo"_s,
        { { u"Total por extenso"_s, u'A', 20, 2, u"Extensode=3"_s }, { u"Valor"_s, u'$', 12 },
            { u"2%"_s, u'N', 12, 1, u"Percentualde=1;PercentualValor=2"_s },
            { u"Total"_s, u'$', 12, 1, u"Somade=1,2"_s } });
    m->Choose(u"exemplo2"_s);
    const QString stars(20, u'*');
    QVERIFY(m->Fill(1, u"150"_s));
    QCOMPARE(double(CurrentFields.Fields[2].NumberValue), 3.0);
    QCOMPARE(double(CurrentFields.Fields[3].NumberValue), 153.0);
    QCOMPARE(m->Memo(0)->Lines(), (QStringList { stars, stars }));
    QCOMPARE(m->OutLines(0), (QStringList { stars, stars }));

    // Leaving the total, where the focus went, is the next run.
    QCOMPARE(m->Focused(), m->Editor(3));
    LeaveEditors();
    const QStringList words { u"cento e cinqüenta e*"_s, u"três reais**********"_s };
    QCOMPARE(m->OutLines(0), words);
    QCOMPARE(m->Memo(0)->Lines(), words);
    QCOMPARE(m->OutLines(3), QStringList { u"153,00"_s });
}

void TestFillIn::dateEntry_data()
{
    // Keys typed after Home; a blank steps over a position. The editor's text
    // afterwards, the date (none when null, today when "today").
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::newRow("year 05 in its first two positions") << "120305"
                                                        << "12032005"
                                                        << "2005-03-12";
    QTest::newRow("year 99") << "120399"
                             << "12032099"
                             << "2099-03-12";
    QTest::newRow("year 100") << "1203100"
                              << "12031100"
                              << "1100-03-12";
    QTest::newRow("year 999") << "1203999"
                              << "12031999"
                              << "1999-03-12";
    QTest::newRow("year 0099") << "12030099"
                               << "12032099"
                               << "2099-03-12";
    QTest::newRow("year 1000") << "12031000"
                               << "12031000"
                               << "1000-03-12";
    QTest::newRow("31 April") << "31042023"
                              << "30042023"
                              << "2023-04-30";
    QTest::newRow("45 January") << "45012023"
                                << "31012023"
                                << "2023-01-31";
    QTest::newRow("31 November") << "31112023"
                                 << "30112023"
                                 << "2023-11-30";
    QTest::newRow("29 February of a leap year") << "29022024"
                                                << "29022024"
                                                << "2024-02-29";
    QTest::newRow("30 February of a leap year") << "30022024"
                                                << "29022024"
                                                << "2024-02-29";
    QTest::newRow("29 February 2023") << "29022023"
                                      << "28022023"
                                      << "2023-02-28";
    QTest::newRow("29 February 1900") << "29021900"
                                      << "28021900"
                                      << "1900-02-28";
    QTest::newRow("29 February 2000") << "29022000"
                                      << "29022000"
                                      << "2000-02-29";
    QTest::newRow("month 13: today") << "15132005"
                                     << ""
                                     << "today";
    QTest::newRow("30/12/1899: no date") << "30121899"
                                         << "30121899"
                                         << "";
    QTest::newRow("no year") << "1203"
                             << ""
                             << "";
    QTest::newRow("day 00") << "00052005"
                            << ""
                            << "";
    QTest::newRow("month 00") << "10002005"
                              << ""
                              << "";
    QTest::newRow("left empty") << ""
                                << ""
                                << "";
    QTest::newRow("first day position empty: 50/32/005") << " 5032005"
                                                         << ""
                                                         << "today";
    QTest::newRow("first day position empty: 10/12/011") << " 1012011"
                                                         << "10122011"
                                                         << "2011-12-10";
    QTest::newRow("day empty: 03/20/05") << "  032005"
                                         << ""
                                         << "today";
}

void TestFillIn::dateEntry()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, date);
    m->AddForm(u"datas"_s, u"Datas"_s, { { u"Vencimento"_s, u'D', 10 }, { u"Local"_s, u'A', 20 } });
    m->Choose(u"datas"_s);
    TDateEdit *edit = m->Date(0);
    QCOMPARE(m->Focused(), edit);
    QTest::keyClick(edit, Qt::Key_Home);
    for (const QChar c : keys) {
        if (c == u' ')
            QTest::keyClick(edit, Qt::Key_Right);
        else
            QTest::keyClicks(edit, QString(c));
    }
    const QDate before = QDate::currentDate();
    QTest::keyClick(edit, Qt::Key_Tab);
    const QDate after = QDate::currentDate();
    QCOMPARE(m->Focused(), m->Editor(1));
    QVERIFY(m->boxes.boxes.isEmpty());

    const double value = CurrentFields.Fields[0].DateValue;
    if (date == u"today"_s) {
        QVERIFY(value == DateValueOf(before) || value == DateValueOf(after));
        QCOMPARE(edit->Text(), DecodeDateValue(value)->toString(u"ddMMyyyy"_s));
    } else {
        QCOMPARE(edit->Text(), text);
        const QDate d = QDate::fromString(date, Qt::ISODate);
        QCOMPARE(value, d.isValid() ? DateValueOf(d) : 0.0);
    }
    const QDate shown = value != 0 ? *DecodeDateValue(value) : QDate();
    QCOMPARE(m->OutLines(0), QStringList { shown.isValid() ? shown.toString(u"dd/MM/yyyy"_s) : QString() });
}

// A year typed as 2, blank, 0, 5: the error box, and nothing changes, not
// even by a recalculation.
void TestFillIn::datePartNotAWholeNumber()
{
    m->AddForm(u"datas"_s, u"Datas"_s, { { u"Vencimento"_s, u'D', 10 }, { u"Local"_s, u'A', 20 } });
    m->Choose(u"datas"_s);
    TDateEdit *edit = m->Date(0);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, u"12032"_s);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClicks(edit, u"05"_s);
    QCOMPARE(edit->Text(), u"12032 05"_s);
    CurrentFields.Fields[0].DateValue = 38000;
    CurrentFields.Fields[0].OutLines = QStringList { u"antes"_s };

    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(m->boxes.boxes.size(), 1);
    QCOMPARE(m->boxes.boxes[0].text, u"'2 05' is not a valid integer value."_s);
    QCOMPARE(edit->Text(), u"12032 05"_s);
    QCOMPARE(CurrentFields.Fields[0].DateValue, 38000.0);
    QCOMPARE(m->OutLines(0), QStringList { u"antes"_s });
    // The focus has moved on all the same.
    QCOMPARE(m->Focused(), m->Editor(1));
}

void TestFillIn::datesInWords()
{
    m->AddForm(u"extenso"_s, u"Datas por extenso"_s,
        { { u"Data"_s, u'D', 10 }, { u"Data longa"_s, u'D', 22, 1, u"Extensode=1"_s },
            { u"Vencimento especial"_s, u'N', 40, 1, u"Extensode=1;DataEspecial=SIM"_s },
            { u"Vencimento"_s, u'N', 40, 1, u"Extensode=1"_s },
            { u"Data à direita"_s, u'D', 12, 1, u"Alinhamento=R"_s } });
    m->Choose(u"extenso"_s);
    QVERIFY(m->Fill(0, u"05032004"_s));
    QVERIFY(m->Fill(1, u"05032004"_s));
    QVERIFY(m->Fill(4, u"1"_s));
    QCOMPARE(m->OutLines(0), QStringList { u"05/03/2004"_s });
    QCOMPARE(m->OutLines(1), QStringList { u"05 de março de 2004"_s });
    QCOMPARE(m->Date(1)->Text(), u"05032004"_s);
    QCOMPARE(m->OutLines(2), QStringList { u"cinco dias de março de 2004"_s });
    QCOMPARE(m->OutLines(3), QStringList { u"05 de março de 2004"_s });
    // A lone day is cleared; a right-aligned empty date prints blanks.
    QCOMPARE(m->Date(4)->Text(), QString());
    QCOMPARE(m->OutLines(4), QStringList { QString(12, u' ') });
}

// A memo of 3 lines and 20 characters, and a right-aligned one.
void TestFillIn::textEditorWithinItsLines()
{
    m->AddForm(u"textos"_s, u"Textos"_s,
        { { u"Endereço"_s, u'A', 20, 3 }, { u"À direita"_s, u'A', 20, 1, u"Alinhamento=R"_s },
            { u"Valor"_s, u'$', 12 }, { u"Total"_s, u'$', 12, 1, u"Somade=2"_s } });
    m->Choose(u"textos"_s);
    TMemoEdit *memo = m->Memo(0);
    QCOMPARE(m->Focused(), memo);

    QTest::keyClicks(memo, u"Rua #1"_s);
    QCOMPARE(memo->Text(), u"Rua 1"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"Centro"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, u"Cidade"_s);
    // Three lines shown: Enter is refused.
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->Lines(), (QStringList { u"Rua 1"_s, u"Centro"_s, u"Cidade"_s }));
    // On the last line nothing goes past column 20; Backspace still acts.
    QTest::keyClicks(memo, QString(16, u'x'));
    QCOMPARE(memo->Lines().value(2), u"Cidade"_s + QString(14, u'x'));
    QTest::keyClick(memo, Qt::Key_Backspace);
    QCOMPARE(memo->Lines().value(2), u"Cidade"_s + QString(13, u'x'));
    QCOMPARE(m->OutLines(0), memo->Lines());

    // Five lines pasted over the whole text: lines 4 and 5 go at once.
    QGuiApplication::clipboard()->setText(u"um\ndois\ntrês\nquatro\ncinco"_s);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    const QStringList three { u"um"_s, u"dois"_s, u"três"_s };
    QCOMPARE(memo->Lines(), three);
    // The caret at the end of line 3; the line break before the deleted
    // last line stays in the text.
    QCOMPARE(memo->CaretPos(), QPoint(4, 2));
    QCOMPARE(memo->SelLength(), 0);
    QCOMPARE(memo->Text(), u"um\r\ndois\r\ntrês\r\n"_s);
    QCOMPARE(m->OutLines(0), three);

    // Leaving the memo recalculates.
    CurrentFields.Fields[2].NumberValue = 7;
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(m->Focused(), m->Editor(1));
    QCOMPARE(m->Numeric(3)->text(), u"7,00"_s);

    QTest::keyClicks(m->Focused(), u"abc"_s);
    QCOMPARE(m->OutLines(1), QStringList { QString(17, u' ') + u"abc"_s });
    QTest::keyClicks(m->Focused(), QString(17, u'd'));
    QCOMPARE(m->OutLines(1), QStringList { u"abc"_s + QString(17, u'd') });
}

// A bundled form filled in through the window: every field's output lines,
// the words of the total with their stars and the date in its long form.
void TestFillIn::bundledReceipt()
{
    AppPath = QStringLiteral(PRAVINTA_SOURCE_DIR "/");
    m->Choose(u"recibo"_s);
    TformFillForm &w = m->Window();
    QCOMPARE(w.lbTitulo->text(), u"Recibo de pagamento"_s);
    QCOMPARE(CurrentFields.Fields.size(), size_t(16));
    const QList<QPair<int, QString>> typed { { 0, u"123"_s }, { 1, u"João da Silva"_s },
        { 2, u"123.456.789-00"_s }, { 3, u"Aluguel de abril"_s }, { 4, u"1200"_s }, { 8, u"1"_s },
        { 12, u"Maria Souza"_s }, { 13, u"987.654.321-00"_s }, { 14, u"São Paulo"_s },
        { 15, u"05042005"_s } };
    for (const auto &[field, text] : typed)
        QVERIFY2(m->Fill(field, text), qPrintable(QString::number(field)));
    LeaveEditors();
    QVERIFY(m->boxes.boxes.isEmpty());

    const QList<QStringList> expected {
        { u"123"_s },
        { u"João da Silva"_s },
        { u"123.456.789-00"_s },
        { u"Aluguel de abril"_s },
        { u">1.200,00"_s },
        { u">"_s }, // no discount
        {}, // the base of the fee and interest has no editor and no words
        { u">24,00"_s },
        { u">1,00"_s },
        { u">12,00"_s },
        { u">1.236,00"_s },
        { u"um mil e duzentos e trinta e seis reais*"_s, u"*"_s },
        { u"Maria Souza"_s },
        { u"987.654.321-00"_s },
        { u"São Paulo"_s },
        { u"05 de abril de 2005"_s },
    };
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(m->OutLines(i), Expanded(expected[i], CurrentFields.Fields[i]));
}

QTEST_MAIN(TestFillIn)
#include "tst_fill_in.moc"
