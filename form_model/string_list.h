#pragma once
// A list of text lines read from a Windows-1252 file, with the name=value
// lookup that the catalogue and the field-specification files use: the name is
// the text before the first '=', matched without regard to case; the first
// matching line wins. Lines end at CR LF, CR or LF; a NUL ends the text.

#include <QHash>
#include <QString>
#include <QStringList>

class TStringList
{
public:
    TStringList() = default;

    // False when the file cannot be read; the list is then empty.
    bool LoadFromFile(const QString &fileName);
    void SetText(const QString &text);
    void SetLines(const QStringList &lines);

    int Count() const { return m_lines.size(); }
    const QString &Strings(int i) const { return m_lines.at(i); }
    const QStringList &Lines() const { return m_lines; }

    // Text before the first '='; empty for a line without '='.
    QString Names(int i) const;
    // Text after the first '='; empty for a line without '='.
    QString ValueFromIndex(int i) const;
    // First line whose name matches, or -1.
    int IndexOfName(const QString &name) const;
    // Value of the first line whose name matches; empty when none does.
    QString Values(const QString &name) const;

    static QStringList SplitLines(const QString &text);

private:
    void BuildIndex() const;

    QStringList m_lines;
    // Upper-cased name -> first line with that name; built on first lookup so
    // that loading a file of n keys costs O(n), not O(n^2).
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
};
