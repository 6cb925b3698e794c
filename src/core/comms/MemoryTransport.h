#pragma once

#include "comms/Transport.h"

#include <functional>
#include <memory>
#include <utility>

namespace pondra {

// One end of an in-memory line; what one end writes, the other end receives. For tests of the
// link without a serial device, and for running the scale simulator in-process.
class MemoryTransport : public Transport {
public:
    // Two connected ends.
    static std::pair<std::unique_ptr<MemoryTransport>, std::unique_ptr<MemoryTransport>> createPair();

    // Called with the bytes this end receives, in the writer's thread, before they are queued
    // for reading; a peer can answer from here (write on this end) without a thread of its own.
    // When set, received bytes are handed to the callback only and never queued.
    void setReceiver(std::function<void(const QByteArray &)> receiver);
    // Reads hand out at most this many bytes at a time, so replies arrive split.
    void setReadChunk(int bytes) { m_readChunk = bytes; }
    // Queues bytes as if they had arrived from the other end.
    void inject(const QByteArray &bytes);

    void open() override {}
    void close() override {}
    qint64 pending() override;
    QByteArray read(qint64 maxBytes) override;
    bool waitForData(int msecs) override;
    bool write(const QByteArray &bytes) override;
    void clear() override;
    int replyTimeoutMs() const override { return ReplyTimeout::DirectMs; }
    QString description() const override { return QStringLiteral("memory line"); }

private:
    struct Queue;
    MemoryTransport(std::shared_ptr<Queue> in, std::shared_ptr<Queue> out);

    std::shared_ptr<Queue> m_in;
    std::shared_ptr<Queue> m_out;
    int m_readChunk = 1 << 20;
};

} // namespace pondra
