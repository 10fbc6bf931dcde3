// Choosing a form in the real window: its captions and editors on the panel,
// placed by the rules of the rows on real widgets and real font sizes, their
// lengths and read-only states, the panel's size and place, the focus, and
// a build that stops at a missing preview picture.

#include "editor_layout.h"
#include "tst_fill_in_support.h"

#include <QPointer>
#include <QScrollBar>
#include <QtTest>

namespace {

QFont FontOf(const QWidget *w)
{
    return w->font();
}

} // namespace

class TestBuildEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionsAndEditorsInRows();
    void editorEndingAtTheRowLimit_data();
    void editorEndingAtTheRowLimit();
    void firstEditorStartsOneBandLower_data();
    void firstEditorStartsOneBandLower();
    void wideEditorAfterTheFirst();
    void formWithoutEditors_data();
    void formWithoutEditors();
    void tallFormScrolls();
    void numericLengths_data();
    void numericLengths();
    void readOnly_data();
    void readOnly();
    void focusAndEmptyEditorsAfterTheBuild();
    void missingPreview_data();
    void missingPreview();
    void nextBuildFreesTheEditors();

private:
    std::unique_ptr<TFillIn> m;
    QSize m_char; // width of "W", height of "H" in the editors' font

    int TitleBottom() { return m->Window().lbTitulo->geometry().bottom() + 1; }
    int CaptionHeight() { return m->Window().FieldLabels.at(0)->height(); }
    // Outer sizes: the client area of the measured characters plus 2 on each
    // side, and a border of 1.
    int EditorWidth(int chars) const { return m_char.width() * chars + 6; }
    int EditorHeight(int lines) const { return m_char.height() * lines + 6; }
};

void TestBuildEditors::init()
{
    m = std::make_unique<TFillIn>();
    m_char = MeasureEditorChar();
}

void TestBuildEditors::cleanup()
{
    m.reset();
}

