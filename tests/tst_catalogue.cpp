// The catalogue forms/formlist.txt as the window reads it: one drop-down
// entry per line, in file order, showing the title of the first line with the
// same code; choosing an entry sets FormCode to its own line's code.

#include "fonts.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "test_support.h"
#include "tst_window_support.h"

#include <QtTest>
#include <memory>

// Checks the catalogue through a real fill-form window. Each test writes formlist.txt into the
// application folder that init() makes, then constructs TformFillForm, whose start reads it, so
// the file has to be in place before the window exists. Results are read from the drop-down cForm,
// the parallel FormList, the Intro display and FormCode, which lives outside the window and
// outlasts it. A recorder takes the place of message boxes, letting a test count them.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entries_data();
    void entries();
    void firstLineWithCodeShowsThatForm();
    void emptyCatalogue();
    void unreadableCatalogue();

private:
    std::unique_ptr<TTestAppFolder> m_folder;
    std::unique_ptr<TMessageBoxRecorder> m_boxes;
};

void TestCatalogue::initTestCase()
{
    InstallFontSubstitutes();
}

void TestCatalogue::init()
{
    // The start files are written before any window is constructed, and each test gets a new
    // folder, so a catalogue or form written by one test can't reach the next.
    m_folder = std::make_unique<TTestAppFolder>();
    m_folder->WriteStart();
    m_boxes = std::make_unique<TMessageBoxRecorder>();
}

void TestCatalogue::cleanup()
{
    m_boxes.reset();
    m_folder.reset();
}

void TestCatalogue::entries_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QStringList>("entries");
    // Parallel to entries: codes[i] is what FormCode must hold after entry i is chosen.
    QTest::addColumn<QStringList>("codes"); // FormCode when chosen; empty: the introduction

    const QString intro = QString::fromUtf8("Introdução");
    // The file has one byte per character: E7 and E3 must arrive as "ç" and "ã".
    QTest::newRow("introduction first") << QByteArray("=Introdu\xE7\xE3o\r\nA=Guia A\r\n")
                                        << QStringList { intro, "Guia A" } << QStringList { "", "A" };
    // Only the first '=' separates: "a=b=c" is code "a" and title "b=c".
    QTest::newRow("title holds '='") << QByteArray("=Intro\r\na=b=c\r\n") << QStringList { "Intro", "b=c" }
                                     << QStringList { "", "a" };
    // A line without '=' has the empty code, so it borrows the title of the first line with that
    // code, here "Intro". The blank line counts as an entry too.
    QTest::newRow("lines without '='")
        << QByteArray("=Intro\r\nsem igual\r\n\r\nx=X\r\n") << QStringList { "Intro", "Intro", "Intro", "X" }
        << QStringList { "", "", "", "x" };
    // Here the first line with the empty code is "sem igual" itself, which has no title, so the
    // entry is blank. The last line needs no line end.
    QTest::newRow("no introduction line")
        << QByteArray("sem igual\r\nx=X") << QStringList { "", "X" } << QStringList { "", "x" };
    // The title lookup ignores case, so "X" finds "x=A" and shows "A", yet choosing it sets
    // FormCode to "X" as written.
    QTest::newRow("codes differing in case")
        << QByteArray("=Intro\r\nx=A\r\nX=B\r\n") << QStringList { "Intro", "A", "A" }
        << QStringList { "", "x", "X" };
    // E7 and C7 are "ç" and "Ç"; folding only ASCII letters would show "mai" for the last entry.
    QTest::newRow("accented codes by the locale")
        << QByteArray("=Intro\r\n\xE7=min\r\n\xC7=mai\r\n") << QStringList { "Intro", "min", "min" }
        << QStringList { "", QString::fromUtf8("ç"), QString::fromUtf8("Ç") };
    QTest::newRow("a later introduction line")
        << QByteArray("A=Guia A\r\n=Intro\r\n=Outra\r\n") << QStringList { "Guia A", "Intro", "Intro" }
        << QStringList { "A", "", "" };
    QTest::newRow("blanks belong to code and title")
        << QByteArray("=Intro\r\n a = b \r\n") << QStringList { "Intro", " b " } << QStringList { "", " a " };
    // CR LF must count as one line end. Taken as two, it would add an empty line, and so another
    // "Intro" entry.
    QTest::newRow("CR, LF and CR LF")
        << QByteArray("=Intro\rA=Guia A\nB=Guia B\r\n") << QStringList { "Intro", "Guia A", "Guia B" }
        << QStringList { "", "A", "B" };
    // The length is given because the text would otherwise stop at the NUL before reaching the
    // reader: 8 + 8 + 1 + 8 bytes, plus the literal's own terminator, make 26.
    QTest::newRow("a NUL ends the text") << QByteArray("=Intro\r\nA=Guia A\0B=Guia B", 26)
                                         << QStringList { "Intro", "Guia A" } << QStringList { "", "A" };
    QTest::newRow("empty last line") << QByteArray("=Intro\r\n\r\n") << QStringList { "Intro", "Intro" }
                                     << QStringList { "", "" };
    const QByteArray longCode(300, 'L');
    // The code is cut to 255 characters, while the title after the '=' is still found.
    QTest::newRow("code of 300 characters")
        << QByteArray("=Intro\r\n" + longCode + "=Longa\r\n") << QStringList { "Intro", "Longa" }
        << QStringList { "", QString(255, u'L') };
}

