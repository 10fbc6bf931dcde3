#pragma once
// The rules that keep a text editor (memo) within its field: its number of
// lines, its line width, and no '#', which ends every value in a filled-in
// form file.

#include "forms_utils.h"

#include <QString>

// Lines a memo shows and takes: the field's Lines, one at the least.
int MemoLineCount(const TFieldSpec &field);

// The memo's state when a key is typed. Text has CR LF line breaks; the
// caret stands on displayed line CaretY at column CaretX, both from 0.
struct TMemoKeyState
{
    int CaretX = 0;
    int CaretY = 0;
    int LineCount = 0; // displayed lines, an empty last line not counted
    QString Text;
};

// The limit a typed key sets on the memo's length: the text's length when
// the key must not lengthen the text (the caret at or past the last line's
// width, or an Enter that would open a line too many), else 0 (no limit).
int MemoKeyMaxLength(const TMemoKeyState &memo, QChar key, int lines, int maxChars);

// How many characters an insertion may add in place of a selection under a
// length limit (0 or below: no limit).
int MemoInsertRoom(int textLength, int selectionLength, int maxLength);

// The text without '#'.
QString WithoutHash(const QString &text);
