#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace pondra {

class SafeSave;

// The tagged value stream of the scale data file: one tag byte, then a little-endian payload.
namespace ValueTag {
enum : quint8 {
    EndOfList = 0x00, BeginList = 0x01, Int8 = 0x02, Int16 = 0x03, Int32 = 0x04,
    ShortString = 0x06, LongString = 0x0C, Date = 0x11, WideString = 0x12, Utf8String = 0x14
};
}

// Reads values from bytes held elsewhere, or from a file read in blocks. A tag not allowed at a
// position throws pondra::Error "Invalid property value"; bytes ending inside a value (or a length
// beyond the end, or a file that shrinks while it is read) throw "Stream read error".
class ValueReader {
public:
    explicit ValueReader(QByteArrayView bytes)
        : m_pos(reinterpret_cast<const quint8 *>(bytes.data())), m_end(m_pos + bytes.size()) {}
    // The first `size` bytes of `device`, read a block at a time.
    ValueReader(QIODevice &device, qint64 size) : m_device(&device), m_deviceLeft(size) {}

    qint64 remaining() const { return (m_end - m_pos) + m_deviceLeft; }
    bool atEnd() const { return remaining() == 0; }

    qint32 readInteger();
    double readDate();          // a date, or a whole day number written as an Integer
    QString readString();
    void readListBegin() { expectTag(ValueTag::BeginList); }
    void readListEnd() { expectTag(ValueTag::EndOfList); }
    // A list of exactly `count` Integers into `out`.
    void readIntegerList(qint32 *out, int count);

    [[noreturn]] static void invalidValue();
    [[noreturn]] static void streamEnded();

private:
    void need(qint64 bytes)
    {
        if (m_end - m_pos < bytes)
            refill(bytes);
    }
    // Makes `bytes` bytes readable at m_pos from the device, or throws "Stream read error".
    void refill(qint64 bytes);
    quint8 readTag()
    {
        need(1);
        return *m_pos++;
    }
    void expectTag(quint8 tag)
    {
        if (readTag() != tag)
            invalidValue();
    }
    quint32 readLength();
    qint32 readIntegerPayload(quint8 tag);

    const quint8 *m_pos = nullptr;
    const quint8 *m_end = nullptr;
    QIODevice *m_device = nullptr;
    qint64 m_deviceLeft = 0;
    QByteArray m_block;
};

// Writes values into a buffer; with a file, the buffer is passed on in blocks so that a large
// file never needs its whole encoding in memory.
class ValueWriter {
public:
    explicit ValueWriter(SafeSave *file = nullptr);

    // Integers take the narrowest of the 8-, 16- and 32-bit forms that holds the value.
    void writeInteger(qint32 value)
    {
        quint8 *p = room(5);
        if (value >= -128 && value <= 127) {
            p[0] = ValueTag::Int8;
            p[1] = quint8(value);
            m_used += 2;
        } else if (value >= -32768 && value <= 32767) {
            p[0] = ValueTag::Int16;
            putLittleEndian(p + 1, quint32(value), 2);
            m_used += 3;
        } else {
            p[0] = ValueTag::Int32;
            putLittleEndian(p + 1, quint32(value), 4);
            m_used += 5;
        }
    }
    void writeDate(double day);
    // Plain ASCII as a short (or long) string, anything else as UTF-8.
    void writeString(const QString &text);
    void writeListBegin() { writeTag(ValueTag::BeginList); }
    void writeListEnd() { writeTag(ValueTag::EndOfList); }
    void writeIntegerList(const qint32 *values, int count);

    // Passes the rest on to the file, or returns everything written when there is none.
    QByteArray finish();

private:
    void writeTag(quint8 tag) { *room(1) = tag; ++m_used; }
    void writeBytes(const char *data, qsizetype size);
    static void putLittleEndian(quint8 *p, quint32 value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            p[i] = quint8(value >> (8 * i));
    }
    quint8 *room(qsizetype bytes)
    {
        if (m_used + bytes > m_buffer.size())
            makeRoom(bytes);
        return reinterpret_cast<quint8 *>(m_buffer.data()) + m_used;
    }
    void makeRoom(qsizetype bytes);
    void flush();

    SafeSave *m_file;
    QByteArray m_buffer;
    qsizetype m_used = 0;
};

// Text bytes of the single-byte code page (Windows-1252) as Unicode.
QString fromWindows1252(const char *bytes, qsizetype size);

} // namespace pondra
