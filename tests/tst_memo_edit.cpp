// The text editor of a text field, driven as the user drives it: a memo of
// 3 lines and 20 characters, sized as the editor construction sizes it.

#include "editor_layout.h"
#include "fonts.h"
#include "memo_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

TFieldSpec MemoField(int lines, int maxChars, qint32 extensode = -1)
{
    TFieldSpec f;
    f.Nome = QStringLiteral("Endereço");
    f.Tipo = u'A';
    f.Alinhamento = u'L';
    f.Extensode = extensode;
    f.MaxChars = maxChars;
    f.Lines = lines;
    return f;
}

// A window with the memo of field `field` and a line edit to move the focus to.
struct TMemoForm
{
    explicit TMemoForm(std::vector<TFieldSpec> specs, int field = 0)
    {
        fields.Fields = std::move(specs);
        TLayoutMetrics metrics;
        metrics.EditorChar = MeasureEditorChar();
        metrics.Captions.assign(fields.Fields.size(), QSize(30, 12));
        const TEditorPlacement p = LayOutEditors(fields, metrics).Fields.at(field);
        memo = new TMemoEdit(&window);
        memo->SetTag(field);
        memo->setGeometry(p.Editor);
        other = new QLineEdit(&window);
        other->setGeometry(0, 200, 100, 20);
        AttachMemoHandlers(*memo, fields, [this] { ++exits; });
        window.resize(640, 300);
    }

    TFieldSpec &Field() { return fields.Fields[memo->Tag()]; }

    bool Show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    void Paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    }

    TFields fields;
    QWidget window;
    TMemoEdit *memo;
    QLineEdit *other;
    int exits = 0;
};

// Types text key by key; QTest::keyClicks takes only ASCII.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

std::vector<TFieldSpec> ThreeByTwenty()
{
    return { MemoField(3, 20) };
}

} // namespace

class TestMemoEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }
    void hashIsNeverTaken();
    void linesWrapAtTheFieldWidth();
    void fullLineOfAnyLetters_data();
    void fullLineOfAnyLetters();
    void enterRefusedWithAllLinesShown_data();
    void enterRefusedWithAllLinesShown();
    void enterAfterAFinalLineBreakRefused();
    void enterOnTheSecondLine();
    void columnLimitOnTheLastLine();
    void fivePastedLines();
    void programSetTextIsCut();
    void outLines_data();
    void outLines();
    void enterSelectsAll();
    void exitOnlyWhenTheFocusMoves();
    void readOnlyMemo();
    void linesBelowOne_data();
    void linesBelowOne();
    void changeWithoutFields();
};

void TestMemoEdit::hashIsNeverTaken()
{
    TMemoForm form(ThreeByTwenty());
    QTest::keyClicks(form.memo, QStringLiteral("a#b"));
    QCOMPARE(form.memo->Text(), QStringLiteral("ab"));

    // Pasted or set by the program, a '#' would end the value early in a
    // saved form file.
    form.Paste(u"c#d\n#e"_s);
    QCOMPARE(form.memo->Text(), QStringLiteral("abcd\r\ne"));
    QCOMPARE(form.Field().OutLines, (QStringList { u"abcd"_s, u"e"_s }));
    form.memo->SetText(u"x#y##"_s);
    QCOMPARE(form.memo->Text(), QStringLiteral("xy"));
}

void TestMemoEdit::linesWrapAtTheFieldWidth()
{
    TMemoForm form(ThreeByTwenty());
    form.memo->SetText(QString(20, u'a') + u"b"_s);
    QCOMPARE(form.memo->Lines(), (QStringList { QString(20, u'a'), u"b"_s }));
    // Words wrap whole; the blank stays at the end of its line.
    form.memo->SetText(u"rua das flores, cem centro"_s);
    QCOMPARE(form.memo->Lines(), (QStringList { u"rua das flores, cem "_s, u"centro"_s }));
    // Before the memo is ever shown, too.
    TMemoForm hidden(ThreeByTwenty());
    hidden.memo->SetText(QString(25, u'x'));
    QCOMPARE(hidden.memo->LineCount(), 2);
}

void TestMemoEdit::fullLineOfAnyLetters_data()
{
    // Letters whose glyph reaches past its advance (W, A, accented capitals)
    // must still fill the last column.
    QTest::addColumn<QString>("line");
    QTest::newRow("W") << QString(15, u'W');
    QTest::newRow("A") << QString(15, u'A');
    QTest::newRow("M") << QString(15, u'M');
    QTest::newRow("mixed") << u"WAMVYXKwamvyxkW"_s;
    QTest::newRow("accented") << u"ÉÊÍÓÔÕÚÇÑÂÁÀÄÅÃ"_s;
    QTest::newRow("small accented") << u"éêíóôõúçñâáàäåã"_s;
}

