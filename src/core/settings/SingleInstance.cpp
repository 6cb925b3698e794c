#include "settings/SingleInstance.h"

#include "common/Texts.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace pondra {

SingleInstance::SingleInstance(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    QDir().mkpath(dir);
    m_fileName = QDir(dir).filePath(QStringLiteral("Pondra_Mutex.lock"));
    m_socketName = QDir(dir).filePath(QStringLiteral("Pondra_Wake.socket"));
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // A running copy holds the lock however long it runs; only a dead owner's lock is stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::alreadyRunningMessage()
{
    return tr("Another instance of Pondra is already running. This one will shut down.");
}

bool SingleInstance::acquire()
{
    if (m_lock->isLocked())
        return true;
    if (!m_lock->tryLock(0))
        return false;
    listen();
    return true;
}

void SingleInstance::listen()
{
    // Holding the lock, any socket left there is a dead copy's.
    QLocalServer::removeServer(m_socketName);
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *caller = m_server->nextPendingConnection()) {
            caller->disconnectFromServer();
            caller->deleteLater();
            emit wakeRequested();
        }
    });
    // Without the socket the program still runs alone; a later copy only shows its message.
    m_server->listen(m_socketName);
}

bool SingleInstance::wakeRunningCopy(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    return socket.waitForConnected(timeoutMs);
}

} // namespace pondra
