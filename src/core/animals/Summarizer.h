#pragma once

#include <QString>

namespace pondra {

class AnimalDatabase;
class Progress;

struct SummarizeResult {
    qint64 staged = 0;     // rows waiting in the staging table at the start
    qint64 copied = 0;     // rows handed to EventLog (visits already present are skipped there)
    qint64 folded = 0;     // rows folded into the daily rows and removed from the staging table
    qint64 remaining = 0;  // rows kept for the next run (after a cancel)
    qint64 rejected = 0;   // rows set aside in the rejected table: numbers no visit can hold
};

// Events folded per transaction. A transaction both folds its events into the tables and
// removes them from the staging table, so a cancel or a crash never counts one twice or loses one.
constexpr int DefaultSummarizeBatch = 50000;

// Moves the staged events into the animal tables. First a row whose numbers no visit can hold
// is moved to the rejected table (AnimalSchema::rejectedTable) and counted; then phase 1 copies every staged event into
// EventLog, phase 2 folds each into its animal's row of the day and removes it from the staging
// table. A cancel ends the current phase (phase 2 still runs after a cancel in phase 1) and
// keeps the unprocessed rows; an emptied staging table is deleted.
SummarizeResult SummarizeEvents(AnimalDatabase &db, Progress &progress, int batchSize = DefaultSummarizeBatch);
// The message telling where `rows` set-aside visits are kept.
QString rejectedNotice(const AnimalDatabase &db, qint64 rows);

} // namespace pondra
