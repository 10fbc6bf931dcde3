// The print command of the window, offscreen, over a copy of the bundled
// forms: a form must be chosen, the preview picture's click is the same
// command, A4 portrait before the dialog, nothing on Cancel, both sides to PDF
// files (the back beside the front), and the default CUPS queue.

#include "NumEdit.h"
#include "app_error.h"
#include "date_edit.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_fillform.h"
#include "message_box.h"
#include "metafile.h"
#include "print_form.h"
#include "test_support.h"
#include "tst_print_support.h"
#include "tst_window_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The printer as the print command leaves it for the dialog.
struct TDialogCall
{
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
    QString focus; // the object name of the widget with the focus

    bool operator==(const TDialogCall &) const = default;
};

TDialogCall CallOf(const QPrinter &printer)
{
    const QWidget *focus = QApplication::focusWidget();
    return { printer.pageLayout().pageSize().id(), printer.pageLayout().orientation(),
        focus ? focus->objectName() : QString() };
}

// The words that a side's layout prints, each with the top-left corner of its
// first character cell in points on the page; the form's picture brings
// words of its own, which are left alone. Empty when every word is there.
// A spooler that embeds the font again moves the top of every word box by
// the same amount: with spoolerShift, up to that much, the words agreeing on
// it within 0.1 pt.
QString MissingWords(
    const QString &pdf, const TSideLayout &layout, QPrinter &printer, double spoolerShift = 0)
{
    QString error;
    QList<TPdfWord> words = PdfWords(pdf, &error);
    if (!error.isEmpty())
        return error;
    const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
    const double pointsPerPixel = 72.0 / printer.resolution();
    const double advance = QFontMetricsF(PrintFont(layout.fontHeight), &printer).horizontalAdvance(u'M');
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<double> shifts;
    for (const TPrintedLine &line : layout.lines) {
        for (const auto &m : word.globalMatch(line.text)) {
            const QPointF at
                = (origin + QPointF(line.x + m.capturedStart() * advance, line.y)) * pointsPerPixel;
            const auto it = std::find_if(words.begin(), words.end(), [&](const TPdfWord &w) {
                return w.text == m.captured() && qAbs(w.topLeft.x() - at.x()) <= 0.5
                    && qAbs(w.topLeft.y() - at.y()) <= 0.5 + spoolerShift;
            });
            if (it == words.end()) {
                error += QStringLiteral("%1 not at (%2, %3); ").arg(m.captured()).arg(at.x()).arg(at.y());
                continue;
            }
            shifts << it->topLeft.y() - at.y();
            words.erase(it);
        }
    }
    if (shifts.isEmpty() && error.isEmpty())
        return QStringLiteral("the side prints no word");
    const auto [low, high] = std::minmax_element(shifts.begin(), shifts.end());
    if (!shifts.isEmpty() && spoolerShift > 0 && *high - *low > 0.1)
        error += QStringLiteral("the words move by %1 to %2 pt").arg(*low).arg(*high);
    return error;
}

// The words of a PDF's pages, in reading order.
QStringList WordTexts(const QString &pdf, QString *error)
{
    QStringList texts;
    for (const TPdfWord &w : PdfWords(pdf, error))
        texts << w.text;
    return texts;
}

// The layout of a side of the current form on that printer, as printed.
TSideLayout LayoutOf(QPrinter &printer, TPrintSide side)
{
    TMetafile picture;
    const QString file = FormsPath() + FormCode.Text()
        + (side == TPrintSide::Front ? QStringLiteral("F.wmf") : QStringLiteral("V.wmf"));
    picture.LoadFromFile(file);
    return LayoutSide(
        TQPrinterDevice::CapsOf(printer), picture.MMWidth(), picture.MMHeight(), CurrentFields, side);
}

