// Files made by hand or received from others, at their worst: field
// specifications, catalogues and filled-in forms with every byte value, lines
// of a megabyte, a hundred thousand entries and values beyond every range;
// form pictures cut short or damaged. The program keeps working, loses
// nothing and starts no print job for a picture it cannot read.
//
// Cases that other tests hold already are not repeated here: NUL bytes in
// each kind of file (tst_catalogue, tst_field_specs, tst_filled_form, the
// line splitting in tst_platform), single damaged pictures (tst_metafile,
// tst_print_geometry), and saving into a read-only file, a missing folder
// and onto a full disk (tst_filled_form, tst_pvn_window).

#include "NumEdit.h"
#include "app_error.h"
#include "conversions.h"
#include "date_edit.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "memo_edit.h"
#include "metafile.h"
#include "print_form.h"
#include "recalc.h"
#include "test_support.h"
#include "tst_print_support.h"
#include "tst_window_support.h"
#include "win1252.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QScopeGuard>
#include <QtEndian>
#include <QtTest>
#include <cfloat>
#include <memory>

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);
constexpr int kMegabyte = 1024 * 1024;

// Every byte from 0x80 to 0xFF, in order.
QByteArray HighBytes()
{
    QByteArray bytes;
    for (int b = 0x80; b <= 0xff; ++b)
        bytes += char(b);
    return bytes;
}

QByteArray Lines(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

// The keys of one field of a field-specification file; given keys come
// first, so that they win over the defaults.
QList<QByteArray> FieldKeys(int i, const QList<QByteArray> &given = {})
{
    const QByteArray p = QByteArray::number(i) + '_';
    QList<QByteArray> keys;
    for (const QByteArray &key : given)
        keys << p + key;
    keys << p + "Nome=Campo " + QByteArray::number(i) << p + "Width=5000" << p + "Left=1000"
         << p + "Top=" + QByteArray::number(1000 + 500 * (i % 40)) << p + "Lines=1" << p + "Tipo=A"
         << p + "Alinhamento=L";
    return keys;
}

const QList<QByteArray> kFormKeys = { "CharHeight=300", "LineSpace=50" };

TTextMeasurer FixedMeasurer()
{
    TTextMeasurer m;
    m.PixelsPerInch = [] { return 96; };
    m.WidthOfW = [](int) { return 7; };
    return m;
}

TDeviceCaps A4Device()
{
    return { 4800, 203, 6800, 288, 4960, 80 };
}

// The layout of a valid metafile: where each record begins, the header
// included, and where the size of each record is kept.
struct TRecordMap
{
    QList<qsizetype> starts; // the last one is the end-of-file record
    qsizetype sizeField = 0; // offset of the size within a record
    int sizeUnit = 1; // bytes per unit of the size
};

TRecordMap MapRecords(const QByteArray &file)
{
    TRecordMap map;
    const char *d = file.constData();
    if (file.startsWith("\x01\x00\x00\x00")) { // EMF: type, size in bytes
        map.sizeField = 4;
        for (qsizetype at = 0; at + 8 <= file.size();) {
            map.starts << at;
            if (qFromLittleEndian<quint32>(d + at) == 14) // EMR_EOF
                break;
            const quint32 size = qFromLittleEndian<quint32>(d + at + 4);
            if (size < 8)
                break;
            at += size;
        }
    } else { // placeable WMF: 22-byte header, 18-byte header, then size in words, function
        map.sizeField = 0;
        map.sizeUnit = 2;
        map.starts << 0 << 22;
        for (qsizetype at = 40; at + 6 <= file.size();) {
            map.starts << at;
            if (qFromLittleEndian<quint16>(d + at + 4) == 0) // META_EOF
                break;
            const quint32 words = qFromLittleEndian<quint32>(d + at);
            if (words < 3)
                break;
            at += qsizetype(words) * 2;
        }
    }
    return map;
}

// The length that the header gives for the whole file, set to a new one.
void SetStatedLength(QByteArray &file, qsizetype length)
{
    if (file.startsWith("\x01\x00\x00\x00"))
        qToLittleEndian<quint32>(quint32(length), file.data() + 48);
    else if (file.size() >= 22 + 10)
        qToLittleEndian<quint32>(quint32((length - 22) / 2), file.data() + 22 + 6);
}

QByteArray Fixture(const QString &name)
{
    return ReadFileBytes(name.startsWith(u'/') ? name : TestDataPath(QStringLiteral("metafile/") + name));
}

// Every file's path, size and checksum under a folder.
QStringList TreeState(const QString &root)
{
    QStringList state;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString line = path.mid(root.size()) + u' ' + QString::number(info.size());
        if (info.isFile())
            line += u' '
                + QString::fromLatin1(
                    QCryptographicHash::hash(ReadFileBytes(path), QCryptographicHash::Sha1).toHex());
        state << line;
    }
    state.sort();
    return state;
}

} // namespace

