#include "NumEdit.h"

#include "app_error.h"
#include "conversions.h"
#include "flat_border.h"
#include "format_settings.h"
#include "message_box.h"
#include "number_format.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>

// Marks a handler of the user's own input: only there does MaxLength apply.
class TNumericEdit::TUserInput
{
public:
    explicit TUserInput(TNumericEdit *edit)
        : m_edit(edit)
    {
        ++m_edit->m_userInput;
    }
    ~TUserInput() { --m_edit->m_userInput; }
    TUserInput(const TUserInput &) = delete;
    TUserInput &operator=(const TUserInput &) = delete;

private:
    TNumericEdit *m_edit;
};

// Keeps typed and pasted text within MaxLength: a paste is cut to what fits, a
// keystroke that does not fit is refused, deleting always works. QLineEdit
// validates every change; the text before it is m_lastText.
class TNumericEdit::TLengthLimit : public QValidator
{
public:
    explicit TLengthLimit(TNumericEdit *edit)
        : QValidator(edit)
        , m_edit(edit)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const TNumericEdit &e = *m_edit;
        if (e.m_userInput == 0 || e.m_showing || e.m_maxLength <= 0 || input.size() <= e.m_maxLength)
            return Acceptable;
        // The inserted part is what lies between the unchanged head and tail.
        const QString &before = e.m_lastText;
        const qsizetype common = std::min(before.size(), input.size());
        qsizetype head = 0;
        while (head < common && before[head] == input[head])
            ++head;
        qsizetype tail = 0;
        while (tail < common - head && before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
        if (input.size() - head - tail <= 0)
            return Acceptable;
        const qsizetype room = e.m_maxLength - head - tail;
        if (room <= 0)
            return Invalid;
        input = input.left(head + room) + input.right(tail);
        pos = int(head + room);
        return Acceptable;
    }

private:
    TNumericEdit *m_edit;
};

TNumericEdit::TNumericEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new TLengthLimit(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_lastText = text; });
    connect(this, &QLineEdit::textEdited, this, [this] { m_typing = true; });
}

void TNumericEdit::SetValue(double v)
{
    m_value = v;
    ShowValue();
}

void TNumericEdit::SetFlat(bool flat)
{
    m_flat = flat;
    setFrame(!flat);
    const int margin = flat ? 1 : 0;
    setTextMargins(margin, margin, margin, margin);
    update();
}

void TNumericEdit::SetDecimalCount(int n)
{
    m_decimalCount = std::clamp(n, 0, 5);
    SetValue(m_value);
}

QString TNumericEdit::DisplayText(double v, int decimals, bool focused)
{
    if (v == 0)
        return QString();
    if (focused) {
        // The whole part comes first, whatever the decimals: it is what fails
        // for values beyond the 64-bit range.
        const qint64 whole = TruncToInt64(v);
        if (static_cast<long double>(whole) == static_cast<long double>(v) || decimals == 0)
            return QString::number(whole);
        return FormatFixed(v, decimals, false);
    }
    if (decimals == 0)
        return QString::number(TruncToInt64(v));
    return FormatFixed(v, decimals, true);
}

bool TNumericEdit::CharAccepted(QChar c, const QString &text, int selectionStart, bool allowNegatives)
{
    if (c.unicode() < 32)
        return true;
    const QChar separator = FormatSettings.DecimalSeparator;
    // One separator: a second one is refused even when the first lies in the
    // selection that the typed one would replace.
    if (c == separator)
        return !text.contains(separator);
    if (c == u'-')
        return allowNegatives && selectionStart == 0 && !text.contains(u'-');
    return c >= u'0' && c <= u'9';
}

void TNumericEdit::ShowValue()
{
    const QString shown = DisplayText(m_value, m_decimalCount, hasFocus());
    m_typing = false;
    // Setting the same text again would lose the selection and the caret.
    if (shown != text()) {
        const QScopedValueRollback<bool> showing(m_showing, true);
        setText(shown);
    }
}

