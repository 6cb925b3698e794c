#include "animals/TableRepair.h"

#include "animals/AnimalSchema.h"
#include "animals/DatabaseFiles.h"
#include "common/Error.h"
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
    explicit FileConnection(const QString &path)
        : m_name(QStringLiteral("pondra-repair-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw Error(tr("Cannot open %1: %2").arg(path, db.lastError().text()));
    }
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
    result.status = result.problems.isEmpty() ? 0 : 1;
    result.text = result.status == 0 ? tr("Verification Successful. Table has no errors.")
                                     : tr("Verification Successful. Verification completed.");
    return result;
}

RebuildResult rebuildTable(const QString &path)
{
    RebuildResult result;
    result.text = tr("Rebuild was not successful.");
    const TableSpec &spec = specOf(path);
    const QString fresh = path + QStringLiteral(".rebuild");
    QFile::remove(fresh);
    try {
        {
            FileConnection target(fresh);
            QSqlQuery create(target.db());
            for (const QString &statement : AnimalSchema::createStatements(spec, QStringLiteral("main")))
                execOrThrow(create, statement, fresh);
            QSqlQuery attach(target.db());
            attach.prepare(QStringLiteral("ATTACH DATABASE ? AS damaged"));
            attach.addBindValue(path);
            if (!attach.exec())
                throw Error(tr("Cannot open %1: %2").arg(path, attach.lastError().text()));
            QSqlQuery rows(target.db());
            // Read the table itself, not its indexes: damaged indexes are what a rebuild mends.
            const QString columns = AnimalSchema::columnList(spec);
            execOrThrow(rows, QStringLiteral("SELECT COUNT(*) FROM damaged.%1 NOT INDEXED").arg(AnimalSchema::quoted(spec.name)), path);
            const qint64 total = rows.next() ? rows.value(0).toLongLong() : 0;
            rows.finish();
            execOrThrow(rows, QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) SELECT %2 FROM damaged.%1 NOT INDEXED")
                                  .arg(AnimalSchema::quoted(spec.name), columns),
                        path);
            result.rows = rows.numRowsAffected();
            result.dropped = total - result.rows;
            execOrThrow(rows, QStringLiteral("DETACH DATABASE damaged"), fresh);
        }
        result.original = QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("Backup.Db"));
        QFile::remove(result.original);
        if (!QFile::copy(path, result.original))
            throw Error(tr("Cannot keep the original as %1.").arg(result.original));
        replaceDatabaseFile(fresh, path);
    } catch (const Error &e) {
        QFile::remove(fresh);
        result.detail = e.message();
        return result;
    }
    result.success = true;
    result.text = tr("Rebuild was successful.");
    return result;
}

} // namespace pondra
