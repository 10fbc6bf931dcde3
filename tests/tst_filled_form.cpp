// Filled-in form files, driven over a stand-in for the window's editors.

#include "app_error.h"
#include "filled_form.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "string_list.h"
#include "test_support.h"
#include "win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Runs OpenFilledFormFile and SaveFilledFormFile against an in-memory set of editors that logs the
// calls changing it, so tests can check the file's bytes as well as the order of steps. Most tests
// take the window from ExampleWindow, often fill it with FillExample, write a file into the
// temporary folder, and then compare the return value, log, FormCode and editor contents. FormCode
// and FormatSettings are globals shared with the code under test: init empties the first and
// stores the second, and cleanup puts the settings back. Two guards make writing fail, one by
// locking a path and one by mounting a very small disk.
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);

// Any name but "pt_BR" gives the decimal-point locale, so a misspelt name in a data row would
// silently test that one.
QLocale LocaleNamed(const QString &name)
{
    return name == u"pt_BR" ? kBrazil : kPoint;
}

// The window as the open and save sequences see it. A form's editors are given
// by a layout per code; the numeric editors show their value as the real one
// does without the focus. Every call is logged, so that tests see the order.
class TFakeWindow : public TFilledFormEditors
{
public:
    // Holds a number beside the text shown for it. Saving reads the text through EditorText, so
    // SetNumericValue has to update both together.
    struct TNumeric
    {
        double value = 0;
        int decimals = 2;
        QString text;
    };
    // ExampleWindow fills this by position, as in { 2, 1, { 2, 2, 0 }, false }, so a field added
    // or moved here changes what those lists mean.
    struct TLayout
    {
        int memos = 0;
        int dates = 0;
        QList<int> numericDecimals;
        bool buildFails = false;
    };

    TStringList catalogue;
    // A code without a layout gets the default one from value(), which has no editors. The
    // codeLookup rows with made-up codes rely on this: they can be built without being listed
    // here.
    QHash<QString, TLayout> layouts;
    int selected = -1;
    QStringList memos;
    QStringList dates;
    QList<TNumeric> numerics;
    // Reading through Catalogue, EditorCount or EditorText leaves no entry. An empty log after a
    // save therefore means that the window was read but not changed.
    QStringList log;
    bool recalcFails = false;

    const TStringList &Catalogue() const override { return catalogue; }

    // Records the index, -1 for no entry included, and builds nothing. Building is left to
    // ChooseSelectedEntry, so the log can show a selection with no build after it.
    void SelectEntry(int index) override
    {
        selected = index;
        log << QStringLiteral("select %1").arg(index);
    }

    // Sets the global FormCode before building, so a build that throws leaves the new code in
    // place. The introduction has an empty code and returns before Build, which leaves the editors
    // of the previous form as they were.
    void ChooseSelectedEntry() override
    {
        FormCode = catalogue.Names(selected);
        if (FormCode.IsEmpty()) {
            log << QStringLiteral("intro");
            return;
        }
        log << QStringLiteral("build %1").arg(FormCode.Text());
        Build(layouts.value(FormCode));
    }

    // Replaces all editors with blank ones in the numbers the layout gives. The failure is thrown
    // before anything is replaced, and after the caller has logged "build", so a failed build is
    // still visible as the last log entry.
    void Build(const TLayout &layout)
    {
        if (layout.buildFails)
            throw TAppError(QStringLiteral("Cannot open file"), TErrorKind::InOut);
        memos = QStringList(layout.memos, QString());
        dates = QStringList(layout.dates, QString());
        numerics.clear();
        for (const int d : layout.numericDecimals)
            numerics.append({ 0, d, QString() });
    }

