/*
 * Displays local HTML pages and single pictures in a text browser and decides what each clicked
 * link does. Pages and pictures both end in ShowDocument, which records the file as current, and
 * later relative links and images are resolved against that file's folder. A mouse press remembers
 * the link's target as written; the release makes the browser emit its click signal, and the
 * target then goes to the outside handler first and to FollowLink if unhandled. While a page or
 * picture loads, a shared flag makes LoadPageFile ignore further requests.
 */
#include "html_view.h"

#include "app_error.h"
#include "picture_reader.h"
#include "pravinta_application.h"
#include "win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextFrame>

const QColor THtmlView::DefBackground(234, 206, 127);

namespace {

constexpr int MaxAnchorLength = 255;
constexpr int MarginWidth = 2;

// Marks the display busy, with the hourglass, while a page loads.
class TLoading
{
public:
    // Holds the view's own flag by reference. The destructor also runs when reading the file
    // throws, so a failed load cannot leave the flag set and block every later page.
    explicit TLoading(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TLoading()
    {
        QGuiApplication::restoreOverrideCursor();
        m_flag = false;
    }
    // A copy would restore the cursor twice for one override.
    TLoading(const TLoading &) = delete;
    TLoading &operator=(const TLoading &) = delete;

private:
    bool &m_flag;
};

[[noreturn]] void CantLocate(const QString &fileName)
{
    throw TAppError(QStringLiteral("Can't locate file: ") + fileName, TErrorKind::InOut);
}

QByteArray ReadFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Cannot open file %1").arg(fileName), TErrorKind::InOut);
    return f.readAll();
}

// Expects the suffix in upper case and without its dot, as FollowLink passes it.
bool IsPicture(const QString &upperSuffix)
{
    static const QStringList pictures = { QStringLiteral("BMP"), QStringLiteral("GIF"), QStringLiteral("JPG"),
        QStringLiteral("JPEG"), QStringLiteral("PNG") };
    return pictures.contains(upperSuffix);
}

} // namespace

THtmlView::THtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    // With this off the browser does not navigate by itself but still emits anchorClicked, which
    // leaves the decision to OnAnchorClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    // Links work by mouse and keyboard; text cannot be selected.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);

    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDefaultStyleSheet(
        QStringLiteral("pre, tt, code, kbd, samp { font-family: 'Courier New'; }"));

    QPalette pal = palette();
    pal.setColor(QPalette::Base, DefBackground);
    setPalette(pal);

    connect(this, &QTextBrowser::anchorClicked, this, &THtmlView::OnAnchorClicked);
}

void THtmlView::LoadPageFile(const QString &name)
{
    if (name.isEmpty() || m_loading)
        return;
    // Splits at the first "#": "info.htm#top" gives the file "info.htm" and the anchor "top".
    const qsizetype hash = name.indexOf(u'#');
    const QString file = hash < 0 ? name : name.left(hash);
    const QString anchor = hash < 0 ? QString() : name.mid(hash + 1).left(MaxAnchorLength);
    if (!QFileInfo(file).isFile())
        CantLocate(file);
    const TLoading loading(m_loading);
    // The file is read before ShowDocument starts, so a failed read leaves the current page in
    // place.
    ShowDocument(file, DecodeWin1252(ReadFile(file)));
    if (!anchor.isEmpty())
        scrollToAnchor(anchor);
}

void THtmlView::ShowPicture(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        CantLocate(fileName);
    const TLoading loading(m_loading);
    // Encoding turns a space or "#" in the path into %20 or %23, so the address leads back to the
    // same file in loadResource; the HTML escaping protects an "&" inside the attribute.
    const QString src
        = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
    ShowDocument(fileName, QStringLiteral("<img src=\"%1\">").arg(src.toHtmlEscaped()));
}

void THtmlView::ShowDocument(const QString &fileName, const QString &html)
{
    const QFileInfo info(fileName);
    // Must precede setHtml, because loadResource looks up the page's relative images through
    // m_currentFile.
    m_currentFile = info.absoluteFilePath();
    document()->setBaseUrl(QUrl::fromLocalFile(info.absolutePath() + u'/'));
    setHtml(html);
    // Applied after every setHtml, which rebuilds the document's contents.
    QTextFrameFormat root = document()->rootFrame()->frameFormat();
    root.setLeftMargin(MarginWidth);
    root.setRightMargin(MarginWidth);
    document()->rootFrame()->setFrameFormat(root);
}

void THtmlView::ActivateLink(const QString &target)
{
    bool handled = false;
    if (OnHotSpotClick)
        OnHotSpotClick(target, handled);
    if (!handled)
        FollowLink(target);
}

void THtmlView::FollowLink(const QString &target)
{
    if (target.startsWith(u'#')) {
        scrollToAnchor(target.mid(1).left(MaxAnchorLength));
        return;
    }
    const qsizetype hash = target.indexOf(u'#');
    const QString file = hash < 0 ? target : target.left(hash);
    // Keeps its "#", unlike in LoadPageFile, so that path + anchor forms a name LoadPageFile can
    // split again.
    const QString anchor = hash < 0 ? QString() : target.mid(hash);
    const QUrl url(file);
    QString path = file;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (!url.scheme().isEmpty())
        return; // a web or mail address: nothing is fetched or opened
    if (path.isEmpty())
        return;
    if (QDir::isRelativePath(path))
        path = QFileInfo(m_currentFile).absoluteDir().filePath(path);
    // From /a/b/p.htm, the target "../c/q.htm" becomes /a/b/../c/q.htm and here /a/c/q.htm.
    path = QDir::cleanPath(path);
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == QStringLiteral("HTM") || suffix == QStringLiteral("HTML"))
        LoadPageFile(path + anchor);
    else if (IsPicture(suffix))
        ShowPicture(path);
}

QVariant THtmlView::loadResource(int type, const QUrl &name)
{
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty() && !name.path().isEmpty())
        path = QFileInfo(m_currentFile).absoluteDir().filePath(name.path(QUrl::FullyDecoded));
    // Anything else would come from elsewhere: an empty answer, so that the
    // document does not go looking for it either.
    if (path.isEmpty())
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray data = f.readAll();
    if (type == QTextDocument::ImageResource) {
        // Decoded here when its format is plain from its first bytes; the
        // document would ask every image plugin.
        const QImage picture = ReadPictureData(data);
        return picture.isNull() ? QVariant(data) : QVariant(picture);
    }
    return DecodeWin1252(data);
}

void THtmlView::mousePressEvent(QMouseEvent *event)
{
    m_pressedHref = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void THtmlView::mouseMoveEvent(QMouseEvent *event)
{
    QTextBrowser::mouseMoveEvent(event);
    if (anchorAt(event->position().toPoint()).isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(m_linkCursor);
}

void THtmlView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler emits anchorClicked during this call, so the remembered target may be
    // cleared only afterwards.
    QTextBrowser::mouseReleaseEvent(event);
    m_pressedHref.clear();
}

// The signal carries the target as a URL, which may have been tidied; the
// handler wants it as written in the page.
void THtmlView::OnAnchorClicked(const QUrl &url)
{
    // A link activated by keyboard had no press, so its target comes from the text cursor's
    // format; the signal's URL is the last resort.
    QString target = m_pressedHref;
    if (target.isEmpty())
        target = textCursor().charFormat().anchorHref();
    if (target.isEmpty())
        target = url.toString();
    RunHandler([&] { ActivateLink(target); });
}