void TestMemoEdit::fullLineOfAnyLetters()
{
    QFETCH(QString, line);
    const QChar last = line.back();
    // Set by the program, on a field of one line.
    TMemoForm one({ MemoField(1, 15) });
    one.memo->SetText(line);
    QCOMPARE(one.memo->Text(), line);
    QCOMPARE(one.memo->Lines(), QStringList { line });
    QCOMPARE(one.Field().OutLines, QStringList { line });
    // Typed, one character more than the field takes.
    one.memo->clear();
    Type(one.memo, line + last);
    QCOMPARE(one.memo->Text(), line);
    // One character more still wraps onto the next line.
    TMemoForm two({ MemoField(2, 15) });
    two.memo->SetText(line + last);
    QCOMPARE(two.memo->Lines(), (QStringList { line, QString(last) }));
    // Shown, too.
    QVERIFY(one.Show());
    QCOMPARE(one.memo->Lines(), QStringList { line });
}

void TestMemoEdit::enterRefusedWithAllLinesShown_data()
{
    QTest::addColumn<int>("caret");
    QTest::newRow("start of line 1") << 0;
    QTest::newRow("middle of line 2") << 6;
    QTest::newRow("end of line 3") << 15;
}

void TestMemoEdit::enterRefusedWithAllLinesShown()
{
    QFETCH(int, caret);
    TMemoForm form(ThreeByTwenty());
    const QString text = u"one\r\ntwo\r\nthree"_s;
    form.memo->SetText(text);
    form.memo->SetSelStart(caret);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->Text(), text);
    QTest::keyClick(form.memo, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(form.memo->Text(), text);
}

void TestMemoEdit::enterAfterAFinalLineBreakRefused()
{
    TMemoForm form(ThreeByTwenty());
    form.memo->SetText(u"one\r\ntwo\r\n"_s);
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->Text(), u"one\r\ntwo\r\n"_s);
    // Text still goes onto the third line.
    QTest::keyClicks(form.memo, u"tres"_s);
    QCOMPARE(form.memo->Text(), u"one\r\ntwo\r\ntres"_s);
}

void TestMemoEdit::enterOnTheSecondLine()
{
    TMemoForm form(ThreeByTwenty());
    form.memo->SetText(u"one\r\ntwo"_s);
    form.memo->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->Text(), u"one\r\ntwo\r\n"_s);
    QCOMPARE(form.memo->CaretPos(), QPoint(0, 2));
    QCOMPARE(form.Field().OutLines, (QStringList { u"one"_s, u"two"_s }));
}

void TestMemoEdit::columnLimitOnTheLastLine()
{
    TMemoForm form(ThreeByTwenty());
    const QString full = u"one\r\ntwo\r\n12345678901234567890"_s;
    form.memo->SetText(full);
    form.memo->moveCursor(QTextCursor::End);
    QCOMPARE(form.memo->CaretPos(), QPoint(20, 2));
    QTest::keyClicks(form.memo, u"xy"_s);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->Text(), full);

    // Backspace still deletes; the column below 20 takes a character again.
    QTest::keyClick(form.memo, Qt::Key_Backspace);
    QCOMPARE(form.memo->Text(), full.chopped(1));
    QTest::keyClicks(form.memo, u"x"_s);
    QCOMPARE(form.memo->Text(), full.chopped(1) + u"x"_s);

    // Typing over a selection does not lengthen the text.
    form.memo->selectAll();
    QTest::keyClicks(form.memo, u"z"_s);
    QCOMPARE(form.memo->Text(), u"z"_s);
}

