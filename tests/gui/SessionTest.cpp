/*
 * Tests FarmSession, through which scale and record changes go, over a farm folder of two scales
 * where only scale 1 has a day of data. The first test collects copies of chosen scales, then adds
 * a scale, edits records and deletes a scale, counting the scalesChanged and recordsChanged
 * signals each step emits. The second test runs a transfer against a simulated process serving
 * scales 1 and 2. It checks that only one transfer runs at a time and that finishing it announces
 * the new records once.
 */
#include "../comms/SimProcess.h"
#include "GuiTestSupport.h"
#include "common/DayNumber.h"
#include "model/IniFile.h"
#include "session/FarmSession.h"
#include "session/SessionTransfer.h"
#include "transfer/AutomaticTransfer.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Day numbers count whole days, so this is the day before today; the seeded records sit a few days
// earlier so a transferred day for yesterday stays distinct.
double yesterday() { return DayNumber::wholeDay(DayNumber::today()) - 1; }

// A farm folder of two scales, the first with a day of data, opened as a session.
class SessionFarm : public test::FarmFolder {
public:
    explicit SessionFarm(const QString &device = QStringLiteral("/dev/null")) : FarmFolder(device)
    {
        // Only scale 1 gets a record, three days before yesterday, so scale 2 starts with none.
        TScaleRecords records;
        records.append(test::dayRecord(1, yesterday() - 3, QStringLiteral("Scale 1"), penOf(1)));
        records.SaveToFile(dataFile());
    }
    std::unique_ptr<FarmSession> start()
    {
        // start() is called before the session is handed out, so every test receives a session
        // that is already started.
        auto session = std::make_unique<FarmSession>(settings(), CommandLine{});
        session->start();
        return session;
    }
};

TEST(FarmSession, ChangesGoThroughTheSessionAndAreAnnounced)
{
    SessionFarm farm;
    auto session = farm.start();
    ASSERT_EQ(session->scales().count(), 2);
    QSignalSpy scales(session.get(), &FarmSession::scalesChanged);
    QSignalSpy records(session.get(), &FarmSession::recordsChanged);

    // A selection collects copies holding their own records, combined by day.
    const TScaleList chosen = session->collect(ScaleSelection({2, 1, 9}));
    // The result follows the selection's order, so scale 2 comes first, and the number 9, which
    // matches no scale, gives no entry.
    ASSERT_EQ(chosen.count(), 2);  // a number that is gone is left out
    EXPECT_EQ(chosen.at(0).Number, 2);
    EXPECT_EQ(chosen.at(1).Records.count(), 1);
    EXPECT_EQ(chosen.combined().count(), 1);

    // addScale returns the new scale's index in scales(); the second location part is checked in
    // the config file under the key "Barn" in the scale's own section.
    const int index = session->addScale(QStringLiteral("Finisher"), {QStringLiteral("Farm"), QStringLiteral("Shed"), {}, {}});
    EXPECT_EQ(scales.count(), 1);
    EXPECT_EQ(session->scales().at(index).Description, QStringLiteral("Finisher"));
    EXPECT_EQ(IniFile(farm.config()).readString(session->scales().at(index).SectionName, QStringLiteral("Barn")),
              QStringLiteral("Shed"));

    // An edit function that returns false means nothing changed: editRecords returns false and no
    // recordsChanged signal is sent.
    EXPECT_FALSE(session->editRecords([](TScaleRecords &) { return false; }));
    EXPECT_EQ(records.count(), 0);
    // Returning true after marking the records modified sends recordsChanged exactly once, and the
    // new inventory is seen by a later collect.
    EXPECT_TRUE(session->editRecords([](TScaleRecords &all) {
        all[0].Inventory = 77;
        all.setModified(true);
        return true;
    }));
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(session->collect(ScaleSelection({1})).at(0).Records.at(0).Inventory, 77);

    // Deleting scale 1 also drops its records, so both signals fire once more and collecting scale
    // 1 yields nothing.
    session->deleteScale(1);
    EXPECT_EQ(scales.count(), 2);
    EXPECT_EQ(records.count(), 2);
    EXPECT_TRUE(session->collect(ScaleSelection({1})).isEmpty());
}

TEST(FarmSession, TransferRunsOffTheCallersThreadAndAnnouncesItsRecords)
{
    // The simulated process serves scales 1 and 2, and the farm's settings point at its device.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2")});
    SessionFarm farm(sim.device());
    auto session = farm.start();
    QSignalSpy records(session.get(), &FarmSession::recordsChanged);
    QSignalSpy finished(session.get(), &FarmSession::transferFinished);

    // startTransfer returns the running transfer; while it runs, a second call returns nullptr.
    SessionTransfer *transfer = session->startTransfer(AutomaticTransferOptions(false, false));
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(session->startTransfer(AutomaticTransferOptions(false, false)), nullptr);  // one at a time
    // Waits up to 60 seconds; once it has finished, recordsChanged has fired once and
    // runningTransfer() is cleared again.
    EXPECT_TRUE(finished.wait(60000));
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(session->runningTransfer(), nullptr);
    // Each served scale now has a record for yesterday, and scale 2, which started empty, has
    // exactly that one.
    for (int n = 1; n <= 2; ++n)
        EXPECT_GE(session->records().IndexOfScaleDay(n, yesterday()), 0) << "scale " << n;
    EXPECT_EQ(session->collect(ScaleSelection({2})).at(0).Records.count(), 1);
}

} // namespace