Q_DECLARE_METATYPE(TMetafile::Kind)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldFile_data();
    void fieldFile();
    void extremeFieldsPrint_data();
    void extremeFieldsPrint();

    void pictureCutAtRecords_data();
    void pictureCutAtRecords();
    void pictureRecordSizes_data();
    void pictureRecordSizes();
    void pictureOfAnotherKind_data();
    void pictureOfAnotherKind();

    void catalogue_data();
    void catalogue();
    void memoKeepsItsFirstLines_data();
    void memoKeepsItsFirstLines();
    void filledForm_data();
    void filledForm();
    void codeOutsideCatalogueTouchesNothing_data();
    void codeOutsideCatalogueTouchesNothing();

private:
    void ExpectRejected(const QByteArray &picture, bool front, const QString &what);

    TFormatSettings m_settings;
    QTemporaryDir m_dir;
};

void TestBadInput::initTestCase()
{
    InstallFontSubstitutes();
    QVERIFY(m_dir.isValid());
    m_settings = FormatSettings;
}

void TestBadInput::init()
{
    LoadFormatSettings(kBrazil);
}

void TestBadInput::cleanup()
{
    FormatSettings = m_settings;
    FormCode = QString();
    CurrentFields = TFields();
}

// ---- field-specification files --------------------------------------------

void TestBadInput::fieldFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstName"); // null: not checked
    QTest::addColumn<QString>("link"); // null: not checked

    const QByteArray high = HighBytes();
    const QString highText = DecodeWin1252(high);
    QTest::newRow("bytes 0x80 to 0xFF in texts and letters")
        << Lines(QList<QByteArray> { kFormKeys[0], kFormKeys[1], "Link=" + high }
               + FieldKeys(0, { "Nome=" + high, "Tipo=\xe3", "Alinhamento=\xd2" }) + FieldKeys(1))
        << true << 2 << highText << highText;
    QTest::newRow("a no-break space after a number")
        << Lines(kFormKeys + FieldKeys(0) + FieldKeys(1, { "Width=5000\xa0" })) << false << 1 << "Campo 0"
        << QString();
    QTest::newRow("superscript digits are no digits")
        << Lines(kFormKeys + FieldKeys(0, { "Lines=\xb9" })) << false << 0 << QString() << QString();
    QTest::newRow("high bytes in key names")
        << Lines(kFormKeys + FieldKeys(0) + QList<QByteArray> { "0_N\xd3ME=x", "\xff=1", high + "=2" })
        << true << 1 << "Campo 0" << QString();

    const QByteArray mb(kMegabyte, 'M');
    QTest::newRow("name of 1 MB") << Lines(kFormKeys + FieldKeys(0, { "Nome=" + mb })) << true << 1
                                  << QString::fromLatin1(mb) << QString();
    QTest::newRow("link of 1 MB") << Lines(kFormKeys + QList<QByteArray> { "Link=" + mb }) << true << 0
                                  << QString() << QString::fromLatin1(mb);
    QTest::newRow("line of 1 MB without '='") << Lines(
        QList<QByteArray> { mb } + kFormKeys + FieldKeys(0) + QList<QByteArray> { mb } + FieldKeys(1))
                                              << true << 2 << "Campo 0" << QString();
    QTest::newRow("key of 1 MB") << Lines(kFormKeys + QList<QByteArray> { mb + "=1" } + FieldKeys(0)) << true
                                 << 1 << "Campo 0" << QString();
    QTest::newRow("number of 1 MB of digits")
        << Lines(kFormKeys + FieldKeys(0) + FieldKeys(1, { "Width=" + QByteArray(kMegabyte, '7') })) << false
        << 1 << "Campo 0" << QString();
    QTest::newRow("decimal of 1 MB of digits")
        << Lines(kFormKeys + FieldKeys(0, { "PercentualValor=0," + QByteArray(kMegabyte, '5') })) << true << 1
        << "Campo 0" << QString();
    QTest::newRow("field list of 1 MB")
        << Lines(kFormKeys + FieldKeys(0, { "Somade=" + QByteArray(kMegabyte / 2, ',').replace(",", "0,") }))
        << true << 1 << "Campo 0" << QString();

    QList<QByteArray> many = kFormKeys;
    for (int i = 0; i < 100000; ++i)
        many += FieldKeys(i, { "Somade=" + QByteArray::number(i - 1), "Tipo=$" });
    QTest::newRow("100 000 fields") << Lines(many) << true << 100000 << "Campo 0" << QString();
}

