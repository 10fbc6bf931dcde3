// Where the printed form's picture and text go, through the recording printer,
// and the order of the print jobs and the back-side prompt.

#include "app_error.h"
#include "fonts.h"
#include "message_box.h"
#include "metafile.h"
#include "print_form.h"
#include "test_support.h"
#include "tst_print_support.h"

#include <QFontInfo>
#include <QtTest>

// The data tables below use these types as columns, and QtTest carries column values as
// meta-types.
Q_DECLARE_METATYPE(TDeviceCaps)
Q_DECLARE_METATYPE(TFieldSpec)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Across, 4800 pixels on 203 mm make 23.65 per mm; down, 6800 on 288 mm make 23.61. The scales
// differ slightly, so swapped axes show up: a 90 mm picture is 2125 pixels high, but would be 2128
// by the horizontal scale. The sheet is 4960 pixels wide and its printable area starts 80 pixels
// in.
TDeviceCaps PartDevice()
{
    return { 4800, 203, 6800, 288, 4960, 80 };
}

// A device with a quarter pixel per 1/100 mm down the page.
TDeviceCaps QuarterDevice()
{
    // 6800 pixels on 272 mm are exactly 25 per mm, so lengths such as 250 or 10 land exactly on a
    // half (62.5 and 2.5) and show how ties are rounded.
    return { 4800, 203, 6800, 272, 4960, 80 };
}

// Answers the back-side prompt with a fixed button and logs it in the printer's own event list, so
// its place between the jobs can be compared. The handler is global and holds a pointer to this
// object, so the object must stay where it was built, and the printer must outlive it; declare it
// after the printer.
struct TPrompted
{
    TRecordingPrinter &printer;
    int answer;
    QList<TMessageBoxRecorder::Box> boxes;
    TMessageBoxHandler previous;

    TPrompted(TRecordingPrinter &p, int a)
        : printer(p)
        , answer(a)
    {
        previous = SetMessageBoxHandler([this](const QString &text, const QString &caption, unsigned flags) {
            printer.events << QStringLiteral("prompt");
            boxes.append({ text, caption, flags });
            return answer;
        });
    }
    // Puts the earlier handler back, as the installed one would otherwise point to a destroyed
    // object.
    ~TPrompted() { SetMessageBoxHandler(std::move(previous)); }
};

QStringList Texts(const TRecordingPrinter::Job &job)
{
    QStringList texts;
    for (const auto &t : job.texts)
        texts << t.text;
    return texts;
}

} // namespace

class TestPrintGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }

    void deviceExamples_data();
    void deviceExamples();
    void noFrontPicture();
    void conversions_data();
    void conversions();
    void lines_data();
    void lines();
    void orderOfWork_data();
    void orderOfWork();
    void damagedPicture_data();
    void damagedPicture();
    void errorInJob_data();
    void errorInJob();
};

