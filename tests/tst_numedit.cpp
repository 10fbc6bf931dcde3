// The numeric editor in a real window under the offscreen platform: the
// display in both focus states, the character filter, the exit conversion and
// the repaint rule, with real focus changes between it and a plain line edit.

#include "NumEdit.h"
#include "app_error.h"
#include "format_settings.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Drives one TNumericEdit beside a plain line edit that takes the focus whenever the editor has to
// lose it. Qt Test runs init() before and cleanup() after each test and each data row, so no text,
// value or handler passes from one row to the next. The format settings and the clipboard belong
// to the whole process and do carry over.
class TestNumericEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Runs once, after the last test. The tests load their own locales into the shared format
    // settings, so the system's are loaded again here.
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }

    void defaults();
    void display_data();
    void display();
    void decimalCountIsCappedAndShownAtOnce();
    void characterFilter_data();
    void characterFilter();
    void inputMethodTextIsFiltered();
    void clipboardShortcutsWork();
    void maxLengthLimitsTypingNotTheDisplay();
    void exitConversion_data();
    void exitConversion();
    void enterAndLeaveRoundsToTheShownText_data();
    void enterAndLeaveRoundsToTheShownText();
    void keyboardEntrySelectsAllMouseEntryDoesNot();
    void repaintRestoresTheDisplayButKeepsTyping();
    void anotherWindowTakingTheFocusIsNoExit();
    void hugeValuesFailWhereTheWholePartIsNeeded();
    void hugeValueAtExitShowsTheErrorAndSkipsOnExit();

private:
    // The reason matters: an entry by Tab selects the whole text, so keys typed right after
    // Enter() replace it, while a mouse entry selects nothing.
    void Enter() { m_edit->setFocus(Qt::TabFocusReason); }
    // Moves the focus within the same window. That is a real exit, which converts the text and
    // calls OnExit; losing the focus to another window is not.
    void Leave() { m_other->setFocus(Qt::TabFocusReason); }
    void Paste(const QString &text);
    // Types `keys`: '<' is Home, '>' End, '*' select all, '~' Backspace.
    void Type(const QString &keys);

    // Owns the window and, through Qt's parent links, both edits. The raw pointers below are valid
    // from init() until cleanup() and must not be used or deleted beyond that.
    std::unique_ptr<QWidget> m_window;
    TNumericEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    // Calls of OnExit since the end of init(). A test that installs its own handler has to count
    // for itself.
    int m_exits = 0;
};

namespace {

void LoadLocale(const QString &name)
{
    LoadFormatSettings(QLocale(name));
}

// The pt_BR text with the separators of a point-decimal locale.
QString PointDecimal(QString brazilian)
{
    // Both swaps happen in one pass over a private copy. Two replacements in a row would merge the
    // separators: "1.234,50" would become "1.234.50" and then "1,234,50" instead of "1,234.50".
    for (QChar &c : brazilian)
        c = c == u',' ? u'.' : c == u'.' ? u',' : c;
    return brazilian;
}

} // namespace

void TestNumericEdit::init()
{
    // Loaded before the editor exists, so each row starts with ',' as decimal separator, whatever
    // locale the row before it used.
    LoadLocale("pt_BR");
    m_window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(m_window.get());
    m_edit = new TNumericEdit(m_window.get());
    m_other = new QLineEdit(m_window.get());
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_window->show();
    m_window->activateWindow();
    // Focus events are delivered only in an active window. Without this wait the focus changes of
    // the tests could be remembered by the window but not carried out.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Showing the window may have put the focus into the editor, so it is moved away to give each
    // test the unfocused state. The counter is cleared and the handler set after this, which keeps
    // that first move out of m_exits.
    Leave();
    QVERIFY(m_other->hasFocus());
    m_exits = 0;
    m_edit->OnExit = [this](TNumericEdit *) { ++m_exits; };
}

void TestNumericEdit::cleanup()
{
    // Deletes both edits along with the window; m_edit and m_other are stale until the next
    // init().
    m_window.reset();
}

