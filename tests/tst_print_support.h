#pragma once
// Shared by the print tests: a forms folder of the test's own, its pictures
// written as enhanced metafiles through libuemf's writer, and the field table.

#include "app_error.h"
#include "forms_utils.h"
#include "print_form.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <stdexcept>
#include <uemf.h>

// An EMF whose frame is mmWidth x mmHeight (1/100 mm), drawn on a reference
// device of 10 pixels per millimetre: black filled rectangles given in those
// pixels on a blank page.
inline void WriteTestEmf(const QString &fileName, int mmWidth, int mmHeight, const QList<QRect> &black = {})
{
    EMFTRACK *et = nullptr;
    EMFHANDLES *eht = nullptr;
    if (emf_start(QFile::encodeName(fileName).constData(), 100000, 25000, &et) != 0
        || emf_htable_create(128, 128, &eht) != 0)
        throw std::runtime_error("cannot start the test metafile");
    const auto append
        = [et](char *record) { emf_append(reinterpret_cast<U_ENHMETARECORD *>(record), et, U_REC_FREE); };
    const auto rect
        = [](int l, int t, int r, int b) { return rectl_set(pointl_set(l, t), pointl_set(r, b)); };

    const int deviceWidth = mmWidth / 10;
    const int deviceHeight = mmHeight / 10;
    append(
        U_EMRHEADER_set(rect(0, 0, deviceWidth - 1, deviceHeight - 1), rect(0, 0, mmWidth, mmHeight), nullptr,
            0, nullptr, sizel_set(deviceWidth, deviceHeight), sizel_set(mmWidth / 100, mmHeight / 100), 0));
    uint32_t brush = 0;
    append(createbrushindirect_set(&brush, eht, logbrush_set(U_BS_SOLID, U_RGB(0, 0, 0), 0)));
    append(selectobject_set(brush, eht));
    for (const QRect &r : black)
        append(U_EMRRECTANGLE_set(rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)));
    append(U_EMREOF_set(0, nullptr, et));
    emf_finish(et, eht);
    emf_free(&et);
    emf_htable_free(&eht);
}

// Points a test at a forms folder of its own (form code "T1") and an empty
// field table; puts the globals back when it ends.
class TPrintFormFixture
{
public:
    TPrintFormFixture()
        : m_appPath(AppPath)
        , m_formCode(FormCode.Text())
        , m_fields(std::move(CurrentFields))
    {
        QDir(dir.path()).mkpath(QStringLiteral("forms"));
        AppPath = dir.path() + u'/';
        FormCode = QStringLiteral("T1");
        CurrentFields = TFields();
    }
    ~TPrintFormFixture()
    {
        AppPath = m_appPath;
        FormCode = m_formCode;
        CurrentFields = std::move(m_fields);
    }

    // 190 x 90 mm pictures, 1900 x 900 of their own pixels, each with a black
    // band: the front's across the middle, the back's higher up.
    static constexpr int FrontBandRow = 400;
    static constexpr int BackBandRow = 200;
    void WriteBandedPictures() const
    {
        WriteTestEmf(FrontFile(), 19000, 9000, { QRect(100, FrontBandRow, 1700, 100) });
        WriteTestEmf(BackFile(), 19000, 9000, { QRect(100, BackBandRow, 1700, 100) });
    }

    QString FrontFile() const { return FormsPath() + FormCode.Text() + QStringLiteral("F.wmf"); }
    QString BackFile() const { return FormsPath() + FormCode.Text() + QStringLiteral("V.wmf"); }
    static void WriteDamaged(const QString &fileName)
    {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write("not a metafile, just text\n") < 0)
            throw std::runtime_error("cannot write the damaged picture");
    }

    static TFieldSpec Field(
        qint32 left, qint32 top, qint32 width, const QStringList &lines, qint32 maxChars = 60)
    {
        TFieldSpec f;
        f.Tipo = u'A';
        f.Left = left;
        f.Top = top;
        f.Width = width;
        f.MaxChars = maxChars;
        f.Lines = qint32(lines.size());
        f.OutLines = lines;
        return f;
    }

    QTemporaryDir dir;

private:
    QString m_appPath;
    QString m_formCode;
    TFields m_fields;
};

// Runs a command-line tool to its end; its standard output, or an empty
// array with the reason in *error.
inline QByteArray RunTool(const QString &program, const QStringList &arguments, QString *error)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *error = program + QStringLiteral(" not found (scripts/setup --tests installs it)");
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return p.readAllStandardOutput();
}

struct TPdfWord
{
    QString text;
    QPointF topLeft; // points from the page's top-left corner
};

