/*
 * A left press arms the label and any release disarms it; clicked goes out last, after the final
 * use of the label's members.
 */
#include "click_label.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