    int EditorCount(TEditorGroup group) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return memos.size();
        case TEditorGroup::Date:
            return dates.size();
        case TEditorGroup::Numeric:
            return numerics.size();
        }
        return 0;
    }

    // For a numeric editor this is the displayed text, not the stored number. A saved file
    // therefore carries the decimal mark of the FormatSettings in force when the value was set,
    // and an empty text for zero.
    QString EditorText(TEditorGroup group, int i) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return memos.at(i);
        case TEditorGroup::Date:
            return dates.at(i);
        case TEditorGroup::Numeric:
            return numerics.at(i).text;
        }
        return QString();
    }

    void SetEditorText(TEditorGroup group, int i, const QString &text) override
    {
        // Numbers have to come in through SetNumericValue, which keeps value and text in step; a
        // numeric group here marks the running test as failed.
        QVERIFY(group != TEditorGroup::Numeric);
        (group == TEditorGroup::Memo ? memos : dates)[i] = text;
        log << QStringLiteral("%1%2=%3").arg(GroupName(group)).arg(i).arg(text);
    }

    // Zero is shown as an empty text, and an editor with 0 decimals drops the fraction, so 12.7
    // would show "12". The text depends on FormatSettings at the moment of the call, so the locale
    // must be loaded first.
    void SetNumericValue(int i, double value) override
    {
        TNumeric &n = numerics[i];
        n.value = value;
        n.text = value == 0   ? QString()
            : n.decimals == 0 ? QString::number(qint64(value))
                              : FormatSettings.Locale.toString(value, 'f', n.decimals);
        // Seventeen significant digits identify a double exactly, and arg() without an L in the
        // placeholder ignores the locale. 1234.5 is logged as "numeric0=1234.5" under both
        // locales, so one expected log serves both.
        log << QStringLiteral("numeric%1=%2").arg(i).arg(value, 0, 'g', 17);
    }

    // A date holding anything but digits and blanks throws before the log entry is written. The
    // text itself was set by the call before, so "01x12020" leaves "date0=01x12020" in the log
    // with no "exit date0" after it.
    void ExitEditor(TEditorGroup group, int i) override
    {
        // The date editor's exit reads its pieces as whole numbers.
        if (group == TEditorGroup::Date)
            for (const QChar c : dates.at(i))
                if (!c.isDigit() && c != u' ')
                    throw TAppError(QStringLiteral("'%1' is not a valid integer value").arg(dates.at(i)),
                        TErrorKind::Convert);
        log << QStringLiteral("exit %1%2").arg(GroupName(group)).arg(i);
    }

    void Recalculate() override
    {
        if (recalcFails)
            throw TAppError(QStringLiteral("Invalid floating point operation"), TErrorKind::InvalidOp);
        log << QStringLiteral("recalc");
    }

    static QString GroupName(TEditorGroup group)
    {
        switch (group) {
        case TEditorGroup::Memo:
            return QStringLiteral("memo");
        case TEditorGroup::Date:
            return QStringLiteral("date");
        case TEditorGroup::Numeric:
            return QStringLiteral("numeric");
        }
        return QString();
    }
};

// The form of the example file: fields 0 memo (two lines), 1 date, 2 '$',
// 3 memo, 4 '$', 5 'F' without decimals.
TFakeWindow ExampleWindow()
{
    TFakeWindow w;
    // The positions matter: tests expect the introduction, with its empty code, at 0, "exemplo" at
    // 1, "outra" at 2 and "quebrada" at 3.
    w.catalogue.SetLines({ QStringLiteral("=Introdução"), QStringLiteral("exemplo=Guia de exemplo"),
        QStringLiteral("outra=Outra guia"), QStringLiteral("quebrada=Guia sem figura") });
    // Two memos, one date and three numerics. The file holds values by editor kind, first memos,
    // then dates, then numerics, and not in the field order given above.
    w.layouts.insert(QStringLiteral("exemplo"), { 2, 1, { 2, 2, 0 }, false });
    w.layouts.insert(QStringLiteral("outra"), { 1, 0, { 2 }, false });
    w.layouts.insert(QStringLiteral("quebrada"), { 1, 0, {}, true });
    return w;
}

// The example's entries, as the user leaves them.
void FillExample(TFakeWindow &w)
{
    // Sets the selection, FormCode and the editors directly instead of through
    // ChooseSelectedEntry. Tests comparing saved bytes must load their locale before calling this,
    // because the numeric texts are formatted here.
    w.selected = 1;
    FormCode = QStringLiteral("exemplo");
    w.Build(w.layouts.value(FormCode));
    w.memos = { QStringLiteral("RUA DAS FLORES, 100\r\nCENTRO"), QString() };
    w.dates = { QStringLiteral("05032003") };
    w.SetNumericValue(0, 1234.50);
    w.SetNumericValue(1, 0);
    w.SetNumericValue(2, 12);
    // Removes the entries made by the filling itself, so that a test sees just what the open or
    // save did.
    w.log.clear();
}