// Answers the real print dialog once it is shown: what it looked like, then
// answer() on it.
class TDialogAnswerer
{
public:
    explicit TDialogAnswerer(std::function<void(QPrintDialog *)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            shown = true;
            printer = dialog->printer();
            call = CallOf(*printer);
            options = dialog->options();
            m_answer(dialog);
        });
        m_timer.start(20);
    }

    bool shown = false;
    QPrinter *printer = nullptr;
    TDialogCall call {};
    QAbstractPrintDialog::PrintDialogOptions options;

private:
    std::function<void(QPrintDialog *)> m_answer;
    QTimer m_timer;
};

} // namespace

class TestPrintCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noFormChosen();
    void previewClickIsThePrintCommand();
    void cancelPrintsNothing();
    void realDialog_data();
    void realDialog();
    void printsToPdfFiles_data();
    void printsToPdfFiles();
    void damagedPictureReachesTheErrorBox();
    void entryInProgressIsPrinted();
    void exitErrorIsShownAndPrintingGoesOn();
    void nativeQueue();

private:
    std::unique_ptr<TTestAppFolder> m_folder;
    std::unique_ptr<TMessageBoxRecorder> m_boxes;
    std::unique_ptr<TformFillForm> m_window;
    QList<TDialogCall> m_dialogCalls;
    // What the test's dialog does: the user's changes, then OK (true) or Cancel.
    std::function<bool(QPrinter &)> m_dialog;

    TformFillForm &Window() { return *m_window; }
    void ChooseForm(const QString &code);
    void Click(const char *name);
    void FillEditors();
    TNumericEdit *NumericEditOf(int field);
    // The dialog's answer: OK, printing to that file, as the user chose it.
    void AnswerPrintToFile(const QString &pdf)
    {
        m_dialog = [pdf](QPrinter &p) {
            p.setOutputFileName(pdf);
            return true;
        };
    }
};

void TestPrintCommand::initTestCase()
{
    InstallFontSubstitutes();
    LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil));
    qApp->setQuitOnLastWindowClosed(false);
}

void TestPrintCommand::init()
{
    m_folder = std::make_unique<TTestAppFolder>();
    const QDir bundled(QStringLiteral(PRAVINTA_SOURCE_DIR "/forms"));
    for (const QFileInfo &fi : bundled.entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(fi.absoluteFilePath(), m_folder->Path(fi.fileName())));
    m_boxes = std::make_unique<TMessageBoxRecorder>(IDOK);

    // Some other paper and orientation than the command's, on the printer the
    // run starts with.
    QPrinter &printer = AppPrinter();
    printer.setOutputFileName(QString());
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);

    m_dialogCalls.clear();
    m_dialog = [](QPrinter &) { return false; };
    m_window = std::make_unique<TformFillForm>();
    m_window->ExecutePrintDialog = [this](QPrinter &p) {
        m_dialogCalls << CallOf(p);
        return m_dialog(p);
    };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestPrintCommand::cleanup()
{
    m_window.reset();
    m_boxes.reset();
    m_folder.reset();
    AppPrinter().setOutputFileName(QString());
}

void TestPrintCommand::ChooseForm(const QString &code)
{
    TformFillForm &w = Window();
    for (int i = 0; i < w.FormList.Count(); ++i) {
        if (w.FormList.Names(i) == code) {
            w.cForm->setCurrentIndex(i);
            w.cFormChange();
            QCOMPARE(FormCode.Text(), code);
            return;
        }
    }
    QFAIL(qPrintable(code + QStringLiteral(" is not in the catalogue")));
}

void TestPrintCommand::Click(const char *name)
{
    auto *target = Window().findChild<QWidget *>(QString::fromLatin1(name));
    QVERIFY2(target, name);
    QTest::mouseClick(target, Qt::LeftButton);
}

