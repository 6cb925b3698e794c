#include "transfer/EventTransfer.h"

#include "animals/AnimalDatabase.h"
#include "animals/EventStaging.h"
#include "animals/Summarizer.h"
#include "animals/Tag.h"
#include "common/Texts.h"
#include "comms/Commands.h"
#include "comms/ConnectionManager.h"
#include "common/Interaction.h"
#include "transfer/ScaleReader.h"
#include "transfer/TransferFiles.h"

#include <exception>

namespace pondra {

namespace {

QString timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

VisitEvent visitOf(int address, const TEventRecord &e)
{
    VisitEvent v;
    v.tag = e.Tag;
    v.entryTime = e.EntryTime;
    v.exitTime = e.ExitTime;
    v.entryWeight = e.EntryWt;
    v.exitWeight = e.ExitWt;
    v.pigWeight = e.PlatformWt;
    v.penNo = address;
    v.topupAmount = e.TopupAmount;
    return v;
}

// Passes the summarization's progress on to the transfer's. A cancel given before the
// summarization began stopped the reading of the log; the events already staged are still
// summarized, and only a cancel given while it runs stops it.
class SummaryProgress : public Progress {
public:
    explicit SummaryProgress(Progress &outer) : m_outer(outer), m_cancelledBefore(outer.isCancelled()) {}
    void setRange(qint64 maximum) override { m_outer.setRange(maximum); follow(); }
    void setValue(qint64 value) override { m_outer.setValue(value); follow(); }
    void setStatus(const QString &text) override { m_outer.setStatus(text); follow(); }

private:
    void follow()
    {
        if (!m_forwarded && !m_cancelledBefore && m_outer.isCancelled()) {
            m_forwarded = true;
            requestCancel();
        }
    }
    Progress &m_outer;
    bool m_cancelledBefore;
    bool m_forwarded = false;
};

} // namespace

QString eventsLine(int address, const TEventRecord &e)
{
    return QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d", address, e.Tag.toLatin1().constData(),
                             qint64(e.EntryTime), qint64(e.ExitTime), int(e.EntryWt), int(e.ExitWt),
                             int(e.PlatformWt), int(e.TopupAmount));
}

EventTransfer::EventTransfer(ConnectionManager &connection, AnimalDatabase &db, const QString &dataFile,
                             Progress &progress, std::function<bool()> cancelled)
    : m_connection(connection),
      m_db(db),
      m_eventsFile(TransferFiles::path(dataFile, TransferFiles::Events)),
      m_logFile(TransferFiles::path(dataFile, TransferFiles::Log)),
      m_progress(progress),
      m_cancelled(std::move(cancelled))
{
}

EventTransfer::Packet EventTransfer::readPacket(int address, int number)
{
    for (int i = 0; i < CommsAttempts; ++i) {
        try {
            const TEventLogPacket packet = ReadEventLog(openLink(m_connection), quint8(address), 0, PacketRoom);
            m_log << QStringLiteral("EventLog - Station: %1 - Packet: %2 - Data Available: %3")
                         .arg(address)
                         .arg(number)
                         .arg(int(packet.Available) - 1);
            return {packet.Available, packet.Records};
        } catch (const EComm &) {
            m_log << QStringLiteral("EventLog - Station: %1 - Packet: %2 - Transfer aborted").arg(address).arg(number);
        }
    }
    return {};
}

void EventTransfer::loadStagedKeys()
{
    m_staged.clear();
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT \"Tag No\", \"Entry Time\" FROM tmplog.tmplog"), {},
                                QStringLiteral("tmplog"));
    while (query.next())
        m_staged.insert({normalizeTag(query.value(0).toString()), qRound64(query.value(1).toDouble())});
}

bool EventTransfer::isRecorded(const QString &tag, qint64 entryTime)
{
    if (m_staged.contains({tag, entryTime}))
        return true;
    return m_db
        .value(QStringLiteral("SELECT 1 FROM EventLog WHERE \"Tag No\" = ? AND \"Entry Time\" = ?"),
               {tag, double(entryTime)}, QStringLiteral("EventLog"))
        .isValid();
}

