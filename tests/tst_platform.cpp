// The small layer over Qt that every data file and every message goes
// through: the code page, the name/value list, the conversions, the message
// boxes and the display colour count.

#include "conversions.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "message_box.h"
#include "string_list.h"
#include "test_support.h"
#include "win1252.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

// Checks the helper functions one at a time, mostly from tables: a _data slot fills the rows and
// the slot of the same name runs once for each. The state the tests share is the global
// FormatSettings, which some of them overwrite.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void win1252RoundTripsEveryByte();
    void win1252Mapping_data();
    void win1252Mapping();
    void win1252EncodesForeignCharacters_data();
    void win1252EncodesForeignCharacters();

    void splitLines_data();
    void splitLines();
    void loadFromFileReadsSingleByteText();
    void loadFromMissingFileLeavesListEmpty();
    void nameValueLookup_data();
    void nameValueLookup();

    void tryStrToInt_data();
    void tryStrToInt();
    void tryStrToFloat_data();
    void tryStrToFloat();
    void tryStrToFloatKeepsExtendedPrecision();
    void strToFlag_data();
    void strToFlag();
    void strToLetter_data();
    void strToLetter();

    void errorBoxText_data();
    void errorBoxText();
    void messageBoxReachesHandlerWithTitle();
    void errorBoxIsCaptionedAndHasItsIcon();

    void powerOfTwo_data();
    void powerOfTwo();
    void colorCountForDepth_data();
    void colorCountForDepth();
    void screenColorCountOfRealScreen();

    void formatSettingsFromLocale_data();
    void formatSettingsFromLocale();

private:
    // The settings found at the start, before a test loads a locale of its own.
    TFormatSettings m_savedSettings;
};

void TestPlatform::initTestCase()
{
    m_savedSettings = FormatSettings;
}

void TestPlatform::cleanup()
{
    // Runs after each test and each data row, also after a failed one, so a locale loaded by one
    // row can't change how the next reads numbers.
    FormatSettings = m_savedSettings;
}

// --- Windows-1252 -----------------------------------------------------------

void TestPlatform::win1252RoundTripsEveryByte()
{
    // All 256 byte values in order, NUL included. Since encoding the decoded text gives the same
    // bytes back, no two bytes can share a character.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeWin1252(all);
    // One UTF-16 unit for each byte: nothing is dropped, not even NUL or the five bytes the code
    // page leaves undefined.
    QCOMPARE(text.size(), 256);
    QCOMPARE(EncodeWin1252(text), all);
    for (const QChar c : text)
        QVERIFY2(IsWin1252Representable(c), qPrintable(QString::number(c.unicode(), 16)));
}

void TestPlatform::win1252Mapping_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("0x00 NUL") << 0x00 << 0x0000;
    QTest::newRow("0x41 A") << 0x41 << 0x0041;
    QTest::newRow("0x7F") << 0x7F << 0x007F;
    QTest::newRow("0x80 euro") << 0x80 << 0x20AC;
    // The undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D decode to the control character of the
    // same number, so data that holds them is not lost on the way through. From 0xA0 on, byte and
    // code point are equal again.
    QTest::newRow("0x81 undefined") << 0x81 << 0x0081;
    QTest::newRow("0x82 low quote") << 0x82 << 0x201A;
    QTest::newRow("0x85 ellipsis") << 0x85 << 0x2026;
    QTest::newRow("0x8A S caron") << 0x8A << 0x0160;
    QTest::newRow("0x8D undefined") << 0x8D << 0x008D;
    QTest::newRow("0x8F undefined") << 0x8F << 0x008F;
    QTest::newRow("0x90 undefined") << 0x90 << 0x0090;
    QTest::newRow("0x93 left double quote") << 0x93 << 0x201C;
    QTest::newRow("0x94 right double quote") << 0x94 << 0x201D;
    QTest::newRow("0x96 en dash") << 0x96 << 0x2013;
    QTest::newRow("0x99 trade mark") << 0x99 << 0x2122;
    QTest::newRow("0x9D undefined") << 0x9D << 0x009D;
    QTest::newRow("0x9F Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("0xA0 no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("0xC7 C cedilla") << 0xC7 << 0x00C7;
    QTest::newRow("0xE3 a tilde") << 0xE3 << 0x00E3;
    QTest::newRow("0xFF y diaeresis") << 0xFF << 0x00FF;
}

