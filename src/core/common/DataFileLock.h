#pragma once

#include <QString>

#include <chrono>

namespace pondra {

// Keeps two runs from writing one data file, its configuration and its working files at the same
// time: the holder keeps a lock file "<data file>.lock" beside the data file that names the
// program and its process; the file's time says since when. A lock left by a process that died is
// taken over. Within one process the lock is shared: a nested holder of the same file just counts.
class DataFileLock {
public:
    // Takes the lock, waiting up to waitTime() for another holder to finish; throws pondra::Error
    // naming the holder when it does not. A folder nobody may write in needs no lock.
    explicit DataFileLock(const QString &dataFile) : DataFileLock(dataFile, waitTime()) {}
    DataFileLock(const QString &dataFile, std::chrono::milliseconds wait);
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    static QString lockFileName(const QString &dataFile);
    // How long a second writer waits (a few seconds unless changed, e.g. by tests).
    static std::chrono::milliseconds waitTime();
    static void setWaitTime(std::chrono::milliseconds wait);

private:
    QString m_key;
};

} // namespace pondra