void TestPrintGeometry::deviceExamples_data()
{
    // Each row below must stream its values in the order of these columns, with the same types.
    // The column x already includes X0: 1000 is 236 pixels, and 236 + 153 = 389.
    QTest::addColumn<TDeviceCaps>("caps");
    QTest::addColumn<int>("pictureWidth");
    QTest::addColumn<int>("lineSpace");
    QTest::addColumn<int>("charHeight");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRect>("imageRect");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("y2");

    // W = 4492.61 -> 4493, H = 2125, X0 = (4960 - 4493) div 2 - 80; Top 1500 -> 354.17 truncated;
    // CharHeight 300 -> 70.83 -> 71; LineSpace 50 -> 11.81 -> 12.
    QTest::newRow("centred") << PartDevice() << 19000 << 50 << 300 << 1500 << QRect(153, 0, 4493, 2125) << 153
                             << -71 << 389 << 354 << 437;
    // W = 4966 is wider than the sheet: X0 = -3 - 80; the picture starts at 0, the fields keep X0.
    QTest::newRow("wider than the sheet") << PartDevice() << 21000 << 50 << 300 << 1500
                                          << QRect(0, 0, 4966, 2125) << -83 << -71 << 153 << 354 << 437;
    // Top 1003 -> 250.75 truncated; CharHeight 250 -> 62.5 -> 62; LineSpace 10 -> 2.5 -> 2, 14 -> 3.5 -> 4.
    QTest::newRow("tie 2.5") << QuarterDevice() << 19000 << 10 << 250 << 1003 << QRect(153, 0, 4493, 2250)
                             << 153 << -62 << 389 << 250 << 250 + 62 + 2;
    // Differs from the row above in LineSpace alone. Rounding halves up would turn 2.5 into 3 and
    // truncation would turn 3.5 into 3, so only rounding to the even neighbour passes both rows.
    QTest::newRow("tie 3.5") << QuarterDevice() << 19000 << 14 << 250 << 1003 << QRect(153, 0, 4493, 2250)
                             << 153 << -62 << 389 << 250 << 250 + 62 + 4;
}

// Runs each example twice: through LayoutSide, which only calculates, and through PrintCurrentForm
// with the recording printer. A fault in the arithmetic fails the first group of checks, one in
// the drawing the second.
void TestPrintGeometry::deviceExamples()
{
    QFETCH(TDeviceCaps, caps);
    QFETCH(int, pictureWidth);
    QFETCH(int, lineSpace);
    QFETCH(int, charHeight);
    QFETCH(int, top);
    QFETCH(QRect, imageRect);
    QFETCH(int, x0);
    QFETCH(int, fontHeight);
    QFETCH(int, x);
    QFETCH(int, y1);
    QFETCH(int, y2);

    TPrintFormFixture fixture;
    WriteTestEmf(fixture.FrontFile(), pictureWidth, 9000, { QRect(10, 10, 50, 50) });
    CurrentFields.CharHeight = charHeight;
    CurrentFields.LineSpace = lineSpace;
    CurrentFields.Fields.push_back(TPrintFormFixture::Field(1000, top, 4000, { "FIRST", "SECOND" }));

    // The pure layout and what reaches the printer agree.
    const TSideLayout layout = LayoutSide(caps, pictureWidth, 9000, CurrentFields, TPrintSide::Front);
    QCOMPARE(layout.X0, x0);
    QCOMPARE(layout.imageRect, imageRect);
    QCOMPARE(layout.fontHeight, fontHeight);

    TRecordingPrinter printer(caps);
    PRINT_OR_FAIL(printer);
    QCOMPARE(printer.jobs.size(), size_t(1));
    const auto &job = printer.jobs[0];
    QCOMPARE(job.title, QStringLiteral("Teste de Impressão de MetaFile"));
    QCOMPARE(job.state, TRecordingPrinter::JobState::Ended);
    QCOMPARE(job.pictures.size(), size_t(1));
    // The recorded size is the one read back from the metafile, in 1/100 mm, while rect is in
    // device pixels.
    QCOMPARE(job.pictures[0].mmWidth, pictureWidth);
    QCOMPARE(job.pictures[0].mmHeight, 9000);
    QCOMPARE(job.pictures[0].rect, imageRect);
    QVERIFY(job.pictures[0].clearBrush);

    QCOMPARE(Texts(job), QStringList({ "FIRST", "SECOND" }));
    // The second line lies one pitch lower, which is font height plus line space, both already
    // rounded: 354 + 71 + 12 = 437.
    const QList<QPoint> expected = { QPoint(x, y1), QPoint(x, y2) };
    for (int i = 0; i < 2; ++i) {
        const auto &t = job.texts[size_t(i)];
        // Text positions are floating-point values, so they are compared with a small tolerance
        // instead of for equality.
        QVERIFY2(qAbs(t.topLeft.x() - expected[i].x()) < 1e-6 && qAbs(t.topLeft.y() - expected[i].y()) < 1e-6,
            qPrintable(QStringLiteral("line %1 at (%2, %3)").arg(i).arg(t.topLeft.x()).arg(t.topLeft.y())));
        QCOMPARE(t.font.family(), QStringLiteral("Courier New"));
        // The layout keeps the font height negative, -71 for example, while QFont wants the
        // positive pixel size.
        QCOMPARE(t.font.pixelSize(), -fontHeight);
        QVERIFY(!t.font.bold() && !t.font.italic() && !t.font.underline() && !t.font.strikeOut());
        QCOMPARE(t.color, QColor(Qt::black));
        QVERIFY(!t.opaqueBackground);
    }
    // The font's own family is only the name asked for. QFontInfo tells what was really picked,
    // which may be the substitute set up in initTestCase.
    const QString family = QFontInfo(job.texts[0].font).family();
    QVERIFY2(family == "Courier New" || family == "Liberation Mono", qPrintable(family));
}