void TestPlatform::win1252Mapping()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    // The length is given explicitly because the 0x00 row would be an empty array if it were built
    // from a C string.
    const QString decoded = DecodeWin1252(QByteArray(1, char(byte)));
    QCOMPARE(decoded, QString(QChar(char16_t(unicode))));
    QCOMPARE(EncodeWin1252(decoded), QByteArray(1, char(byte)));
}

void TestPlatform::win1252EncodesForeignCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // U+0080 is no character of the code page: byte 0x80 is the euro sign.
    QTest::newRow("C1 control not in the page") << QString(QChar(0x0080)) << QByteArray("?");
    // A character the code page lacks becomes one '?', and its neighbours stay where they were.
    QTest::newRow("CJK") << QStringLiteral(u"a\u4E2Db") << QByteArray("a?b");
    QTest::newRow("greek") << QStringLiteral(u"\u03A9") << QByteArray("?");
    QTest::newRow("outside 16 bits is one character") << QStringLiteral(u"x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    QTest::newRow("portuguese") << QStringLiteral(u"Ação") << QByteArray("A\xE7\xE3o");
}

void TestPlatform::win1252EncodesForeignCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeWin1252(text), bytes);
}

// --- TStringList ------------------------------------------------------------

void TestPlatform::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // A line end closes a line and does not open another, so no text gives no lines, "a\r\n" gives
    // one and "\r\n" gives a single empty line.
    QTest::newRow("empty text") << QString() << QStringList();
    QTest::newRow("no line end") << QString("a") << QStringList { "a" };
    QTest::newRow("CR LF") << QString("a\r\nb") << QStringList { "a", "b" };
    QTest::newRow("lone CR") << QString("a\rb") << QStringList { "a", "b" };
    QTest::newRow("lone LF") << QString("a\nb") << QStringList { "a", "b" };
    QTest::newRow("mixed ends") << QString("a\rb\nc\r\nd") << QStringList { "a", "b", "c", "d" };
    // Only CR followed by LF counts as one end. Here LF closes "a" and CR closes an empty line. In
    // the next row the first CR stands alone and the second pairs with the LF, with the same
    // result.
    QTest::newRow("LF CR is two ends") << QString("a\n\rb") << QStringList { "a", "", "b" };
    QTest::newRow("CR CR LF") << QString("a\r\r\nb") << QStringList { "a", "", "b" };
    QTest::newRow("end after last line adds none") << QString("a\r\nb\r\n") << QStringList { "a", "b" };
    QTest::newRow("lone CR at the end") << QString("a\r") << QStringList { "a" };
    QTest::newRow("empty lines are lines") << QString("a\n\n\nb") << QStringList { "a", "", "", "b" };
    // The first LF closes "a" and the second closes an empty line, which is kept; nothing follows,
    // so there is no third line.
    QTest::newRow("trailing empty line") << QString("a\n\n") << QStringList { "a", "" };
    QTest::newRow("only a line end") << QString("\r\n") << QStringList { "" };
    // The NUL is added as a QChar so that it really is inside the string. The text is cut there:
    // "b=2" still counts as a line although no line end follows it, and "c=3" is gone.
    QTest::newRow("NUL ends the text")
        << QString(QStringLiteral("a=1\nb=2") + QChar(0) + "\nc=3") << QStringList { "a=1", "b=2" };
    QTest::newRow("NUL mid-line") << QString(QStringLiteral("ab") + QChar(0) + "cd") << QStringList { "ab" };
    QTest::newRow("NUL first") << QString(QChar(0)) + "abc" << QStringList();
    QTest::newRow("blanks kept") << QString("  a = b  \n") << QStringList { "  a = b  " };
}

void TestPlatform::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The static function and a filled list must agree, so each row is checked both ways.
    QCOMPARE(TStringList::SplitLines(text), lines);
    TStringList list;
    list.SetText(text);
    QCOMPARE(list.Count(), lines.size());
    QCOMPARE(list.Lines(), lines);
}

