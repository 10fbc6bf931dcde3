#pragma once
// A label that reports a click of the left button released over it. Without a
// text or picture it draws nothing, which makes the click areas that lie over
// the command captions of the background picture.

#include <QLabel>

class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
