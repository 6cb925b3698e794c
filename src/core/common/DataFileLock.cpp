#include "common/DataFileLock.h"

#include "common/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>

#include <atomic>
#include <map>
#include <memory>

namespace pondra {

namespace {

std::atomic<qint64> waitMs{5000};

struct Held {
    std::unique_ptr<QLockFile> file;
    int holders = 0;
};

// The locks this process holds, by data file; the start-up transfer's thread shares them.
QMutex heldMutex;
std::map<QString, Held> &heldLocks()
{
    static std::map<QString, Held> held;
    return held;
}

// One name per data file, however it was spelt.
QString keyOf(const QString &dataFile)
{
    const QFileInfo info(dataFile);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

QString sinceText(const QDateTime &time)
{
    if (!time.isValid())
        return QStringLiteral("an unknown time");
    return time.toString(time.date() == QDate::currentDate() ? QStringLiteral("HH:mm")
                                                             : QStringLiteral("yyyy-MM-dd HH:mm"));
}

[[noreturn]] void refuse(const QString &dataFile, const QLockFile &lock)
{
    const QString shown = QDir::toNativeSeparators(dataFile);
    const QString lockName = DataFileLock::lockFileName(dataFile);
    if (lock.error() != QLockFile::LockFailedError)
        throw Error(QStringLiteral("Cannot lock the data file \"%1\" for writing: \"%2\" cannot be made.")
                        .arg(shown, QDir::toNativeSeparators(lockName)));
    qint64 pid = 0;
    QString host, program;
    lock.getLockInfo(&pid, &host, &program);
    throw Error(QStringLiteral("The data file \"%1\" is in use by %2 (process %3) since %4; nothing was changed. "
                               "Try again when it has finished.")
                    .arg(shown, program.isEmpty() ? QStringLiteral("another program") : program)
                    .arg(pid)
                    .arg(sinceText(QFileInfo(lockName).lastModified())));
}

} // namespace

DataFileLock::DataFileLock(const QString &dataFile, std::chrono::milliseconds wait)
{
    if (dataFile.isEmpty())
        return;  // no file, nothing to share
    const QString key = keyOf(dataFile);
    QMutexLocker guard(&heldMutex);
    Held &held = heldLocks()[key];
    if (held.holders == 0) {
        auto file = std::make_unique<QLockFile>(lockFileName(key));
        // A writer holds the lock however long it works; only a dead holder's lock is stale.
        file->setStaleLockTime(0);
        if (!file->tryLock(int(wait.count()))) {
            heldLocks().erase(key);
            // In a folder nobody may write, no other run can write the data file either; what
            // this run writes elsewhere (a configuration file) goes ahead as before.
            if (file->error() == QLockFile::PermissionError)
                return;
            refuse(dataFile, *file);
        }
        held.file = std::move(file);
    }
    ++held.holders;
    m_key = key;
}

DataFileLock::~DataFileLock()
{
    if (m_key.isEmpty())
        return;
    QMutexLocker guard(&heldMutex);
    auto found = heldLocks().find(m_key);
    if (found != heldLocks().end() && --found->second.holders == 0)
        heldLocks().erase(found);  // the QLockFile unlocks as it goes
}

QString DataFileLock::lockFileName(const QString &dataFile)
{
    return dataFile + QStringLiteral(".lock");
}

std::chrono::milliseconds DataFileLock::waitTime()
{
    return std::chrono::milliseconds(waitMs.load());
}

void DataFileLock::setWaitTime(std::chrono::milliseconds wait)
{
    waitMs = wait.count();
}

} // namespace pondra
