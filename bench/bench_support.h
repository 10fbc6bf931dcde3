#pragma once
// Shared by the benchmark programs: the per-item counter and a main that
// runs the benchmarks inside a Qt application under the offscreen platform.

#include "fonts.h"
#include "format_settings.h"
#include "message_box.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The time per item of an iteration of n items, as counter `name`; n also
// sets the size for the complexity fit.
inline void PerItem(benchmark::State &state, double n, const char *name)
{
    state.SetComplexityN(benchmark::IterationCount(n));
    state.counters[name]
        = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Fonts, number formats and answers as the program has them: the font
// substitutes, Brazilian Portuguese settings, every message box answered OK.
inline int RunGuiBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutes();
    LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil));
    SetMessageBoxHandler([](const QString &, const QString &, unsigned) { return int(IDOK); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
