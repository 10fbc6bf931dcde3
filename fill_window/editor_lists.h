#pragma once
// The window's editor lists as the recalculation sees them: each list in
// field order, every editor's field number in its Qt property "Tag".
//
//     TEditorLists editors(MemoEdits, DateEdits, NumericEdits);
//     Recalculate(CurrentFields, editors);

#include "NumEdit.h"
#include "memo_edit.h"
#include "recalc.h"

#include <QObject>
#include <vector>

class TEditorLists : public TRecalcEditors
{
public:
    // Any lists of pointers to the window's memos (TMemoEdit), date editors
    // and numeric editors (TNumericEdit).
    template <class Memos, class Dates, class Numerics>
    TEditorLists(const Memos &memos, const Dates &dates, const Numerics &numerics)
    {
        for (auto *m : memos)
            m_memos.push_back(qobject_cast<TMemoEdit *>(m));
        for (auto *d : dates)
            m_dates.push_back(d);
        for (auto *n : numerics)
            m_numerics.push_back(n);
    }

    int MemoCount() const override { return int(m_memos.size()); }
    int MemoTag(int i) const override;
    bool MemoReadOnly(int i) const override;
    QStringList MemoLines(int i) const override;
    void SetMemoText(int i, const QString &text) override;

    int DateCount() const override { return int(m_dates.size()); }
    int DateTag(int i) const override;

    int NumericCount() const override { return int(m_numerics.size()); }
    int NumericTag(int i) const override;
    void SetNumericValue(int i, double value) override;
    QString NumericText(int i) const override;

private:
    std::vector<TMemoEdit *> m_memos;
    std::vector<const QObject *> m_dates;
    std::vector<TNumericEdit *> m_numerics;
};
