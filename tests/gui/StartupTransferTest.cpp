/*
 * Tests starting TMainFrm on a farm folder with command-line arguments, and the animal database's
 * feeder rows. With arguments 1, 2 and 10, a transfer against a simulated process runs off the
 * window thread with the menu bar disabled. The window then closes itself, having saved the
 * records, each scale's last day and the event log. Argument 2 alone starts no transfer. The
 * feeder test follows the HunFdr table through start-up, New Scale, Delete and Open, with
 * ScriptedDialogs supplying the user's answers.
 */
#include "../comms/SimProcess.h"
#include "GuiTestSupport.h"
#include "animals/AnimalDatabase.h"
#include "common/DayNumber.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Day numbers count whole days, so this is the day before today, the day the simulated transfer is
// checked for.
double yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }

// The demo farm folder, started as the desktop program with these arguments.
class Farm : public test::FarmFolder {
public:
    using FarmFolder::FarmFolder;
    std::unique_ptr<TMainFrm> start(const QStringList &arguments)
    {
        // The arguments are parsed exactly as the program's own command line would be.
        return std::make_unique<TMainFrm>(settings(), CommandLine::parse(arguments));
    }
};

TEST(StartupTransfer, ArgumentsOneTwoTenTransferWithVisitsOffTheWindowThreadThenClose)
{
    // Two scales with four visits each; after the transfer the test expects eight EventLog rows.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--visits"), QStringLiteral("4")});
    Farm farm(sim.device());
    test::ScriptedDialogs dialogs;
    auto frm = farm.start({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")});
    frm->show();
    // One pass of the event loop shows the window, and the transfer is still running afterwards.
    QCoreApplication::processEvents();
    // The transfer runs on its own thread: the window is up and takes no command meanwhile.
    EXPECT_TRUE(frm->transferRunning());
    EXPECT_FALSE(frm->menuBar()->isEnabled());

    // Pumps events in 50 ms slices until the window hides itself or 60 seconds have passed.
    QDeadlineTimer deadline(60000);
    while (frm->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('\n')).toStdString();

    // The data file written to disk holds two records, one per scale for yesterday, the same days
    // the window's in-memory records hold.
    TScaleRecords saved;
    saved.LoadFromFile(farm.dataFile());
    EXPECT_EQ(saved.count(), 2);
    for (int n = 1; n <= 2; ++n) {
        EXPECT_GE(saved.IndexOfScaleDay(n, yesterday()), 0) << "scale " << n;
        EXPECT_GE(frm->state().records.IndexOfScaleDay(n, yesterday()), 0) << "scale " << n;
    }
    // Reads the config back to check that each scale's LastData moved to yesterday.
    TScaleList list;
    list.LoadFromIni(farm.config());
    for (const TScale &scale : list)
        EXPECT_EQ(scale.LastData, yesterday()) << "scale " << scale.Number;
    AnimalDatabase db;
    db.SetAnimalDataPath(farm.dir.path(), true);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM EventLog"), {}, QStringLiteral("EventLog")).toInt(), 8);
}

TEST(StartupTransfer, ArgumentTwoAloneDoesNothing)
{
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2")});
    Farm farm(sim.device());
    test::ScriptedDialogs dialogs;
    // Without the other arguments nothing runs: the menu stays enabled, the window stays up, no
    // records are loaded and no data file is written.
    auto frm = farm.start({QStringLiteral("2")});
    frm->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frm->transferRunning());
    EXPECT_TRUE(frm->menuBar()->isEnabled());
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(frm->state().records.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(farm.dataFile()));
}

QList<int> feeders(TMainFrm &frm)
{
    // Returns the Feeder column of HunFdr in ascending order, so results compare directly with
    // sorted lists.
    QSqlQuery query = frm.animals().exec(QStringLiteral("SELECT Feeder FROM HunFdr ORDER BY Feeder"), {},
                                         QStringLiteral("HunFdr"));
    QList<int> rows;
    while (query.next())
        rows << query.value(0).toInt();
    return rows;
}

TEST(FeederRows, FollowTheScalesAtStartNewScaleDeleteAndOpen)
{
    // A farm folder with no device, and three scales in its pens.
    Farm farm(QString(), 3);
    {
        // A stale row from a scale that has gone, and the data that makes start-up refresh.
        AnimalDatabase db;
        db.SetAnimalDataPath(farm.dir.path(), true);
        // Rows 1 and 9 are seeded; after start-up the rows are exactly 1, 2 and 3, so the row for
        // 9 was removed and rows 2 and 3 were added.
        db.SyncFeederRows({1, 9});
        TScaleRecords records;
        for (int n = 1; n <= 3; ++n)
            records.append(test::dayRecord(n, 45000, QStringLiteral("Scale %1").arg(n), Farm::penOf(n)));
        records.SaveToFile(farm.dataFile());
    }
    test::ScriptedDialogs dialogs;
    auto frm = farm.start({});
    EXPECT_EQ(feeders(*frm), QList<int>({1, 2, 3}));

    // Makes the one tree item with this exact text the only selection; the ASSERT inside the
    // lambda returns only from the lambda, not from the test.
    const auto select = [&](const QString &text) {
        const auto found = frm->tree().findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        frm->tree().clearSelection();
        found.first()->setSelected(true);
    };
    select(QStringLiteral("Pen 3"));
    // The queued text answers the name prompt for the new scale made under Pen 3, which adds
    // feeder row 4.
    dialogs.texts.append(QStringLiteral("Scale 4"));
    frm->action(Command::NewScale)->trigger();
    EXPECT_EQ(feeders(*frm), QList<int>({1, 2, 3, 4}));

    select(QStringLiteral("Scale 2"));
    // Yes answers the delete confirmation, and scale 2's row goes.
    dialogs.answers.append(QMessageBox::Yes);
    frm->action(Command::Delete)->trigger();
    EXPECT_EQ(feeders(*frm), QList<int>({1, 3, 4}));

    // Open points the tables at the other file's folder.
    QTemporaryDir other;
    // A second folder whose data file holds a single record for scale 7; opening it is answered by
    // the queued file choice.
    TScaleRecords one;
    one.append(test::dayRecord(7, 45000, QStringLiteral("Far"), {QStringLiteral("Farm"), QStringLiteral("Barn"),
                                                                  QStringLiteral("Room"), QStringLiteral("Far")}));
    one.SaveToFile(other.filePath(QStringLiteral("Other.pnd")));
    dialogs.files.append(UserDialogs::FileChoice{other.filePath(QStringLiteral("Other.pnd")), 0});
    frm->action(Command::Open)->trigger();
    EXPECT_EQ(frm->animals().folder(), QDir::cleanPath(other.path()));
    ASSERT_EQ(frm->state().scales.count(), 1);
    // After Open, the only feeder row is the Address of the single scale loaded from the other
    // file.
    EXPECT_EQ(feeders(*frm), QList<int>({frm->state().scales.at(0).Address}));
}

} // namespace
