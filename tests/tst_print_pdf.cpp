// Printing through QPrinter into PDF files: the text lands where the layout
// says, the picture is drawn, the back side gets a file of its own, and the
// paper codes of the print set-up.

#include "app_error.h"
#include "fonts.h"
#include "message_box.h"
#include "paper_size.h"
#include "print_form.h"
#include "test_support.h"
#include "tst_print_support.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QtTest>

class TestPrintPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }

    void paperCodes_data();
    void paperCodes();
    void backSideFileName_data();
    void backSideFileName();
    void frontAndBack_data();
    void frontAndBack();
    void abortRemovesTheFile();
    void unwritableFile();
};

void TestPrintPdf::paperCodes_data()
{
    QTest::addColumn<int>("code");
    // The expected QPageSize id, or -1 where the code is not known and the paper must stay as it
    // was.
    QTest::addColumn<int>("pageSize");

    QTest::newRow("A4") << 9 << int(QPageSize::A4);
    QTest::newRow("Letter") << 1 << int(QPageSize::Letter);
    QTest::newRow("Legal") << 5 << int(QPageSize::Legal);
    // Qt has two Executive sizes, and this is the one that carries the Windows code 7, as the
    // windowsId check in paperCodes confirms.
    QTest::newRow("Executive") << 7 << int(QPageSize::ExecutiveStandard);
    QTest::newRow("A3") << 8 << int(QPageSize::A3);
    QTest::newRow("A5") << 11 << int(QPageSize::A5);
    // Codes 12 and 13 are the JIS sizes, slightly larger than the ISO B4 and B5 that Qt simply
    // calls B4 and B5.
    QTest::newRow("B4") << 12 << int(QPageSize::JisB4);
    QTest::newRow("B5") << 13 << int(QPageSize::JisB5);
    QTest::newRow("unknown keeps the paper") << 0 << -1;
    QTest::newRow("negative keeps the paper") << -9 << -1;
}

void TestPrintPdf::paperCodes()
{
    QFETCH(int, code);
    QFETCH(int, pageSize);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // B6 is not among the expected sizes of the table, so a row that changes the paper and one
    // that leaves it alone cannot be confused.
    printer.setPageSize(QPageSize(QPageSize::B6));
    SetPrinterPaperSize(printer, qint16(code));
    if (pageSize < 0) {
        QVERIFY(!PageSizeForPaperCode(qint16(code)));
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::B6);
    } else {
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::PageSizeId(pageSize));
        // The table agrees with the Windows codes that Qt knows.
        QCOMPARE(QPageSize(QPageSize::PageSizeId(pageSize)).windowsId(), code);
    }
}

void TestPrintPdf::backSideFileName_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");

    QTest::newRow("pdf") << "/out/guia.pdf"
                         << "/out/guia-verso.pdf";
    // Only the last dot starts the suffix, so "-verso" goes after "2024".
    QTest::newRow("two dots") << "guia.2024.pdf"
                              << "guia.2024-verso.pdf";
    // The dot belongs to the folder, not to the file name; cutting the whole path at its last dot
    // would give "/out-verso.d/guia".
    QTest::newRow("no suffix") << "/out.d/guia"
                               << "/out.d/guia-verso";
    QTest::newRow("other suffix") << "guia.ps"
                                  << "guia-verso.ps";
}

void TestPrintPdf::backSideFileName()
{
    QFETCH(QString, front);
    QFETCH(QString, back);
    QCOMPARE(BackSideFileName(front), back);
}

void TestPrintPdf::frontAndBack_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("OK: front and back files") << int(IDOK);
    QTest::newRow("Cancel: front file alone") << int(IDCANCEL);
}