// Makes a file or folder read-only for this process: without write permission
// for a user, with the immutable attribute for root, whom permissions don't stop.
class TReadOnlyGuard
{
public:
    explicit TReadOnlyGuard(const QString &path)
        : m_path(path)
    {
        m_permissions = QFile::permissions(path);
        // A folder loses every permission, so it can be neither listed nor entered by an ordinary
        // user; a file stays readable for its owner. The old permissions were read just before,
        // for Release to restore.
        QFile::setPermissions(path,
            QFileInfo(path).isDir() ? QFileDevice::Permissions()
                                    : QFileDevice::ReadOwner | QFileDevice::ReadUser);
        // The attribute comes after the permissions because an immutable file refuses a change of
        // permissions. Release undoes the two in the opposite order for the same reason.
        m_immutable = geteuid() == 0 && SetImmutable(true);
        // For root the guard counts as working only if the attribute was set, which some file
        // systems refuse. The test skips itself when ok() is false.
        m_ok = geteuid() != 0 || m_immutable;
    }
    ~TReadOnlyGuard() { Release(); }
    // May run more than once: the attribute is cleared the first time, and a later call just sets
    // the same permissions again.
    void Release()
    {
        if (m_immutable)
            SetImmutable(false);
        m_immutable = false;
        QFile::setPermissions(m_path, m_permissions);
    }
    bool ok() const { return m_ok; }

private:
    bool SetImmutable(bool on)
    {
        // Opening for reading is enough to change the attribute, and it is the one mode that works
        // for a folder too.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        // The current flags are read first and a single bit is changed, so other attributes of the
        // file survive. False means that the open or one of the two ioctl calls failed.
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
    bool m_ok = false;
};

// A small tmpfs, mounted for one test and always unmounted again.
class TSmallDisk
{
public:
    TSmallDisk(const QString &path, const char *options)
        : m_path(QFile::encodeName(path))
    {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
        // Read at once, before another call can overwrite errno. It has a meaning only when
        // mounted() is false.
        m_error = errno;
    }
    ~TSmallDisk()
    {
        // An ordinary unmount fails while something still uses the disk. The lazy one then
        // detaches it from the folder, so that the temporary folder around it can be deleted.
        if (m_mounted && ::umount(m_path.constData()) != 0)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return QString::fromLocal8Bit(strerror(m_error)); }

private:
    QByteArray m_path;
    bool m_mounted = false;
    int m_error = 0;
};

} // namespace

class TestFilledForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numericCleanUp_data();
    void numericCleanUp();
    void cutValues_data();
    void cutValues();
    void fileText_data();
    void fileText();

    void exampleSaved_data();
    void exampleSaved();
    void exampleOpened_data();
    void exampleOpened();
    void valueCount_data();
    void valueCount();
    void codeLookup_data();
    void codeLookup();
    void emptyFirstLineShowsIntroduction();
    void codeOutsideCatalogueNeverReachesFileNames();
    void openStopsAtFailure_data();
    void openStopsAtFailure();
    void unreadableFile_data();
    void unreadableFile();

    void saveReplacesWholeFile();
    void saveFailureKeepsOldFile_data();
    void saveFailureKeepsOldFile();
    void saveOnFullDisk();

private:
    TFormatSettings m_settings = FormatSettings;
    // One folder serves the whole run, so the test functions use different file names. Rows of one
    // test share a name and overwrite the file of the row before.
    QTemporaryDir m_dir;
};

// Qt Test calls this before every data row, not just once per test function, so no row starts with
// the form code the previous one left.
void TestFilledForm::init()
{
    QVERIFY(m_dir.isValid());
    m_settings = FormatSettings;
    FormCode = QString();
}

// Runs after a failed check too, so a locale loaded by one row does not carry over to the next.
void TestFilledForm::cleanup()
{
    FormatSettings = m_settings;
}

// The rows together fix one rule: the first character is kept as it is, the last non-digit after
// it becomes the decimal separator, and other non-digits go, except a minus. "1-2-3" becomes
// "1-2,3", and "abc" becomes "a,".
void TestFilledForm::numericCleanUp_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<double>("number"); // NaN: not a number, the open fails

    const double fails = qQNaN();
    const auto row
        = [](const char *name, const QString &value, const char *locale, const QString &cleaned,
              double number) { QTest::newRow(name) << value << QString(locale) << cleaned << number; };
    row("1.234,50 comma", "1.234,50", "pt_BR", "1234,50", 1234.5);
    row("1.234,50 point", "1.234,50", "en_US", "1234.50", 1234.5);
    row("1,234.50 comma", "1,234.50", "pt_BR", "1234,50", 1234.5);
    row("1,234.50 point", "1,234.50", "en_US", "1234.50", 1234.5);
    row("-1.234.567,89 comma", "-1.234.567,89", "pt_BR", "-1234567,89", -1234567.89);
    row("-1.234.567,89 point", "-1.234.567,89", "en_US", "-1234567.89", -1234567.89);
    // A lone dot is read as the decimal mark even under a decimal comma, so this gives 1.234 and
    // not 1234.
    row("1.234 comma is no thousand", "1.234", "pt_BR", "1,234", 1.234);
    row("1.234 point", "1.234", "en_US", "1.234", 1.234);
    row("digits only", "12", "pt_BR", "12", 12.0);
    row("typed with the focus", "1234,5", "pt_BR", "1234,5", 1234.5);
    // The dot stands first, so it is not turned into a comma, and the result is no number here.
    // The next row starts with the comma itself and reads as 0.5.
    row("first character kept: .5 comma", ".5", "pt_BR", ".5", fails);
    row("first character kept: ,5 comma", ",5", "pt_BR", ",5", 0.5);
    row("letters", "abc", "pt_BR", "a,", fails);
    row("trailing minus becomes separator", "5-", "pt_BR", "5,", 5.0);
    row("inner minus stays", "1-2-3", "pt_BR", "1-2,3", fails);
    row("minus alone", "-", "pt_BR", "-", fails);
    row("plus sign", "+7", "pt_BR", "+7", 7.0);
    row("beyond the editor's range", QString(400, u'9'), "pt_BR", QString(400, u'9'), fails);
    // The editor shows the largest double with 18 significant digits, a little above it.
    const QString zeros(291, u'0');
    row("largest double as shown", "179769313486231571" + zeros + ",00", "pt_BR",
        "179769313486231571" + zeros + ",00", DBL_MAX);
    // DBL_MAX is about 1.7976931348623157081e308, and numbers from about 1.7976931348623158079e308
    // on round to infinity. The row above, ending in 571, lies below that limit and rounds to
    // DBL_MAX; this one, ending in 581, lies past it and has no value.
    row("past the largest double", "179769313486231581" + zeros, "pt_BR", "179769313486231581" + zeros,
        fails);
}