void TestPlatform::loadFromFileReadsSingleByteText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("lista.txt");
    QFile f(path);
    // Opened without the Text flag, so the bytes reach the disk as written and the mixed line ends
    // below are not translated.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Windows-1252 bytes that are not UTF-8: c cedilla, a tilde, the euro sign.
    f.write("Op\xE7\xE3o=\x80 5\r\nsegunda=\x93x\x94\rterceira\nquarta=4");
    // write() with a C string stops at the first NUL, so the zero byte needs an array with a
    // length of its own.
    f.write(QByteArray(1, '\0'));
    f.write("\r\nquinta=5");
    // Closing flushes the buffer; before that the list might find the file still empty.
    f.close();

    TStringList list;
    QVERIFY(list.LoadFromFile(path));
    // CR LF, a lone CR and a lone LF each end a line here. "quarta=4" is ended by the NUL, and
    // "quinta" behind it is never seen, which the last check confirms.
    QCOMPARE(list.Lines(), (QStringList { u"Opção=€ 5"_qs, u"segunda=“x”"_qs, "terceira", "quarta=4" }));
    // The file has "Opção" and the query is in capitals, so ignoring case has to work for 'ç' and
    // 'ã' as well as for ASCII.
    QCOMPARE(list.Values(u"OPÇÃO"_qs), u"€ 5"_qs);
    QCOMPARE(list.Values("quinta"), QString());
}

void TestPlatform::loadFromMissingFileLeavesListEmpty()
{
    QTemporaryDir dir;
    TStringList list;
    // The list is filled first, to show that a failed load drops the old lines instead of leaving
    // them in place.
    list.SetText("a=1");
    QVERIFY(!list.LoadFromFile(dir.filePath("nada.txt")));
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.IndexOfName("a"), -1);
}

void TestPlatform::nameValueLookup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    QTest::newRow("exact") << "CharHeight=300"
                           << "CharHeight" << 0 << "300";
    QTest::newRow("small letters in file") << "charheight=300"
                                           << "CharHeight" << 0 << "300";
    QTest::newRow("capitals in query") << "CharHeight=300"
                                       << "CHARHEIGHT" << 0 << "300";
    QTest::newRow("accented letters") << u"Ação=1"_qs << u"AÇÃO"_qs << 0 << "1";
    // The search stops at the first match, ignoring case; later lines with the same name can't be
    // reached by name.
    QTest::newRow("first match wins") << "a=1\nA=2\na=3"
                                      << "a" << 0 << "1";
    // The index counts lines, including those without '=' and empty ones, so "a=2" is at 3 here.
    QTest::newRow("later line") << "b=1\nx\n\na=2"
                                << "a" << 3 << "2";
    // Blanks are not trimmed on either side of the '='. The name in this line is "CharHeight "
    // with its blank, and in the rows below the blanks around a value are part of it.
    QTest::newRow("blank before = belongs to the name") << "CharHeight =300"
                                                        << "CharHeight" << -1 << "";
    QTest::newRow("name with its blank") << "CharHeight =300"
                                         << "CharHeight " << 0 << "300";
    QTest::newRow("blank before name") << " a=1"
                                       << "a" << -1 << "";
    QTest::newRow("blanks belong to the value") << "a=  1 "
                                                << "a" << 0 << "  1 ";
    // The first '=' separates name from value and any later one belongs to the value: "a=b=c" is
    // "a" with "b=c". A name that itself holds '=' can therefore never be found.
    QTest::newRow("first = splits") << "a=b=c"
                                    << "a" << 0 << "b=c";
    QTest::newRow("name holds no =") << "a=b=c"
                                     << "a=b" << -1 << "";
    // An empty value is still a match and ends the search, so the "2" two lines on is not used.
    QTest::newRow("empty value") << "a=\na=2"
                                 << "a" << 0 << "";
    // The first line equals the name but has no '=', so it is passed over and the second line,
    // index 1, answers.
    QTest::newRow("line without = is never found") << "abc\nabc=1"
                                                   << "abc" << 1 << "1";
    QTest::newRow("prefix is no match") << "ab=1"
                                        << "a" << -1 << "";
    QTest::newRow("longer is no match") << "a=1"
                                        << "ab" << -1 << "";
    QTest::newRow("absent") << "a=1"
                            << "b" << -1 << "";
}