QString TNumericEdit::FilteredTyping(const QString &typed) const
{
    QString text = this->text();
    qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    qsizetype length = hasSelectedText() ? selectionLength() : 0;
    QString accepted;
    for (const QChar c : typed) {
        if (!CharAccepted(c, text, int(start), m_allowNegatives))
            continue;
        text.replace(start, length, c);
        ++start;
        length = 0;
        accepted += c;
    }
    return accepted;
}

void TNumericEdit::keyPressEvent(QKeyEvent *event)
{
    const TUserInput input(this);
    const QString typed = event->text();
    // Keys without a printable character (Backspace, Delete, Enter, the
    // arrows) are the edit control's.
    if (typed.isEmpty() || !typed.front().isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // So are the shortcuts (Ctrl+C, Ctrl+V, Ctrl+A...), whose text is the
    // letter on some platforms; without it the control inserts nothing.
    // Ctrl+Alt is AltGr, which types characters.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier)) {
        QKeyEvent command(event->type(), event->key(), modifiers, event->nativeScanCode(),
            event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
            event->count());
        QLineEdit::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        return;
    }
    const QString accepted = FilteredTyping(typed);
    if (accepted == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!accepted.isEmpty() && !isReadOnly())
        insert(accepted);
    event->accept();
}

void TNumericEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const TUserInput input(this);
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(
        FilteredTyping(event->commitString()), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TNumericEdit::focusInEvent(QFocusEvent *event)
{
    // Coming back from a popup menu or from another window is no entry: the
    // text being typed stays.
    const bool entry = !m_entered;
    if (entry) {
        m_entered = true;
        try {
            ShowValue();
        } catch (const TAppError &) {
            // A value the plain form cannot show keeps the text as it was.
        }
    }
    QLineEdit::focusInEvent(event);
    if (entry && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TNumericEdit::focusOutEvent(QFocusEvent *event)
{
    // A popup menu or another window taking the focus is no exit: the focus
    // comes back here.
    const Qt::FocusReason reason = event->reason();
    if (!m_entered || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    m_entered = false;
    QString error;
    try {
        Exit();
    } catch (const TAppError &e) {
        error = e.Message();
    }
    QLineEdit::focusOutEvent(event);
    if (!error.isEmpty()) {
        // Shown as any error that escapes a handler, while the focus moves on;
        // OnExit does not run.
        ShowErrorBox(error);
        return;
    }
    if (OnExit)
        OnExit(this);
}

void TNumericEdit::Exit()
{
    const QString typed = text();
    std::optional<long double> v;
    if (!StripControls(typed).isEmpty())
        v = TryStrToFloat(typed);
    // The value is a double: a number beyond its range does not convert.
    const bool fits = v && std::fabs(*v) <= std::numeric_limits<double>::max();
    m_value = fits ? static_cast<double>(*v) : 0;
    ShowValue();
}

void TNumericEdit::paintEvent(QPaintEvent *event)
{
    // Qt repaints after every keystroke, and the text being typed has to stay
    // until the exit. So a paint brings the text back into the display form
    // only while the user has not changed it since the editor last showed its
    // value: the repaints of showing, of window activation and of uncovering,
    // and those after the program wrote the text itself. It runs before the
    // inherited painting, so that this paint already shows the result.
    if (!m_typing) {
        try {
            ShowValue();
        } catch (const TAppError &) {
            // The text stays as it was.
        }
    }
    QLineEdit::paintEvent(event);
    if (m_flat)
        PaintFlatBorder(*this);
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const TUserInput input(this);
    QLineEdit::contextMenuEvent(event);
}

void TNumericEdit::mousePressEvent(QMouseEvent *event)
{
    const TUserInput input(this);
    QLineEdit::mousePressEvent(event);
}

void TNumericEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const TUserInput input(this);
    QLineEdit::mouseReleaseEvent(event);
}

void TNumericEdit::dropEvent(QDropEvent *event)
{
    const TUserInput input(this);
    QLineEdit::dropEvent(event);
}