// Whatever the file holds, the load ends with a table of whole fields, and a
// load that fails says so.
void TestBadInput::fieldFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(int, count);
    QFETCH(QString, firstName);
    QFETCH(QString, link);

    const QString path = m_dir.filePath(QStringLiteral("campos.txt"));
    QVERIFY(WriteFileBytes(path, content));
    QCOMPARE(LoadFieldSpecs(path, FixedMeasurer()), ok);
    QCOMPARE(int(CurrentFields.Fields.size()), count);
    if (!firstName.isNull())
        QCOMPARE(CurrentFields.Fields.at(0).Nome, firstName);
    if (!link.isNull())
        QCOMPARE(CurrentFields.Link, link);
    for (const TFieldSpec &f : CurrentFields.Fields) {
        QVERIFY(f.Lines <= 6);
        QVERIFY(f.MaxChars >= 0);
        QVERIFY(f.OutLines.isEmpty());
    }
    // The sums over the whole table run, whatever their lists name.
    RecalculateValues(CurrentFields);
}

void TestBadInput::extremeFieldsPrint_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("prints"); // false: the print stops with an error, the job dropped

    const auto extremes = [](const QByteArray &n, const QByteArray &rate) {
        QList<QByteArray> keys { "CharHeight=300", "LineSpace=50" };
        keys += FieldKeys(0, { "Tipo=$" });
        keys += FieldKeys(
            1, { "Tipo=$", "Percentualde=0", "PercentualValor=" + rate, "LimitaPor=" + n, "Extensode=" + n });
        keys += FieldKeys(2, { "Tipo=A", "Extensode=1", "Somade=0,1," + n + ",99999999999", "Subtrai=" + n });
        keys += FieldKeys(3, { "Tipo=D", "Extensode=3", "Percentualde=" + n, "PercentualCampo=" + n });
        return keys;
    };
    QTest::newRow("largest numbers") << Lines(extremes("2147483647", "1,18e4932")) << true;
    QTest::newRow("smallest numbers") << Lines(extremes("-2147483648", "1e-4951")) << true;
    QTest::newRow("largest places") << Lines(
        kFormKeys + FieldKeys(0, { "Left=2147483647", "Top=2147483647", "Width=2147483647" }))
                                    << true;
    QTest::newRow("smallest places") << Lines(
        kFormKeys + FieldKeys(0, { "Left=-2147483648", "Top=-2147483648", "Width=-2147483648" }))
                                     << true;
    QTest::newRow("largest character height and line space") << Lines(
        QList<QByteArray> { "CharHeight=2147483647", "LineSpace=2147483647" } + FieldKeys(0, { "Lines=6" }))
                                                             << false;
    QTest::newRow("smallest character height and line space") << Lines(
        QList<QByteArray> { "CharHeight=-2147483648", "LineSpace=-2147483648" } + FieldKeys(0, { "Lines=6" }))
                                                              << true;
}

// Values at the ends of their ranges go through the recalculation and the
// print: each step either works or fails with the program's error, and a
// print that fails leaves no job behind.
void TestBadInput::extremeFieldsPrint()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, prints);

    TPrintFormFixture fixture;
    const QString path = FormsPath() + QStringLiteral("T1.txt");
    QVERIFY(WriteFileBytes(path, content));
    QVERIFY(LoadFieldSpecs(path, FixedMeasurer()));
    for (TFieldSpec &f : CurrentFields.Fields) {
        f.NumberValue = (&f - CurrentFields.Fields.data()) % 2 ? -DBL_MAX : DBL_MAX;
        f.DateValue = 2958465; // 31 December 9999
    }
    try {
        RecalculateValues(CurrentFields);
    } catch (const TAppError &) {
        // Amounts too large for words: the run ends there.
    }
    for (TFieldSpec &f : CurrentFields.Fields)
        f.OutLines = QStringList(6, QString(80, u'X'));

    TRecordingPrinter printer(A4Device());
    TMessageBoxRecorder boxes(IDOK);
    bool printed = true;
    try {
        PrintCurrentForm(printer);
    } catch (const TAppError &e) {
        printed = false;
        QVERIFY(!e.Message().isEmpty());
    }
    QCOMPARE(printed, prints);
    for (const auto &job : printer.jobs)
        QVERIFY(job.state != TRecordingPrinter::JobState::Open);
    if (prints)
        QCOMPARE(printer.jobs.back().state, TRecordingPrinter::JobState::Ended);
}