void TestNumericEdit::Paste(const QString &text)
{
    // Replaces whatever the clipboard held. The paste itself goes through Ctrl+V, so it takes the
    // editor's own key handling and not a direct call of paste().
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
}

void TestNumericEdit::Type(const QString &keys)
{
    // ASCII goes through keyClicks(), which finds the key code for each character. It reduces
    // characters to Latin-1 first, so '€' would be lost; the last branch therefore sends an
    // unknown key that carries the character as its text.
    for (const QChar c : keys) {
        if (c == u'<')
            QTest::keyClick(m_edit, Qt::Key_Home);
        else if (c == u'>')
            QTest::keyClick(m_edit, Qt::Key_End);
        else if (c == u'*')
            QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
        else if (c == u'~')
            QTest::keyClick(m_edit, Qt::Key_Backspace);
        else if (c.unicode() < 128)
            QTest::keyClicks(m_edit, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void TestNumericEdit::defaults()
{
    TNumericEdit fresh;
    QCOMPARE(fresh.Value(), 0.0);
    QCOMPARE(fresh.text(), QString());
    QCOMPARE(fresh.MaxLength(), 15);
    QCOMPARE(fresh.DecimalCount(), 2);
    QCOMPARE(fresh.AllowNegatives(), false);

    // Zero shows as an empty field and not as "0,00". Negative zero compares equal to zero and
    // must take the same path, without leaving a sign behind.
    m_edit->SetValue(5);
    QCOMPARE(m_edit->text(), "5,00");
    m_edit->SetValue(0);
    QCOMPARE(m_edit->text(), QString());
    m_edit->SetValue(-0.0);
    QCOMPARE(m_edit->text(), QString());
}

void TestNumericEdit::display_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("unfocused");

    struct Row
    {
        const char *name;
        double value;
        int decimals;
        const char *focused;
        const char *unfocused;
    };
    // With the focus there is no grouping, and a whole number drops its decimals: 1234 shows
    // "1234" there and "1.234,00" elsewhere. 0.125 is exact in binary, so "0,13" shows that halves
    // round away from zero. 0.004 is not zero, so it shows "0,00" and not an empty field.
    const Row rows[] = {
        { "0", 0, 2, "", "" },
        { "1234", 1234, 2, "1234", "1.234,00" },
        { "1234.5", 1234.5, 2, "1234,50", "1.234,50" },
        { "-1234.5", -1234.5, 2, "-1234,50", "-1.234,50" },
        { "1234567.891", 1234567.891, 2, "1234567,89", "1.234.567,89" },
        { "0.125", 0.125, 2, "0,13", "0,13" },
        { "-0.5", -0.5, 2, "-0,50", "-0,50" },
        // Without decimals the whole part is cut off, not rounded, and never grouped.
        { "1234.9, 0 decimals", 1234.9, 0, "1234", "1234" },
        { "-12.7, 0 decimals", -12.7, 0, "-12", "-12" },
        { "1234567, 0 decimals", 1234567, 0, "1234567", "1234567" },
        { "0.004", 0.004, 2, "0,00", "0,00" },
        { "1.5, 5 decimals", 1.5, 5, "1,50000", "1,50000" },
    };
    // Each entry yields two data rows, one for each locale; the expected en_US text is derived
    // from the Brazilian one by exchanging the separators.
    for (const Row &r : rows) {
        QTest::addRow("pt_BR %s", r.name) << "pt_BR" << r.value << r.decimals << r.focused << r.unfocused;
        QTest::addRow("en_US %s", r.name)
            << "en_US" << r.value << r.decimals << PointDecimal(r.focused) << PointDecimal(r.unfocused);
    }
}

void TestNumericEdit::display()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, focused);
    QFETCH(QString, unfocused);
    LoadLocale(locale);
    // Set before the value, so that the first text checked is already written with the row's
    // decimals.
    m_edit->SetDecimalCount(decimals);

    m_edit->SetValue(value);
    QCOMPARE(m_edit->text(), unfocused);
    // The entry shows the plain form...
    Enter();
    QCOMPARE(m_edit->text(), focused);
    // ...and so does setting the value while the focus is there.
    m_edit->SetValue(0);
    // The zero set just before has emptied the field, so the match below comes from this call and
    // not from the text the entry left.
    m_edit->SetValue(value);
    QCOMPARE(m_edit->text(), focused);
}

