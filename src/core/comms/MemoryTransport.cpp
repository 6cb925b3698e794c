/*
 * Links two transport ends through a pair of shared queues, each with its own mutex and condition
 * variable; one end's outgoing queue is the other end's incoming queue. A write either hands bytes
 * straight to the peer's receiver callback, or appends them to the queue and wakes readers. Reads
 * drain the incoming queue in pieces no larger than the read chunk.
 */
#include "comms/MemoryTransport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pondra {

struct MemoryTransport::Queue {
    std::mutex mutex;
    std::condition_variable arrived;
    QByteArray bytes;
    std::function<void(const QByteArray &)> receiver;
};

// The first end reads bToA and writes aToB, and the second does the reverse, so each end's writes
// land in the other end's incoming queue.
std::pair<std::unique_ptr<MemoryTransport>, std::unique_ptr<MemoryTransport>> MemoryTransport::createPair()
{
    auto aToB = std::make_shared<Queue>();
    auto bToA = std::make_shared<Queue>();
    return {std::unique_ptr<MemoryTransport>(new MemoryTransport(bToA, aToB)),
            std::unique_ptr<MemoryTransport>(new MemoryTransport(aToB, bToA))};
}

MemoryTransport::MemoryTransport(std::shared_ptr<Queue> in, std::shared_ptr<Queue> out)
    : m_in(std::move(in)), m_out(std::move(out))
{
}

void MemoryTransport::setReceiver(std::function<void(const QByteArray &)> receiver)
{
    std::lock_guard lock(m_in->mutex);
    m_in->receiver = std::move(receiver);
}

void MemoryTransport::inject(const QByteArray &bytes)
{
    {
        std::lock_guard lock(m_in->mutex);
        m_in->bytes.append(bytes);
    }
    m_in->arrived.notify_all();
}

qint64 MemoryTransport::pending()
{
    std::lock_guard lock(m_in->mutex);
    return m_in->bytes.size();
}

QByteArray MemoryTransport::read(qint64 maxBytes)
{
    std::lock_guard lock(m_in->mutex);
    // With a chunk of 3 and 10 bytes queued, read(100) returns 3 bytes and leaves 7.
    const qint64 n = std::min<qint64>({maxBytes, qint64(m_readChunk), m_in->bytes.size()});
    QByteArray out = m_in->bytes.left(n);
    m_in->bytes.remove(0, n);
    return out;
}

bool MemoryTransport::waitForData(int msecs)
{
    std::unique_lock lock(m_in->mutex);
    // Returns at once when bytes are already queued; returns false only when the wait runs out
    // with the queue still empty.
    return m_in->arrived.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return !m_in->bytes.isEmpty(); });
}

bool MemoryTransport::write(const QByteArray &bytes)
{
    // The callback is copied under the lock and called after the lock is released, so it can call
    // methods of the receiving end, which take this same mutex, without deadlocking.
    std::function<void(const QByteArray &)> receiver;
    {
        std::lock_guard lock(m_out->mutex);
        receiver = m_out->receiver;
        if (!receiver)
            m_out->bytes.append(bytes);
    }
    if (receiver)
        receiver(bytes);
    else
        m_out->arrived.notify_all();
    return true;
}

void MemoryTransport::clear()
{
    std::lock_guard lock(m_in->mutex);
    m_in->bytes.clear();
}

} // namespace pondra