void TestFilledForm::numericCleanUp()
{
    QFETCH(QString, value);
    QFETCH(QString, locale);
    QFETCH(QString, cleaned);
    QFETCH(double, number);

    // Must come first: the separator is taken from FormatSettings below, and FilledNumericValue is
    // given no locale of its own.
    LoadFormatSettings(LocaleNamed(locale));
    QCOMPARE(CleanNumericValue(value, FormatSettings.DecimalSeparator), cleaned);
    const std::optional<double> v = FilledNumericValue(value);
    // NaN compares unequal even to itself, so the failing rows have to be told apart with isnan.
    if (std::isnan(number)) {
        QVERIFY2(!v, qPrintable(QString::number(v.value_or(0))));
    } else {
        QVERIFY(v);
        QCOMPARE(*v, number);
    }
}

// A value runs from the previous '#' to the next one, across lines joined by CR LF, and loses
// codes 0 to 32 at both ends. Several rows ask for more values than the lines hold, to show that
// the surplus ones come out empty.
void TestFilledForm::cutValues_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("values"); // as many as are asked for

    QTest::newRow("one per line") << QStringList { "a#", "#", "b#" } << QStringList { "a", "", "b", "" };
    QTest::newRow("two on one line") << QStringList { "a#b#" } << QStringList { "a", "b", "" };
    QTest::newRow("value begins after the previous #")
        << QStringList { "a#b", "c#" } << QStringList { "a", "b\r\nc" };
    QTest::newRow("multi-line value keeps CR LF") << QStringList { "RUA DAS FLORES, 100", "CENTRO#" }
                                                  << QStringList { "RUA DAS FLORES, 100\r\nCENTRO" };
    // The empty first line adds a line break before the value, and the \x01 and blank follow it;
    // all are cut off, while the blank between x and y stays.
    QTest::newRow("codes 0 to 32 trimmed")
        << QStringList { "", "  \tx y\x01 ", "#" } << QStringList { "x y", "" };
    QTest::newRow("value ending in a line break") << QStringList { "a", "#" } << QStringList { "a", "" };
    QTest::newRow("text after the last # is no value")
        << QStringList { "a#tail" } << QStringList { "a", "", "" };
    QTest::newRow("no # at all") << QStringList { "abc", "def" } << QStringList { "", "" };
    QTest::newRow("no lines") << QStringList {} << QStringList { "" };
}

void TestFilledForm::cutValues()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, values);

    TFilledFormValues cutter(lines);
    QStringList got;
    // Next() gives no sign of the end: a missing value and an empty one both come back as "". The
    // caller has to know how many it wants.
    for (int i = 0; i < values.size(); ++i)
        got << cutter.Next();
    QCOMPARE(got, values);
}