void TestBuildEditors::captionsAndEditorsInRows()
{
    m->AddForm(QStringLiteral("linhas"), QStringLiteral("Guia em linhas"),
        { { QStringLiteral("Nome"), u'A', 20, 2 }, { QStringLiteral("Vencimento"), u'D', 4, 1 },
            { QStringLiteral("Valor"), u'$', 12, 1, QStringLiteral("ForcaQuebra=SIM") },
            { QStringLiteral("Base de cálculo sem editor"), u'N', 12, 1 },
            { QStringLiteral("Observações"), u'A', 30, 1 }, { QStringLiteral("Rodapé"), u'X', 5, 1 } });
    m->Choose(QStringLiteral("linhas"));
    TformFillForm &w = m->Window();
    QVERIFY(m->boxes.boxes.isEmpty());
    QVERIFY(w.scrBase->isVisible());
    QVERIFY(w.Intro->isHidden());
    QVERIFY(w.isEnabled());
    QCOMPARE(w.lbTitulo->text(), QStringLiteral("Guia em linhas"));
    QVERIFY(!w.iPreview->pixmap().isNull());

    // One caption per field; the editors in their lists by kind, in field order.
    QCOMPARE(w.FieldLabels.size(), size_t(6));
    QCOMPARE(w.MemoEdits.size(), size_t(2));
    QCOMPARE(w.DateEdits.size(), size_t(1));
    QCOMPARE(w.NumericEdits.size(), size_t(1));
    QCOMPARE(w.MemoEdits[0]->Tag(), 0);
    QCOMPARE(w.MemoEdits[1]->Tag(), 4);
    QCOMPARE(w.DateEdits[0]->Tag(), 1);
    QCOMPARE(w.NumericEdits[0]->property("Tag").toInt(), 2);
    QWidget *client = w.scrBase->Client();
    for (int i = 0; i < 6; ++i) {
        QLabel *caption = w.FieldLabels[i];
        QCOMPARE(caption->parentWidget(), client);
        QCOMPARE(caption->text(), CurrentFields.Fields[i].Nome);
        QCOMPARE(FontOf(caption).family(), CaptionFont().family());
        QCOMPARE(FontOf(caption).pointSize(), 8);
        QVERIFY(!caption->autoFillBackground());
        QVERIFY(caption->isVisible());
        QCOMPARE(caption->height(), CaptionHeight());
        if (QWidget *e = m->Editor(i)) {
            QCOMPARE(e->parentWidget(), client);
            QCOMPARE(FontOf(e).family(), EditorFont().family());
            QCOMPARE(FontOf(e).pointSize(), 9);
            QVERIFY(e->isVisible());
        }
    }

    const int ch = CaptionHeight();
    const int row0 = TitleBottom() + 8;
    const int row1 = row0 + ch + EditorHeight(2) + 8; // the tallest of row 0: the memo
    const int afterValor = EditorWidth(12) + 3;
    QCOMPARE(m->Editor(0)->geometry(), QRect(0, row0 + ch + 1, EditorWidth(20), EditorHeight(2)));
    QCOMPARE(m->Editor(1)->geometry(),
        QRect(EditorWidth(20) + 3, row0 + ch + 1, EditorWidth(10), EditorHeight(1)));
    QCOMPARE(m->Editor(2)->geometry(), QRect(0, row1 + ch + 1, EditorWidth(12), EditorHeight(1)));
    QCOMPARE(m->Editor(4)->geometry(), QRect(afterValor, row1 + ch + 1, EditorWidth(30), EditorHeight(1)));
    // Captions at their editor's left and as wide as it, at the row's top.
    QCOMPARE(w.FieldLabels[0]->geometry(), QRect(0, row0, EditorWidth(20), ch));
    QCOMPARE(w.FieldLabels[1]->geometry(), QRect(EditorWidth(20) + 3, row0, EditorWidth(10), ch));
    QCOMPARE(w.FieldLabels[2]->geometry(), QRect(0, row1, EditorWidth(12), ch));
    QCOMPARE(w.FieldLabels[4]->geometry(), QRect(afterValor, row1, EditorWidth(30), ch));
    // A field without an editor: at the last editor's left, its own width.
    const auto ownWidth = [](const QString &text) {
        QLabel l(text);
        l.setFont(CaptionFont());
        l.adjustSize();
        return l.width();
    };
    QCOMPARE(w.FieldLabels[3]->geometry(), QRect(0, row1, ownWidth(CurrentFields.Fields[3].Nome), ch));
    QCOMPARE(
        w.FieldLabels[5]->geometry(), QRect(afterValor, row1, ownWidth(CurrentFields.Fields[5].Nome), ch));

    // The panel: the widest row + 3 by the last row's bottom + 8, centred in
    // the picture area and in the band from 130 to 430.
    const QSize panel(afterValor + EditorWidth(30) + 3, row1 + ch + EditorHeight(1) + 8);
    QVERIFY(panel.height() < 300);
    QCOMPARE(w.scrBase->geometry(),
        QRect(QPoint((640 - panel.width()) / 2, (300 - panel.height()) / 2 + 130), panel));
    QVERIFY(!w.scrBase->verticalScrollBar()->isVisible());
    QVERIFY(!w.scrBase->horizontalScrollBar()->isVisible());
    QVERIFY(w.lbLink->isHidden());
    // The preview and its note stay at the panel's top right corner.
    QCOMPARE(w.scrBase->width() - (w.iPreview->x() + w.iPreview->width()), 603 - (528 + 73));

    // The memo holds its field's characters on a line: one more wraps.
    TMemoEdit *memo = m->Memo(0);
    QVERIFY(m->TabTo(0));
    QTest::keyClicks(memo, QString(20, u'x'));
    QCOMPARE(memo->LineCount(), 1);
    QTest::keyClicks(memo, QStringLiteral("y"));
    QCOMPARE(memo->Lines(), (QStringList { QString(20, u'x'), QStringLiteral("y") }));
}

