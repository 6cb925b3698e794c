/*
 * Out-of-line parts of the byte codec: copying a range out of reply data, tag fields for
 * BlockReader and BlockWriter, and the tag codec that packs 16 decimal digits into 8 bytes.
 */
#include "comms/ByteCodec.h"

#include "common/Error.h"
#include "common/Texts.h"

namespace pondra {

QByteArray ReplyData::mid(int offset, int count) const
{
    // Reading through u8 means the result is always `count` bytes, with zeros for any byte beyond
    // the data.
    QByteArray out(count, '\0');
    for (int i = 0; i < count; ++i)
        out[i] = char(u8(offset + i));
    return out;
}

void BlockReader::tag(QString &v)
{
    v = Tag::decode(m_data.mid(m_pos, 8));
    // Always advances 8, even when the reply ended early.
    m_pos += 8;
}

BlockWriter &BlockWriter::tag(const QString &v) { return bytes(Tag::encode(v)); }

BlockWriter &BlockWriter::byte(quint32 v)
{
    m_bytes.append(char(v & 0xFF));
    return *this;
}

namespace Tag {

QString decode(const QByteArray &eightBytes)
{
    QString text;
    for (int i = 0; i < 8; ++i) {
        // A byte of 100 to 127 prints as three digits, so such a tag text runs longer than 16.
        const int value = i < eightBytes.size() ? quint8(eightBytes[i]) & 0x7F : 0;
        text += QString::number(value).rightJustified(2, QLatin1Char('0'));
    }
    // Eight two-digit bytes give 16 characters, and the first is dropped, leaving 15.
    return text.size() > 15 ? text.mid(1) : text;
}

QByteArray encode(const QString &tag)
{
    const QString digits = tag.trimmed();
    const bool numeric = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    if (!numeric || digits.size() > 16)
        throw Error(tr("\"%1\" is not an animal tag number (up to 16 digits)").arg(tag));
    const QString padded = digits.rightJustified(16, QLatin1Char('0'));
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(padded.mid(2 * i, 2).toInt());
    return bytes;
}

} // namespace Tag
} // namespace pondra
