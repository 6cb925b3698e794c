/*
 * Reads, extends and removes one alarm text file whose path is fixed at construction as FileName
 * inside the given folder. Each call opens the file afresh, and every failure surfaces as
 * pondra::Error carrying the path and the system's error text.
 */
#include "settings/PendingAlarms.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QDir>
#include <QFile>

namespace pondra {

PendingAlarms::PendingAlarms(const QString &folder)
    : m_path(QDir(folder).filePath(QLatin1String(FileName)))
{
}

bool PendingAlarms::exists() const
{
    return QFile::exists(m_path);
}

QStringList PendingAlarms::lines() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(tr("Cannot read the alarm file \"%1\": %2").arg(m_path, file.errorString()));
    // A final newline leaves an empty last piece after split, dropped so "a\nb\n" yields two
    // lines, not three; empty lines inside stay.
    QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

void PendingAlarms::append(const QString &line) const
{
    QFile file(m_path);
    // Append mode keeps earlier lines, and a negative write result is reported the same way as a
    // failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)
        || file.write((line + QLatin1Char('\n')).toUtf8()) < 0)
        throw Error(tr("Cannot write the alarm file \"%1\": %2").arg(m_path, file.errorString()));
}

void PendingAlarms::dismiss() const
{
    QFile file(m_path);
    if (file.exists() && !file.remove())
        throw Error(tr("Cannot remove the alarm file \"%1\": %2").arg(m_path, file.errorString()));
}

} // namespace pondra
