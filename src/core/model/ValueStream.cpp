/*
 * Decodes and encodes the data file's tagged value stream. ValueReader takes values either from a
 * byte view or from a device read into a reusable block. ValueWriter encodes into a buffer that is
 * either returned whole or handed to a SafeSave file each time it fills. Every read first calls
 * need(), which falls through to refill() only when the buffered bytes run short, and every write
 * first calls room(), which grows or flushes the buffer through makeRoom(). Text read in the
 * single-byte forms is mapped from Windows-1252.
 */
#include "model/ValueStream.h"

#include "common/Error.h"
#include "common/SafeSave.h"
#include "common/Texts.h"
#include "model/DataFile.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace pondra {

namespace {

// Size of the reader's block and of a file-backed writer's buffer: 1 << 20 = 1,048,576 bytes.
constexpr qsizetype BlockSize = 1 << 20;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unassigned bytes keep their value.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// True when every UTF-16 unit is 0..127; such text has the same bytes in UTF-8 and in the
// single-byte code page.
bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

} // namespace

QString fromWindows1252(const char *bytes, qsizetype size)
{
    // Each byte becomes exactly one UTF-16 unit, so the text is sized once and filled in place.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = quint8(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// ---- reading ----

void ValueReader::invalidValue()
{
    throw Error(tr(DataFile::InvalidPropertyValue));
}

void ValueReader::streamEnded()
{
    throw Error(tr(DataFile::StreamReadError));
}

// Comparing with remaining(), which counts both the buffered bytes and the device's unread ones,
// turns a too-large length into "Stream read error" before any allocation; a byte-view reader has
// no device and throws on any shortfall.
void ValueReader::refill(qint64 bytes)
{
    // Checked against what the file holds before anything is allocated.
    if (!m_device || bytes > remaining())
        streamEnded();
    // The unread rest of the block moves to its front (the block may grow, and move, first).
    const qint64 kept = m_end - m_pos;
    // Kept as an offset because the resize below may move the block; when nothing is kept, m_pos
    // may still be null before the first read, so no pointer difference is taken.
    const qint64 offset = kept > 0 ? m_pos - reinterpret_cast<const quint8 *>(m_block.constData()) : 0;
    // The fill target is the request or a full block, capped by what is left. Example: 300 bytes
    // left in all, 2 of them kept, need(4): wanted = max(4, min(1 MiB, 300)) = 300, so 298 bytes
    // are read and the rest of the file is buffered.
    const qint64 wanted = std::max<qint64>(bytes, std::min<qint64>(BlockSize, remaining()));
    if (m_block.size() < wanted)
        m_block.resize(std::max<qint64>(wanted, BlockSize));
    char *start = m_block.data();
    if (kept > 0)
        std::memmove(start, start + offset, size_t(kept));
    qint64 filled = kept;
    while (filled < wanted) {
        const qint64 got = m_device->read(start + filled, wanted - filled);
        if (got <= 0)
            streamEnded();  // the file ended early: cut short while it was read
        filled += got;
        // Counting down the unread part of the given size keeps remaining() exact.
        m_deviceLeft -= got;
    }
    m_pos = reinterpret_cast<const quint8 *>(start);
    m_end = m_pos + filled;
}

qint32 ValueReader::readIntegerPayload(quint8 tag)
{
    switch (tag) {
    case ValueTag::Int8:
        need(1);
        // Sign-extended through qint8, so 0xFF reads as -1.
        return qint8(*m_pos++);
    case ValueTag::Int16: {
        need(2);
        const qint16 v = qFromLittleEndian<qint16>(m_pos);
        m_pos += 2;
        return v;
    }
    case ValueTag::Int32: {
        need(4);
        const qint32 v = qFromLittleEndian<qint32>(m_pos);
        m_pos += 4;
        return v;
    }
    default:
        // invalidValue() never returns, so no value is needed after the switch.
        invalidValue();
    }
}

qint32 ValueReader::readInteger()
{
    return readIntegerPayload(readTag());
}

double ValueReader::readDate()
{
    const quint8 tag = readTag();
    // Any other tag must be an integer form, and its value is returned as a whole day number.
    if (tag != ValueTag::Date)
        return readIntegerPayload(tag);
    need(8);
    const quint64 bits = qFromLittleEndian<quint64>(m_pos);
    m_pos += 8;
    double day;
    // The eight bytes are the double's bit pattern, copied rather than cast.
    std::memcpy(&day, &bits, sizeof day);
    return day;
}

quint32 ValueReader::readLength()
{
    need(4);
    const quint32 n = qFromLittleEndian<quint32>(m_pos);
    m_pos += 4;
    return n;
}

QString ValueReader::readString()
{
    const quint8 tag = readTag();
    qint64 bytes = 0;
    switch (tag) {
    case ValueTag::ShortString:
        need(1);
        bytes = *m_pos++;
        break;
    case ValueTag::LongString:
    case ValueTag::Utf8String:
        bytes = readLength();
        break;
    case ValueTag::WideString:
        // Widened to 64 bits before doubling so that a count near 2^32 cannot wrap; a WideString
        // length counts UTF-16 units.
        bytes = qint64(readLength()) * 2;
        break;
    default:
        invalidValue();
    }
    // The length is checked against the bytes left before anything is allocated.
    need(bytes);
    const char *data = reinterpret_cast<const char *>(m_pos);
    m_pos += bytes;
    switch (tag) {
    case ValueTag::Utf8String:
        return QString::fromUtf8(data, bytes);
    case ValueTag::WideString: {
        QString text(bytes / 2, Qt::Uninitialized);
        for (qint64 i = 0; i < bytes / 2; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
        return text;
    }
    default:
        // ShortString and LongString bytes are decoded as Windows-1252.
        return fromWindows1252(data, bytes);
    }
}

void ValueReader::readIntegerList(qint32 *out, int count)
{
    readListBegin();
    for (int i = 0; i < count; ++i) {
        // The common case, a small number, without the general path's checks.
        if (m_end - m_pos >= 2 && m_pos[0] == ValueTag::Int8) {
            out[i] = qint8(m_pos[1]);
            m_pos += 2;
        } else {
            out[i] = readInteger();
        }
    }
    readListEnd();
}

// ---- writing ----

ValueWriter::ValueWriter(SafeSave *file) : m_file(file)
{
    // A file-backed writer gets one full block; a memory writer starts at 4096 bytes and doubles
    // from there.
    m_buffer.resize(file ? BlockSize : 4096);
}

void ValueWriter::makeRoom(qsizetype bytes)
{
    if (m_file) {
        // With a file, the buffer is emptied first and grows only when a single request is larger
        // than it.
        flush();
        if (bytes <= m_buffer.size())
            return;
    }
    // Example without a file: 4096 bytes with 4094 used, room(5) grows the buffer to max(8192,
    // 4099) = 8192.
    m_buffer.resize(std::max(m_buffer.size() * 2, m_used + bytes));
}

void ValueWriter::flush()
{
    if (m_used == 0)
        return;
    m_file->write(m_buffer.constData(), m_used);
    m_used = 0;
}

void ValueWriter::writeBytes(const char *data, qsizetype size)
{
    std::memcpy(room(size), data, size_t(size));
    m_used += size;
}

void ValueWriter::writeDate(double day)
{
    quint64 bits;
    // Tag plus the double's 8-byte pattern makes 9 bytes.
    std::memcpy(&bits, &day, sizeof bits);
    quint8 *p = room(9);
    p[0] = ValueTag::Date;
    qToLittleEndian<quint64>(bits, p + 1);
    m_used += 9;
}

void ValueWriter::writeString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Five bytes cover the longest header (tag and 32-bit length); the short form uses only two of
    // them.
    quint8 *p = room(5);
    // Non-ASCII text is written as UTF-8 whatever its length, because the single-byte forms are
    // read back as Windows-1252.
    if (!isAscii(text)) {
        p[0] = ValueTag::Utf8String;
        putLittleEndian(p + 1, quint32(utf8.size()), 4);
        m_used += 5;
    } else if (utf8.size() <= 255) {
        p[0] = ValueTag::ShortString;
        p[1] = quint8(utf8.size());
        m_used += 2;
    } else {
        p[0] = ValueTag::LongString;
        putLittleEndian(p + 1, quint32(utf8.size()), 4);
        m_used += 5;
    }
    writeBytes(utf8.constData(), utf8.size());
}

void ValueWriter::writeIntegerList(const qint32 *values, int count)
{
    writeListBegin();
    for (int i = 0; i < count; ++i)
        writeInteger(values[i]);
    writeListEnd();
}

QByteArray ValueWriter::finish()
{
    if (m_file) {
        flush();
        return {};
    }
    // The memory buffer is cut to what was written and moved out, leaving the writer's buffer
    // empty.
    m_buffer.truncate(m_used);
    return std::exchange(m_buffer, {});
}

} // namespace pondra
