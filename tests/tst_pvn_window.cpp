// Saving and opening filled-in forms in the real window, offscreen: the two
// commands with their dialogs, and round trips through the real editors.

#include "NumEdit.h"
#include "date_edit.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "memo_edit.h"
#include "test_support.h"
#include "win1252.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

// The first is loaded before each test; the second serves the tests that need a decimal point. The
// value 1234.5 is typed as 1234,50 under one and 1234.50 under the other.
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
// Hundredths of a millimetre: SpecFile divides it by 2540 to get inches, so 300 is 3 mm, or 11
// pixels on a 96 ppi screen.
constexpr int kCharHeight = 300;

// One field of a generated specification file. Keys are "Suffix=value"; they
// come before the defaults (Extensode -1, left alignment), so they win.
struct TFieldDef
{
    QString nome;
    // 'A' gives a text editor, 'D' a date editor, '$' an editor for money and 'F' one for numbers
    // without decimals.
    char tipo;
    int maxChars;
    int lines = 1;
    QStringList keys = {};
};

// A specification whose fields get exactly the given MaxChars on this screen.
QByteArray SpecFile(const QList<TFieldDef> &fields)
{
    // Field widths are worked backwards from the screen's own metrics, because the form turns a
    // physical width into a number of characters. Fixed widths in millimetres would give other
    // MaxChars values on a screen with another resolution or font.
    const TTextMeasurer m = ScreenTextMeasurer();
    const int ppi = m.PixelsPerInch();
    const int w = m.WidthOfW(int(std::nearbyint(kCharHeight / 2540.0 * ppi)));
    QStringList lines { QStringLiteral("CharHeight=%1").arg(kCharHeight), QStringLiteral("LineSpace=50") };
    for (int i = 0; i < fields.size(); ++i) {
        const TFieldDef &f = fields[i];
        // Half a W is added so that rounding in the conversions cannot drop the count by one. With
        // a W of 10 pixels, 14 characters make 145 pixels: still 14 whole letters and five pixels
        // to spare.
        const qint64 px = qint64(f.maxChars) * w + w / 2;
        // Pixels to hundredths of a millimetre, rounded up: at 96 ppi, 145 pixels are 3836.5 and
        // become 3837, which converts back to no less than 145. The arithmetic is 64-bit.
        const qint64 width = (px * 2540 + ppi - 1) / ppi;
        const QString p = QString::number(i) + u'_';
        lines << p + QStringLiteral("Nome=") + f.nome;
        for (const QString &key : f.keys)
            lines << p + key;
        lines << p + QStringLiteral("Width=%1").arg(width) << p + QStringLiteral("Left=1000")
              << p + QStringLiteral("Top=%1").arg(1000 + 600 * i)
              << p + QStringLiteral("Lines=%1").arg(f.lines) << p + QStringLiteral("Tipo=") + QChar(f.tipo)
              << p + QStringLiteral("Alinhamento=L") << p + QStringLiteral("Extensode=-1");
    }
    // The accented field names go out in Windows-1252, one byte a letter, and the last line too
    // ends in CR LF.
    return EncodeWin1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The form of the example file: 0 text of two lines, 1 date, 2 money, 3 text,
// 4 money, 5 number without decimals.
const QList<TFieldDef> kExample = {
    { QStringLiteral("Endereço"), 'A', 30, 2 },
    { QStringLiteral("Data"), 'D', 10 },
    { QStringLiteral("Valor"), '$', 14 },
    { QStringLiteral("Observação"), 'A', 20 },
    { QStringLiteral("Desconto"), '$', 14 },
    { QStringLiteral("Quantidade"), 'F', 5 },
};

// A form with every kind of editor and every derived one.
const QList<TFieldDef> kComplete = {
    { QStringLiteral("Nome"), 'A', 30, 2 },
    { QStringLiteral("Endereço"), 'A', 20, 3, { QStringLiteral("Alinhamento=R") } },
    { QStringLiteral("Vencimento"), 'D', 10, 1, { QStringLiteral("Extensode=2") } },
    { QStringLiteral("Emissão"), 'D', 10 },
    { QStringLiteral("Valor"), '$', 14, 1, { QStringLiteral("Alinhamento=R") } },
    { QStringLiteral("Juros"), 'N', 14, 1,
        { QStringLiteral("Percentualde=4"), QStringLiteral("PercentualValor=2") } },
    { QStringLiteral("Total"), '$', 14, 1, { QStringLiteral("Somade=4,5") } },
    { QStringLiteral("Total por extenso"), 'A', 40, 3, { QStringLiteral("Extensode=6") } },
    { QStringLiteral("Quantidade"), 'F', 8 },
    { QStringLiteral("Aviso"), 'X', 20 },
};

// A folder with the program's forms: the catalogue, the introduction page and
// three forms, one of them without its preview picture.
bool MakeForms(const QString &folder)
{
    // Builds the folder that AppPath points to. The order in formlist.txt fixes the list indexes
    // the tests rely on: introduction 0, exemplo 1, completa 2, semfigura 3. The introduction's
    // code is empty, which is why an empty FormCode means that no form is chosen. The writes are
    // chained with &&, so the first failure stops the rest and makes the result false.
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("forms")))
        return false;
    const QString forms = dir.filePath(QStringLiteral("forms")) + u'/';
    QImage preview(73, 41, QImage::Format_RGB32);
    preview.fill(Qt::darkGreen);
    return WriteFileBytes(forms + QStringLiteral("formlist.txt"),
               EncodeWin1252(QStringLiteral("=Introdução\r\nexemplo=Guia de exemplo\r\n"
                                            "completa=Guia completa\r\nsemfigura=Guia sem figura\r\n")))
        && WriteFileBytes(forms + QStringLiteral("abre.htm"), "<html><body>Bem-vindo</body></html>")
        && WriteFileBytes(forms + QStringLiteral("exemplo.txt"), SpecFile(kExample))
        && WriteFileBytes(forms + QStringLiteral("completa.txt"), SpecFile(kComplete))
        && WriteFileBytes(forms + QStringLiteral("semfigura.txt"), SpecFile(kExample))
        && preview.save(forms + QStringLiteral("exemplo.bmp"), "BMP")
        && preview.save(forms + QStringLiteral("completa.bmp"), "BMP");
}

