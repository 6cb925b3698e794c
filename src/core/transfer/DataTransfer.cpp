/*
 * Runs one transfer over a list of scales. run locks the data file, loads the pending and buffer
 * record files, and reads each chosen scale through transferScale. finishFiles then saves those
 * collections and merges the new day records into the main records and the data file. Results,
 * file failures, alarm lines and counts gather in m_result, which run resets and returns.
 * Cancellation stays set in m_cancel once the progress object or a lost connection sets it, while
 * m_failure marks the current scale's failure.
 */
#include "transfer/DataTransfer.h"

#include "animals/AnimalDatabase.h"
#include "common/Texts.h"
#include "comms/ConnectionManager.h"
#include "common/DataFileLock.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "settings/PendingAlarms.h"
#include "transfer/DebugList.h"
#include "transfer/EventTransfer.h"
#include "transfer/ScaleReader.h"
#include "transfer/TransferFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace pondra {

// Skipped scales do not count against completeness; NotReached ones do, through failed().
bool TransferResult::complete() const
{
    return failed().isEmpty() && fileFailures.isEmpty() && !cancelled;
}

int TransferResult::transferred() const
{
    return int(std::count_if(scales.begin(), scales.end(),
                             [](const ScaleOutcome &o) { return o.state == ScaleOutcome::Transferred; }));
}

// A scale left behind by cancellation appears here alongside one that errored.
QList<ScaleOutcome> TransferResult::failed() const
{
    QList<ScaleOutcome> list;
    for (const ScaleOutcome &outcome : scales)
        if (outcome.state == ScaleOutcome::Failed || outcome.state == ScaleOutcome::NotReached)
            list << outcome;
    return list;
}

// The run's record collections: what waits to be merged, and the buffer of transferred days.
struct DataTransfer::Collections {
    // Starts with the records left in the temporary file, so records from a run whose data file
    // failed to save are merged again.
    TScaleRecords transfer;
    // One entry per scale is replaced each run; it stays empty when the options ask to overwrite
    // the buffer file.
    TScaleRecords buffer;
    std::unique_ptr<AnimalDatabase> animals;  // opened for the first visit-event transfer
};

DataTransfer::DataTransfer(ConnectionManager &connection, TScaleRecords &mainRecords, const QString &dataFile,
                           Progress &progress, Questions *questions)
    : m_connection(connection), m_main(mainRecords), m_dataFile(dataFile), m_progress(progress), m_questions(questions)
{
}

QList<TScale> DataTransfer::scalesToTransfer(const TScaleList &list)
{
    QList<TScale> scales;
    for (const TScale &scale : list)
        if (scale.Connection.ConnectType != TScaleConnection::None)
            scales << scale;
    return scales;
}

bool DataTransfer::cancelled()
{
    // Once set, m_cancel stays set for the rest of the run even if the progress object no longer
    // reports cancellation.
    m_cancel = m_cancel || m_progress.isCancelled();
    return m_cancel;
}

void DataTransfer::fileFailure(const QString &failure, const QString &detail, DebugList &debug)
{
    // Failure "Unable to save data file" with detail "disk full" gives "Unable to save data file:
    // disk full"; the debug list gets only the failure.
    const QString text = detail.isEmpty() ? failure : failure + QStringLiteral(": ") + detail;
    m_result.fileFailures << text;
    debug.add(failure);
    // Shown at once only in debug mode; the caller reports every one of them at the end.
    if (debug.enabled() && m_questions)
        m_questions->notify(text);
}

bool DataTransfer::askRepeat(const TScale &scale, const TransferOptions &options) const
{
    if (!options.interactive() || !m_questions)
        return true;
    // With today at day 100 and last data at day 98, 100 > 99 and the scale is read without
    // asking; with last data at 99 or 100 the user is asked.
    if (DayNumber::wholeDay(DayNumber::today()) > DayNumber::wholeDay(scale.LastData) + 1)
        return true;
    // Asked once per scale, so the question names the scale it is about.
    const QString question = tr("Scale %1 - %2").arg(QString::number(scale.Number), scale.Description)
        + QLatin1Char('\n') + tr("Data already transferred for today, repeat?");
    // Any answer other than Yes skips the scale.
    return m_questions->ask(question) == Answer::Yes;
}

