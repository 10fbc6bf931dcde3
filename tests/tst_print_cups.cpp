// Printing a two-sided form through the real spooler: the application's
// printer is the default CUPS queue (a CUPS-PDF queue of scripts/cups-queue),
// and each side must come out as a one-page A4 PDF with its text in place.

#include "app_error.h"
#include "fonts.h"
#include "message_box.h"
#include "paper_size.h"
#include "print_form.h"
#include "test_support.h"
#include "tst_print_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

namespace {

// CUPS-PDF names its files "<title>-job_<id>.pdf".
QMap<int, QString> JobFiles(const QString &folder)
{
    // The pattern is anchored at the end of the name, so "Form-job_12.pdf" gives key 12. Integer
    // keys put job 9 before job 10, and twoSidedForm relies on that order to tell the front from
    // the back.
    static const QRegularExpression name(QStringLiteral("-job_(\\d+)\\.pdf$"));
    QMap<int, QString> files;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({ QStringLiteral("*-job_*.pdf") }, QDir::Files)) {
        const auto m = name.match(fi.fileName());
        if (m.hasMatch())
            files.insert(m.captured(1).toInt(), fi.absoluteFilePath());
    }
    return files;
}

// An lpstat failure counts as pending, so the caller polls on until its deadline instead of
// reading files that may be half written.
bool JobsPending()
{
    QString error;
    const QByteArray out = RunTool(QStringLiteral("lpstat"), { "-W", "not-completed", "-o" }, &error);
    return !error.isEmpty() || !out.trimmed().isEmpty();
}

} // namespace

class TestPrintCups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }
    void twoSidedForm();
};

void TestPrintCups::twoSidedForm()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        QSKIP("CUPS_SERVER is not set: this test needs the private scheduler of scripts/cups-queue "
              "(scripts/test starts it)");
    const QString out = qEnvironmentVariable("CUPS_PDF_OUT");
    if (out.isEmpty())
        QSKIP("CUPS_PDF_OUT is not set: the folder where the CUPS-PDF queue writes is unknown");

    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    QVERIFY2(!queue.isNull(), "the scheduler at CUPS_SERVER has no default printer");

    TPrintFormFixture fixture;
    fixture.WriteBandedPictures();
    using F = TPrintFormFixture;
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    // Capitals without descenders: their ink ends on the baseline.
    CurrentFields.Fields = { F::Field(1000, 1500, 100, { "ALFA", "BRAVO" }),
        F::Field(12000, 6000, 100, { "DELTA" }), F::Field(2000, 7000, -100, { "VERSO", "HOTEL" }) };

    // As the print command leaves it: the default printer, A4, portrait.
    QPrinter &printer = AppPrinter();
    // Another printer, or an output format of PDF, would bypass the queue, and the wait below
    // would run out with no files to show for it.
    QCOMPARE(printer.printerName(), queue.printerName());
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    SetPrinterPaperSize(printer, 9);
    printer.setPageOrientation(QPageLayout::Portrait);

    // Files of earlier jobs are noted before printing and taken out again in the loop, so only new
    // ones count.
    const QMap<int, QString> before = JobFiles(out);
    TMessageBoxRecorder boxes(IDOK);
    PRINT_OR_FAIL();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, BackSidePrompt());

    // The spooler works on its own; wait until it is done with both jobs.
    QMap<int, QString> jobs;
    QDeadlineTimer deadline(std::chrono::minutes(2));
    for (;;) {
        jobs = JobFiles(out);
        for (int id : before.keys())
            jobs.remove(id);
        // A file can exist while it is still being written, so two files alone do not end the
        // wait; the queue must be empty too. lpstat runs only once both files are there.
        if (jobs.size() >= 2 && !JobsPending())
            break;
        QVERIFY2(!deadline.hasExpired(),
            qPrintable(QStringLiteral("the queue made %1 of 2 files").arg(jobs.size())));
        QThread::msleep(100);
    }
    // The loop also stops at three or more files. This check refuses them, and it keeps sides[n++]
    // below within its two entries.
    QCOMPARE(jobs.size(), 2);

    const TDeviceCaps caps = TQPrinterDevice::CapsOf(printer);
    const QList<TPrintSide> sides = { TPrintSide::Front, TPrintSide::Back };
    int n = 0;
    for (const QString &pdf : jobs) {
        const TPrintSide side = sides[n++];
        // The comparison stops just before the "ã" of "Impressão", so the way the queue writes
        // that letter in a file name does not matter.
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Teste_de_Impress")), qPrintable(pdf));

        QString error;
        QCOMPARE(PdfInfo(pdf, "Pages", &error), QStringLiteral("1"));
        QVERIFY2(PdfInfo(pdf, "Page size", &error).contains("(A4)"), qPrintable(error));
        // The picture size given here must match the pictures that were printed, because X0, and
        // with it the expected place of the text, follows from the picture's width.
        const TSideLayout layout = LayoutSide(caps, 19000, 9000, CurrentFields, side);
        const int dpi = 300;
        const QImage page = RenderPage(pdf, dpi, fixture.dir.path(), &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        const QString misplaced = TextPlacementErrors(pdf, layout, printer, page, dpi);
        QVERIFY2(misplaced.isEmpty(), qPrintable(pdf + QStringLiteral(": ") + misplaced));
    }
}

QTEST_MAIN(TestPrintCups)
#include "tst_print_cups.moc"
