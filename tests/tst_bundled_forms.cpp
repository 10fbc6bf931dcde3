// The forms shipped in forms/: each loads completely, its fields sit where
// the generator's box table says and fit their boxes, its images are of the
// kind and physical size the generator meant, and its catalogue entry,
// preview and information page are there. Together they use every rule.

#include "app_error.h"
#include "editor_layout.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "metafile.h"
#include "paper_size.h"
#include "print_form.h"
#include "recalc.h"
#include "string_list.h"
#include "test_support.h"
#include "tst_print_support.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The directory is fixed at compile time by joining two string literals, so the tests read the
// source tree's forms wherever the binary runs. The trailing slash lets callers append a bare file
// name.
QString FormsDir()
{
    return QStringLiteral(PRAVINTA_SOURCE_DIR "/forms/");
}

// One line of a tab-separated table written by tools/mkforms; '#' starts the header.
QList<QStringList> ReadTable(const QString &name)
{
    // An unreadable file gives an empty list, not a failure, so callers must check for rows
    // themselves; initTestCase does so for boxes.tsv.
    QFile file(TestDataPath(QStringLiteral("forms/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Blank lines are dropped, but empty columns inside a row are kept, so column numbers stay
    // fixed for the callers that index them.
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'#'))
            rows.append(line.split(u'\t'));
    return rows;
}

// One row of boxes.tsv: left, top and width repeat what the form's .txt must say for the field,
// while box is the frame its lines have to stay inside. field is the zero-based index into
// CurrentFields.Fields.
struct Box
{
    int field = 0;
    QString side; // F front, V back, - not printed
    QChar tipo;
    int lines = 0, left = 0, top = 0, width = 0;
    QRect box;
};

QList<Box> BoxesOf(const QString &code)
{
    // Rows of other forms and rows with fewer than 13 columns are skipped without a message. A
    // skipped row of this form still shows up, because formLoadsCompletely compares the number of
    // boxes with the number of fields.
    QList<Box> boxes;
    for (const QStringList &r : ReadTable(QStringLiteral("boxes.tsv"))) {
        if (r.size() < 13 || r[0] != code)
            continue;
        // The type column must not be empty, since its first character is taken unchecked. The
        // last four columns read are x, y, width and height, the order QRect's constructor
        // expects.
        boxes.append({ r[1].toInt(), r[2], r[3].at(0), r[4].toInt(), r[5].toInt(), r[6].toInt(), r[7].toInt(),
            QRect(r[8].toInt(), r[9].toInt(), r[10].toInt(), r[11].toInt()) });
    }
    return boxes;
}

// The printing font at a height of CharHeight units, measured in those units.
QFontMetricsF PrintingFontMetrics(int charHeight)
{
    // One font pixel stands for one form unit, so the metrics compare directly with field
    // positions. Hinting is turned off to keep glyph widths from being rounded to whole pixels, an
    // error that would grow with the length of a line.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(charHeight);
    return QFontMetricsF(font);
}

// The result lands in the global CurrentFields, so each test loads its own form before looking at
// any field and must not count on what an earlier test left there.
bool LoadForm(const QString &code)
{
    return LoadFieldSpecs(FormsDir() + code + QStringLiteral(".txt"));
}

// Points the program at the source tree's forms folder for one test, and
// puts the globals back when it ends.
class TBundledFormsFolder
{
public:
    // The old fields are moved out, not copied, in the initialiser list. A moved-from object has
    // no guaranteed content, so the body assigns a fresh TFields before the test loads anything.
    explicit TBundledFormsFolder(const QString &code)
        : m_appPath(AppPath)
        , m_formCode(FormCode.Text())
        , m_fields(std::move(CurrentFields))
    {
        AppPath = QStringLiteral(PRAVINTA_SOURCE_DIR "/");
        FormCode = code;
        CurrentFields = TFields();
    }
    // Being a destructor, this also runs when a failed QVERIFY or QCOMPARE returns early from the
    // test function, so the next test finds the former globals.
    ~TBundledFormsFolder()
    {
        AppPath = m_appPath;
        FormCode = m_formCode;
        CurrentFields = std::move(m_fields);
    }

private:
    QString m_appPath;
    QString m_formCode;
    TFields m_fields;
};

// A word as found on the printed page, in the same unit and from the same corner as the boxes that
// printedLinesLandInTheirBoxes computes.
struct TWordBox
{
    QString text;
    QRectF box; // points from the page's top-left corner
};

// The words of a PDF with their whole boxes (pdftotext -bbox).
QList<TWordBox> PdfWordBoxes(const QString &pdf, QString *error)
{
    // The final "-" sends the tool's HTML to standard output, where RunTool picks it up. The
    // caller looks at error before it trusts the list, since an empty list alone does not tell a
    // failed run from a blank page.
    const QByteArray html = RunTool(QStringLiteral("pdftotext"), { "-bbox", pdf, "-" }, error);
    // Groups 1 to 4 are the left, top, right and bottom edges, and group 5 is the text. The text
    // is not unescaped, which does no harm to markers made of letters and digits.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<TWordBox> words;
    for (const auto &m : word.globalMatch(QString::fromUtf8(html)))
        words.append({ m.captured(5),
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) });
    return words;
}