TransferResult DataTransfer::run(const QList<TScale> &scales, const TransferOptions &options)
{
    // Another run writing the same files waits, or this one stops before calling any scale.
    const DataFileLock lock(m_dataFile);
    // Clearing state here lets one DataTransfer run more than once.
    m_result = TransferResult();
    m_cancel = false;
    m_failure = false;
    DebugList debug(options.debug);
    // Only a connection opened by this run is closed at the end; one that existed before stays
    // open.
    const bool wasConnected = m_connection.link() != nullptr;

    Collections files;
    try {
        files.transfer.LoadFromFile(TransferFiles::path(m_dataFile, TransferFiles::Temporary));
    } catch (const Error &e) {
        fileFailure(QStringLiteral("Unable to load tmpTransfer.pnt"), e.message(), debug);
        // fileFailure notifies only in debug mode, so outside it the user still hears of this
        // failure at once.
        if (m_questions && !debug.enabled())
            m_questions->notify(tr("Unable to load tmpTransfer.pnt"));
    }
    if (!options.overwriteBuffer) {
        try {
            files.buffer.LoadFromFile(TransferFiles::path(m_dataFile, TransferFiles::Buffer));
        } catch (const Error &e) {
            fileFailure(QStringLiteral("Unable to load BufTransfer.pnt"), e.message(), debug);
        }
    }

    // The chosen count is the stage total for progress; the loop below applies the same filter.
    QList<TScale> chosen;
    for (const TScale &scale : scales)
        if (!options.selectedOnly || options.selectedNumbers.contains(scale.Number))
            chosen << scale;
    m_stageCount = int(chosen.size());
    // The loop walks the full list so that row is the scale's position in scales, which the scale
    // handler receives.
    for (int row = 0; row < scales.size(); ++row) {
        const TScale &scale = scales[row];
        if (options.selectedOnly && !options.selectedNumbers.contains(scale.Number))
            continue;
        // After cancellation each remaining chosen scale is still listed, as NotReached, without
        // advancing the stage index.
        if (cancelled()) {
            m_result.scales << ScaleOutcome{scale.Number, scale.Description, ScaleOutcome::NotReached, QString(), 0};
            continue;
        }
        // Reset per scale, so the status after the loop reflects the last scale actually tried.
        m_failure = false;
        if (m_scaleHandler)
            m_scaleHandler(row, scale);
        m_stageScale = scale.Description;
        step(QString());
        if (!askRepeat(scale, options)) {
            m_result.scales << ScaleOutcome{scale.Number, scale.Description, ScaleOutcome::Skipped, QString(), 0};
            ++m_stageIndex;
            continue;
        }
        m_result.scales << transferScale(scale, options, files, debug);
        ++m_stageIndex;
    }
    m_result.cancelled = m_cancel;
    if (m_failure)
        m_progress.setStatus(tr("Data transfer failed"));
    if (notStarted()) {
        // Nothing was read: every file stays as it was, and the log says why.
        m_result.notStarted = true;
        // The first outcome holds the reason, naming the port when the connection was direct.
        logProblems(QStringLiteral("Transfer could not start"), {m_result.scales.first().reason});
    } else {
        finishFiles(files, debug);
    }
    if (!wasConnected)
        m_connection.DisconnectScale();
    m_result.debugList = debug.lines();
    return m_result;
}