void TestNumericEdit::decimalCountIsCappedAndShownAtOnce()
{
    m_edit->SetValue(1.5);
    QCOMPARE(m_edit->text(), "1,50");
    // Counts above 5 are stored as 5, and the text is rewritten without a new SetValue(). With 0
    // decimals 1.5 shows as "1", yet the value stays 1.5: changing the count alters the display
    // and not the number.
    m_edit->SetDecimalCount(9);
    QCOMPARE(m_edit->DecimalCount(), 5);
    QCOMPARE(m_edit->text(), "1,50000");
    m_edit->SetDecimalCount(0);
    QCOMPARE(m_edit->text(), "1");
    m_edit->SetDecimalCount(255);
    QCOMPARE(m_edit->DecimalCount(), 5);
    QCOMPARE(m_edit->Value(), 1.5);
}

void TestNumericEdit::characterFilter_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("allowNegatives");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits and a separator") << "pt_BR" << false << "12,50"
                                            << "12,50";
    QTest::newRow("second separator") << "pt_BR" << false << "1,2,3"
                                      << "1,23";
    // The filter looks at the whole text, not at what would be left once the selection is
    // replaced. The selected "1,5" already holds a comma, so the new one is refused and the
    // selection stays.
    QTest::newRow("separator over a selection holding one") << "pt_BR" << false << "1,5*,"
                                                            << "1,5";
    QTest::newRow("digit over the selection") << "pt_BR" << false << "1,5*7"
                                              << "7";
    QTest::newRow("letters, blank, plus, thousands separator, accents")
        << "pt_BR" << false << u"1a +.ãé€2"_s << "12";
    // In en_US the comma is the thousands separator and is dropped; the first point is taken and
    // the second refused, which leaves "12.56".
    QTest::newRow("point-decimal locale") << "en_US" << false << "1,2.5.6"
                                          << "12.56";
    QTest::newRow("minus without the flag") << "pt_BR" << false << "-12<-"
                                            << "12";
    QTest::newRow("minus at the start") << "pt_BR" << true << "12<-"
                                        << "-12";
    QTest::newRow("minus not at the start") << "pt_BR" << true << "12-"
                                            << "12";
    QTest::newRow("second minus") << "pt_BR" << true << "-1<-"
                                  << "-1";
    // A selected minus counts as present, so the second one is refused. In the next row there is
    // none and the selection starts at 0, so the minus is accepted and replaces "12".
    QTest::newRow("minus over a selection holding one") << "pt_BR" << true << "-12*-"
                                                        << "-12";
    QTest::newRow("minus over a selection from 0") << "pt_BR" << true << "12*-"
                                                   << "-";
    // A digit is accepted at any position, which lets "1-2" arise by typing. The exit conversion
    // reads that text as zero.
    QTest::newRow("a digit may go before the minus") << "pt_BR" << true << "-2<1"
                                                     << "1-2";
    QTest::newRow("backspace") << "pt_BR" << false << "123~~4"
                               << "14";
    QTest::newRow("separator again after deleting it") << "pt_BR" << false << "1,~,5"
                                                       << "1,5";
}

void TestNumericEdit::characterFilter()
{
    QFETCH(QString, locale);
    QFETCH(bool, allowNegatives);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    LoadLocale(locale);
    m_edit->SetAllowNegatives(allowNegatives);
    // The value is still zero here, so the field is empty and the expected text consists of the
    // accepted keys alone.
    Enter();
    Type(keys);
    QCOMPARE(m_edit->text(), expected);
}

void TestNumericEdit::inputMethodTextIsFiltered()
{
    Enter();
    // A committed string arrives without key events, so it needs filtering of its own. Each
    // character is judged against what was accepted before it: of "1a,2,3 ã" the letter, the
    // second comma, the blank and the accented letter go, leaving "1,23".
    QInputMethodEvent commit;
    commit.setCommitString(u"1a,2,3 ã"_s);
    QApplication::sendEvent(m_edit, &commit);
    QCOMPARE(m_edit->text(), "1,23");
}

