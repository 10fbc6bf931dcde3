/*
 * Carries print jobs on two kinds of device, one driving a QPrinter and one storing what is drawn
 * in memory. On both, BeginDoc comes first, drawing goes through Canvas, and EndDoc or Abort
 * closes the job before another may begin. The QPrinter device marks the job with m_printing at
 * once but creates m_painter later, so a job can be open without a page. The recorder opens its
 * painter immediately, and its paint engine appends each text to the newest job.
 */
#include "print_device.h"

#include "app_error.h"
#include "metafile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextItem>

void TPrintDevice::StretchDraw(const QRect &rect, const TMetafile &picture)
{
    QPainter &canvas = Canvas();
    // The picture's own pens, fonts and transforms must not leak into the text.
    canvas.save();
    picture.Play(&canvas, QRectF(rect));
    canvas.restore();
}

QPrinter &AppPrinter()
{
    static QPrinter *printer = nullptr;
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // Destroyed with the application, while the print plugin is still there.
        qAddPostRoutine([] {
            // Clearing the pointer keeps a later call from returning the deleted printer.
            delete printer;
            printer = nullptr;
        });
    }
    return *printer;
}

QString BackSideFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fileName + QStringLiteral("-verso");
    // Chops the suffix and its dot off the whole name, so the directory stays; only the last
    // suffix counts: a.b.pdf becomes a.b-verso.pdf.
    return fileName.chopped(suffix.size() + 1) + QStringLiteral("-verso.") + suffix;
}

// --- TQPrinterDevice --------------------------------------------------------

TQPrinterDevice::TQPrinterDevice(QPrinter &printer)
    : m_printer(printer)
{
}

TQPrinterDevice::~TQPrinterDevice()
{
    // A job still open here was never ended, so it is dropped, which also gives the printer its
    // front file name back.
    if (m_printing)
        Abort();
}

TDeviceCaps TQPrinterDevice::CapsOf(const QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    TDeviceCaps caps;
    caps.HorzRes = printer.width();
    caps.HorzSize = printer.widthMM();
    caps.VertRes = printer.height();
    caps.VertSize = printer.heightMM();
    caps.PhysicalWidth = qRound(paper.width());
    // The left margin in pixels: a sheet starting at 0 with its printable area at 100 gives 100.
    caps.PhysicalOffsetX = qRound(page.left() - paper.left());
    return caps;
}

void TQPrinterDevice::BeginDoc(const QString &title, TPrintSide side)
{
    if (m_printing)
        throw TAppError(QStringLiteral("Printing in progress"));
    m_printer.setDocName(title);
    // Both sides printed to one file name would leave only the back.
    const QString fileName = m_printer.outputFileName();
    if (side == TPrintSide::Back && !fileName.isEmpty()) {
        // A non-empty m_frontFileName also serves as the mark that FinishJob has a name to
        // restore.
        m_frontFileName = fileName;
        m_printer.setOutputFileName(BackSideFileName(fileName));
    }
    m_printing = true;
}

TDeviceCaps TQPrinterDevice::DeviceCaps()
{
    return CapsOf(m_printer);
}

// The page is opened on first drawing, not at BeginDoc: Qt cannot withdraw a
// CUPS job once its painter is open, so a side whose layout fails never
// reaches the printer.
void TQPrinterDevice::OpenPage()
{
    // Kept local until begin succeeds, so a non-null m_painter means an opened page. On failure
    // the job stays in progress and the caller has to abort it.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&m_printer)) {
        const QString fileName = m_printer.outputFileName();
        if (!fileName.isEmpty())
            throw TAppError(QStringLiteral("Cannot create file \"%1\"").arg(fileName), TErrorKind::InOut);
        if (m_printer.printerName().isEmpty())
            throw TAppError(QStringLiteral("There is no default printer currently selected"));
        throw TAppError(QStringLiteral("Cannot start printing on \"%1\"").arg(m_printer.printerName()));
    }
    m_painter = std::move(painter);
}

QPainter &TQPrinterDevice::Canvas()
{
    if (!m_printing)
        throw TAppError(QStringLiteral("Printer is not currently printing"));
    if (!m_painter)
        OpenPage();
    return *m_painter;
}

void TQPrinterDevice::FinishJob()
{
    // The painter goes first, since QPrinter does not take a new output file name while it is
    // being painted on.
    m_painter.reset();
    m_printing = false;
    if (!m_frontFileName.isEmpty()) {
        m_printer.setOutputFileName(m_frontFileName);
        m_frontFileName.clear();
    }
}

void TQPrinterDevice::EndDoc()
{
    if (!m_printing)
        throw TAppError(QStringLiteral("Printer is not currently printing"));
    try {
        // A side with nothing on it is still one blank page.
        if (!m_painter)
            OpenPage();
    } catch (...) {
        // Closes the job before rethrowing, so Printing() is already false and the caller has
        // nothing left to abort.
        FinishJob();
        throw;
    }
    // The result is held until FinishJob has run, so a failed end still leaves the device ready
    // for the next BeginDoc.
    const bool ok = m_painter->end();
    FinishJob();
    if (!ok)
        throw TAppError(QStringLiteral("Printing failed"));
}

