// Where the editors of a form go: sizes, rows, captions, the panel, and the
// read-only and numeric-length rules, from measured sizes alone.

#include "editor_layout.h"
#include "fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

Q_DECLARE_METATYPE(TEditorKind)

namespace {

TFieldSpec Field(QChar tipo, int maxChars = 10, int lines = 1)
{
    TFieldSpec f;
    f.Nome = QStringLiteral("campo");
    f.Tipo = tipo;
    f.Alinhamento = u'L';
    f.Extensode = -1;
    f.MaxChars = maxChars;
    f.Lines = lines;
    return f;
}

// "W" 7 wide and "H" 14 high, a 1-pixel border, a title 22 high, captions
// 12 high and 30 wide, a link 16 high.
TLayoutMetrics Metrics(const TFields &t, int titleBottom = 22)
{
    TLayoutMetrics m;
    m.EditorChar = QSize(7, 14);
    m.Border = 1;
    m.PanelBaseWidth = 640;
    m.TitleBottom = titleBottom;
    m.LinkHeight = 16;
    m.Captions.assign(t.Fields.size(), QSize(30, 12));
    return m;
}

TFields Table(std::vector<TFieldSpec> fields, const QString &link = QString())
{
    TFields t;
    t.Fields = std::move(fields);
    t.Link = link;
    return t;
}

} // namespace

class TestEditorLayout : public QObject
{
    Q_OBJECT

private slots:
    void numericLengths_data();
    void numericLengths();
    void editorSizes_data();
    void editorSizes();
    void formWithoutEditors_data();
    void formWithoutEditors();
    void rowsAndCaptions();
    void editorEndingAtTheLimitStays_data();
    void editorEndingAtTheLimitStays();
    void firstEditorBreaking_data();
    void firstEditorBreaking();
    void wideEditorAfterTheFirst();
    void captionWithoutEditor();
    void panelHeight_data();
    void panelHeight();
    void linkBelowTheRows();
    void memoReadOnly_data();
    void memoReadOnly();
    void numericReadOnly_data();
    void numericReadOnly();
    void measuredCharactersFillTheWidth();
};

void TestEditorLayout::numericLengths_data()
{
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("decimalsF");
    QTest::newRow("0") << 0 << -3 << 5;
    QTest::newRow("3") << 3 << 0 << 5;
    QTest::newRow("4") << 4 << 1 << 5;
    QTest::newRow("5") << 5 << 2 << 0;
    QTest::newRow("6") << 6 << 3 << 1;
    QTest::newRow("7") << 7 << 3 << 1;
    QTest::newRow("8") << 8 << 4 << 2;
    QTest::newRow("9") << 9 << 5 << 3;
    QTest::newRow("10") << 10 << 6 << 4;
    QTest::newRow("11") << 11 << 6 << 4;
    QTest::newRow("12") << 12 << 7 << 5;
    QTest::newRow("16") << 16 << 10 << 5;
    QTest::newRow("22") << 22 << 15 << 5;
    QTest::newRow("40") << 40 << 15 << 5;
}

void TestEditorLayout::numericLengths()
{
    QFETCH(int, maxChars);
    QFETCH(int, maxLength);
    QFETCH(int, decimalsF);
    QCOMPARE(NumericMaxLength(maxChars), maxLength);
    QCOMPARE(NumericDecimals(u'F', maxLength), decimalsF);
    QCOMPARE(NumericDecimals(u'$', maxLength), 2);

    // The same through the layout, with the editor as wide as min(MaxChars, 22).
    const TFields t = Table({ Field(u'F', maxChars) });
    const TEditorPlacement p = LayOutEditors(t, Metrics(t)).Fields.at(0);
    QCOMPARE(p.MaxLength, maxLength);
    QCOMPARE(p.DecimalCount, decimalsF);
    QCOMPARE(p.Client.width(), 7 * std::min(maxChars, 22) + 4);
}

void TestEditorLayout::editorSizes_data()
{
    QTest::addColumn<QChar>("tipo");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("lines");
    QTest::addColumn<TEditorKind>("kind");
    QTest::addColumn<QSize>("client");
    QTest::newRow("memo") << QChar(u'A') << 20 << 3 << TEditorKind::Memo << QSize(144, 46);
    QTest::newRow("memo of 6 lines") << QChar(u'A') << 5 << 6 << TEditorKind::Memo << QSize(39, 88);
    // A memo needs a line to be typed into.
    QTest::newRow("memo of 0 lines") << QChar(u'A') << 5 << 0 << TEditorKind::Memo << QSize(39, 18);
    QTest::newRow("memo of -2 lines") << QChar(u'A') << 5 << -2 << TEditorKind::Memo << QSize(39, 18);
    QTest::newRow("date: always 10 characters")
        << QChar(u'D') << 40 << 3 << TEditorKind::Date << QSize(74, 18);
    QTest::newRow("money") << QChar(u'$') << 12 << 3 << TEditorKind::Numeric << QSize(88, 18);
    QTest::newRow("money above 22") << QChar(u'$') << 30 << 1 << TEditorKind::Numeric << QSize(158, 18);
    QTest::newRow("number") << QChar(u'F') << 5 << 1 << TEditorKind::Numeric << QSize(39, 18);
    QTest::newRow("N: no editor") << QChar(u'N') << 5 << 1 << TEditorKind::None << QSize();
    QTest::newRow("blank: no editor") << QChar(u' ') << 5 << 1 << TEditorKind::None << QSize();
}

