/*
 * Reads and writes a notes file as UTF-8 lines. Saving goes through saveFile, so a failed write
 * leaves the old file in place.
 */
#include "app/Notes.h"

#include "common/Error.h"
#include "common/SafeSave.h"
#include "common/Texts.h"

#include <QFile>

namespace pondra::app {

QStringList loadNotes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // saveNotes ends every line with a newline, so dropping one here keeps a round trip from
    // adding an empty line. A file holding only "\n" loads as no lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void saveNotes(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    saveFile(fileName, bytes);
}

} // namespace pondra::app
