// mkforms: writes the bundled forms from their one table.
//
//   mkforms FORMS_DIR TEST_DATA_DIR          write every file
//   mkforms --check FORMS_DIR TEST_DATA_DIR  regenerate into a scratch folder and
//                                            compare the specification files, the
//                                            images and the tables byte for byte

#include "emf_canvas.h"
#include "fonts.h"
#include "layout.h"
#include "outputs.h"
#include "wmf_canvas.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <stdexcept>

namespace {

// Throws unless all the bytes went out; flush is part of the test because write can succeed while
// the data is still in QFile's buffer.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return file.readAll();
}

// The stated size must be the size the form's table means: that is what
// puts the image at the physical size of the paper form.
void VerifyImage(const QString &path, const SideImage &image)
{
    // The finished file is read back, so the test covers the bytes on disk and not what the canvas
    // meant to write. The three readers do no bounds check of their own, so the size test must
    // stay first in each condition.
    const QByteArray b = ReadFile(path);
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    const auto i32 = [&b](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    const auto i16 = [&b](int at) { return qFromLittleEndian<qint16>(b.constData() + at); };
    bool ok = false;
    if (image.kind == ImageKind::Emf) {
        // The frame's left and top must be 0, which makes its right and bottom edges the width and
        // height in 1/100 mm.
        ok = b.size() > 88 && u32(0) == 1 && u32(40) == 0x464D4520 && i32(24) == 0 && i32(28) == 0
            && i32(32) == image.width && i32(36) == image.height;
    } else {
        // The header states the metafile's length in 16-bit words, without the 22 bytes in front
        // of it: a file of 1022 bytes must say 500. The edges are 16-bit here, so a side over
        // 32767 could never match.
        ok = b.size() > 40 && u32(0) == 0x9AC6CDD7 && i16(6) == 0 && i16(8) == 0 && i16(10) == image.width
            && i16(12) == image.height && i16(14) == WmfCanvas::UnitsPerInch
            && 2 * qint64(u32(28)) == b.size() - 22;
    }
    if (!ok)
        throw std::runtime_error(("unexpected header in " + path).toStdString());
}

void WriteImage(const FormDef &form, Side side, const QString &path)
{
    const SideImage &image = form.Image(side);
    if (image.kind == ImageKind::Emf) {
        EmfCanvas canvas(path, image.width, image.height, form.title);
        DrawSide(form, side, canvas);
        canvas.Finish();
    } else {
        WmfCanvas canvas(path, image.width, image.height);
        DrawSide(form, side, canvas);
        canvas.Finish();
    }
    // Finish has run and the canvas has left its scope, so the file is complete when it is read
    // back.
    VerifyImage(path, image);
}

// The files that come out the same on every machine with the same fonts
// package; the pictures depend on the rasteriser and are left out of --check.
QStringList WriteDataFiles(const std::vector<FormDef> &forms, const QString &formsDir, const QString &testDir)
{
    QStringList written;
    for (const FormDef &form : forms) {
        // Checked before its first file is written, so a form that fails leaves its own files
        // untouched; the forms before it have been written by then.
        CheckForm(form);
        const QString base = formsDir + u'/' + form.code;
        WriteFile(base + QStringLiteral(".txt"), FieldSpecFile(form));
        written << form.code + QStringLiteral(".txt");
        // The name ends in F.wmf for both image kinds; only the content differs.
        WriteImage(form, Side::Front, base + QStringLiteral("F.wmf"));
        written << form.code + QStringLiteral("F.wmf");
        if (form.HasBack()) {
            WriteImage(form, Side::Back, base + QStringLiteral("V.wmf"));
            written << form.code + QStringLiteral("V.wmf");
        }
    }
    WriteFile(testDir + QStringLiteral("/images.tsv"), ImagesTable(forms));
    WriteFile(testDir + QStringLiteral("/boxes.tsv"), BoxesTable(forms));
    // The names are relative to formsDir. Check adds the two tables itself, because they belong in
    // testDir.
    return written;
}

void WritePictures(const std::vector<FormDef> &forms, const QString &formsDir)
{
    for (const FormDef &form : forms) {
        const QString base = formsDir + u'/' + form.code;
        if (!Preview(form, 73, 41).save(base + QStringLiteral(".bmp"), "BMP"))
            throw std::runtime_error("cannot write the preview of " + form.code.toStdString());
        if (!ExamplePicture(form, Side::Front, 580).save(base + QStringLiteral("_exemplo.png"), "PNG"))
            throw std::runtime_error("cannot write the example of " + form.code.toStdString());
        // HasBack must come first: ExamplePicture divides by the side's width, which is 0 without
        // a back.
        if (form.HasBack()
            && !ExamplePicture(form, Side::Back, 580)
                    .save(base + QStringLiteral("_verso_exemplo.png"), "PNG"))
            throw std::runtime_error("cannot write the back example of " + form.code.toStdString());
    }
}

// Uses the same writer as a normal run, but into a scratch folder, and returns 1 when a file
// differs. Differences are counted, so one run reports them all; a committed file that can't be
// opened makes ReadFile throw and ends the comparison there.
int Check(const std::vector<FormDef> &forms, const QString &formsDir, const QString &testDir)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("no scratch folder");
    QStringList files = WriteDataFiles(forms, scratch.path(), scratch.path());
    int differ = 0;
    const auto compare = [&](const QString &made, const QString &committed) {
        if (ReadFile(made) != ReadFile(committed)) {
            std::fprintf(stderr, "out of date: %s\n", qPrintable(committed));
            ++differ;
        }
    };
    for (const QString &f : files)
        compare(scratch.filePath(f), formsDir + u'/' + f);
    for (const char *t : { "images.tsv", "boxes.tsv" })
        compare(scratch.filePath(QLatin1String(t)), testDir + u'/' + QLatin1String(t));
    if (differ)
        std::fprintf(stderr, "run mkforms to regenerate the bundled forms\n");
    return differ ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this while the application object is constructed, so it must be set before that; a
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutes();

    QStringList args = app.arguments().mid(1);
    const bool check = !args.isEmpty() && args.first() == QLatin1String("--check");
    if (check)
        args.removeFirst();
    // Exit codes: 2 for a wrong call, 1 for a difference or a failure, 0 otherwise.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkforms [--check] FORMS_DIR TEST_DATA_DIR\n");
        return 2;
    }
    try {
        const std::vector<FormDef> forms = BundledForms();
        if (check)
            return Check(forms, args[0], args[1]);
        QDir().mkpath(args[0]);
        QDir().mkpath(args[1]);
        // Goes first because it also runs CheckForm, which WritePictures relies on but does not
        // call.
        WriteDataFiles(forms, args[0], args[1]);
        WritePictures(forms, args[0]);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkforms: %s\n", e.what());
        return 1;
    }
}
