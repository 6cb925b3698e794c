#pragma once

#include "analysis/AnalysisTypes.h"

#include <QAbstractTableModel>

namespace pondra::gui {

// A read-only model over one of the core's text tables. The cells are the table's own strings,
// so a table of a few hundred thousand rows costs no more than the table itself.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TextTableModel(QObject *parent = nullptr);

    // Replaces the whole content (views keep no stale rows).
    void setTable(analysis::TextTable table);
    const analysis::TextTable &table() const { return m_table; }
    // The rows and columns given (in the table's order), with their header cells.
    analysis::TextTable part(const QList<int> &rows, const QList<int> &columns) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    analysis::TextTable m_table;
    int m_columns = 0;
};

} // namespace pondra::gui
