#include "animals/Maintenance.h"

#include "animals/AnimalDatabase.h"
#include "common/Interaction.h"
#include "common/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <optional>

namespace pondra {

namespace {

const QString SideAlias = QStringLiteral("side");
constexpr int RowsPerCommit = 2000;

SqlCondition rangeCondition(AnimalTable table, const AnimalRange &range)
{
    return table == AnimalTable::EventLog ? eventRangeCondition(range) : dailyRangeCondition(range);
}

// Copies the rows of `table` matching `condition` into the attached side table.
qint64 saveToSide(const AnimalDatabase &db, AnimalTable table, const SqlCondition &condition)
{
    const TableSpec &spec = AnimalSchema::table(table);
    const QString columns = AnimalSchema::columnList(spec);
    QSqlQuery copy = db.exec(QStringLiteral("INSERT INTO side.%1 (%2) SELECT %2 FROM %1%3")
                                 .arg(AnimalSchema::quoted(spec.name), columns, condition.where()),
                             condition.values, spec.fileName);
    return copy.numRowsAffected();
}

QList<qint64> matchingRows(const AnimalDatabase &db, AnimalTable table, const SqlCondition &condition)
{
    const TableSpec &spec = AnimalSchema::table(table);
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT rowid FROM %1%2 ORDER BY rowid").arg(AnimalSchema::quoted(spec.name), condition.where()),
        condition.values, spec.fileName);
    QList<qint64> rows;
    while (query.next())
        rows << query.value(0).toLongLong();
    return rows;
}

// Deletes the rows one at a time; a cancel stops after the current row. `checkpoint` runs after
// every group of rows (the delete commits there). Returns the number deleted.
qint64 deleteRows(const AnimalDatabase &db, AnimalTable table, const QList<qint64> &rows, Progress &progress,
                  bool &cancelled, const std::function<void()> &checkpoint)
{
    const TableSpec &spec = AnimalSchema::table(table);
    QSqlQuery remove =
        db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(AnimalSchema::quoted(spec.name)));
    progress.setRange(rows.size());
    progress.setValue(0);
    qint64 deleted = 0;
    cancelled = false;
    for (qint64 rowid : rows) {
        db.run(remove, {rowid}, spec.fileName);
        progress.setValue(++deleted);
        if ((cancelled = progress.isCancelled()))
            break;
        if (deleted % RowsPerCommit == 0)
            checkpoint();
    }
    return deleted;
}

// Appends the rows of a side table file back into `table` where their key is free, then removes it.
qint64 restoreFromSide(AnimalDatabase &db, AnimalTable table, const QString &sideFile)
{
    if (!QFileInfo::exists(db.filePath(sideFile)))
        throw DatabaseError(tr("There is nothing to undo: %1 does not exist.").arg(db.filePath(sideFile)));
    const TableSpec &spec = AnimalSchema::table(table);
    db.attachFile(sideFile, SideAlias);
    qint64 restored = 0;
    try {
        const QString columns = AnimalSchema::columnList(spec);
        QSqlQuery append = db.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM side.%1")
                                       .arg(AnimalSchema::quoted(spec.name), columns),
                                   {}, spec.fileName);
        restored = append.numRowsAffected();
    } catch (...) {
        db.detachFile(SideAlias);
        throw;
    }
    db.detachFile(SideAlias);
    if (!QFile::remove(db.filePath(sideFile)))
        throw DatabaseError(tr("Cannot remove %1.").arg(db.filePath(sideFile)));
    return restored;
}

// Runs `work` with the side table file created anew and attached, detaching it afterwards.
template <typename Work>
auto withNewSideTable(AnimalDatabase &db, const QString &sideFile, AnimalTable source, Work work)
{
    db.createSideTable(sideFile, source, SideAlias);
    try {
        auto result = work();
        db.detachFile(SideAlias);
        return result;
    } catch (...) {
        db.detachFile(SideAlias);
        throw;
    }
}

} // namespace

