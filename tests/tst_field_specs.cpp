// The field-specification loader: what a form's file puts into the table,
// and what the table keeps when a load fails.

#include "conversions.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "test_support.h"
#include "win1252.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// The lines of a complete field i; a change "Suffix=value" replaces or adds a
// key, "-Suffix" drops it.
QStringList Field(int i, const QStringList &changes = {})
{
    // A field that loads as it stands, so a row's outcome turns on the changes it asks for. The
    // keys are a list rather than a map to keep the order of the lines in the file.
    QList<std::pair<QString, QString>> keys = {
        { "Nome", QString("Campo %1").arg(i) },
        { "Width", "5000" },
        { "Left", "100" },
        { "Top", "200" },
        { "Lines", "1" },
        { "Tipo", "A" },
        { "Alinhamento", "L" },
    };
    // Changes apply in order, and the first "=" splits name from value, so "Nome= a=b " sets Nome
    // to " a=b " with its blanks. A "-Suffix" must name a key present at that moment, because its
    // iterator goes straight to erase().
    for (const QString &change : changes) {
        const bool drop = change.startsWith(u'-');
        const qsizetype eq = change.indexOf(u'=');
        const QString suffix = drop ? change.mid(1) : change.left(eq);
        const auto it
            = std::find_if(keys.begin(), keys.end(), [&](const auto &k) { return k.first == suffix; });
        if (drop)
            keys.erase(it);
        else if (it != keys.end())
            it->second = change.mid(eq + 1);
        else
            keys.append({ suffix, change.mid(eq + 1) });
    }
    QStringList lines;
    // The two-argument arg() replaces both markers in one pass, so a "%1" inside a value would
    // stay as text. Field(0) starts with "0_Nome=Campo 0".
    for (const auto &[suffix, value] : keys)
        lines << QString("%1_%2=%3").arg(i).arg(suffix, value);
    return lines;
}

// The form keys a load cannot do without; rows that test these keys write their own instead.
const QStringList Head = { "CharHeight=300", "LineSpace=50" };

// A file's bytes: the lines in Windows-1252, CR LF after each.
QByteArray File(const QStringList &lines)
{
    return EncodeWin1252(lines.join("\r\n") + "\r\n");
}

// Gives a member as text, so that a row can state its expectation in a string. Floating-point
// members go through QString::number with its default six significant digits: 12.75 gives "12.75"
// and 0 gives "0". A new member of the table needs an entry here before a row can name it.
QString FieldMember(const TFieldSpec &f, const QString &member)
{
    static const QHash<QString, std::function<QString(const TFieldSpec &)>> members = {
        { "Nome", [](const TFieldSpec &f) { return f.Nome; } },
        { "OutLines", [](const TFieldSpec &f) { return f.OutLines.join(u'|'); } },
        { "DateValue", [](const TFieldSpec &f) { return QString::number(f.DateValue); } },
        { "NumberValue", [](const TFieldSpec &f) { return QString::number(double(f.NumberValue)); } },
        { "Tipo", [](const TFieldSpec &f) { return QString(f.Tipo); } },
        { "Alinhamento", [](const TFieldSpec &f) { return QString(f.Alinhamento); } },
        { "Subtrai", [](const TFieldSpec &f) { return f.Subtrai; } },
        { "Somade", [](const TFieldSpec &f) { return f.Somade; } },
        { "ForcaQuebra", [](const TFieldSpec &f) { return QString(f.ForcaQuebra ? "true" : "false"); } },
        { "DataEspecial", [](const TFieldSpec &f) { return QString(f.DataEspecial ? "true" : "false"); } },
        { "LimitaPor", [](const TFieldSpec &f) { return QString::number(f.LimitaPor); } },
        { "MaxChars", [](const TFieldSpec &f) { return QString::number(f.MaxChars); } },
        { "Width", [](const TFieldSpec &f) { return QString::number(f.Width); } },
        { "Left", [](const TFieldSpec &f) { return QString::number(f.Left); } },
        { "Top", [](const TFieldSpec &f) { return QString::number(f.Top); } },
        { "Lines", [](const TFieldSpec &f) { return QString::number(f.Lines); } },
        { "Extensode", [](const TFieldSpec &f) { return QString::number(f.Extensode); } },
        { "Percentualde", [](const TFieldSpec &f) { return QString::number(f.Percentualde); } },
        { "PercentualCampo", [](const TFieldSpec &f) { return QString::number(f.PercentualCampo); } },
        { "PercentualValor", [](const TFieldSpec &f) { return QString::number(double(f.PercentualValor)); } },
    };
    const auto it = members.find(member);
    // A misspelt member yields a text that matches no expected value, so the row fails and shows
    // the name.
    return it == members.end() ? "<no member " + member + ">" : (*it)(f);
}