bool EventTransfer::stagePacket(int address, const QList<TEventRecord> &records, const QDateTime &now)
{
    QList<VisitEvent> fresh;
    bool anyNew = false;
    for (const TEventRecord &record : records) {
        anyNew = anyNew || !m_read.contains({record.Tag, qint64(record.EntryTime)});
        m_read.insert({record.Tag, qint64(record.EntryTime)});
        m_events << eventsLine(address, record);
        VisitEvent visit = visitOf(address, record);
        visit.tag = normalizeTag(visit.tag);
        if (isStageable(visit, now) && !isRecorded(visit.tag, visit.entryTime)) {
            m_staged.insert({visit.tag, visit.entryTime});
            fresh << visit;
        }
    }
    // Appending to the staging table never fails a row silently: a refused packet stops the
    // transfer before the scale is told to let go of it.
    if (!fresh.isEmpty())
        stageEvents(m_db, fresh);
    TransferFiles::saveLines(m_eventsFile, m_events);
    return anyNew;
}

qint64 EventTransfer::run(int address)
{
    m_log = {QStringLiteral("Transfer data begin: %1").arg(timestamp())};
    m_events.clear();
    m_read.clear();
    m_progress.setStatus(tr("Transferring Event Data"));
    m_progress.setRange(0);
    m_progress.setValue(0);

    qint64 total = 0;
    std::exception_ptr failure;
    try {
        m_db.OpenAnimalTables();
        m_db.attachStaging();
        loadStagedKeys();
        if (m_cancelled()) {
            m_log << QStringLiteral("Station: %1 - Event data transfer cancelled").arg(address);
        } else {
            qint64 maximum = 0;
            int available = 0;
            int repeated = 0;
            for (int number = 1;; ++number) {
                m_progress.setStatus(tr("Packet: %1").arg(number));
                const Packet packet = readPacket(address, number);
                available = packet.available;
                const bool anyNew = stagePacket(address, packet.records, QDateTime::currentDateTime());
                // A scale that keeps sending the same visits (its log pointer does not move) would
                // keep the loop going for ever; what it holds waits for the next transfer.
                repeated = anyNew || packet.records.isEmpty() ? 0 : repeated + 1;
                if (repeated >= CommsAttempts) {
                    m_log << QStringLiteral("EventLog - Station: %1 - Packet: %2 - Transfer aborted").arg(address).arg(number);
                    available = 0;
                }
                // Only a packet that arrived is let go of: a pointer moved after a lost reply
                // would drop events nobody has read.
                if (!packet.records.isEmpty())
                    Attempt(1, [&] { SetEventPtr(openLink(m_connection), quint8(address)); });
                if (maximum == 0) {
                    maximum = std::max(available - 1, 0);
                    m_progress.setRange(maximum);
                }
                total += packet.records.size();
                m_progress.setValue(total);
                if (m_cancelled())
                    available = 0;
                if (available <= 1)
                    break;
            }
            m_log << QStringLiteral("EventLog - Station: %1 - Total Transferred: %2 - Data Available: %3")
                         .arg(address)
                         .arg(total)
                         .arg(available - 1);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    finish(failure);
    return total;
}

void EventTransfer::finish(std::exception_ptr failure)
{
    QStringList problems;
    const auto keep = [&](const std::function<void()> &work) {
        try {
            work();
        } catch (const std::exception &e) {
            problems << QString::fromUtf8(e.what());
        }
    };
    if (failure)
        keep([&] { std::rethrow_exception(failure); });
    keep([&] { TransferFiles::saveLines(m_eventsFile, m_events); });
    m_log << QStringLiteral("Transfer data end: %1").arg(timestamp());
    keep([&] { TransferFiles::saveLines(m_logFile, m_log); });
    keep([&] {
        SummaryProgress progress(m_progress);
        SummarizeEvents(m_db, progress);
    });
    keep([&] { m_db.detachStaging(); });
    if (!problems.isEmpty())
        throw Error(problems.join(QLatin1Char('\n')));
}

} // namespace pondra
