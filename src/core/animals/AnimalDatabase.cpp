/*
 * Wraps one named Qt SQLite connection per instance. OpenAnimalTables opens TagTable as the
 * connection's main file, then creates or attaches each table in schema order, collecting the
 * failures of single tables instead of stopping. Every statement goes through prepare, run or
 * exec, whose failures reach fail(): SQLite key errors become KeyViolationError and all others
 * become DatabaseError. The staging and side tables are attached and detached on demand on the
 * same connection, and WriteTransaction brackets work between BEGIN IMMEDIATE and a rollback in
 * its destructor. The tables must be open before any query, since connection() throws while they
 * are closed.
 */
#include "animals/AnimalDatabase.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>

namespace pondra {

namespace {

QString uniqueConnectionName()
{
    // Each instance gets a distinct name (pondra-animals-1, pondra-animals-2, and so on); the
    // counter is atomic, so instances built on different threads never draw the same number.
    static std::atomic_int counter{0};
    return QStringLiteral("pondra-animals-%1").arg(++counter);
}

bool isKeyViolation(const QSqlError &error)
{
    // SQLite reports a repeated key as a constraint failure (19), extended 1555 or 2067.
    static const QStringList codes = {QStringLiteral("19"), QStringLiteral("1555"), QStringLiteral("2067")};
    // Both the code and a key wording must match, so other constraint failures with the same code,
    // such as NOT NULL on a key field, fall through to a plain DatabaseError.
    return codes.contains(error.nativeErrorCode())
        && (error.databaseText().contains(QLatin1String("UNIQUE"))
            || error.databaseText().contains(QLatin1String("PRIMARY KEY")));
}

} // namespace

AnimalDatabase::AnimalDatabase() : m_connectionName(uniqueConnectionName()) {}

AnimalDatabase::~AnimalDatabase()
{
    // Closing here removes the connection name from Qt's registry, so it is not left behind by a
    // destroyed instance.
    CloseAnimalTables();
}

void AnimalDatabase::SetAnimalDataPath(const QString &folder, bool open)
{
    // The old connection is closed before the folder changes, so a later open always uses the new
    // folder.
    CloseAnimalTables();
    m_folder = QDir::cleanPath(folder);
    if (open)
        OpenAnimalTables();
}

QString AnimalDatabase::filePath(const QString &fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

QStringList AnimalDatabase::OpenAnimalTables()
{
    // A second call while open does nothing and reports no problems.
    if (m_open)
        return {};
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        throw DatabaseError(tr("The animal data folder \"%1\" does not exist.").arg(m_folder));

    // TagTable is the connection's main file: SQLite commits a transaction over several attached
    // files atomically only when the main database is a file of its own.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(filePath(AnimalTable::TagTable));
    // With this option a lock held by another connection is waited on for up to 10000 ms before a
    // statement fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The handle is released before removeDatabase so that Qt does not remove a connection
        // still in use, and the name is free for the next try.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DatabaseError(tr("Cannot open %1: %2").arg(filePath(AnimalTable::TagTable), message));
    }
    // This is set before the attaching because exec() goes through connection(), which refuses to
    // run while m_open is false.
    m_open = true;

    // A failing table adds its message and the loop goes on. The connection stays open even if
    // every table fails.
    QStringList problems;
    for (AnimalTable id : AnimalSchema::openOrder()) {
        try {
            createAndAttach(AnimalSchema::table(id));
        } catch (const Error &e) {
            problems << e.message();
        }
    }
    return problems;
}

void AnimalDatabase::createAndAttach(const TableSpec &spec)
{
    // The main table already is the connection's own file, so only other schemas need ATTACH. The
    // path is bound as a value, while the alias is quoted into the text, because identifiers
    // cannot be bound.
    if (spec.schema != QLatin1String("main"))
        exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(AnimalSchema::quoted(spec.schema)),
             {filePath(spec.fileName)}, spec.fileName);
    // The statements use IF NOT EXISTS, so reopening a folder keeps the rows already stored.
    for (const QString &statement : AnimalSchema::createStatements(spec, spec.schema))
        exec(statement, {}, spec.fileName);
    // A large page cache keeps a long transaction from spilling (and syncing) to disk midway.
    exec(QStringLiteral("PRAGMA %1.cache_size = -32768").arg(AnimalSchema::quoted(spec.schema)), {}, spec.fileName);
}

void AnimalDatabase::CloseAnimalTables()
{
    if (!m_open)
        return;
    {
        // The inner scope destroys this handle before removeDatabase runs; false keeps the lookup
        // from reopening the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
    // An attachment ends with its connection, so the staging flag is reset as well.
    m_stagingAttached = false;
}

QSqlDatabase AnimalDatabase::connection() const
{
    if (!m_open)
        throw DatabaseError(tr("The animal tables in \"%1\" are not open.").arg(m_folder));
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery AnimalDatabase::prepare(const QString &sql) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query, m_folder);
    return query;
}