// One fact about the table after a load: "count", "CharHeight", "LineSpace",
// "Link" or "<field>.<member>".
QString TableFact(const QString &what)
{
    if (what == "count")
        return QString::number(CurrentFields.Fields.size());
    if (what == "CharHeight")
        return QString::number(CurrentFields.CharHeight);
    if (what == "LineSpace")
        return QString::number(CurrentFields.LineSpace);
    if (what == "Link")
        return CurrentFields.Link;
    const qsizetype dot = what.indexOf(u'.');
    // "0.Nome" splits into field 0 and member "Nome". Without a dot, left(-1) returns the whole
    // text and toInt() gives 0 for a word, so the test of dot below is what keeps an unknown fact
    // from being read as field 0.
    const int i = what.left(dot).toInt();
    if (dot < 0 || !CurrentFields.IsField(i))
        return "<no field " + what + ">";
    return FieldMember(CurrentFields.Fields[i], what.mid(dot + 1));
}

// A measurer with a fixed resolution and a fixed width of "W", which notes
// the heights it was asked to measure.
struct TFakeMeasurer
{
    int ppi = 96;
    int widthOfW = 7;
    QList<int> heights;

    // Both functions capture this, so the fake has to outlive the measurer it hands out. Changes
    // to ppi or widthOfW made afterwards still take effect, and heights fills up while a load
    // runs.
    TTextMeasurer Measurer()
    {
        return { [this] { return ppi; },
            [this](int h) {
                heights << h;
                return widthOfW;
            } };
    }
};

// What a previous form left in the table.
void FillWithPreviousForm()
{
    // The values differ from those the rows expect after a load, so a leftover is recognisable.
    // Only the Link "antes" is expected to survive, in loads that fail before they reach that key.
    CurrentFields.Link = "antes";
    CurrentFields.CharHeight = 999;
    CurrentFields.LineSpace = 999;
    CurrentFields.Fields.assign(5, TFieldSpec());
    for (TFieldSpec &f : CurrentFields.Fields) {
        f.Nome = "velho";
        f.OutLines = QStringList { "linha velha" };
        f.NumberValue = 12;
    }
}

} // namespace

// The loader works on the global CurrentFields and reads decimals by the global FormatSettings, so
// the tests share state. Qt Test calls cleanup() after every test function and every data row,
// which lets each start from an empty table and the original settings.
class TestFieldSpecs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void loaderRules_data();
    void loaderRules();
    void measuring_data();
    void measuring();
    void secondLoadKeepsNothingOfTheFirst();
    void formCodeKeepsAtMost255Characters_data();
    void formCodeKeepsAtMost255Characters();
    void screenMeasurerUsesMonospaceCourier();

private:
    // The settings as they were before the first test; cleanup() puts them back because
    // loaderRules() loads another locale for each row.
    TFormatSettings m_savedSettings;
    // Holds the form files the tests write; the directory goes away together with the test object.
    QTemporaryDir m_dir;
};

void TestFieldSpecs::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, so they can write into m_dir without
    // checking it again.
    QVERIFY(m_dir.isValid());
    m_savedSettings = FormatSettings;
}

