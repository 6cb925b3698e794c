#pragma once

#include "model/ScaleList.h"
#include "transfer/TransferOptions.h"

#include <functional>

namespace pondra {

class ConnectionManager;
class DebugList;
class Progress;
class Questions;

// The daily transfer: reads yesterday's data of each scale into one record, adds the records to
// the data file, and for the visit data drains each scale's event log into the animal database.
// Runs on any thread (it touches no window); the working files go to the data file's folder.
//
// The data file is changed only when the run merges its records. A scale that fails leaves the
// data file as it was: a record taken out to be refilled stays in it unchanged.
class DataTransfer {
public:
    DataTransfer(ConnectionManager &connection, TScaleRecords &mainRecords, const QString &dataFile,
                 Progress &progress, Questions *questions = nullptr);

    // The scales of `list` a transfer can read: those with a way to connect.
    static QList<TScale> scalesToTransfer(const TScaleList &list);

    // Called as each scale's turn comes (the transfer window selects its row).
    void setScaleHandler(std::function<void(int row, const TScale &scale)> handler) { m_scaleHandler = std::move(handler); }

    // Holds the data file's lock while it runs; throws pondra::Error naming the holder when
    // another run keeps it.
    TransferResult run(const QList<TScale> &scales, const TransferOptions &options);

private:
    struct Collections;
    ScaleOutcome transferScale(TScale scale, const TransferOptions &options, Collections &files, DebugList &debug);
    qint64 transferEvents(const TScale &scale, Collections &files, DebugList &debug);
    bool askRepeat(const TScale &scale, const TransferOptions &options) const;
    void finishFiles(Collections &files, DebugList &debug);
    void fileFailure(const QString &failure, const QString &detail, DebugList &debug);
    bool cancelled();
    void step(const QString &caption);
    bool notStarted() const;
    void logProblems(const QString &heading, const QStringList &problems);

    ConnectionManager &m_connection;
    TScaleRecords &m_main;
    QString m_dataFile;
    Progress &m_progress;
    Questions *m_questions;
    std::function<void(int, const TScale &)> m_scaleHandler;
    TransferResult m_result;
    bool m_cancel = false;
    bool m_failure = false;
    int m_stageIndex = 0;
    int m_stageCount = 0;
    QString m_stageScale;
};

} // namespace pondra
