/*
 * Diagnoses and rebuilds one animal table file. Each step opens its own short-lived SQLite
 * connection through FileConnection and looks up the file's TableSpec by its file name.
 * verifyTable runs SQLite's integrity check and reports it as a three-way status. tableProperties
 * counts columns, indexes and rows. rebuildTable creates a fresh file from the schema, attaches
 * the damaged file, and copies its rows in rowid steps inside one transaction. Only then does it
 * back up the original and put the fresh file in its place.
 */
#include "animals/TableRepair.h"

#include "animals/AnimalSchema.h"
#include "animals/DatabaseFiles.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace pondra {

namespace {

// Goes by the file name alone, so the folder part of `path` plays no part in the lookup; throws
// Error for a file that is not an animal table.
const TableSpec &specOf(const QString &path)
{
    const TableSpec *spec = AnimalSchema::find(QFileInfo(path).fileName());
    if (!spec)
        throw Error(tr("%1 is not an animal table.").arg(path));
    return *spec;
}

// A private connection to one file, removed when it goes out of scope.
class FileConnection {
public:
    // The UUID suffix gives every instance its own connection name, so two open files never share
    // or replace each other's connection.
    explicit FileConnection(const QString &path)
        : m_name(QStringLiteral("pondra-repair-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw Error(tr("Cannot open %1: %2").arg(path, db.lastError().text()));
    }
    // Qt's removeDatabase expects no QSqlDatabase or QSqlQuery on this connection to be alive, so
    // those objects must be destroyed before this one.
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

void execOrThrow(QSqlQuery &query, const QString &sql, const QString &path)
{
    if (!query.exec(sql))
        throw Error(QStringLiteral("%1: %2").arg(path, query.lastError().text()));
}

} // namespace

QString animalTableFile(const QString &folder, const QString &nameOrFile)
{
    const TableSpec *spec = AnimalSchema::find(nameOrFile);
    if (!spec)
        throw Error(tr("\"%1\" is not an animal table.").arg(nameOrFile));
    // A side table is named by its own file; a table name means the table's file.
    const bool isFileName = nameOrFile.contains(QLatin1Char('.'));
    return QDir(folder).filePath(isFileName ? nameOrFile : spec->fileName);
}

VerifyResult verifyTable(const QString &path)
{
    VerifyResult result;
    result.text = tr("Verification unsuccessful.");
    // A missing file is reported before specOf runs, so it yields an unchecked result rather than
    // an exception; a wrong file name still throws from specOf.
    if (!QFileInfo(path).isFile()) {
        result.problems << QStringLiteral("%1 does not exist.").arg(path);
        return result;
    }
    const TableSpec &spec = specOf(path);
    try {
        FileConnection connection(path);
        QSqlQuery query(connection.db());
        if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
            result.problems << query.lastError().text();
            // A file that is no database at all cannot be checked; a damaged one stops the check.
            if (query.lastError().text().contains(QLatin1String("not a database")))
                return result;
            result.checked = true;
            result.status = 2;
            result.text = tr("Verification Successful. Verification could not be completed.");
            return result;
        }
        // The integrity check returns a single "ok" row for a sound file; otherwise each row
        // describes one problem.
        while (query.next()) {
            if (query.value(0).toString() != QLatin1String("ok"))
                result.problems << query.value(0).toString();
        }
        if (!connection.db().tables().contains(spec.name, Qt::CaseInsensitive))
            result.problems << tr("The file holds no table %1.").arg(spec.name);
    } catch (const Error &e) {
        result.problems << e.message();
        return result;
    }
    result.checked = true;
    // Status 0 when nothing was found; 1 when integrity rows or a missing table were found. Status
    // 2 is only set above, when the check itself failed.
    result.status = result.problems.isEmpty() ? 0 : 1;
    result.text = result.status == 0 ? tr("Verification Successful. Table has no errors.")
                                     : tr("Verification Successful. Verification completed.");
    return result;
}

QStringList repairableTables(const QString &folder)
{
    QStringList tables;
    for (const QString &file : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (AnimalSchema::find(file) && file.contains(QLatin1Char('.')))
            tables << file;
    return tables;
}

TableProperties tableProperties(const QString &path)
{
    const TableSpec &spec = specOf(path);
    FileConnection connection(path);
    QSqlQuery query(connection.db());
    // Yields 0 when the query returns no row; a failed query throws.
    const auto number = [&](const QString &sql) {
        execOrThrow(query, sql, path);
        return query.next() ? query.value(0).toLongLong() : 0;
    };
    TableProperties properties;
    properties.bytes = QFileInfo(path).size();
    const QString table = AnimalSchema::quoted(spec.name);
    properties.fields = int(number(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(%1)").arg(table)));
    properties.indexes = int(number(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list(%1)").arg(table)));
    // NOT INDEXED makes SQLite scan the table itself, so a damaged index cannot change the count.
    properties.records = number(QStringLiteral("SELECT COUNT(*) FROM %1 NOT INDEXED").arg(table));
    properties.blockSize = int(number(QStringLiteral("PRAGMA page_size")));
    execOrThrow(query, QStringLiteral("PRAGMA encoding"), path);
    properties.encoding = query.next() ? query.value(0).toString() : QString();
    return properties;
}

namespace {

// Copies the readable rows of `damaged` into the fresh table in steps of rowids, so a cancel
// stops between steps; returns the rows read.
qint64 copyRows(QSqlDatabase &db, const TableSpec &spec, const QString &path, RebuildResult &result,
                Progress &progress)
{
    // Read the table itself, not its indexes: damaged indexes are what a rebuild mends.
    const QString table = AnimalSchema::quoted(spec.name);
    QSqlQuery query(db);
    // COALESCE turns an empty table's NULL maximum into 0, so the loop below never runs.
    execOrThrow(query, QStringLiteral("SELECT COUNT(*), COALESCE(MAX(rowid), 0) FROM damaged.%1 NOT INDEXED").arg(table), path);
    query.next();
    const qint64 total = query.value(0).toLongLong();
    const qint64 maxRowid = query.value(1).toLongLong();
    // Releases the result so that only the chunk and copy statements are active while rows are
    // copied.
    query.finish();
    progress.setRange(total);
    QSqlQuery chunkEnd(db);
    // Finds the last rowid of the next run of up to 5000 rows after `through`. For rowids 1 to
    // 12000, the runs end at 5000, 10000 and 12000.
    chunkEnd.prepare(QStringLiteral("SELECT MAX(rowid), COUNT(*) FROM (SELECT rowid FROM damaged.%1 NOT INDEXED "
                                    "WHERE rowid > ? ORDER BY rowid LIMIT 5000)")
                         .arg(table));
    QSqlQuery copy(db);
    const QString columns = AnimalSchema::columnList(spec);
    // INSERT OR IGNORE skips a row that repeats a unique key of the fresh table, so such a row is
    // read but not carried.
    copy.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM damaged.%1 NOT INDEXED "
                                "WHERE rowid > ? AND rowid <= ?")
                     .arg(table, columns));
    qint64 through = 0;
    qint64 read = 0;
    // Stops at the largest rowid, on a cancel between steps, or when no rows follow `through`.
    while (through < maxRowid && !progress.isCancelled()) {
        chunkEnd.addBindValue(through);
        if (!chunkEnd.exec() || !chunkEnd.next())
            throw Error(QStringLiteral("%1: %2").arg(path, chunkEnd.lastError().text()));
        const qint64 last = chunkEnd.value(0).toLongLong();
        const qint64 rows = chunkEnd.value(1).toLongLong();
        // Ends the active result before the copy runs and before the statement is bound again on
        // the next step.
        chunkEnd.finish();
        if (rows == 0)
            break;
        copy.addBindValue(through);
        copy.addBindValue(last);
        if (!copy.exec())
            throw Error(QStringLiteral("%1: %2").arg(path, copy.lastError().text()));
        // Counts only rows actually inserted; rows skipped by OR IGNORE make up the difference
        // that rebuildTable reports as dropped.
        result.rows += copy.numRowsAffected();
        read += rows;
        through = last;
        progress.setValue(read);
    }
    return read;
}

} // namespace

RebuildResult rebuildTable(const QString &path, Progress &progress)
{
    RebuildResult result;
    result.text = tr("Rebuild was not successful.");
    const TableSpec &spec = specOf(path);
    const QString fresh = path + QStringLiteral(".rebuild");
    // Clears any leftover file from an earlier run, so the rebuild always starts from an empty
    // database.
    QFile::remove(fresh);
    try {
        {
            FileConnection target(fresh);
            QSqlDatabase db = target.db();
            QSqlQuery create(db);
            // The fresh file gets the full schema, including keys and indexes, before any row is
            // copied, so duplicates are caught during the copy.
            for (const QString &statement : AnimalSchema::createStatements(spec, QStringLiteral("main")))
                execOrThrow(create, statement, fresh);
            QSqlQuery attach(db);
            attach.prepare(QStringLiteral("ATTACH DATABASE ? AS damaged"));
            attach.addBindValue(path);
            if (!attach.exec())
                throw Error(tr("Cannot open %1: %2").arg(path, attach.lastError().text()));
            // One transaction wraps the whole copy. A cancel still commits the rows copied so far,
            // and the fresh file is then discarded below.
            execOrThrow(create, QStringLiteral("BEGIN"), fresh);
            const qint64 read = copyRows(db, spec, path, result, progress);
            // Example: 10000 rows read and 9990 inserted gives 10 dropped.
            result.dropped = read - result.rows;
            execOrThrow(create, QStringLiteral("COMMIT"), fresh);
            execOrThrow(create, QStringLiteral("DETACH DATABASE damaged"), fresh);
        }
        // The cancel is checked after the connection is closed, so the fresh file can be removed
        // and the original stays untouched.
        if (progress.isCancelled()) {
            QFile::remove(fresh);
            result.cancelled = true;
            result.detail = tr("Cancelled; %1 is as it was.").arg(path);
            return result;
        }
        result.original = QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("Backup.Db"));
        // QFile::copy does not overwrite an existing file, so an older backup is removed first.
        QFile::remove(result.original);
        if (!QFile::copy(path, result.original))
            throw Error(tr("Cannot keep the original as %1.").arg(result.original));
        replaceDatabaseFile(fresh, path);
    } catch (const Error &e) {
        // Any failure, whether in creating, copying, backing up or replacing, deletes the fresh
        // file and leaves its message in `detail`.
        QFile::remove(fresh);
        result.detail = e.message();
        return result;
    }
    result.success = true;
    result.text = tr("Rebuild was successful.");
    return result;
}

} // namespace pondra
