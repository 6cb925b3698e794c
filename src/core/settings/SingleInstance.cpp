#include "settings/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace pondra {

SingleInstance::SingleInstance(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    QDir().mkpath(dir);
    m_fileName = QDir(dir).filePath(QStringLiteral("Pondra_Mutex.lock"));
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // A running copy holds the lock however long it runs; only a dead owner's lock is stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

} // namespace pondra
