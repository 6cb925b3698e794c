/*
 * Path rules for the file commands: swapping extensions, pairing a data file with its
 * configuration file, comparing paths, and completing names from browse dialogs.
 */
#include "app/FileRules.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pondra::app {

QString changeFileExt(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot is looked for only in the last path component, so "a.b/farm" becomes "a.b/farm.ini"
    // and "farm.pnd" becomes "farm.ini".
    const QString base = dot >= 0 ? fileName.left(fileName.size() - (name.size() - dot)) : fileName;
    return base + extension;
}

QString configFileForDataFile(const QString &dataFile)
{
    const QString config = changeFileExt(dataFile, QStringLiteral(".ini"));
    if (QFileInfo::exists(config))
        return config;
    // This only names the file; nothing is created here.
    return QFileInfo(config).dir().filePath(QStringLiteral("temp.ini"));
}

bool isTempConfig(const QString &configFile)
{
    return configFile.endsWith(QStringLiteral("temp.ini"), Qt::CaseInsensitive);
}

bool sameFile(const QString &a, const QString &b)
{
    // Two empty paths count as the same file, but an empty path never matches a named one.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString adoptConfigForDataFile(const QString &configFile, const QString &dataFile)
{
    if (!isTempConfig(configFile))
        return configFile;
    const QString target = changeFileExt(dataFile, QStringLiteral(".ini"));
    // An existing target is kept, not overwritten, and is returned as the configuration.
    if (!QFileInfo::exists(target) && !QFile::copy(configFile, target))
        throw Error(tr("Cannot copy %1 to %2.").arg(configFile, target));
    return target;
}

std::optional<QString> browsedFileName(const QString &chosen, int filterIndex, const QStringList &filterExtensions,
                                       bool bareNameAllowed)
{
    if (chosen.isEmpty())
        return std::nullopt;
    const qsizetype n = chosen.size();
    // For example, "farm.pnd" (n=8) has a dot at index 4, so it is returned as it is.
    const bool hasExtension = (n >= 3 && chosen[n - 3] == QLatin1Char('.')) || (n >= 4 && chosen[n - 4] == QLatin1Char('.'));
    if (hasExtension)
        return chosen;
    // A filter index outside the list gives no extension, and so falls back to the bare-name rule.
    const QString extension = filterIndex >= 0 && filterIndex < filterExtensions.size() ? filterExtensions[filterIndex] : QString();
    if (!extension.isEmpty())
        return chosen + extension;
    if (bareNameAllowed)
        return chosen;
    return std::nullopt;
}

QString notesFileName(const QString &dataFile, int number)
{
    return QFileInfo(dataFile).dir().filePath(QStringLiteral("Scale%1.txt").arg(number));
}

} // namespace pondra::app
