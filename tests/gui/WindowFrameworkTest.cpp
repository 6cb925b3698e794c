#include "../comms/SimProcess.h"
#include "GuiTestSupport.h"
#include "analysis/Formats.h"
#include "analysis/Inventory.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "common/DayNumber.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "gui/framework/AnalysisWindow.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/TableView.h"
#include "transfer/AutomaticTransfer.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using namespace pondra;
using namespace pondra::gui;

namespace {

double yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }

// The smallest analysis window: the inventory table of its scales. It exercises the base as
// every analysis window uses it.
class TableWindow : public AnalysisWindow {
public:
    explicit TableWindow(const CommandContext &context)
        : AnalysisWindow(context, QStringLiteral("TestTableFrm"), QT_TR_NOOP("Inventory")), table(new TableView(this))
    {
        body()->addWidget(table);
        apply();
    }
    int applied = 0;
    TableView *table;

protected:
    void apply() override
    {
        ++applied;
        table->setTable(analysis::inventoryTable(scales()));
    }
};

// The rows of a table whose first cell is a date.
QStringList dates(const analysis::TextTable &table)
{
    QStringList found;
    for (const QStringList &row : table.rows)
        found.append(row.value(0));
    return found;
}

TEST(WindowFramework, ATransferThroughTheSessionUpdatesTheOpenWindowsOfItsScales)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2")});
    test::FarmFolder farm(sim.device());
    TScaleRecords old;
    old.append(test::dayRecord(2, yesterday() - 5, QStringLiteral("Scale 2"), test::FarmFolder::penOf(2)));
    old.SaveToFile(farm.dataFile());
    test::ScriptedDialogs dialogs;
    TMainFrm frm(farm.settings(), CommandLine{});
    frm.show();

    CommandContext context{frm.session(), &frm, ScaleSelection({2}), 2};
    auto *window = new TableWindow(context);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Inventory - Scale 2"));
    ASSERT_EQ(window->table->table().rows.size(), 1);
    const int appliedBefore = window->applied;

    QSignalSpy finished(&frm.session(), &FarmSession::transferFinished);
    ASSERT_NE(frm.session().startTransfer(AutomaticTransferOptions(false, false)), nullptr);
    ASSERT_TRUE(finished.wait(60000));
    window->follower().flush();

    // Records and scales changed together: one redraw, showing the new day, window not reopened.
    EXPECT_EQ(window->applied, appliedBefore + 1);
    EXPECT_EQ(dates(window->table->table()),
              QStringList({formats::date(yesterday() - 5), formats::date(yesterday())}));
    // The main window's tree shows the scale's new last day too.
    const auto nodes = frm.tree().findItems(QStringLiteral("Scale 2"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.first()->text(1), formats::date(yesterday()));
    window->close();
}

TEST(WindowFramework, RegisteredCommandsOpenTheirWindowOnTheSelectedScale)
{
    test::FarmFolder farm;
    test::ScriptedDialogs dialogs;
    TMainFrm frm(farm.settings(), CommandLine{});
    frm.show();
    const auto nodes = frm.tree().findItems(QStringLiteral("Scale 2"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    frm.tree().clearSelection();
    nodes.first()->setSelected(true);
    const CommandContext context = frm.commandContext();
    EXPECT_EQ(context.scaleNumber, 2);
    EXPECT_EQ(context.selection.numbers(), QList<int>({2}));

    // Notes is served by its window's registration alone.
    ASSERT_NE(CommandRegistry::instance().find(gui::Command::Notes), nullptr);
    EXPECT_TRUE(frm.action(gui::Command::Notes)->isEnabled());
    const QWidgetList before = QApplication::topLevelWidgets();
    frm.action(gui::Command::Notes)->trigger();
    QWidget *opened = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (!before.contains(widget) && widget->isVisible())
            opened = widget;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("NotesFrm"));
    opened->close();
}

TEST(WindowFramework, JobBarRunsWorkOffTheWindowThreadAndCancels)
{
    JobBar bar;
    std::atomic_bool started = false;
    QString doneError = QStringLiteral("not called");
    QSignalSpy finished(&bar, &JobBar::finished);
    ASSERT_TRUE(bar.run(
        QStringLiteral("Counting"),
        [&](Progress &progress) {
            started = true;
            while (!progress.isCancelled())
                QThread::msleep(5);
            throw Error(QStringLiteral("stopped"));
        },
        [&](const QString &error) { doneError = error; }));
    EXPECT_TRUE(bar.isRunning());
    EXPECT_FALSE(bar.run(QStringLiteral("Other"), [](Progress &) {}));  // one job at a time
    while (!started)
        QCoreApplication::processEvents();
    bar.cancelButton()->click();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(bar.isRunning());
    EXPECT_EQ(doneError, QStringLiteral("stopped"));
}

} // namespace
