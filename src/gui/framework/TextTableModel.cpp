/*
 * Exposes an analysis text table to Qt views as a flat, read-only table model, and cuts chosen
 * rows and columns out of it. setTable swaps the content inside a model reset and takes the column
 * count from the widest of the header and all rows. data and headerData then read the stored
 * strings directly.
 */
#include "gui/framework/TextTableModel.h"

#include <algorithm>

namespace pondra::gui {

TextTableModel::TextTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void TextTableModel::setTable(analysis::TextTable table)
{
    beginResetModel();
    m_table = std::move(table);
    // The column count starts at the header's width and grows to the longest row. Example: a
    // 3-cell header and one 5-cell row give 5 columns, and the short rows show blank cells because
    // value() returns an empty string past their end.
    m_columns = int(m_table.header.size());
    for (const QStringList &row : std::as_const(m_table.rows))
        m_columns = std::max(m_columns, int(row.size()));
    endResetModel();
}

analysis::TextTable TextTableModel::part(const QList<int> &rows, const QList<int> &columns) const
{
    analysis::TextTable part;
    for (int c : columns) {
        // value() gives an empty string for a column past the header, so each requested column
        // still gets one header cell.
        part.header.append(m_table.header.value(c));
        // Widths are copied only when the source has any, so the part has either no widths or one
        // per chosen column.
        if (!m_table.columnWidths.isEmpty())
            part.columnWidths.append(m_table.columnWidths.value(c));
    }
    part.rows.reserve(rows.size());
    for (int r : rows) {
        // at() needs every row index to be in range, while column indexes may run past a row's end
        // and give empty cells.
        const QStringList &row = m_table.rows.at(r);
        QStringList cells;
        cells.reserve(columns.size());
        for (int c : columns)
            cells.append(row.value(c));
        part.rows.append(cells);
    }
    return part;
}

int TextTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_table.rows.at(index.row()).value(index.column());
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.header.value(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}

} // namespace pondra::gui
