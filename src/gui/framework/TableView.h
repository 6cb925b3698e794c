#pragma once

#include "analysis/AnalysisTypes.h"

#include <QTableView>

class QAction;
class QMenu;

namespace pondra::gui {

class TextTableModel;

// The table page of an analysis window: shows one of the core's text tables and offers Copy
// (the selected cells, or the whole table when none is selected; also Ctrl+C), Copy All and
// Save As… (grid text, or CSV when the name ends in ".csv") in its context menu. Windows add
// their own actions to contextMenu().
class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);

    // Shows `table`, with its column widths when it has them.
    void setTable(analysis::TextTable table);
    const analysis::TextTable &table() const;
    TextTableModel *tableModel() const { return m_model; }

    // The rows and columns holding a selected cell; the whole table when nothing is selected.
    analysis::TextTable selectedTable() const;
    // Put the grid text of the selection (or of the whole table) on the clipboard; a table
    // without data leaves the clipboard as it was.
    void copySelection();
    void copyAll();
    // Writes the whole table: CSV for a ".csv" name, else grid text. Throws pondra::Error naming the file.
    void save(const QString &fileName) const;
    // The name the Save As dialog starts with (a file name or folder).
    void setSaveName(const QString &startAt) { m_saveName = startAt; }

    QMenu *contextMenu() const { return m_menu; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void saveAs();

    TextTableModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_copyAllAction = nullptr;
    QAction *m_saveAction = nullptr;
    QString m_saveName;
};

} // namespace pondra::gui