// The words of a PDF's pages with their boxes (pdftotext -bbox).
inline QList<TPdfWord> PdfWords(const QString &pdf, QString *error)
{
    const QByteArray html = RunTool(QStringLiteral("pdftotext"), { "-bbox", pdf, "-" }, error);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<TPdfWord> words;
    for (const auto &m : word.globalMatch(QString::fromUtf8(html)))
        words.append({ m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) });
    return words;
}

// One line of pdfinfo ("Pages", "Page size").
inline QString PdfInfo(const QString &pdf, const QString &key, QString *error)
{
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), { pdf }, error));
    static const QRegularExpression line(
        QStringLiteral("^([^:]+):\\s*(.*)$"), QRegularExpression::MultilineOption);
    for (const auto &m : line.globalMatch(info)) {
        if (m.captured(1) == key)
            return m.captured(2).trimmed();
    }
    return {};
}

// The page as a grey image at dpi dots per inch.
inline QImage RenderPage(const QString &pdf, int dpi, const QString &folder, QString *error)
{
    const QString base = folder + QStringLiteral("/page");
    QFile::remove(base + QStringLiteral(".pgm"));
    RunTool(
        QStringLiteral("pdftoppm"), { "-r", QString::number(dpi), "-gray", "-singlefile", pdf, base }, error);
    return QImage(base + QStringLiteral(".pgm"));
}

// The lower edge, in points, of the lowest dark pixel row inside area (points):
// the baseline of a word without descenders. -1 when the area is blank.
inline double InkBottom(const QImage &page, int dpi, const QRectF &area)
{
    const double pixelsPerPoint = dpi / 72.0;
    const QRect pixels = QRectF(area.topLeft() * pixelsPerPoint, area.bottomRight() * pixelsPerPoint)
                             .toAlignedRect()
                             .intersected(page.rect());
    for (int y = pixels.bottom(); y >= pixels.top(); --y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                return (y + 1) / pixelsPerPoint;
        }
    }
    return -1;
}

// Empty when the PDF holds exactly the layout's lines, in reading order, each
// within 0.5 pt of where the printer put its top-left corner. A spooler that
// re-embeds the font changes the font box that pdftotext reports, so with a
// rendered page the height is checked at the words' baseline, from their ink.
inline QString TextPlacementErrors(const QString &pdf, const TSideLayout &layout, QPrinter &printer,
    const QImage &inkPage = QImage(), int inkDpi = 0)
{
    QString error;
    const QList<TPdfWord> words = PdfWords(pdf, &error);
    if (!error.isEmpty())
        return error;
    const QPointF origin = printer.pageRect(QPrinter::DevicePixel).topLeft();
    const double pointsPerPixel = 72.0 / printer.resolution();
    const double ascent = QFontMetricsF(PrintFont(layout.fontHeight), &printer).ascent() * pointsPerPixel;
    QStringList expectedTexts, foundTexts;
    for (const TPdfWord &w : words)
        foundTexts << w.text;
    for (const TPrintedLine &line : layout.lines) {
        if (line.text.isEmpty())
            continue;
        expectedTexts << line.text;
        const QPointF expected = (origin + QPointF(line.x, line.y)) * pointsPerPixel;
        const auto it = std::find_if(
            words.begin(), words.end(), [&](const TPdfWord &w) { return w.text == line.text; });
        if (it == words.end()) {
            error += QStringLiteral("%1 missing; ").arg(line.text);
            continue;
        }
        QPointF at = it->topLeft;
        if (!inkPage.isNull()) {
            const double em = std::abs(layout.fontHeight) * pointsPerPixel;
            const double width = em * 0.6 * line.text.size();
            const double baseline = expected.y() + ascent;
            at.setY(InkBottom(inkPage, inkDpi, QRectF(at.x(), baseline - em / 2, width, em * 0.8)) - ascent);
        }
        if (qAbs(at.x() - expected.x()) > 0.5 || qAbs(at.y() - expected.y()) > 0.5)
            error += QStringLiteral("%1 at (%2, %3), expected (%4, %5); ")
                         .arg(line.text)
                         .arg(at.x())
                         .arg(at.y())
                         .arg(expected.x())
                         .arg(expected.y());
    }
    if (foundTexts != expectedTexts)
        error += QStringLiteral("words %1, expected %2").arg(foundTexts.join(u' '), expectedTexts.join(u' '));
    return error;
}

// An error out of the print routine fails the test instead of ending the run.
#define PRINT_OR_FAIL(...)                                                                                   \
    do {                                                                                                     \
        try {                                                                                                \
            PrintCurrentForm(__VA_ARGS__);                                                                   \
        } catch (const TAppError &e) {                                                                       \
            QFAIL(qPrintable(QStringLiteral("print failed: ") + e.Message()));                               \
        }                                                                                                    \
    } while (false)