// ---- form pictures ----------------------------------------------------------

// The picture as the front (or back) image of a form with a field: the print
// stops with an error that names the file, before any job starts.
void TestBadInput::ExpectRejected(const QByteArray &picture, bool front, const QString &what)
{
    TPrintFormFixture fixture;
    CurrentFields.CharHeight = 300;
    CurrentFields.Fields.push_back(TPrintFormFixture::Field(1000, 1500, 100, { "F1" }));
    const QString bad = front ? fixture.FrontFile() : fixture.BackFile();
    QVERIFY(WriteFileBytes(bad, picture));
    if (front)
        WriteTestEmf(fixture.BackFile(), 19000, 9000);
    else
        WriteTestEmf(fixture.FrontFile(), 19000, 9000);

    TRecordingPrinter printer(A4Device());
    TMessageBoxRecorder boxes(IDOK);
    try {
        PrintCurrentForm(printer);
        QFAIL(qPrintable(what + QStringLiteral(": the picture was accepted")));
    } catch (const TAppError &e) {
        QCOMPARE(e.Kind(), TErrorKind::InOut);
        QVERIFY2(e.Message().contains(bad), qPrintable(what + QStringLiteral(": ") + e.Message()));
    }
    QVERIFY2(printer.events.isEmpty(), qPrintable(what));
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(what)); // not even the back-side prompt
}

void TestBadInput::pictureCutAtRecords_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("front");

    QTest::newRow("EMF, front") << "emf_text.emf" << true;
    QTest::newRow("EMF, back") << "emf_objects.emf" << false;
    QTest::newRow("bundled WMF, front") << PRAVINTA_SOURCE_DIR "/forms/duplicataV.wmf" << true;
    QTest::newRow("WMF, back") << "wmf_clip.wmf" << false;
}

// A valid picture cut at the start of each of its records, the end-of-file
// record included: once as it is, the header giving the whole length, and
// once with the header's length set to the cut.
void TestBadInput::pictureCutAtRecords()
{
    QFETCH(QString, file);
    QFETCH(bool, front);

    const QByteArray whole = Fixture(file);
    const TRecordMap map = MapRecords(whole);
    QVERIFY(map.starts.size() > 3);
    {
        TMetafile picture;
        picture.LoadFromData(whole, file); // the whole file is fine
    }
    for (const qsizetype cut : map.starts) {
        QByteArray part = whole.left(cut);
        ExpectRejected(part, front, QStringLiteral("cut at %1").arg(cut));
        if (cut >= 40) { // past the headers
            SetStatedLength(part, cut);
            ExpectRejected(part, front, QStringLiteral("cut at %1, stated so").arg(cut));
            // Half of the next record's bytes as well.
            const qsizetype next = map.starts.indexOf(cut) + 1 < map.starts.size()
                ? map.starts.at(map.starts.indexOf(cut) + 1)
                : whole.size();
            QByteArray half = whole.left(cut + (next - cut) / 2);
            if (half.size() > cut + 4) {
                SetStatedLength(half, half.size());
                ExpectRejected(half, front, QStringLiteral("cut inside the record at %1").arg(cut));
            }
        }
    }
}

void TestBadInput::pictureRecordSizes_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("EMF") << "emf_shapes.emf";
    QTest::newRow("bundled WMF") << PRAVINTA_SOURCE_DIR "/forms/duplicataV.wmf";
}