void TestEditorLayout::editorSizes()
{
    QFETCH(QChar, tipo);
    QFETCH(int, maxChars);
    QFETCH(int, lines);
    QFETCH(TEditorKind, kind);
    QFETCH(QSize, client);
    const TFields t = Table({ Field(tipo, maxChars, lines) });
    const TEditorPlacement p = LayOutEditors(t, Metrics(t)).Fields.at(0);
    QCOMPARE(p.Kind, kind);
    QCOMPARE(p.Client, client);
    if (kind != TEditorKind::None)
        QCOMPARE(p.Editor.size(), client + QSize(2, 2));
    else
        QVERIFY(p.Editor.isEmpty());
}

void TestEditorLayout::formWithoutEditors_data()
{
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QRect>("panel");
    QTest::newRow("empty table") << 0 << QString() << QRect(318, 276, 3, 8);
    QTest::newRow("captions only") << 3 << QString() << QRect(318, 276, 3, 8);
    // The link stands at top 8, over the title; the panel grows by 16 + 8.
    QTest::newRow("with a link") << 0 << "Instruções" << QRect(318, 264, 3, 32);
}

void TestEditorLayout::formWithoutEditors()
{
    QFETCH(int, fieldCount);
    QFETCH(QString, link);
    QFETCH(QRect, panel);
    const TFields t = Table(std::vector<TFieldSpec>(fieldCount, Field(u'N')), link);
    const TEditorLayout layout = LayOutEditors(t, Metrics(t));
    QCOMPARE(layout.Panel, panel);
    QVERIFY(!layout.Scrolls);
    QCOMPARE(layout.LinkVisible, !link.isEmpty());
    if (layout.LinkVisible)
        QCOMPARE(layout.LinkPos, QPoint(0, 8));
    for (const TEditorPlacement &p : layout.Fields)
        QCOMPARE(p.Caption, QRect(0, 30, 30, 12));
}

void TestEditorLayout::rowsAndCaptions()
{
    // Row 1 takes a memo, a date, a memo and a money editor, ending at 537;
    // the last memo would end at 686 and opens row 2.
    TFields t
        = Table({ Field(u'A', 20, 3), Field(u'D'), Field(u'A', 20, 1), Field(u'$', 22), Field(u'A', 20, 2) });
    TLayoutMetrics m = Metrics(t);
    m.Captions[1] = QSize(80, 15); // a taller caption, wider than its editor
    const TEditorLayout layout = LayOutEditors(t, m);
    const auto &f = layout.Fields;

    // Row 1 at y 30: memo 146 x 48, date 76 x 20, memo 146 x 20, money 160 x 20.
    QCOMPARE(f[0].Editor, QRect(0, 43, 146, 48));
    QCOMPARE(f[1].Editor, QRect(149, 46, 76, 20));
    QCOMPARE(f[2].Editor, QRect(228, 43, 146, 20));
    QCOMPARE(f[3].Editor, QRect(377, 43, 160, 20));
    // Captions at the row's top, at their editor's left and as wide as it.
    QCOMPARE(f[0].Caption, QRect(0, 30, 146, 12));
    QCOMPARE(f[1].Caption, QRect(149, 30, 76, 15));
    // Row 2: 8 below the tallest caption + editor of row 1 (12 + 48).
    QCOMPARE(f[4].Editor, QRect(0, 98 + 13, 146, 34));
    QCOMPARE(f[4].Caption, QRect(0, 98, 146, 12));

    // Bottom 98 + 46 + 8; right edge 537 + 3.
    QCOMPARE(layout.Content, QSize(540, 152));
    QCOMPARE(layout.Panel, QRect(50, 204, 540, 152));
}

