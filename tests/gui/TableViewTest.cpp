// The table page of the analysis windows: the model over the core's text table, Copy and Save As.
#include "GuiTestSupport.h"
#include "TestSupport.h"
#include "analysis/GridText.h"
#include "gui/framework/TableView.h"
#include "gui/framework/TextTableModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Three rows meant to test quoting and empty cells: a heading with a trailing space, an empty
// cell, and a cell holding a comma and double quotes.
analysis::TextTable roomTable()
{
    analysis::TextTable table;
    table.header = {QStringLiteral("Date "), QStringLiteral("Inventory"), QStringLiteral("High Temp (°F)")};
    table.rows = {{QStringLiteral("1/1/2024"), QStringLiteral("40"), QStringLiteral("68")},
                  {QStringLiteral("1/2/2024"), QStringLiteral("41"), QString()},
                  {QStringLiteral("1/3/2024"), QStringLiteral("Pen 1, \"North\""), QStringLiteral("70")}};
    table.columnWidths = {100, 100, 120};
    return table;
}

QAction *action(const TableView &view, const char *name)
{
    // Finds a context-menu action by its object name; returns nullptr when there is none.
    return view.contextMenu()->findChild<QAction *>(QLatin1String(name));
}

class TableViewTest : public ::testing::Test {
protected:
    // Each test gets a shown 500 by 300 view already holding the room table, a scratch folder for
    // saved files, and scripted dialogs.
    void SetUp() override
    {
        view.resize(500, 300);
        view.setTable(roomTable());
        view.show();
    }

    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    TableView view;
};

TEST_F(TableViewTest, ModelShowsTheTableCellsAndIsReplacedWhole)
{
    const analysis::TextTable table = roomTable();
    const TextTableModel &model = *view.tableModel();
    ASSERT_EQ(model.rowCount(), table.rows.size());
    ASSERT_EQ(model.columnCount(), table.header.size());
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), table.header[c]);
        // The table's columnWidths become the header's section sizes.
        EXPECT_EQ(view.horizontalHeader()->sectionSize(c), table.columnWidths[c]);
        for (int r = 0; r < model.rowCount(); ++r)
            EXPECT_EQ(model.index(r, c).data().toString(), table.rows[r][c]) << r << "," << c;
    }

    // setTable replaces all contents with one model reset while keeping the same model object, so
    // the reference taken above still reads the new table.
    QSignalSpy resets(view.tableModel(), &QAbstractItemModel::modelReset);
    analysis::TextTable shorter;
    shorter.header = {QStringLiteral("Date ")};
    shorter.rows = {{QStringLiteral("2/1/2024")}};
    view.setTable(shorter);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(view.model()->index(0, 0).data().toString(), QStringLiteral("2/1/2024"));
}

TEST_F(TableViewTest, CopyGivesTheGridTextOfTheSelectionOrOfTheWholeTable)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    action(view, "copyTable")->trigger();
    // With nothing selected, copyTable copies the whole table as grid text.
    EXPECT_EQ(clipboard->text(), analysis::gridText(roomTable())) << "nothing selected: the whole table";

    // Rows 1..2 of the first column and row 2 of the last: the block of rows 1..2 and both columns.
    QItemSelectionModel *selection = view.selectionModel();
    // The selection touches columns 0 and 2 only, so the copied block leaves out column 1, and the
    // empty cell of row 1, column 2 comes out as nothing after its tab.
    selection->select(QItemSelection(view.model()->index(1, 0), view.model()->index(2, 0)), QItemSelectionModel::Select);
    selection->select(view.model()->index(2, 2), QItemSelectionModel::Select);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C sent to the view copies the current selection, just as the Copy action does.
    QCoreApplication::sendEvent(&view, &copy);
    EXPECT_EQ(clipboard->text(), QStringLiteral("\"Date \"\t\"High Temp (°F)\"\n1/2/2024\t\n1/3/2024\t70\n"));

    // copyAllTable ignores the selection and copies every cell.
    action(view, "copyAllTable")->trigger();
    EXPECT_EQ(clipboard->text(), analysis::gridText(roomTable()));

    analysis::TextTable empty;
    empty.header = {QStringLiteral("Date ")};
    view.setTable(empty);
    // A header-only table puts nothing on the clipboard, so the text copied earlier is still
    // there.
    action(view, "copyAllTable")->trigger();
    EXPECT_EQ(clipboard->text(), analysis::gridText(roomTable())) << "a table without data copies nothing";
}

TEST_F(TableViewTest, SaveAsWritesCsvOrGridText)
{
    const QString csv = dir.filePath(QStringLiteral("room"));
    const QString text = dir.filePath(QStringLiteral("room.txt"));
    // The three save dialogs are answered in order: a name without a suffix, a name ending in
    // .txt, and a path inside a folder that does not exist; all use filter index 1.
    dialogs.files = {UserDialogs::FileChoice{csv, 1}, UserDialogs::FileChoice{text, 1},
                     UserDialogs::FileChoice{dir.filePath(QStringLiteral("missing/room.csv")), 1}};
    QAction *save = action(view, "saveTable");
    save->trigger();
    // The name without a suffix gets ".csv" added. The CSV text ends each line in CRLF and quotes
    // the heading with its trailing space. It also quotes the cell holding a comma, with its inner
    // quotes doubled, and writes the empty cell as an empty field.
    EXPECT_EQ(QString::fromUtf8(test::readAll(csv + QStringLiteral(".csv"))),
              QStringLiteral("\"Date \",Inventory,High Temp (°F)\r\n"
                             "1/1/2024,40,68\r\n"
                             "1/2/2024,41,\r\n"
                             "1/3/2024,\"Pen 1, \"\"North\"\"\",70\r\n"));
    save->trigger();
    EXPECT_EQ(QString::fromUtf8(test::readAll(text)), analysis::gridText(roomTable())) << "the typed suffix decides";
    save->trigger();
    // The write into the missing folder fails, and one error naming the path is reported through
    // the dialogs.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.first().contains(QStringLiteral("missing/room.csv"))) << dialogs.errors.first().toStdString();
}

} // namespace

// A long heading wraps at its spaces instead of being cut: each column holds its longest heading
// word, whether its width came from the cells or from the table, and the header takes the lines.
TEST(TableViewHeadings, WrapAtSpacesAndAreNeverCut)
{
    const QString heading = QStringLiteral("Gesch. Anzahl darüber");
    // Runs once with no column widths, so the widths come from the cells, and once with 20-pixel
    // widths from the table.
    for (const QList<int> &widths : {QList<int>{}, QList<int>{20, 20}}) {
        TableView view;
        view.resize(400, 200);
        view.show();
        analysis::TextTable table{{heading, QStringLiteral("Datum schwere")}, {{QStringLiteral("1"), QStringLiteral("2")}}, {}};
        table.columnWidths = widths;
        view.setTable(table);
        QApplication::processEvents();
        // Header text is measured in bold, the font used for the checks that follow.
        QFont bold = view.horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        QHeaderView *header = view.horizontalHeader();
        // Each column is at least as wide as its longest heading word, narrower than the whole
        // first heading, and the header is at least two lines tall.
        EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("darüber"))) << widths.size();
        EXPECT_GE(header->sectionSize(1), metrics.horizontalAdvance(QStringLiteral("schwere"))) << widths.size();
        EXPECT_LT(header->sectionSize(0), metrics.horizontalAdvance(heading)) << "the cells are narrow: the heading wraps";
        EXPECT_GE(header->height(), 2 * metrics.height()) << widths.size();
    }
}