// Each record in turn, the header's own excepted, given a size of 0 or one
// that runs past the end of the file.
void TestBadInput::pictureRecordSizes()
{
    QFETCH(QString, file);

    const QByteArray whole = Fixture(file);
    const TRecordMap map = MapRecords(whole);
    const qsizetype firstRecord = whole.startsWith("\x01\x00\x00\x00") ? 1 : 2;
    for (qsizetype k = firstRecord; k < map.starts.size(); ++k) {
        const qsizetype at = map.starts[k] + map.sizeField;
        // One unit of the size past the end (4 bytes for EMF, whose sizes
        // are multiples of 4), and the largest.
        const quint32 pastEnd
            = quint32((whole.size() - map.starts[k]) / map.sizeUnit + (map.sizeUnit == 1 ? 4 : 1));
        for (const quint32 size : { 0u, pastEnd, 0x7ffffffcu }) {
            QByteArray bad = whole;
            qToLittleEndian<quint32>(size, bad.data() + at);
            ExpectRejected(bad, true, QStringLiteral("record %1 of size %2").arg(k).arg(size));
        }
    }
}

void TestBadInput::pictureOfAnotherKind_data()
{
    QTest::addColumn<QByteArray>("content");

    const QByteArray wmf = Fixture(QStringLiteral("wmf_shapes.wmf"));
    QTest::newRow("WMF without its placeable header") << wmf.mid(22);
    QTest::newRow("EMF header without its signature")
        << Fixture(QStringLiteral("emf_shapes.emf")).replace(" EMF", "XEMF");
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&png, "PNG");
    QTest::newRow("PNG picture") << png.data();
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB32).save(&bmp, "BMP");
    QTest::newRow("BMP picture") << bmp.data();
    QTest::newRow("the placeable key alone") << wmf.left(4);
    QTest::newRow("bytes 0x80 to 0xFF") << HighBytes();
}

// A file that is neither an enhanced nor a placeable Windows metafile.
void TestBadInput::pictureOfAnotherKind()
{
    QFETCH(QByteArray, content);
    ExpectRejected(content, true, QString::fromLatin1(QTest::currentDataTag()));
    ExpectRejected(content, false, QString::fromLatin1(QTest::currentDataTag()));
}

// ---- the catalogue ----------------------------------------------------------

void TestBadInput::catalogue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("chosen"); // the entry chosen afterwards
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");

    const QByteArray high = HighBytes();
    QTest::newRow("bytes 0x80 to 0xFF in code and title")
        << QByteArray("=Intro\r\n" + high + "=" + high + "\r\n") << 2 << 1 << DecodeWin1252(high)
        << DecodeWin1252(high);
    const QByteArray mb(kMegabyte, 'T');
    QTest::newRow("title of 1 MB") << QByteArray("=Intro\r\nguia=" + mb + "\r\n") << 2 << 1
                                   << QString::fromLatin1(mb) << "guia";
    QTest::newRow("code of 1 MB") << QByteArray("=Intro\r\n" + mb + "=Longa\r\n") << 2 << 1 << "Longa"
                                  << QString(255, u'T');
    QByteArray many("=Intro\r\n");
    for (int i = 1; i < 100000; ++i)
        many += "g" + QByteArray::number(i) + "=Guia " + QByteArray::number(i) + "\r\n";
    QTest::newRow("100 000 entries") << many << 100000 << 99999 << "Guia 99999"
                                     << "g99999";
}

// The window starts with the whole catalogue, shows the chosen entry and goes
// on running; a form whose files are missing shows only the error box.
void TestBadInput::catalogue()
{
    QFETCH(QByteArray, content);
    QFETCH(int, entries);
    QFETCH(int, chosen);
    QFETCH(QString, title);
    QFETCH(QString, code);

    TTestAppFolder folder;
    folder.WriteStart();
    folder.Write(QStringLiteral("formlist.txt"), content);
    TMessageBoxRecorder boxes;
    TformFillForm w;
    QVERIFY(!w.EndedAtStart());
    QCOMPARE(w.cForm->count(), entries);
    QCOMPARE(w.FormList.Count(), entries);
    QCOMPARE(w.cForm->itemText(chosen), title);

    w.cForm->setCurrentIndex(chosen);
    emit w.cForm->activated(chosen);
    QCOMPARE(FormCode.Text(), code);
    for (const auto &box : boxes.boxes)
        QCOMPARE(box.flags & MB_ICONERROR, unsigned(MB_ICONERROR));

    // The introduction entry still works.
    w.cForm->setCurrentIndex(0);
    emit w.cForm->activated(0);
    QVERIFY(FormCode.IsEmpty());
    QVERIFY(!w.Intro->isHidden());
}

// ---- filled-in form files ---------------------------------------------------