// The index counts the text editors and not the fields: in the complete form, Memo(w, 2) belongs
// to field 7, the total in words.
TMemoEdit *Memo(const TformFillForm &w, int i)
{
    return w.MemoEdits.at(i);
}

// Counted among the date editors alone: in the complete form, index 1 belongs to field 3.
TDateEdit *Date(const TformFillForm &w, int i)
{
    return w.DateEdits.at(i);
}

// What the window shows and prints.
struct TShown
{
    QString code;
    QStringList memos;
    QStringList dates;
    QStringList numerics;
    QList<QStringList> outLines;
};

// Takes a copy of the window's texts together with the globals FormCode and CurrentFields, so a
// snapshot stays valid after another form replaces the editors. The printed lines are included
// because an editor could show the right text while its field holds something else to print.
TShown Shown(const TformFillForm &w)
{
    TShown s;
    s.code = FormCode;
    for (size_t i = 0; i < w.MemoEdits.size(); ++i)
        s.memos << Memo(w, int(i))->Text();
    for (size_t i = 0; i < w.DateEdits.size(); ++i)
        s.dates << Date(w, int(i))->Text();
    for (const TNumericEdit *n : w.NumericEdits)
        s.numerics << n->text();
    for (const TFieldSpec &f : CurrentFields.Fields)
        s.outLines << f.OutLines;
    return s;
}

// A macro and not a function, so that the return inside QCOMPARE leaves the test itself and the
// failure is reported at the caller's line. Both arguments are evaluated once. The code is
// compared first, since a wrong form would make the other members differ as well.
#define COMPARE_SHOWN(actual, expected)                                                                      \
    do {                                                                                                     \
        const TShown a_ = (actual);                                                                          \
        const TShown e_ = (expected);                                                                        \
        QCOMPARE(a_.code, e_.code);                                                                          \
        QCOMPARE(a_.memos, e_.memos);                                                                        \
        QCOMPARE(a_.dates, e_.dates);                                                                        \
        QCOMPARE(a_.numerics, e_.numerics);                                                                  \
        QCOMPARE(a_.outLines, e_.outLines);                                                                  \
    } while (false)