void TestNumericEdit::clipboardShortcutsWork()
{
    Enter();
    Type("12,5*");
    QTest::keyClick(m_edit, Qt::Key_C, Qt::ControlModifier);
    // End drops the selection, so the paste below appends "12,5" to "12,5" instead of replacing
    // it. The second comma it brings in is one that typing would be refused.
    Type(">");
    // Pasted text is not filtered: the exit conversion deals with it.
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), "12,512,5");
    Type("*");
    QTest::keyClick(m_edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), "12,512,5");
    Paste("abc");
    QCOMPARE(m_edit->text(), "abc");
}

void TestNumericEdit::maxLengthLimitsTypingNotTheDisplay()
{
    Enter();
    Type("1234567890123456");
    QCOMPARE(m_edit->text(), "123456789012345");
    Leave();
    // The grouped display, which is what gets printed, is not cut.
    QCOMPARE(m_edit->text(), "123.456.789.012.345,00");
    // This is the setter under its QLineEdit name. It has to change the same limit as
    // SetMaxLength() and must not cut the 22 characters on display, as a plain line edit would.
    m_edit->setMaxLength(4);
    QCOMPARE(m_edit->MaxLength(), 4);
    QCOMPARE(m_edit->text(), "123.456.789.012.345,00");

    // A paste is cut to what fits; a longer text can still be shortened.
    m_edit->SetValue(0);
    Enter();
    Type("12");
    // Two of the four places are taken, so just "34" of the pasted text goes in.
    Paste("34567");
    QCOMPARE(m_edit->text(), "1234");
    m_edit->SetValue(123456.5);
    QCOMPARE(m_edit->text(), "123456,50");
    // Backspace works although the text is over the limit. It leaves 8 characters where 4 are
    // allowed, so the "7" typed next is still refused.
    Type(">~");
    QCOMPARE(m_edit->text(), "123456,5");
    Type("7");
    QCOMPARE(m_edit->text(), "123456,5");

    // Zero means no limit: all twenty digits go in, five more than the default would allow.
    m_edit->SetMaxLength(0);
    Type("*");
    Type("12345678901234567890");
    QCOMPARE(m_edit->text(), "12345678901234567890");
}

void TestNumericEdit::exitConversion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // Text that can't be read as a number gives zero and so an empty field, with no error.
    // Thousands separators are not read either, so the editor's own grouped form "1.234,5" would
    // come back as zero.
    QTest::newRow("empty") << "pt_BR"
                           << "" << 0.0 << "";
    QTest::newRow("blanks") << "pt_BR"
                            << "   " << 0.0 << "";
    QTest::newRow("minus alone") << "pt_BR"
                                 << "-" << 0.0 << "";
    QTest::newRow("1-2") << "pt_BR"
                         << "1-2" << 0.0 << "";
    QTest::newRow("1E3") << "pt_BR"
                         << "1E3" << 1000.0 << "1.000,00";
    QTest::newRow("2,5e-1") << "pt_BR"
                            << "2,5e-1" << 0.25 << "0,25";
    QTest::newRow("1234,5") << "pt_BR"
                            << "1234,5" << 1234.5 << "1.234,50";
    QTest::newRow("blanks around and a sign") << "pt_BR"
                                              << " +12,5 " << 12.5 << "12,50";
    QTest::newRow("negative") << "pt_BR"
                              << "-3" << -3.0 << "-3,00";
    QTest::newRow("thousands separator") << "pt_BR"
                                         << "1.234,5" << 0.0 << "";
    QTest::newRow("the other locale's separator") << "pt_BR"
                                                  << "12.5" << 0.0 << "";
    QTest::newRow("point-decimal locale") << "en_US"
                                          << "1234.5" << 1234.5 << "1,234.50";
    QTest::newRow("a word") << "pt_BR"
                            << "doze" << 0.0 << "";
    // 1E400 is above the largest double, about 1.8e308, and gives zero instead of an infinite
    // value.
    QTest::newRow("beyond a double") << "pt_BR"
                                     << "1E400" << 0.0 << "";
}

