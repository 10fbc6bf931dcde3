#include "scroll_box.h"

#include <QChildEvent>
#include <QMoveEvent>
#include <QResizeEvent>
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
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
                w->installEventFilter(this);
                if (!w->isHidden())
                    Reach(w->geometry());
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            ScheduleRange();
        }
    } else if (watched->parent() == Client()) {
        // A form's editors are hundreds of children: a child that shows or
        // grows only widens the range, and one that hides or shrinks has it
        // worked out once, after the events in hand, not once per child.
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Move: {
            const QPoint old = static_cast<QMoveEvent *>(event)->oldPos();
            ChildChanged(*w, QRect(old, w->size()));
            break;
        }
        case QEvent::Resize:
            ChildChanged(*w, QRect(w->pos(), static_cast<QResizeEvent *>(event)->oldSize()));
            break;
        case QEvent::Show:
            Reach(w->geometry());
            break;
        case QEvent::Hide:
            ScheduleRange();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TScrollBox::ChildChanged(const QWidget &child, const QRect &old)
{
    if (child.isHidden())
        return;
    const QSize reach = Client()->size();
    // Only a child that reached the client's edge can make the range shrink.
    if (old.x() + old.width() >= reach.width() || old.y() + old.height() >= reach.height())
        ScheduleRange();
    Reach(child.geometry());
}

void TScrollBox::Reach(const QRect &r)
{
    if (m_updating)
        return;
    const QSize size = Client()->size();
    const int right = r.x() + r.width();
    const int bottom = r.y() + r.height();
    if (right > size.width() || bottom > size.height())
        Client()->resize(qMax(right, size.width()), qMax(bottom, size.height()));
}

void TScrollBox::ScheduleRange()
{
    if (m_rangePending)
        return;
    m_rangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rangePending = false;
            UpdateRange();
        },
        Qt::QueuedConnection);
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