// Runs step on every turn of the event loop, with the modal widget on top (or
// null), until it returns true; gives up after a long while, closing what is
// open, so that a dialog that never comes or never goes cannot hang the test.
// The owner's end stops it.
void EveryTick(QObject *owner, std::function<bool(QWidget *)> step)
{
    // The timer has to be started before the call that opens the dialog: that call blocks in the
    // dialog's own event loop, and it is this loop that then fires the timer. As a child of owner,
    // the timer is deleted with it.
    auto *timer = new QTimer(owner);
    // Shared, because the lambda outlives this function and has to change the count through a
    // const copy.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, step] {
        QWidget *modal = QApplication::activeModalWidget();
        // With a tick every 10 ms, giving up happens on tick 3001, after 30 seconds at the
        // earliest. The step still gets its chance on that last tick.
        const bool giveUp = ++*ticks > 3000;
        if (step(modal) || giveUp) {
            if (giveUp && modal)
                modal->close();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Answers the next file dialog with a file name, or cancels it when the name
// is empty. A name that the dialog did not take yet (its folder still
// changing) is given again; when the dialog comes back after a box of its own (the
// overwrite prompt answered no), it is cancelled.
void AnswerFileDialog(QObject *owner, const QString &fileName, QFileDialog **seen = nullptr)
{
    // What has to survive from one tick to the next: the dialog found earlier, in a QPointer that
    // turns null if the dialog is deleted, and whether another modal widget has been on top of it
    // since.
    struct TState
    {
        QPointer<QFileDialog> dialog;
        bool boxSeen = false;
    };
    auto state = std::make_shared<TState>();
    EveryTick(owner, [fileName, seen, state](QWidget *modal) {
        // A dialog that was seen and is now hidden has been answered, and the timer can stop.
        // Before the dialog first appears the pointer is null, so the wait goes on.
        if (state->dialog && !state->dialog->isVisible())
            return true;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            // Another modal widget counts only after the file dialog was seen; one that comes
            // before it must not lead to a cancel.
            state->boxSeen = state->boxSeen || (state->dialog && modal);
            return false;
        }
        state->dialog = dialog;
        if (seen)
            *seen = dialog;
        if (fileName.isEmpty() || state->boxSeen) {
            // Queued, here and for accept below, so that the tick returns first. Accepting may
            // open the overwrite prompt in a nested event loop, and Qt does not fire a timer again
            // while its slot is still running: called directly, it would keep this timer from
            // noticing the prompt.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        } else {
            // Accepted only once the dialog resolves the name to this path:
            // while it still changes folders it reads the name in the old one.
            dialog->selectFile(fileName);
            // The dialog may add its default suffix, so "guia" can come back as "guia.pvn" and
            // both are taken as a match. An empty selection gives an empty string, which matches
            // neither, and the name is given again on the next tick.
            const QString chosen = dialog->selectedFiles().value(0);
            if (chosen == fileName || chosen == fileName + QStringLiteral(".pvn"))
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        }
        return false;
    });
}

// Answers the next question box (the overwrite prompt) with yes or no.
void AnswerQuestion(QObject *owner, bool yes, QString *text)
{
    // Runs beside the timer of AnswerFileDialog and ignores the file dialog, which is no
    // QMessageBox. A box without the wanted button is passed over too, and the wait continues.
    EveryTick(owner, [yes, text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QAbstractButton *button = box ? box->button(yes ? QMessageBox::Yes : QMessageBox::No) : nullptr;
        if (!button)
            return false;
        // Copied before the click is queued, because the box may be gone once it has been
        // answered.
        if (text)
            *text = box->text();
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    });
}

// Leaves the editor that has the focus, as the user does by clicking the list.
void LeaveEditor(TformFillForm &w)
{
    // Moving the focus away runs the editor's exit, which formats the entry and brings the derived
    // fields up to date: a typed 99,5 becomes 99,50. Snapshots of a finished form are therefore
    // taken after this call.
    w.cForm->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// Sends real key events instead of setting the text, so the editors' own handling of keys takes
// part. Taking the focus also leaves the editor typed into before, whose exit then runs. The last
// editor keeps the focus until LeaveEditor.
void TypeInto(QWidget *editor, const QString &text)
{
    editor->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::keyClicks(editor, QString(c));
    }
}

} // namespace

// Qt Test calls initTestCase once, then init, the test and cleanup for each data row; a slot
// ending in _data supplies the rows for the slot of the same name. The forms folder is shared by
// the whole run, while the window, the folder for saved files and the format settings are renewed
// for each test. Restart, Choose and FillExample bring the window to a known state, mostly through
// the globals AppPath, FormCode and CurrentFields that the window works with.
class TestPvnWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exampleSavedByteForByte_data();
    void exampleSavedByteForByte();
    void exampleOpened_data();
    void exampleOpened();
    void roundTrip_data();
    void roundTrip();
    void roundTripBundled_data();
    void roundTripBundled();
    void hashPastedIntoMemo();
    void saveWhileEditorHasFocus();
    void memoValueWithTooManyLines();
    void openStopsAtBadNumber_data();
    void openStopsAtBadNumber();
    void onlyCodeLine();
    void codeOutsideCatalogue();
    void openFormWithoutPreview();
    void emptyFirstLineShowsIntroduction();

    void saveWithoutForm();
    void saveDialog();
    void saveDialogCancelled();
    void saveOverwritePrompt_data();
    void saveOverwritePrompt();
    void saveFailureShowsMessage();
    void openDialog();
    void openDialogCancelled();

private:
    void Restart(const QString &appPath);
    void Choose(const QString &code);
    void FillExample(const QLocale &locale);

    QTemporaryDir m_app;
    // Optional, so that init can make a new folder for each test and cleanup can delete it
    // together with the files saved there.
    std::optional<QTemporaryDir> m_temp;
    QDir m_files; // empty at the start of each test
    // The global settings as they were before the test, put back by cleanup.
    TFormatSettings m_settings = FormatSettings;
    std::unique_ptr<TformFillForm> m_window;
};

void TestPvnWindow::initTestCase()
{
    // Comes before MakeForms, which measures letters to write the specifications, and before the
    // first window.
    InstallFontSubstitutes();
    QVERIFY(m_app.isValid());
    QVERIFY(MakeForms(m_app.path()));
    AppPath = m_app.path() + u'/';
}

