#pragma once

#include "animals/AnimalRange.h"
#include "animals/AnimalSchema.h"
#include "animals/Summarizer.h"

class QSettings;

namespace pondra {

class AnimalDatabase;
class Progress;

struct DeleteResult {
    qint64 saved = 0;    // rows kept in the side table for undo
    qint64 deleted = 0;
    bool cancelled = false;
};

// Deletes the rows of `range` from EventLog or PigTable, one at a time (a cancel stops after the
// current row), after saving all of them in the table's side table for undo (replacing it).
DeleteResult deleteRange(AnimalDatabase &db, AnimalTable table, const AnimalRange &range, Progress &progress);
bool hasDeleteUndo(const AnimalDatabase &db, AnimalTable table);
// Appends the saved rows back (a row whose key exists is skipped) and removes the side table.
// Returns the number of rows brought back.
qint64 undoDelete(AnimalDatabase &db, AnimalTable table);

// The ticks of the delete dialogs' range, kept as "DeleteDataFeederCheck" and so on.
void loadDeleteChecks(AnimalRange &range, QSettings &settings);
void saveDeleteChecks(const AnimalRange &range, QSettings &settings);

struct ReSummarizeResult {
    qint64 events = 0;          // events staged again
    qint64 dailyRowsSaved = 0;  // daily rows thrown away (kept for undo)
    bool cancelled = false;     // cancelled before the rebuild: nothing changed
    SummarizeResult summary;
};

// Throws away the daily rows of `range` and rebuilds them from the range's events through the
// summarization. The thrown-away rows are kept in "ReSumPigtable.db" for undo.
ReSummarizeResult reSummarize(AnimalDatabase &db, const AnimalRange &range, Progress &progress);
bool hasReSummarizeUndo(const AnimalDatabase &db);
// Appends the thrown-away rows back where their key is free, and removes the side table.
qint64 undoReSummarize(AnimalDatabase &db);

} // namespace pondra