// A word as wide as the field, different for every field and line: what
// the test prints into each box.
QString Marker(int field, int line, int maxChars)
{
    // Field 3, second line, 8 characters gives "f3bxxxxx". The last argument cuts a marker that is
    // too long, so telling fields apart needs room for the prefix: "f12a" takes 4 characters.
    // Without spaces, pdftotext reports the marker as one word.
    return QStringLiteral("f%1%2").arg(field).arg(QChar(u'a' + line)).leftJustified(maxChars, u'x', true);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order,
// initTestCase first. A slot ending in _data fills the table of rows for the slot of the same
// name, which then runs once per row.
class TestBundledForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueListsTheForms();
    void formLoadsCompletely_data();
    void formLoadsCompletely();
    void fieldsSitInTheirBoxes_data();
    void fieldsSitInTheirBoxes();
    void imageHasItsKindAndSize_data();
    void imageHasItsKindAndSize();
    void editorsFitThePanel_data();
    void editorsFitThePanel();
    void rulesGiveTheFormsValues_data();
    void rulesGiveTheFormsValues();
    void printedLinesLandInTheirBoxes_data();
    void printedLinesLandInTheirBoxes();
    void previewAndInformationPage_data();
    void previewAndInformationPage();
    void formsTogetherUseEveryRule();
};

void TestBundledForms::initTestCase()
{
    // The substitutes must be in place before a test measures or prints with a font, and
    // initTestCase runs ahead of them all.
    InstallFontSubstitutes();
    // Without this check a missing table would let fieldsSitInTheirBoxes pass, because its loop
    // would have no boxes to go through. A failure here keeps the other tests from running.
    QVERIFY2(!ReadTable(QStringLiteral("boxes.tsv")).isEmpty(), "the generator's box table is missing");
}

void TestBundledForms::catalogueListsTheForms()
{
    TStringList catalogue;
    QVERIFY(catalogue.LoadFromFile(FormsDir() + QStringLiteral("formlist.txt")));
    // The introduction plus the three forms checked below make four; further entries are allowed.
    QVERIFY(catalogue.Count() >= 4);
    QVERIFY2(catalogue.Names(0).isEmpty(), "the introduction entry comes first");
    QCOMPARE(catalogue.Values(QStringLiteral("recibo")), QStringLiteral("Recibo de pagamento"));
    QCOMPARE(catalogue.Values(QStringLiteral("promissoria")), QStringLiteral("Nota promissória"));
    QCOMPARE(catalogue.Values(QStringLiteral("duplicata")), QStringLiteral("Duplicata de venda mercantil"));
}

// Three other _data slots call this one, so a form added here is also checked for its boxes, its
// printing and its preview and page. Those tests simply do not fetch the "fields" column.
void TestBundledForms::formLoadsCompletely_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fields");
    QTest::newRow("recibo") << "recibo" << 16;
    QTest::newRow("promissoria") << "promissoria" << 13;
    QTest::newRow("duplicata") << "duplicata" << 30;
}

