/*
 * Runs every exchange with the scales on one dedicated thread that owns the transport and the
 * reply parser. Transact and ringWriteIndex hand their work to runOnLinkThread, which queues it
 * onto that thread, blocks the caller until it is done and rethrows any exception there. exchange
 * frames the request, sends it and feeds received bytes to the parser until a complete reply with
 * a matching checksum is in or the reply timeout ends. A failed exchange marks the link unsettled
 * and starts the quiet timer, so the next exchange first drains late bytes in settle; once
 * CloseLink has stopped the thread, every further call throws.
 */
#include "comms/SorvikComms.h"

#include "comms/CommsError.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <exception>

namespace pondra {

TSorvikComms::TSorvikComms(std::unique_ptr<Transport> transport)
    : m_thread(std::make_unique<QThread>()), m_context(new QObject), m_transport(std::move(transport))
{
    // Copied once here, so replyTimeoutMs() and description() are plain member reads that need no
    // hop to the link thread.
    m_timeoutMs = m_transport->replyTimeoutMs();
    m_description = m_transport->description();
    m_thread->setObjectName(QStringLiteral("scale link"));
    // Moved before the thread starts, so that the calls queued on m_context run on the link
    // thread.
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    try {
        // The transport is opened on the link thread, the one thread that drives it; an open
        // failure reaches this constructor through the rethrow in runOnLinkThread.
        runOnLinkThread([this] { m_transport->open(); });
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the started thread is
        // stopped here; otherwise a running QThread would be destroyed.
        CloseLink();
        throw;
    }
}

TSorvikComms::~TSorvikComms() { CloseLink(); }

std::unique_ptr<TSorvikComms> TSorvikComms::OpenDirect(const QString &device, int baud)
{
    return std::make_unique<TSorvikComms>(
        std::make_unique<SerialTransport>(device, baud, SerialTransport::Rs485::On));
}

std::unique_ptr<TSorvikComms> TSorvikComms::OpenModem(const QString &device, int baud, const QString &number,
                                                      const ModemTiming &timing,
                                                      std::function<void(const QString &)> status, QString *failure)
{
    auto modem = std::make_unique<ModemTransport>(device, baud, number, timing);
    modem->setStatusHandler(std::move(status));
    try {
        // The constructor opens the transport; any std::exception from that becomes a null result,
        // with its what() text stored in failure when one is given.
        return std::make_unique<TSorvikComms>(std::move(modem));
    } catch (const std::exception &e) {
        if (failure)
            *failure = QString::fromUtf8(e.what());
        return nullptr;
    }
}

void TSorvikComms::runOnLinkThread(const std::function<void()> &work) const
{
    // A blocking queued call to a stopped thread would never return, so work after CloseLink fails
    // at once with the comms failure text.
    if (!m_thread->isRunning())
        throw EComm(CommsText::failure());
    // A blocking queued call from the link thread to itself would deadlock, so work already on
    // that thread runs directly.
    if (QThread::currentThread() == m_thread.get()) {
        work();
        return;
    }
    // The exception is caught on the link thread and kept here, then rethrown on the caller's
    // thread once the blocking call has returned.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TSorvikComms::CloseLink()
{
    if (!m_thread || !m_thread->isRunning())
        return;
    try {
        // A failing close is swallowed so that the thread is still stopped and the transport
        // released below.
        runOnLinkThread([this] { m_transport->close(); });
    } catch (...) {
        // The line is released below all the same.
    }
    // quit ends the thread's event loop and wait joins it, so no queued work can still use
    // m_context or the transport when they are deleted.
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    m_context = nullptr;
    m_transport.reset();
}

ReplyData TSorvikComms::Transact(quint8 address, quint8 command, const QByteArray &payload)
{
    ReplyData reply;
    runOnLinkThread([&] { reply = exchange(address, command, payload); });
    return reply;
}

int TSorvikComms::ringWriteIndex() const
{
    int index = 0;
    // The parser is only ever touched on the link thread, so even this read goes through it.
    runOnLinkThread([&] { index = m_parser.writeIndex(); });
    return index;
}

void TSorvikComms::fail()
{
    // Discards everything on the line and in the parser, marks the link unsettled and restarts the
    // quiet timer, so the next exchange waits out any late reply before sending.
    m_transport->clear();
    m_parser.abandon();
    m_unsettled = true;
    m_quiet.start();
    throw EComm(CommsText::failure());
}

// Without sequence numbers a late reply would be taken as the next request's, and a room-data
// reply echoes nothing that would tell one interval from another.
void TSorvikComms::settle()
{
    // The quiet time is counted from the failure or the last discarded byte. With a 550 ms timeout
    // and bytes at 300 ms, the quiet timer restarts and the loop ends at 850 ms; bytes that keep
    // coming past 1100 ms after settle began make it throw, leaving m_unsettled set so the next
    // exchange settles again.
    const QDeadlineTimer bound(2 * m_timeoutMs);
    while (!m_quiet.hasExpired(m_timeoutMs)) {
        if (bound.hasExpired())
            throw EComm(CommsText::incomingDataYet());
        // Waits no longer than whichever ends first, the quiet time or the overall bound.
        const qint64 wait = std::min<qint64>(m_timeoutMs - m_quiet.elapsed(), bound.remainingTime());
        if (m_transport->waitForData(int(std::max<qint64>(wait, 0)))) {
            m_transport->clear();
            m_quiet.start();
        } else if (!m_quiet.hasExpired(m_timeoutMs)) {
            // An early false from waitForData would otherwise spin the loop without pause.
            QThread::msleep(1);  // the line reported an error; keep to the quiet time all the same
        }
    }
    m_unsettled = false;
}

ReplyData TSorvikComms::exchange(quint8 address, quint8 command, const QByteArray &payload)
{
    const QByteArray frame = Frame::request(address, command, payload);
    // The parser is told the address and command before any byte of this exchange reaches it.
    m_parser.expect(address, command);
    if (m_unsettled) {
        settle();
    } else if (m_transport->pending() > 0) {
        m_transport->clear();
        throw EComm(CommsText::incomingDataYet());
    }
    m_transport->clear();
    m_transport->write(frame);  // a refused write ends as a timeout, like a lost frame
    if (m_tap)
        m_tap(true, frame);
    QByteArray received;
    // Passes the bytes received for this exchange to the tap once, when the exchange succeeds or
    // fails.
    const auto tapReceived = [&] {
        if (m_tap)
            m_tap(false, received);
    };
    // The deadline starts only after write has returned.
    const QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        // Parsed before each wait; a Complete reply with a wrong checksum is not NeedMore, so it
        // falls to the next test and fails.
        const ReplyParser::Outcome outcome = m_parser.parse();
        if (outcome == ReplyParser::Outcome::Complete && m_parser.checksumMatched()) {
            tapReceived();
            return ReplyData(m_parser.data());
        }
        // A corrupted reply is a failed exchange: its weights must never be taken as data.
        if (outcome != ReplyParser::Outcome::NeedMore || deadline.hasExpired()) {
            tapReceived();
            fail();
        }
        // A false result with time still left is a line error; the loop goes round, and the
        // deadline test above ends it in time.
        if (!m_transport->waitForData(int(deadline.remainingTime()))) {
            if (!deadline.hasExpired())
                QThread::msleep(1);  // the line reported an error; keep to the timeout all the same
            continue;
        }
        // Reads no more than the parser has room for; the rest stays pending for the next round.
        const QByteArray bytes = m_transport->read(m_parser.freeSpace());
        // Received bytes are only collected when a tap is set.
        if (m_tap)
            received += bytes;
        m_parser.append(bytes.constData(), bytes.size());
    }
}

} // namespace pondra
