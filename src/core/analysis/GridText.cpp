#include "analysis/GridText.h"

#include "common/SafeSave.h"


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
    saveFile(fileName, gridText(table).toUtf8());
}

} // namespace pondra::analysis
