#include "common/SafeSave.h"

#include "common/Error.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace pondra {

namespace {

// Forces the file's bytes to the disk; a full or failing disk shows here at the latest.
bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    int result;
    do
        result = ::fsync(handle);
    while (result != 0 && errno == EINTR);
    return result == 0;
#endif
}

} // namespace

SafeSave::SafeSave(const QString &fileName) : m_fileName(fileName), m_file(fileName)
{
    // Unbuffered: every write reaches the system at once, so its failure is seen at once
    // instead of inside the final rename.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_file.errorString());
}

SafeSave::~SafeSave()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString SafeSave::failure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
}

void SafeSave::fail(const QString &reason)
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw Error(failure(m_fileName, reason));
}

void SafeSave::write(const char *data, qint64 size)
{
    // A write that stops short (a size limit reached mid-way) is retried, so that the next
    // attempt reports the system's reason.
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0)
            fail(m_file.errorString());
        data += written;
        size -= written;
    }
}

void SafeSave::commit()
{
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    if (!syncToDisk(m_file.handle()))
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!m_file.commit())
        throw Error(failure(m_fileName, m_file.errorString()));
}

QString checkedWorkingFilePath(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).absoluteFilePath(name);
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // The whole chain of links when its end exists, else where the link itself points.
    const QString resolved = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QString home = QFileInfo(folder).canonicalFilePath();
    const QString targetFolder = QFileInfo(QFileInfo(resolved).absolutePath()).canonicalFilePath();
    if (home.isEmpty() || (targetFolder != home && !targetFolder.startsWith(home + QLatin1Char('/'))))
        throw Error(QStringLiteral("\"%1\" is a link to \"%2\", outside the folder \"%3\"; it is not written "
                                   "through. Remove the link.")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(resolved),
                             QDir::toNativeSeparators(folder)));
    return path;
}

void saveFile(const QString &fileName, const QByteArray &bytes)
{
    SafeSave file(fileName);
    file.write(bytes);
    file.commit();
}

} // namespace pondra