void TQPrinterDevice::Abort()
{
    if (!m_printing)
        return;
    if (m_painter) {
        // Qt's PDF and CUPS engines refuse to abort and end the page anyway;
        // a file it went to is removed so that no half-printed side is left.
        const bool aborted = m_printer.abort();
        // Read before FinishJob restores the front name; afterwards the removal below would hit
        // the finished front side.
        const QString fileName = m_printer.outputFileName();
        m_painter->end();
        if (!aborted && !fileName.isEmpty())
            QFile::remove(fileName);
    }
    FinishJob();
}

// --- TRecordingPrinter ------------------------------------------------------

class TRecordingPrinter::Engine : public QPaintEngine
{
public:
    // Claiming every feature makes QPainter hand text over as text items, with the transform left
    // to the engine, instead of emulating it.
    explicit Engine(TRecordingPrinter &owner)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_owner(owner)
    {
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        if (m_owner.jobs.empty())
            return;
        Text text;
        text.text = item.text();
        text.font = item.font();
        // The position arrives in the painter's logical coordinates; mapping it gives device
        // pixels.
        text.baseline = painter()->transform().map(p);
        // Reverses the step from cell top to baseline: baseline 112 with ascent 12 gives top 100.
        // The metrics are taken for this device so that they match its resolution.
        text.topLeft = text.baseline - QPointF(0, QFontMetricsF(text.font, &m_owner).ascent());
        text.color = painter()->pen().color();
        text.opaqueBackground = painter()->backgroundMode() == Qt::OpaqueMode;
        m_owner.jobs.back().texts.push_back(text);
    }

private:
    TRecordingPrinter &m_owner;
};

TRecordingPrinter::TRecordingPrinter(const TDeviceCaps &caps_)
    : caps(caps_)
    , m_engine(std::make_unique<Engine>(*this))
{
}

TRecordingPrinter::~TRecordingPrinter()
{
    // Ended while the engine it draws through still exists.
    if (m_painter)
        m_painter->end();
}

QPaintEngine *TRecordingPrinter::paintEngine() const
{
    return m_engine.get();
}

int TRecordingPrinter::metric(PaintDeviceMetric metric) const
{
    // 2540 pixels over 254 mm give 254 dpi; a size of 0 mm falls back to 96 instead of dividing by
    // zero.
    const auto dpi = [](int pixels, int mm) { return mm > 0 ? qRound(pixels * 25.4 / mm) : 96; };
    switch (metric) {
    case PdmWidth:
        return caps.HorzRes;
    case PdmHeight:
        return caps.VertRes;
    case PdmWidthMM:
        return caps.HorzSize;
    case PdmHeightMM:
        return caps.VertSize;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return dpi(caps.HorzRes, caps.HorzSize);
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return dpi(caps.VertRes, caps.VertSize);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The scaled ratio is a fixed-point number, so a ratio of 1 is the scale factor itself.
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

void TRecordingPrinter::BeginDoc(const QString &title, TPrintSide side)
{
    if (m_painter)
        throw TAppError(QStringLiteral("Printing in progress"));
    events << QStringLiteral("begin");
    // The job is added before the painter opens, so jobs.back() is the open job for as long as
    // m_painter exists.
    jobs.push_back({ title, side, JobState::Open, {}, {} });
    m_painter = std::make_unique<QPainter>(this);
}

TDeviceCaps TRecordingPrinter::DeviceCaps()
{
    events << QStringLiteral("caps");
    return caps;
}

QPainter &TRecordingPrinter::Canvas()
{
    if (!m_painter)
        throw TAppError(QStringLiteral("Printer is not currently printing"));
    return *m_painter;
}

void TRecordingPrinter::StretchDraw(const QRect &rect, const TMetafile &picture)
{
    QPainter &canvas = Canvas();
    // The open job's index is the count less one: a value of 1 fails in the second job. Canvas()
    // above has already thrown if no job is open, and the failing picture is not recorded.
    if (failDrawingInJob && *failDrawingInJob == int(jobs.size()) - 1)
        throw TAppError(QStringLiteral("Printer error"));
    jobs.back().pictures.push_back(
        { rect, picture.MMWidth(), picture.MMHeight(), canvas.brush().style() == Qt::NoBrush });
}

void TRecordingPrinter::EndDoc()
{
    // Called only for its exception: without an open job nothing is logged and no job changes
    // state.
    Canvas();
    events << QStringLiteral("end");
    m_painter->end();
    m_painter.reset();
    jobs.back().state = JobState::Ended;
}

void TRecordingPrinter::Abort()
{
    // Logged even when no job is open, so the events show the call itself, while the jobs keep
    // their state.
    events << QStringLiteral("abort");
    if (!m_painter)
        return;
    m_painter->end();
    m_painter.reset();
    jobs.back().state = JobState::Aborted;
}