// Types a value into every editor that takes input, as the user would; the
// focus stays in the last one.
void TestPrintCommand::FillEditors()
{
    TformFillForm &w = Window();
    const auto type = [](QWidget *editor, const QString &text) {
        editor->setFocus(Qt::TabFocusReason);
        QVERIFY(editor->hasFocus());
        QTest::keyClicks(editor, text);
    };
    for (QPlainTextEdit *memo : w.MemoEdits) {
        if (!memo->isReadOnly())
            type(memo, QStringLiteral("T%1").arg(memo->property("Tag").toInt()));
    }
    for (QLineEdit *date : w.DateEdits)
        type(date, QStringLiteral("05032024"));
    for (TNumericEdit *number : w.NumericEdits) {
        if (!number->isReadOnly())
            type(number, QStringLiteral("%1,25").arg(100 + number->property("Tag").toInt()));
    }
}

TNumericEdit *TestPrintCommand::NumericEditOf(int field)
{
    for (TNumericEdit *number : Window().NumericEdits) {
        if (number->property("Tag").toInt() == field)
            return number;
    }
    return nullptr;
}

// The introduction page is shown: the message, and neither the focus nor the
// printer changes.
void TestPrintCommand::noFormChosen()
{
    TformFillForm &w = Window();
    QVERIFY(FormCode.IsEmpty());
    w.Intro->setFocus(Qt::OtherFocusReason);
    QVERIFY(w.Intro->hasFocus());

    Click("bImprimir");
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text,
        QString::fromUtf8(
            "Escolha um modelo de guia da lista ou abra uma guia preenchida antes de imprimir"));
    QCOMPARE(m_boxes->boxes[0].caption, QStringLiteral("Pravinta"));
    QCOMPARE(m_boxes->boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
    QVERIFY(w.Intro->hasFocus());
    QVERIFY(m_dialogCalls.isEmpty());
    QCOMPARE(AppPrinter().pageLayout().pageSize().id(), QPageSize::Letter);
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

// Both clicks start the same command: the same set-up before the dialog and
// the same pages.
void TestPrintCommand::previewClickIsThePrintCommand()
{
    ChooseForm(QStringLiteral("duplicata"));
    QTemporaryDir out;
    QMap<QString, QStringList> printed;
    for (const char *name : { "bImprimir", "iPreview" }) {
        AppPrinter().setPageSize(QPageSize(QPageSize::Letter));
        AppPrinter().setPageOrientation(QPageLayout::Landscape);
        FillEditors();
        const QString pdf = out.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        AnswerPrintToFile(pdf);
        m_boxes->boxes.clear();
        Click(name);
        QCOMPARE(m_boxes->boxes.size(), 1); // the back-side prompt
        QCOMPARE(m_boxes->boxes[0].text, BackSidePrompt());
        for (const QString &file : { pdf, BackSideFileName(pdf) }) {
            QString error;
            const QByteArray text = RunTool(QStringLiteral("pdftotext"), { "-bbox", file, "-" }, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The file's own name is in the page's head.
            printed[QString::fromLatin1(name)]
                << QString::fromUtf8(text).section(QStringLiteral("<body>"), 1);
        }
    }
    QCOMPARE(m_dialogCalls.size(), 2);
    QCOMPARE(
        m_dialogCalls[0], (TDialogCall { QPageSize::A4, QPageLayout::Portrait, QStringLiteral("cForm") }));
    QCOMPARE(m_dialogCalls[1], m_dialogCalls[0]);
    QCOMPARE(printed["iPreview"], printed["bImprimir"]);
}

// Cancel prints nothing and asks nothing; the printer keeps A4 portrait and
// what it had besides.
void TestPrintCommand::cancelPrintsNothing()
{
    ChooseForm(QStringLiteral("duplicata"));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("guia.pdf"));
    AppPrinter().setOutputFileName(pdf);
    m_dialog = [](QPrinter &) { return false; };

    Click("bImprimir");
    QCOMPARE(m_dialogCalls.size(), 1);
    QVERIFY(m_boxes->boxes.isEmpty());
    QVERIFY(QDir(out.path()).isEmpty());
    QCOMPARE(AppPrinter().pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(AppPrinter().outputFileName(), pdf);
}

void TestPrintCommand::realDialog_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("cancel") << false;
    QTest::newRow("ok, to a PDF file") << true;
}

// The window's own dialog: Qt's print dialog over the application's printer,
// showing A4 portrait, with printing to a PDF file offered (the way out where
// no printer is installed) and no page range.
void TestPrintCommand::realDialog()
{
    QFETCH(bool, ok);
    ChooseForm(QStringLiteral("recibo"));
    m_window->ExecutePrintDialog = [this](QPrinter &p) { return m_window->ShowPrintDialog(p); };
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("guia.pdf"));

    // The user picks the dialog's PDF file entry, there with a printer or
    // without, and types the file's name.
    bool fileOffered = false;
    TDialogAnswerer answerer([&](QPrintDialog *d) {
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        const int toFile = printers
            ? printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"))
            : -1;
        fileOffered = toFile >= 0 && fileName;
        if (!ok || !fileOffered)
            return d->reject();
        printers->setCurrentIndex(toFile);
        fileName->setText(pdf);
        d->accept();
    });
    Click("bImprimir");
    QVERIFY(answerer.shown);
    QVERIFY(fileOffered);
    QCOMPARE(answerer.printer, &AppPrinter());
    QCOMPARE(answerer.call.paper, QPageSize::A4);
    QCOMPARE(answerer.call.orientation, QPageLayout::Portrait);
    QVERIFY(answerer.options.testFlag(QAbstractPrintDialog::PrintToFile));
    QVERIFY(!answerer.options.testFlag(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!answerer.options.testFlag(QAbstractPrintDialog::PrintSelection));

    QVERIFY2(m_boxes->boxes.isEmpty(), m_boxes->boxes.isEmpty() ? "" : qPrintable(m_boxes->boxes[0].text));
    QCOMPARE(QFileInfo::exists(pdf), ok);
    QCOMPARE(AppPrinter().pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    if (ok) {
        QString error;
        QCOMPARE(PdfInfo(pdf, "Pages", &error), QStringLiteral("1"));
        QVERIFY2(PdfInfo(pdf, "Page size", &error).contains("(A4)"), qPrintable(error));
    }
}

void TestPrintCommand::printsToPdfFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("answer"); // to the back-side prompt
    QTest::addColumn<int>("prompts");
    QTest::addColumn<bool>("back");

    QTest::newRow("front only") << "recibo" << int(IDOK) << 0 << false;
    QTest::newRow("front and back") << "duplicata" << int(IDOK) << 1 << true;
    QTest::newRow("back cancelled") << "duplicata" << int(IDCANCEL) << 1 << false;
}

// Printed to a file chosen in the dialog: one A4 page per side with every
// printed word in its place; the back goes beside the front, under a name of
// its own, and the printer keeps the front's file name.
void TestPrintCommand::printsToPdfFiles()
{
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(int, prompts);
    QFETCH(bool, back);

    ChooseForm(code);
    FillEditors();
    m_boxes->answer = answer;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("guia.pdf"));
    AnswerPrintToFile(pdf);
    Click("bImprimir");
    QCOMPARE(m_boxes->boxes.size(), prompts);
    QCOMPARE(AppPrinter().outputFileName(), pdf);

    const QMap<QString, TPrintSide> sides = back
        ? QMap<QString, TPrintSide> { { "guia.pdf", TPrintSide::Front },
              { "guia-verso.pdf", TPrintSide::Back } }
        : QMap<QString, TPrintSide> { { "guia.pdf", TPrintSide::Front } };
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), sides.keys());
    for (const auto &[name, side] : sides.asKeyValueRange()) {
        const QString file = out.filePath(name);
        QString error;
        QCOMPARE(PdfInfo(file, "Pages", &error), QStringLiteral("1"));
        QVERIFY2(PdfInfo(file, "Page size", &error).contains("(A4)"), qPrintable(error));
        const TSideLayout layout = LayoutOf(AppPrinter(), side);
        const QString missing = MissingWords(file, layout, AppPrinter());
        QVERIFY2(missing.isEmpty(), qPrintable(name + QStringLiteral(": ") + missing));
    }
}