void TestPlatform::nameValueLookup()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, value);
    TStringList list;
    list.SetText(text);
    QCOMPARE(list.IndexOfName(name), index);
    QCOMPARE(list.Values(name), value);
    // Values() returns an empty string both for an absent name and for an empty value; the index
    // tells them apart. Names() returns the spelling in the list, hence the comparison that
    // ignores case.
    if (index >= 0) {
        QCOMPARE(list.ValueFromIndex(index), value);
        QCOMPARE(list.Names(index).compare(name, Qt::CaseInsensitive), 0);
    }
    // A second list reuses nothing of the first one's lookup.
    list.SetText("zz=9");
    // No row asks for "zz", so any index other than -1 would be left over from the first text.
    QCOMPARE(list.IndexOfName(name), -1);
}

// --- Conversions ------------------------------------------------------------

void TestPlatform::tryStrToInt_data()
{
    // Accepted are blanks, then an optional sign, then an optional hexadecimal prefix, then at
    // least one digit, and nothing after that. In the rows that fail the 0 merely fills the column
    // and is not compared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "300" << true << 300;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-5" << true << -5;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("leading blanks") << "   300" << true << 300;
    QTest::newRow("blanks then sign") << "  -12" << true << -12;
    // Blanks are skipped at the front only, and a tab is not a blank. The conversion of fractional
    // numbers is different: it accepts blanks on both sides.
    QTest::newRow("trailing blank") << "300 " << false << 0;
    QTest::newRow("blank after sign") << "- 5" << false << 0;
    QTest::newRow("leading tab") << "\t300" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only blanks") << "   " << false << 0;
    QTest::newRow("only sign") << "-" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("digits then letter") << "12a" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("decimal comma") << "1,5" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false << 0;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("max + 1") << "2147483648" << false << 0;
    QTest::newRow("min") << "-2147483648" << true << std::numeric_limits<int>::min();
    // Both limits of a 32-bit integer are accepted and one step beyond is refused, not wrapped.
    // The minimum has no positive counterpart, so it can't be read as 2147483648 in 32 bits and
    // then negated.
    QTest::newRow("min - 1") << "-2147483649" << false << 0;
    QTest::newRow("far too long") << "99999999999999999999999" << false << 0;
    // The size of the number decides, not the count of digits: 24 characters of mostly zeros are
    // still 42.
    QTest::newRow("long with zeros") << "000000000000000000000042" << true << 42;
    QTest::newRow("dollar hex") << "$FF" << true << 255;
    QTest::newRow("dollar hex small letters") << "$ff" << true << 255;
    QTest::newRow("x hex") << "x1A" << true << 26;
    QTest::newRow("X hex") << "X1a" << true << 26;
    QTest::newRow("0x hex") << "0x10" << true << 16;
    QTest::newRow("0X hex") << "0X10" << true << 16;
    // Sign and prefix combine, with the sign first: "-$10" is -(1 * 16 + 0) = -16.
    QTest::newRow("hex with blanks and sign") << "  -$10" << true << -16;
    QTest::newRow("plus hex") << "+x7f" << true << 127;
    QTest::newRow("hex max") << "$7FFFFFFF" << true << 2147483647;
    // Hexadecimal digits are a magnitude and not a bit pattern. $80000000 is 2147483648 and too
    // large, and $FFFFFFFF is not -1. With a minus in front the first of them is exactly the
    // minimum and fits.
    QTest::newRow("hex past max") << "$80000000" << false << 0;
    QTest::newRow("hex all ones is out of range") << "$FFFFFFFF" << false << 0;
    QTest::newRow("negative hex min") << "-$80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("hex far too long") << "$123456789ABCDEF01" << false << 0;
    QTest::newRow("bare dollar") << "$" << false << 0;
    QTest::newRow("bare x") << "x" << false << 0;
    QTest::newRow("bare 0x") << "0x" << false << 0;
    QTest::newRow("hex digit without prefix") << "1A" << false << 0;
    QTest::newRow("hex bad digit") << "$1G" << false << 0;
    // Once "$" has been read, the rest must be hexadecimal digits, so the 'x' of a second prefix
    // is an error.
    QTest::newRow("two prefixes") << "$0x1" << false << 0;
    QTest::newRow("h suffix") << "10h" << false << 0;
}

