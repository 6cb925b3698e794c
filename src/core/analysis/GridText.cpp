#include "analysis/GridText.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QSaveFile>

namespace pondra::analysis {

QString gridText(const TextTable &table)
{
    if (table.rows.isEmpty() || table.rows.first().value(0).trimmed().isEmpty())
        return {};
    QString text;
    QStringList quoted;
    for (const QString &cell : table.header)
        quoted.append(QLatin1Char('"') + cell + QLatin1Char('"'));
    text += quoted.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QStringList &row : table.rows)
        text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

void saveGridText(const TextTable &table, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)
        || file.write(gridText(table).toUtf8()) < 0 || !file.commit())
        throw Error(tr("Cannot write the table to \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace pondra::analysis
