#pragma once

#include <QByteArray>
#include <QString>

namespace pondra {

// A byte line to the scales (a serial port, a modem call, or an in-memory line for tests).
// A transport is driven by one thread at a time: the link's own I/O thread.
class Transport {
public:
    virtual ~Transport() = default;
    // Opens the line; throws pondra::Error with a message naming the device.
    virtual void open() = 0;
    virtual void close() = 0;
    // Bytes received and not read yet.
    virtual qint64 pending() = 0;
    // Up to `maxBytes` of the received bytes, without waiting.
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Waits until bytes are pending or `msecs` have passed; true when bytes are pending.
    virtual bool waitForData(int msecs) = 0;
    // Sends the bytes; false when the line refused them.
    virtual bool write(const QByteArray &bytes) = 0;
    // Discards received bytes not read yet, and bytes not sent yet.
    virtual void clear() = 0;
    // How long a scale may take to answer on this line.
    virtual int replyTimeoutMs() const = 0;
    virtual QString description() const = 0;
};

// Reply timeouts: 10 ticks of 55 ms on a cable, 36 ticks through a modem.
namespace ReplyTimeout {
constexpr int DirectMs = 550;
constexpr int ModemMs = 1980;
} // namespace ReplyTimeout

} // namespace pondra
