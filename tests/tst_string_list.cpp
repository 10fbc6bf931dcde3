// The name index of TStringList against the rule it stands for: of the
// lines whose name upper-cases to the key's upper-cased form, the first wins. The index hashes names, filters
// absent ones and looks near the last line found first; any of these can go wrong only for particular orders
// of lookups or particular letters, so every case asks every name, in file order, backwards and by a stride.

#include "format_settings.h"
#include "string_list.h"

#include <QtTest>

namespace {

// Upper-cased name -> first line with it, by a plain scan from the top.
QHash<QString, int> FirstLines(const QStringList &lines)
{
    QHash<QString, int> first;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq >= 0 && !first.contains(LocaleUpper(lines[i].left(eq))))
            first.insert(LocaleUpper(lines[i].left(eq)), i);
    }
    return first;
}

// Every name of the lines in several cases, and a few that no line has.
QStringList KeysOf(const QStringList &lines)
{
    QStringList keys;
    for (const QString &line : lines) {
        const QString name = line.section(u'=', 0, 0);
        keys << name << name.toLower() << name.toUpper() << name + u'x' << name.chopped(qMin(1, name.size()));
    }
    keys << QString() << u"="_qs << u"a=b"_qs << u"ausente"_qs;
    return keys;
}

} // namespace

class TestStringList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void lookupsAgreeWithAScan_data();
    void lookupsAgreeWithAScan();
};

void TestStringList::lookupsAgreeWithAScan_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QLocale>("locale");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);

    QStringList fields;
    for (int i = 0; i < 300; ++i)
        for (const char *suffix : { "_Nome=x", "_Width=1", "_Tipo=$", "_Somade=0,1" })
            fields << QString::number(i) + QLatin1String(suffix);
    QTest::newRow("field keys") << fields << br;

    // A later duplicate lies right after the line found before it: the
    // nearby look must not take it for the first.
    QTest::newRow("duplicate near the last found")
        << QStringList { "b=1", "a=2", "c=3", "A=4", "c=5", "B=6" } << br;
    QTest::newRow("lines without names and empty names")
        << QStringList { "", "sem igual", "=vazio", "a", "a=1", "=", "x=" } << br;
    // Letters whose upper case is another length or plain ASCII: sharp s
    // gives SS, long s gives S, dotless i gives I.
    QTest::newRow("letters folding to ASCII") << QStringList { u"Maße=1"_qs, "MASSE=2", u"ſoma=3"_qs,
        "SOMA=4", u"ıtem=5"_qs, "ITEM=6", u"Ação=7"_qs, u"AÇÃO=8"_qs, u"ação=9"_qs }
                                              << br;
    QTest::newRow("dotted and dotless i in Turkish")
        << QStringList { "item=1", u"İTEM=2"_qs, "ITEM=3", u"ıtem=4"_qs, "Tipo=5", u"TİPO=6"_qs } << tr;

    QStringList clash;
    for (int i = 0; i < 2000; ++i)
        clash << QStringLiteral("k%1=%2").arg(i % 700).arg(i);
    QTest::newRow("many duplicates") << clash << br;
}

void TestStringList::lookupsAgreeWithAScan()
{
    QFETCH(QStringList, lines);
    QFETCH(QLocale, locale);
    LoadFormatSettings(locale);

    const QStringList keys = KeysOf(lines);
    const QHash<QString, int> first = FirstLines(lines);
    QList<int> orders[3];
    for (int i = 0; i < keys.size(); ++i) {
        orders[0] << i;
        orders[1] << int(keys.size()) - 1 - i;
        orders[2] << int((qint64(i) * 7919) % keys.size());
    }
    for (const QList<int> &order : orders) {
        TStringList list;
        list.SetLines(lines);
        for (const int k : order) {
            const QString &key = keys[k];
            const int expected = first.value(LocaleUpper(key), -1);
            QCOMPARE(list.IndexOfName(key), expected);
            const QString value = expected < 0 ? QString() : lines[expected].section(u'=', 1, -1);
            QCOMPARE(list.Values(key), value);
            QCOMPARE(list.ValueView(key).toString(), value);
        }
    }
}

QTEST_GUILESS_MAIN(TestStringList)
#include "tst_string_list.moc"
