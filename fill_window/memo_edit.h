#pragma once
// The multi-line text editor of a text field: Courier New 9 pt, one flat
// border, words wrapped at its width, no scroll bars. Its text uses CR LF
// line breaks, and positions in it count them as two characters; its Lines
// are the lines as displayed, wrapping included, an empty last line not
// counted. No '#' ever gets into it, however the text comes (typed, pasted,
// dropped or set by the program): '#' ends every value in a filled-in form
// file.
//
// The form's handlers hang on the callbacks; MemoEnter, MemoKeyPress and
// MemoChange below are their bodies.

#include "editor_focus.h"
#include "forms_utils.h"

#include <QPlainTextEdit>
#include <QPoint>
#include <functional>

class TMemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TMemoEdit(QWidget *parent = nullptr);

    // The field number, kept in the Qt property "Tag".
    int Tag() const;
    void SetTag(int tag);

    // Setting a text equal to the current one changes nothing.
    QString Text() const;
    void SetText(const QString &text);

    QStringList Lines() const;
    int LineCount() const;
    // Removes displayed line i and every line after it; the line break before
    // line i stays.
    void DeleteLinesFrom(int i);
    // The lines that the form keeps of the memo's text and their length in
    // characters; 0 lines: no limit. SetText gives a text far longer than
    // them only a part of it that still fills more lines than those: the
    // form's change handler keeps the same lines of it, and the line breaker,
    // whose work grows with the square of a word's length, runs over that
    // part only. A text that the part would not fill (blanks and invisible
    // characters take no width) is set whole.
    void SetKeptLines(int lines, int lineLength);
    // Position in Text where displayed line n begins.
    int LineIndex(int n) const;

    // The caret: x = column in its displayed line, y = displayed line.
    QPoint CaretPos() const;
    int SelStart() const;
    int SelLength() const;
    // Puts the caret at a position of Text, nothing selected.
    void SetSelStart(int position);
    void ScrollLines(int lines);

    // The longest text that typing or pasting may make; 0 = no limit. Text
    // set by the program is not limited.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }

    std::function<void()> OnEnter;
    // Each typed character before it is inserted: Enter is 13, Backspace 8,
    // Ctrl+letter 1 to 26. A handler that makes it null drops it.
    std::function<void(QChar &key)> OnKeyPress;
    // After every change of the text, by the user or by the program.
    std::function<void()> OnChange;
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void EnsureLaidOut() const;
    // Inserts text typed or pasted by the user, as much as MaxLength leaves room for.
    void InsertUserText(const QString &text);
    int TextPosition(int documentPosition) const;
    int DocumentPosition(int textPosition) const;

    int m_maxLength = 0;
    int m_keptLines = 0;
    int m_keptLineLength = 0;
    TEditorFocus m_focus;
};

// Makes the memo of field memo.Tag() read-only when it shows another field's
// words, and hangs the form's handlers on it: MemoEnter, MemoKeyPress and
// MemoChange on an editable memo, and on every memo `memoExit`, the window's
// MemoExit.
void AttachMemoHandlers(TMemoEdit &memo, TFields &fields, std::function<void()> memoExit);

// Selects the whole text.
void MemoEnter(TMemoEdit &memo);
// Drops '#', and keeps the text within the field's lines and line width.
void MemoKeyPress(TMemoEdit &memo, QChar &key, const TFieldSpec &field);
// Deletes the lines beyond the field's, brings the caret back onto the last
// one and rebuilds the field's output lines from the memo. Nothing happens
// while the table holds no fields.
void MemoChange(TMemoEdit &memo, TFields &fields);