void TestFieldSpecs::cleanup()
{
    FormatSettings = m_savedSettings;
    CurrentFields = TFields();
}

void TestFieldSpecs::loaderRules_data()
{
    // The order of the columns is the order in which the rows stream their values; the row lambda
    // below relies on it too.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("kind"); // "file", "missing" or "folder"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("facts"); // "<fact>=<value>", see TableFact

    // The table after a load that stops at or before CharHeight: old fields gone and both numbers
    // reset to 0, yet the previous form's Link untouched.
    const QStringList nothingRead = { "count=0", "CharHeight=0", "LineSpace=0", "Link=antes" };
    // Covers the common case of a real file. The locale comes last so that just the rows about the
    // decimal sign under en_US need to give it.
    auto row = [](const char *name, const QByteArray &content, bool ok, const QStringList &facts,
                   const QString &locale = "pt_BR") {
        QTest::newRow(name) << locale << "file" << content << ok << facts;
    };

    QTest::newRow("missing file") << "pt_BR"
                                  << "missing" << QByteArray() << false << nothingRead;
    QTest::newRow("a folder, not a file") << "pt_BR"
                                          << "folder" << QByteArray() << false << nothingRead;
    row("empty file", QByteArray(), false, nothingRead);
    // A form without fields is a good load. The absent Link becomes empty here, unlike after an
    // early failure, where "antes" stays.
    row("only the form keys", File(Head), true, { "count=0", "CharHeight=300", "LineSpace=50", "Link=" });
    // Key names match in any case, and the letters of _Tipo and _Alinhamento are stored as
    // capitals, while _Nome keeps its small "a".
    row("keys in small letters",
        File({ "charheight=300", "LINESPACE=50", "link=Veja", "0_nome=a", "0_WIDTH=5000", "0_left=1",
            "0_top=2", "0_lines=1", "0_tipo=a", "0_alinhamento=r", "0_limitapor=3" }),
        true,
        { "count=1", "CharHeight=300", "LineSpace=50", "Link=Veja", "0.Nome=a", "0.Left=1", "0.Tipo=A",
            "0.Alinhamento=R", "0.LimitaPor=3" });
    // The later duplicates hold values that would make the load fail if they were read, so its
    // success shows that they are ignored.
    row("first of two lines wins",
        File(QStringList { "CharHeight=300", "CHARHEIGHT=abc", "LineSpace=50", "LineSpace=60" } + Field(0)
            + QStringList { "0_Nome=segundo", "0_Lines=x" }),
        true, { "CharHeight=300", "LineSpace=50", "0.Nome=Campo 0", "0.Lines=1" });
    // The list ends at the first number without a _Nome: field 2 is absent, so field 3 is not
    // reached and the load still succeeds.
    row("gap in the numbering", File(Head + Field(0) + Field(1) + Field(3)), true,
        { "count=2", "1.Nome=Campo 1" });
    row("empty _Nome ends the list", File(Head + Field(0) + Field(1, { "Nome=" }) + Field(2)), true,
        { "count=1" });
    row("01_Nome is no field 1",
        File(Head + Field(0)
            + QStringList { "01_Nome=x", "01_Width=1", "01_Left=1", "01_Top=1", "01_Lines=1", "01_Tipo=A",
                "01_Alinhamento=L" }),
        true, { "count=1" });
    // Integers accept blanks before the digits but none after them. A blank before the "=" belongs
    // to the key's name, so "CharHeight " counts as another key and the required one is missing.
    row("blank before CharHeight digits", File({ "CharHeight= 300", "LineSpace=50" }), true,
        { "CharHeight=300" });
    row("blank after CharHeight digits", File({ "CharHeight=300 ", "LineSpace=50", "Link=x" }), false,
        nothingRead);
    row("blank between name and =", File({ "CharHeight =300", "LineSpace=50", "Link=x" }), false,
        nothingRead);
    // Both "$" and "x" introduce hexadecimal: $12C is 256 + 32 + 12 = 300, and x32 is 48 + 2 = 50.
    row("CharHeight in hexadecimal", File({ "CharHeight=$12C", "LineSpace=x32" }), true,
        { "CharHeight=300", "LineSpace=50" });
    // This row and the next two show the order of reading: CharHeight, LineSpace, Link, then the
    // fields. What was read before the failing key stays, and a failing LineSpace leaves 0 and the
    // old Link.
    row("LineSpace fails", File({ "CharHeight=300", "LineSpace=5,0", "Link=x" }), false,
        { "count=0", "CharHeight=300", "LineSpace=0", "Link=antes" });
    row("LineSpace absent", File({ "CharHeight=300", "Link=x" }), false,
        { "CharHeight=300", "LineSpace=0", "Link=antes" });
    row("field fails after Link",
        File(QStringList { "CharHeight=300", "LineSpace=50", "Link= \tVeja mais\t " }
            + Field(0, { "Width=abc" })),
        false, { "count=0", "CharHeight=300", "LineSpace=50", "Link=Veja mais" });
    row("Link stripped, accented", File(Head + QStringList { u"Link=\t Informações \r"_qs }), true,
        { u"Link=Informações"_qs });
    // _Nome is not trimmed, so three blanks are a name and do not end the list, whereas a Link
    // loses the blanks around it.
    row("_Nome of blanks", File(Head + Field(0, { "Nome=   " }) + Field(1)), true,
        { "count=2", "0.Nome=   " });
    row("_Nome with = and blanks", File(Head + Field(0, { "Nome= a=b " })), true, { "0.Nome= a=b " });
    row("_Nome in Windows-1252", File(Head + Field(0, { u"Nome=Código € “x”"_qs })), true,
        { u"0.Nome=Código € “x”"_qs });
    // Values above 6 are cut to 6, but there is no lower bound: 0 and -2 reach the table as they
    // are.
    row("_Lines cap",
        File(Head + Field(0, { "Lines=9" }) + Field(1, { "Lines=0" }) + Field(2, { "Lines=-2" })
            + Field(3, { "Lines=6" }) + Field(4, { "Lines=7" })),
        true, { "count=5", "0.Lines=6", "1.Lines=0", "2.Lines=-2", "3.Lines=6", "4.Lines=6" });
    // The first character decides and the rest is ignored: "abc" gives A and "right" gives R.
    // Nothing is trimmed first, so " D" gives a blank as the type.
    row("letters",
        File(Head + Field(0, { "Tipo=abc", "Alinhamento=right" }) + Field(1, { "Tipo= D" })
            + Field(2, { "Tipo=$" }) + Field(3, { "Tipo=n", "Alinhamento=R" })),
        true,
        { "0.Tipo=A", "0.Alinhamento=R", "1.Tipo= ", "2.Tipo=$", "2.Alinhamento=L", "3.Tipo=N",
            "3.Alinhamento=R" });
    // A failing field is not added, while the complete ones before it remain, hence a count of 1
    // although the load fails.
    row("empty _Tipo", File(Head + Field(0) + Field(1, { "Tipo=" })), false, { "count=1", "0.Tipo=A" });
    row("empty _Alinhamento", File(Head + Field(0) + Field(1, { "Alinhamento=" })), false, { "count=1" });
    row("absent _Top", File(Head + Field(0, { "-Top" })), false,
        { "count=0", "CharHeight=300", "LineSpace=50" });
    row("absent _Width", File(Head + Field(0, { "-Width" })), false, { "count=0" });
    row("_Left with trailing blank", File(Head + Field(0, { "Left=100 " })), false, { "count=0" });
    row("_Width with leading blank", File(Head + Field(0, { "Width= 5000" })), true, { "0.Width=5000" });
    row("_Lines not a number", File(Head + Field(0, { "Lines=um" })), false, { "count=0" });
    // A flag is true for "sim" in any case and with blanks around it; other texts, "S" and "YES"
    // among them, give false without failing the load.
    row("flags",
        File(Head + Field(0, { "ForcaQuebra= sim ", "DataEspecial=Sim" }) + Field(1, { "ForcaQuebra=S" })
            + Field(2, { "ForcaQuebra=YES", "DataEspecial=nao" })),
        true,
        { "0.ForcaQuebra=true", "0.DataEspecial=true", "1.ForcaQuebra=false", "1.DataEspecial=false",
            "2.ForcaQuebra=false", "2.DataEspecial=false" });
    // The absent references to other fields load as -1, since 0 is a real field number; Extensode
    // is the exception and loads as 0.
    row("defaults of the optional keys", File(Head + Field(0)), true,
        { "0.Extensode=0", "0.ForcaQuebra=false", "0.DataEspecial=false", "0.Percentualde=-1",
            "0.PercentualCampo=-1", "0.LimitaPor=-1", "0.PercentualValor=-1",
            "0.Subtrai=", "0.Somade=", "0.OutLines=", "0.DateValue=0", "0.NumberValue=0" });
    row("empty optional keys are absent ones",
        File(Head
            + Field(0,
                { "Extensode=", "Percentualde=", "PercentualCampo=", "LimitaPor=", "PercentualValor=",
                    "Subtrai=", "Somade=", "ForcaQuebra=" })),
        true,
        { "0.Extensode=0", "0.Percentualde=-1", "0.PercentualCampo=-1", "0.LimitaPor=-1",
            "0.PercentualValor=-1", "0.ForcaQuebra=false" });
    // $A is 10 and +3 is 3. PercentualValor accepts blanks on both sides, unlike the integers, and
    // the lists in Subtrai and Somade are stored as written, with their blanks and trailing comma.
    row("optional keys given",
        File(Head
            + Field(0,
                { "Extensode=-1", "Percentualde=2", "PercentualCampo=$A", "LimitaPor=+3",
                    "PercentualValor= 12,75 ", "Subtrai= 1, 2", "Somade=3,4," })),
        true,
        { "0.Extensode=-1", "0.Percentualde=2", "0.PercentualCampo=10", "0.LimitaPor=3",
            "0.PercentualValor=12.75", "0.Subtrai= 1, 2", "0.Somade=3,4," });
    // The decimal sign has to be the one of the loaded locale. The other sign is an error that
    // fails the load; it is not skipped or taken for a separator.
    row("decimal comma under pt_BR", File(Head + Field(0, { "PercentualValor=2,5" })), true,
        { "0.PercentualValor=2.5" });
    row("decimal point under pt_BR", File(Head + Field(0) + Field(1, { "PercentualValor=2.5" })), false,
        { "count=1" });
    row("decimal point under en_US", File(Head + Field(0, { "PercentualValor=2.5" })), true,
        { "0.PercentualValor=2.5" }, "en_US");
    row("decimal comma under en_US", File(Head + Field(0, { "PercentualValor=2,5" })), false, { "count=0" },
        "en_US");
    // Field 3 stops the load, so field 4 is never reached. Fields 0 to 2 stay complete, with
    // MaxChars already worked out, which shows that the measuring is done field by field and not
    // at the end.
    row("failing field 3",
        File(Head + Field(0) + Field(1) + Field(2, { "Somade=0,1", "LimitaPor=1" })
            + Field(3, { "Percentualde=abc" }) + Field(4)),
        false,
        { "count=3", "2.Nome=Campo 2", "2.MaxChars=26", "2.LimitaPor=1", "2.Somade=0,1",
            "2.PercentualValor=-1", "2.OutLines=", "CharHeight=300", "LineSpace=50" });
    row("optional integer with trailing blank", File(Head + Field(0) + Field(1, { "Extensode=1 " })), false,
        { "count=1" });
    // A lone CR and a lone LF both end a line. The NUL is built as a one-byte array because a
    // string literal would end at it; field 1 comes after it and so does not count.
    row("any line end, NUL ends the text",
        QByteArray("CharHeight=300\rLineSpace=50\n") + File(Field(0)).replace("\r\n", "\r")
            + QByteArray(1, '\0') + File(Field(1)),
        true, { "count=1", "LineSpace=50", "0.Alinhamento=L" });
}

