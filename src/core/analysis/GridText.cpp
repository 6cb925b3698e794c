#include "analysis/GridText.h"

#include "common/Error.h"
#include "common/Texts.h"

#include <QSaveFile>

#include <algorithm>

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

namespace {

void writeTable(const QString &text, const QString &fileName, QIODevice::OpenMode mode)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw Error(tr("Cannot write the table to \"%1\": %2").arg(fileName, file.errorString()));
}

QString csvCell(const QString &cell)
{
    const bool needsQuotes = std::any_of(cell.begin(), cell.end(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }) || (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace()));
    if (!needsQuotes)
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &cells)
{
    QStringList line;
    line.reserve(cells.size());
    for (const QString &cell : cells)
        line.append(csvCell(cell));
    return line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

void saveGridText(const TextTable &table, const QString &fileName)
{
    writeTable(gridText(table), fileName, QIODevice::Text);
}

QString csvText(const TextTable &table)
{
    QString text = csvLine(table.header);
    for (const QStringList &row : table.rows)
        text += csvLine(row);
    return text;
}

void saveCsv(const TextTable &table, const QString &fileName)
{
    writeTable(csvText(table), fileName, {});
}

} // namespace pondra::analysis