void TestPvnWindow::init()
{
    m_temp.emplace();
    QVERIFY(m_temp->isValid());
    m_files.setPath(m_temp->path());
    // Saved before the Brazilian settings replace the global ones. The window is made last, so it
    // starts under those settings; a test that needs another locale loads it before choosing a
    // form.
    m_settings = FormatSettings;
    LoadFormatSettings(kBrazil);
    Restart(m_app.path() + u'/');
}

void TestPvnWindow::cleanup()
{
    // The window goes first, while the globals still hold what the test set. AppPath is put back
    // because roundTripBundled points it at the source tree. Qt Test runs this after a failed test
    // as well.
    m_window.reset();
    m_temp.reset();
    AppPath = m_app.path() + u'/';
    FormatSettings = m_settings;
}

// A new window over the forms under appPath.
void TestPvnWindow::Restart(const QString &appPath)
{
    // Destroyed before the new one is made: a plain assignment would build the second window while
    // the first still exists, and both work on the same globals.
    m_window.reset();
    AppPath = appPath;
    m_window = std::make_unique<TformFillForm>();
    m_window->show();
    // Keyboard focus needs an active window; without this wait the typing helpers could run before
    // an editor can take the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(FormCode.Text(), QString()); // the introduction entry comes first
}

// Brings up a form by its code. The editor lists differ from form to form, so editors should be
// fetched from the window only after this call.
void TestPvnWindow::Choose(const QString &code)
{
    TformFillForm &w = *m_window;
    const int i = w.FormList.IndexOfName(code);
    QVERIFY(i >= 0);
    w.cForm->setCurrentIndex(i);
    // Called directly, so that the tests do not depend on which signal of the combo box the window
    // listens to.
    w.cFormChange();
    QCOMPARE(FormCode.Text(), code);
    QApplication::processEvents();
}

// The example's entries, typed by the user, the last editor left.
void TestPvnWindow::FillExample(const QLocale &locale)
{
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("exemplo"));
    // Confirms that the widths from SpecFile came back as the intended character counts on this
    // screen. Otherwise a later difference from the stored files could come from the screen alone.
    for (int i = 0; i < kExample.size(); ++i)
        QCOMPARE(CurrentFields.Fields.at(i).MaxChars, kExample[i].maxChars);
    const QChar decimal = locale.decimalPoint().front();
    TypeInto(Memo(w, 0), QStringLiteral("RUA DAS FLORES, 100\nCENTRO"));
    TypeInto(Date(w, 0), QStringLiteral("05032003"));
    // Numeric editors 0 and 2 are Valor and Quantidade. Desconto, between them, stays empty so
    // that the saved file also covers an empty value.
    TypeInto(w.NumericEdits.at(0), QStringLiteral("1234") + decimal + QStringLiteral("50"));
    TypeInto(w.NumericEdits.at(2), QStringLiteral("12"));
    LeaveEditor(w);
}

// One stored file per locale, since the numbers are saved with the decimal separator in use.
void TestPvnWindow::exampleSavedByteForByte_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fixture");

    QTest::newRow("decimal comma") << kBrazil << QStringLiteral("pvn/example_ptbr.pvn");
    QTest::newRow("decimal point") << kPoint << QStringLiteral("pvn/example_point.pvn");
}

void TestPvnWindow::exampleSavedByteForByte()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, fixture);

    LoadFormatSettings(locale);
    FillExample(locale);
    // Checks the effect of leaving the editors before anything is saved: 1234,50 as typed now
    // shows with its thousands separator, 1.234,50 under the Brazilian locale, and the untouched
    // editor is still empty.
    QCOMPARE(Shown(*m_window).numerics, (QStringList { locale.toString(1234.5, 'f', 2), QString(), "12" }));
    const QString path = m_files.filePath(QStringLiteral("example.pvn"));
    QVERIFY(m_window->SaveFilledForm(path));
    QCOMPARE(ReadFileBytes(path), ReadFileBytes(TestDataPath(fixture)));
}

// Both files under both locales, four rows in all: a file saved with a comma must also open where
// the point is in use, and the reverse.
void TestPvnWindow::exampleOpened_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("fixture");

    for (const QLocale &locale : { kBrazil, kPoint }) {
        const QByteArray name = locale.name().toLatin1();
        QTest::addRow("comma file, %s", name.constData()) << locale << QStringLiteral("pvn/example_ptbr.pvn");
        QTest::addRow("point file, %s", name.constData())
            << locale << QStringLiteral("pvn/example_point.pvn");
    }
}

void TestPvnWindow::exampleOpened()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, fixture);

    LoadFormatSettings(locale);
    FillExample(locale);
    // Typing the same entries by hand gives the expected state. Another form is chosen afterwards,
    // so that opening has to switch forms and cannot pass on what was left in the editors.
    const TShown typed = Shown(*m_window);

    Choose(QStringLiteral("completa"));
    TMessageBoxRecorder boxes;
    QVERIFY(m_window->OpenFilledForm(TestDataPath(fixture)));
    COMPARE_SHOWN(Shown(*m_window), typed);
    // The list has to follow the file as well; exemplo comes second, after the introduction.
    QCOMPARE(m_window->cForm->currentIndex(), 1);
    QVERIFY(boxes.boxes.isEmpty());
}