void TestPlatform::tryStrToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<qint32> v = TryStrToInt(text);
    QCOMPARE(v.has_value(), ok);
    // A failed conversion holds no value, so it is dereferenced only where one is expected.
    if (ok)
        QCOMPARE(*v, value);
}

void TestPlatform::tryStrToFloat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value"); // exact in binary

    // Each entry is tried in both locales with its own spelling. A number needs at least one
    // digit, before or after the separator, and an exponent needs digits of its own. Overflow is
    // refused, but a number too small to represent is accepted as zero.
    const struct
    {
        const char *name;
        QString brazil; // with ',' decimal and '.' thousands
        QString point; // the same with '.' decimal and ',' thousands
        bool ok;
        double value;
    } rows[] = {
        { "integer", "3", "3", true, 3 },
        { "decimal", "2,5", "2.5", true, 2.5 },
        { "minus", "-2,5", "-2.5", true, -2.5 },
        { "plus", "+2,5", "+2.5", true, 2.5 },
        { "blanks around", "  2,5  ", "  2.5  ", true, 2.5 },
        { "leading separator", ",5", ".5", true, 0.5 },
        { "trailing separator", "5,", "5.", true, 5 },
        { "exponent", "2,5e3", "2.5e3", true, 2500 },
        { "capital exponent with sign", "-1,5E+2", "-1.5E+2", true, -150 },
        { "negative exponent", "5e-1", "5e-1", true, 0.5 },
        { "exponent without digits", "1e", "1e", false, 0 },
        { "exponent sign only", "1e+", "1e+", false, 0 },
        { "exponent without mantissa", "e5", "e5", false, 0 },
        { "separator only", ",", ".", false, 0 },
        { "sign only", "-", "-", false, 0 },
        { "empty", "", "", false, 0 },
        { "blanks only", "   ", "   ", false, 0 },
        { "thousands separator", "1.234,5", "1,234.5", false, 0 },
        { "thousands separator alone", "1.234", "1,234", false, 0 },
        { "two separators", "1,2,3", "1.2.3", false, 0 },
        { "blank inside", "1 5", "1 5", false, 0 },
        { "blank after sign", "- 5", "- 5", false, 0 },
        { "blank before exponent", "1 e5", "1 e5", false, 0 },
        { "tab around", "\t1", "\t1", false, 0 },
        { "letters", "abc", "abc", false, 0 },
        { "hexadecimal", "$10", "$10", false, 0 },
        { "infinity word", "INF", "INF", false, 0 },
        { "nan word", "NAN", "NAN", false, 0 },
        { "overflow", "1e5000", "1e5000", false, 0 },
        { "negative overflow", "-1,5e5000", "-1.5e5000", false, 0 },
        { "underflow reads as zero", "1e-5000", "1e-5000", true, 0 },
        { "small fraction underflow", "0,001e-4990", "0.001e-4990", true, 0 },
    };
    for (const auto &r : rows) {
        QTest::addRow("pt_BR %s", r.name) << "pt_BR" << r.brazil << r.ok << r.value;
        QTest::addRow("en_US %s", r.name) << "en_US" << r.point << r.ok << r.value;
    }
    // No exponent is involved here: 5000 nines exceed even the extended range, about 1e4932. The
    // next row is the opposite case, 1e-5001 written out in full, and reads as zero.
    QTest::newRow("pt_BR overflow by digits alone") << "pt_BR" << QString(5000, u'9') << false << 0.0;
    QTest::newRow("pt_BR underflow by digits alone") << "pt_BR"
                                                     << "0," + QString(5000, u'0') + "1" << true << 0.0;
    // Each locale's own separator is the only one it reads.
    QTest::newRow("pt_BR point") << "pt_BR"
                                 << "2.5" << false << 0.0;
    QTest::newRow("en_US comma") << "en_US"
                                 << "2,5" << false << 0.0;
    QTest::newRow("pt_BR point first") << "pt_BR"
                                       << ".5" << false << 0.0;
    QTest::newRow("en_US comma first") << "en_US"
                                       << ",5" << false << 0.0;
}

