#include "string_list.h"

#include "format_settings.h"
#include "win1252.h"

#include <QFile>

QStringList TStringList::SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype end = text.indexOf(QChar(0));
    if (end < 0)
        end = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < end)
        lines << text.mid(start, end - start);
    return lines;
}

bool TStringList::LoadFromFile(const QString &fileName)
{
    SetLines({});
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    SetText(DecodeWin1252(bytes));
    return true;
}

void TStringList::SetText(const QString &text)
{
    SetLines(SplitLines(text));
}

void TStringList::SetLines(const QStringList &lines)
{
    m_lines = lines;
    m_index.clear();
    m_indexed = false;
}

QString TStringList::Names(int i) const
{
    const QString &line = m_lines.at(i);
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

QString TStringList::ValueFromIndex(int i) const
{
    const QString &line = m_lines.at(i);
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void TStringList::BuildIndex() const
{
    m_index.clear();
    m_index.reserve(m_lines.size());
    for (int i = 0; i < m_lines.size(); ++i) {
        const qsizetype eq = m_lines[i].indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = LocaleUpper(m_lines[i].left(eq));
        if (!m_index.contains(key))  // the first line of a name wins
            m_index.insert(key, i);
    }
    m_indexed = true;
}

int TStringList::IndexOfName(const QString &name) const
{
    if (!m_indexed)
        BuildIndex();
    return m_index.value(LocaleUpper(name), -1);
}

QString TStringList::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}