void TestCatalogue::entries()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, codes);
    m_folder->Write(QStringLiteral("formlist.txt"), catalogue);

    TformFillForm w;
    QCOMPARE(w.cForm->count(), entries.size());
    QCOMPARE(w.FormList.Count(), entries.size());
    for (int i = 0; i < entries.size(); ++i)
        QCOMPARE(w.cForm->itemText(i), entries[i]);
    QCOMPARE(w.cForm->currentIndex(), 0);

    // Choosing each entry, and the introduction in between, as the user does.
    for (int i = 0; i < codes.size(); ++i) {
        w.cForm->setCurrentIndex(i);
        // setCurrentIndex() alone doesn't emit activated(), which Qt keeps for a choice made by
        // the user, so the test emits it.
        emit w.cForm->activated(i);
        QCOMPARE(FormCode.Text(), codes[i]);
        // The introduction is visible exactly when the chosen code is empty.
        QCOMPARE(w.Intro->isHidden(), !codes[i].isEmpty());
        if (codes[i].isEmpty()) {
            QVERIFY(w.scrBase->isHidden());
            QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(QStringLiteral("abre.htm")));
        }
    }
}

void TestCatalogue::firstLineWithCodeShowsThatForm()
{
    m_folder->Write(QStringLiteral("formlist.txt"), "GUIA=Guia de teste\r\n=Intro\r\n");
    // A form's files carry its code as their name, and the window opens on entry 0, so both must
    // exist before it is constructed.
    m_folder->WriteText(QStringLiteral("GUIA.txt"), QStringLiteral("CharHeight=300\r\nLineSpace=50\r\n"));
    m_folder->WritePicture(QStringLiteral("GUIA.bmp"), QSize(73, 41), "bmp");
    TformFillForm w;
    QCOMPARE(FormCode.Text(), QStringLiteral("GUIA"));
    QVERIFY(w.Intro->isHidden());
    // An empty file name shows that the introduction page wasn't loaded and then hidden.
    QVERIFY(w.Intro->CurrentFile().isEmpty());
}

void TestCatalogue::emptyCatalogue()
{
    m_folder->Write(QStringLiteral("formlist.txt"), QByteArray());
    TformFillForm w;
    QVERIFY(!w.EndedAtStart());
    // A file of no bytes gives no entry at all, not one blank entry; the index is then -1.
    QCOMPARE(w.cForm->count(), 0);
    QCOMPARE(w.cForm->currentIndex(), -1);
    QVERIFY(FormCode.IsEmpty());
    // The display is shown without a page, the editor panel hidden.
    QVERIFY(!w.Intro->isHidden());
    QVERIFY(w.Intro->CurrentFile().isEmpty());
    QVERIFY(w.Intro->toPlainText().isEmpty());
    QVERIFY(w.scrBase->isHidden());
    // An empty catalogue is no error, unlike one that can't be read.
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestCatalogue::unreadableCatalogue()
{
    const QString path = m_folder->Path(QStringLiteral("formlist.txt"));
    QFile::setPermissions(path, QFileDevice::Permissions());
    // A privileged user can open the file even now, and no error would arise to test.
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission");
    TformFillForm w;
    // The standard error box; the window opens all the same, its list empty.
    QVERIFY(!w.EndedAtStart());
    QCOMPARE(m_boxes->boxes.size(), 1);
    QVERIFY(m_boxes->boxes[0].text.contains(path));
    // The flags can also hold button bits, so only the icon's are compared.
    QCOMPARE(m_boxes->boxes[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    QCOMPARE(w.cForm->count(), 0);
    QCOMPARE(w.FormList.Count(), 0);
    QVERIFY(w.Intro->CurrentFile().isEmpty());
}

QTEST_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
