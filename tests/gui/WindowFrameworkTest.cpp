/*
 * Tests the analysis-window base and what surrounds it. A transfer through the main window's
 * session redraws an open window of its scale once and updates the scale tree's last day.
 * Combo-box and radio-group choices keep their designed state until saved and then come back as
 * saved. A registered command opens its window on the selected scale. JobBar runs work on another
 * thread and can cancel it. TableWindow, the smallest AnalysisWindow, counts its apply calls so
 * redraws can be checked.
 */
#include "../comms/SimProcess.h"
#include "GuiTestSupport.h"
#include "analysis/Formats.h"
#include "analysis/Inventory.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "common/DayNumber.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "gui/WindowState.h"
#include "gui/framework/AnalysisWindow.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/TableView.h"
#include "transfer/AutomaticTransfer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Day numbers count whole days, so this is the day before today, the day the simulated transfer
// adds.
double yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }

// The smallest analysis window: the inventory table of its scales. It exercises the base as
// every analysis window uses it.
class TableWindow : public AnalysisWindow {
public:
    // apply() is called once in the constructor so the table is filled before the window is shown,
    // which makes applied start at 1.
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
        // Each redraw rebuilds the inventory table from the window's current scales().
        ++applied;
        table->setTable(analysis::inventoryTable(scales()));
    }
};

// The rows of a table whose first cell is a date.
QStringList dates(const analysis::TextTable &table)
{
    QStringList found;
    // QStringList::value gives an empty string for a row with no cells, so an empty row cannot
    // index out of range.
    for (const QStringList &row : table.rows)
        found.append(row.value(0));
    return found;
}

TEST(WindowFramework, ATransferThroughTheSessionUpdatesTheOpenWindowsOfItsScales)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2")});
    test::FarmFolder farm(sim.device());
    TScaleRecords old;
    // Scale 2 has one old record five days before yesterday, so after the transfer its table shows
    // two dates.
    old.append(test::dayRecord(2, yesterday() - 5, QStringLiteral("Scale 2"), test::FarmFolder::penOf(2)));
    old.SaveToFile(farm.dataFile());
    test::ScriptedDialogs dialogs;
    TMainFrm frm(farm.settings(), CommandLine{});
    frm.show();

    // The context carries the session, the parent window, the selection of scale 2 and scale
    // number 2, and the window title is taken from it.
    CommandContext context{frm.session(), &frm, ScaleSelection({2}), 2};
    auto *window = new TableWindow(context);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Inventory - Scale 2"));
    ASSERT_EQ(window->table->table().rows.size(), 1);
    // The number of redraws so far, so that exactly one more can be checked after the transfer.
    const int appliedBefore = window->applied;

    QSignalSpy finished(&frm.session(), &FarmSession::transferFinished);
    ASSERT_NE(frm.session().startTransfer(AutomaticTransferOptions(false, false)), nullptr);
    ASSERT_TRUE(finished.wait(60000));
    // flush() delivers the pending change notifications now, so the redraw count can be checked
    // without waiting for the event loop.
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

// A window whose combo boxes and radio groups are designed with a choice (item 1 and button 2)
// and without one.
struct ChoicesForm : QWidget {
    // Both combo boxes get the same three items; the designed box chooses item 1 and the other
    // chooses none (-1).
    ChoicesForm()
    {
        setObjectName(QStringLiteral("TestChoicesFrm"));
        for (QComboBox *box : {designedBox, unchosenBox}) {
            box->addItems({QStringLiteral("All Data"), QStringLiteral("Past 1 Week"), QStringLiteral("Date Range")});
        }
        designedBox->setObjectName(QStringLiteral("cbDesigned"));
        designedBox->setCurrentIndex(1);
        unchosenBox->setObjectName(QStringLiteral("cbUnchosen"));
        unchosenBox->setCurrentIndex(-1);
        for (QButtonGroup *group : {designedGroup, unchosenGroup})
            for (int id = 0; id < 3; ++id)
                group->addButton(new QRadioButton(this), id);
        designedGroup->setObjectName(QStringLiteral("rbDesigned"));
        designedGroup->button(2)->setChecked(true);
        unchosenGroup->setObjectName(QStringLiteral("rbUnchosen"));
    }
    QComboBox *designedBox = new QComboBox(this), *unchosenBox = new QComboBox(this);
    QButtonGroup *designedGroup = new QButtonGroup(this), *unchosenGroup = new QButtonGroup(this);
};

TEST(WindowFramework, ChoicesNeverSavedKeepTheirDesignAndSavedOnesComeBack)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat);
    ChoicesForm first;
    // With an empty settings file the designed choices stay, and a box or group designed without a
    // choice takes its first item or button.
    RestoreFormState(first, settings);
    EXPECT_EQ(first.designedBox->currentIndex(), 1);
    EXPECT_EQ(first.unchosenBox->currentIndex(), 0) << "no designed item: the first";
    EXPECT_EQ(first.designedGroup->checkedId(), 2);
    EXPECT_EQ(first.unchosenGroup->checkedId(), 0);

    first.designedBox->setCurrentIndex(0);
    first.unchosenBox->setCurrentIndex(2);
    first.designedGroup->button(0)->setChecked(true);
    first.unchosenGroup->button(1)->setChecked(true);
    // Saving and then restoring into a fresh form brings back every saved choice, including a
    // saved item 0 over the designed item 1.
    SaveFormState(first, settings);
    ChoicesForm again;
    RestoreFormState(again, settings);
    EXPECT_EQ(again.designedBox->currentIndex(), 0) << "a saved first item is kept, not the design";
    EXPECT_EQ(again.unchosenBox->currentIndex(), 2);
    EXPECT_EQ(again.designedGroup->checkedId(), 0);
    EXPECT_EQ(again.unchosenGroup->checkedId(), 1);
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
    // The command context follows the tree's selection: scale number 2, and a selection of just
    // that scale.
    const CommandContext context = frm.commandContext();
    EXPECT_EQ(context.scaleNumber, 2);
    EXPECT_EQ(context.selection.numbers(), QList<int>({2}));

    // Notes is served by its window's registration alone.
    ASSERT_NE(CommandRegistry::instance().find(gui::Command::Notes), nullptr);
    EXPECT_TRUE(frm.action(gui::Command::Notes)->isEnabled());
    // The window Notes opens is found by comparing the visible top-level widgets before and after
    // the trigger.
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
    // Set on the worker thread and read on this one, so it is atomic.
    std::atomic_bool started = false;
    QString doneError = QStringLiteral("not called");
    QSignalSpy finished(&bar, &JobBar::finished);
    // run() returns true when the job starts; the work waits for cancellation and then throws an
    // Error, whose message reaches the completion callback.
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
    // Waits until the work is running so that the cancel click lands inside its loop.
    while (!started)
        QCoreApplication::processEvents();
    bar.cancelButton()->click();
    // The job finishes within five seconds of the click, is no longer running, and the thrown
    // message "stopped" was passed to the callback.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(bar.isRunning());
    EXPECT_EQ(doneError, QStringLiteral("stopped"));
}

} // namespace
