#pragma once
// TNumericEdit: the money and number editor. It holds a 64-bit floating value
// and lets the user type only what can form a decimal number. While it has the
// focus it shows the value plain (1234,5 -> "1234,50"), otherwise grouped
// ("1.234,50"). The typed text becomes the value when the focus moves to
// another control, before OnExit runs.
//
// MaxLength limits what the user types or pastes, never the text the editor
// shows: QLineEdit's own maxLength would also cut the grouped display, which
// is what gets printed, so it is left at its maximum.

#include <QLineEdit>
#include <functional>

class TNumericEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool AllowNegatives READ AllowNegatives WRITE SetAllowNegatives)
    Q_PROPERTY(int DecimalCount READ DecimalCount WRITE SetDecimalCount)

public:
    // MaxLength 15, 2 decimals, no negatives, value 0, empty text.
    explicit TNumericEdit(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    // Stores v, then shows it. Throws TAppError (InvalidOp) when the display
    // needs the whole part of a value of magnitude 2^63 or more; v stays stored.
    void SetValue(double v);

    bool AllowNegatives() const { return m_allowNegatives; }
    void SetAllowNegatives(bool allow) { m_allowNegatives = allow; }

    int DecimalCount() const { return m_decimalCount; }
    // At most 5; shows the value again at once (and may throw as SetValue).
    void SetDecimalCount(int n);

    // 0 or below: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int n) { m_maxLength = n; }
    // Hide QLineEdit's, which would cut the shown text.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }

    // A single plain one-pixel border in the text colour instead of the
    // style's frame, the client area one pixel in on each side. Drawn by the
    // editor itself: a style sheet per editor costs a polish through the
    // style-sheet style for every one of a form's editors.
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);

    // Runs when the focus has moved to another control, after the typed text
    // became Value and the grouped display is shown.
    std::function<void(TNumericEdit *)> OnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class TLengthLimit;
    class TUserInput;

    // The display rule: empty for 0; with the focus the whole part when v has
    // no fraction or there are no decimals, else fixed notation without
    // thousands separators; without the focus grouped, or the whole part when
    // there are no decimals. Throws as SetValue.
    static QString DisplayText(double v, int decimals, bool focused);

    // The character filter: c may be typed into `text` with the selection (or
    // the caret) starting at selectionStart.
    static bool CharAccepted(QChar c, const QString &text, int selectionStart, bool allowNegatives);

    // The display rule applied to the stored value, for the focus of the moment.
    void ShowValue();
    void Exit();
    // The characters of `typed` that the filter lets through, one after the other.
    QString FilteredTyping(const QString &typed) const;

    double m_value = 0;
    bool m_allowNegatives = false;
    bool m_flat = false;
    int m_decimalCount = 2;
    int m_maxLength = 15;
    bool m_entered = false; // between the entry and the exit
    bool m_typing = false; // the user changed the text since it was last shown
    bool m_showing = false; // the editor itself is setting the text
    int m_userInput = 0; // inside a handler of the user's keys, mouse or drop
    QString m_lastText; // the text before the change being validated
};