void TestMemoEdit::fivePastedLines()
{
    TMemoForm form(ThreeByTwenty());
    form.Paste(u"1\n2\n3\n4\n5"_s);
    QCOMPARE(form.memo->Lines(), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    QCOMPARE(form.memo->Text(), u"1\r\n2\r\n3\r\n"_s);
    QCOMPARE(form.memo->CaretPos(), QPoint(1, 2));
    QCOMPARE(form.Field().OutLines, (QStringList { u"1"_s, u"2"_s, u"3"_s }));
}

void TestMemoEdit::programSetTextIsCut()
{
    // A text put in by the program (an opened form file) is cut like typing.
    TMemoForm form(ThreeByTwenty());
    form.memo->SetText(u"a\r\nb\r\nc\r\nd"_s);
    // The last line goes without the line break before it.
    QCOMPARE(form.memo->Text(), u"a\r\nb\r\nc\r\n"_s);
    QCOMPARE(form.Field().OutLines, (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    // A paragraph that wraps past the third line loses its last part.
    form.memo->SetText(u"a\r\nb\r\n"_s + QString(25, u'x'));
    QCOMPARE(form.memo->Lines(), (QStringList { u"a"_s, u"b"_s, QString(20, u'x') }));
}

void TestMemoEdit::outLines_data()
{
    QTest::addColumn<QChar>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left") << QChar(u'L') << "abc" << QStringList { u"abc"_s };
    QTest::newRow("right: 17 blanks in front")
        << QChar(u'R') << "abc" << QStringList { QString(17, u' ') + u"abc"_s };
    QTest::newRow("right: a full line unchanged")
        << QChar(u'R') << "abcdefghijklmnopqrst" << QStringList { u"abcdefghijklmnopqrst"_s };
    QTest::newRow("the empty line after a break") << QChar(u'L') << "abc\r\n" << QStringList { u"abc"_s };
    QTest::newRow("empty memo") << QChar(u'R') << "" << QStringList {};
}

void TestMemoEdit::outLines()
{
    QFETCH(QChar, alignment);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TMemoForm form(ThreeByTwenty());
    form.Field().Alinhamento = alignment;
    form.memo->SetText(u"something else"_s);
    form.memo->SetText(text);
    QCOMPARE(form.Field().OutLines, expected);
}

void TestMemoEdit::enterSelectsAll()
{
    TMemoForm form(ThreeByTwenty());
    form.memo->SetText(u"one\r\ntwo"_s);
    QVERIFY(form.Show());
    form.other->setFocus();
    QTest::keyClick(form.other, Qt::Key_Tab);
    QVERIFY(form.memo->hasFocus());
    QCOMPARE(form.memo->SelStart(), 0);
    QCOMPARE(form.memo->SelLength(), 8);
}

void TestMemoEdit::exitOnlyWhenTheFocusMoves()
{
    TMemoForm form(ThreeByTwenty());
    QVERIFY(form.Show());
    form.memo->setFocus();
    QVERIFY(form.memo->hasFocus());
    // The window losing activation (another program, a message box) is no exit.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form.memo, &away);
    QCOMPARE(form.exits, 0);
    form.other->setFocus();
    QCOMPARE(form.exits, 1);
}

void TestMemoEdit::readOnlyMemo()
{
    // Field 1 without its own Extensode shows field 0's words.
    TMemoForm form({ MemoField(3, 20), MemoField(2, 20, 0) }, 1);
    QVERIFY(form.memo->isReadOnly());
    QVERIFY(!form.memo->OnKeyPress && !form.memo->OnChange && !form.memo->OnEnter);
    QTest::keyClicks(form.memo, u"typed"_s);
    QCOMPARE(form.memo->Text(), QString());
    form.memo->SetText(u"words"_s);
    QCOMPARE(form.Field().OutLines, QStringList {});

    QVERIFY(form.Show());
    form.memo->setFocus();
    form.other->setFocus();
    QCOMPARE(form.exits, 1);
}

void TestMemoEdit::linesBelowOne_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("0") << 0;
    QTest::newRow("-2") << -2;
}

void TestMemoEdit::linesBelowOne()
{
    // A memo of fewer than one line takes one.
    QFETCH(int, lines);
    TMemoForm form({ MemoField(lines, 5) });
    QCOMPARE(form.memo->height(), MeasureEditorChar().height() + 6);
    QTest::keyClicks(form.memo, u"abcdefg"_s);
    QCOMPARE(form.memo->Text(), u"abcde"_s);
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->Text(), u"abcde"_s);
    form.memo->clear();
    form.Paste(u"x\ny"_s);
    QCOMPARE(form.memo->Lines(), QStringList { u"x"_s });
    QCOMPARE(form.memo->CaretPos(), QPoint(1, 0));
    QCOMPARE(form.Field().OutLines, QStringList { u"x"_s });
}

void TestMemoEdit::changeWithoutFields()
{
    // With the table emptied, a change touches nothing.
    TMemoForm form(ThreeByTwenty());
    form.fields.Fields.clear();
    form.memo->SetText(u"a\r\nb\r\nc\r\nd"_s);
    QCOMPARE(form.memo->LineCount(), 4);
}

QTEST_MAIN(TestMemoEdit)
#include "tst_memo_edit.moc"
