#include "transfer/TransferFiles.h"

#include "common/Error.h"
#include "common/SafeSave.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pondra::TransferFiles {

QString path(const QString &dataFile, const char *name)
{
    return checkedWorkingFilePath(QFileInfo(dataFile).absolutePath(), QString::fromLatin1(name));
}

namespace {

void saveText(const QString &path, QByteArray text, const QStringList &lines)
{
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    saveFile(path, text);
}

} // namespace

void saveLines(const QString &path, const QStringList &lines)
{
    saveText(path, QByteArray(), lines);
}

void appendLines(const QString &path, const QStringList &lines)
{
    QFile old(path);
    QByteArray text;
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            throw Error(tr("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), old.errorString()));
        text = old.readAll();
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    }
    saveText(path, text, lines);
}

} // namespace pondra::TransferFiles
