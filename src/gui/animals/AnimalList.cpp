/*
 * Shows AnimalListRow values in a QTableView through a QSortFilterProxyModel. The model supplies
 * display text, a sort key for each column and an optional background. The proxy sorts by the
 * sort-key role and keeps the rows where any column contains the filter text, ignoring case. Every
 * row number the widget takes or returns is a model row, mapped through the proxy in both
 * directions. These numbers stay valid while the user sorts or filters, but not across setRows,
 * which tries to keep the current row by its first-column text.
 */
#include "gui/animals/AnimalList.h"

#include "gui/framework/HeadingFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace pondra::gui {

void AnimalListModel::setHeads(const QStringList &heads)
{
    // A reset is used because the number of columns changes with the heads.
    beginResetModel();
    m_heads = heads;
    endResetModel();
}

void AnimalListModel::setRows(QList<AnimalListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A valid parent gets no rows, which keeps the model a flat table.
int AnimalListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int AnimalListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_heads.size()); }

QVariant AnimalListModel::data(const QModelIndex &index, int role) const
{
    const AnimalListRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.texts.value(index.column());
    case SortRole:
        // A column with no sort key sorts by its text; for example, a row with two keys sorts its
        // third column by the third text.
        return row.sortKeys.value(index.column(), row.texts.value(index.column()));
    case Qt::BackgroundRole:
        // An invalid colour returns an empty variant, so the view uses its own background.
        return row.background.isValid() ? QVariant(row.background) : QVariant();
    default:
        return {};
    }
}

QVariant AnimalListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal titles come from m_heads; everything else uses the base class.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return m_heads.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

AnimalList::AnimalList(QWidget *parent)
    : QWidget(parent), m_model(new AnimalListModel(this)), m_proxy(new QSortFilterProxyModel(this)),
      m_view(new QTableView(this)), m_filter(new QLineEdit(this))
{
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(AnimalListModel::SortRole);
    // A column of -1 makes the filter look at every column.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Column -1 keeps the model's order until a column title is clicked.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    // The row height is the font height plus 8 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->setWordWrap(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    wrapHeadings(*m_view);
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(tr("Filter"));
    m_filter->setObjectName(QStringLiteral("filter"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_filter);
    layout->addWidget(m_view);

    // The typed text is matched literally, not as a pattern.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? m_proxy->mapToSource(current).row() : -1); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowActivated(m_proxy->mapToSource(index).row(), index.column()); });
}

void AnimalList::setRows(QList<AnimalListRow> rows)
{
    // The current row is taken before the reset, which clears it. Without a current row,
    // currentRow falls back to the first shown row, so that row's first text becomes the key.
    const int current = currentRow();
    const QString key = current >= 0 ? m_model->row(current).texts.value(0) : QString();
    m_model->setRows(std::move(rows));
    resizeColumnsToData(*m_view);
    int keep = -1;
    // An empty key skips the search, so the first shown row becomes current.
    for (int i = 0; i < m_model->rowCount() && !key.isEmpty(); ++i) {
        if (m_model->row(i).texts.value(0) == key) {
            keep = i;
            break;
        }
    }
    const QList<int> shown = shownRows();
    // For example, if "A12" was current and is now model row 5, row 5 becomes current; if it is
    // gone, the first shown row does, or none when the filter hides every row.
    setCurrentRow(keep >= 0 ? keep : shown.value(0, -1));
}

int AnimalList::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        return m_proxy->mapToSource(current).row();
    // With no current index, the first row in sorted and filtered order is used.
    return m_proxy->rowCount() > 0 ? m_proxy->mapToSource(m_proxy->index(0, 0)).row() : -1;
}

void AnimalList::setCurrentRow(int modelRow)
{
    // A row that is out of range or hidden by the filter maps to an invalid index, which clears
    // the current row.
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(modelRow, 0));
    if (index.isValid())
        m_view->setCurrentIndex(index);
    else
        m_view->setCurrentIndex({});
    // Emitted here as well, because setting the same index again does not make the view signal a
    // change.
    emit currentRowChanged(index.isValid() ? modelRow : -1);
}

QList<int> AnimalList::shownRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_proxy->rowCount(); ++i)
        rows << m_proxy->mapToSource(m_proxy->index(i, 0)).row();
    return rows;
}

QList<int> AnimalList::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_proxy->rowCount(); ++i)
        if (m_view->selectionModel()->isRowSelected(i, {}))
            rows << m_proxy->mapToSource(m_proxy->index(i, 0)).row();
    return rows;
}

void AnimalList::selectRows(const QList<int> &modelRows)
{
    QItemSelection selection;
    for (int row : modelRows) {
        const QModelIndex index = m_proxy->mapFromSource(m_model->index(row, 0));
        // Rows hidden by the filter are left out of the selection.
        if (index.isValid())
            selection.select(index, index);
    }
    // The old selection is replaced, and whole rows are selected.
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AnimalList::sortBy(int column, Qt::SortOrder order) { m_view->sortByColumn(column, order); }

} // namespace pondra::gui
