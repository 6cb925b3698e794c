#pragma once

class QTableView;

namespace pondra::gui {

// Headings that wrap at spaces instead of being cut: every column stays at least as wide as the
// longest word of its heading and the header grows to the tallest heading. Call once the view
// has its model; it follows the model's headings and the columns' widths from then on.
void wrapHeadings(QTableView &view);
// Sizes every column to its cells and to the longest word of its heading.
void resizeColumnsToData(QTableView &view);

} // namespace pondra::gui