void TestFieldSpecs::loaderRules()
{
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QStringList, facts);

    // Must come before the load, which takes the decimal sign from these settings.
    LoadFormatSettings(QLocale(locale));
    // Each row has its own path, made from its name. For the kind "missing" nothing is created
    // there, so no earlier row may have left a file under the same name.
    const QString path = m_dir.filePath(QString("form%1.txt").arg(QTest::currentDataTag()).remove(u' '));
    if (kind == "file") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file closes at the end of this block, which writes out buffered bytes before the
        // loader opens it.
        QCOMPARE(f.write(content), content.size());
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }

    FillWithPreviousForm();
    TFakeMeasurer fake;
    QCOMPARE(LoadFieldSpecs(path, fake.Measurer()), ok);
    for (const QString &fact : facts) {
        // Splits at the first "=", so an expected value may contain more of them, and "Link="
        // expects an empty text.
        const qsizetype eq = fact.indexOf(u'=');
        QCOMPARE(TableFact(fact.left(eq)), fact.mid(eq + 1));
    }
    // Holds for failed loads as well: whichever fields are in the table, none may come from the
    // previous form.
    for (const TFieldSpec &f : CurrentFields.Fields) {
        QVERIFY(f.Nome != "velho");
        QVERIFY(f.OutLines.isEmpty());
    }
}