void TestBundledForms::formLoadsCompletely()
{
    QFETCH(QString, code);
    QFETCH(int, fields);
    QVERIFY(LoadForm(code));
    QCOMPARE(int(CurrentFields.Fields.size()), fields);
    // The table has a row for unprinted fields too, with side "-", so both counts must equal the
    // full number of fields.
    QCOMPARE(int(BoxesOf(code).size()), fields);
    QVERIFY(CurrentFields.CharHeight > 0);
    QVERIFY(!CurrentFields.Link.isEmpty());
    // Only text and date fields write words; any other field must say -1, since
    // an absent _Extensode would make it print field 0's words.
    for (const TFieldSpec &f : CurrentFields.Fields)
        if (f.Extensode >= 0 && f.Tipo != u'A' && f.Tipo != u'D')
            QFAIL(qPrintable(QStringLiteral("%1 takes field %2's words").arg(f.Nome).arg(f.Extensode)));
}

void TestBundledForms::fieldsSitInTheirBoxes_data()
{
    formLoadsCompletely_data();
}

void TestBundledForms::fieldsSitInTheirBoxes()
{
    QFETCH(QString, code);
    QVERIFY(LoadForm(code));
    const QFontMetricsF printing = PrintingFontMetrics(CurrentFields.CharHeight);
    // The height of a single line from the top of its tallest letters to the bottom of its
    // descenders, without the gap to the next line.
    const double cellHeight = printing.ascent() + printing.descent();
    // In a fixed-pitch font one letter's advance serves for any character, so a line's width is
    // this times its length.
    const double advance = printing.horizontalAdvance(u'W');
    // The distance from the top of one line to the top of the next.
    const double pitch = CurrentFields.CharHeight + CurrentFields.LineSpace;

    for (const Box &b : BoxesOf(code)) {
        // Checked before the index is used, so a table with more fields than the form fails here
        // and does not read past the end.
        QVERIFY(b.field < int(CurrentFields.Fields.size()));
        const TFieldSpec &f = CurrentFields.Fields[b.field];
        const QString where = QStringLiteral("%1 field %2 (%3)").arg(code).arg(b.field).arg(f.Nome);
        // The .txt and the table come from the same generator run.
        QVERIFY2(f.Left == b.left && f.Top == b.top && f.Width == b.width, qPrintable(where + " moved"));
        QCOMPARE(f.Lines, b.lines);
        QCOMPARE(f.Tipo, b.tipo);
        // The sign of Width carries the side: positive prints on the front, negative on the back,
        // and zero is not printed at all.
        QCOMPARE(b.side,
            f.Width > 0       ? QStringLiteral("F")
                : f.Width < 0 ? QStringLiteral("V")
                              : QStringLiteral("-"));

        // An unprinted field has passed the comparison with the table above, but it has no lines
        // to fit into a box.
        if (f.Width == 0)
            continue;

        // Every printed line, cut to MaxChars characters, lies inside the box.
        QVERIFY2(f.MaxChars > 0, qPrintable(where + ": prints nothing"));
        // The last line adds its own height, not a full pitch. With a pitch of 400 and a cell
        // height of 340, three lines take 2 * 400 + 340 = 1140 units.
        const QRectF lines(f.Left, f.Top, f.MaxChars * advance, (f.Lines - 1) * pitch + cellHeight);
        // QRectF counts its edges as inside, so lines that exactly fill the box pass.
        QVERIFY2(QRectF(b.box).contains(lines),
            qPrintable(QStringLiteral("%1: lines %2,%3 %4x%5 leave box %6,%7 %8x%9")
                           .arg(where)
                           .arg(lines.x())
                           .arg(lines.y())
                           .arg(lines.width())
                           .arg(lines.height())
                           .arg(b.box.x())
                           .arg(b.box.y())
                           .arg(b.box.width())
                           .arg(b.box.height())));
    }
}

