#pragma once

#include "animals/EventStaging.h"
#include "comms/Blocks.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>

namespace pondra {

class AnimalDatabase;
class ConnectionManager;
class Progress;

// Drains the visit-event logs of scales into the animal database's staging table and
// "Events.dat", packet by packet, then has the staged events summarized.
//
// A packet's events are staged (in one transaction) before the scale is told to move its log
// pointer past them, so an event the scale has let go of is always staged already. A packet read
// again after a lost pointer command is not staged twice: an event already in EventLog or in
// the staging table is left out.
class EventTransfer {
public:
    static constexpr int PacketRoom = 26;  // records the program makes room for per packet
    // Visits read beyond the count the scale first reports: those logged while the transfer runs.
    static constexpr int BudgetMargin = 2 * PacketRoom;

    EventTransfer(ConnectionManager &connection, AnimalDatabase &db, const QString &dataFile, Progress &progress,
                  std::function<bool()> cancelled);

    // Transfers the log of the scale at `address`; returns the number of events read. Reads at
    // most the count the scale first reports plus BudgetMargin. Always writes "Events.dat" and
    // "Transfer.Log" and runs the summarization, also when the transfer fails half-way. Throws
    // pondra::Error when one of those files cannot be saved.
    qint64 run(int address);

    // The log lines of the last scale transferred.
    const QStringList &log() const { return m_log; }

private:
    struct Packet {
        quint16 available = 0;
        QList<TEventRecord> records;
    };
    Packet readPacket(int address, int number);
    // Stages the packet's visits not recorded yet; true when it held a visit not read before in this run.
    bool stagePacket(int address, const QList<TEventRecord> &records, const QDateTime &now);
    void startEventsFile();
    void appendEvents(const QStringList &lines);
    void closeEventsFile();
    [[noreturn]] void throwEventsFileError(const QString &reason);
    void loadStagedKeys();
    bool isRecorded(const VisitKey &key);
    void finish(std::exception_ptr failure);

    ConnectionManager &m_connection;
    AnimalDatabase &m_db;
    QString m_eventsFile;
    QString m_logFile;
    Progress &m_progress;
    std::function<bool()> m_cancelled;
    QStringList m_log;
    QFile m_eventsOut;  // "Events.dat", appended to packet by packet
    QSet<VisitKey> m_staged;  // visits in the staging table
    QSet<QPair<QString, qint64>> m_read;    // visits read from the scale in this run
};

} // namespace pondra