DeleteResult deleteRange(AnimalDatabase &db, AnimalTable table, const AnimalRange &range, Progress &progress)
{
    db.OpenAnimalTables();
    const SqlCondition condition = rangeCondition(table, range);
    return withNewSideTable(db, AnimalSchema::deleteSideFile(table), table, [&] {
        DeleteResult result;
        {
            WriteTransaction transaction(db);
            result.saved = saveToSide(db, table, condition);
            transaction.commit();
        }
        // Deleted rows are committed in groups: a cancel keeps every row it did not reach, and
        // undo brings back exactly those that were deleted.
        std::optional<WriteTransaction> transaction(std::in_place, db);
        result.deleted = deleteRows(db, table, matchingRows(db, table, condition), progress, result.cancelled, [&] {
            transaction->commit();
            transaction.emplace(db);
        });
        transaction->commit();
        return result;
    });
}

bool hasDeleteUndo(const AnimalDatabase &db, AnimalTable table)
{
    return QFileInfo::exists(db.filePath(AnimalSchema::deleteSideFile(table)));
}

qint64 undoDelete(AnimalDatabase &db, AnimalTable table)
{
    db.OpenAnimalTables();
    return restoreFromSide(db, table, AnimalSchema::deleteSideFile(table));
}

void loadDeleteChecks(AnimalRange &range, QSettings &settings)
{
    loadRangeChecks(range, settings, QStringLiteral("DeleteData"), false);
}

void saveDeleteChecks(const AnimalRange &range, QSettings &settings)
{
    saveRangeChecks(range, settings, QStringLiteral("DeleteData"), false);
}

ReSummarizeResult reSummarize(AnimalDatabase &db, const AnimalRange &range, Progress &progress)
{
    db.OpenAnimalTables();
    db.attachStaging();
    ReSummarizeResult result;
    const SqlCondition events = eventRangeCondition(range);
    const SqlCondition daily = dailyRangeCondition(range);
    const bool rebuilt = withNewSideTable(db, AnimalSchema::reSummarizeSideFile(), AnimalTable::PigTable, [&] {
        // Events go back to the staging table and the range's daily rows go away in one
        // transaction: a cancel changes nothing, and a crash never leaves a day counted twice.
        WriteTransaction transaction(db);
        const QString columns = AnimalSchema::columnList(AnimalSchema::table(AnimalTable::EventLog));
        // Events still waiting from an earlier run stay staged once; they are in EventLog already.
        QSqlQuery stage = db.exec(
            QStringLiteral("INSERT INTO tmplog.tmplog (%1) SELECT %1 FROM EventLog e%2 %3 NOT EXISTS (SELECT 1 FROM "
                           "tmplog.tmplog t WHERE t.\"Tag No\" = e.\"Tag No\" AND t.\"Entry Time\" = e.\"Entry Time\") "
                           "ORDER BY e.\"Tag No\", e.\"Entry Time\"")
                .arg(columns, events.where(), events.parts.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND")),
            events.values, QStringLiteral("EventLog"));
        result.events = stage.numRowsAffected();
        db.exec(QStringLiteral("DELETE FROM EventLog%1").arg(events.where()), events.values, QStringLiteral("EventLog"));
        result.dailyRowsSaved = saveToSide(db, AnimalTable::PigTable, daily);
        deleteRows(db, AnimalTable::PigTable, matchingRows(db, AnimalTable::PigTable, daily), progress,
                   result.cancelled, [] {});
        if (result.cancelled)
            return false;
        transaction.commit();
        return true;
    });
    if (!rebuilt) {
        result.events = result.dailyRowsSaved = 0;
        QFile::remove(db.filePath(AnimalSchema::reSummarizeSideFile()));
        db.removeStagingIfEmpty();
        return result;
    }
    result.summary = SummarizeEvents(db, progress);
    return result;
}

bool hasReSummarizeUndo(const AnimalDatabase &db)
{
    return QFileInfo::exists(db.filePath(AnimalSchema::reSummarizeSideFile()));
}

qint64 undoReSummarize(AnimalDatabase &db)
{
    db.OpenAnimalTables();
    return restoreFromSide(db, AnimalTable::PigTable, AnimalSchema::reSummarizeSideFile());
}

} // namespace pondra
