// The date editor of a date field, typed into as the user types, and left.

#include "date_edit.h"
#include "fonts.h"
#include "format_settings.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types into a TDateEdit in a small window and compares two views of it: text(), the ten
// characters shown with separators, and Text(), the eight digit positions without them, blanks at
// the start dropped. Moving the focus to a second editor runs OnExit, which hands the digits to
// DateEditExit with a fixed current day and stores the date in the field. The separators come from
// the process-wide format settings, so these are loaded before an editor is made.
struct TDateForm
{
    TDateForm()
    {
        TFieldSpec f;
        f.Nome = QStringLiteral("Vencimento");
        f.Tipo = u'D';
        f.Alinhamento = u'L';
        f.Extensode = -1;
        field = f;
        // The window is the parent of both editors and deletes them, hence the plain pointers.
        edit = new TDateEdit(&window);
        edit->setGeometry(0, 0, 80, 20);
        other = new QLineEdit(&window);
        other->setGeometry(0, 40, 80, 20);
        // The count goes up only after DateEditExit returns. An exception from it skips the
        // increment, so exits counts the exits that succeeded.
        edit->OnExit = [this] {
            DateEditExit(*edit, field, QDate(2021, 7, 15));
            ++exits;
        };
        window.resize(200, 100);
    }

    // Focus events reach the editors only in an active window, so tests about leaving call this
    // first and check its result. Tests that only type send their keys straight to the editor and
    // don't need it.
    bool Show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    TFieldSpec field;
    TDateEdit *edit;
    QLineEdit *other;
    int exits = 0;
};

} // namespace

class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    // Reloaded before each test, because localeSeparator() leaves German settings behind.
    void init() { LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { LoadFormatSettings(QLocale::system()); }
    void typing_data();
    void typing();
    void settingText_data();
    void settingText();
    void localeSeparator();
    void pasteAndCut();
    void leavingCompletesTheDate();
    void pieceThatIsNoNumber();
    void windowDeactivationIsNoExit();
};

void TestDateEdit::typing_data()
{
    // Keys typed from the start of an empty editor; '>' moves the caret one
    // place right, '<' is Backspace, '|' is Delete, '^' goes home.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << ""
                             << "  /  /    "
                             << "";
    // The separators aren't typed: after "05" the next digit goes to the month.
    QTest::newRow("a full date") << "05032004"
                                 << "05/03/2004"
                                 << "05032004";
    // Typing doesn't complete the year; that waits for the exit. The two blanks at the end stay in
    // Text(), since they are year positions.
    QTest::newRow("the year in two digits") << "120305"
                                            << "12/03/05  "
                                            << "120305  ";
    // The skipped position shows as a blank, but Text() drops it and returns seven characters.
    QTest::newRow("the first day position empty") << ">5032005"
                                                  << " 5/03/2005"
                                                  << "5032005";
    QTest::newRow("the day empty") << ">>032005"
                                   << "  /03/2005"
                                   << "032005";
    // A refused key leaves the caret where it was, so 1, 2 and 3 fill neighbouring positions.
    QTest::newRow("letters and blanks are refused") << "1a 2-/3"
                                                    << "12/3 /    "
                                                    << "123     ";
    QTest::newRow("past the end is refused") << "0503200499"
                                             << "05/03/2004"
                                             << "05032004";
    // Only blanks at the start are dropped; one between digits stays in Text().
    QTest::newRow("a blank inside the year") << "12032>05"
                                             << "12/03/2 05"
                                             << "12032 05";
    // The two Backspaces empty the month and leave the caret at its first position, where the 7
    // goes.
    QTest::newRow("backspace blanks, nothing shifts") << "0503<<7"
                                                      << "05/7 /    "
                                                      << "057     ";
    // Backspace passes over the separator and blanks the 2 before it.
    QTest::newRow("backspace over the separator") << "12<"
                                                  << "1 /  /    "
                                                  << "1       ";
    // Month 34 is accepted here: typing checks for digits, not for a valid date.
    QTest::newRow("delete blanks the position at the caret") << "123456^|"
                                                             << " 2/34/56  "
                                                             << "23456  ";
    // A digit replaces the one at the caret, so 05 becomes 15 and the rest stays.
    QTest::newRow("typing over from the start") << "05032004^1"
                                                << "15/03/2004"
                                                << "15032004";
}

void TestDateEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, text);
    TDateForm form;
    // Starts at the first position, wherever a new editor puts its caret.
    form.edit->setCursorPosition(0);
    for (const QChar c : keys) {
        if (c == u'>')
            QTest::keyClick(form.edit, Qt::Key_Right);
        else if (c == u'<')
            QTest::keyClick(form.edit, Qt::Key_Backspace);
        else if (c == u'|')
            QTest::keyClick(form.edit, Qt::Key_Delete);
        else if (c == u'^')
            QTest::keyClick(form.edit, Qt::Key_Home);
        else
            QTest::keyClicks(form.edit, QString(c));
    }
    QCOMPARE(form.edit->text(), display);
    QCOMPARE(form.edit->Text(), text);
}