// The text is the code line followed by the values, each closed by '#' and CR LF. Breaks inside a
// value are all written as CR LF, whatever they were before.
void TestFilledForm::fileText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no editors") << "x" << QStringList {} << QByteArray("x\r\n");
    QTest::newRow("empty values") << "x" << QStringList { "", "" } << QByteArray("x\r\n#\r\n#\r\n");
    QTest::newRow("LF, CR and CR LF breaks")
        << "x" << QStringList { "a\nb\rc\r\nd" } << QByteArray("x\r\na\r\nb\r\nc\r\nd#\r\n");
    // The break before the '#' is written, but reading trims it again: cutValues gets plain "a"
    // from these same lines.
    QTest::newRow("value ending in a break")
        << "x" << QStringList { "a\r\n" } << QByteArray("x\r\na\r\n#\r\n");
    QTest::newRow("blank lines kept")
        << "x" << QStringList { "\n\na  " } << QByteArray("x\r\n\r\n\r\na  #\r\n");
    QTest::newRow("NUL dropped") << "x" << QStringList { QString("a") + QChar(0) + "b", "c" }
                                 << QByteArray("x\r\nab#\r\nc#\r\n");
    // The literal is split after \xf3 because a hex escape takes in every hex digit that follows,
    // and the d of "digo" is one.
    QTest::newRow("Windows-1252") << "código" << QStringList { "SÃO JOÃO – nº 5" }
                                  << QByteArray("c\xf3"
                                                "digo\r\nS\xc3O JO\xc3O \x96 n\xba 5#\r\n");
}

void TestFilledForm::fileText()
{
    QFETCH(QString, code);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, bytes);

    QCOMPARE(EncodeWin1252(FilledFormText(code, values)), bytes);
}

void TestFilledForm::exampleSaved_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("fixture");

    QTest::newRow("decimal comma") << QStringLiteral("pt_BR") << QStringLiteral("pvn/example_ptbr.pvn");
    QTest::newRow("decimal point") << QStringLiteral("en_US") << QStringLiteral("pvn/example_point.pvn");
}

void TestFilledForm::exampleSaved()
{
    QFETCH(QString, locale);
    QFETCH(QString, fixture);

    LoadFormatSettings(LocaleNamed(locale));
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    const QString path = m_dir.filePath(QStringLiteral("example.pvn"));
    QVERIFY(SaveFilledFormFile(w, path));
    // Each locale has its own expected file, because the numbers are saved as displayed.
    QCOMPARE(ReadFileBytes(path), ReadFileBytes(TestDataPath(fixture)));
    QCOMPARE(FormCode.Text(), QStringLiteral("exemplo"));
    QVERIFY(w.log.isEmpty()); // saving changes nothing in the window
}

void TestFilledForm::exampleOpened_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray comma = ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_ptbr.pvn")));
    const QByteArray point = ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_point.pvn")));
    // Both files are opened under both locales, since a form saved with one decimal mark has to
    // open on a system using the other.
    for (const char *locale : { "pt_BR", "en_US" }) {
        QTest::addRow("comma file, %s", locale) << locale << comma;
        QTest::addRow("point file, %s", locale) << locale << point;
        // replace() changes its object, so it works on a copy; the rows after this one still need
        // the original bytes.
        QTest::addRow("LF ends, %s", locale) << locale << QByteArray(comma).replace("\r\n", "\n");
        QTest::addRow("CR ends, %s", locale) << locale << QByteArray(point).replace("\r\n", "\r");
        QTest::addRow("no final line end, %s", locale) << locale << comma.chopped(2);
        // The length of 4 is given because a NUL would otherwise end the string at once. The "99#"
        // behind it must leave no trace in the expected log.
        QTest::addRow("after a NUL, %s", locale) << locale
                                                 << comma
                + QByteArray("\0"
                             "99#",
                    4);
    }
}

void TestFilledForm::exampleOpened()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, bytes);

    LoadFormatSettings(LocaleNamed(locale));
    const QString path = m_dir.filePath(QStringLiteral("open.pvn"));
    QVERIFY(WriteFileBytes(path, bytes));
    TFakeWindow w = ExampleWindow();
    // Starts with another form on show, one memo holding old text, so the test proves that the
    // editors are rebuilt before the values go in.
    FormCode = QStringLiteral("outra");
    w.selected = 2;
    w.Build(w.layouts.value(FormCode));
    w.memos = { QStringLiteral("old") };

    QVERIFY(OpenFilledFormFile(w, path));
    // The required order: select, build, then memos, dates and numerics, each editor's exit
    // handler directly after its value, and a single recalculation at the end.
    QCOMPARE(w.log,
        (QStringList { "select 1", "build exemplo", "memo0=RUA DAS FLORES, 100\r\nCENTRO", "exit memo0",
            "memo1=", "exit memo1", "date0=05032003", "exit date0", "numeric0=1234.5", "exit numeric0",
            "numeric1=0", "exit numeric1", "numeric2=12", "exit numeric2", "recalc" }));
    QCOMPARE(FormCode.Text(), QStringLiteral("exemplo"));
    QCOMPARE(w.selected, 1);

    // What opens saves again to the same file of this locale.
    const QString again = m_dir.filePath(QStringLiteral("again.pvn"));
    // The numbers now have this locale's decimal mark, so a point file opened under pt_BR is saved
    // as the comma file.
    QVERIFY(SaveFilledFormFile(w, again));
    const QString fixture = locale == u"pt_BR" ? QStringLiteral("pvn/example_ptbr.pvn")
                                               : QStringLiteral("pvn/example_point.pvn");
    QCOMPARE(ReadFileBytes(again), ReadFileBytes(TestDataPath(fixture)));
}

