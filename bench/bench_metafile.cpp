// The metafile reader and player, per record: an enhanced and a placeable
// Windows metafile of about 1 000 and 100 000 records, written at start by the
// forms generator's own metafile writers (libuemf), loaded, and played onto an
// A4 page at 300 dpi (a QImage) and into a PDF file.
//
// Floors: loading against reading the file into memory; playing against the
// same drawing done straight on the painter (the generator's QPainter canvas):
// what is left is the cost of reading the records and keeping the device
// context of the original platform.
#include "bench_support.h"
#include "emf_canvas.h"
#include "layout.h"
#include "metafile.h"
#include "qt_canvas.h"
#include "wmf_canvas.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int PageWidth = 21000; // A4 in 1/100 mm
constexpr int PageHeight = 29700;
constexpr int Dpi = 300;

// A form-like drawing of `ops` operations: boxes, rules, round boxes,
// ellipses and captions in a grid of small cells, pens and brushes changing
// as they go. Small shapes, so that the whole stays far below the player's
// overdraw limit.
void Draw(Canvas &canvas, int ops)
{
    constexpr int Cell = 300;
    constexpr int Columns = PageWidth / Cell - 1;
    constexpr int Rows = PageHeight / Cell - 1;
    const Rgb inks[] = { Black, FormInk, DarkShade, Shade };
    FontSpec font;
    font.height = 120;
    for (int k = 0; k < ops; ++k) {
        const int cell = k / 6 % (Columns * Rows);
        const int x = 150 + cell % Columns * Cell;
        const int y = 150 + cell / Columns * Cell;
        switch (k % 6) {
        case 0:
            canvas.SetPen(10 + k % 3 * 10, inks[k / 6 % 4], k % 12 ? PenStyle::Solid : PenStyle::Dash);
            break;
        case 1:
            canvas.Line(x, y, x + 250, y + 40);
            break;
        case 2:
            canvas.SetBrush(k % 4 != 0, inks[(k / 6 + 1) % 4]);
            break;
        case 3:
            canvas.Rectangle({ x, y + 60, 240, 80 });
            break;
        case 4:
            if (k % 4 == 0)
                canvas.Ellipse({ x, y + 150, 100, 100 });
            else
                canvas.RoundRect({ x + 120, y + 150, 120, 100 }, 30);
            break;
        case 5:
            font.bold = k % 4 == 1;
            canvas.Text(x, y + 280, QStringLiteral("Nº %1").arg(k % 1000), font, Align::Left, Black);
            break;
        }
    }
}

int RecordCount(const QByteArray &bytes, TMetafile::Kind kind)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (kind == TMetafile::Kind::Emf)
        return int(qFromLittleEndian<quint32>(p + 52));
    // Placeable header, then the metafile header, then the records, each
    // with its size in 16-bit words.
    qsizetype at = 22 + 2 * qFromLittleEndian<quint16>(p + 22 + 2);
    int count = 0;
    while (at + 6 <= bytes.size()) {
        const quint32 words = qFromLittleEndian<quint32>(p + at);
        if (words < 3)
            break;
        at += qsizetype(words) * 2;
        ++count;
    }
    return count;
}

struct TSample
{
    QString path;
    QByteArray bytes;
    int records = 0;
    int ops = 0;
};