// An error out of the printing reaches the application's error box; a bad
// back picture stops the front side too.
void TestPrintCommand::damagedPictureReachesTheErrorBox()
{
    ChooseForm(QStringLiteral("duplicata"));
    TPrintFormFixture::WriteDamaged(m_folder->Path(QStringLiteral("duplicataV.wmf")));
    QTemporaryDir out;
    AnswerPrintToFile(out.filePath(QStringLiteral("guia.pdf")));
    Click("bImprimir");
    QCOMPARE(m_boxes->boxes.size(), 1);
    QVERIFY2(m_boxes->boxes[0].text.contains(QStringLiteral("duplicataV.wmf")),
        qPrintable(m_boxes->boxes[0].text));
    QCOMPARE(m_boxes->boxes[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    QVERIFY(QDir(out.path()).isEmpty());
}

// A value typed into a money field and printed at once, without leaving the
// field: the command stores it first, and the fields derived from it.
void TestPrintCommand::entryInProgressIsPrinted()
{
    ChooseForm(QStringLiteral("recibo"));
    constexpr int amount = 4; // "Valor do documento"
    constexpr int received = 10; // the sum with the 2% fine
    constexpr int inWords = 11;
    TNumericEdit *edit = NumericEditOf(amount);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("1234,56"));
    QCOMPARE(double(CurrentFields.Fields[amount].NumberValue), 0.0);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("guia.pdf"));
    AnswerPrintToFile(pdf);
    Click("bImprimir");
    QVERIFY2(m_boxes->boxes.isEmpty(), m_boxes->boxes.isEmpty() ? "" : qPrintable(m_boxes->boxes[0].text));
    QCOMPARE(m_dialogCalls.size(), 1);
    QCOMPARE(m_dialogCalls[0].focus, QStringLiteral("cForm"));

    QCOMPARE(double(CurrentFields.Fields[amount].NumberValue), 1234.56);
    QCOMPARE(CurrentFields.Fields[amount].OutLines.join(u' ').trimmed(), QStringLiteral("1.234,56"));
    QCOMPARE(CurrentFields.Fields[received].OutLines.join(u' ').trimmed(), QStringLiteral("1.259,25"));
    QVERIFY2(CurrentFields.Fields[inWords].OutLines.value(0).startsWith(
                 QString::fromUtf8("um mil e duzentos e cinqüenta e nove reais e vinte e cinco centavos*")),
        qPrintable(CurrentFields.Fields[inWords].OutLines.join(u'|')));

    QString error;
    const QStringList words = WordTexts(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(words.contains(QStringLiteral("1.234,56")), qPrintable(words.join(u' ')));
    QVERIFY2(words.contains(QStringLiteral("1.259,25")), qPrintable(words.join(u' ')));
    QVERIFY2(words.contains(QString::fromUtf8("cinqüenta")), qPrintable(words.join(u' ')));
    const QString missing = MissingWords(pdf, LayoutOf(AppPrinter(), TPrintSide::Front), AppPrinter());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// The editor being left refuses its entry: its error is shown while the focus
// moves, and the form is printed with the values the table holds.
void TestPrintCommand::exitErrorIsShownAndPrintingGoesOn()
{
    ChooseForm(QStringLiteral("recibo"));
    TNumericEdit *edit = NumericEditOf(4);
    QVERIFY(edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("250"));
    QVERIFY(!Window().DateEdits.empty());
    auto *date = qobject_cast<TDateEdit *>(Window().DateEdits.front());
    QVERIFY(date);
    date->setFocus(Qt::TabFocusReason);
    QVERIFY(date->hasFocus());
    date->SetText(QStringLiteral("12032 05"));

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("guia.pdf"));
    AnswerPrintToFile(pdf);
    Click("bImprimir");
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text, QStringLiteral("'2 05' is not a valid integer value."));
    QCOMPARE(m_dialogCalls.size(), 1);
    QCOMPARE(m_dialogCalls[0].focus, QStringLiteral("cForm"));
    QString error;
    const QStringList words = WordTexts(pdf, &error);
    QVERIFY2(words.contains(QStringLiteral("250,00")), qPrintable(words.join(u' ') + error));
}

