/*
 * Plain functions on a snapshot of the memo's state; none of them touches the widget.
 */
#include "memo_entry.h"

#include <limits>

int MemoLineCount(const TFieldSpec &field)
{
    return field.Lines < 1 ? 1 : field.Lines;
}

int MemoKeyMaxLength(const TMemoKeyState &memo, QChar key, int lines, int maxChars)
{
    const int length = memo.Text.size();
    const bool enter = key == QChar(13);
    if (memo.CaretY >= lines - 1 && memo.CaretX >= maxChars)
        return length;
    if (memo.LineCount >= lines && enter)
        return length;
    if (!memo.Text.isEmpty() && memo.LineCount >= lines - 1 && enter
        && (memo.Text.back() == QChar(10) || memo.Text.back() == QChar(13)))
        return length;
    return 0;
}

int MemoInsertRoom(int textLength, int selectionLength, int maxLength)
{
    if (maxLength <= 0)
        return std::numeric_limits<int>::max();
    // Replaced characters free their places: limit 10, length 10 and selection 3 leave room for 3.
    const int room = maxLength - (textLength - selectionLength);
    return room < 0 ? 0 : room;
}

QString WithoutHash(const QString &text)
{
    QString s = text;
    s.remove(u'#');
    return s;
}