void TestNumericEdit::exitConversion()
{
    QFETCH(QString, locale);
    QFETCH(QString, pasted);
    QFETCH(double, value);
    QFETCH(QString, shown);
    LoadLocale(locale);
    double valueAtExit = -1;
    QString textAtExit;
    // Takes the place of the handler from init(), hence its own count. It records value and text
    // during the call, to prove that both are already converted when OnExit runs.
    m_edit->OnExit = [&](TNumericEdit *edit) {
        ++m_exits;
        valueAtExit = edit->Value();
        textAtExit = edit->text();
    };
    // No row expects 99, so finding it again after the paste proves that editing leaves the value
    // alone until the exit.
    m_edit->SetValue(99);
    Enter();
    // Empties the field first. For the empty row nothing is pasted and the cleared field is itself
    // the input.
    Type("*~");
    if (!pasted.isEmpty())
        Paste(pasted);
    QCOMPARE(m_edit->text(), pasted);
    QCOMPARE(m_edit->Value(), 99.0);
    Leave();
    QCOMPARE(m_exits, 1);
    QCOMPARE(valueAtExit, value);
    QCOMPARE(textAtExit, shown);
    QCOMPARE(m_edit->Value(), value);
    QCOMPARE(m_edit->text(), shown);
}

void TestNumericEdit::enterAndLeaveRoundsToTheShownText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<double>("after");
    // The entry writes the rounded text and the exit reads it back, so 1234.567 becomes 1234.57
    // although nothing was typed. OnExit is called in that case too.
    QTest::newRow("1234.567") << 1234.567 << 2 << "1234,57" << 1234.57;
    QTest::newRow("12.7, 0 decimals") << 12.7 << 0 << "12" << 12.0;
    QTest::newRow("0.125") << 0.125 << 2 << "0,13" << 0.13;
    QTest::newRow("whole") << 1234.0 << 2 << "1234" << 1234.0;
    QTest::newRow("0.004 shows as zero") << 0.004 << 2 << "0,00" << 0.0;
}

void TestNumericEdit::enterAndLeaveRoundsToTheShownText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, focused);
    QFETCH(double, after);
    m_edit->SetDecimalCount(decimals);
    m_edit->SetValue(value);
    Enter();
    QCOMPARE(m_edit->text(), focused);
    Leave();
    QCOMPARE(m_edit->Value(), after);
    QCOMPARE(m_exits, 1);
}

void TestNumericEdit::keyboardEntrySelectsAllMouseEntryDoesNot()
{
    m_edit->SetValue(1234.5);
    Enter();
    QCOMPARE(m_edit->selectedText(), "1234,50");
    Leave();
    // Entering by program is no mouse click either.
    m_edit->setFocus();
    QCOMPARE(m_edit->selectedText(), "1234,50");
    Leave();
    QTest::mouseClick(m_edit, Qt::LeftButton);
    QVERIFY(m_edit->hasFocus());
    // The plain form proves that the click made a full entry; just the selection is left out.
    QCOMPARE(m_edit->text(), "1234,50");
    QVERIFY(!m_edit->hasSelectedText());
}

void TestNumericEdit::repaintRestoresTheDisplayButKeepsTyping()
{
    m_edit->SetValue(1234.5);
    // Text written by the program, not the user, gives way to the display form.
    m_edit->setText("abc");
    // repaint() paints before it returns, so the text can be checked at once; update() would
    // merely queue the work.
    m_edit->repaint();
    QCOMPARE(m_edit->text(), "1.234,50");

    Enter();
    // The entry selected everything, so "77" replaces the text. Hiding and showing the window then
    // forces another paint, which must not bring the stored value back over it.
    Type("77");
    m_edit->repaint();
    m_window->hide();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_edit->repaint();
    QCOMPARE(m_edit->text(), "77");
    QCOMPARE(m_edit->Value(), 1234.5);
}

