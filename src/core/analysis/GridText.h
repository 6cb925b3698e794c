#pragma once

#include "analysis/AnalysisTypes.h"

namespace pondra::analysis {

// The grid text export of a table: the header row with every cell in double quotes, then each
// data row unquoted, cells separated by a tab, one line per row. A table without data rows, or
// whose first data cell is blank, gives an empty text. Numbers shown in the display locale are
// written in the fixed form ("44.8" in every language), as in every export below.
QString gridText(const TextTable &table);

// Writes the grid text to a file, replacing it atomically; throws pondra::Error naming the file.
void saveGridText(const TextTable &table, const QString &fileName);

// The table as comma-separated values: the header row, then every data row, lines ending in
// CR LF. A cell holding a comma, a double quote, a line break or surrounding blanks is put in
// double quotes, its quotes doubled; the other cells stand as they are.
QString csvText(const TextTable &table);

// Writes the CSV text (UTF-8) to a file, replacing it atomically; throws pondra::Error naming the file.
void saveCsv(const TextTable &table, const QString &fileName);

} // namespace pondra::analysis