void TestEditorLayout::editorEndingAtTheLimitStays_data()
{
    // With "W" 5 wide a memo of n characters is 5n + 6 wide; the second one
    // starts at 306 + 3.
    QTest::addColumn<int>("secondChars");
    QTest::addColumn<QPoint>("secondPos");
    QTest::newRow("ends at 595") << 56 << QPoint(309, 43);
    QTest::newRow("ends at 600 exactly") << 57 << QPoint(309, 43);
    // A new row 8 below the first (caption 12 + editor 16).
    QTest::newRow("ends at 605") << 58 << QPoint(0, 30 + 28 + 8 + 13);
}

void TestEditorLayout::editorEndingAtTheLimitStays()
{
    QFETCH(int, secondChars);
    QFETCH(QPoint, secondPos);
    const TFields t = Table({ Field(u'A', 60), Field(u'A', secondChars) });
    TLayoutMetrics m = Metrics(t);
    m.EditorChar = QSize(5, 10);
    const TEditorLayout layout = LayOutEditors(t, m);
    QCOMPARE(layout.Fields[0].Editor.topLeft(), QPoint(0, 43));
    QCOMPARE(layout.Fields[1].Editor.topLeft(), secondPos);
}

void TestEditorLayout::firstEditorBreaking_data()
{
    QTest::addColumn<bool>("forcaQuebra");
    QTest::addColumn<int>("maxChars");
    QTest::newRow("forced break") << true << 20;
    QTest::newRow("wider than the row") << false << 90;
}

void TestEditorLayout::firstEditorBreaking()
{
    // The first editor's row starts one band lower: y advances by its own
    // caption + editor height + 8 before it is placed.
    QFETCH(bool, forcaQuebra);
    QFETCH(int, maxChars);
    TFields t = Table({ Field(u'N'), Field(u'A', maxChars, 2), Field(u'D') });
    t.Fields[1].ForcaQuebra = forcaQuebra;
    const TEditorLayout layout = LayOutEditors(t, Metrics(t));
    const int band = 12 + 34;
    QCOMPARE(layout.Fields[0].Caption.topLeft(), QPoint(0, 30));
    QCOMPARE(layout.Fields[1].Caption.topLeft(), QPoint(0, 30 + band + 8));
    QCOMPARE(layout.Fields[1].Editor.topLeft(), QPoint(0, 30 + band + 8 + 13));
    // The next editor follows in the same row, unless this one filled it.
    if (forcaQuebra)
        QCOMPARE(layout.Fields[2].Editor.topLeft(), QPoint(146 + 3, 30 + band + 8 + 13));
    else
        QCOMPARE(layout.Fields[2].Editor.topLeft(), QPoint(0, 30 + 2 * (band + 8) + 13));
}

void TestEditorLayout::wideEditorAfterTheFirst()
{
    // A memo of 100 characters (706 wide) starts a new row at x 0 and passes
    // the panel's width, which stays capped at 600; 18 more once it scrolls.
    TFields t = Table({ Field(u'D'), Field(u'A', 100, 6), Field(u'A', 100, 6) });
    const TEditorLayout layout = LayOutEditors(t, Metrics(t, 40));
    QCOMPARE(layout.Fields[1].Editor, QRect(0, 48 + 32 + 8 + 13, 706, 90));
    QCOMPARE(layout.Fields[2].Editor.topLeft(), QPoint(0, 88 + 102 + 8 + 13));
    QCOMPARE(layout.Content.width(), 709);
    QVERIFY(layout.Scrolls);
    QCOMPARE(layout.Panel, QRect(11, 130, 618, 300));
}

void TestEditorLayout::captionWithoutEditor()
{
    // A caption without an editor takes the left of the last editor placed
    // and the current row's top, and keeps its own width.
    TFields t = Table({ Field(u'D'), Field(u'D'), Field(u'N'), Field(u'A', 90), Field(u'N') });
    TLayoutMetrics m = Metrics(t);
    m.Captions[2] = QSize(200, 12);
    const TEditorLayout layout = LayOutEditors(t, m);
    QCOMPARE(layout.Fields[2].Caption, QRect(79, 30, 200, 12));
    QCOMPARE(layout.Fields[4].Caption, QRect(0, 30 + 32 + 8, 30, 12));
    QCOMPARE(layout.Fields[2].Kind, TEditorKind::None);
}

void TestEditorLayout::panelHeight_data()
{
    // Two rows of 6-line memos 153 wide: bottom = title + 8 + 110 + 102,
    // then + 8; right edge 153 + 3.
    QTest::addColumn<int>("titleBottom");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("bottom 299") << 71 << QRect(242, 130, 156, 299) << false;
    QTest::newRow("bottom 300 exactly") << 72 << QRect(242, 130, 156, 300) << false;
    QTest::newRow("bottom 301") << 73 << QRect(233, 130, 174, 300) << true;
}