// Without a picture nothing is centred: the fields count from the printable
// area's left edge, as they count from its top.
void TestPrintGeometry::noFrontPicture()
{
    TPrintFormFixture fixture;
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    CurrentFields.Fields.push_back(TPrintFormFixture::Field(1000, 1500, 4000, { "ONLY" }));

    const TSideLayout layout = LayoutSide(PartDevice(), 0, 0, CurrentFields, TPrintSide::Front);
    QCOMPARE(layout.W, 0);
    QCOMPARE(layout.H, 0);
    // Centring a picture of width 0 would give 4960 div 2 - 80 = 2400 and push the fields to the
    // middle of the sheet, so this case needs a rule of its own.
    QCOMPARE(layout.X0, 0);

    TRecordingPrinter printer(PartDevice());
    PRINT_OR_FAIL(printer);
    QCOMPARE(printer.events, QStringList({ "begin", "caps", "end" }));
    const auto &job = printer.jobs.at(0);
    QVERIFY(job.pictures.empty());
    QCOMPARE(Texts(job), QStringList({ "ONLY" }));
    // 10 mm at 23.65 pixels per mm is 236.45, rounded to 236, with no X0 added.
    QCOMPARE(job.texts[0].topLeft.x(), 236.0);
    QVERIFY(qAbs(job.texts[0].topLeft.y() - 354) < 1e-6);
}

void TestPrintGeometry::conversions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<int>("truncated");

    QTest::newRow("0.5") << 0.5 << 0 << 0;
    QTest::newRow("1.5") << 1.5 << 2 << 1;
    QTest::newRow("2.5") << 2.5 << 2 << 2;
    QTest::newRow("-2.5") << -2.5 << -2 << -2;
    QTest::newRow("-2.7") << -2.7 << -3 << -2;
    QTest::newRow("250.75") << 250.75 << 251 << 250;
}

// The layout needs both conversions: a field's top is truncated, while its left edge, the picture
// size, the font height and the line space are rounded. Negative values are truncated towards
// zero, so -2.7 gives -2 but rounds to -3.
void TestPrintGeometry::conversions()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QFETCH(int, truncated);
    QCOMPARE(RoundToEven(value), rounded);
    QCOMPARE(TruncateToInt(value), truncated);
}