void TestBundledForms::imageHasItsKindAndSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const QList<QStringList> rows = ReadTable(QStringLiteral("images.tsv"));
    // A missing images.tsv comes back from ReadTable as an empty list and fails here.
    QVERIFY(rows.size() >= 4);
    for (const QStringList &r : rows)
        QTest::newRow(qPrintable(r[2])) << r[2] << r[3] << r[4].toInt() << r[5].toInt();
}

void TestBundledForms::imageHasItsKindAndSize()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(int, width);
    QFETCH(int, height);
    // Printed at its physical size, centred on an A4 sheet in portrait.
    QVERIFY(width > 0 && width <= 21000 && height > 0 && height <= 29700);

    TMetafile picture;
    // The loader reports a bad file by throwing; catching it turns the exception into an ordinary
    // failure of this row with the loader's own message.
    try {
        picture.LoadFromFile(FormsDir() + file);
    } catch (const TAppError &e) {
        QFAIL(qPrintable(e.Message()));
    }
    // Any kind in the table other than "emf" is expected to be a placeable WMF.
    QCOMPARE(
        picture.kind(), kind == QLatin1String("emf") ? TMetafile::Kind::Emf : TMetafile::Kind::PlaceableWmf);
    // Width and height are in hundredths of a millimetre, the unit in which an A4 sheet is 21000
    // by 29700.
    QCOMPARE(picture.MMWidth(), width);
    QCOMPARE(picture.MMHeight(), height);

    // The picture draws the form: rules and text in ink over white paper.
    QImage page(width / 25, height / 25, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so without the fill the count of inked pixels would
    // mean nothing.
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read. One pixel covers a quarter
        // of a millimetre, so a full A4 picture is drawn at 840 by 1188.
        QPainter painter(&page);
        picture.Play(&painter, QRectF(page.rect()));
    }
    // A pixel darker than grey level 160 counts as ink, and more than one percent must be inked:
    // for 840 by 1188 pixels, at least 9980 of them.
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 160;
    QVERIFY2(inked > page.width() * page.height() / 100, "the image draws almost nothing");
}

void TestBundledForms::editorsFitThePanel_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("recibo") << "recibo" << true;
    QTest::newRow("promissoria") << "promissoria" << true;
    QTest::newRow("duplicata") << "duplicata" << true;
}

// Laid out as the window does, no editor passes the panel's width, so the
// panel never scrolls sideways; the forms are tall enough to scroll down.
void TestBundledForms::editorsFitThePanel()
{
    QFETCH(QString, code);
    QFETCH(bool, scrolls);
    QVERIFY(LoadForm(code));
    TLayoutMetrics metrics;
    // Character and caption sizes are measured with the real fonts, while the title and link
    // heights are fixed here, so the result still depends on the fonts available.
    metrics.EditorChar = MeasureEditorChar();
    metrics.TitleBottom = 22;
    metrics.LinkHeight = 16;
    // One caption per field, in field order, so that a caption's position matches its field's
    // index.
    for (const TFieldSpec &f : CurrentFields.Fields)
        metrics.Captions.push_back(MeasureCaption(f.Nome));
    const TEditorLayout layout = LayOutEditors(CurrentFields, metrics);
    // The content has to stay at least 40 pixels narrower than the panel's base width, not merely
    // fit it.
    QVERIFY2(layout.Content.width() <= metrics.PanelBaseWidth - 40,
        qPrintable(QStringLiteral("content %1 pixels wide").arg(layout.Content.width())));
    QCOMPARE(layout.Scrolls, scrolls);
    QVERIFY(layout.LinkVisible);
}