ScaleOutcome DataTransfer::transferScale(TScale scale, const TransferOptions &options, Collections &files,
                                         DebugList &debug)
{
    // Starts as Failed; only a fully read record makes it Transferred, and a cancel without
    // failure makes it NotReached.
    ScaleOutcome outcome{scale.Number, scale.Description, ScaleOutcome::Failed, QString(), 0};
    const double today = DayNumber::wholeDay(DayNumber::today());

    // A record of this scale dated today is refilled; it leaves the data file only once the
    // scale has been read completely, so a failed scale never loses it.
    const int taken = m_main.IndexOfLocationDay(scale.location(), scale.Number, today);
    // An existing record of today is refilled from its stored values; otherwise a fresh one is
    // filled.
    TScaleRecord record = taken >= 0 ? m_main.at(taken) : TScaleRecord();
    record.Date = today - 1;
    record.setDescription(scale.Description);
    record.Number = scale.Number;
    record.setLocation(scale.Site, scale.Barn, scale.Room, scale.Pen);
    debug.add(fileDate(record.Date));
    debug.add(QStringLiteral("Scale - %1").arg(record.Number));
    debug.add(QStringLiteral("Location.Site - %1").arg(record.Site));
    debug.add(QStringLiteral("Location.Barn - %1").arg(record.Barn));
    debug.add(QStringLiteral("Location.Room - %1").arg(record.Room));
    debug.add(QStringLiteral("Location.Pen - %1").arg(record.Pen));

    // Success is judged by whether a link exists afterwards.
    m_connection.ConnectScale(scale.Connection);
    scale.Connection.Connected = m_connection.link() != nullptr;
    if (!scale.Connection.Connected) {
        // Without a connection the rest of the run cannot go on either.
        m_cancel = true;
        m_failure = true;
        m_result.connectionFailed = true;
        const QString port = m_connection.settings().directPort;
        outcome.reason = scale.Connection.ConnectType == TScaleConnection::Direct
                             ? tr("No connection to the scale through %1").arg(port)
                             : tr("No connection to the scale");
        return outcome;
    }

    // The reader gets cancelled() and step as callbacks, so cancellation and progress stages stay
    // in this object's state.
    ScaleReader reader(m_connection, options.steps, debug, [this] { return cancelled(); });
    reader.setStepHandler([this](const QString &caption) { step(caption); });
    step(TransferText::step(TransferText::ReadingSettings));
    quint8 statusBits = 0;
    // A failed settings read marks the scale failed and the record is not read; on success the
    // status bits may yield an alarm line for Exceptions.txt.
    if (!reader.readInfo(scale, statusBits)) {
        m_failure = true;
        outcome.reason = TransferText::failed(TransferText::ReadingSettings);
    } else {
        outcome.statusBits = statusBits;
        if (const QString line = exceptionLine(scale, statusBits); !line.isEmpty())
            m_result.exceptions << line;
    }

    bool complete = false;
    if (!m_failure && !cancelled()) {
        try {
            outcome.reason = reader.readRecord(scale, record);
            m_failure = !outcome.reason.isEmpty();
            // A read that ends with a cancel counts as incomplete, giving NotReached rather than
            // Failed.
            complete = !m_failure && !cancelled();
            if (complete && options.withVisitData()) {
                step(TransferText::step(TransferText::TransferringVisits));
                debug.add(QStringLiteral("Transfer Event Data"));
                // transferEvents records its own errors as file failures and leaves complete true,
                // so the day's record is still added.
                outcome.events = transferEvents(scale, files, debug);
            }
        } catch (const std::exception &e) {
            // A half-read record is never added.
            m_failure = true;
            complete = false;
            outcome.reason = QString::fromUtf8(e.what());
            if (m_questions)
                m_questions->notify(outcome.reason);
        }
    }
    if (!complete) {
        outcome.state = m_failure ? ScaleOutcome::Failed : ScaleOutcome::NotReached;
        return outcome;
    }
    // The older record of today leaves the main records only here; the merge in finishFiles puts
    // the new one in.
    if (taken >= 0)
        m_main.removeAt(taken);
    files.transfer.append(record);
    debug.add(QStringLiteral("Adding Transfer buffer"));
    // An entry of this scale found for today is dropped before the new record is appended.
    const int buffered = files.buffer.IndexOfLocationDay(scale.location(), scale.Number, today);
    if (buffered >= 0)
        files.buffer.removeAt(buffered);
    files.buffer.append(record);
    outcome.state = ScaleOutcome::Transferred;
    return outcome;
}

qint64 DataTransfer::transferEvents(const TScale &scale, Collections &files, DebugList &debug)
{
    // The animal database is opened on the first visit transfer of the run and reused by later
    // scales through Collections.
    if (!files.animals) {
        files.animals = std::make_unique<AnimalDatabase>();
        files.animals->SetAnimalDataPath(QFileInfo(m_dataFile).absolutePath(), false);
    }
    EventTransfer events(m_connection, *files.animals, m_dataFile, m_progress, [this] { return cancelled(); });
    try {
        return events.run(scale.Address);
    } catch (const Error &e) {
        // The day's record stands; what went wrong with the visit events is reported.
        fileFailure(QStringLiteral("Visit events of scale %1").arg(scale.Number), e.message(), debug);
        return 0;
    }
}