void TestEditorLayout::panelHeight()
{
    QFETCH(int, titleBottom);
    QFETCH(QRect, panel);
    QFETCH(bool, scrolls);
    TFields t = Table({ Field(u'A', 21, 6), Field(u'A', 21, 6) });
    t.Fields[1].ForcaQuebra = true;
    const TEditorLayout layout = LayOutEditors(t, Metrics(t, titleBottom));
    QCOMPARE(layout.Panel, panel);
    QCOMPARE(layout.Scrolls, scrolls);
}

void TestEditorLayout::linkBelowTheRows()
{
    const TFields t = Table({ Field(u'A', 20, 3) }, QStringLiteral("Mais informações"));
    const TEditorLayout layout = LayOutEditors(t, Metrics(t));
    QVERIFY(layout.LinkVisible);
    QCOMPARE(layout.LinkPos, QPoint(0, 30 + 60 + 8));
    QCOMPARE(layout.Content.height(), 98 + 16 + 8);
}

void TestEditorLayout::memoReadOnly_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("extensode");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("Extensode 0 on field 1") << 1 << 0 << true;
    QTest::newRow("Extensode 0 on field 0") << 0 << 0 << false;
    QTest::newRow("another field") << 0 << 2 << true;
    QTest::newRow("its own number") << 2 << 2 << false;
    QTest::newRow("-1") << 1 << -1 << false;
    QTest::newRow("beyond the table") << 1 << 3 << false;
}

void TestEditorLayout::memoReadOnly()
{
    QFETCH(int, field);
    QFETCH(int, extensode);
    QFETCH(bool, readOnly);
    TFields t = Table({ Field(u'A'), Field(u'A'), Field(u'A') });
    t.Fields[field].Extensode = extensode;
    QCOMPARE(MemoIsReadOnly(t, field), readOnly);
    QCOMPARE(LayOutEditors(t, Metrics(t)).Fields[field].ReadOnly, readOnly);
}

void TestEditorLayout::numericReadOnly_data()
{
    QTest::addColumn<QString>("somade");
    QTest::addColumn<QString>("subtrai");
    QTest::addColumn<int>("percentualde");
    QTest::addColumn<int>("percentualCampo");
    QTest::addColumn<double>("percentualValor");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("typed") << ""
                           << "" << -1 << -1 << -1.0 << false;
    QTest::newRow("sum") << "0"
                         << "" << -1 << -1 << -1.0 << true;
    QTest::newRow("difference") << ""
                                << "0" << -1 << -1 << -1.0 << true;
    QTest::newRow("sum without a valid item") << "x,9"
                                              << "" << -1 << -1 << -1.0 << true;
    QTest::newRow("fixed percentage") << ""
                                      << "" << 0 << -1 << 2.0 << true;
    QTest::newRow("percentage from a field") << ""
                                             << "" << 0 << 0 << 0.0 << true;
    QTest::newRow("percentage of itself") << ""
                                          << "" << 1 << 0 << 2.0 << false;
    QTest::newRow("no rate") << ""
                             << "" << 0 << 5 << 0.0 << false;
    QTest::newRow("base beyond the table") << ""
                                           << "" << 5 << 0 << 2.0 << false;
}

void TestEditorLayout::numericReadOnly()
{
    QFETCH(QString, somade);
    QFETCH(QString, subtrai);
    QFETCH(int, percentualde);
    QFETCH(int, percentualCampo);
    QFETCH(double, percentualValor);
    QFETCH(bool, readOnly);
    TFields t = Table({ Field(u'$'), Field(u'F') });
    TFieldSpec &f = t.Fields[1];
    f.Somade = somade;
    f.Subtrai = subtrai;
    f.Percentualde = percentualde;
    f.PercentualCampo = percentualCampo;
    f.PercentualValor = percentualValor;
    // Extensode plays no part for numeric editors.
    f.Extensode = 0;
    QCOMPARE(NumericIsReadOnly(t, 1), readOnly);
    QCOMPARE(LayOutEditors(t, Metrics(t)).Fields[1].ReadOnly, readOnly);
}

void TestEditorLayout::measuredCharactersFillTheWidth()
{
    // MaxChars characters of the editors' font take exactly MaxChars widths
    // of "W", so that an editor sized from one "W" holds them all.
    InstallFontSubstitutes();
    const QSize ch = MeasureEditorChar();
    QVERIFY(ch.width() > 0 && ch.height() > 0);
    const QFontMetricsF fm(EditorFont());
    QCOMPARE(fm.horizontalAdvance(QString(22, u'0')), 22.0 * ch.width());
    QCOMPARE(fm.horizontalAdvance(QStringLiteral("ação, 1.234,56")), 14.0 * ch.width());
    QVERIFY(MeasureCaption(QStringLiteral("Valor")).height() > 0);
}

QTEST_MAIN(TestEditorLayout)
#include "tst_editor_layout.moc"