void TestPlatform::tryStrToFloat()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The one-argument TryStrToFloat() below takes its separator from these global settings, so
    // the locale has to be loaded before the call.
    LoadFormatSettings(QLocale(locale));
    // Verifies what the table relies on. With other separators in the settings, rows such as
    // "1.234" would pass or fail for the wrong reason.
    QCOMPARE(FormatSettings.DecimalSeparator, locale == "pt_BR" ? u',' : u'.');
    QCOMPARE(FormatSettings.ThousandSeparator, locale == "pt_BR" ? u'.' : u',');
    const std::optional<long double> v = TryStrToFloat(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(double(*v), value);
}

void TestPlatform::tryStrToFloatKeepsExtendedPrecision()
{
    // Read into the extended type, not through a double.
    const std::optional<long double> tenth = TryStrToFloat("0,1", u',');
    // The separator is passed in, so the loaded locale plays no part in this test.
    QVERIFY(tenth);
    // An exact comparison on purpose. Where long double is wider than double, 0.1 rounded to a
    // double first differs from 0.1L and would fail here.
    QVERIFY(*tenth == 0.1L);
    // 1e4000 is far above the double limit of about 1.8e308, so a detour through double would give
    // infinity or a failure.
    const std::optional<long double> big = TryStrToFloat("1e4000", u',');
    QVERIFY(big);
    QVERIFY(std::isfinite(*big));
    QVERIFY(*big > 1e308L);
}

void TestPlatform::strToFlag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flag");
    // One word means true, in capitals or small letters; any other text, an empty one included, is
    // false and not an error.
    QTest::newRow("SIM") << "SIM" << true;
    QTest::newRow("sim") << "sim" << true;
    QTest::newRow("Sim") << "Sim" << true;
    QTest::newRow("blanks around") << " sim " << true;
    // Blanks and control characters are stripped from both ends before the comparison. Inside the
    // word they stay, so "S IM" is false.
    QTest::newRow("controls around") << "\t\r SIM\x01\x1F" << true;
    QTest::newRow("S") << "S" << false;
    QTest::newRow("YES") << "YES" << false;
    QTest::newRow("SIMM") << "SIMM" << false;
    QTest::newRow("blank inside") << "S IM" << false;
    QTest::newRow("no-break space is no blank") << QStringLiteral(u"SIM\u00A0") << false;
    QTest::newRow("NAO") << "NAO" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPlatform::strToFlag()
{
    QFETCH(QString, text);
    QFETCH(bool, flag);
    // Fixes the settings, so the rows run under the same ones on any machine.
    LoadFormatSettings(QLocale("pt_BR"));
    QCOMPARE(StrToFlag(text), flag);
}

void TestPlatform::strToLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letter"); // empty: no letter
    QTest::newRow("capital") << "R"
                             << "R";
    QTest::newRow("small a") << "a"
                             << "A";
    QTest::newRow("small z") << "z"
                             << "Z";
    QTest::newRow("first of several") << "abc"
                                      << "A";
    QTest::newRow("dollar") << "$"
                            << "$";
    QTest::newRow("digit") << "1"
                           << "1";
    // The first character is taken as it is: a leading blank is the answer and is not skipped to
    // reach the "A".
    QTest::newRow("blank first, no stripping") << " A"
                                               << " ";
    // Small a to z become capitals, but 'ç' is returned unchanged although it has a capital form.
    QTest::newRow("accented stays") << u"ç"_qs << u"ç"_qs;
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::strToLetter()
{
    QFETCH(QString, text);
    QFETCH(QString, letter);
    // Only empty text gives no letter. The table writes that case as an empty expected string.
    const std::optional<QChar> c = StrToLetter(text);
    QCOMPARE(c.has_value(), !letter.isEmpty());
    if (c)
        QCOMPARE(QString(*c), letter);
}