void TestFieldSpecs::measuring_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("charHeight");
    QTest::addColumn<int>("widthOfW");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height"); // asked of the measurer
    QTest::addColumn<int>("maxChars"); // -1: the load fails

    // Lengths are in hundredths of a millimetre, 2540 to the inch. The height is 300 * 96 / 2540 =
    // 11.3, so 11 pixels. The width is 5000 * 96 / 2540 = 188.97, cut to 188, and 188 / 7 = 26.9,
    // cut to 26. Rounding the 188.97 up to 189 would give 27.
    QTest::newRow("worked example") << 96 << 300 << 7 << 5000 << 11 << 26;
    // The sign of the width does not count for MaxChars; -5000 gives the same 26 as 5000.
    QTest::newRow("back side") << 96 << 300 << 7 << -5000 << 11 << 26;
    QTest::newRow("width 0") << 96 << 300 << 7 << 0 << 11 << 0;
    // A "W" without width would mean a division by zero, so the load has to fail instead.
    QTest::newRow("W of 0 fails") << 96 << 300 << 0 << 5000 << 11 << -1;
    QTest::newRow("both divisions truncate") << 96 << 300 << 7 << 5027 << 11 << 27;
    // 185 * 96 / 2540 is 6.99, cut to 6 pixels, less than one "W" of 7. Rounded to 7 it would hold
    // one character.
    QTest::newRow("narrower than one character") << 96 << 300 << 7 << 185 << 11 << 0;
    QTest::newRow("120 dpi") << 120 << 300 << 8 << 5000 << 14 << 29;
    // The product with 96 needs more than 32 bits: 2147483647 * 96 / 2540 gives 81164736 pixels,
    // and a seventh of that is 11594962.
    QTest::newRow("widest front") << 96 << 300 << 7 << 2147483647 << 11 << 11594962;
    // The lowest int has no positive counterpart in 32 bits, so the sign must be dropped in a
    // wider type. It is written as a difference because 2147483648 by itself does not fit an int.
    QTest::newRow("widest back") << 96 << 300 << 7 << -2147483647 - 1 << 11 << 11594962;
    // A height of exactly a half goes to the even neighbour.
    QTest::newRow("half to 0") << 254 << 5 << 1 << 0 << 0 << 0;
    // At 254 dpi the height is a tenth of CharHeight, which makes exact halves easy to write: 15
    // gives 1.5 and 25 gives 2.5, and both go to 2.
    QTest::newRow("half to 2 from 1.5") << 254 << 15 << 1 << 0 << 2 << 0;
    QTest::newRow("half to 2 from 2.5") << 254 << 25 << 1 << 0 << 2 << 0;
    // 10414 * 15 / 2540 is exactly 61.5, which goes to the even 62; a factor rounded beforehand
    // can land just below the half and give 61.
    QTest::newRow("half that floating point misses") << 15 << 10414 << 1 << 0 << 62 << 0;
    QTest::newRow("just above a half") << 254 << 6 << 1 << 0 << 1 << 0;
    QTest::newRow("negative half") << 254 << -25 << 1 << 0 << -2 << 0;
    QTest::newRow("largest height") << 96 << 2147483647 << 7 << 0 << 81164736 << 0;
}