void TestDateEdit::settingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("eight digits") << "05032004"
                                  << "05/03/2004"
                                  << "05032004";
    QTest::newRow("empty") << ""
                           << "  /  /    "
                           << "";
    // A short text fills the positions from the right end.
    QTest::newRow("seven characters") << "5032005"
                                      << " 5/03/2005"
                                      << "5032005";
    QTest::newRow("four") << "2005"
                          << "  /  /2005"
                          << "2005";
    // SetText takes any character; only keys and pasted text are limited to digits.
    QTest::newRow("not digits, from a file") << "ab-1"
                                             << "  /  /ab-1"
                                             << "ab-1";
    // The blanks make up eight characters and hold the digits in place. Without them "120305"
    // would be set from the right and show "  /12/0305".
    QTest::newRow("trailing blanks kept") << "120305  "
                                          << "12/03/05  "
                                          << "120305  ";
}

void TestDateEdit::settingText()
{
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, readBack);
    TDateForm form;
    form.edit->SetText(text);
    QCOMPARE(form.edit->text(), display);
    QCOMPARE(form.edit->Text(), readBack);
}

void TestDateEdit::localeSeparator()
{
    // Must come before the form, whose editor would otherwise start with slashes.
    LoadFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    TDateForm form;
    QTest::keyClicks(form.edit, u"0503"_s);
    QCOMPARE(form.edit->text(), u"05.03.    "_s);
    QCOMPARE(form.edit->Text(), u"0503    "_s);
}

void TestDateEdit::pasteAndCut()
{
    // Pasted digits go in one by one, as typed; other characters are passed over.
    TDateForm form;
    // Of the ten digits the first eight fill the editor and the final 99 is refused, as when
    // typed.
    QGuiApplication::clipboard()->setText(u"12/03/2005 e mais 99"_s);
    QTest::keyClick(form.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.edit->text(), u"12/03/2005"_s);

    // Cutting blanks the positions and moves none.
    form.edit->setSelection(3, 2);
    // The selection counts characters as shown, separators included, so 3 and 2 mean the month's
    // digits.
    QTest::keyClick(form.edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"03"_s);
    QCOMPARE(form.edit->text(), u"12/  /2005"_s);
    QCOMPARE(form.edit->Text(), u"12  2005"_s);
    // Undo would bring back a text the positions do not know of.
    QTest::keyClick(form.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.edit->text(), u"12/  /2005"_s);
}

void TestDateEdit::leavingCompletesTheDate()
{
    TDateForm form;
    QVERIFY(form.Show());
    form.edit->setFocus();
    // Shown as 31/04/99. On leaving, 99 becomes 2099 and day 31 is pulled back to April's last
    // day, 30.
    QTest::keyClicks(form.edit, u"310499"_s);
    form.other->setFocus();
    QCOMPARE(form.exits, 1);
    QCOMPARE(form.edit->text(), u"30/04/2099"_s);
    // The date is stored as days since 30/12/1899.
    QCOMPARE(form.field.DateValue, double(QDate(1899, 12, 30).daysTo(QDate(2099, 4, 30))));

    // An empty or zero part clears the editor and the date.
    form.edit->setFocus();
    // Four characters land in the year, leaving day and month blank.
    form.edit->SetText(u"0005"_s);
    form.other->setFocus();
    QCOMPARE(form.exits, 2);
    QCOMPARE(form.edit->Text(), QString());
    QCOMPARE(form.field.DateValue, 0.0);
}

void TestDateEdit::pieceThatIsNoNumber()
{
    // The error box of the platform; text and date stay as they were.
    TMessageBoxRecorder boxes;
    TDateForm form;
    // The value of 5/3/2004, set beforehand so that a failed exit that cleared or changed it would
    // show.
    form.field.DateValue = 38051;
    QVERIFY(form.Show());
    form.edit->setFocus();
    // The year's four positions hold "2 05", and a blank between digits can't be converted.
    form.edit->SetText(u"12032 05"_s);
    form.other->setFocus();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, u"'2 05' is not a valid integer value."_s);
    QCOMPARE(form.edit->Text(), u"12032 05"_s);
    QCOMPARE(form.field.DateValue, 38051.0);
    // The exception passed over the increment in OnExit.
    QCOMPARE(form.exits, 0);
    // The error doesn't hold the user in the editor; the focus moves on.
    QVERIFY(form.other->hasFocus());
}

void TestDateEdit::windowDeactivationIsNoExit()
{
    TDateForm form;
    QVERIFY(form.Show());
    form.edit->setFocus();
    // This is the event Qt sends when the whole window loses activation. Sent by hand, it needs no
    // second window, and the editor keeps the focus, so the later setFocus() is a real exit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.edit, &away);
    QCOMPARE(form.exits, 0);
    form.other->setFocus();
    QCOMPARE(form.exits, 1);
}

QTEST_MAIN(TestDateEdit)
#include "tst_date_edit.moc"
