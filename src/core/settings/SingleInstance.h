#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace pondra {

// Keeps a second copy of the program from running: the first copy holds a lock file in the
// user's runtime folder for as long as it lives. A lock left by a copy that died is taken over.
class SingleInstance {
public:
    static constexpr char AlreadyRunningMessage[] =
        "Another instance of Pondra is already running.  This one will shutdown";

    // `folder` is where the lock lives; empty means the user's runtime folder.
    explicit SingleInstance(const QString &folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this copy now holds the lock (or already held it).
    bool acquire();
    const QString &lockFileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace pondra