void TestFieldSpecs::measuring()
{
    QFETCH(int, ppi);
    QFETCH(int, charHeight);
    QFETCH(int, widthOfW);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, maxChars);

    const QString path = m_dir.filePath("measure.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(File(QStringList { QString("CharHeight=%1").arg(charHeight), "LineSpace=0" }
        + Field(0, { QString("Width=%1").arg(width) })));
    // The file object lives until the end of the function, so it is closed by hand to get its
    // bytes on disk before the load.
    f.close();

    TFakeMeasurer fake;
    fake.ppi = ppi;
    fake.widthOfW = widthOfW;
    QCOMPARE(LoadFieldSpecs(path, fake.Measurer()), maxChars >= 0);
    // Needed before last(), which must not be called on an empty list. The height is asked for
    // even in the row where the load then fails.
    QVERIFY(!fake.heights.isEmpty());
    QCOMPARE(fake.heights.last(), height);
    if (maxChars < 0) {
        QCOMPARE(CurrentFields.Fields.size(), size_t(0));
    } else {
        QCOMPARE(CurrentFields.Fields.size(), size_t(1));
        QCOMPARE(CurrentFields.Fields[0].MaxChars, maxChars);
    }
}

void TestFieldSpecs::secondLoadKeepsNothingOfTheFirst()
{
    const QString first = m_dir.filePath("first.txt");
    const QString second = m_dir.filePath("second.txt");
    // The first form has more fields than the second, and its field 0 sets LimitaPor and another
    // type, so remains would show both in the count and inside the field that takes the same
    // place.
    for (const auto &[path, lines] :
        { std::pair { first,
              QStringList { "CharHeight=300", "LineSpace=50", "Link=Um" }
                  + Field(0, { "Tipo=$", "LimitaPor=1" }) + Field(1) + Field(2) },
            std::pair {
                second, QStringList { "CharHeight=200", "LineSpace=10", "Link=Dois" } + Field(0) } }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(File(lines));
    }

    TFakeMeasurer fake;
    QVERIFY(LoadFieldSpecs(first, fake.Measurer()));
    QCOMPARE(CurrentFields.Fields.size(), size_t(3));
    // Stands for a form the user has filled in: values that do not come from the file and must not
    // outlive it.
    for (TFieldSpec &f : CurrentFields.Fields) {
        f.OutLines = QStringList { "linha", "outra" };
        f.NumberValue = 5;
        f.DateValue = 40000;
    }

    QVERIFY(LoadFieldSpecs(second, fake.Measurer()));
    QCOMPARE(CurrentFields.Fields.size(), size_t(1));
    // The reference points into the table and is valid just until the next load replaces the
    // fields, so the failing load further down comes after its last use.
    const TFieldSpec &f = CurrentFields.Fields[0];
    QCOMPARE(f.Tipo, u'A');
    QCOMPARE(f.LimitaPor, -1);
    QVERIFY(f.OutLines.isEmpty());
    QCOMPARE(double(f.NumberValue), 0.0);
    QCOMPARE(f.DateValue, 0.0);
    QCOMPARE(CurrentFields.Link, QString("Dois"));
    QCOMPARE(CurrentFields.CharHeight, 200);

    // A failing load after a good one: nothing of either stays but the Link.
    QVERIFY(!LoadFieldSpecs(m_dir.filePath("missing.txt"), fake.Measurer()));
    QCOMPARE(CurrentFields.Fields.size(), size_t(0));
    QCOMPARE(CurrentFields.CharHeight, 0);
    QCOMPARE(CurrentFields.LineSpace, 0);
    QCOMPARE(CurrentFields.Link, QString("Dois"));
}

