#pragma once
// A list of text lines read from a Windows-1252 file, with the name=value
// lookup that the catalogue and the field-specification files use: the name is
// the text before the first '=', matched without regard to case; the first
// matching line wins. Lines end at CR LF, CR or LF; a NUL ends the text.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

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
    // The same lookup without copies: the value is a view into its line,
    // valid until the list changes.
    QStringView ValueView(QStringView name) const;

    static QStringList SplitLines(const QString &text);

private:
    // A name as LocaleUpper would give it: either text to be upper-cased as
    // plain ASCII, or text folded already.
    struct TFolded
    {
        QStringView text;
        bool ascii = false;
    };
    // The name of a line: the hash of its upper-cased form, its length (the
    // place of its '='; -1 without one), and whether no earlier line has it.
    struct LineName
    {
        quint32 hash = 0;
        qint32 length = -1;
        bool first = false;
    };
    struct Slot
    {
        quint32 hash = 0;
        qint32 line = -1; // -1: free
    };

    void BuildIndex() const;
    int Find(QStringView name) const;
    TFolded Fold(QStringView name, QString &storage, quint32 &hash) const;
    TFolded NameOf(int line) const;
    quint32 FilterBit(quint32 hash) const;
    static bool Same(TFolded a, TFolded b);

    QStringList m_lines;
    // The index, built on first lookup, so that loading a file of n keys
    // costs O(n), not O(n^2), and a lookup allocates nothing: an
    // open-addressing table of the first line of every name, and a bit
    // filter that turns away most names that no line has.
    mutable std::vector<LineName> m_names;
    mutable std::vector<Slot> m_slots;
    mutable std::vector<quint64> m_filter;
    mutable int m_filterShift = 0;
    mutable int m_hint = 0; // the line after the last one found
    // Upper-cased names that are not plain ASCII, by line; rare.
    mutable QHash<int, QString> m_foldedNames;
    mutable bool m_asciiFold = true;
    mutable bool m_indexed = false;
};
