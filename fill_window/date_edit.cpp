/*
 * Keeps a date's digits at fixed places while the user types, pastes, cuts or deletes. Every edit
 * takes the same path: Positions reads the eight characters out of the displayed text, the edit
 * replaces some of them, and Show rebuilds the display with its separators and sets the caret. The
 * displayed text is thus the only store of the digits, and columns (0 to 9, separators included)
 * must be turned into positions (0 to 7) before use.
 */
#include "date_edit.h"

#include "date_entry.h"
#include "editor_layout.h"
#include "flat_border.h"
#include "format_settings.h"
#include "pravinta_application.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>

namespace {

constexpr int PositionCount = 8;
constexpr int DisplayLength = 10;
// Where each of the eight positions stands in the displayed dd/mm/yyyy.
constexpr int DisplayColumn[PositionCount] = { 0, 1, 3, 4, 6, 7, 8, 9 };

bool IsSeparator(int column)
{
    return column == 2 || column == 5;
}

// Valid for digit columns only: column 3 gives position 2, column 6 gives 4 and column 9 gives 7,
// while separator column 2 would wrongly share position 1 with its neighbour.
int PositionAt(int column)
{
    return column < 2 ? column : column < 5 ? column - 1 : column - 2;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Can return DisplayLength, one past the last column, so callers test for it before they index.
int SkipSeparators(int column)
{
    while (column < DisplayLength && IsSeparator(column))
        ++column;
    return column;
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFont(EditorFont());
    // One flat border, painted in paintEvent.
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    setMaxLength(DisplayLength);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    Show(QString(PositionCount, u' '), 0);
    // Editing that reaches the line edit by a way not handled here must not
    // shift the separators.
    connect(this, &QLineEdit::textEdited, this, [this] { Show(Positions(), cursorPosition()); });
}

int TDateEdit::Tag() const
{
    return property("Tag").toInt();
}

void TDateEdit::SetTag(int tag)
{
    setProperty("Tag", tag);
}

// Columns missing from a shortened display come back as blanks, so the result has eight characters
// whatever the line edit holds.
QString TDateEdit::Positions() const
{
    const QString display = QLineEdit::text();
    QString positions(PositionCount, u' ');
    for (int i = 0; i < PositionCount; ++i)
        if (DisplayColumn[i] < display.size())
            positions[i] = display[DisplayColumn[i]];
    return positions;
}

// Expects exactly eight positions. QLineEdit::setText does not emit textEdited, so the repair
// connected in the constructor cannot call itself again through here.
void TDateEdit::Show(const QString &positions, int cursor)
{
    const QChar sep = FormatSettings.DateSeparator;
    const QString display = positions.left(2) + sep + positions.mid(2, 2) + sep + positions.mid(4, 4);
    if (display != QLineEdit::text())
        QLineEdit::setText(display);
    setCursorPosition(cursor);
}

// Blanks after the first filled position stay, to keep the parts apart: the positions "  3 2024"
// give "3 2024".
QString TDateEdit::Text() const
{
    const QString positions = Positions();
    int first = 0;
    while (first < positions.size() && positions[first] == u' ')
        ++first;
    return positions.mid(first);
}

// "5032024" has seven characters, so one blank goes in front and " 5/03/2024" is shown. Characters
// beyond the eighth are dropped.
void TDateEdit::SetText(const QString &text)
{
    const QString s = text.left(PositionCount);
    Show(QString(PositionCount - s.size(), u' ') + s, 0);
}

// With the caret at column 1 the digit goes to position 1 and the caret lands on column 3, past
// the separator.
bool TDateEdit::TypeDigit(QChar digit)
{
    const int column = SkipSeparators(cursorPosition());
    if (column >= DisplayLength)
        return false;
    QString positions = Positions();
    positions[PositionAt(column)] = digit;
    Show(positions, SkipSeparators(column + 1));
    return true;
}

// A selection of columns 1 to 3 blanks positions 1 and 2, leaves the separator and puts the caret
// at column 1.
void TDateEdit::BlankSelection()
{
    if (!hasSelectedText())
        return;
    const int start = selectionStart();
    const int end = std::min(start + selectionLength(), DisplayLength);
    QString positions = Positions();
    for (int column = start; column < end; ++column)
        if (!IsSeparator(column))
            positions[PositionAt(column)] = u' ';
    Show(positions, start);
}

// Handles each key that would change the text and leaves the rest, such as caret movement and
// copying, to QLineEdit.
void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        BlankSelection();
        // Characters other than digits are skipped, so a pasted date may carry separators of its
        // own; the loop ends at the first digit that finds no room.
        for (const QChar c : QGuiApplication::clipboard()->text())
            if (IsDigit(c) && !TypeDigit(c))
                break;
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        copy();
        BlankSelection();
        event->accept();
        return;
    }
    // Edits of the line edit's own that would shift the positions.
    for (const auto key : { QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
             QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
             QKeySequence::DeleteCompleteLine }) {
        if (event->matches(key)) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        event->accept();
        if (hasSelectedText()) {
            BlankSelection();
            return;
        }
        QString positions = Positions();
        if (event->key() == Qt::Key_Backspace) {
            // From column 3 the step back meets the separator at 2 and goes on to column 1, which
            // is blanked and takes the caret.
            int column = cursorPosition() - 1;
            while (column >= 0 && IsSeparator(column))
                --column;
            if (column < 0)
                return;
            positions[PositionAt(column)] = u' ';
            Show(positions, column);
        } else {
            const int column = SkipSeparators(cursorPosition());
            if (column >= DisplayLength)
                return;
            positions[PositionAt(column)] = u' ';
            Show(positions, cursorPosition());
        }
        return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && text.size() == 1 && text.front().unicode() >= 32) {
        // Only a digit can be typed; it replaces a selection's first position.
        event->accept();
        if (!IsDigit(text.front()))
            return;
        BlankSelection();
        TypeDigit(text.front());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Composed text would arrive without passing through keyPressEvent, so it is dropped.
void TDateEdit::inputMethodEvent(QInputMethodEvent *event)
{
    event->accept();
}

void TDateEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    PaintFlatBorder(*this);
}

void TDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Enter is asked first, so the focus state stays right even while no handler is set.
    if (m_focus.Enter(event) && OnEnter)
        RunHandler(OnEnter);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_focus.Exit(event) && OnExit)
        RunHandler(OnExit);
}

void DateEditExit(TDateEdit &edit, TFieldSpec &field, const QDate &today)
{
    const TDateEntry entry = ReadDateEntry(edit.Text(), today);
    edit.SetText(entry.Text);
    field.DateValue = entry.DateValue;
}