void DataTransfer::finishFiles(Collections &files, DebugList &debug)
{
    // Saves a copy of the const collection; any Error becomes a file failure and a false result.
    const auto save = [&](const TScaleRecords &records, const char *name, const QString &progressLine) {
        if (!progressLine.isEmpty())
            debug.add(progressLine);
        try {
            TScaleRecords copy = records;
            copy.SaveToFile(TransferFiles::path(m_dataFile, name));
            return true;
        } catch (const Error &e) {
            fileFailure(QStringLiteral("Unable to save %1").arg(QLatin1String(name)), e.message(), debug);
            return false;
        }
    };

    // No alarm file is written when no scale produced an alarm line.
    if (!m_result.exceptions.isEmpty()) {
        try {
            TransferFiles::saveLines(TransferFiles::path(m_dataFile, PendingAlarms::FileName), m_result.exceptions);
        } catch (const Error &e) {
            fileFailure(QStringLiteral("Unable to save Exceptions.txt"), e.message(), debug);
        }
    }
    // These two files are saved before the merge below empties files.transfer.
    save(files.transfer, TransferFiles::Last, QStringLiteral("Saving Last Transfer Data file"));
    save(files.buffer, TransferFiles::Buffer, QStringLiteral("Saving buffer Transfer Data file"));

    debug.add(QStringLiteral("Merging Transfer data"));
    // Kept so this run's records can go back to the temporary file if the data file fails to save.
    const TScaleRecords pending = files.transfer;
    while (!files.transfer.isEmpty()) {
        const TScaleRecord record = files.transfer.takeAt(0);
        // Replace is tried only when AddUnique did not add; merged counts records taken by either
        // call.
        if (m_main.AddUnique(record) || m_main.Replace(record))
            ++m_result.merged;
    }

    // The records wait in tmpTransfer.pnt until the data file holding them is safely saved.
    debug.add(QStringLiteral("saving main Data file"));
    try {
        m_main.SaveToFile(m_dataFile);
        m_result.dataFileSaved = true;
    } catch (const Error &e) {
        fileFailure(QStringLiteral("Unable to save data file"), e.message(), debug);
    }
    const QString temporary = TransferFiles::path(m_dataFile, TransferFiles::Temporary);
    // After a successful save the temporary file is removed, so the next run does not load and
    // merge its records again.
    if (!m_result.dataFileSaved && !pending.isEmpty()) {
        save(pending, TransferFiles::Temporary, QStringLiteral("saving temporary transfer Data file"));
    } else if (QFileInfo::exists(temporary)) {
        debug.add(QStringLiteral("deleting temporary transfer Data file"));
        // A damaged file is kept beside (saving the empty rest over it does that), not deleted.
        if (!pending.damagedFile().isEmpty()) {
            TScaleRecords rest = pending;
            rest.clear();
            save(rest, TransferFiles::Temporary, QString());
        }
        if (!QFile::remove(temporary))
            fileFailure(QStringLiteral("Unable to delete tmpTransfer.pnt"), QString(), debug);
    }

    // All file failures of the run go to the log under one heading.
    if (!m_result.fileFailures.isEmpty())
        logProblems(QStringLiteral("Transfer problems"), m_result.fileFailures);
}

void DataTransfer::step(const QString &caption)
{
    // The stage index counts scales read or skipped so far, out of the chosen total.
    m_progress.setStage(m_stageIndex, m_stageCount, m_stageScale, caption);
}

bool DataTransfer::notStarted() const
{
    // The first scale found no connection, so none was read.
    return m_result.connectionFailed && !m_result.scales.isEmpty() &&
           m_result.scales.first().state == ScaleOutcome::Failed && m_result.transferred() == 0;
}

void DataTransfer::logProblems(const QString &heading, const QStringList &problems)
{
    // The heading line carries the current local time to the second, and the problems follow one
    // per line.
    QStringList lines = {heading + QStringLiteral(": ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    lines += problems;
    try {
        TransferFiles::appendLines(TransferFiles::path(m_dataFile, TransferFiles::Log), lines);
    } catch (const Error &) {
        // The caller reports every failure; the log is one place among several.
    }
}

} // namespace pondra
