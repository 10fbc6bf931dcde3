#pragma once
// The date editor of a date field: eight digit positions shown as dd/mm/yyyy
// with the locale's date separator, an unfilled position shown as a blank.
// Only digits can be typed, each into the position at the caret, which then
// moves past the separators; Backspace and Delete blank positions without
// moving the others. Text is the eight positions without separators, the
// blanks at its start dropped: empty for an editor with no digit. A text set
// with fewer than eight characters fills the positions from the right end.

#include "editor_focus.h"
#include "forms_utils.h"

#include <QDate>
#include <QLineEdit>
#include <functional>

class TDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // The field number, kept in the Qt property "Tag".
    int Tag() const;
    void SetTag(int tag);

    QString Text() const;
    void SetText(const QString &text);

    std::function<void()> OnEnter;
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString Positions() const;
    void Show(const QString &positions, int cursor);
    // Types one digit at the caret; false when the caret stands past the end.
    bool TypeDigit(QChar digit);
    void BlankSelection();

    TEditorFocus m_focus;
};

// Reads the editor's text into the field's date value and writes the date
// back in full (today's date when the digits make none; empty for a date
// with an empty or zero part). Throws TAppError (Convert) when a part is not
// a whole number; the editor's text and the field's date then stay as they
// were.
void DateEditExit(TDateEdit &edit, TFieldSpec &field, const QDate &today = QDate::currentDate());