// --- Message boxes ----------------------------------------------------------

void TestPlatform::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop is added when the last character comes after '.' (0x2E) in code order. So '/'
    // (0x2F), digits, ':', '?' and letters get one, while blank, '!', ')' and '-' lie below it and
    // stay as they are. Empty text has no last character and stays empty.
    QTest::newRow("letter") << "abc"
                            << "abc.";
    QTest::newRow("full stop stays") << "abc."
                                     << "abc.";
    QTest::newRow("'!' comes before '.'") << "abc!"
                                          << "abc!";
    QTest::newRow("')' comes before '.'") << "abc)"
                                          << "abc)";
    QTest::newRow("'-' comes before '.'") << "abc-"
                                          << "abc-";
    QTest::newRow("blank") << "abc "
                           << "abc ";
    QTest::newRow("'/' comes after '.'") << "abc/"
                                         << "abc/.";
    QTest::newRow("digit") << "valor 5"
                           << "valor 5.";
    QTest::newRow("question mark") << "abc?"
                                   << "abc?.";
    QTest::newRow("colon") << "abc:"
                           << "abc:.";
    QTest::newRow("accented letter") << u"não"_qs << u"não."_qs;
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestPlatform::messageBoxReachesHandlerWithTitle()
{
    {
        TMessageBoxRecorder outer(IDOK);
        {
            // Takes over from the outer recorder until the end of this block. Its answer differs
            // from the outer one's, so the return value shows which of the two was asked.
            TMessageBoxRecorder inner(IDCANCEL);
            QCOMPARE(
                ShowMessageBox(u"Confirma a impressão?"_qs, MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL),
                int(IDCANCEL));
            QCOMPARE(inner.boxes.size(), 1);
            QCOMPARE(inner.boxes[0].text, u"Confirma a impressão?"_qs);
            QCOMPARE(inner.boxes[0].caption, QString("Pravinta"));
            QCOMPARE(inner.boxes[0].flags, unsigned(MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL));
        }
        // The inner recorder gave the handler back.
        QCOMPARE(ShowMessageBox("x", MB_OK), int(IDOK));
        // One box and not two: the question above went to the inner recorder alone and was not
        // passed on.
        QCOMPARE(outer.boxes.size(), 1);
        QCOMPARE(outer.boxes[0].caption, ApplicationTitle());
    }
    // Without a handler the first button answers.
    QCOMPARE(ShowMessageBox("x", MB_OK), int(IDOK));
    QCOMPARE(ShowMessageBox("x", MB_OKCANCEL), int(IDOK));
    // The answer depends on the button set in the flags. A Yes/No box has no OK button, so its
    // first one gives IDYES.
    QCOMPARE(ShowMessageBox("x", MB_YESNO | MB_ICONQUESTION), int(IDYES));
}

void TestPlatform::errorBoxIsCaptionedAndHasItsIcon()
{
    TMessageBoxRecorder recorder;
    ShowErrorBox("Invalid floating point operation");
    QCOMPARE(recorder.boxes.size(), 1);
    // The text was passed without a full stop, so ShowErrorBox() puts its message through the same
    // rule as ErrorBoxText().
    QCOMPARE(recorder.boxes[0].text, QString("Invalid floating point operation."));
    QCOMPARE(recorder.boxes[0].caption, QString("Pravinta"));
    QVERIFY(recorder.boxes[0].flags & MB_ICONERROR);
    // The low four bits of the flags hold the button set. Masking removes the icon bits checked
    // above, and what remains must be the single OK button.
    QCOMPARE(recorder.boxes[0].flags & 0x0F, unsigned(MB_OK));
}

// --- Display colour count ---------------------------------------------------

