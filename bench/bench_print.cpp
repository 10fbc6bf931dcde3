// PrintCurrentForm of the bundled forms into PDF files, end to end: reading
// both pictures, one job per side, the picture played and every field's lines
// written. The floor draws the same pictures (read once, before the loop)
// and the same lines at the same places into the same PDF jobs: what is left
// is the cost of reading the pictures and working out the layout.
#include "bench_support.h"
#include "forms_utils.h"
#include "metafile.h"
#include "paper_size.h"
#include "print_form.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char *const Forms[] = { "recibo", "promissoria", "duplicata" };

// The form's table, every line of every field filled to its width.
void LoadForm(const QString &code)
{
    FormCode = code;
    LoadFieldSpecs(FormsPath() + code + QStringLiteral(".txt"));
    for (TFieldSpec &f : CurrentFields.Fields) {
        f.OutLines.clear();
        for (int k = 0; k < std::max(f.Lines, 1); ++k)
            f.OutLines << QString(std::max(f.MaxChars, 1), QChar(u'M' + k % 3));
    }
}

struct TPdfPrinter
{
    QTemporaryDir dir;
    QPrinter printer { QPrinter::HighResolution };
    TQPrinterDevice device { printer };

    TPdfPrinter()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("guia.pdf")));
        SetPrinterPaperSize(printer, 9);
        printer.setPageOrientation(QPageLayout::Portrait);
    }
};

void BM_PrintCurrentForm(benchmark::State &state)
{
    const QString code = QString::fromLatin1(Forms[state.range(0)]);
    state.SetLabel(code.toStdString());
    LoadForm(code);
    TPdfPrinter pdf;
    for (auto _ : state)
        PrintCurrentForm(pdf.device);
}

void BM_PrintFloor(benchmark::State &state)
{
    const QString code = QString::fromLatin1(Forms[state.range(0)]);
    state.SetLabel(code.toStdString());
    LoadForm(code);
    TPdfPrinter pdf;
    struct Side
    {
        TPrintSide side;
        TMetafile picture;
        TSideLayout layout;
    };
    std::vector<Side> sides;
    const QString base = FormsPath() + code;
    for (const auto &[side, suffix] :
        { std::pair { TPrintSide::Front, "F.wmf" }, { TPrintSide::Back, "V.wmf" } })
        if (QFileInfo::exists(base + QLatin1String(suffix))) {
            Side s { side, {}, {} };
            s.picture.LoadFromFile(base + QLatin1String(suffix));
            sides.push_back(std::move(s));
        }
    pdf.device.BeginDoc(PrintJobTitle(), TPrintSide::Front);
    const TDeviceCaps caps = pdf.device.DeviceCaps();
    pdf.device.Abort();
    for (Side &s : sides)
        s.layout = LayoutSide(caps, s.picture.MMWidth(), s.picture.MMHeight(), CurrentFields, s.side);

    for (auto _ : state) {
        for (const Side &s : sides) {
            pdf.device.BeginDoc(PrintJobTitle(), s.side);
            QPainter &canvas = pdf.device.Canvas();
            pdf.device.StretchDraw(s.layout.imageRect, s.picture);
            const QFont font = PrintFont(s.layout.fontHeight);
            canvas.setFont(font);
            const qreal ascent = QFontMetricsF(font, canvas.device()).ascent();
            for (const TPrintedLine &line : s.layout.lines)
                canvas.drawText(QPointF(line.x, line.y + ascent), line.text);
            pdf.device.EndDoc();
        }
    }
}

} // namespace

BENCHMARK(BM_PrintCurrentForm)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    AppPath = QStringLiteral(PRAVINTA_SOURCE_DIR "/");
    // The back side is printed: the sheet is always put back (every box is answered OK).
    return RunGuiBenchmarks(argc, argv);
}
