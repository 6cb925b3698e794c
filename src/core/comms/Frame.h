#pragma once

#include <QByteArray>

#include <array>

namespace pondra {

// Request and reply frames: address byte, command byte, length byte, data, and a checksum that
// is the sum of all preceding bytes modulo 256.
namespace Frame {

quint8 checksum(const char *bytes, qsizetype count);
// The request's first byte: 0x80 OR (address - 1), in 8 bits.
constexpr quint8 requestAddressByte(quint8 address) { return quint8(0x80 | quint8(address - 1)); }
// The reply's first byte: (address - 1) AND 0x7F.
constexpr quint8 replyAddressByte(quint8 address) { return quint8(address - 1) & 0x7F; }

// A request frame; `payload` is cut to 255 bytes, the most a length byte can announce.
QByteArray request(quint8 address, quint8 command, const QByteArray &payload = {});
// A reply frame as a scale sends it; `data` is cut to 255 bytes.
QByteArray reply(quint8 address, quint8 command, const QByteArray &data);

} // namespace Frame

// Assembles one reply from a ring of received bytes, byte by byte (states 0 to 5). Bytes left in
// the ring after a complete reply stay there and are parsed at the start of the next exchange.
class ReplyParser {
public:
    static constexpr int RingSize = 750;
    enum class Outcome { NeedMore, Complete, Mismatch };

    // Starts a new exchange: the reply must come from `address` and echo `command`.
    void expect(quint8 address, quint8 command);
    // Appends received bytes; never more than freeSpace() are taken, the rest is returned unused.
    qsizetype append(const char *bytes, qsizetype count);
    int available() const;
    int freeSpace() const { return RingSize - 1 - available(); }
    // Parses the available bytes until the reply is complete or does not match.
    Outcome parse();
    // Drops everything in the ring and returns to state 0.
    void abandon();

    const QByteArray &data() const { return m_data; }
    bool checksumMatched() const { return m_checksumMatched; }
    int state() const { return m_state; }
    int writeIndex() const { return m_write; }
    int readIndex() const { return m_read; }

private:
    quint8 take();
    quint8 peek() const { return m_ring[m_read]; }

    std::array<quint8, RingSize> m_ring{};
    int m_write = 0;
    int m_read = 0;
    quint8 m_expectedAddress = 0;
    quint8 m_expectedCommand = 0;
    int m_state = 0;
    int m_length = 0;
    quint8 m_sum = 0;
    quint8 m_received = 0;
    bool m_checksumMatched = false;
    QByteArray m_data;
};

} // namespace pondra