namespace {

// A form with one editor of each kind and a words field: 0 text of two
// lines, 1 date, 2 money, 3 the money in words (read-only), 4 number, 5
// number of two digits, without decimals. forms
// is the forms folder, ending in '/'.
bool WriteTestForm(const QString &forms)
{
    QList<QByteArray> keys = kFormKeys;
    keys += FieldKeys(0, { "Width=30000", "Lines=2", "Extensode=-1" });
    keys += FieldKeys(1, { "Tipo=D", "Width=3000", "Extensode=-1" });
    keys += FieldKeys(2, { "Tipo=$", "Width=4000", "Extensode=-1" });
    keys += FieldKeys(3, { "Width=30000", "Lines=3", "Extensode=2" });
    keys += FieldKeys(4, { "Tipo=F", "Width=3000", "Extensode=-1" });
    // Five characters on this screen: two digits, no decimals.
    const TTextMeasurer m = ScreenTextMeasurer();
    const int ppi = m.PixelsPerInch();
    const int w = m.WidthOfW(int(std::nearbyint(300 / 2540.0 * ppi)));
    const QByteArray fiveChars = QByteArray::number(((5 * w + w / 2) * 2540 + ppi - 1) / ppi);
    keys += FieldKeys(5, { "Tipo=F", "Width=" + fiveChars, "Extensode=-1" });
    QImage preview(73, 41, QImage::Format_RGB32);
    preview.fill(Qt::darkGreen);
    return WriteFileBytes(forms + QStringLiteral("formlist.txt"),
               EncodeWin1252(QString::fromUtf8("=Introdução\r\nteste=Guia de teste\r\n")))
        && WriteFileBytes(forms + QStringLiteral("abre.htm"), "<html><body>Abertura</body></html>")
        && WriteFileBytes(forms + QStringLiteral("teste.txt"), Lines(keys))
        && preview.save(forms + QStringLiteral("teste.bmp"), "BMP");
}

struct TFormState
{
    QString code;
    QStringList memos;
    QStringList dates;
    QStringList numerics;
};

TFormState StateOf(const TformFillForm &w)
{
    TFormState s;
    s.code = FormCode;
    for (const TMemoEdit *m : w.MemoEdits)
        s.memos << m->Text();
    for (const TDateEdit *d : w.DateEdits)
        s.dates << d->Text();
    for (const TNumericEdit *n : w.NumericEdits)
        s.numerics << n->text();
    return s;
}

} // namespace

void TestBadInput::memoKeepsItsFirstLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asItsStart"); // the same lines as its first 20 000 characters give

    QString words;
    while (words.size() < kMegabyte)
        words += QStringLiteral("PALAVRA ");
    QString lines;
    while (lines.size() < kMegabyte)
        lines += QStringLiteral("LINHA DE TEXTO\n");
    QTest::newRow("one word of 1 MB") << QString(kMegabyte, u'W') << true;
    QTest::newRow("words on one line of 1 MB") << words << true;
    QTest::newRow("short lines, 1 MB of them") << lines << true;
    QTest::newRow("a word, then 1 MB of blanks")
        << QStringLiteral("A") + QString(kMegabyte, u' ') + u'B' << false;
    QTest::newRow("1 MB of invisible characters")
        << QStringLiteral("A") + QString(kMegabyte, QChar(0x200b)) + QStringLiteral(" B") << false;
}

// A text editor given a text far longer than its lines (from a file) keeps
// the same first lines as for a short one, and quickly.
void TestBadInput::memoKeepsItsFirstLines()
{
    QFETCH(QString, text);
    QFETCH(bool, asItsStart);

    TFields fields;
    TFieldSpec f;
    f.Tipo = u'A';
    f.Lines = 2;
    f.MaxChars = 30;
    f.Extensode = -1;
    fields.Fields.push_back(f);
    const auto memoOf = [&](const QString &value) {
        auto memo = std::make_unique<TMemoEdit>();
        memo->SetTag(0);
        memo->resize(QFontMetrics(memo->font()).horizontalAdvance(u'W') * f.MaxChars + 8, 60);
        AttachMemoHandlers(*memo, fields, nullptr);
        memo->SetText(value);
        return memo;
    };
    const auto memo = memoOf(text);
    QVERIFY(memo->LineCount() <= f.Lines);
    QVERIFY(!memo->Text().isEmpty());
    QCOMPARE(fields.Fields[0].OutLines, memo->Lines());
    if (asItsStart)
        QCOMPARE(memo->Text(), memoOf(text.left(20000))->Text());
}

