#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace pondra {

// Replaces a file so that it holds either its old content or the whole new one: the bytes go to
// a temporary file beside it, every write is checked, the temporary file is synced to the disk
// and only then renamed over the old one. Any failure (a full disk, a size limit, a read-only
// folder) leaves the old file untouched and throws pondra::Error naming the file with the
// system's reason. Without commit() the temporary file is removed and nothing changes.
class SafeSave {
public:
    explicit SafeSave(const QString &fileName);
    ~SafeSave();
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    // Writes all of `bytes` or throws.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    void commit();

    // "Cannot write "<file>": <reason>", the text of every failed save.
    static QString failure(const QString &fileName, const QString &reason);

private:
    [[noreturn]] void fail(const QString &reason);

    QString m_fileName;
    QSaveFile m_file;
};

// Saves `bytes` as the whole content of `fileName` through SafeSave.
void saveFile(const QString &fileName, const QByteArray &bytes);

// The path of the working file `name` in `folder` (a file the program writes under a fixed name
// beside the data file). Throws pondra::Error when that name is a symbolic link leading out of
// the folder: on a shared folder such a link would make the program overwrite another file.
QString checkedWorkingFilePath(const QString &folder, const QString &name);

} // namespace pondra