void TestPvnWindow::roundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("decimal comma") << kBrazil;
    QTest::newRow("decimal point") << kPoint;
}

void TestPvnWindow::roundTrip()
{
    QFETCH(QLocale, locale);

    LoadFormatSettings(locale);
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("completa"));
    // Ten fields, but eight editors expected: three for text, two for dates and three for numbers.
    // The indexes used below rest on these counts.
    QCOMPARE(w.MemoEdits.size(), size_t(3));
    QCOMPARE(w.DateEdits.size(), size_t(2));
    QCOMPARE(w.NumericEdits.size(), size_t(3));
    const QChar decimal = locale.decimalPoint().front();

    TypeInto(Memo(w, 0), QString::fromUtf8("JOSÉ DA SILVA\nME"));
    TypeInto(Memo(w, 1), QString::fromUtf8("AV. SÃO JOÃO, 12\nCENTRO\nSÃO PAULO"));
    TypeInto(Date(w, 0), QStringLiteral("31042023")); // pulled back to the 30th
    TypeInto(Date(w, 1), QStringLiteral("010123"));
    TypeInto(w.NumericEdits.at(0), QStringLiteral("1234567") + decimal + QStringLiteral("8"));
    TypeInto(w.NumericEdits.at(2), QStringLiteral("12") + decimal + QStringLiteral("5"));
    LeaveEditor(w);
    const TShown filled = Shown(w);
    // Every editor shows something, the derived ones too.
    for (const QString &text : filled.memos + filled.dates + filled.numerics)
        QVERIFY2(!text.isEmpty(), qPrintable(filled.memos.join('|') + filled.numerics.join('|')));

    const QString path = m_files.filePath(QStringLiteral("completa.pvn"));
    QVERIFY(w.SaveFilledForm(path));
    COMPARE_SHOWN(Shown(w), filled); // saving changes nothing

    Choose(QStringLiteral("exemplo"));
    TMessageBoxRecorder boxes;
    // Set up before the click, which does not return until the dialog is closed.
    AnswerFileDialog(&w, path);
    w.bAbrirClick();
    COMPARE_SHOWN(Shown(w), filled);
    QVERIFY(boxes.boxes.isEmpty());

    // The same file once more, over the same form with other entries.
    TypeInto(Memo(w, 0), QStringLiteral("OUTRO"));
    LeaveEditor(w);
    QVERIFY(w.OpenFilledForm(path));
    COMPARE_SHOWN(Shown(w), filled);
}

// The second column names a different form to choose after the restart, so that opening the file
// has to change the form.
void TestPvnWindow::roundTripBundled_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("other");
    QTest::newRow("recibo") << QStringLiteral("recibo") << QStringLiteral("duplicata");
    QTest::newRow("promissoria") << QStringLiteral("promissoria") << QStringLiteral("recibo");
    QTest::newRow("duplicata") << QStringLiteral("duplicata") << QStringLiteral("promissoria");
}

// Every editor that takes input filled in by typing, the derived ones
// computed; saved, the window made anew, the file opened with the command:
// the same texts and the same printed lines.
void TestPvnWindow::roundTripBundled()
{
    QFETCH(QString, code);
    QFETCH(QString, other);

    Restart(QStringLiteral(PRAVINTA_SOURCE_DIR "/"));
    TformFillForm &w = *m_window;
    Choose(code);
    int typed = 0;
    for (TMemoEdit *memo : w.MemoEdits) {
        // Read-only editors belong to derived fields, which fill themselves when the others are
        // left.
        if (memo->isReadOnly())
            continue;
        // Tag is the editor's index in the field table, unlike its position in MemoEdits.
        const TFieldSpec &f = CurrentFields.Fields.at(memo->Tag());
        QStringList lines;
        // Short of the full width: blanks at a value's end don't come back.
        for (int j = 0; j < qMax(1, f.Lines); ++j)
            lines << QString::fromUtf8("LINHA %1 DE %2 ÇÃ")
                         .arg(j + 1)
                         .arg(memo->Tag())
                         .left(f.MaxChars - 2)
                         .trimmed();
        TypeInto(memo, lines.join(u'\n'));
        ++typed;
    }
    for (TDateEdit *date : w.DateEdits) {
        // Day, month and year as eight digits. The day stays between 10 and 27, so it exists in
        // every month and needs no padding; the month is padded to two digits. Tag 20 gives day 12
        // and month 9, typed as 12092024.
        TypeInto(date,
            QStringLiteral("%1%2%3")
                .arg(10 + date->Tag() % 18)
                .arg(1 + date->Tag() % 12, 2, 10, QChar(u'0'))
                .arg(2024));
        ++typed;
    }
    for (TNumericEdit *number : w.NumericEdits) {
        if (number->isReadOnly())
            continue;
        // The comma is right here because init loaded the Brazilian settings and this test keeps
        // them.
        TypeInto(number, number->DecimalCount() > 0 ? QStringLiteral("1234,56") : QStringLiteral("42"));
        ++typed;
    }
    LeaveEditor(w);
    // Guards against a form that offered nothing to type into, for which the comparison at the end
    // would prove little.
    QVERIFY(typed > 0);
    const TShown filled = Shown(w);
    for (const QString &text : filled.dates)
        QVERIFY(!text.isEmpty());

    const QString path = m_files.filePath(code + QStringLiteral(".pvn"));
    QVERIFY(w.SaveFilledForm(path));

    // The program closed and started again, another form chosen, the file opened.
    Restart(QStringLiteral(PRAVINTA_SOURCE_DIR "/"));
    Choose(other);
    TMessageBoxRecorder boxes;
    // Restart destroyed the window that w refers to, so from here on the new one is reached
    // through m_window.
    AnswerFileDialog(m_window.get(), path);
    m_window->bAbrirClick();
    QVERIFY(boxes.boxes.isEmpty());
    COMPARE_SHOWN(Shown(*m_window), filled);
}