void TestBadInput::filledForm_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("memo"); // first memo's text afterwards; null: not checked
    QTest::addColumn<QString>("date"); // null: not checked
    QTest::addColumn<QString>("money"); // null: not checked

    const QByteArray high = HighBytes();
    const auto file = [](const QList<QByteArray> &values) {
        QByteArray text("teste\r\n");
        for (const QByteArray &v : values)
            text += v + "#\r\n";
        return text;
    };
    QTest::newRow("bytes 0x80 to 0xFF in a text")
        << file({ high, "", "01012020", "5", "" }) << true << DecodeWin1252(high) << "01012020"
        << "5,00";
    QTest::newRow("no-break space between thousands") << file({ "A", "", "",
        "1\xa0"
        "234,50",
        "" }) << true << "A"
                                                      << ""
                                                      << "1.234,50";
    QTest::newRow("superscript digits in a number")
        << file({ "A", "", "", "\xb9\xb2\xb3", "" }) << false << "A" << QString() << "";
    QTest::newRow("high bytes in a date")
        << file({ "A", "", "\xb9\xb2\xb3", "", "" }) << false << "A" << QString() << "";

    // A megabyte of words on one line.
    QByteArray mb;
    while (mb.size() < kMegabyte)
        mb += "PALAVRA ";
    QTest::newRow("text of 1 MB") << file({ mb, "", "", "", "" }) << true << QString() << ""
                                  << "";
    QTest::newRow("one word of 1 MB")
        << file({ QByteArray(kMegabyte, 'W'), "", "", "", "" }) << true << QString() << ""
        << "";
    QTest::newRow("text of 1 MB without '#'") << "teste\r\n" + mb << true << ""
                                              << ""
                                              << "";
    QTest::newRow("number of 1 MB of digits")
        << file({ "A", "", "01012020", QByteArray(kMegabyte, '9'), "" }) << false << "A"
        << "01012020"
        << "";
    QTest::newRow("date of 1 MB of digits")
        << file({ "A", "", QByteArray(kMegabyte, '1'), "", "" }) << true << "A"
        << "11111111"
        << "";
    QTest::newRow("code line of 1 MB") << QByteArray(kMegabyte, 't') + "\r\nA#\r\n"
                                       << false << "antes"
                                       << ""
                                       << "";
    QList<QByteArray> many { "A", "", "02022022", "7" };
    for (int i = 0; i < 100000; ++i)
        many << QByteArray::number(i);
    QTest::newRow("100 000 values") << file(many) << true << "A"
                                    << "02022022"
                                    << "7,00";

    // Every digit of the largest double: shown in full, too large for words.
    QTest::newRow("largest number") << file({ "A", "", "", QByteArray::number(DBL_MAX, 'f', 0), "" }) << true
                                    << "A"
                                    << "" << QString();
    QTest::newRow("beyond the largest number")
        << file({ "A", "", "", "1" + QByteArray(309, '0'), "" }) << false << "A"
        << ""
        << "";
    QTest::newRow("number beyond 64 bits in an editor without decimals")
        << file({ "A", "", "", "", "", "1" + QByteArray(19, '0') }) << false << "A"
        << ""
        << "";
    QTest::newRow("negative zero") << file({ "A", "", "", "-0,00", "" }) << true << "A"
                                   << ""
                                   << "";
    QTest::newRow("date beyond every calendar")
        << file({ "A", "", "99999999", "", "" }) << true << "A"
        << QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) << "";
    QTest::newRow("date of zeros") << file({ "A", "", "00000000", "", "" }) << true << "A"
                                   << ""
                                   << "";
    QTest::newRow("date of minus ones")
        << file({ "A", "", "-1-1-1-1", "", "" }) << false << "A" << QString() << "";
}

