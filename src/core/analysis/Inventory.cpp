/*
 * Builds the inventory table, one row per combined day with an optional total and each scale's own
 * count, and maps its cells back to scales for editing. Cells without a record hold " - ", which
 * isInventoryCellEditable uses to refuse them. An accepted edit is written to the matching record
 * of the scale data file.
 */
#include "analysis/Inventory.h"

#include "analysis/Formats.h"
#include "common/DayNumber.h"
#include "common/Texts.h"

namespace pondra::analysis {

namespace {
const QString NoRecord = QStringLiteral(" - ");
}

int scaleOfInventoryColumn(int column, int scaleCount)
{
    // The date column comes first, then "Total" only with two or more scales; e.g. three scales
    // put scale 0 in column 2 and make column 5 give -1, while one scale puts it in column 1.
    const int firstScaleColumn = scaleCount >= 2 ? 2 : 1;
    const int scale = column - firstScaleColumn;
    return scale >= 0 && scale < scaleCount ? scale : -1;
}

TextTable inventoryTable(const TScaleList &scales)
{
    TextTable table;
    const bool withTotal = scales.count() >= 2;
    table.header.append(tr("Date "));
    table.columnWidths.append(100);
    if (withTotal)
        table.header.append(tr("Total"));
    for (const TScale &scale : scales)
        table.header.append(scale.Description);

    const TScaleRecords &days = scales.combined();
    for (const TScaleRecord &day : days) {
        QStringList row{formats::date(day.Date)};
        if (withTotal)
            row.append(QString::number(day.Inventory));
        table.rows.append(row);
    }
    for (const TScale &scale : scales) {
        TScaleRecords own = scale.Records;
        own.Sort();
        int next = 0;
        // A merge walk: each scale's records are a sorted copy and next only moves forward, so the
        // combined days must ascend; a day the scale lacks gets " - ".
        for (int r = 0; r < days.count(); ++r) {
            const int day = DayNumber::wholeDay(days.at(r).Date);
            while (next < own.count() && DayNumber::wholeDay(own.at(next).Date) < day)
                ++next;
            const bool found = next < own.count() && DayNumber::wholeDay(own.at(next).Date) == day;
            table.rows[r].append(found ? QString::number(own.at(next).Inventory) : NoRecord);
        }
    }
    return table;
}

bool inventoryConnectAllowed(const TScaleList &scales)
{
    return scales.count() == 1 && scales.at(0).VersionNum > 219;
}

bool isInventoryCellEditable(const TextTable &table, int row, int column, int scaleCount)
{
    if (row < 0 || row >= table.rows.size() || scaleOfInventoryColumn(column, scaleCount) < 0)
        return false;
    return table.rows[row].value(column) != NoRecord;
}

bool editInventory(TScaleRecords &dataFile, const TScale &scale, double day, const QString &text)
{
    bool ok = false;
    // Empty or non-numeric text fails here, before any record is looked up.
    const int inventory = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    const int index = dataFile.IndexOfLocationDay(scale.location(), scale.Number, DayNumber::wholeDay(day));
    if (index < 0)
        return false;
    dataFile[index].Inventory = inventory;
    dataFile.setModified(true);
    return true;
}

} // namespace pondra::analysis