void TestBuildEditors::editorEndingAtTheRowLimit_data()
{
    QTest::addColumn<int>("extra"); // characters added to the last editor
    QTest::addColumn<bool>("sameRow");
    QTest::newRow("ends exactly at the limit") << 0 << true;
    QTest::newRow("one character past it") << 1 << false;
}

// Date editors then a memo whose right edge lands exactly on the
// picture area's width - 40, found for the measured character width.
void TestBuildEditors::editorEndingAtTheRowLimit()
{
    QFETCH(int, extra);
    QFETCH(bool, sameRow);
    const int w = m_char.width();
    const int dateStep = EditorWidth(10) + 3;
    int dates = 0;
    int chars = 0;
    for (int d = 0; d * dateStep < 600; ++d) {
        const int rest = 600 - d * dateStep - 6;
        if (rest > 0 && rest % w == 0) {
            dates = d;
            chars = rest / w;
            break;
        }
    }
    QVERIFY2(chars > 0, "no row of dates and a memo ends at 600 with this font");
    TSpec fields;
    for (int d = 0; d < dates; ++d)
        fields.append({ QStringLiteral("Data"), u'D', 10, 1 });
    fields.append({ QStringLiteral("Texto"), u'A', chars + extra, 1 });
    m->AddForm(QStringLiteral("limite"), QStringLiteral("Limite"), fields);
    m->Choose(QStringLiteral("limite"));
    QCOMPARE(CurrentFields.Fields.back().MaxChars, chars + extra);

    const int row0 = TitleBottom() + 8;
    const QRect memo = m->Editor(dates)->geometry();
    if (sameRow) {
        QCOMPARE(memo.topLeft(), QPoint(dates * dateStep, row0 + CaptionHeight() + 1));
        QCOMPARE(memo.right() + 1, 600);
        QCOMPARE(m->Window().scrBase->width(), 600);
    } else {
        const int row1 = row0 + CaptionHeight() + EditorHeight(1) + 8;
        QCOMPARE(memo.topLeft(), QPoint(0, row1 + CaptionHeight() + 1));
    }
}

void TestBuildEditors::firstEditorStartsOneBandLower_data()
{
    QTest::addColumn<TSpec>("fields");
    QTest::addColumn<int>("width"); // of the first editor
    QTest::newRow("forced break") << TSpec {
        { QStringLiteral("Valor"), u'$', 12, 1, QStringLiteral("ForcaQuebra=SIM") }
    } << 12;
    QTest::newRow("wider than the row") << TSpec { { QStringLiteral("Texto"), u'A', 90, 1 } } << 90;
}

void TestBuildEditors::firstEditorStartsOneBandLower()
{
    QFETCH(TSpec, fields);
    QFETCH(int, width);
    fields.prepend({ QStringLiteral("Título sem editor"), u'X', 5, 1 });
    fields.append({ QStringLiteral("Data"), u'D', 10, 1 });
    m->AddForm(QStringLiteral("quebra"), QStringLiteral("Quebra"), fields);
    m->Choose(QStringLiteral("quebra"));
    TformFillForm &w = m->Window();

    // The band above stays empty but for the caption of the field before.
    const int ch = CaptionHeight();
    const int row0 = TitleBottom() + 8;
    const int row1 = row0 + ch + EditorHeight(1) + 8;
    QCOMPARE(w.FieldLabels[0]->pos(), QPoint(0, row0));
    QCOMPARE(m->Editor(1)->geometry(), QRect(0, row1 + ch + 1, EditorWidth(width), EditorHeight(1)));
    QCOMPARE(w.FieldLabels[1]->pos(), QPoint(0, row1));
    const int dateLeft = EditorWidth(width) + 3;
    const bool dateFits = dateLeft + EditorWidth(10) <= 600;
    QCOMPARE(m->Editor(2)->pos(),
        dateFits ? QPoint(dateLeft, row1 + ch + 1) : QPoint(0, row1 + ch + EditorHeight(1) + 8 + ch + 1));
    // A first editor wider than the row makes the panel scroll sideways.
    QCOMPARE(w.scrBase->width(),
        std::min(600, std::max(dateFits ? dateLeft + EditorWidth(10) : 0, EditorWidth(width)) + 3));
    QTRY_COMPARE(w.scrBase->horizontalScrollBar()->isVisible(), EditorWidth(width) > 600);
}

