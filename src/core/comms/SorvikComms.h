#pragma once

#include "comms/ByteCodec.h"
#include "comms/Frame.h"
#include "comms/ModemTransport.h"
#include "comms/Transport.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class QThread;
class QObject;

namespace pondra {

// The open link to the scales: one transport, the receive ring and its reply parser.
//
// The transport lives on the link's own I/O thread; `Transact` may be called from any thread and
// blocks until the reply is complete or has failed. Exchanges from several threads run one after
// the other on that thread, so two can never overlap. The wait reacts to every arriving byte: a
// reply is taken the moment its checksum byte is in.
class TSorvikComms {
public:
    // Opens `transport` on the link's thread; throws pondra::Error when it does not open.
    explicit TSorvikComms(std::unique_ptr<Transport> transport);
    ~TSorvikComms();
    TSorvikComms(const TSorvikComms &) = delete;
    TSorvikComms &operator=(const TSorvikComms &) = delete;

    // A cable link on a serial device (RS-485 direction control where the device has it).
    static std::unique_ptr<TSorvikComms> OpenDirect(const QString &device, int baud = 9600);
    // A modem call; nullptr when it does not connect, with the reason in `failure`.
    static std::unique_ptr<TSorvikComms> OpenModem(const QString &device, int baud, const QString &number,
                                                   const ModemTiming &timing = {},
                                                   std::function<void(const QString &)> status = {},
                                                   QString *failure = nullptr);

    // Releases the line (a modem call is hung up first). Further exchanges fail.
    void CloseLink();

    // One request and its reply data. Throws EComm: "Comms Failure" when no matching reply with a
    // correct checksum comes in time, "... Incoming Data yet" when bytes were waiting before the
    // send (they are discarded, so a retry starts on a clean line). Never retries by itself.
    // After a failed exchange the scale may still be answering it, so the next exchange first
    // waits until the line has been quiet for one reply timeout since the failure, discarding
    // what comes; a line that does not quieten within two reply timeouts fails as "Incoming Data
    // yet" without sending.
    ReplyData Transact(quint8 address, quint8 command, const QByteArray &payload = {});

    // Sees every frame sent and the bytes received for it (on the link's thread), for the
    // protocol test tool's log; `sent` tells which way they went. Set while no exchange runs.
    using FrameTap = std::function<void(bool sent, const QByteArray &bytes)>;
    void setFrameTap(FrameTap tap) { m_tap = std::move(tap); }

    int replyTimeoutMs() const { return m_timeoutMs; }
    QString description() const { return m_description; }
    // Where the next received byte goes in the receive ring.
    int ringWriteIndex() const;

private:
    void runOnLinkThread(const std::function<void()> &work) const;
    ReplyData exchange(quint8 address, quint8 command, const QByteArray &payload);
    [[noreturn]] void fail();
    void settle();

    std::unique_ptr<QThread> m_thread;
    QObject *m_context = nullptr;
    std::unique_ptr<Transport> m_transport;
    ReplyParser m_parser;
    int m_timeoutMs = ReplyTimeout::DirectMs;
    bool m_unsettled = false;  // the last exchange failed: its reply may still be on its way
    QElapsedTimer m_quiet;     // since the failure or the last byte discarded after it
    QString m_description;
    FrameTap m_tap;
};

} // namespace pondra
