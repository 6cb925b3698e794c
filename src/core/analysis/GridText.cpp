/*
 * Turns a TextTable into export text, either tab-separated grid text with a quoted header or
 * comma-separated values, and writes either as UTF-8 through saveFile. Data cells pass through
 * exported first so numbers take the fixed form; header cells are left as they are.
 */
#include "analysis/GridText.h"

#include "common/Error.h"
#include "common/NumberFormat.h"
#include "common/SafeSave.h"
#include "common/Texts.h"

#include <algorithm>

namespace pondra::analysis {

namespace {
// The cells as exported: the numbers the screen shows in the display locale take the fixed form,
// so a file reads the same whatever the program's language.
QStringList exported(const QStringList &cells)
{
    QStringList fixed;
    fixed.reserve(cells.size());
    for (const QString &cell : cells)
        fixed.append(formats::fixedForm(cell));
    return fixed;
}
} // namespace

QString gridText(const TextTable &table)
{
    // Only the first row's first cell is checked, so a blank there gives an empty text even when
    // later rows hold data.
    if (table.rows.isEmpty() || table.rows.first().value(0).trimmed().isEmpty())
        return {};
    QString text;
    QStringList quoted;
    for (const QString &cell : table.header)
        quoted.append(QLatin1Char('"') + cell + QLatin1Char('"'));
    text += quoted.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QStringList &row : table.rows)
        text += exported(row).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

namespace {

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
    // Every record ends in CR LF, the last one included.
    return line.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace

void saveGridText(const TextTable &table, const QString &fileName)
{
    saveFile(fileName, gridText(table).toUtf8());
}

QString csvText(const TextTable &table)
{
    QString text = csvLine(table.header);
    for (const QStringList &row : table.rows)
        text += csvLine(exported(row));
    return text;
}

void saveCsv(const TextTable &table, const QString &fileName)
{
    saveFile(fileName, csvText(table).toUtf8());
}

} // namespace pondra::analysis
