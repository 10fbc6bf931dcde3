// The recalculation through real editors: a total and its words in a
// read-only memo that wraps them itself, and a date in its long form.

#include "NumEdit.h"
#include "date_edit.h"
#include "editor_layout.h"
#include "editor_lists.h"
#include "fonts.h"
#include "format_settings.h"
#include "memo_edit.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TFieldSpec Field(QChar tipo, int maxChars, qint32 extensode = -1)
{
    TFieldSpec f;
    f.Nome = QStringLiteral("campo");
    f.Tipo = tipo;
    f.Alinhamento = u'L';
    f.Extensode = extensode;
    f.MaxChars = maxChars;
    f.Lines = 1;
    return f;
}

} // namespace

class TestEditorLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }
    void init() { LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void recalculateThroughTheEditors();
};

void TestEditorLists::recalculateThroughTheEditors()
{
    // 0 amount typed; 1 2 % of it; 2 the total; 3 the total in words on two
    // lines; 4 a date printed in its long form.
    TFields fields;
    fields.Fields
        = { Field(u'$', 12), Field(u'N', 12), Field(u'$', 12), Field(u'A', 20, 2), Field(u'D', 20, 4) };
    fields.Fields[1].Percentualde = 0;
    fields.Fields[1].PercentualValor = 2;
    fields.Fields[2].Somade = QStringLiteral("0,1");
    fields.Fields[3].Lines = 2;

    TLayoutMetrics metrics;
    metrics.EditorChar = MeasureEditorChar();
    metrics.Captions.assign(fields.Fields.size(), QSize(30, 12));
    const TEditorLayout layout = LayOutEditors(fields, metrics);

    QWidget window;
    std::vector<TNumericEdit *> numerics;
    for (const int i : { 0, 2 }) {
        auto *n = new TNumericEdit(&window);
        n->setProperty("Tag", i);
        n->setGeometry(layout.Fields[i].Editor);
        numerics.push_back(n);
    }
    auto *memo = new TMemoEdit(&window);
    memo->SetTag(3);
    memo->setGeometry(layout.Fields[3].Editor);
    AttachMemoHandlers(*memo, fields, [] {});
    QVERIFY(memo->isReadOnly());
    auto *date = new TDateEdit(&window);
    date->SetTag(4);
    date->setGeometry(layout.Fields[4].Editor);
    const std::vector<TMemoEdit *> memos { memo };
    const std::vector<TDateEdit *> dates { date };

    // The run at the end of the build: stars only, empty numbers.
    TEditorLists editors(memos, dates, numerics);
    Recalculate(fields, editors);
    const QString stars(20, u'*');
    QCOMPARE(memo->Lines(), (QStringList { stars, stars }));
    QCOMPARE(fields.Fields[2].OutLines, QStringList { QString() });

    // 150 typed into field 0 and left; a date typed and left.
    fields.Fields[0].NumberValue = 150;
    date->SetText(u"05032004"_s);
    DateEditExit(*date, fields.Fields[4]);
    Recalculate(fields, editors);
    QCOMPARE(numerics[1]->text(), u"153,00"_s);
    QCOMPARE(fields.Fields[2].OutLines, QStringList { u"153,00"_s });
    // The memo wraps the words at its width; the fill follows its lines.
    const QStringList filled { u"cento e cinqüenta e*"_s, u"três reais**********"_s };
    QCOMPARE(fields.Fields[3].OutLines, filled);
    QCOMPARE(memo->Lines(), filled);
    QCOMPARE(fields.Fields[4].OutLines, QStringList { u"05 de março de 2004"_s });
    QCOMPARE(date->Text(), u"05032004"_s);
}

QTEST_MAIN(TestEditorLists)
#include "tst_editor_lists.moc"
