#pragma once

#include <QByteArray>
#include <QString>

namespace pondra {

// Reads big-endian numbers from reply data. Bytes beyond the data read as zero, so a reply
// shorter than its layout leaves the missing fields 0 and can never be read past its end.
class ReplyData {
public:
    ReplyData() = default;
    explicit ReplyData(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    int size() const { return int(m_bytes.size()); }
    const QByteArray &bytes() const { return m_bytes; }
    quint8 u8(int offset) const
    {
        return offset >= 0 && offset < m_bytes.size() ? quint8(m_bytes[offset]) : 0;
    }
    quint16 u16(int offset) const { return quint16(u8(offset) << 8 | u8(offset + 1)); }
    qint16 s16(int offset) const { return qint16(u16(offset)); }
    // The scale's own signed rule: with bit 15 set the value is raw - 65535, so 0xFFFF reads 0.
    qint32 s16Star(int offset) const
    {
        const quint16 raw = u16(offset);
        return raw & 0x8000 ? qint32(raw) - 65535 : qint32(raw);
    }
    quint32 u32(int offset) const { return quint32(u16(offset)) << 16 | u16(offset + 2); }
    QByteArray mid(int offset, int count) const;

private:
    QByteArray m_bytes;
};

// Walks a block field by field from `offset`; each call reads the next field into its argument.
// With BlockWriter it shares the field lists of the block layouts, so each layout is written once.
class BlockReader {
public:
    explicit BlockReader(const ReplyData &data, int offset = 0) : m_data(data), m_pos(offset) {}
    template <class V> void u8(V &v) { v = V(m_data.u8(m_pos)); m_pos += 1; }
    template <class V> void u16(V &v) { v = V(m_data.u16(m_pos)); m_pos += 2; }
    template <class V> void s16(V &v) { v = V(m_data.s16(m_pos)); m_pos += 2; }
    template <class V> void s16Star(V &v) { v = V(m_data.s16Star(m_pos)); m_pos += 2; }
    template <class V> void u32(V &v) { v = V(m_data.u32(m_pos)); m_pos += 4; }
    void tag(QString &v);
    int position() const { return m_pos; }

private:
    const ReplyData &m_data;
    int m_pos;
};

// Builds request payloads and reply data in the same big-endian layout.
class BlockWriter {
public:
    template <class V> BlockWriter &u8(const V &v) { return byte(quint32(v)); }
    template <class V> BlockWriter &u16(const V &v) { return byte(quint32(v) >> 8).byte(quint32(v)); }
    template <class V> BlockWriter &s16(const V &v) { return u16(quint16(v)); }
    template <class V> BlockWriter &s16Star(const V &v) { return u16(v < 0 ? quint16(v + 65535) : quint16(v)); }
    template <class V> BlockWriter &u32(const V &v) { return u16(quint32(v) >> 16).u16(quint32(v) & 0xFFFF); }
    BlockWriter &tag(const QString &v);
    BlockWriter &bytes(const QByteArray &b) { m_bytes.append(b); return *this; }
    const QByteArray &data() const { return m_bytes; }

private:
    BlockWriter &byte(quint32 v);

    QByteArray m_bytes;
};

// Animal tags travel as 8 bytes, each holding two decimal digits.
namespace Tag {
// Each byte AND 0x7F as at least two digits; of a 16-digit result the first digit is dropped.
QString decode(const QByteArray &eightBytes);
// Left-pads with "0" to 16 digits and packs each pair of digits into a byte. Throws
// pondra::Error for a text that is not a number of at most 16 digits.
QByteArray encode(const QString &tag);
} // namespace Tag

} // namespace pondra
