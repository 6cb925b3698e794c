/*
 * Copies SQLite files by running VACUUM INTO on a private connection to the source, writing a
 * ".part" file beside each target, and later renames those files over the targets. Each pair is
 * recorded before its copy starts, so discard, and the destructor through it, also removes a
 * half-written snapshot. replaceDatabaseFile is the rename step, shared with commit.
 */
#include "animals/DatabaseFiles.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace pondra {

namespace {

// Runs `work` on a private connection to `path`, closed again afterwards.
template <typename Work>
void withConnection(const QString &path, Work work)
{
    // A fresh UUID keeps this connection's name apart from every other connection, including other
    // copies of the same file.
    const QString name = QStringLiteral("pondra-copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Waits up to ten seconds for another connection's lock before the open or copy fails as
        // busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        try {
            if (!db.open())
                throw Error(db.lastError().text());
            work(db);
        } catch (...) {
            db.close();
            // The handle is reset before removeDatabase, so no QSqlDatabase still uses the
            // connection when it is removed; the inner block ends `db` for the same reason on
            // success.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void StagedCopies::discard()
{
    for (const auto &[snapshot, target] : std::as_const(m_staged))
        QFile::remove(snapshot);
    m_staged.clear();
}

void StagedCopies::add(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        throw Error(tr("%1 does not exist.").arg(source));
    const QString snapshot = target + QStringLiteral(".part");
    // VACUUM INTO fails on an existing non-empty file, so a stale snapshot of an earlier run is
    // removed first.
    QFile::remove(snapshot);
    // Recorded before the copy so that a failed copy's partial file is still removed by discard.
    m_staged.append({snapshot, target});
    withConnection(source, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // The snapshot is taken under a read lock: committed data only.
        if (!query.prepare(QStringLiteral("VACUUM INTO ?")) || (query.addBindValue(snapshot), !query.exec()))
            throw Error(tr("Cannot copy %1: %2").arg(source, query.lastError().text()));
    });
}

void StagedCopies::commit()
{
    while (!m_staged.isEmpty()) {
        // takeFirst before replacing: a failing pair is already out of the list, and
        // replaceDatabaseFile has removed its snapshot.
        const auto [snapshot, target] = m_staged.takeFirst();
        replaceDatabaseFile(snapshot, target);
    }
}

void replaceDatabaseFile(const QString &replacement, const QString &target)
{
    // Removed before the rename, while the old file is still in place.
    QFile::remove(target + QStringLiteral("-journal"));
    // rename() replaces the target in one step on the same file system.
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(replacement);
        throw Error(tr("Cannot replace %1.").arg(target));
    }
}

} // namespace pondra