void TestPlatform::powerOfTwo_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("value");
    QTest::newRow("0") << 0 << 1.0;
    QTest::newRow("1") << 1 << 2.0;
    QTest::newRow("8") << 8 << 256.0;
    QTest::newRow("32") << 32 << 4294967296.0;
    QTest::newRow("64") << 64 << std::ldexp(1.0, 64);
    QTest::newRow("1023") << 1023 << std::ldexp(1.0, 1023);
    // The largest double lies just below 2^1024, so from this exponent on the result is infinity,
    // up to the largest int.
    QTest::newRow("1024 overflows") << 1024 << std::numeric_limits<double>::infinity();
    QTest::newRow("int max") << std::numeric_limits<int>::max() << std::numeric_limits<double>::infinity();
}

void TestPlatform::powerOfTwo()
{
    QFETCH(int, n);
    QFETCH(double, value);
    QCOMPARE(PowerOfTwo(n), value);
}

void TestPlatform::colorCountForDepth_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<double>("count"); // -1: a palette count, at most 255
    // A depth of 0 means the query failed and gives 0 colours, not 2^0 = 1. From 4 bits on the
    // count is 2 to the power of the depth, for example 2^24 = 16777216.
    QTest::newRow("0 bits: failed query") << 0 << 0.0;
    QTest::newRow("1 bit") << 1 << -1.0;
    QTest::newRow("2 bits") << 2 << -1.0;
    QTest::newRow("3 bits") << 3 << -1.0;
    QTest::newRow("4 bits") << 4 << 16.0;
    QTest::newRow("8 bits") << 8 << 256.0;
    QTest::newRow("15 bits") << 15 << 32768.0;
    QTest::newRow("16 bits") << 16 << 65536.0;
    QTest::newRow("24 bits") << 24 << 16777216.0;
    // 2^32 is one more than an unsigned 32-bit integer can hold; as a double it is exact.
    QTest::newRow("32 bits") << 32 << 4294967296.0;
}

void TestPlatform::colorCountForDepth()
{
    QFETCH(int, bits);
    QFETCH(double, count);
    const double c = ColorCountForDepth(bits);
    // For depths 1 to 3 the exact count is left open. The test asks just for a whole number from 0
    // to 255.
    if (count < 0) {
        QVERIFY2(c >= 0 && c <= 255, qPrintable(QString::number(c)));
        QCOMPARE(c, std::floor(c));
    } else {
        QCOMPARE(c, count);
    }
}

void TestPlatform::screenColorCountOfRealScreen()
{
    // The depth depends on the platform the test runs on, so the expected count is worked out from
    // the screen itself and not written down as a number.
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(ScreenColorCount(screen), ColorCountForDepth(screen->depth()));
    // No screen is a query that fails.
    QCOMPARE(ScreenColorCount(nullptr), 0.0);
}

// --- Locale ---------------------------------------------------------------

void TestPlatform::formatSettingsFromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<QChar>("date");
    QTest::addColumn<QString>("march");

    QTest::newRow("pt_BR") << "pt_BR" << QChar(u',') << QChar(u'.') << QChar(u'/') << QString::fromUtf8("março");
    QTest::newRow("en_US") << "en_US" << QChar(u'.') << QChar(u',') << QChar(u'/') << "March";
    // German uses the point twice, for thousands and in dates, so the two settings must be read
    // separately.
    QTest::newRow("de_DE") << "de_DE" << QChar(u',') << QChar(u'.') << QChar(u'.') << QString::fromUtf8("März");
    // The C locale writes its short date with a month name and blanks.
    QTest::newRow("C") << "C" << QChar(u'.') << QChar(u',') << QChar(u'/') << "March";
}

void TestPlatform::formatSettingsFromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    QFETCH(QChar, date);
    QFETCH(QString, march);
    LoadFormatSettings(QLocale(locale));
    QCOMPARE(FormatSettings.DecimalSeparator, decimal);
    QCOMPARE(FormatSettings.ThousandSeparator, thousands);
    QCOMPARE(FormatSettings.DateSeparator, date);
    // Checked before at(2), which needs a list of at least three names; a failed QCOMPARE leaves
    // the function. The list counts from 0, so index 2 is March.
    QCOMPARE(FormatSettings.LongMonthNames.size(), 12);
    QCOMPARE(FormatSettings.LongMonthNames.at(2), march);
}

// The application object made here exists before the first test runs, which the primary screen
// query depends on.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