void TestFilledForm::valueCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("memos");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<double>>("numbers");

    QTest::newRow("fewer values") << QByteArray("exemplo\r\nA#\r\nB#\r\n01012020#\r\n5#\r\n")
                                  << QStringList { "A", "B" } << QStringList { "01012020" }
                                  << QList<double> { 5, 0, 0 };
    // Eight values meet six editors: A and B fill the memos, 01012020 the date, 1 to 3 the
    // numerics, and 4 and 5 are ignored.
    QTest::newRow("more values") << QByteArray("exemplo\r\nA#B#01012020#1#2#3#4#5#\r\n")
                                 << QStringList { "A", "B" } << QStringList { "01012020" }
                                 << QList<double> { 1, 2, 3 };
    QTest::newRow("only the code line") << QByteArray("exemplo\r\n") << QStringList { "", "" }
                                        << QStringList { "" } << QList<double> { 0, 0, 0 };
    QTest::newRow("code line without line end")
        << QByteArray("exemplo") << QStringList { "", "" } << QStringList { "" } << QList<double> { 0, 0, 0 };
}

void TestFilledForm::valueCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, memos);
    QFETCH(QStringList, dates);
    QFETCH(QList<double>, numbers);

    LoadFormatSettings(kBrazil);
    const QString path = m_dir.filePath(QStringLiteral("count.pvn"));
    QVERIFY(WriteFileBytes(path, bytes));
    TFakeWindow w = ExampleWindow();
    QVERIFY(OpenFilledFormFile(w, path));
    QCOMPARE(w.memos, memos);
    QCOMPARE(w.dates, dates);
    QList<double> got;
    for (const auto &n : w.numerics)
        got << n.value;
    QCOMPARE(got, numbers);
    // Every editor got its exit handler, a value or not.
    for (const char *exit : { "exit memo1", "exit date0", "exit numeric2" })
        QVERIFY2(w.log.contains(QLatin1String(exit)), exit);
    QCOMPARE(w.log.last(), QStringLiteral("recalc"));
}

// The code has to match exactly: case counts, and blanks are not trimmed. Only the length is
// adjusted, by cutting the file's first line to 255 characters.
void TestFilledForm::codeLookup_data()
{
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<int>("entry"); // -1: no entry found

    const QStringList catalogue { "=Introdução", "exemplo=Guia de exemplo", "outra=Outra guia" };
    QTest::newRow("exact") << catalogue << QByteArray("exemplo") << 1;
    QTest::newRow("other case") << catalogue << QByteArray("EXEMPLO") << -1;
    QTest::newRow("trailing blank") << catalogue << QByteArray("exemplo ") << -1;
    QTest::newRow("leading blank") << catalogue << QByteArray(" exemplo") << -1;
    QTest::newRow("code with the title") << catalogue << QByteArray("exemplo=Guia de exemplo") << -1;
    QTest::newRow("same code twice: the first")
        << QStringList { "=Introdução", "outra=Outra guia", "exemplo=A", "exemplo=B" }
        << QByteArray("exemplo") << 2;
    QTest::newRow("code cut to 255") << QStringList { QString(255, u'c') + "=Longa" } << QByteArray(300, 'c')
                                     << 0;
    // The line from the file is cut to 255 characters but the catalogue code is not, so 255 are
    // compared with 300 and the entry cannot be found.
    QTest::newRow("catalogue code longer than 255")
        << QStringList { QString(300, u'c') + "=Longa" } << QByteArray(300, 'c') << -1;
    QTest::newRow("Windows-1252 code") << QStringList { "ação=Guia" } << QByteArray("a\xe7\xe3o") << 0;
}

void TestFilledForm::codeLookup()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QByteArray, firstLine);
    QFETCH(int, entry);

    TFakeWindow w = ExampleWindow();
    w.catalogue.SetLines(catalogue);
    QCOMPARE(FindCatalogueEntry(w.catalogue, DecodeWin1252(firstLine).left(255)), entry);

    // This code is in none of the catalogues, so finding it afterwards proves that a failed lookup
    // left FormCode alone. The selection does change, from 0 to -1.
    FormCode = QStringLiteral("antes");
    w.selected = 0;
    const QString path = m_dir.filePath(QStringLiteral("code.pvn"));
    QVERIFY(WriteFileBytes(path, firstLine + "\r\nA#\r\n"));
    const bool opened = OpenFilledFormFile(w, path);
    QCOMPARE(w.selected, entry);
    if (entry < 0) {
        QVERIFY(!opened);
        QCOMPARE(w.log, QStringList { "select -1" }); // nothing rebuilt, no value read
        QCOMPARE(FormCode.Text(), QStringLiteral("antes"));
    } else {
        QVERIFY(opened);
        QCOMPARE(w.log.at(1), QStringLiteral("build ") + w.catalogue.Names(entry).left(255));
        QCOMPARE(FormCode.Text(), w.catalogue.Names(entry).left(255));
    }
}