void TestBundledForms::rulesGiveTheFormsValues_data()
{
    // Typed values "field=number" or "field=yyyy-mm-dd"; expected values
    // "field=number" or "field=words" (the one line a words field gets).
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected");
    // The fee of 24 is 2 percent of 1200 and the interest of 12 is the typed 1 percent; 1200 + 24
    // + 12 = 1236, which field 11 spells out.
    QTest::newRow("receipt with late fee and interest")
        << "recibo" << QStringList { "4=1200", "8=1", "15=2005-04-05" }
        << QStringList { "6=1200", "7=24", "9=12", "10=1236", "11=um mil e duzentos e trinta e seis reais" };
    // The discount comes off first: 500 - 100 = 400. The 2 percent is then taken from 400, giving
    // 8 and a total of 408.
    QTest::newRow("receipt with a discount")
        << "recibo" << QStringList { "4=500", "5=100", "8=0" }
        << QStringList { "5=100", "6=400", "7=8", "9=0", "10=408", "11=quatrocentos e oito reais" };
    // A discount of 900 is cut to the document's 500, which leaves nothing to pay. "11=" with
    // nothing after the sign expects one empty line of words for the zero total.
    QTest::newRow("receipt discount capped by the document")
        << "recibo" << QStringList { "4=500", "5=900" }
        << QStringList { "5=500", "6=0", "7=0", "10=0", "11=" };
    QTest::newRow("promissory note") << "promissoria" << QStringList { "1=2005-03-21", "2=2500" }
                                     << QStringList { "3=vinte e um dias de março de 2005",
                                            "6=dois mil e quinhentos reais" };
    // Covers the singular forms, "um dia" and "um real", which the row before does not reach.
    QTest::newRow("promissory note due on the first")
        << "promissoria" << QStringList { "1=2006-01-01", "2=1" }
        << QStringList { "3=um dia de janeiro de 2006", "6=um real" };
    // 2 percent of the bill's 1500 is 30; the words follow field 8 and not the invoice's 3000.
    QTest::newRow("trade bill with a discount")
        << "duplicata" << QStringList { "6=3000", "8=1500", "10=2" }
        << QStringList { "8=1500", "11=30", "22=um mil e quinhentos reais" };
    // The typed 3500.5 is cut back to the invoice's 3000, and both the 10 percent discount and the
    // words must use the capped amount.
    QTest::newRow("trade bill capped by its invoice")
        << "duplicata" << QStringList { "6=3000", "8=3500.5", "10=10" }
        << QStringList { "8=3000", "11=300", "22=três mil reais" };
}

// The forms' own rules, one recalculation pass over typed values: each
// derived amount and each text written out is what the paper form needs.
void TestBundledForms::rulesGiveTheFormsValues()
{
    QFETCH(QString, code);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    const TFormatSettings saved = FormatSettings;
    // The rows expect Brazilian conventions, so the settings of the machine running the test must
    // not decide the outcome.
    LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVERIFY(LoadForm(code));
    auto &fields = CurrentFields.Fields;
    for (const QString &t : typed) {
        const int i = t.section(u'=', 0, 0).toInt();
        const QString v = t.section(u'=', 1);
        // A plain number such as "1200" is not a valid ISO date and goes to NumberValue. A date is
        // stored as days since 30 December 1899, so 2005-03-21 becomes 38432.
        const QDate date = QDate::fromString(v, Qt::ISODate);
        if (date.isValid())
            fields[i].DateValue = double(QDate(1899, 12, 30).daysTo(date));
        else
            fields[i].NumberValue = v.toDouble();
    }
    RecalculateValues(CurrentFields);
    for (const QString &e : expected) {
        const int i = e.section(u'=', 0, 0).toInt();
        const QString v = e.section(u'=', 1);
        // Text that does not parse as a number, the empty string included, is compared as the
        // field's single output line. Numbers get a small tolerance because percentages are
        // computed in floating point.
        bool number = false;
        const double n = v.toDouble(&number);
        if (number)
            QVERIFY2(qAbs(double(fields[i].NumberValue) - n) < 1e-9,
                qPrintable(QStringLiteral("field %1 is %2").arg(i).arg(double(fields[i].NumberValue))));
        else
            QCOMPARE(fields[i].OutLines, QStringList { v });
    }
    FormatSettings = saved;
}

void TestBundledForms::printedLinesLandInTheirBoxes_data()
{
    formLoadsCompletely_data();
}