void AnimalDatabase::run(QSqlQuery &query, const QVariantList &values, const QString &table) const
{
    // Values bind by position, so their order must match the ? marks in the SQL.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        fail(query, table);
}

QSqlQuery AnimalDatabase::exec(const QString &sql, const QVariantList &values, const QString &table) const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query, table);
    run(query, values, table);
    return query;
}

QVariant AnimalDatabase::value(const QString &sql, const QVariantList &values, const QString &table) const
{
    QSqlQuery query = exec(sql, values, table);
    // Only the first column of the first row is read.
    return query.next() ? query.value(0) : QVariant();
}

void AnimalDatabase::fail(const QSqlQuery &query, const QString &table) const
{
    const QSqlError error = query.lastError();
    if (isKeyViolation(error))
        throw KeyViolationError(table);
    throw DatabaseError(QStringLiteral("%1 in \"%2\": %3").arg(table, m_folder, error.text()));
}

bool AnimalDatabase::stagingExists() const
{
    // The staging table counts as existing when it is attached now or when its file is left on
    // disk from earlier work.
    return m_stagingAttached || QFileInfo::exists(filePath(AnimalTable::Tmplog));
}

void AnimalDatabase::attachStaging()
{
    if (m_stagingAttached)
        return;
    createAndAttach(AnimalSchema::table(AnimalTable::Tmplog));
    m_stagingAttached = true;
}

void AnimalDatabase::detachStaging()
{
    if (!m_stagingAttached)
        return;
    detachFile(AnimalSchema::table(AnimalTable::Tmplog).schema);
    m_stagingAttached = false;
}

void AnimalDatabase::removeStagingIfEmpty()
{
    if (!stagingExists())
        return;
    attachStaging();
    // The count is taken while the table is attached, and the file is deleted only after the
    // detach.
    const qint64 rows = value(QStringLiteral("SELECT COUNT(*) FROM tmplog.tmplog"), {}, QStringLiteral("tmplog"))
                            .toLongLong();
    detachStaging();
    if (rows == 0 && !QFile::remove(filePath(AnimalTable::Tmplog)))
        throw DatabaseError(tr("Cannot delete the empty staging table %1.")
                                .arg(filePath(AnimalTable::Tmplog)));
}

void AnimalDatabase::attachFile(const QString &fileName, const QString &alias)
{
    exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(AnimalSchema::quoted(alias)), {filePath(fileName)}, fileName);
}

void AnimalDatabase::detachFile(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(AnimalSchema::quoted(alias)), {}, alias);
}

void AnimalDatabase::createSideTable(const QString &fileName, AnimalTable source, const QString &alias)
{
    const QString path = filePath(fileName);
    // Any old file is deleted first, so the side table always starts empty.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DatabaseError(tr("Cannot replace %1.").arg(path));
    attachFile(fileName, alias);
    for (const QString &statement : AnimalSchema::createStatements(AnimalSchema::table(source), alias))
        exec(statement, {}, fileName);
}

void AnimalDatabase::SyncFeederRows(const QList<int> &addresses)
{
    const QString table = AnimalSchema::table(AnimalTable::HunFdr).fileName;
    // INSERT OR IGNORE leans on the Feeder primary key: an address that already has a row keeps
    // that row and its settings.
    QSqlQuery insert = prepare(QStringLiteral("INSERT OR IGNORE INTO HunFdr (Feeder) VALUES (?)"));
    for (int address : addresses)
        run(insert, {address}, table);
    // One ? mark per address; for example, addresses {3, 7} give "NOT IN (?,?)" with 3 and 7
    // bound.
    QStringList marks;
    QVariantList values;
    for (int address : addresses) {
        marks << QStringLiteral("?");
        values << address;
    }
    exec(QStringLiteral("DELETE FROM HunFdr WHERE Feeder NOT IN (%1)").arg(marks.join(QLatin1Char(','))), values,
         table);
}

WriteTransaction::WriteTransaction(const AnimalDatabase &db) : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so a competing writer makes the transaction wait or
    // fail here rather than at its first write.
    m_db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, db.folder());
}

WriteTransaction::~WriteTransaction()
{
    // Once committed, the destructor does nothing; otherwise, including when commit() threw, the
    // transaction is rolled back.
    if (m_done)
        return;
    try {
        m_db.exec(QStringLiteral("ROLLBACK"), {}, m_db.folder());
    } catch (const Error &) {
        // A failed statement may already have ended the transaction.
    }
}

void WriteTransaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"), {}, m_db.folder());
    // This is set only after COMMIT succeeded, because exec() throws on failure.
    m_done = true;
}

} // namespace pondra
