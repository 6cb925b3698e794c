#pragma once

#include "analysis/AnalysisTypes.h"

namespace pondra::analysis {

// The grid text export of a table: the header row with every cell in double quotes, then each
// data row unquoted, cells separated by a tab, one line per row. A table without data rows, or
// whose first data cell is blank, gives an empty text.
QString gridText(const TextTable &table);

// Writes the grid text to a file, replacing it atomically; throws pondra::Error naming the file.
void saveGridText(const TextTable &table, const QString &fileName);

} // namespace pondra::analysis
