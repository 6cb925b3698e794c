#pragma once

#include "animals/AnimalSchema.h"
#include "common/Error.h"
#include "common/Texts.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace pondra {

// A failure of the animal database; the message names the table or file concerned.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// An insert or update that would repeat a primary or unique key.
class KeyViolationError : public DatabaseError {
public:
    explicit KeyViolationError(const QString &table)
        : DatabaseError(tr("Key violation. %1 already holds a row with this key.").arg(table)),
          m_table(table) {}
    const QString &table() const { return m_table; }

private:
    QString m_table;
};

// The animal database of one data folder: one SQLite file per table, all attached to one
// connection so that work touching several tables commits as one transaction. Every instance
// has a connection of its own, so tests and worker threads never share one.
class AnimalDatabase {
public:
    AnimalDatabase();
    ~AnimalDatabase();
    AnimalDatabase(const AnimalDatabase &) = delete;
    AnimalDatabase &operator=(const AnimalDatabase &) = delete;

    // Points the database at `folder` (closing what was open); opens the tables when asked.
    void SetAnimalDataPath(const QString &folder, bool open);
    // Creates each missing table with its keys, then attaches it. Returns a message for every
    // table that could not be created or opened; the others are still usable.
    QStringList OpenAnimalTables();
    void CloseAnimalTables();
    // Keeps one HunFdr row per configured scale address, adding missing and removing stale rows.
    void SyncFeederRows(const QList<int> &addresses);

    bool isOpen() const { return m_open; }
    const QString &folder() const { return m_folder; }
    QString filePath(const QString &fileName) const;
    QString filePath(AnimalTable table) const { return filePath(AnimalSchema::table(table).fileName); }

    // A prepared statement on this connection; throws DatabaseError when the SQL is refused.
    QSqlQuery prepare(const QString &sql) const;
    // Runs a prepared statement with `values` bound in order. A repeated key throws
    // KeyViolationError naming `table`; any other failure throws DatabaseError.
    void run(QSqlQuery &query, const QVariantList &values, const QString &table) const;
    // Prepares and runs in one step.
    QSqlQuery exec(const QString &sql, const QVariantList &values, const QString &table) const;
    // The single value of a one-row query (invalid when there is no row).
    QVariant value(const QString &sql, const QVariantList &values, const QString &table) const;

    // The staging table is attached on demand: it exists only while events wait in it.
    bool stagingExists() const;
    void attachStaging();          // creates it when missing
    void detachStaging();
    // Detaches the staging table and deletes its file when it holds no rows.
    void removeStagingIfEmpty();

    // Attaches another table file of the folder (a side table) under `alias`.
    void attachFile(const QString &fileName, const QString &alias);
    void detachFile(const QString &alias);
    // Creates `fileName` anew (replacing it) with the layout of `source`, attached under `alias`.
    void createSideTable(const QString &fileName, AnimalTable source, const QString &alias);

private:
    QSqlDatabase connection() const;
    void createAndAttach(const TableSpec &spec);
    [[noreturn]] void fail(const QSqlQuery &query, const QString &table) const;

    QString m_connectionName;
    QString m_folder;
    bool m_open = false;
    bool m_stagingAttached = false;
};

// One write transaction (BEGIN IMMEDIATE): rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(const AnimalDatabase &db);
    ~WriteTransaction();
    void commit();

private:
    const AnimalDatabase &m_db;
    bool m_done = false;
};

} // namespace pondra
