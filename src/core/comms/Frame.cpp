/*
 * Frames are a first byte from the address, the command, a length byte, up to 255 data bytes and a
 * checksum that is the 8-bit sum of every byte before it. ReplyParser stores received bytes in a
 * ring and walks one reply frame through a state machine, so a frame split across reads completes
 * on a later parse. expect sets the address byte and command that parse compares against.
 */
#include "comms/Frame.h"

namespace pondra {

namespace Frame {

quint8 checksum(const char *bytes, qsizetype count)
{
    quint8 sum = 0;
    // The sum wraps at 256: 0xF0 plus 0x20 gives 0x10.
    for (qsizetype i = 0; i < count; ++i)
        sum = quint8(sum + quint8(bytes[i]));
    return sum;
}

namespace {
QByteArray build(quint8 first, quint8 command, const QByteArray &data)
{
    // Data past 255 bytes is dropped so the length fits its single byte.
    const QByteArray body = data.left(255);
    QByteArray frame;
    frame.reserve(body.size() + 4);
    frame.append(char(first));
    frame.append(char(command));
    frame.append(char(body.size()));
    frame.append(body);
    frame.append(char(checksum(frame.constData(), frame.size())));
    return frame;
}
} // namespace

QByteArray request(quint8 address, quint8 command, const QByteArray &payload)
{
    return build(requestAddressByte(address), command, payload);
}

QByteArray reply(quint8 address, quint8 command, const QByteArray &data)
{
    return build(replyAddressByte(address), command, data);
}

} // namespace Frame

void ReplyParser::expect(quint8 address, quint8 command)
{
    m_expectedAddress = Frame::replyAddressByte(address);
    m_expectedCommand = command;
    m_checksumMatched = false;
}

int ReplyParser::available() const
{
    const int n = m_write - m_read;
    // After the write index wraps, for example write 2 and read 10, the negative difference is
    // corrected by RingSize.
    return n < 0 ? n + RingSize : n;
}

qsizetype ReplyParser::append(const char *bytes, qsizetype count)
{
    // Only the free space is taken; the caller must keep the bytes beyond the returned count.
    const qsizetype taken = std::min<qsizetype>(count, freeSpace());
    for (qsizetype i = 0; i < taken; ++i) {
        m_ring[m_write] = quint8(bytes[i]);
        m_write = (m_write + 1) % RingSize;
    }
    return taken;
}

quint8 ReplyParser::take()
{
    const quint8 byte = m_ring[m_read];
    m_read = (m_read + 1) % RingSize;
    return byte;
}

ReplyParser::Outcome ReplyParser::parse()
{
    while (available() > 0) {
        switch (m_state) {
        case 0: {
            const quint8 byte = take();
            m_data.clear();
            m_sum = byte;
            m_state = 1;
            if (byte != m_expectedAddress)
                return Outcome::Mismatch;
            break;
        }
        case 1: {
            const quint8 byte = take();
            m_sum = quint8(m_sum + byte);
            m_state = 2;
            if (byte != m_expectedCommand)
                return Outcome::Mismatch;
            break;
        }
        case 2:
            m_length = take();
            m_sum = quint8(m_sum + m_length);
            // A zero length goes straight to the checksum.
            m_state = m_length > 0 ? 3 : 4;
            break;
        case 3: {
            const quint8 byte = take();
            m_data.append(char(byte));
            m_sum = quint8(m_sum + byte);
            if (m_data.size() >= m_length)
                m_state = 4;
            break;
        }
        case 4:
            // peek reads the checksum without consuming it; the next state takes it.
            m_received = peek();
            m_state = 5;
            break;
        default:
            take();
            m_state = 0;
            m_checksumMatched = m_received == m_sum;
            // Complete is returned whether or not the checksum matched; the caller reads
            // m_checksumMatched for that.
            return Outcome::Complete;
        }
    }
    return Outcome::NeedMore;
}

void ReplyParser::abandon()
{
    // Every buffered byte is discarded and parsing restarts at the address byte.
    m_read = m_write;
    m_state = 0;
    m_sum = 0;
}

} // namespace pondra