// A line can be laid out without being drawn. The drawn column holds the texts that reach the
// printer, and ys the position of each line in the layout, so the rows show which lines use up a
// pitch.
void TestPrintGeometry::lines_data()
{
    QTest::addColumn<TFieldSpec>("field");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<QList<int>>("ys"); // of every line, drawn or not

    using F = TPrintFormFixture;
    // Part device: pitch 71 + 12 = 83 from y 354.
    QTest::newRow("cut to MaxChars") << F::Field(1000, 1500, 100, { "ABCDEFGHIJ", "ABC" }, 4)
                                     << QStringList({ "ABCD", "ABC" }) << QList<int>({ 354, 437 });
    // Nothing is left of either text, yet the second line still sits at 437: cutting a line to
    // nothing does not close the gap.
    QTest::newRow("MaxChars 0 still advances")
        << F::Field(1000, 1500, 100, { "ABC", "DEF" }, 0) << QStringList() << QList<int>({ 354, 437 });
    // A negative limit acts like 0 and does not mean "no limit".
    QTest::newRow("negative MaxChars")
        << F::Field(1000, 1500, 100, { "ABC" }, -3) << QStringList() << QList<int>({ 354 });
    QTest::newRow("empty line advances") << F::Field(1000, 1500, 100, { "A", "", "C" }, 10)
                                         << QStringList({ "A", "C" }) << QList<int>({ 354, 437, 520 });
    // The leading spaces are what aligns the number to the right; trimming them would move it to
    // the left edge of the field.
    QTest::newRow("right-aligned spaces kept") << F::Field(1000, 1500, 100, { "   12,50" }, 10)
                                               << QStringList({ "   12,50" }) << QList<int>({ 354 });
    QTest::newRow("no output lines") << F::Field(1000, 1500, 100, {}, 10) << QStringList() << QList<int>();
    // The sign of the width picks the side: above zero is the front, below zero the back, and zero
    // neither. Such a field does not even get a position in the layout.
    QTest::newRow("Width 0 never printed")
        << F::Field(1000, 1500, 0, { "HIDDEN" }, 10) << QStringList() << QList<int>();
    QTest::newRow("back field not on the front")
        << F::Field(1000, 1500, -100, { "BACK" }, 10) << QStringList() << QList<int>();
}

void TestPrintGeometry::lines()
{
    QFETCH(TFieldSpec, field);
    QFETCH(QStringList, drawn);
    QFETCH(QList<int>, ys);

    TPrintFormFixture fixture;
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    CurrentFields.Fields.push_back(field);

    const TSideLayout layout = LayoutSide(PartDevice(), 0, 0, CurrentFields, TPrintSide::Front);
    QList<int> layoutYs;
    for (const auto &line : layout.lines) {
        layoutYs << line.y;
        // With no picture X0 is 0, so each line of these fields starts at 236.
        QCOMPARE(line.x, 236);
    }
    QCOMPARE(layoutYs, ys);

    TRecordingPrinter printer(PartDevice());
    PRINT_OR_FAIL(printer);
    QCOMPARE(printer.jobs.size(), size_t(1));
    QCOMPARE(Texts(printer.jobs[0]), drawn);
}

void TestPrintGeometry::orderOfWork_data()
{
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("withFields");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("frontTexts");
    QTest::addColumn<QStringList>("backTexts");

    const QStringList frontOnly = { "begin", "caps", "end" };
    // "caps" appears once although there are two jobs: the device values are read in the front job
    // and used again for the back.
    const QStringList both = { "begin", "caps", "end", "prompt", "begin", "end" };
    const QStringList front = { "F1", "F2a", "F2b" };
    const QStringList back = { "B1" };

    // The table does hold the back field B1, but without a back picture it causes neither a prompt
    // nor a second job.
    QTest::newRow("no back picture: one job, no prompt")
        << true << false << true << int(IDOK) << frontOnly << front << QStringList();
    QTest::newRow("OK prints the back") << true << true << true << int(IDOK) << both << front << back;
    QTest::newRow("Cancel: front only") << true << true << true << int(IDCANCEL)
                                        << (frontOnly + QStringList("prompt")) << front << QStringList();
    // The front job runs even without its picture, and the prompt depends on the back picture
    // alone.
    QTest::newRow("no front picture, back picture")
        << false << true << true << int(IDOK) << both << front << back;
    QTest::newRow("empty field table: pictures alone")
        << true << true << false << int(IDOK) << both << QStringList() << QStringList();
    QTest::newRow("nothing at all: one blank page")
        << false << false << false << int(IDOK) << frontOnly << QStringList() << QStringList();
}

