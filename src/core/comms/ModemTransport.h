#pragma once

#include "comms/SerialTransport.h"

#include <functional>

namespace pondra {

// Waits of a Hayes modem call. The guard time surrounds "+++"; after the hang-up the port is
// held a little longer (36 ticks) so the modem is back on hook before anyone dials again.
struct ModemTiming {
    int dialTimeoutMs = 60000;
    int guardMs = 1000;
    int hangUpTimeoutMs = 5000;
    int closeWaitMs = 1980;
};

// A dial-up call through a Hayes AT modem on a serial device; once connected the call carries
// the scale protocol like a cable.
class ModemTransport : public Transport {
public:
    enum class DialResult { NotDialled, Connected, Busy, NoCarrier, NoDialtone, NoAnswer, Error, TimedOut };

    ModemTransport(QString device, int baud, QString number, ModemTiming timing = {});

    // Reports each step of the call ("Dialing: ...", the modem's result codes) as it happens.
    void setStatusHandler(std::function<void(const QString &)> handler) { m_status = std::move(handler); }
    DialResult result() const { return m_result; }
    // Text of a dial result, as the modem reports it.
    static QString resultText(DialResult result);
    static constexpr int MaxNumberLength = 64;
    // The number with blanks trimmed; throws pondra::Error when it holds anything but dial
    // characters or is longer than MaxNumberLength.
    static QString checkedNumber(const QString &number);

    // Opens the device and places the call; throws pondra::Error when the call does not connect.
    void open() override;
    // Hangs up, waits for the modem's acknowledgement and the close wait, then releases the port.
    void close() override;
    qint64 pending() override { return m_port.pending(); }
    QByteArray read(qint64 maxBytes) override { return m_port.read(maxBytes); }
    bool waitForData(int msecs) override { return m_port.waitForData(msecs); }
    bool write(const QByteArray &bytes) override { return m_port.write(bytes); }
    void clear() override { m_port.clear(); }
    int replyTimeoutMs() const override { return ReplyTimeout::ModemMs; }
    QString description() const override;

private:
    void status(const QString &text) const;
    // Waits for one of the modem's result lines; empty when none came in time.
    QString awaitResult(int msecs);
    static DialResult classify(const QString &line);

    SerialTransport m_port;
    QString m_number;
    ModemTiming m_timing;
    DialResult m_result = DialResult::NotDialled;
    std::function<void(const QString &)> m_status;
    QByteArray m_lineBuffer;
};

} // namespace pondra