void TestFilledForm::emptyFirstLineShowsIntroduction()
{
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    const QStringList memos = w.memos;

    const QString path = m_dir.filePath(QStringLiteral("intro.pvn"));
    QVERIFY(WriteFileBytes(path, "\r\nOUTRA COISA#\r\n01012020#\r\n5#\r\n"));
    // An empty code is found like any other, at the introduction's entry, so the open succeeds
    // although none of the three values is used.
    QVERIFY(OpenFilledFormFile(w, path));
    QCOMPARE(w.selected, 0);
    QCOMPARE(FormCode.Text(), QString());
    // The hidden editors of the form shown before get nothing of the file.
    QCOMPARE(w.log, (QStringList { "select 0", "intro" }));
    QCOMPARE(w.memos, memos);
}

void TestFilledForm::codeOutsideCatalogueNeverReachesFileNames()
{
    LoadFormatSettings(kBrazil);
    TFakeWindow w = ExampleWindow();
    FillExample(w);

    const QString path = m_dir.filePath(QStringLiteral("evil.pvn"));
    QVERIFY(WriteFileBytes(path, "../../x\r\nA#\r\n"));
    QVERIFY(!OpenFilledFormFile(w, path));
    // The selection is gone while the old form stays on show. The save below still works because
    // it takes the code from FormCode, not from the selected entry.
    QCOMPARE(w.selected, -1);
    QCOMPARE(FormCode.Text(), QStringLiteral("exemplo"));
    QCOMPARE(w.memos.first(), QStringLiteral("RUA DAS FLORES, 100\r\nCENTRO"));

    // A later save writes the form still shown, under its own code.
    const QString saved = m_dir.filePath(QStringLiteral("after.pvn"));
    QVERIFY(SaveFilledFormFile(w, saved));
    QCOMPARE(ReadFileBytes(saved), ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_ptbr.pvn"))));
}

void TestFilledForm::openStopsAtFailure_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("log");

    // What every row has done once the memos and the date are in; the first two rows stop right
    // there, at the first numeric value.
    const QStringList beforeNumerics { "select 1", "build exemplo", "memo0=A", "exit memo0", "memo1=B",
        "exit memo1", "date0=01012020", "exit date0" };
    QTest::newRow(".5 under a decimal comma")
        << "pt_BR" << QByteArray("exemplo\r\nA#B#01012020#.5#7#8#\r\n") << beforeNumerics;
    QTest::newRow("letters") << "pt_BR" << QByteArray("exemplo\r\nA#B#01012020#dez#7#8#\r\n")
                             << beforeNumerics;
    // "1.5" is accepted and its editor left before "x1" is read, so values are converted one at a
    // time and not checked in advance.
    QTest::newRow("letters in the second numeric")
        << "en_US" << QByteArray("exemplo\r\nA#B#01012020#1.5#x1#8#\r\n")
        << beforeNumerics + QStringList { "numeric0=1.5", "exit numeric0" };
    QTest::newRow("date the exit handler cannot read")
        << "pt_BR" << QByteArray("exemplo\r\nA#B#01x12020#1#\r\n")
        << QStringList { "select 1", "build exemplo", "memo0=A", "exit memo0", "memo1=B", "exit memo1",
               "date0=01x12020" };
    QTest::newRow("rebuild fails") << "pt_BR" << QByteArray("quebrada\r\nA#\r\n")
                                   << QStringList { "select 3", "build quebrada" };
}

void TestFilledForm::openStopsAtFailure()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, log);

    LoadFormatSettings(LocaleNamed(locale));
    TMessageBoxRecorder boxes;
    const QString path = m_dir.filePath(QStringLiteral("fail.pvn"));
    QVERIFY(WriteFileBytes(path, bytes));
    TFakeWindow w = ExampleWindow();
    // The errors thrown by the window's Build and ExitEditor do not get out of the open; they end
    // as a plain false, without a message box.
    QVERIFY(!OpenFilledFormFile(w, path));
    QCOMPARE(w.log, log); // no final recalculation
    QVERIFY(boxes.boxes.isEmpty());
    if (w.log.contains(QStringLiteral("exit date0"))) {
        // Editors before the failure keep their values, those after it stay empty.
        QCOMPARE(w.memos, (QStringList { "A", "B" }));
        QCOMPARE(w.numerics.last().text, QString());
    }
}

