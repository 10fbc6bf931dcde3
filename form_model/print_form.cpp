#include "print_form.h"

#include "app_error.h"
#include "fonts.h"
#include "message_box.h"
#include "metafile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>

QString PrintJobTitle()
{
    return QStringLiteral("Teste de Impressão de MetaFile");
}

QString BackSidePrompt()
{
    return QStringLiteral(
        "Inisira o papel novamente na impressora para imprimir o verso do formulário e clique "
        "em OK.");
}

namespace {

[[noreturn]] void InvalidOperation()
{
    throw TAppError(QStringLiteral("Invalid floating point operation"), TErrorKind::InvalidOp);
}

qint32 Checked(qint64 v)
{
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        InvalidOperation();
    return qint32(v);
}

// v x pixels / (mm x 100); the products are exact in 64 bits.
double Scale(qint32 v, qint32 pixels, qint32 mm)
{
    const qint64 numerator = qint64(v) * pixels;
    const qint64 denominator = qint64(mm) * 100;
    if (denominator == 0) {
        if (numerator == 0)
            InvalidOperation();
        throw TAppError(QStringLiteral("Floating point division by zero"), TErrorKind::InvalidOp);
    }
    return double(numerator) / double(denominator);
}

qint32 ToInt32(double v)
{
    if (!(v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()))
        InvalidOperation();
    return qint32(v);
}

bool OnSide(const TFieldSpec &field, TPrintSide side)
{
    return side == TPrintSide::Front ? field.Width > 0 : field.Width < 0;
}

void PrintSide(TPrintDevice &printer, const TDeviceCaps &caps, const TMetafile &picture, TPrintSide side)
{
    // All arithmetic first: a failure here leaves the page unopened.
    const TSideLayout layout = LayoutSide(caps, picture.MMWidth(), picture.MMHeight(), CurrentFields, side);

    QPainter &canvas = printer.Canvas();
    canvas.setBrush(Qt::NoBrush);
    canvas.setBackgroundMode(Qt::TransparentMode);
    if (!picture.IsEmpty())
        printer.StretchDraw(layout.imageRect, picture);

    const QFont font = PrintFont(layout.fontHeight);
    canvas.setFont(font);
    canvas.setPen(Qt::black);
    // (x, y) is the top of the character cell; Qt draws from the baseline.
    const qreal ascent = QFontMetricsF(font, canvas.device()).ascent();
    for (const TPrintedLine &line : layout.lines) {
        if (!line.text.isEmpty())
            canvas.drawText(QPointF(line.x, line.y + ascent), line.text);
    }
}

// Ends the job in progress on every exit: an error in the middle of a side
// drops that side's job.
void PrintJob(TPrintDevice &printer, TPrintSide side, const std::function<void()> &draw)
{
    printer.BeginDoc(PrintJobTitle(), side);
    try {
        draw();
        printer.EndDoc();
    } catch (...) {
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}

} // namespace

double ColumnsOf(qint32 v, const TDeviceCaps &caps)
{
    return Scale(v, caps.HorzRes, caps.HorzSize);
}

double RowsOf(qint32 v, const TDeviceCaps &caps)
{
    return Scale(v, caps.VertRes, caps.VertSize);
}

qint32 RoundToEven(double v)
{
    return ToInt32(std::nearbyint(v));
}

qint32 TruncateToInt(double v)
{
    return ToInt32(std::trunc(v));
}

QFont PrintFont(qint32 fontHeight)
{
    InstallFontSubstitutes();
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    // A pixel size is the em height: GDI's negative font height.
    if (fontHeight != 0)
        font.setPixelSize(std::abs(fontHeight));
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

TSideLayout LayoutSide(const TDeviceCaps &caps, qint32 pictureMMWidth, qint32 pictureMMHeight,
    const TFields &fields, TPrintSide side)
{
    TSideLayout layout;
    layout.W = RoundToEven(ColumnsOf(pictureMMWidth, caps));
    layout.H = RoundToEven(RowsOf(pictureMMHeight, caps));
    // With no picture to centre, the fields count from the printable area's
    // left edge, as they count from its top.
    if (layout.W != 0)
        layout.X0 = Checked((qint64(caps.PhysicalWidth) - layout.W) / 2 - caps.PhysicalOffsetX);
    const qint32 left = std::max(layout.X0, 0);
    layout.imageRect = QRect(left, 0, layout.W, layout.H);
    Checked(qint64(left) + layout.W);

    layout.fontHeight = Checked(-qint64(RoundToEven(RowsOf(fields.CharHeight, caps))));
    layout.lineGap = RoundToEven(RowsOf(fields.LineSpace, caps));
    const qint64 pitch = std::abs(qint64(layout.fontHeight)) + layout.lineGap;

    for (const TFieldSpec &field : fields.Fields) {
        if (!OnSide(field, side))
            continue;
        qint64 y = TruncateToInt(RowsOf(field.Top, caps));
        // The fields keep X0 even where the picture is clipped at 0.
        const qint32 x = Checked(qint64(RoundToEven(ColumnsOf(field.Left, caps))) + layout.X0);
        for (const QString &text : field.OutLines) {
            layout.lines.push_back(
                { x, Checked(y), field.MaxChars > 0 ? text.left(field.MaxChars) : QString() });
            y += pitch;
        }
    }
    return layout;
}

void PrintCurrentForm(TPrintDevice &printer)
{
    const QString base = FormsPath() + FormCode.Text();
    // Both pictures are read before any job starts, so a bad file prints nothing.
    TMetafile front;
    TMetafile back;
    const QString frontFile = base + QStringLiteral("F.wmf");
    const QString backFile = base + QStringLiteral("V.wmf");
    if (QFileInfo(frontFile).isFile())
        front.LoadFromFile(frontFile);
    const bool hasBack = QFileInfo(backFile).isFile();
    if (hasBack)
        back.LoadFromFile(backFile);

    TDeviceCaps caps;
    PrintJob(printer, TPrintSide::Front, [&] {
        caps = printer.DeviceCaps();
        PrintSide(printer, caps, front, TPrintSide::Front);
    });
    front.Clear();

    if (!hasBack)
        return;
    if (ShowMessageBox(BackSidePrompt(), MB_TASKMODAL | MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
        return;
    PrintJob(printer, TPrintSide::Back, [&] { PrintSide(printer, caps, back, TPrintSide::Back); });
}

void PrintCurrentForm()
{
    TQPrinterDevice printer(AppPrinter());
    PrintCurrentForm(printer);
}