void TestFieldSpecs::formCodeKeepsAtMost255Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("short") << 6 << 6;
    QTest::newRow("255") << 255 << 255;
    QTest::newRow("256") << 256 << 255;
    QTest::newRow("300") << 300 << 255;
}

void TestFieldSpecs::formCodeKeepsAtMost255Characters()
{
    QFETCH(int, length);
    QFETCH(int, kept);
    QString code;
    // The letters cycle from a to z, so a cut at the wrong place or a shifted text shows in the
    // comparison.
    for (int i = 0; i < length; ++i)
        code += QChar(u'a' + i % 26);
    // Fills the code to its limit first, so that a shorter or empty code assigned next would
    // reveal characters left behind.
    FormCode = QString(400, u'x');
    FormCode = code;
    QCOMPARE(FormCode.Text(), code.left(kept));
    QCOMPARE(FormCode.IsEmpty(), kept == 0);
    // The constructor has to cut at 255 as the assignment does, and the conversion back to QString
    // has to give the same text.
    const TShortString copy(code);
    QCOMPARE(QString(copy), code.left(kept));
}

void TestFieldSpecs::screenMeasurerUsesMonospaceCourier()
{
    // The substitutes must be in place before "Courier New" is looked up, or the lookup could
    // resolve to whatever font the system offers.
    InstallFontSubstitutes();
    const QFontInfo info(QFont(QStringLiteral("Courier New")));
    QCOMPARE(info.family(), QString("Liberation Mono"));
    QVERIFY(info.fixedPitch());

    const TTextMeasurer screen = ScreenTextMeasurer();
    QCOMPARE(screen.PixelsPerInch(), qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    // 11 is the pixel height that CharHeight 300 gives at 96 dpi, the one used by the load at the
    // end of this test.
    for (const int h : { 11, 20, 47 }) {
        QFont mono(QStringLiteral("Liberation Mono"));
        mono.setPixelSize(h);
        const QFontMetrics metrics(mono);
        // Every character as wide as "W": MaxChars counts characters.
        QCOMPARE(screen.WidthOfW(h), metrics.horizontalAdvance(u'W'));
        QCOMPARE(screen.WidthOfW(h), metrics.horizontalAdvance(u'i'));
    }
    // A height of 0 or less still measures something.
    QVERIFY(screen.WidthOfW(0) > 0);
    QVERIFY(screen.WidthOfW(-5) > 0);

    // The whole load with the real font at the offscreen screen's 96 dpi.
    QCOMPARE(screen.PixelsPerInch(), 96);
    // The 188 expected below is worked out for 96 dpi, so the check above has to hold before the
    // result of this load means anything.
    const QString path = m_dir.filePath("screen.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(File(Head + Field(0)));
    f.close();
    QVERIFY(LoadFieldSpecs(path));
    QCOMPARE(CurrentFields.Fields.size(), size_t(1));
    // 5000 hundredths of a millimetre are 188 whole pixels at 96 dpi. The divisor is asked of the
    // screen measurer, as the advance of the real font is not fixed here.
    QCOMPARE(CurrentFields.Fields[0].MaxChars, 188 / screen.WidthOfW(11));
}

// The generated main creates the application object, without which neither fonts nor the primary
// screen could be used.
QTEST_MAIN(TestFieldSpecs)
#include "tst_field_specs.moc"