void TestBuildEditors::wideEditorAfterTheFirst()
{
    m->AddForm(QStringLiteral("larga"), QStringLiteral("Larga"),
        { { QStringLiteral("Valor"), u'$', 12, 1 }, { QStringLiteral("Texto"), u'A', 90, 2 } });
    m->Choose(QStringLiteral("larga"));
    const int ch = CaptionHeight();
    const int row0 = TitleBottom() + 8;
    QCOMPARE(m->Editor(0)->pos(), QPoint(0, row0 + ch + 1));
    QCOMPARE(m->Editor(1)->pos(), QPoint(0, row0 + ch + EditorHeight(1) + 8 + ch + 1));
    QCOMPARE(m->Window().scrBase->width(), 600);
    QTRY_VERIFY(m->Window().scrBase->horizontalScrollBar()->isVisible());
}

void TestBuildEditors::formWithoutEditors_data()
{
    QTest::addColumn<QString>("spec"); // the field file; none when empty
    QTest::addColumn<bool>("link");
    const QString captions
        = SpecText({ { QStringLiteral("Só legenda"), u'N', 5, 1 }, { QStringLiteral("Outra"), u'X', 5, 1 } });
    QTest::newRow("no field") << SpecText({}) << false;
    QTest::newRow("captions only") << captions << false;
    QTest::newRow("no field file") << QString() << false;
    QTest::newRow("field file without CharHeight")
        << QStringLiteral("LineSpace=100\r\n0_Nome=x\r\n") << false;
    QTest::newRow("captions and a link") << SpecText({ { QStringLiteral("Só legenda"), u'N', 5, 1 } },
        QString::fromUtf8("Instruções")) << true;
}

// The panel is 3 wide (right edge 0 + 3) and 8 high (bottom 0 + 8); a link
// stands at top 8 and adds its height + 8.
void TestBuildEditors::formWithoutEditors()
{
    QFETCH(QString, spec);
    QFETCH(bool, link);
    m->AddForm(QStringLiteral("vazia"), QStringLiteral("Vazia"), {});
    if (spec.isEmpty())
        m->folder.Remove(QStringLiteral("vazia.txt"));
    else
        m->folder.WriteText(QStringLiteral("vazia.txt"), spec);
    m->Choose(QStringLiteral("vazia"));
    TformFillForm &w = m->Window();
    QVERIFY(m->boxes.boxes.isEmpty());
    QVERIFY(w.scrBase->isVisible());
    QCOMPARE(w.FieldLabels.size(), CurrentFields.Fields.size());
    QVERIFY(w.MemoEdits.empty() && w.DateEdits.empty() && w.NumericEdits.empty());
    QCOMPARE(w.lbLink->isVisible(), link);
    int height = 8;
    if (link) {
        QCOMPARE(w.lbLink->text(), QString::fromUtf8("Instruções"));
        QCOMPARE(w.lbLink->pos(), QPoint(0, 8));
        height += w.lbLink->height() + 8;
    }
    QCOMPARE(w.scrBase->geometry(), QRect(318, (300 - height) / 2 + 130, 3, height));
    QVERIFY(!w.scrBase->Client()->isAncestorOf(QApplication::focusWidget()));
}

