/*
 * Passes each call on to one editor in three pointer lists; the index must lie within the matching
 * MemoCount, DateCount or NumericCount.
 */
#include "editor_lists.h"

namespace {

// Takes a plain QObject because date editors are held as such; an editor without the property
// gives 0.
int TagOf(const QObject *editor)
{
    return editor->property("Tag").toInt();
}

} // namespace

int TEditorLists::MemoTag(int i) const
{
    return TagOf(m_memos[i]);
}

bool TEditorLists::MemoReadOnly(int i) const
{
    return m_memos[i]->isReadOnly();
}

QStringList TEditorLists::MemoLines(int i) const
{
    return m_memos[i]->Lines();
}

void TEditorLists::SetMemoText(int i, const QString &text)
{
    m_memos[i]->SetText(text);
}

int TEditorLists::DateTag(int i) const
{
    return TagOf(m_dates[i]);
}

int TEditorLists::NumericTag(int i) const
{
    return TagOf(m_numerics[i]);
}

void TEditorLists::SetNumericValue(int i, double value)
{
    m_numerics[i]->SetValue(value);
}

QString TEditorLists::NumericText(int i) const
{
    return m_numerics[i]->text();
}