// In a saved file '#' ends a value, so one inside a memo would split it in two when the file is
// read. Pasting brings in text without typing it, and the memo has to drop the sign there as well:
// "RUA #5" becomes "RUA 5".
void TestPvnWindow::hashPastedIntoMemo()
{
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("completa"));
    QApplication::clipboard()->setText(QStringLiteral("RUA #5\nCASA #2"));
    Memo(w, 1)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Memo(w, 1), Qt::Key_V, Qt::ControlModifier);
    TypeInto(w.NumericEdits.at(0), QStringLiteral("10"));
    LeaveEditor(w);
    const TShown pasted = Shown(w);
    QCOMPARE(pasted.memos.at(1), QStringLiteral("RUA 5\r\nCASA 2"));

    const QString path = m_files.filePath(QStringLiteral("hash.pvn"));
    QVERIFY(w.SaveFilledForm(path));
    QVERIFY(!ReadFileBytes(path).contains("RUA #"));
    Choose(QStringLiteral("exemplo"));
    QVERIFY(w.OpenFilledForm(path));
    COMPARE_SHOWN(Shown(w), pasted);
}

void TestPvnWindow::saveWhileEditorHasFocus()
{
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("completa"));
    TypeInto(w.NumericEdits.at(0), QStringLiteral("99,5"));
    QVERIFY(w.NumericEdits.at(0)->hasFocus());
    const QString path = m_files.filePath(QStringLiteral("focus.pvn"));
    TMessageBoxRecorder boxes;
    AnswerFileDialog(&w, path);
    w.bSalvarClick();
    QVERIFY(boxes.boxes.isEmpty());
    // The editor contributes what it shows while focused; the derived fields lag.
    const QByteArray saved = ReadFileBytes(path);
    // The number is saved as typed, without its second decimal, and the one after it is still
    // empty because the exit that computes it has not run.
    QVERIFY2(saved.contains("\r\n99,5#\r\n#\r\n"), saved.constData());
    // Saving moves no focus, and the editor was not left: it still shows what was typed.
    QCOMPARE(w.focusWidget(), w.NumericEdits.at(0));
    QCOMPARE(w.NumericEdits.at(0)->text(), QStringLiteral("99,5"));

    // Back in the window, the user leaves the editor after all.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    LeaveEditor(w);
    const TShown left = Shown(w);
    QCOMPARE(left.numerics.at(0), QStringLiteral("99,50"));
    // Two per cent of 99,50 is 1,99, which makes a total of 101,49.
    QVERIFY(left.memos.at(2).startsWith(QStringLiteral("cento e um reais"))); // 99,50 + 2 %
    Choose(QStringLiteral("exemplo"));
    QVERIFY(w.OpenFilledForm(path));
    // The file holds 99,5 and no total, yet opening it gives the same state as leaving the editor:
    // the number is formatted and the derived fields are computed again on opening.
    COMPARE_SHOWN(Shown(w), left);
}

void TestPvnWindow::memoValueWithTooManyLines()
{
    const QString path = m_files.filePath(QStringLiteral("lines.pvn"));
    // The second value has five lines for a field of three. The line break after the first '#'
    // only separates the values and does not become part of the next one. The file also ends
    // before the remaining editors have a value, which does not make opening fail.
    QVERIFY(WriteFileBytes(path, "completa\r\nA#\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5#\r\n"));
    QVERIFY(m_window->OpenFilledForm(path));
    QCOMPARE(Memo(*m_window, 1)->Lines(), (QStringList { "L1", "L2", "L3" }));
    // The field is right-aligned with room for 20 characters, so the two of "L1" are preceded by
    // 18 blanks.
    QCOMPARE(CurrentFields.Fields.at(1).OutLines,
        (QStringList { QString(18, u' ') + "L1", QString(18, u' ') + "L2", QString(18, u' ') + "L3" }));
}