void TestNumericEdit::anotherWindowTakingTheFocusIsNoExit()
{
    m_edit->SetValue(5);
    Enter();
    Type("*42");
    QWidget otherWindow;
    otherWindow.show();
    otherWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
    m_edit->repaint();
    QCOMPARE(m_exits, 0);
    QCOMPARE(m_edit->text(), "42");
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Qt hands the focus back to the widget that had it. The typed text must survive this second
    // arrival; the conversion waits for the real exit below.
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->text(), "42");
    Leave();
    QCOMPARE(m_exits, 1);
    QCOMPARE(m_edit->Value(), 42.0);
}

void TestNumericEdit::hugeValuesFailWhereTheWholePartIsNeeded()
{
    // True only if the step throws a TAppError of this kind. No exception or another kind gives
    // false, and exceptions of other types pass through and fail the test.
    const auto expectInvalidOp = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const TAppError &e) {
            return e.Kind() == TErrorKind::InvalidOp;
        }
        return false;
    };
    // Without the focus and with decimals no whole part is needed.
    m_edit->SetValue(1e19);
    QCOMPARE(m_edit->text(), "10.000.000.000.000.000.000,00");
    // Without decimals it is: the writer fails, the value is stored all the same.
    QVERIFY(expectInvalidOp([&] { m_edit->SetDecimalCount(0); }));
    // The new count is kept although the call threw, and the text is the one from before: storing
    // comes first, writing the text second. SetValue() below follows the same order.
    QCOMPARE(m_edit->DecimalCount(), 0);
    QCOMPARE(m_edit->text(), "10.000.000.000.000.000.000,00");
    QVERIFY(expectInvalidOp([&] { m_edit->SetValue(-1e19); }));
    QCOMPARE(m_edit->Value(), -1e19);
    // A repaint and the entry swallow it and keep the text.
    m_edit->repaint();
    QCOMPARE(m_edit->text(), "10.000.000.000.000.000.000,00");
    Enter();
    QCOMPARE(m_edit->text(), "10.000.000.000.000.000.000,00");
    // With the focus the writer fails whatever the decimals.
    QVERIFY(expectInvalidOp([&] { m_edit->SetDecimalCount(2); }));
    // This is 2^63, one more than a signed 64-bit whole part can hold. The value set next, 2^63 -
    // 1024, is the largest double below it and is written digit by digit.
    QVERIFY(expectInvalidOp([&] { m_edit->SetValue(9223372036854775808.0); }));
    m_edit->SetValue(9223372036854774784.0);
    QCOMPARE(m_edit->text(), "9223372036854774784");
}

void TestNumericEdit::hugeValueAtExitShowsTheErrorAndSkipsOnExit()
{
    // Collects the message boxes while it lives, so the test can look at them instead of having
    // one open.
    TMessageBoxRecorder boxes;
    // Without decimals the display needs the whole part, which 1e19 is too large for. This is what
    // makes the exit below fail.
    m_edit->SetDecimalCount(0);
    Enter();
    Paste("1E19");
    Leave();
    QVERIFY(m_other->hasFocus());
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, "Invalid floating point operation.");
    QVERIFY(boxes.boxes[0].flags & MB_ICONERROR);
    // The conversion had already stored the value when writing the display failed, so Value() is
    // 1e19 while the text stays as pasted. The error ends the exit before OnExit, but not the
    // focus change.
    QCOMPARE(m_exits, 0);
    QCOMPARE(m_edit->Value(), 1e19);
    QCOMPARE(m_edit->text(), "1E19");

    // With decimals the grouped display needs no whole part: no error.
    m_edit->SetDecimalCount(2);
    Enter();
    Type("*");
    Paste("1E19");
    Leave();
    // Still the one box from before. Entering with 1e19 stored fails to write the plain form as
    // well, but that failure shows no message.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(m_exits, 1);
    QCOMPARE(m_edit->text(), "10.000.000.000.000.000.000,00");
}

// Supplies main() with the application object the widgets need. The include after it is required
// because a Q_OBJECT class defined in a .cpp file has its moc code compiled along with it.
QTEST_MAIN(TestNumericEdit)
#include "tst_numedit.moc"
