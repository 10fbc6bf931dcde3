#pragma once
// The editors' look on the panel: one plain one-pixel border in the text
// colour, drawn by the editor itself over its frameless area.

class QWidget;

void PaintFlatBorder(QWidget &widget);
