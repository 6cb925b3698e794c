#pragma once

#include <QImage>
#include <QString>

class QAbstractItemModel;
class QCustomPlot;

namespace pondra::gui {

// Copy and Save As of the analysis windows. Without a file name the result goes to the clipboard.
// Each throws pondra::Error naming the file when it cannot be written.

// A table's text: the header row with its cells in double quotes, then the data rows, cells
// separated by tabs (the core's grid text).
void CopyGridText(const QAbstractItemModel &table, const QString &fileName = {});

// A chart drawn on a white background, saved as a bitmap file (BMP, or the format the file's
// extension names) or put on the clipboard as an image.
void CopyChart(QCustomPlot &chart, const QString &fileName = {});

// The chart drawn on a white background at `size` (its layout follows the size).
QImage chartImage(QCustomPlot &chart, const QSize &size);

} // namespace pondra::gui