void TestPrintGeometry::orderOfWork()
{
    QFETCH(bool, front);
    QFETCH(bool, back);
    QFETCH(bool, withFields);
    QFETCH(int, answer);
    QFETCH(QStringList, events);
    QFETCH(QStringList, frontTexts);
    QFETCH(QStringList, backTexts);

    TPrintFormFixture fixture;
    if (front)
        WriteTestEmf(fixture.FrontFile(), 19000, 9000);
    // The back picture has a size of its own, so a back side laid out with the front's width or X0
    // would fail the rectangle check below.
    if (back)
        WriteTestEmf(fixture.BackFile(), 18000, 8000);
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    if (withFields) {
        using F = TPrintFormFixture;
        // Front, unprinted and back fields are mixed on purpose: each side must pick out its own
        // and keep the table's order, F1 before F2a and F2b.
        CurrentFields.Fields = { F::Field(1000, 1500, 100, { "F1" }), F::Field(500, 500, 0, { "NEVER" }),
            F::Field(2000, 2500, -100, { "B1" }), F::Field(1000, 3000, 100, { "F2a", "F2b" }) };
    }

    TRecordingPrinter printer(PartDevice());
    // Declared after the printer, so the handler is taken down before the printer it writes to is
    // destroyed.
    TPrompted prompted(printer, answer);
    PRINT_OR_FAIL(printer);

    QCOMPARE(printer.events, events);
    if (back) {
        QCOMPARE(prompted.boxes.size(), 1);
        QCOMPARE(prompted.boxes[0].text,
            QStringLiteral("Inisira o papel novamente na impressora para imprimir o verso do formulário e "
                           "clique em OK."));
        QCOMPARE(prompted.boxes[0].caption, ApplicationTitle());
        QCOMPARE(prompted.boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONQUESTION | MB_OKCANCEL));
    } else {
        QVERIFY(prompted.boxes.isEmpty());
    }

    const bool backPrinted = back && answer == IDOK;
    QCOMPARE(printer.jobs.size(), size_t(backPrinted ? 2 : 1));
    const auto &f = printer.jobs[0];
    QCOMPARE(f.side, TPrintSide::Front);
    QCOMPARE(f.pictures.size(), size_t(front ? 1 : 0));
    QCOMPARE(Texts(f), frontTexts);
    if (backPrinted) {
        const auto &b = printer.jobs[1];
        QCOMPARE(b.title, QStringLiteral("Teste de Impressão de MetaFile"));
        QCOMPARE(b.side, TPrintSide::Back);
        QCOMPARE(b.state, TRecordingPrinter::JobState::Ended);
        // 180 mm give 4256.16, so W is 4256, and 80 mm give 1888.9, so H is 1889. X0 is (4960 -
        // 4256) div 2 - 80 = 272.
        QCOMPARE(b.pictures.size(), size_t(1));
        // 18000 x 8000 on the front job's device values.
        QCOMPARE(b.pictures[0].rect, QRect(272, 0, 4256, 1889));
        QCOMPARE(Texts(b), backTexts);
        // Skipped when there are no fields, as texts[0] would not exist. 20 mm give 472.9, which
        // rounds to 473; truncation would give 472.
        if (!backTexts.isEmpty())
            QCOMPARE(b.texts[0].topLeft.x(), 473.0 + 272);
    }
}

void TestPrintGeometry::damagedPicture_data()
{
    QTest::addColumn<bool>("damagedFront");
    QTest::newRow("damaged front") << true;
    QTest::newRow("damaged back") << false;
}