void TestFilledForm::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // written when not null

    QTest::newRow("missing") << "missing.pvn" << QByteArray();
    // QByteArray("") is empty but not null, so the file is created with no bytes. The null
    // QByteArray() in the missing and folder rows means that no file is written.
    QTest::newRow("empty") << "empty.pvn" << QByteArray("");
    QTest::newRow("NUL first") << "nul.pvn" << QByteArray("\0exemplo\r\n", 10);
    QTest::newRow("a folder") << "folder.pvn" << QByteArray();
}

void TestFilledForm::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const QString path = m_dir.filePath(name);
    if (name == u"folder.pvn")
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    else if (!bytes.isNull())
        QVERIFY(WriteFileBytes(path, bytes));
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    QVERIFY(!OpenFilledFormFile(w, path));
    // The file is read and judged before the window is touched, so the form on show survives a
    // file that cannot be used.
    QVERIFY(w.log.isEmpty()); // not even the selection changes
    QCOMPARE(FormCode.Text(), QStringLiteral("exemplo"));
}

void TestFilledForm::saveReplacesWholeFile()
{
    LoadFormatSettings(kBrazil);
    const QString path = m_dir.filePath(QStringLiteral("replace.pvn"));
    // Much longer than the form's text, so writing over the start without dropping the rest would
    // leave z's at the end and fail the comparison.
    QVERIFY(WriteFileBytes(path, QByteArray(10000, 'z')));
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    QVERIFY(SaveFilledFormFile(w, path));
    QCOMPARE(ReadFileBytes(path), ReadFileBytes(TestDataPath(QStringLiteral("pvn/example_ptbr.pvn"))));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("replace*") }, QDir::Files | QDir::Hidden),
        QStringList { "replace.pvn" });
}

void TestFilledForm::saveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("locked"); // what is made read-only: "file", "folder" or nothing
    QTest::addColumn<bool>("folderExists");

    QTest::newRow("read-only file") << "file" << true;
    QTest::newRow("folder without access") << "folder" << true;
    QTest::newRow("missing folder") << "" << false;
}

void TestFilledForm::saveFailureKeepsOldFile()
{
    QFETCH(QString, locked);
    QFETCH(bool, folderExists);

    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/guia.pvn");
    const QByteArray old("antiga\r\nA#\r\n");
    if (folderExists) {
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
        QVERIFY(WriteFileBytes(path, old));
    }
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    {
        // Lives in an inner block so that the lock is released before the checks below, which have
        // to read the file and list the folder.
        std::optional<TReadOnlyGuard> guard;
        if (!locked.isEmpty()) {
            // Built in place on purpose: a temporary copied into the optional would unlock the
            // path again when it was destroyed.
            guard.emplace(locked == u"file" ? path : folder);
            if (!guard->ok())
                QSKIP("cannot make the file read-only: no immutable attribute on this file system for root");
        }
        QVERIFY(!SaveFilledFormFile(w, path));
    }
    if (folderExists) {
        QCOMPARE(ReadFileBytes(path), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "guia.pvn" });
        // The next row creates the same folder, and the last one needs it to be absent.
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        // Saving does not create a missing folder.
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void TestFilledForm::saveOnFullDisk()
{
    if (geteuid() != 0)
        QSKIP("the full disk needs a small tmpfs, and mounting one needs root; run the test as root");
    const QString folder = m_dir.filePath(QStringLiteral("small"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("small")));
    // Mounted over the folder before the old file is written, so the file lies on the small disk.
    // It is unmounted at the end of the function, before m_dir deletes its contents.
    TSmallDisk disk(folder, "size=64k,mode=0755");
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + disk.error()));

    const QString path = folder + QStringLiteral("/guia.pvn");
    const QByteArray old("antiga\r\nA#\r\n");
    QVERIFY(WriteFileBytes(path, old));

    // A form whose text is larger than the whole disk.
    TFakeWindow w = ExampleWindow();
    FillExample(w);
    // About 200 KB of text at one byte per character, against a disk of 64 KB, so the write is
    // bound to run out of space.
    w.memos[1] = QString(200 * 1024, u'x');
    QVERIFY(!SaveFilledFormFile(w, path));
    QCOMPARE(ReadFileBytes(path), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "guia.pvn" });

    // The same disk takes a form that fits.
    w.memos[1] = QStringLiteral("curto");
    // Succeeding here also shows that the failed attempt gave its space back.
    QVERIFY(SaveFilledFormFile(w, path));
    QVERIFY(ReadFileBytes(path).contains("curto#"));
}

// No GUI application is started: the fake window is a plain object, and no test here creates a
// widget.
QTEST_GUILESS_MAIN(TestFilledForm)
#include "tst_filled_form.moc"
