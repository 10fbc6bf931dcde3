#pragma once
// The editor panel: a flat scrolling box whose scroll range follows its
// children, like a container whose content may grow past its size. Children
// go on Client(); the visible part of the client is the box itself.

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <vector>

class TScrollBox : public QScrollArea
{
    Q_OBJECT
public:
    explicit TScrollBox(QWidget *parent = nullptr);

    // The parent of everything shown in the box.
    QWidget *Client() const { return widget(); }

    void SetColor(const QColor &color);
    QColor Color() const;

    // Keeps the child at its present distance from the box's right edge
    // whenever the box changes width (anchored to the top and right edges).
    void AnchorTopRight(QWidget *child);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceAnchored();
    void UpdateRange();
    // The client reaches at least to r.
    void Reach(const QRect &r);
    void ChildChanged(const QWidget &child, const QRect &old);
    // UpdateRange once the events in hand are handled.
    void ScheduleRange();

    struct TAnchor
    {
        QPointer<QWidget> child;
        int right; // from the child's right edge to the box's
    };
    std::vector<TAnchor> m_anchors;
    bool m_updating = false;
    bool m_rangePending = false;
};
