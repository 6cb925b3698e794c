#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace pondra::gui {

// One row of an animal table: the texts shown and the values each column sorts by.
struct AnimalListRow {
    QStringList texts;
    QVariantList sortKeys;  // per column; numbers and dates sort as such
    QColor background;      // invalid: the view's own
};

// The rows of an animal query as a table model; sorting takes the sort keys.
class AnimalListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;
    void setHeads(const QStringList &heads);
    void setRows(QList<AnimalListRow> rows);
    const AnimalListRow &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_heads;
    QList<AnimalListRow> m_rows;
};

// An animal table that sorts by any column (a click on its title) and keeps the rows holding
// the text typed in its filter box. Rows are named by their index in the model.
class AnimalList : public QWidget {
    Q_OBJECT
public:
    explicit AnimalList(QWidget *parent = nullptr);

    AnimalListModel &model() const { return *m_model; }
    QTableView &view() const { return *m_view; }
    QLineEdit &filterEdit() const { return *m_filter; }

    void setHeads(const QStringList &heads) { m_model->setHeads(heads); }
    // Replaces the rows, keeping the current row on the row with the same first text when there is one.
    void setRows(QList<AnimalListRow> rows);
    // The model row of the current (or, when none, the first shown) row; -1 when no row is shown.
    int currentRow() const;
    void setCurrentRow(int modelRow);
    // The model rows shown, in the order shown.
    QList<int> shownRows() const;
    // The model rows selected, in the order shown.
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &modelRows);
    void sortBy(int column, Qt::SortOrder order);

signals:
    void currentRowChanged(int modelRow);
    // A double click (or Enter) on the cell at `column` of the row.
    void rowActivated(int modelRow, int column);

private:
    AnimalListModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QTableView *m_view;
    QLineEdit *m_filter;
};

} // namespace pondra::gui
