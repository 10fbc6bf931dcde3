#pragma once
// Bounds-checked little-endian reads from one block of a metafile (the whole
// file, one record, one bitmap). A read that does not fit fails the load
// instead of touching memory outside the block.

#include "metafile_records.h"

#include <QtEndian>
#include <cstddef>
#include <cstring>

namespace mf {

class TBytes
{
public:
    TBytes() = default;
    TBytes(const char *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    const char *data() const { return m_data; }
    size_t size() const { return m_size; }

    bool Has(size_t offset, size_t count) const { return offset <= m_size && count <= m_size - offset; }
    void Need(size_t offset, size_t count) const
    {
        if (!Has(offset, count))
            Fail(QStringLiteral("data beyond the end of its record"));
    }
    TBytes Sub(size_t offset, size_t count) const
    {
        Need(offset, count);
        return TBytes(m_data + offset, count);
    }
    TBytes From(size_t offset) const
    {
        Need(offset, 0);
        return TBytes(m_data + offset, m_size - offset);
    }

    template <class T> T Get(size_t offset) const
    {
        Need(offset, sizeof(T));
        return qFromLittleEndian<T>(m_data + offset);
    }
    quint8 U8(size_t offset) const { return Get<quint8>(offset); }
    quint16 U16(size_t offset) const { return Get<quint16>(offset); }
    qint16 I16(size_t offset) const { return Get<qint16>(offset); }
    quint32 U32(size_t offset) const { return Get<quint32>(offset); }
    qint32 I32(size_t offset) const { return Get<qint32>(offset); }
    float F32(size_t offset) const
    {
        const quint32 bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Copies the leading part of a C struct of the record layout; what the
    // block does not hold stays zero.
    template <class T> T Struct(size_t offset = 0) const
    {
        Need(offset, 0);
        T value {};
        std::memcpy(&value, m_data + offset, std::min(sizeof(T), m_size - offset));
        return value;
    }

private:
    const char *m_data = nullptr;
    size_t m_size = 0;
};

struct TRecordHead
{
    quint32 type;
    quint64 size; // bytes
    bool last; // the end-of-file record
};

// Runs through the records from offset to end: head reads a record's type and
// size, read turns the record into player records. Every size is checked
// against what is left of the file and the limits, and the records must end
// with the end-of-file record.
template <class Head, class Read>
void ReadRecords(TBytes file, size_t offset, size_t end, size_t minSize, size_t sizeStep, TWorkBudget &budget,
    Head head, Read read)
{
    for (int index = 1; offset < end; ++index) {
        if (end - offset < minSize)
            Fail(QStringLiteral("truncated record at offset %1").arg(offset));
        const TRecordHead h = head(offset);
        // Only a failure names the record: files hold up to a million of them.
        const auto where = [&] {
            return QStringLiteral("record %1 (type 0x%2) at offset %3")
                .arg(index)
                .arg(h.type, 0, 16)
                .arg(offset);
        };
        if (h.size < minSize || h.size % sizeStep != 0)
            Fail(QStringLiteral("%1 has a size of %2 bytes").arg(where()).arg(h.size));
        if (h.size > end - offset)
            Fail(QStringLiteral("%1 of %2 bytes runs past the end of the file").arg(where()).arg(h.size));
        if (index > kMaxRecords)
            Fail(QStringLiteral("more than %1 records").arg(kMaxRecords));
        budget.Spend(1);
        if (h.last)
            return;
        try {
            read(h.type, file.Sub(offset, h.size));
        } catch (const TFormatError &e) {
            Fail(where() + QStringLiteral(": ") + e.reason);
        }
        offset += h.size;
    }
    Fail(QStringLiteral("no end-of-file record"));
}

// Colours in the files are COLORREF: 0x00bbggrr.
inline QRgb ColorRef(quint32 value)
{
    return qRgb(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

} // namespace mf
