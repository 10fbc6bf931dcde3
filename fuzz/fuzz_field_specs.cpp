// The field-specification loader over arbitrary file contents.
#include "forms_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>

// Writes the input to a temporary file, since LoadFieldSpecs takes a path, then traps if a field
// left in CurrentFields has a negative MaxChars or more than six Lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The process id keeps parallel fuzzing processes off each other's file; later runs in one
    // process truncate and reuse it.
    static const QString path
        = QDir::tempPath() + QStringLiteral("/pravinta-fuzz-%1.txt").arg(QCoreApplication::applicationPid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char *>(data), qint64(size));
    f.close();

    // Constant metrics keep the measuring independent of installed fonts and the display.
    TTextMeasurer measurer;
    measurer.PixelsPerInch = [] { return 96; };
    measurer.WidthOfW = [](int) { return 7; };
    LoadFieldSpecs(path, measurer);
    for (const TFieldSpec &field : CurrentFields.Fields)
        if (field.MaxChars < 0 || field.Lines > 6)
            __builtin_trap();
    return 0;
}
