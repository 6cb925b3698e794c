#pragma once

#include "analysis/AnalysisTypes.h"

namespace pondra::analysis {

// The inventory table: a row per combined day, "Total" with two or more scales, then each
// scale's own inventory of that day or " - " when it has no record of it.
TextTable inventoryTable(const TScaleList &scales);

// "Connect" needs exactly one scale whose firmware generation is above 219.
bool inventoryConnectAllowed(const TScaleList &scales);

// Whether a cell may be edited: a data row, a scale column, and not " - ".
bool isInventoryCellEditable(const TextTable &table, int row, int column, int scaleCount);

// The scale whose inventory a column shows (-1 for the date and "Total" columns).
int scaleOfInventoryColumn(int column, int scaleCount);

// An edited cell: sets the inventory of `scale`'s record of `day` in the scale data file and
// marks the file changed. A text that is not a whole number, or a day without a record, changes
// nothing. Returns whether the record changed.
bool editInventory(TScaleRecords &dataFile, const TScale &scale, double day, const QString &text);

} // namespace pondra::analysis