void TestBuildEditors::tallFormScrolls()
{
    TSpec fields;
    for (int i = 0; i < 6; ++i)
        fields.append({ QStringLiteral("Texto %1").arg(i), u'A', 20, 6, QStringLiteral("ForcaQuebra=SIM") });
    m->AddForm(QStringLiteral("alta"), QStringLiteral("Alta"), fields, QStringLiteral("Como preencher"));
    m->Choose(QStringLiteral("alta"));
    TformFillForm &w = m->Window();
    const int band = CaptionHeight() + EditorHeight(6) + 8;
    // The first editor's break puts it one band lower.
    const int lastRow = TitleBottom() + 8 + 6 * band;
    QCOMPARE(m->Editor(5)->y(), lastRow + CaptionHeight() + 1);
    QCOMPARE(w.lbLink->pos(), QPoint(0, lastRow + CaptionHeight() + EditorHeight(6) + 8));
    QVERIFY(w.lbLink->isVisible());
    // 300 high, and 18 wider than its content for the scroll bar.
    const int width = EditorWidth(20) + 3 + 18;
    QCOMPARE(w.scrBase->geometry(), QRect((640 - width) / 2, 130, width, 300));
    QTRY_VERIFY(w.scrBase->verticalScrollBar()->isVisible());
    QVERIFY(!w.scrBase->horizontalScrollBar()->isVisible());
    // Tab brings the editor into view.
    QVERIFY(m->TabTo(5));
    QTRY_VERIFY(w.scrBase->verticalScrollBar()->value() > 0);
    QVERIFY(w.scrBase->viewport()->rect().contains(
        m->Editor(5)->geometry().translated(w.scrBase->Client()->pos()).topLeft()));
}

void TestBuildEditors::numericLengths_data()
{
    QTest::addColumn<QChar>("tipo");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("decimals");
    QTest::newRow("money of 12") << QChar(u'$') << 12 << 7 << 2;
    QTest::newRow("money above 22") << QChar(u'$') << 30 << 15 << 2;
    QTest::newRow("number of 5") << QChar(u'F') << 5 << 2 << 0;
    QTest::newRow("number of 9") << QChar(u'F') << 9 << 5 << 3;
    QTest::newRow("number of 16") << QChar(u'F') << 16 << 10 << 5;
    QTest::newRow("number of 3: no limit") << QChar(u'F') << 3 << 0 << 5;
}

void TestBuildEditors::numericLengths()
{
    QFETCH(QChar, tipo);
    QFETCH(int, chars);
    QFETCH(int, maxLength);
    QFETCH(int, decimals);
    m->AddForm(
        QStringLiteral("numero"), QStringLiteral("Número"), { { QStringLiteral("Valor"), tipo, chars, 1 } });
    m->Choose(QStringLiteral("numero"));
    TNumericEdit *n = m->Numeric(0);
    QVERIFY(n);
    QCOMPARE(n->MaxLength(), maxLength);
    QCOMPARE(n->DecimalCount(), decimals);
    QCOMPARE(n->width(), EditorWidth(std::min(chars, 22)));
    QVERIFY(!n->AllowNegatives());
    QVERIFY(!n->isReadOnly());
    QCOMPARE(n->text(), QString());
    // What the user types stops at the length.
    QCOMPARE(m->Focused(), n);
    QTest::keyClicks(n, QStringLiteral("1234567890123456789"));
    QCOMPARE(n->text().size(), maxLength > 0 ? maxLength : 19);
}

