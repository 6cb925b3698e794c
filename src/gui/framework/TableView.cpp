/*
 * Shows an analysis TextTable read-only through a TextTableModel, with Copy, Copy All and Save As
 * in a context menu. setTable applies the table's own column widths or sizes columns to data and
 * headings. selectedTable reduces the selection to the rows and columns it touches and asks the
 * model for that part. Both copies put the core's grid text on the clipboard, and save picks CSV
 * or grid text by the file's suffix.
 */
#include "gui/framework/TableView.h"

#include "analysis/GridText.h"
#include "gui/framework/HeadingFit.h"
#include "gui/framework/SaveAs.h"
#include "gui/framework/TextTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace pondra::gui {

namespace {

void putOnClipboard(const analysis::TextTable &table)
{
    const QString text = analysis::gridText(table);
    // An empty grid text leaves whatever the clipboard already held.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// Returns the positions of the true entries in order, e.g. {false, true, true} gives {1, 2}.
QList<int> marked(const QList<bool> &marks)
{
    QList<int> indexes;
    for (int i = 0; i < marks.size(); ++i) {
        if (marks[i])
            indexes.append(i);
    }
    return indexes;
}

} // namespace

TableView::TableView(QWidget *parent)
    : QTableView(parent), m_model(new TextTableModel(this))
{
    setModel(m_model);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // Fixed rows: the view never measures the rows of a long table.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Cells do not wrap, so each row is one text line plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Must follow setModel, because wrapHeadings connects to the model the view has at that
    // moment.
    wrapHeadings(*this);

    m_menu = new QMenu(this);
    m_copyAction = m_menu->addAction(QString(), this, &TableView::copySelection);
    m_copyAction->setObjectName(QStringLiteral("copyTable"));
    // Only shows the key in the menu; keyPressEvent handles Ctrl+C on the view itself.
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_copyAllAction = m_menu->addAction(QString(), this, &TableView::copyAll);
    m_copyAllAction->setObjectName(QStringLiteral("copyAllTable"));
    m_saveAction = m_menu->addAction(QString(), this, &TableView::saveAs);
    m_saveAction->setObjectName(QStringLiteral("saveTable"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(viewport()->mapToGlobal(pos)); });
    retranslate();
}

void TableView::retranslate()
{
    m_copyAction->setText(tr("Copy"));
    m_copyAllAction->setText(tr("Copy All"));
    m_saveAction->setText(tr("Save As..."));
}

void TableView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QTableView::changeEvent(event);
}

void TableView::setTable(analysis::TextTable table)
{
    m_model->setTable(std::move(table));
    const QList<int> &widths = m_model->table().columnWidths;
    // A table without widths gets its columns sized to the cells and the longest heading word.
    if (widths.isEmpty()) {
        resizeColumnsToData(*this);
        return;
    }
    for (int c = 0; c < widths.size(); ++c) {
        // A width of 0 or less leaves that column at its current size.
        if (widths[c] > 0)
            horizontalHeader()->resizeSection(c, widths[c]);
    }
}

const analysis::TextTable &TableView::table() const
{
    return m_model->table();
}

analysis::TextTable TableView::selectedTable() const
{
    const QItemSelection selection = selectionModel()->selection();
    // With nothing selected, the whole table is copied.
    if (selection.isEmpty())
        return table();
    QList<bool> rows(m_model->rowCount(), false);
    QList<bool> columns(m_model->columnCount(), false);
    for (const QItemSelectionRange &range : selection) {
        // Each range marks its rows and columns; e.g. cells (1,2) and (3,0) mark rows 1 and 3 and
        // columns 0 and 2, so the part holds the four cells where these cross.
        std::fill(rows.begin() + range.top(), rows.begin() + range.bottom() + 1, true);
        std::fill(columns.begin() + range.left(), columns.begin() + range.right() + 1, true);
    }
    return m_model->part(marked(rows), marked(columns));
}

void TableView::copySelection()
{
    putOnClipboard(selectedTable());
}

void TableView::copyAll()
{
    putOnClipboard(table());
}

void TableView::save(const QString &fileName) const
{
    // The comparison ignores case, so "Report.CSV" is also saved as CSV; any other suffix, or
    // none, gives grid text.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        analysis::saveCsv(table(), fileName);
    else
        analysis::saveGridText(table(), fileName);
}

void TableView::saveAs()
{
    // saveWithDialog adds txt or csv to a bare name from the chosen filter, and save then picks
    // the format from that suffix.
    saveWithDialog(this, tr("Save As"), m_saveName,
                   {{tr("Text File (*.txt)"), QStringLiteral("txt")}, {tr("CSV File (*.csv)"), QStringLiteral("csv")}},
                   [this](const QString &fileName) { save(fileName); });
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    // Copy is caught before QTableView sees the key, so it copies the grid text of the selection.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace pondra::gui
