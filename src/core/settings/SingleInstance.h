#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace pondra {

// Keeps a second copy of the program from running: the first copy holds a lock file in the
// user's runtime folder for as long as it lives. A lock left by a copy that died is taken over.
// The copy holding the lock listens on a local socket beside it, so a later copy can ask it to
// come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a second copy tells the user before it ends, in the chosen language.
    static QString alreadyRunningMessage();

    // `folder` is where the lock lives; empty means the user's runtime folder.
    explicit SingleInstance(const QString &folder = {});
    ~SingleInstance() override;

    // True when this copy now holds the lock (or already held it); it then listens for later copies.
    bool acquire();
    const QString &lockFileName() const { return m_fileName; }

    // From a copy that did not get the lock: asks the running copy to come to the front.
    // Returns false when no running copy answered within `timeoutMs`.
    bool wakeRunningCopy(int timeoutMs = 1000) const;

signals:
    // A later copy asked this one to come to the front.
    void wakeRequested();

private:
    void listen();

    QString m_fileName;
    QString m_socketName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace pondra