void TestBuildEditors::readOnly_data()
{
    // Field 1 is the one looked at; field 0 is a money field, field 2 a
    // number field.
    QTest::addColumn<QChar>("tipo");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("memo without Extensode: field 0's words") << QChar(u'A') << "Extensode=" << true;
    QTest::newRow("memo with Extensode 0") << QChar(u'A') << "Extensode=0" << true;
    QTest::newRow("memo with its own number") << QChar(u'A') << "Extensode=1" << false;
    QTest::newRow("memo with -1") << QChar(u'A') << "Extensode=-1" << false;
    QTest::newRow("memo beyond the table") << QChar(u'A') << "Extensode=3" << false;
    QTest::newRow("typed money") << QChar(u'$') << "" << false;
    QTest::newRow("money without Extensode") << QChar(u'$') << "Extensode=" << false;
    QTest::newRow("sum") << QChar(u'$') << "Somade=0" << true;
    QTest::newRow("sum of no valid field") << QChar(u'$') << "Somade=x,9" << true;
    QTest::newRow("difference") << QChar(u'F') << "Subtrai=2" << true;
    QTest::newRow("fixed percentage") << QChar(u'$') << "Percentualde=0;PercentualValor=2" << true;
    QTest::newRow("percentage from a field") << QChar(u'$') << "Percentualde=0;PercentualCampo=2" << true;
    QTest::newRow("percentage of itself") << QChar(u'$') << "Percentualde=1;PercentualValor=2" << false;
    QTest::newRow("percentage without a rate") << QChar(u'$') << "Percentualde=0;PercentualValor=0" << false;
    QTest::newRow("percentage of a field beyond the table")
        << QChar(u'$') << "Percentualde=5;PercentualValor=2" << false;
}

void TestBuildEditors::readOnly()
{
    QFETCH(QChar, tipo);
    QFETCH(QString, keys);
    QFETCH(bool, readOnly);
    m->AddForm(QStringLiteral("leitura"), QStringLiteral("Leitura"),
        { { QStringLiteral("Valor"), u'$', 12, 1 }, { QStringLiteral("Campo"), tipo, 20, 1, keys },
            { QStringLiteral("Taxa"), u'F', 8, 1 } });
    m->Choose(QStringLiteral("leitura"));
    QWidget *e = m->Editor(1);
    QVERIFY(e);
    if (TMemoEdit *memo = m->Memo(1)) {
        QCOMPARE(memo->isReadOnly(), readOnly);
        // A read-only memo keeps only its exit handler.
        QCOMPARE(bool(memo->OnChange), !readOnly);
        QCOMPARE(bool(memo->OnKeyPress), !readOnly);
        QCOMPARE(bool(memo->OnEnter), !readOnly);
        QVERIFY(bool(memo->OnExit));
    } else {
        QCOMPARE(m->Numeric(1)->isReadOnly(), readOnly);
    }
    // Read-only editors take the focus all the same; typing changes nothing.
    QVERIFY(m->TabTo(1));
    const QString before = m->Numeric(1) ? m->Numeric(1)->text() : m->Memo(1)->Text();
    QTest::keyClicks(e, QStringLiteral("12"));
    const QString after = m->Numeric(1) ? m->Numeric(1)->text() : m->Memo(1)->Text();
    QCOMPARE(after == before, readOnly);
}

void TestBuildEditors::focusAndEmptyEditorsAfterTheBuild()
{
    m->AddForm(QStringLiteral("foco"), QStringLiteral("Foco"),
        { { QStringLiteral("Sem editor"), u'N', 5, 1 },
            { QStringLiteral("Por extenso"), u'A', 20, 2, "Extensode=3" },
            { QStringLiteral("Data"), u'D', 10, 1 }, { QStringLiteral("Valor"), u'$', 12, 1 } });
    m->Choose(QStringLiteral("foco"));
    // The first editor, though read-only, takes the focus.
    QCOMPARE(m->Focused(), m->Editor(1));
    QCOMPARE(m->Date(2)->Text(), QString());
    QCOMPARE(m->Numeric(3)->text(), QString());
    // The run at the end of the build: the words of 0 are stars only.
    QCOMPARE(m->Memo(1)->Lines(), (QStringList { QString(20, u'*'), QString(20, u'*') }));
}

void TestBuildEditors::missingPreview_data()
{
    QTest::addColumn<QByteArray>("picture"); // the file's bytes; none when null
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("unreadable") << QByteArray("BM not a picture");
}