// Either side's bad file stops the print before any job starts.
void TestPrintGeometry::damagedPicture()
{
    QFETCH(bool, damagedFront);
    TPrintFormFixture fixture;
    CurrentFields.Fields.push_back(TPrintFormFixture::Field(1000, 1500, 100, { "F1" }));
    if (damagedFront) {
        TPrintFormFixture::WriteDamaged(fixture.FrontFile());
        WriteTestEmf(fixture.BackFile(), 19000, 9000);
    } else {
        WriteTestEmf(fixture.FrontFile(), 19000, 9000);
        TPrintFormFixture::WriteDamaged(fixture.BackFile());
    }

    TRecordingPrinter printer(PartDevice());
    TPrompted prompted(printer, IDOK);
    // QFAIL records the failure and returns, so the checks after the block run only when the
    // expected error was thrown.
    try {
        PrintCurrentForm(printer);
        QFAIL("the damaged picture was accepted");
    } catch (const TAppError &e) {
        const QString bad = damagedFront ? fixture.FrontFile() : fixture.BackFile();
        QVERIFY2(e.Message().contains(QFileInfo(bad).fileName()), qPrintable(e.Message()));
    }
    // Both pictures have to be loaded before BeginDoc. If the back were read only after the front
    // job, a bad back file would leave the user with half a form.
    QVERIFY(printer.events.isEmpty());
    QVERIFY(printer.jobs.empty());
}

void TestPrintGeometry::errorInJob_data()
{
    QTest::addColumn<TDeviceCaps>("caps");
    // The index of the job, counted from 0, in which the recording printer fails; an empty value
    // means that it does not fail by itself.
    QTest::addColumn<std::optional<int>>("failInJob");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("message");

    // The pixels per mm are found by dividing by this size. The values are read after the job has
    // begun, so the error must still abort an open job.
    QTest::newRow("0 mm wide") << TDeviceCaps { 4800, 0, 6800, 288, 4960, 80 } << std::optional<int>()
                               << QStringList({ "begin", "caps", "abort" })
                               << QStringLiteral("Floating point division by zero");
    QTest::newRow("0 mm high") << TDeviceCaps { 4800, 203, 6800, 0, 4960, 80 } << std::optional<int>()
                               << QStringList({ "begin", "caps", "abort" })
                               << QStringLiteral("Floating point division by zero");
    QTest::newRow("printer fails on the front")
        << PartDevice() << std::optional<int>(0) << QStringList({ "begin", "caps", "abort" })
        << QStringLiteral("Printer error");
    // The front job has already ended and stays printed; only the back job is aborted.
    QTest::newRow("printer fails on the back")
        << PartDevice() << std::optional<int>(1)
        << QStringList({ "begin", "caps", "end", "prompt", "begin", "abort" })
        << QStringLiteral("Printer error");
}

// An error inside a job aborts that job and reaches the caller.
void TestPrintGeometry::errorInJob()
{
    QFETCH(TDeviceCaps, caps);
    QFETCH(std::optional<int>, failInJob);
    QFETCH(QStringList, events);
    QFETCH(QString, message);

    TPrintFormFixture fixture;
    WriteTestEmf(fixture.FrontFile(), 19000, 9000);
    WriteTestEmf(fixture.BackFile(), 19000, 9000);
    CurrentFields.CharHeight = 300;
    CurrentFields.Fields.push_back(TPrintFormFixture::Field(1000, 1500, 100, { "F1" }));

    TRecordingPrinter printer(caps);
    printer.failDrawingInJob = failInJob;
    TPrompted prompted(printer, IDOK);
    try {
        PrintCurrentForm(printer);
        QFAIL("no error");
    } catch (const TAppError &e) {
        QCOMPARE(e.Message(), message);
    }
    QCOMPARE(printer.events, events);
    // The last job is the one that failed, whether it was the front or the back.
    QCOMPARE(printer.jobs.back().state, TRecordingPrinter::JobState::Aborted);
    // An aborted job must not leave the printer marked as busy.
    QVERIFY(!printer.Printing());
}

QTEST_MAIN(TestPrintGeometry)
#include "tst_print_geometry.moc"