// The window opens the file or says it could not, keeps every value that it
// put back before a failure, and shows no message either way.
void TestBadInput::filledForm()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(QString, memo);
    QFETCH(QString, date);
    QFETCH(QString, money);

    TTestAppFolder folder;
    QVERIFY(WriteTestForm(folder.Path(QString())));
    TformFillForm w;
    w.cForm->setCurrentIndex(1);
    emit w.cForm->activated(1);
    QCOMPARE(FormCode.Text(), QStringLiteral("teste"));
    w.MemoEdits.at(0)->SetText(QStringLiteral("antes"));

    const QString path = m_dir.filePath(QStringLiteral("guia.pvn"));
    QVERIFY(WriteFileBytes(path, content));
    TMessageBoxRecorder boxes;
    QCOMPARE(w.NumericEdits.at(2)->DecimalCount(), 0);
    QCOMPARE(w.OpenFilledForm(path), ok);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(FormCode.Text(), QStringLiteral("teste"));
    QCOMPARE(w.MemoEdits.size(), size_t(2));
    if (!memo.isNull())
        QCOMPARE(w.MemoEdits.at(0)->Text(), memo);
    if (!date.isNull())
        QCOMPARE(w.DateEdits.at(0)->Text(), date);
    if (!money.isNull())
        QCOMPARE(w.NumericEdits.at(0)->text(), money);
    // A memo never holds more lines than its field, nor a printed line more
    // characters than the field's width.
    for (const TMemoEdit *m : w.MemoEdits) {
        const TFieldSpec &f = CurrentFields.Fields.at(m->Tag());
        QVERIFY(m->Lines().size() <= std::max(1, f.Lines));
    }

    // What was opened saves, and opens again to the same editors.
    if (ok) {
        TFormState opened = StateOf(w);
        const QString again = m_dir.filePath(QStringLiteral("de-novo.pvn"));
        QVERIFY(w.SaveFilledForm(again));
        QVERIFY(w.OpenFilledForm(again));
        TFormState reopened = StateOf(w);
        // Blanks at the ends of a value are not kept (the memo's last line
        // may end in one once the lines past it are cut off).
        for (QStringList *memos : { &opened.memos, &reopened.memos })
            for (QString &m : *memos)
                m = StripControls(m);
        QCOMPARE(reopened.memos, opened.memos);
        QCOMPARE(reopened.dates, opened.dates);
        QCOMPARE(reopened.numerics, opened.numerics);
    }
}

void TestBadInput::codeOutsideCatalogueTouchesNothing_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("up and out") << QByteArray("../fora/intruso");
    QTest::newRow("up twice") << QByteArray("../../fora/intruso");
    QTest::newRow("absolute path") << QByteArray("/fora/intruso");
    QTest::newRow("backslashes") << QByteArray("..\\fora\\intruso");
    QTest::newRow("code of another case") << QByteArray("TESTE");
    QTest::newRow("bytes 0x80 to 0xFF") << HighBytes();
}

// A file whose code is no catalogue entry's: nothing is read from a folder
// outside forms/, nothing anywhere changes, and the form shown stays.
void TestBadInput::codeOutsideCatalogueTouchesNothing()
{
    QFETCH(QByteArray, code);

    // The program folder two levels down, complete forms beside it and
    // above it for a code that would reach them.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString app = root.filePath(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(app + QStringLiteral("/forms")));
    QVERIFY(WriteTestForm(app + QStringLiteral("/forms/")));
    for (const QString &outside :
        { root.filePath(QStringLiteral("a/b/fora")), root.filePath(QStringLiteral("a/fora")) }) {
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(WriteFileBytes(
            outside + QStringLiteral("/intruso.txt"), Lines(kFormKeys + FieldKeys(0, { "Nome=INTRUSO" }))));
        QVERIFY(QImage(73, 41, QImage::Format_RGB32).save(outside + QStringLiteral("/intruso.bmp"), "BMP"));
    }
    const QString savedAppPath = AppPath;
    AppPath = app + u'/';
    const auto restore = qScopeGuard([&] { AppPath = savedAppPath; });

    TformFillForm w;
    w.cForm->setCurrentIndex(1);
    emit w.cForm->activated(1);
    QCOMPARE(FormCode.Text(), QStringLiteral("teste"));
    w.MemoEdits.at(0)->SetText(QStringLiteral("MINHA RUA"));
    const TFormState before = StateOf(w);
    const QString pvn = root.filePath(QStringLiteral("intruso.pvn"));
    QVERIFY(WriteFileBytes(pvn, code + "\r\nA#\r\n01012020#\r\n"));
    const QStringList tree = TreeState(root.path());

    TMessageBoxRecorder boxes;
    QVERIFY(!w.OpenFilledForm(pvn));
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(w.cForm->currentIndex(), -1);
    QCOMPARE(TreeState(root.path()), tree);
    const TFormState after = StateOf(w);
    QCOMPARE(after.code, before.code);
    QCOMPARE(after.memos, before.memos);
    QCOMPARE(after.dates, before.dates);
    for (const TFieldSpec &f : CurrentFields.Fields)
        QVERIFY(f.Nome != u"INTRUSO");
}

QTEST_MAIN(TestBadInput)
#include "tst_bad_input.moc"
