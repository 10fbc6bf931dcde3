// LoadFieldSpecs against its floor: reading the same file into memory and
// splitting its lines. The ratio must stay flat as the fields grow.
#include "bench_support.h"
#include "forms_utils.h"
#include "string_list.h"
#include "win1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Each benchmark writes its own form into a temporary folder before its loop, so generating the
// file is not timed. Both then read that file afresh in every iteration, and PerItem turns the
// loop time into a time per field, which makes the two comparable at equal sizes.
QString WriteForm(const QTemporaryDir &dir, int fields)
{
    QByteArray text = "CharHeight=300\r\nLineSpace=10\r\nLink=Saiba mais\r\n";
    for (int i = 0; i < fields; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Nine lines per field after three header lines, so 10 fields give 93 lines. The sum list
        // stays at 0,1 so that its length does not grow with the form.
        text += n + "_Nome=Campo " + n + "\r\n" + n + "_Width=5000\r\n" + n + "_Left=100\r\n" + n
            + "_Top=200\r\n" + n + "_Lines=1\r\n" + n + "_Tipo=$\r\n" + n + "_Alinhamento=R\r\n" + n
            + "_Extensode=-1\r\n" + n + "_Somade=0,1\r\n";
    }
    const QString path = dir.filePath(QStringLiteral("form%1.txt").arg(fields));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

TTextMeasurer FixedMeasurer()
{
    // Constant metrics need no font, so BENCHMARK_MAIN can run this without an application object.
    TTextMeasurer m;
    m.PixelsPerInch = [] { return 96; };
    m.WidthOfW = [](int) { return 7; };
    return m;
}

void BM_LoadFieldSpecs(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = WriteForm(dir, int(state.range(0)));
    const TTextMeasurer measurer = FixedMeasurer();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadFieldSpecs(path, measurer));
    PerItem(state, double(state.range(0)), "per_field");
}

void BM_ReadAndSplitFloor(benchmark::State &state)
{
    // Must outlive the loop: its destructor deletes the folder with the form.
    QTemporaryDir dir;
    const QString path = WriteForm(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QStringList lines = TStringList::SplitLines(DecodeWin1252(f.readAll()));
        benchmark::DoNotOptimize(lines.size());
    }
    PerItem(state, double(state.range(0)), "per_field");
}

} // namespace

BENCHMARK(BM_LoadFieldSpecs)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
// Sizes 10, 100, 1000 and 10000, which must match the line above for the ratio to be taken size by
// size.
BENCHMARK(BM_ReadAndSplitFloor)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK_MAIN();
