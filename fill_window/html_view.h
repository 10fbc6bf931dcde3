#pragma once
// The HTML display of the introduction and information pages: shows local
// page files (Windows-1252 text) and the pictures they name, and nothing else.
// It reads no network resource and runs no script; pages are never followed
// through history.
//
// A click on a link first goes to OnHotSpotClick with the target as written
// in the page; unless the handler sets handled, the display then follows it:
// "#name" scrolls within the page; any other target, its "#" part aside, is
// taken relative to the folder of the page shown and, by its extension, opens
// a page (.htm, .html), shows a picture (.bmp, .gif, .jpg, .jpeg, .png) or
// does nothing.

#include <QCursor>
#include <QTextBrowser>
#include <functional>

class THtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit THtmlView(QWidget *parent = nullptr);

    // Shows the page file name, optionally followed by "#" and an anchor to
    // scroll to. Does nothing for an empty name or while a page is loading.
    // A missing file throws TAppError (InOut) "Can't locate file: " + file and
    // leaves the page shown before.
    void LoadPageFile(const QString &name);

    // The page or picture file shown; empty before the first.
    const QString &CurrentFile() const { return m_currentFile; }

    // What a click on a link with this target does.
    void ActivateLink(const QString &target);

    std::function<void(const QString &src, bool &handled)> OnHotSpotClick;

    // The cursor over links.
    void SetLinkCursor(const QCursor &cursor) { m_linkCursor = cursor; }
    const QCursor &LinkCursor() const { return m_linkCursor; }

    static const QColor DefBackground;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FollowLink(const QString &target);
    void ShowPicture(const QString &fileName);
    void ShowDocument(const QString &fileName, const QString &html);
    void OnAnchorClicked(const QUrl &url);

    QString m_currentFile;
    QString m_pressedHref;
    QCursor m_linkCursor { Qt::PointingHandCursor };
    bool m_loading = false;
};
