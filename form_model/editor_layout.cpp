/*
 * Turns the field table and a set of measured sizes into rectangles for captions, editors, link
 * and panel. The Measure functions supply font sizes, and LayOutEditors makes one pass over the
 * fields, asking the small helpers for editor kind, digit limit, decimals and read-only state. A
 * running x, y and row height carry over from field to field, so the result depends on field
 * order. Link and panel follow the loop because they need the final right edge and bottom.
 */
#include "editor_layout.h"

#include "memo_entry.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

constexpr int RowGap = 8;
constexpr int EditorGap = 3;
constexpr int PanelMaxHeight = 300;
constexpr int PanelBandTop = 130;
constexpr int ScrollBarAllowance = 18;
constexpr int MaxNumericChars = 22;

// Caps the characters that set a numeric editor's width. NumericMaxLength applies the same cap, so
// a field of 40 characters gets both the width and the digits of 22.
int NumericChars(const TFieldSpec &f)
{
    return std::min(f.MaxChars, MaxNumericChars);
}

} // namespace

QFont EditorFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    // Whole-pixel advances, so that MaxChars characters fill exactly the
    // width measured from one "W".
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CaptionFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    return font;
}

QSize MeasureEditorChar()
{
    const QFontMetrics fm(EditorFont());
    return QSize(fm.horizontalAdvance(QStringLiteral("W")), fm.height());
}

QSize MeasureCaption(const QString &caption)
{
    const QFontMetrics fm(CaptionFont());
    return fm.boundingRect(QRect(), Qt::TextSingleLine, caption).size();
}

TEditorKind EditorKindOf(QChar tipo)
{
    switch (tipo.unicode()) {
    case u'A':
        return TEditorKind::Memo;
    case u'D':
        return TEditorKind::Date;
    case u'$':
    case u'F':
        return TEditorKind::Numeric;
    default:
        return TEditorKind::None;
    }
}

int NumericMaxLength(int maxChars)
{
    // Takes off 3 places, then one in four of the rest for grouping: 22 characters give 19, less
    // 4, so 15 digits. With 2 characters a is -1, the division truncates to 0 and the result stays
    // -1, no limit.
    const int a = std::min(maxChars, MaxNumericChars) - 3;
    return a - a / 4;
}

int NumericDecimals(QChar tipo, int maxLength)
{
    if (tipo == u'$')
        return 2;
    // A maxLength of 6 gives 4 decimals; 15 gives 13, which is out of range and becomes 5.
    const int n = maxLength - 2;
    return n >= 0 && n <= 5 ? n : 5;
}

bool MemoIsReadOnly(const TFields &fields, int i)
{
    const qint32 source = fields.Fields[i].Extensode;
    return fields.IsField(source) && source != i;
}

bool NumericIsReadOnly(const TFields &fields, int i)
{
    const TFieldSpec &f = fields.Fields[i];
    if (!f.Subtrai.isEmpty() || !f.Somade.isEmpty())
        return true;
    // A percentage needs both a base in another field and a rate, fixed or from a field; a base
    // alone leaves the editor writable.
    return fields.IsField(f.Percentualde) && f.Percentualde != i
        && (f.PercentualValor > 0 || fields.IsField(f.PercentualCampo));
}

TEditorLayout LayOutEditors(const TFields &fields, const TLayoutMetrics &metrics)
{
    const int w = metrics.EditorChar.width();
    const int h = metrics.EditorChar.height();
    const int rowLimit = metrics.PanelBaseWidth - 40;

    TEditorLayout layout;
    int x = 0;
    int y = metrics.TitleBottom + RowGap;
    int rowHeight = 0;
    int bottom = 0;
    int rightEdge = 0;
    int captionLeft = 0;

    for (int i = 0; i < int(fields.Fields.size()); ++i) {
        const TFieldSpec &f = fields.Fields[i];
        const QSize caption = i < int(metrics.Captions.size()) ? metrics.Captions[i] : QSize(0, 0);
        TEditorPlacement p;
        p.Kind = EditorKindOf(f.Tipo);
        int captionWidth = caption.width();

        if (p.Kind != TEditorKind::None) {
            switch (p.Kind) {
            case TEditorKind::Memo:
                p.Client = QSize(w * f.MaxChars + 4, h * MemoLineCount(f) + 4);
                p.ReadOnly = MemoIsReadOnly(fields, i);
                break;
            case TEditorKind::Date:
                p.Client = QSize(w * 10 + 4, h + 4);
                break;
            default:
                p.Client = QSize(w * NumericChars(f) + 4, h + 4);
                p.MaxLength = NumericMaxLength(f.MaxChars);
                p.DecimalCount = NumericDecimals(f.Tipo, p.MaxLength);
                p.ReadOnly = NumericIsReadOnly(fields, i);
                break;
            }
            const int width = p.Client.width() + 2 * metrics.Border;
            const int height = p.Client.height() + 2 * metrics.Border;
            const int band = caption.height() + height;

            // The first editor opens the first row; if it breaks at once,
            // its row starts one band lower.
            if (rowHeight == 0)
                rowHeight = band;
            // Tested once, before the wrap: an editor wider than rowLimit still goes at the left
            // of the new row and runs past the limit, and rightEdge records that.
            if (x + width > rowLimit || f.ForcaQuebra) {
                x = 0;
                y += rowHeight + RowGap;
                rowHeight = band;
            }
            rowHeight = std::max(rowHeight, band);
            p.Editor = QRect(x, y + caption.height() + 1, width, height);

            captionWidth = width;
            captionLeft = x;
            bottom = y + rowHeight;
            rightEdge = std::max(rightEdge, x + width);
            x += width + EditorGap;
        }
        // A field without an editor leaves x, bottom and the row height alone; its caption takes
        // its own width at the left of the last editor placed.
        p.Caption = QRect(captionLeft, y, captionWidth, caption.height());
        layout.Fields.push_back(p);
    }

    bottom += RowGap;
    rightEdge += EditorGap;

    layout.LinkVisible = !fields.Link.isEmpty();
    if (layout.LinkVisible) {
        layout.LinkPos = QPoint(0, bottom);
        bottom += metrics.LinkHeight + RowGap;
    }
    layout.Content = QSize(rightEdge, bottom);

    int panelWidth = std::min(rightEdge, rowLimit);
    int panelHeight = bottom;
    if (bottom > PanelMaxHeight) {
        panelHeight = PanelMaxHeight;
        panelWidth += ScrollBarAllowance;
        layout.Scrolls = true;
    }
    // Centres the panel across the picture area and within the 300 pixels below PanelBandTop: a
    // content height of 200 puts its top at 50 + 130 = 180.
    layout.Panel = QRect((metrics.PanelBaseWidth - panelWidth) / 2,
        (PanelMaxHeight - panelHeight) / 2 + PanelBandTop, panelWidth, panelHeight);
    return layout;
}
