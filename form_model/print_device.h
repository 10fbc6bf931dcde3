#pragma once
// The printer as the print routine sees it: one job per printed side, the
// device values of the job's page, and a painter in device pixels whose origin
// is the top-left corner of the printable area.
//
// TQPrinterDevice drives a QPrinter (a CUPS queue or a PDF file);
// TRecordingPrinter keeps what was drawn, for tests.

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintEngine;
class QPrinter;
class TMetafile;

// The GetDeviceCaps values that printing uses, all of the job's page.
struct TDeviceCaps
{
    qint32 HorzRes = 0; // printable width, device pixels
    qint32 HorzSize = 0; // printable width, millimetres
    qint32 VertRes = 0; // printable height, device pixels
    qint32 VertSize = 0; // printable height, millimetres
    qint32 PhysicalWidth = 0; // sheet width, device pixels
    qint32 PhysicalOffsetX = 0; // sheet's left edge to the printable area's, device pixels
};

enum class TPrintSide { Front, Back };

class TPrintDevice
{
public:
    virtual ~TPrintDevice() = default;

    // Starts a job of one page. Throws TAppError when the printer refuses.
    virtual void BeginDoc(const QString &title, TPrintSide side) = 0;
    // Device values of the job in progress.
    virtual TDeviceCaps DeviceCaps() = 0;
    // Painter of the job's page; throws TAppError when the page cannot be opened.
    virtual QPainter &Canvas() = 0;
    // Draws a picture stretched into rect (device pixels).
    virtual void StretchDraw(const QRect &rect, const TMetafile &picture);
    // Ends the page and the job, which then goes to the printer.
    virtual void EndDoc() = 0;
    // Drops the job in progress; nothing of it is printed where the printer allows.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
};

// The application's one printer, created on first use (needs the Gui
// application) and kept for the rest of the run, with the settings the print
// dialog last chose.
QPrinter &AppPrinter();

// Where the back side goes when the front is printed to fileName:
// "guia.pdf" -> "guia-verso.pdf".
QString BackSideFileName(const QString &fileName);

class TQPrinterDevice : public TPrintDevice
{
public:
    explicit TQPrinterDevice(QPrinter &printer);
    ~TQPrinterDevice() override;

    void BeginDoc(const QString &title, TPrintSide side) override;
    TDeviceCaps DeviceCaps() override;
    QPainter &Canvas() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return m_printing; }

    static TDeviceCaps CapsOf(const QPrinter &printer);

private:
    void OpenPage();
    void FinishJob();

    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_frontFileName; // restored after a back side printed to a file
    bool m_printing = false;
};

// Keeps every job with what was drawn on it; the device values are the test's.
class TRecordingPrinter : public TPrintDevice, public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QPointF baseline;
        QPointF topLeft; // the top-left corner of the first character cell
        QFont font;
        QColor color;
        bool opaqueBackground = false;
    };
    struct Picture
    {
        QRect rect;
        int mmWidth = 0;
        int mmHeight = 0;
        bool clearBrush = false;
    };
    enum class JobState { Open, Ended, Aborted };
    struct Job
    {
        QString title;
        TPrintSide side = TPrintSide::Front;
        JobState state = JobState::Open;
        std::vector<Picture> pictures;
        std::vector<Text> texts;
    };

    explicit TRecordingPrinter(const TDeviceCaps &caps);
    ~TRecordingPrinter() override;

    void BeginDoc(const QString &title, TPrintSide side) override;
    TDeviceCaps DeviceCaps() override;
    QPainter &Canvas() override;
    void StretchDraw(const QRect &rect, const TMetafile &picture) override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return m_painter != nullptr; }

    QPaintEngine *paintEngine() const override;

    TDeviceCaps caps;
    std::vector<Job> jobs;
    // "begin", "caps", "end", "abort" in call order; tests may add their own.
    QStringList events;
    // Makes StretchDraw of that job (counted from 0) throw, as a failing printer would.
    std::optional<int> failDrawingInJob;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    friend class Engine;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<QPainter> m_painter;
};