// The build stops at the picture: the error box, no caption or editor, the
// title and the picture of the form before, no recalculation; the window
// takes input again, and the new field table stays.
void TestBuildEditors::missingPreview()
{
    QFETCH(QByteArray, picture);
    // Field 1 gets field 0's words (Extensode absent) from every recalculation.
    const TSpec fields { { QStringLiteral("Valor"), u'$', 12, 1 },
        { QStringLiteral("Extenso"), u'N', 20, 1, "Extensode=" }, { QStringLiteral("Data"), u'D', 10, 1 } };
    m->AddForm(QStringLiteral("boa"), QStringLiteral("Guia boa"), fields);
    m->AddForm(QStringLiteral("ruim"), QStringLiteral("Guia ruim"), fields, QString(), false);
    if (!picture.isNull())
        m->folder.Write(QStringLiteral("ruim.bmp"), picture);
    m->Choose(QStringLiteral("boa"));
    TformFillForm &w = m->Window();
    QCOMPARE(CurrentFields.Fields[1].OutLines, QStringList { QString() });
    const qint64 previewKey = w.iPreview->pixmap().cacheKey();

    m->Choose(QStringLiteral("ruim"));
    QCOMPARE(m->boxes.boxes.size(), 1);
    QCOMPARE(m->boxes.boxes[0].text,
        QStringLiteral("Cannot open file %1.").arg(m->folder.Path(QStringLiteral("ruim.bmp"))));
    QCOMPARE(m->boxes.boxes[0].caption, QStringLiteral("Pravinta"));
    QVERIFY(m->boxes.boxes[0].flags & MB_ICONERROR);
    QVERIFY(w.scrBase->isHidden());
    QVERIFY(w.Intro->isHidden());
    QVERIFY(w.isEnabled());
    QVERIFY(w.FieldLabels.empty() && w.MemoEdits.empty() && w.DateEdits.empty() && w.NumericEdits.empty());
    QCOMPARE(FormCode.Text(), QStringLiteral("ruim"));
    QCOMPARE(CurrentFields.Fields.size(), size_t(3));
    QVERIFY(CurrentFields.Fields[1].OutLines.isEmpty());
    QCOMPARE(w.lbTitulo->text(), QStringLiteral("Guia boa"));
    QCOMPARE(w.iPreview->pixmap().cacheKey(), previewKey);

    // The next choice builds as usual.
    m->Choose(QStringLiteral("boa"));
    QVERIFY(w.scrBase->isVisible());
    QCOMPARE(w.FieldLabels.size(), size_t(3));
    QCOMPARE(m->boxes.boxes.size(), 1);
}

void TestBuildEditors::nextBuildFreesTheEditors()
{
    m->AddForm(QStringLiteral("a"), QStringLiteral("Guia A"),
        { { QStringLiteral("Valor"), u'$', 12, 1 }, { QStringLiteral("Texto"), u'A', 12, 1 } });
    m->AddForm(QStringLiteral("b"), QStringLiteral("Guia B"), { { QStringLiteral("Data"), u'D', 10, 1 } });
    m->Choose(QStringLiteral("a"));
    TformFillForm &w = m->Window();
    QVERIFY(m->Fill(0, QStringLiteral("10")));
    QPointer<QWidget> number = m->Editor(0);
    QPointer<QWidget> caption = w.FieldLabels[0];

    // The introduction entry frees nothing: the editors wait, hidden.
    m->Choose(QString());
    QVERIFY(FormCode.IsEmpty());
    QVERIFY(w.scrBase->isHidden());
    QVERIFY(w.Intro->isVisible());
    QVERIFY(number && caption);
    QCOMPARE(CurrentFields.Fields[0].NumberValue, 10.0L);

    m->Choose(QStringLiteral("b"));
    QVERIFY(!number && !caption);
    QCOMPARE(w.FieldLabels.size(), size_t(1));
    QCOMPARE(w.DateEdits.size(), size_t(1));
    QVERIFY(w.NumericEdits.empty() && w.MemoEdits.empty());
    QCOMPARE(m->Focused(), m->Editor(0));
}

QTEST_MAIN(TestBuildEditors)
#include "tst_build_editors.moc"
