/*
 * Outlines a widget from within its paint event.
 */
#include "flat_border.h"

#include <QPainter>
#include <QWidget>

void PaintFlatBorder(QWidget &widget)
{
    QPainter painter(&widget);
    painter.setPen(widget.palette().color(QPalette::WindowText));
    // The outline reaches one pixel beyond the rectangle's size.
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
}
