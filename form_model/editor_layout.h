#pragma once
// Where the editors of a form go on the editor panel, worked out from the
// field table and a few measured sizes, so that it is the same arithmetic
// with or without widgets. All values are pixels in the panel's client
// coordinates, except the panel's own rectangle, which is in the picture
// area's coordinates.
//
// Captions stand at the top of their row, at their editor's left and as wide
// as it; editors start one pixel below their caption and are 3 pixels apart;
// a row wraps when the next editor would pass the picture area's width - 40
// or when a field forces a break; rows are 8 pixels apart.

#include "forms_utils.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <vector>

enum class TEditorKind { None, Memo, Date, Numeric };

// The editors' font (Courier New 9 pt) and the captions' font (Arial 8 pt).
QFont EditorFont();
QFont CaptionFont();

// Width of "W" and height of "H" in the editors' font, in screen pixels.
QSize MeasureEditorChar();
// Size of a caption label that fits its text.
QSize MeasureCaption(const QString &caption);

struct TLayoutMetrics
{
    QSize EditorChar; // width of "W", height of "H"
    int Border = 1; // an editor's border on each side
    int PanelBaseWidth = 640; // the fixed picture area
    int TitleBottom = 0; // lbTitulo's top + height
    int LinkHeight = 0; // lbLink's height
    std::vector<QSize> Captions; // caption size of each field, in field order
};

struct TEditorPlacement
{
    TEditorKind Kind = TEditorKind::None;
    QRect Caption; // the caption label
    QRect Editor; // outer rectangle; empty without an editor
    QSize Client; // inside the border
    int MaxLength = 0; // numeric editors; 0 or below means no limit
    int DecimalCount = 2; // numeric editors
    bool ReadOnly = false;
};

struct TEditorLayout
{
    std::vector<TEditorPlacement> Fields; // one per field, in field order
    bool LinkVisible = false;
    QPoint LinkPos;
    QRect Panel; // scrBase in the picture area
    bool Scrolls = false; // content taller than the panel: 18 pixels added for the scroll bar
    QSize Content; // right edge and bottom of the content
};

TEditorKind EditorKindOf(QChar tipo);

// The most digits that a numeric editor of maxChars characters takes: grouped
// by three, with a decimal separator and two decimals, they fit its width.
// 0 or below for 3 characters or fewer (no limit).
int NumericMaxLength(int maxChars);
// Decimals of a numeric editor: 2 for '$'; for 'F' MaxLength - 2 when that
// is 0 to 5, else 5.
int NumericDecimals(QChar tipo, int maxLength);

// A memo shows another field's words, and is read-only, when its Extensode
// names another field of the table.
bool MemoIsReadOnly(const TFields &fields, int i);
// A numeric field is derived, and read-only, with a sum, a difference or a
// percentage of another field.
bool NumericIsReadOnly(const TFields &fields, int i);

TEditorLayout LayOutEditors(const TFields &fields, const TLayoutMetrics &metrics);