QByteArray Write(const QString &path, TMetafile::Kind kind, int ops)
{
    if (kind == TMetafile::Kind::Emf) {
        EmfCanvas c(path, PageWidth, PageHeight, QStringLiteral("benchmark"));
        Draw(c, ops);
        c.Finish();
    } else {
        WmfCanvas c(path, PageWidth, PageHeight);
        Draw(c, ops);
        c.Finish();
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The files, written once per kind and size: as many operations as give
// about the records asked for.
const TSample &Sample(TMetafile::Kind kind, int records)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, TSample> samples;
    TSample &s = samples[{ int(kind), records }];
    if (s.records == 0) {
        s.path = dir.filePath(QStringLiteral("%1-%2.%3")
                                  .arg(int(kind))
                                  .arg(records)
                                  .arg(kind == TMetafile::Kind::Emf ? "emf" : "wmf"));
        const int probe = 600;
        const int perOps = RecordCount(Write(s.path, kind, probe), kind);
        s.ops = int(qint64(records) * probe / perOps);
        s.bytes = Write(s.path, kind, s.ops);
        s.records = RecordCount(s.bytes, kind);
    }
    return s;
}

TMetafile::Kind KindOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? TMetafile::Kind::Emf : TMetafile::Kind::PlaceableWmf;
}

void PerRecord(benchmark::State &state, const TSample &s)
{
    state.SetLabel(KindOf(state) == TMetafile::Kind::Emf ? "emf" : "wmf");
    state.counters["records"] = s.records;
    PerItem(state, double(s.records), "per_record");
}

QImage &Page()
{
    static QImage page = [] {
        QImage p(PageWidth * Dpi / 2540, PageHeight * Dpi / 2540, QImage::Format_ARGB32_Premultiplied);
        p.fill(Qt::white);
        return p;
    }();
    return page;
}

QRectF Target()
{
    return QRectF(0, 0, Page().width(), Page().height());
}

// Straight on the painter, as the player would draw: no antialiasing.
void DrawFloor(QPainter &p, const QRectF &target, int ops)
{
    QtCanvas canvas(p, target, PageWidth, PageHeight);
    p.setRenderHint(QPainter::Antialiasing, false);
    Draw(canvas, ops);
}

void BM_MetafileLoad(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    for (auto _ : state) {
        TMetafile m;
        m.LoadFromFile(s.path);
        benchmark::DoNotOptimize(m.MMWidth());
    }
    PerRecord(state, s);
}

void BM_MetafileLoadFloor(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    for (auto _ : state) {
        QFile f(s.path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
    PerRecord(state, s);
}

void BM_MetafilePlayImage(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    TMetafile m;
    m.LoadFromFile(s.path);
    for (auto _ : state) {
        QPainter p(&Page());
        m.Play(&p, Target());
    }
    PerRecord(state, s);
}

void BM_MetafilePlayImageFloor(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    for (auto _ : state) {
        QPainter p(&Page());
        DrawFloor(p, Target(), s.ops);
    }
    PerRecord(state, s);
}

struct TPdf
{
    QTemporaryDir dir;
    QPrinter printer { QPrinter::HighResolution };
    TPdf()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
    }
    QRectF Target() const { return printer.pageRect(QPrinter::DevicePixel); }
};

void BM_MetafilePlayPdf(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    TMetafile m;
    m.LoadFromFile(s.path);
    TPdf pdf;
    for (auto _ : state) {
        QPainter p(&pdf.printer);
        m.Play(&p, pdf.Target());
    }
    PerRecord(state, s);
}

void BM_MetafilePlayPdfFloor(benchmark::State &state)
{
    const TSample &s = Sample(KindOf(state), int(state.range(1)));
    TPdf pdf;
    for (auto _ : state) {
        QPainter p(&pdf.printer);
        DrawFloor(p, pdf.Target(), s.ops);
    }
    PerRecord(state, s);
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (int kind : { 0, 1 })
        for (int records : { 1000, 100000 })
            b->Args({ kind, records });
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_MetafileLoad)->Apply(Sizes);
BENCHMARK(BM_MetafileLoadFloor)->Apply(Sizes);
BENCHMARK(BM_MetafilePlayImage)->Apply(Sizes);
BENCHMARK(BM_MetafilePlayImageFloor)->Apply(Sizes);
BENCHMARK(BM_MetafilePlayPdf)->Apply(Sizes);
BENCHMARK(BM_MetafilePlayPdfFloor)->Apply(Sizes);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
