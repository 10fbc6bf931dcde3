/*
 * Keeps lines of text and finds the first one with a given name through an index that is built at
 * the first lookup and dropped when the lines are replaced. A lookup folds and hashes the name,
 * lets the bit filter reject it, tries the lines near the last hit, and then probes the hash
 * table. Stored names and search keys go through the same folding, so equal names get equal
 * hashes. Const lookups write the index and the hint, so threads that share a list need a lock of
 * their own.
 */
#include "string_list.h"

#include "format_settings.h"
#include "win1252.h"

#include <QFile>

#include <algorithm>

#include <cstring>

namespace {

// Names are hashed and compared four characters to a 64-bit word.
constexpr quint64 Lanes = 0x0001000100010001ull;

// Characters p[0..3], or the n < 4 that are left followed by zeros.
quint64 LoadWord(const QChar *p, qsizetype n)
{
    // The zero filling makes "ab" and "ab" plus a NUL load as the same word. That is why the
    // length goes into the hash and is compared first in Same.
    quint64 w = 0;
    if (n >= 4) {
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    for (qsizetype k = 0; k < n; ++k)
        w |= quint64(p[k].unicode()) << (16 * k);
    return w;
}

bool IsAsciiWord(quint64 w)
{
    // The mask keeps bits 7 to 15 of each character, so a character of 0x80 or more leaves a bit
    // set.
    return (w & (Lanes * 0xff80)) == 0;
}

// a..z to A..Z in each of the four characters, all of them below 0x80.
quint64 AsciiUpperWord(quint64 w)
{
    // Bit 7 serves as the result of a comparison. 'a' (0x61) plus 0x1f gives 0x80 and sets it; 'z'
    // (0x7a) plus 5 gives 0x7f and does not, but '{' does. Bit 7 shifted down by two is 0x20, the
    // distance between the cases. Characters below 0x80 cannot carry into their neighbour, so the
    // four stay independent.
    const quint64 atLeastA = w + Lanes * (0x80 - 'a');
    const quint64 aboveZ = w + Lanes * (0x80 - 'z' - 1);
    const quint64 lower = atLeastA & ~aboveZ & (Lanes * 0x80);
    return w - (lower >> 2);
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

quint64 Mix(quint64 h, quint64 w)
{
    // The product moves differences into the high bits and the shift brings them down again, where
    // the table mask looks.
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

quint32 Finish(quint64 h)
{
    return quint32(h ^ (h >> 29));
}

} // namespace

// The upper-cased form of a name as LocaleUpper gives it, and its hash: plain
// ASCII stays where it is and is upper-cased on the fly; anything else is
// folded by the locale into storage.
TStringList::TFolded TStringList::Fold(QStringView name, QString &storage, quint32 &hash) const
{
    // The short path is open only when the locale upper-cases ASCII in the plain way; a Turkish
    // locale, for one, turns i into a dotted capital.
    if (m_asciiFold) {
        const QChar *p = name.data();
        const qsizetype n = name.size();
        quint64 h = Lanes ^ quint64(n);
        qsizetype i = 0;
        for (; i < n; i += 4) {
            const quint64 w = LoadWord(p + i, n - i);
            if (!IsAsciiWord(w))
                break;
            h = Mix(h, AsciiUpperWord(w));
        }
        // One character beyond ASCII ends the loop early. The partial hash is then dropped and the
        // whole name is folded from the start.
        if (i >= n) {
            hash = Finish(h);
            return { name, true };
        }
    }
    // The returned view points into storage, so storage must outlive it and stay unchanged while
    // it is used.
    storage = LocaleUpper(name.toString());
    const QChar *p = storage.constData();
    const qsizetype n = storage.size();
    quint64 h = Lanes ^ quint64(n);
    for (qsizetype i = 0; i < n; i += 4)
        h = Mix(h, LoadWord(p + i, n - i));
    hash = Finish(h);
    return { storage, false };
}

// The flags say which side still has to be upper-cased. A mixed pair can be equal, since a letter
// beyond ASCII may fold to an ASCII one.
bool TStringList::Same(TFolded a, TFolded b)
{
    const qsizetype n = a.text.size();
    if (n != b.text.size())
        return false;
    if (a.ascii && b.ascii) {
        for (qsizetype i = 0; i < n; i += 4)
            if (AsciiUpperWord(LoadWord(a.text.data() + i, n - i))
                != AsciiUpperWord(LoadWord(b.text.data() + i, n - i)))
                return false;
        return true;
    }
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t ca = a.ascii ? AsciiUpper(a.text[k].unicode()) : a.text[k].unicode();
        const char16_t cb = b.ascii ? AsciiUpper(b.text[k].unicode()) : b.text[k].unicode();
        if (ca != cb)
            return false;
    }
    return true;
}

// The line must have a '='. A name missing from m_foldedNames is plain ASCII and is read straight
// from its line.
TStringList::TFolded TStringList::NameOf(int line) const
{
    if (!m_foldedNames.isEmpty()) {
        const auto it = m_foldedNames.constFind(line);
        if (it != m_foldedNames.constEnd())
            return { *it, false };
    }
    return { QStringView(m_lines[line]).left(m_names[line].length), true };
}

quint32 TStringList::FilterBit(quint32 hash) const
{
    // Keeps the top bits of the 32-bit product: a shift of 22 gives a bit number from 0 to 1023.
    return ((hash ^ (hash >> 15)) * 0x9e3779b1u) >> m_filterShift;
}

// "a", CR LF, CR LF, "b" gives "a", "" and "b". A line break at the very end adds no empty line.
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
    // Emptied before the file is opened, so neither failure return leaves lines of an earlier
    // file.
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

// Lines must be replaced through here: an index left over from other lines would point to the
// wrong places.
void TStringList::SetLines(const QStringList &lines)
{
    m_lines = lines;
    m_names.clear();
    m_slots.clear();
    m_filter.clear();
    m_foldedNames.clear();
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
    const int count = int(m_lines.size());
    m_asciiFold = AsciiUpperIsLocaleUpper();
    m_foldedNames.clear();
    m_names.assign(size_t(count), LineName {});
    QString storage;
    for (int i = 0; i < count; ++i) {
        const qsizetype eq = m_lines[i].indexOf(u'=');
        // Such a line keeps length -1 and is never found. A line that starts with '=' has length 0
        // and can be found under the empty name.
        if (eq < 0)
            continue;
        LineName &name = m_names[size_t(i)];
        name.length = qint32(eq);
        if (!Fold(QStringView(m_lines[i]).left(eq), storage, name.hash).ascii)
            m_foldedNames.insert(i, storage);
    }

    // A power of two lets the mask wrap the probe. The table stays larger than the number of
    // lines, so a free slot remains to end each search: 100 lines ask for 150 slots and get 256.
    size_t capacity = 8;
    while (capacity < size_t(count) * 3 / 2)
        capacity *= 2;
    m_slots.assign(capacity, Slot {});
    // At least 1024 bits and at least eight for a line: 1000 lines get 8192 bits and a shift of
    // 19. FilterBit needs the shift before the loop below.
    int filterBits = 10;
    while ((size_t(1) << filterBits) < size_t(count) * 8)
        ++filterBits;
    m_filterShift = 32 - filterBits;
    m_filter.assign((size_t(1) << filterBits) / 64, 0);

    // The table is far larger than the cache for long files: fetch the slot
    // of a line a few lines ahead while this one goes in.
    constexpr int Ahead = 8;
    const size_t mask = capacity - 1;
    for (int i = 0; i < count; ++i) {
        if (i + Ahead < count)
            __builtin_prefetch(&m_slots[m_names[size_t(i + Ahead)].hash & mask]);
        LineName &name = m_names[size_t(i)];
        if (name.length < 0)
            continue;
        const TFolded folded = NameOf(i);
        // Lines go in by rising number, so a later line of the same name meets the earlier one and
        // stops with first still false.
        for (size_t p = name.hash & mask;; p = (p + 1) & mask) {
            Slot &slot = m_slots[p];
            if (slot.line < 0) {
                slot = Slot { name.hash, i };
                name.first = true;
                const quint32 bit = FilterBit(name.hash);
                m_filter[bit / 64] |= quint64(1) << (bit % 64);
                break;
            }
            if (slot.hash == name.hash && Same(NameOf(slot.line), folded))
                break; // the first line of a name wins
        }
    }
    m_hint = 0;
    m_indexed = true;
}

int TStringList::Find(QStringView name) const
{
    if (!m_indexed)
        BuildIndex();
    QString storage;
    quint32 h;
    // Fold and FilterBit depend on m_asciiFold and m_filterShift, which BuildIndex sets, so the
    // index must exist by now.
    const TFolded key = Fold(name, storage, h);
    // A clear bit proves that no line has the name; a set bit may come from another name and
    // proves nothing.
    const quint32 bit = FilterBit(h);
    if (!(m_filter[bit / 64] & (quint64(1) << (bit % 64))))
        return -1;
    // Keys are mostly asked for in about the order of the file: the lines
    // just after the last one found are in the cache, the table is not.
    constexpr int Behind = 2, Ahead = 16;
    const int count = int(m_names.size());
    for (int i = std::max(m_hint - Behind, 0), end = std::min(m_hint + Ahead, count); i < end; ++i) {
        const LineName &n = m_names[size_t(i)];
        if (n.first && n.hash == h && Same(NameOf(i), key)) {
            m_hint = i + 1;
            return i;
        }
    }
    const size_t mask = m_slots.size() - 1;
    for (size_t p = h & mask;; p = (p + 1) & mask) {
        const Slot &slot = m_slots[p];
        if (slot.line < 0)
            return -1;
        if (slot.hash == h && Same(NameOf(slot.line), key)) {
            m_hint = slot.line + 1;
            return slot.line;
        }
    }
}

int TStringList::IndexOfName(const QString &name) const
{
    return Find(name);
}

QString TStringList::Values(const QString &name) const
{
    // The length is the place of '=' in the line as stored, so the value is cut correctly even if
    // folding changed the length of the name.
    const int i = Find(name);
    return i < 0 ? QString() : m_lines[i].mid(m_names[size_t(i)].length + 1);
}

QStringView TStringList::ValueView(QStringView name) const
{
    const int i = Find(name);
    return i < 0 ? QStringView() : QStringView(m_lines[i]).mid(m_names[size_t(i)].length + 1);
}
