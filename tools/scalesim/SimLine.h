#pragma once

#include "SimScale.h"

#include <QString>

#include <functional>
#include <random>

namespace pondra::scalesim {

// How often each fault spoils a reply, from 0 (never) to 1 (always).
struct FaultRates {
    double drop = 0;      // no reply at all
    double address = 0;   // the reply names another address
    double echo = 0;      // the reply echoes another command
    double checksum = 0;  // the reply's checksum is wrong
    double stray = 0;     // stray bytes follow the reply a little later
    double cut = 0;       // the reply stops half way
    double shortLog = 0;  // an event-log reply ends mid-record inside a well-formed frame

    // "drop=0.1,checksum=0.5,stray"; a fault without a rate always happens. Throws
    // pondra::Error for an unknown fault or a rate outside 0..1.
    static FaultRates parse(const QString &list);
};

// The Hayes modem in front of the scales: it answers AT commands, connects on ATD, and returns
// to command mode on "+++".
struct ModemSetup {
    bool enabled = false;
    QString busyNumber;       // dialling this number answers BUSY
    QString noCarrierNumber;  // dialling this number answers NO CARRIER
};

// The scales sharing one line: splits the received bytes into request frames, lets the
// addressed scale answer, and spoils replies at the fault rates (reproducibly for a seed).
class SimLine {
public:
    struct Output {
        QByteArray bytes;
        int gapMs = 0;          // silence on the line before these bytes
        bool isReply = false;   // a reply to a request (the controller's turnaround comes first)
    };

    SimLine(std::vector<std::unique_ptr<SimScale>> scales, FaultRates faults = {}, quint32 seed = 1,
            ModemSetup modem = {});

    // Takes the bytes received and returns what the line sends back, in order.
    QList<Output> receive(const QByteArray &bytes);
    // The line has been quiet for a while: a request cut short is forgotten.
    void idle() { m_frame.clear(); }

    SimScale *scale(quint8 address) const;
    bool online() const { return !m_modem.enabled || m_online; }
    // The next reply to `command` comes `ms` later than the others (once), as from a controller
    // that was busy.
    void delayOnce(quint8 command, int ms) { m_delayOnce[command] = ms; }
    // Receives one line per notable event (calls, hang-ups, faults) for the simulator's log.
    void setLog(std::function<void(const QString &)> log) { m_log = std::move(log); }

private:
    void receiveFrameByte(char byte, QList<Output> &out);
    void answer(const QByteArray &frame, QList<Output> &out);
    void receiveCommandByte(char byte, QList<Output> &out);
    QByteArray modemCommand(const QString &line);
    bool fires(double rate);
    void log(const QString &text) const;

    std::vector<std::unique_ptr<SimScale>> m_scales;
    FaultRates m_faults;
    std::mt19937 m_rng;
    ModemSetup m_modem;
    bool m_online = false;
    bool m_callUp = false;
    QMap<quint8, int> m_delayOnce;
    QByteArray m_frame;
    QByteArray m_commandLine;
    int m_pluses = 0;
    std::function<void(const QString &)> m_log;
};

} // namespace pondra::scalesim