void TestPvnWindow::openStopsAtBadNumber_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow(".5 under a decimal comma") << QByteArray(".5");
    QTest::newRow("letters") << QByteArray("dez");
}

void TestPvnWindow::openStopsAtBadNumber()
{
    QFETCH(QByteArray, value);

    const QString path = m_files.filePath(QStringLiteral("bad.pvn"));
    // Values are grouped by kind of editor and not in field order: three texts, two dates, then
    // three numbers, of which the first is the bad one. The line breaks between values are left
    // out, and the file is read all the same.
    QVERIFY(WriteFileBytes(path, "completa\r\nNOME#END#*#05032003#01012020#" + value + "##7#\r\n"));
    TMessageBoxRecorder boxes;
    QVERIFY(!m_window->OpenFilledForm(path));
    QVERIFY(boxes.boxes.isEmpty());
    const TShown s = Shown(*m_window);
    QCOMPARE(s.code, QStringLiteral("completa"));
    // The third text belongs to the derived field and is left out of the check.
    QCOMPARE(s.memos.mid(0, 2), (QStringList { "NOME", "END" }));
    QCOMPARE(s.dates, (QStringList { "05032003", "01012020" }));
    // The date is kept as a count of days from 30 December 1899.
    QCOMPARE(CurrentFields.Fields.at(3).DateValue, 43831.0); // 1 January 2020, its exit ran
    QCOMPARE(s.numerics.at(2), QString()); // after the failure: as built
}

void TestPvnWindow::onlyCodeLine()
{
    // Filled in first, so that a value surviving from the form shown before would be noticed. The
    // file names the same form and gives no values: the editors must come back empty and the
    // stored numbers and dates be zero.
    FillExample(kBrazil);
    const QString path = m_files.filePath(QStringLiteral("code.pvn"));
    QVERIFY(WriteFileBytes(path, "exemplo\r\n"));
    QVERIFY(m_window->OpenFilledForm(path));
    const TShown s = Shown(*m_window);
    QCOMPARE(s.memos, (QStringList { QString(), QString() }));
    QCOMPARE(s.dates, QStringList { QString() });
    QCOMPARE(s.numerics, (QStringList { QString(), QString(), QString() }));
    for (const TFieldSpec &f : CurrentFields.Fields)
        QVERIFY(f.NumberValue == 0 && f.DateValue == 0);
}

// A code that is not in the list must not be used to reach a file. Opening returns false without a
// message, the list is left with no selection, and the form shown before stays with its entries.
void TestPvnWindow::codeOutsideCatalogue()
{
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("exemplo"));
    TypeInto(Memo(w, 0), QStringLiteral("MINHA RUA"));
    LeaveEditor(w);
    const TShown before = Shown(w);
    // Kept only to compare addresses: the same editor object afterwards shows that the form was
    // not built again.
    const QPlainTextEdit *memo = w.MemoEdits.at(0);

    const QString path = m_files.filePath(QStringLiteral("evil.pvn"));
    QVERIFY(WriteFileBytes(path, "../../x\r\nA#\r\n"));
    TMessageBoxRecorder boxes;
    QVERIFY(!w.OpenFilledForm(path));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.cForm->currentIndex(), -1);
    QCOMPARE(w.MemoEdits.at(0), memo); // nothing rebuilt
    COMPARE_SHOWN(Shown(w), before);

    // A later save writes the form still shown under its own code.
    const QString saved = m_files.filePath(QStringLiteral("after.pvn"));
    // The list has no selection at this point, so the code written must come from the form still
    // shown.
    QVERIFY(w.SaveFilledForm(saved));
    QVERIFY(ReadFileBytes(saved).startsWith("exemplo\r\nMINHA RUA#"));
}

void TestPvnWindow::openFormWithoutPreview()
{
    const QString path = m_files.filePath(QStringLiteral("nopic.pvn"));
    QVERIFY(WriteFileBytes(path, "semfigura\r\nA#\r\n"));
    TMessageBoxRecorder boxes;
    // The form has its specification but no .bmp. Opening returns false with the code already
    // changed, and the area with the form stays hidden.
    QVERIFY(!m_window->OpenFilledForm(path));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(FormCode.Text(), QStringLiteral("semfigura"));
    QVERIFY(!m_window->scrBase->isVisible());
}

void TestPvnWindow::emptyFirstLineShowsIntroduction()
{
    TformFillForm &w = *m_window;
    Choose(QStringLiteral("exemplo"));
    const QString path = m_files.filePath(QStringLiteral("intro.pvn"));
    QVERIFY(WriteFileBytes(path, "\r\nA#\r\n"));
    // The empty line matches the introduction's empty code, so this counts as a successful
    // opening, unlike a code missing from the list.
    QVERIFY(w.OpenFilledForm(path));
    QCOMPARE(w.cForm->currentIndex(), 0);
    QCOMPARE(FormCode.Text(), QString());
    QVERIFY(w.Intro->isVisible());
    QVERIFY(!w.scrBase->isVisible());
    QCOMPARE(Memo(w, 0)->Text(), QString()); // the hidden editors get nothing
}