// The whole path of the print command after its dialog: the application's
// printer set to a PDF file, A4, portrait.
void TestPrintPdf::frontAndBack()
{
    QFETCH(int, answer);

    TPrintFormFixture fixture;
    fixture.WriteBandedPictures();
    using F = TPrintFormFixture;
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    CurrentFields.Fields
        = { F::Field(1000, 1500, 100, { "ALFA", "BRAVO" }), F::Field(12000, 6000, 100, { "Ação" }),
              F::Field(3000, 4000, 0, { "NUNCA" }), F::Field(2000, 7000, -100, { "VERSO" }) };

    const QString frontPdf = fixture.dir.filePath(QStringLiteral("guia.pdf"));
    const QString backPdf = fixture.dir.filePath(QStringLiteral("guia-verso.pdf"));
    QPrinter &printer = AppPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(frontPdf);
    SetPrinterPaperSize(printer, 9);
    printer.setPageOrientation(QPageLayout::Portrait);

    TMessageBoxRecorder boxes(answer);
    PRINT_OR_FAIL();
    QCOMPARE(boxes.boxes.size(), 1);
    // The back job switches the printer to the "-verso" file. The name must be the front's again
    // afterwards, or the next print would start from the wrong one.
    QCOMPARE(printer.outputFileName(), frontPdf);
    QVERIFY(QFileInfo::exists(frontPdf));
    QCOMPARE(QFileInfo::exists(backPdf), answer == IDOK);

    const TDeviceCaps caps = TQPrinterDevice::CapsOf(printer);
    // Layout positions count from the corner of the printable area, but the rendered page shows
    // the whole sheet, so this offset is added before scaling.
    const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
    // A failed check inside the lambda returns from the lambda only, so the back file is still
    // examined when the front one fails.
    const auto check = [&](const QString &pdf, TPrintSide side, int bandRow) {
        QString error;
        QCOMPARE(PdfInfo(pdf, "Pages", &error), QStringLiteral("1"));
        QVERIFY2(PdfInfo(pdf, "Page size", &error).contains("(A4)"), qPrintable(error));

        const TSideLayout layout = LayoutSide(caps, 19000, 9000, CurrentFields, side);
        const QString misplaced = TextPlacementErrors(pdf, layout, printer);
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

        // The picture: dark across its band, white above it, in the middle column.
        const int dpi = 100;
        const QImage page = RenderPage(pdf, dpi, fixture.dir.path(), &error);
        QVERIFY2(!page.isNull(), qPrintable(error));
        // Turns device pixels into pixels of the rendered page; at 1200 dots per inch, for
        // example, 12 device pixels make one.
        const double scale = double(dpi) / printer.resolution();
        const QRect r = layout.imageRect;
        const int column = qRound((origin.x() + r.left() + r.width() / 2.0) * scale);
        // Takes a row of the picture counted in 900 steps over its height, 0.1 mm each for a 90 mm
        // picture, so row 450 is halfway down. The result is the grey value there, 0 for black and
        // 255 for white.
        const auto grey = [&](double pictureRow) {
            return qGray(
                page.pixel(column, qRound((origin.y() + r.top() + pictureRow / 900.0 * r.height()) * scale)));
        };
        // The band must cover the point 5 mm below its first row, and must be over 16 mm below it.
        // The limits 64 and 192 leave room for blended edges.
        QVERIFY2(grey(bandRow + 50) < 64, qPrintable(QString::number(grey(bandRow + 50))));
        QVERIFY2(grey(bandRow - 60) > 192, qPrintable(QString::number(grey(bandRow - 60))));
        QVERIFY2(grey(bandRow + 160) > 192, qPrintable(QString::number(grey(bandRow + 160))));
    };
    check(frontPdf, TPrintSide::Front, TPrintFormFixture::FrontBandRow);
    if (answer == IDOK)
        check(backPdf, TPrintSide::Back, TPrintFormFixture::BackBandRow);
}

// A job dropped after its page was opened leaves no file that looks printed.
void TestPrintPdf::abortRemovesTheFile()
{
    QTemporaryDir dir;
    const QString front = dir.filePath(QStringLiteral("guia.pdf"));
    // A printer of its own, so the application's shared one keeps its settings.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(front);
    TQPrinterDevice device(printer);

    // Starting with the back side also shows that the file name is derived from the side given
    // here, not from the number of jobs so far.
    device.BeginDoc(PrintJobTitle(), TPrintSide::Back);
    QCOMPARE(printer.outputFileName(), dir.filePath(QStringLiteral("guia-verso.pdf")));
    QCOMPARE(printer.docName(), QStringLiteral("Teste de Impressão de MetaFile"));
    device.Canvas().drawText(100, 100, QStringLiteral("meio"));
    // Drawing has created the file by now; without this check its absence after Abort would prove
    // nothing.
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("guia-verso.pdf"))));
    device.Abort();
    QVERIFY(!device.Printing());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("guia-verso.pdf"))));
    // Abort has to restore the front name just as a finished job does.
    QCOMPARE(printer.outputFileName(), front);

    // A job dropped before anything was drawn never made a file.
    device.BeginDoc(PrintJobTitle(), TPrintSide::Front);
    // Asking for the device values must not open the output file, since every print does so before
    // it draws.
    device.DeviceCaps();
    device.Abort();
    QVERIFY(!QFileInfo::exists(front));
}

// A job that cannot start reports why and leaves the printer idle.
void TestPrintPdf::unwritableFile()
{
    TPrintFormFixture fixture;
    CurrentFields.Fields = { TPrintFormFixture::Field(1000, 1500, 100, { "ALFA" }) };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folders do not exist, so the file cannot be created and starting the job fails.
    const QString path = fixture.dir.filePath(QStringLiteral("no/such/folder/guia.pdf"));
    printer.setOutputFileName(path);
    TQPrinterDevice device(printer);
    try {
        PrintCurrentForm(device);
        QFAIL("the job started");
    } catch (const TAppError &e) {
        // The message must name the front path as it was set, so the user can see which file is
        // meant.
        QCOMPARE(e.Message(), QStringLiteral("Cannot create file \"%1\"").arg(path));
    }
    QVERIFY(!device.Printing());
}

QTEST_MAIN(TestPrintPdf)
#include "tst_print_pdf.moc"