// Printed to PDF on A4, every line of every field, as long as the field
// allows, lies inside the box the generator drew for it, on its side.
void TestBundledForms::printedLinesLandInTheirBoxes()
{
    QFETCH(QString, code);
    // Must come before LoadForm, because its constructor empties CurrentFields. It also makes
    // FormsPath() and FormCode point at the bundled form during printing.
    TBundledFormsFolder folder(code);
    QVERIFY(LoadForm(code));
    const QList<Box> boxes = BoxesOf(code);
    for (const Box &b : boxes) {
        TFieldSpec &f = CurrentFields.Fields[b.field];
        // Unprinted fields get no marker. The others get as many lines as they allow, each of full
        // length, which is the worst case for leaving the box.
        for (int k = 0; f.Width != 0 && k < f.Lines; ++k)
            f.OutLines << Marker(b.field, k, f.MaxChars);
    }

    QTemporaryDir dir;
    const QString frontPdf = dir.filePath(QStringLiteral("guia.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(frontPdf);
    SetPrinterPaperSize(printer, 9);
    printer.setPageOrientation(QPageLayout::Portrait);
    TQPrinterDevice device(printer);
    TMessageBoxRecorder prompts(IDOK);
    PRINT_OR_FAIL(device);

    const TDeviceCaps caps = TQPrinterDevice::CapsOf(printer);
    // The printed layout starts at the corner of the printable area, while pdftotext measures from
    // the corner of the sheet, so this offset is added to each position.
    const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
    // A point is 1/72 inch, so at 1200 dots per inch one pixel is 0.06 points.
    const double pointsPerPixel = 72.0 / printer.resolution();
    const bool twoSided = QFileInfo::exists(FormsPath() + code + QStringLiteral("V.wmf"));
    // A form with a back image must bring up exactly one message box, answered with OK by the
    // recorder, and a one-sided form none.
    QCOMPARE(prompts.boxes.size(), twoSided ? 1 : 0);
    for (const TPrintSide side : { TPrintSide::Front, TPrintSide::Back }) {
        const bool front = side == TPrintSide::Front;
        if (!front && !twoSided)
            break;
        const QString sideName = front ? QStringLiteral("F") : QStringLiteral("V");
        TMetafile picture;
        picture.LoadFromFile(FormsPath() + code + sideName + QStringLiteral(".wmf"));
        // Worked out from the same printer's capabilities and the side's own picture, because X0
        // can differ between front and back.
        const TSideLayout layout
            = LayoutSide(caps, picture.MMWidth(), picture.MMHeight(), CurrentFields, side);
        QString error;
        // The two sides are printed to separate files, the back under a name derived from the
        // front's.
        const QList<TWordBox> words = PdfWordBoxes(front ? frontPdf : BackSideFileName(frontPdf), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // Form units become device pixels, then move by the page origin, then become points. Only
        // the horizontal direction has an extra offset, X0.
        const auto toPage = [&](qint32 x, qint32 y) {
            return (origin + QPointF(layout.X0 + ColumnsOf(x, caps), RowsOf(y, caps))) * pointsPerPixel;
        };
        int printed = 0;
        for (const Box &b : boxes) {
            if (b.side != sideName)
                continue;
            // Left plus width is used because QRect::right() is one less: for left 100 and width
            // 50 it gives 149, not 150.
            const QRectF box(toPage(b.box.left(), b.box.top()),
                toPage(b.box.left() + b.box.width(), b.box.top() + b.box.height()));
            for (const QString &line : CurrentFields.Fields[b.field].OutLines) {
                // Matches the whole marker exactly, so a line that was cut short or split in print
                // counts as not printed.
                const auto it = std::find_if(
                    words.begin(), words.end(), [&](const TWordBox &w) { return w.text == line; });
                QVERIFY2(it != words.end(), qPrintable(line + " was not printed"));
                // Half a point for the printer's whole-millimetre scale.
                QVERIFY2(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(it->box),
                    qPrintable(QStringLiteral("%1 at %2,%3-%4,%5 leaves its box %6,%7-%8,%9")
                                   .arg(line)
                                   .arg(it->box.left())
                                   .arg(it->box.top())
                                   .arg(it->box.right())
                                   .arg(it->box.bottom())
                                   .arg(box.left())
                                   .arg(box.top())
                                   .arg(box.right())
                                   .arg(box.bottom())));
                ++printed;
            }
        }
        // Keeps a side from passing when no box in the table belongs to it.
        QVERIFY(printed > 0);
    }
}

void TestBundledForms::previewAndInformationPage_data()
{
    formLoadsCompletely_data();
}

void TestBundledForms::previewAndInformationPage()
{
    QFETCH(QString, code);
    const QImage preview(FormsDir() + code + QStringLiteral(".bmp"));
    QVERIFY2(!preview.isNull(), "the preview picture does not load");
    QCOMPARE(preview.size(), QSize(73, 41));

    QFile page(FormsDir() + code + QStringLiteral(".htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so decoding cannot fail, and the strings searched
    // for are plain ASCII.
    const QString html = QString::fromLatin1(page.readAll());
    QVERIFY2(html.contains(QStringLiteral("href=\"BACK\"")), "the page has no way back to the editors");
    // Matches an image only when src is its first attribute. The captured name is taken relative
    // to the forms folder.
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    auto pictures = img.globalMatch(html);
    // Asked before the loop, since a page without pictures would otherwise skip the loop and pass.
    QVERIFY2(pictures.hasNext(), "the page shows no picture");
    while (pictures.hasNext()) {
        const QString name = pictures.next().captured(1);
        QVERIFY2(!QImage(FormsDir() + name).isNull(), qPrintable(name + " does not load"));
    }
}

void TestBundledForms::formsTogetherUseEveryRule()
{
    QSet<QChar> letters;
    QSet<QString> rules;
    for (const QString &code :
        { QStringLiteral("recibo"), QStringLiteral("promissoria"), QStringLiteral("duplicata") }) {
        QVERIFY(LoadForm(code));
        const auto &fields = CurrentFields.Fields;
        for (int i = 0; i < int(fields.size()); ++i) {
            const TFieldSpec &f = fields[i];
            // Any type letter outside the five known ones is recorded as "-", so the final
            // comparison needs just one entry for them.
            letters.insert(QStringLiteral("AD$FN").contains(f.Tipo) ? f.Tipo : QChar(u'-'));
            // The range check comes first because a reference of -1 means no field, and indexing
            // with it would be invalid.
            const auto is = [&fields](int n, QChar tipo) {
                return n >= 0 && n < int(fields.size()) && fields[n].Tipo == tipo;
            };
            if (f.Alinhamento == u'R')
                rules << "right";
            if (f.ForcaQuebra)
                rules << "break";
            if (!f.Somade.isEmpty())
                rules << "sum";
            if (!f.Subtrai.isEmpty())
                rules << "difference";
            // A positive PercentualValor is a rate written in the form itself; otherwise the rate
            // comes from the field named by PercentualCampo. The two conditions cannot both hold
            // for one field.
            if (f.Percentualde >= 0 && f.PercentualValor > 0)
                rules << "fixed rate";
            if (f.Percentualde >= 0 && f.PercentualValor <= 0 && f.PercentualCampo >= 0)
                rules << "rate field";
            if (f.LimitaPor >= 0)
                rules << "cap";
            if (f.Tipo == u'A' && f.Extensode > 0 && (is(f.Extensode, u'$') || is(f.Extensode, u'N')))
                rules << "amount in words, filled";
            if (f.Tipo == u'A' && is(f.Extensode, u'D') && f.DataEspecial)
                rules << "day in words";
            // A date field that names itself as its source writes its own date out in words.
            if (f.Tipo == u'D' && f.Extensode == i)
                rules << "long date";
            if (f.Width < 0)
                rules << "back";
        }
        if (!CurrentFields.Link.isEmpty())
            rules << "link";
    }
    // Both sets must match exactly, so dropping the last use of a rule from the forms fails, and
    // so does a rule collected above but not listed here.
    QCOMPARE(letters, (QSet<QChar> { u'A', u'D', u'$', u'F', u'N', u'-' }));
    QCOMPARE(rules,
        (QSet<QString> { "right", "break", "sum", "difference", "fixed rate", "rate field", "cap",
            "amount in words, filled", "day in words", "long date", "back", "link" }));
}

QTEST_MAIN(TestBundledForms)
#include "tst_bundled_forms.moc"