// Through the default CUPS queue (a CUPS-PDF queue of scripts/cups-queue) with
// the printer the dialog was opened on: both sides as one-page A4 PDFs.
void TestPrintCommand::nativeQueue()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        QSKIP("CUPS_SERVER is not set: this test needs the private scheduler of scripts/cups-queue "
              "(scripts/test starts it)");
    const QString outFolder = qEnvironmentVariable("CUPS_PDF_OUT");
    if (outFolder.isEmpty())
        QSKIP("CUPS_PDF_OUT is not set: the folder where the CUPS-PDF queue writes is unknown");
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    QVERIFY2(!queue.isNull(), "the scheduler at CUPS_SERVER has no default printer");

    ChooseForm(QStringLiteral("duplicata"));
    FillEditors();
    QPrinter &printer = AppPrinter();
    QCOMPARE(printer.printerName(), queue.printerName());
    QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
    const QDir out(outFolder);
    const QStringList jobFiles = { QStringLiteral("*-job_*.pdf") };
    const QStringList before = out.entryList(jobFiles, QDir::Files, QDir::Time | QDir::Reversed);

    m_window->ExecutePrintDialog = [this](QPrinter &p) { return m_window->ShowPrintDialog(p); };
    TDialogAnswerer answerer([](QPrintDialog *d) { d->accept(); });
    Click("bImprimir");
    QVERIFY(answerer.shown);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text, BackSidePrompt());

    // The spooler works on its own: wait until both files are there and no
    // job is left.
    QStringList made;
    QDeadlineTimer deadline(std::chrono::minutes(2));
    for (;;) {
        made = out.entryList(jobFiles, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QString &name : before)
            made.removeOne(name);
        QString error;
        const bool pending
            = !RunTool(QStringLiteral("lpstat"), { "-W", "not-completed", "-o" }, &error).trimmed().isEmpty();
        if (made.size() >= 2 && !pending && error.isEmpty())
            break;
        QVERIFY2(!deadline.hasExpired(),
            qPrintable(QStringLiteral("%1 of 2 files; %2").arg(made.size()).arg(error)));
        QTest::qWait(100);
    }
    QCOMPARE(made.size(), 2);
    // Job numbers grow: the front's file has the lower one.
    std::sort(made.begin(), made.end(), [](const QString &a, const QString &b) {
        return a.section(QStringLiteral("-job_"), -1).toInt()
            < b.section(QStringLiteral("-job_"), -1).toInt();
    });
    const TPrintSide sides[] = { TPrintSide::Front, TPrintSide::Back };
    for (int i = 0; i < 2; ++i) {
        const QString file = out.filePath(made[i]);
        QString error;
        QCOMPARE(PdfInfo(file, "Pages", &error), QStringLiteral("1"));
        QVERIFY2(PdfInfo(file, "Page size", &error).contains("(A4)"), qPrintable(error));
        const QString missing = MissingWords(file, LayoutOf(printer, sides[i]), printer, 1.5);
        QVERIFY2(missing.isEmpty(), qPrintable(made[i] + QStringLiteral(": ") + missing));
    }
}

QTEST_MAIN(TestPrintCommand)
#include "tst_print_command.moc"
