#include "scroll_box.h"

#include <QChildEvent>
#include <QScrollBar>

TScrollBox::TScrollBox(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *client = new QWidget;
    client->setAutoFillBackground(true);
    setWidget(client);
    client->installEventFilter(this);
    viewport()->installEventFilter(this);
}

void TScrollBox::SetColor(const QColor &color)
{
    for (QWidget *w : { static_cast<QWidget *>(viewport()), Client() }) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

QColor TScrollBox::Color() const
{
    return Client()->palette().color(QPalette::Window);
}

void TScrollBox::AnchorTopRight(QWidget *child)
{
    // The box has no frame and, at design size, no scroll bar: its client
    // width is its width.
    m_anchors.push_back({ child, width() - (child->x() + child->width()) });
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::Resize) {
            PlaceAnchored();
            UpdateRange();
        }
    } else if (watched == Client()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                w->installEventFilter(this);
            UpdateRange();
        } else if (event->type() == QEvent::ChildRemoved) {
            UpdateRange();
        }
    } else if (watched->parent() == Client()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            UpdateRange();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TScrollBox::PlaceAnchored()
{
    const int clientWidth = viewport()->width();
    for (const TAnchor &a : m_anchors) {
        if (a.child)
            a.child->move(clientWidth - a.right - a.child->width(), a.child->y());
    }
}

// The client covers the visible area and reaches to the farthest visible child,
// so that the scroll bars appear exactly when something lies beyond the box.
void TScrollBox::UpdateRange()
{
    if (m_updating)
        return;
    m_updating = true;
    int right = 0;
    int bottom = 0;
    for (QObject *o : Client()->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isHidden())
            continue;
        right = qMax(right, w->x() + w->width());
        bottom = qMax(bottom, w->y() + w->height());
    }
    Client()->resize(qMax(right, viewport()->width()), qMax(bottom, viewport()->height()));
    m_updating = false;
}