void TestPvnWindow::saveWithoutForm()
{
    TMessageBoxRecorder boxes;
    // No answer is set up for a file dialog, because none may appear: the check for a chosen form
    // comes first.
    m_window->bSalvarClick();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text,
        QString::fromUtf8("Escolha um modelo de guia da lista ou abra uma guia "
                          "preenchida antes de tentar salvá-la"));
    QCOMPARE(boxes.boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
    QVERIFY(!m_window->findChild<QFileDialog *>()); // no dialog was ever made
}

void TestPvnWindow::saveDialog()
{
    FillExample(kBrazil);
    QFileDialog *dialog = nullptr;
    AnswerFileDialog(m_window.get(), m_files.filePath(QStringLiteral("guia")), &dialog); // no extension typed
    TMessageBoxRecorder boxes;
    m_window->bSalvarClick();
    QVERIFY(boxes.boxes.isEmpty());
    // The pointer is read after the dialog has closed, so these checks need the window to keep its
    // dialog alive beyond the click.
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->nameFilters(), QStringList { "Pravinta (*.pvn)" });
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pvn"));
    // With this option off, Qt itself asks before replacing a file, which saveOverwritePrompt
    // relies on.
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(ReadFileBytes(m_files.filePath(QStringLiteral("guia.pvn"))),
        ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_ptbr.pvn"))));
}

void TestPvnWindow::saveDialogCancelled()
{
    FillExample(kBrazil);
    TMessageBoxRecorder boxes;
    QFileDialog *dialog = nullptr;
    AnswerFileDialog(m_window.get(), QString(), &dialog);
    m_window->bSalvarClick();
    // Shows that a dialog really came up and was cancelled; without it, an empty folder would also
    // fit a click that did nothing.
    QVERIFY(dialog);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(m_files.entryList(QDir::Files), QStringList());
}

void TestPvnWindow::saveOverwritePrompt_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

void TestPvnWindow::saveOverwritePrompt()
{
    QFETCH(bool, replace);

    FillExample(kBrazil);
    const QString path = m_files.filePath(QStringLiteral("existente.pvn"));
    const QByteArray old("antiga\r\n");
    QVERIFY(WriteFileBytes(path, old));
    QString question;
    AnswerFileDialog(m_window.get(), path);
    // Kept, the file leaves the dialog open, and then it is cancelled.
    AnswerQuestion(m_window.get(), replace, &question);
    TMessageBoxRecorder boxes;
    // Two timers work during this call: one accepts the file name, the other answers the prompt
    // that follows. After a yes the dialog closes and the file is replaced. After a no it comes
    // back, is cancelled by the first timer, and the old bytes must still be there.
    m_window->bSalvarClick();
    QVERIFY(!question.isEmpty());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(ReadFileBytes(path),
        replace ? ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_ptbr.pvn"))) : old);
}

void TestPvnWindow::saveFailureShowsMessage()
{
    FillExample(kBrazil);
    const TShown before = Shown(*m_window);
    // The name chosen leads into a folder that is gone: the file cannot be made.
    const QString path = m_files.filePath(QStringLiteral("guia.pvn"));
    // A link at the chosen path points into the folder "sumiu", which does not exist. The dialog
    // can take the name, since its own folder is there, but creating the file fails. As the link
    // leads to nothing, the path does not count as an existing file.
    QVERIFY(QFile::link(m_files.filePath(QStringLiteral("sumiu/guia.pvn")), path));
    AnswerFileDialog(m_window.get(), path);
    TMessageBoxRecorder boxes;
    m_window->bSalvarClick();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QString::fromUtf8("Não foi possível abrir o arquivo"));
    QCOMPARE(boxes.boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
    // A failed save must leave the entries as they were, so that the user can try again elsewhere.
    COMPARE_SHOWN(Shown(*m_window), before);
}

void TestPvnWindow::openDialog()
{
    QFileDialog *dialog = nullptr;
    AnswerFileDialog(m_window.get(), TestDataPath(QStringLiteral("pvn/example_ptbr.pvn")), &dialog);
    TMessageBoxRecorder boxes;
    m_window->bAbrirClick();
    QVERIFY(dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->nameFilters(), QStringList { "Pravinta (*.pvn)" });
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pvn"));
    // The test starts on the introduction page, so the form and its editors can only come from the
    // opened file.
    QCOMPARE(FormCode.Text(), QStringLiteral("exemplo"));
    QCOMPARE(Date(*m_window, 0)->Text(), QStringLiteral("05032003"));
    QVERIFY(boxes.boxes.isEmpty());
}

void TestPvnWindow::openDialogCancelled()
{
    FillExample(kBrazil);
    const TShown before = Shown(*m_window);
    AnswerFileDialog(m_window.get(), QString());
    m_window->bAbrirClick();
    COMPARE_SHOWN(Shown(*m_window), before);
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPvnWindow)
#include "tst_pvn_window.moc"
