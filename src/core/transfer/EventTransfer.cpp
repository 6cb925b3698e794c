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

#include <QDir>

#include <exception>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    m_staged = recordedVisits(m_db, QStringLiteral("tmplog.tmplog"));
}

bool EventTransfer::isRecorded(const VisitKey &key)
{
    return m_staged.contains(key) || isLogged(m_db, key);
}

void EventTransfer::startEventsFile()
{
    // A fresh regular file in the data folder, then appended to packet by packet: a long log costs
    // one write per packet instead of a rewrite of everything read so far.
    TransferFiles::saveLines(m_eventsFile, {});
    m_eventsOut.setFileName(m_eventsFile);
    if (!m_eventsOut.open(QIODevice::WriteOnly | QIODevice::Append))
        throwEventsFileError(m_eventsOut.errorString());
}

void EventTransfer::appendEvents(const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    if (m_eventsOut.write(text) != text.size() || !m_eventsOut.flush())
        throwEventsFileError(m_eventsOut.errorString());
}

void EventTransfer::closeEventsFile()
{
    if (!m_eventsOut.isOpen()) {
        TransferFiles::saveLines(m_eventsFile, {});  // the run read no visit
        return;
    }
    if (!m_eventsOut.flush())
        throwEventsFileError(m_eventsOut.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(m_eventsOut.handle()) != 0)
        throwEventsFileError(qt_error_string(errno));
#endif
    m_eventsOut.close();
}

void EventTransfer::throwEventsFileError(const QString &reason)
{
    m_eventsOut.close();
    throw Error(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(m_eventsFile), reason));
}

bool EventTransfer::stagePacket(int address, const QList<TEventRecord> &records, const QDateTime &now)
{
    QStringList lines;
    QList<VisitEvent> fresh;
    bool anyNew = false;
    for (const TEventRecord &record : records) {
        anyNew = anyNew || !m_read.contains({record.Tag, qint64(record.EntryTime)});
        m_read.insert({record.Tag, qint64(record.EntryTime)});
        VisitEvent visit = visitOf(address, record);
        lines << eventsLine(visit);
        visit.tag = normalizeTag(visit.tag);
        if (isStageable(visit, now) && !isRecorded(visitKey(visit))) {
            m_staged.insert(visitKey(visit));
            fresh << visit;
        }
    }
    // Appending to the staging table never fails a row silently: a refused packet stops the
    // transfer before the scale is told to let go of it.
    if (!fresh.isEmpty())
        stageEvents(m_db, fresh);
    appendEvents(lines);
    return anyNew;
}

qint64 EventTransfer::run(int address)
{
    m_log = {QStringLiteral("Transfer data begin: %1").arg(timestamp())};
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
            startEventsFile();
            qint64 maximum = 0;
            qint64 budget = 0;
            int available = 0;
            int repeated = 0;
            for (int number = 1;; ++number) {
                m_progress.setStatus(tr("Packet: %1").arg(number));
                const Packet packet = readPacket(address, number);
                available = packet.available;
                const bool anyNew = stagePacket(address, packet.records, QDateTime::currentDateTime());
                // A scale that keeps sending the same visits (its log pointer does not move), or
                // none while reporting more, would keep the loop going for ever; what it holds
                // waits for the next transfer.
                repeated = anyNew ? 0 : repeated + 1;
                if (repeated >= CommsAttempts) {
                    m_log << QStringLiteral("EventLog - Station: %1 - Packet: %2 - Transfer aborted").arg(address).arg(number);
                    available = 0;
                }
                // Only a packet that arrived is let go of: a pointer moved after a lost reply
                // would drop events nobody has read.
                if (!packet.records.isEmpty())
                    Attempt(1, [&] { SetEventPtr(openLink(m_connection), quint8(address)); });
                if (number == 1)
                    budget = qint64(available) + BudgetMargin;
                if (maximum == 0) {
                    maximum = std::max(available - 1, 0);
                    m_progress.setRange(maximum);
                }
                total += packet.records.size();
                m_progress.setValue(total);
                if (m_cancelled())
                    available = 0;
                // A log that never empties (visits logged as fast as they are read) is read as
                // far as the scale first reported; the rest waits for the next transfer.
                if (available > 1 && total >= budget) {
                    m_log << QStringLiteral("EventLog - Station: %1 - Packet: %2 - Stopped after %3 visits; "
                                            "the scale logs more than it reported")
                                 .arg(address)
                                 .arg(number)
                                 .arg(total);
                    break;
                }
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
    keep([&] { closeEventsFile(); });
    m_log << QStringLiteral("Transfer data end: %1").arg(timestamp());
    keep([&] { TransferFiles::saveLines(m_logFile, m_log); });
    keep([&] {
        SummaryProgress progress(m_progress);
        const SummarizeResult summary = SummarizeEvents(m_db, progress);
        if (summary.rejected > 0)
            TransferFiles::appendLines(m_logFile, {rejectedNotice(m_db, summary.rejected)});
    });
    keep([&] { m_db.detachStaging(); });
    if (!problems.isEmpty())
        throw Error(problems.join(QLatin1Char('\n')));
}

} // namespace pondra
