/*
 * Checks single behaviours of the transfer engine against the simulator. These are which steps a
 * scale version gets, how a failing step leaves the records, when a repeat is asked about, how
 * alarm lines are built, how the visit log is drained into Events.dat, EventLog and PigTable, and
 * how the data file is saved through tmpTransfer.pnt. Most tests build a TransferFarm on the
 * simulator's device and call run. They then compare farm.records and the files in the farm folder
 * with an expectedScale built with the same address, version and pens.
 */
#include "TransferFixture.h"

#include "animals/EventStaging.h"
#include "comms/Commands.h"
#include "transfer/DebugList.h"
#include "transfer/EventTransfer.h"
#include "transfer/ScaleReader.h"
#include "transfer/TransferFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace pondra::test {
namespace {

// Loads a file the run wrote into a fresh list, mostly to count its records.
TScaleRecords loadRecords(const QString &path)
{
    TScaleRecords records;
    records.LoadFromFile(path);
    return records;
}

// Empty parts are skipped, so a trailing newline adds no entry.
QStringList fileLines(const QString &path)
{
    return QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(TransferSteps, TheVersionDecidesTheInventoryAndRoomStepsAndEveryValueComesFromTheScale)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--versions"),
                    QStringLiteral("1=V2.19,2=V2.22")});
    TransferFarm farm(sim.device(), 2);
    // A configured inventory that must not appear in the record: the V2.19 scale gets no inventory
    // step, so its record shows 0.
    farm.list[0].Inventory = 150;

    const TransferResult result = farm.run();

    ASSERT_EQ(result.scales.size(), 2);
    for (const ScaleOutcome &outcome : result.scales)
        EXPECT_EQ(outcome.state, ScaleOutcome::Transferred) << outcome.reason.toStdString();
    EXPECT_TRUE(result.complete());
    const TScaleRecord *older = farm.record(1, today() - 1);
    const TScaleRecord *newer = farm.record(2, today() - 1);
    ASSERT_TRUE(older && newer);

    const auto scale1 = expectedScale(1, QStringLiteral("V2.19"), 1, 2);
    // The older version skips inventory and the room curves: inventory 0 and all three curves
    // empty.
    EXPECT_EQ(older->Inventory, 0);
    EXPECT_EQ(older->Temperature.sum() + older->Water.sum() + older->Visits.sum(), 0);
    EXPECT_EQ(older->DailyHits, scale1->rankTable(1));
    EXPECT_EQ(older->ScaleCountInfo, scale1->counts());

    const auto scale2 = expectedScale(2, QStringLiteral("V2.22"), 2, 2);
    // The simulated scale's previous-day record, which the transfer stores under yesterday.
    const TScaleRecord &day = scale2->record(scalesim::SimScale::Day::Previous);
    EXPECT_EQ(newer->Inventory, scale2->function(Function::Inventory));
    EXPECT_EQ(newer->Temperature, day.Temperature);
    EXPECT_EQ(newer->Water, day.Water);
    EXPECT_EQ(newer->Visits, day.Visits);
    // Guards against both curves being all zero, which would also compare equal.
    EXPECT_GT(newer->Temperature.sum(), 0);
    EXPECT_EQ(newer->TempMax, day.TempMax);
    EXPECT_EQ(newer->TempMin, day.TempMin);
    EXPECT_EQ(newer->DailyHits, scale2->rankTable(1));
    EXPECT_EQ(newer->DailyHitCount, scale2->rankCount(1));
    EXPECT_EQ(newer->ScaleConfig, scale2->config());
    EXPECT_EQ(newer->ScaleProfileInfo, scale2->profile());
    EXPECT_EQ(newer->WWWeightSetup, scale2->wwWeight());

    // The run's files: the data file saved, the records of the run kept, nothing left waiting.
    EXPECT_EQ(loadRecords(farm.dataFile()).count(), 2);
    // lastTransfer.pnt and BufTransfer.pnt each hold the two records of this run.
    EXPECT_EQ(loadRecords(farm.file(QStringLiteral("lastTransfer.pnt"))).count(), 2);
    EXPECT_EQ(loadRecords(farm.file(QStringLiteral("BufTransfer.pnt"))).count(), 2);
    // tmpTransfer.pnt is gone once the data file is saved; Exceptions.txt only appears when a
    // scale reports an alarm.
    EXPECT_FALSE(QFile::exists(farm.file(QStringLiteral("tmpTransfer.pnt"))));
    EXPECT_FALSE(QFile::exists(farm.file(QStringLiteral("Exceptions.txt"))));
}

TEST(TransferSteps, ATemperatureReadFailingAtIndex50FailsTheScaleAndKeepsTheRecordTakenOut)
{
    // The simulator option is expected to break scale 1's temperature curve off at index 50, as
    // the loop below checks.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--silent"), QStringLiteral("1:49:50")});
    TransferFarm farm(sim.device(), 1);
    const auto expected = expectedScale(1, QStringLiteral("V2.21"), 1, 1);

    // The step itself: indexes before 50 read, the rest left at 0, and the step's failure line.
    {
        // The reader is driven by hand, so the scale is connected here and disconnected at the end
        // of the block.
        farm.connection->ConnectScale(farm.list[0].Connection);
        TScale scale = farm.list[0];
        TransferSteps steps;
        DebugList debug(true);
        ScaleReader reader(*farm.connection, steps, debug, [] { return false; });
        quint8 bits = 0;
        // readInfo has to succeed before readRecord. readRecord returns the failing step's
        // message, here the temperature one.
        ASSERT_TRUE(reader.readInfo(scale, bits));
        TScaleRecord record;
        EXPECT_EQ(reader.readRecord(scale, record), QStringLiteral("Reading temperature data failed"));
        const SlotArray &curve = expected->record(scalesim::SimScale::Day::Previous).Temperature;
        // The record is left partly filled: the 50 values read before the failure match the scale,
        // and the rest of the 144 intervals stay 0.
        for (int i = 0; i < 144; ++i)
            ASSERT_EQ(record.Temperature.at(i), i < 50 ? curve.at(i) : 0) << "interval " << i;
        // The debug list's last line names the command that failed.
        EXPECT_EQ(debug.lines().last(), QStringLiteral("GetTempData failed"));
        farm.connection->DisconnectScale();
    }

    // The run: a record of today is taken out to be refilled; the failed scale leaves it in place.
    farm.records.append(farm.marker(1, today()));
    farm.records.append(farm.marker(1, today() - 3));
    // Snapshot taken before the run, including today's marker that the transfer takes out to
    // refill.
    const TScaleRecords before = farm.records;
    const TransferResult result = farm.run();
    ASSERT_EQ(result.scales.size(), 1);
    EXPECT_EQ(result.scales[0].state, ScaleOutcome::Failed);
    EXPECT_EQ(result.scales[0].reason, QStringLiteral("Reading temperature data failed"));
    EXPECT_FALSE(result.complete());
    // Nothing from this run reaches the records.
    EXPECT_EQ(result.merged, 0);
    ASSERT_EQ(farm.records.count(), 2);
    // Both markers are back, unchanged and in the same places.
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(farm.records[i], before[i]);
    const TScaleRecords saved = loadRecords(farm.dataFile());
    ASSERT_EQ(saved.count(), 2);
    // The data file is still saved with the markers, and it has no record for yesterday.
    EXPECT_EQ(saved[0].Inventory, 4321);
    EXPECT_EQ(saved.IndexOfScaleDay(1, today() - 1), -1);
    // lastTransfer.pnt is empty because no scale transferred.
    EXPECT_TRUE(loadRecords(farm.file(QStringLiteral("lastTransfer.pnt"))).isEmpty());
}

TEST(TransferSteps, ARankReadWhoseFirstBlockReportsZeroStoresNoWeighing)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--zero-rank"), QStringLiteral("1")});
    TransferFarm farm(sim.device(), 1);
    ASSERT_GT(expectedScale(1, QStringLiteral("V2.21"), 1, 1)->rankTable(1).sum(), 0);  // classes are still sent

    const TransferResult result = farm.run();
    ASSERT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    const TScaleRecord *record = farm.record(1, today() - 1);
    ASSERT_TRUE(record);
    // The first block reports zero weighings, so nothing is stored although the scale sends
    // classes; the rank step still counts as done.
    EXPECT_EQ(record->DailyHitCount, 0);
    EXPECT_EQ(record->DailyHits.sum(), 0);
    EXPECT_GT(record->Temperature.sum(), 0);  // the other steps ran
}

TEST(TransferSteps, OnlyAnInteractiveRunAsksBeforeRepeatingADay)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    // One case per run: the transfer mode, the answer every question gets, how many days back the
    // scale's LastData is set, how many questions are expected, and the scale's outcome.
    struct Case {
        int mode;
        Answer answer;
        int lastDataAgo;
        int asked;
        ScaleOutcome::State state;
    };
    // Only the interactive run with LastData one day back asks. Answering No skips the scale, and
    // Yes transfers it. Automatic runs never ask, and two days back there is nothing to repeat.
    const Case cases[] = {
        {TransferMode::Automatic, Answer::No, 1, 0, ScaleOutcome::Transferred},
        {TransferMode::Automatic | TransferMode::AutomaticWithVisits, Answer::No, 0, 0, ScaleOutcome::Transferred},
        {TransferMode::Interactive, Answer::No, 1, 1, ScaleOutcome::Skipped},
        {TransferMode::Interactive, Answer::Yes, 1, 1, ScaleOutcome::Transferred},
        {TransferMode::Interactive, Answer::No, 2, 0, ScaleOutcome::Transferred},
    };
    for (const Case &c : cases) {
        // A new farm per case, so the question log and records start empty.
        TransferFarm farm(sim.device(), 1);
        // Assigned over the existing object, so the pointer the ConnectionManager holds stays
        // valid.
        farm.questions = CountingQuestions(c.answer);
        farm.list[0].LastData = today() - c.lastDataAgo;
        TransferOptions options;
        options.mode = c.mode;
        const TransferResult result = farm.run(options);
        EXPECT_EQ(farm.questions.asked.size(), c.asked) << "mode " << c.mode << ", last data " << c.lastDataAgo;
        if (c.asked) {
            EXPECT_EQ(farm.questions.asked[0], QStringLiteral("Scale 1 - Pen 1\nData already transferred for today, repeat?"));
        }
        EXPECT_EQ(result.scales.value(0).state, c.state) << "mode " << c.mode;
        // Yesterday's record exists exactly when the scale transferred.
        EXPECT_EQ(farm.record(1, today() - 1) != nullptr, c.state == ScaleOutcome::Transferred);
    }
}

TEST(TransferSteps, AScaleReportingConditionBitsAddsItsAlarmLine)
{
    // Only scale 1 reports status 0x30, which shows as 48 in the line; scale 2 adds no line.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--status"), QStringLiteral("1=0x30")});
    TransferFarm farm(sim.device(), 2);
    const TransferResult result = farm.run();
    const QStringList expected = {QStringLiteral("Scale 1 - Pen 1 - 48 - Limp Mode;Proximity Switch Fail")};
    EXPECT_EQ(result.exceptions, expected);
    EXPECT_EQ(fileLines(farm.file(QStringLiteral("Exceptions.txt"))), expected);
    EXPECT_TRUE(result.complete());  // an alarm is not a failed transfer
}

// Alarm lines read "Scale number - description - status in decimal - names joined by ';'".
TEST(TransferSteps, AlarmLinesNameEveryCondition)
{
    TScale scale;
    scale.Number = 7;
    scale.Description = QStringLiteral("Finisher 7");
    // Status 0x01 on its own gives no line, and it adds no name in 0x71 (0x40 + 0x20 + 0x10 +
    // 0x01). Status 0x02 gives a line with no names.
    EXPECT_EQ(exceptionLine(scale, 0x00), QString());
    EXPECT_EQ(exceptionLine(scale, 0x01), QString());
    EXPECT_EQ(exceptionLine(scale, 0x02), QStringLiteral("Scale 7 - Finisher 7 - 2 - "));
    EXPECT_EQ(exceptionLine(scale, 0x40), QStringLiteral("Scale 7 - Finisher 7 - 64 - Idle Alert"));
    EXPECT_EQ(exceptionLine(scale, 0x71),
              QStringLiteral("Scale 7 - Finisher 7 - 113 - Limp Mode;Proximity Switch Fail;Idle Alert"));
}

TEST(VisitEvents, AFutureDatedEventGoesToEventsDatButNotToTheAnimalTables)
{
    // 25 ordinary visits plus one dated in the future, 26 events in all.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--visits"), QStringLiteral("25"),
                    QStringLiteral("--future-visits"), QStringLiteral("1")});
    TransferFarm farm(sim.device(), 1);
    const TransferResult result = farm.run(TransferFarm::automatic(true));
    ASSERT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    EXPECT_EQ(result.scales[0].events, 26);

    const QStringList events = fileLines(farm.file(QStringLiteral("Events.dat")));
    // Events.dat takes all 26 events, the future one last.
    ASSERT_EQ(events.size(), 26);
    const VisitEvent future = parseEventsLine(events.last());
    EXPECT_GT(future.entryTime, DayNumber::toScaleSeconds(DayNumber::fromDateTime(QDateTime::currentDateTime())));

    const QString folder = farm.folder.path();
    // Only the 25 visits reach EventLog, and no row has the future event's time.
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT COUNT(*) FROM EventLog")), 25);
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Entry Time\" = ?"),
                        {double(future.entryTime)}),
              0);
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT SUM(visits) FROM PigTable")), 25);
    EXPECT_FALSE(QFile::exists(farm.file(QStringLiteral("tmplog.db"))));  // the staging table was emptied

    // The log opens with a begin line and ends with an end line. Between them, a packet line
    // reports 25 available and a total line counts all 26 events.
    const QStringList log = fileLines(farm.file(QStringLiteral("Transfer.Log")));
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Transfer data begin: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("EventLog - Station: 1 - Packet: 1 - Data Available: 25")));
    EXPECT_TRUE(log.contains(QStringLiteral("EventLog - Station: 1 - Total Transferred: 26 - Data Available: -1")));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Transfer data end: ")));
}

TEST(VisitEvents, AScaleWhoseLogPointerNeverMovesEndsTheTransferWithEachVisitCountedOnce)
{
    // The scale ignores the command that moves its log pointer: every packet repeats the first.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--visits"), QStringLiteral("25"),
                    QStringLiteral("--silent"), QStringLiteral("1:26")});
    TransferFarm farm(sim.device(), 1);
    const TransferResult result = farm.run(TransferFarm::automatic(true));
    // A log that never advances still ends as a transfer. The repeated packets add nothing, so
    // only the first packet's visits are stored and counted.
    EXPECT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    const QString folder = farm.folder.path();
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT COUNT(*) FROM EventLog")), 10);
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT SUM(visits) FROM PigTable")), 10);
    // The repeat is noticed at packet 6, where the drain stops.
    EXPECT_TRUE(fileLines(farm.file(QStringLiteral("Transfer.Log")))
                    .contains(QStringLiteral("EventLog - Station: 1 - Packet: 6 - Transfer aborted")));
}

TEST(VisitEvents, AnEventLogReplyEndingMidRecordIsAFailedExchangeAndNoVisitIsLost)
{
    // Whole frames whose data ends inside the last visit record, for a third of the packets.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--visits"), QStringLiteral("78"),
                    QStringLiteral("--faults"), QStringLiteral("shortlog=0.3")});
    TransferFarm farm(sim.device(), 1);
    const TransferResult result = farm.run(TransferFarm::automatic(true));
    ASSERT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    // All 78 visits arrive once each, in every table and in Events.dat.
    EXPECT_EQ(result.scales[0].events, 78);
    const QString folder = farm.folder.path();
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT COUNT(*) FROM EventLog")), 78);
    EXPECT_EQ(countRows(folder, QStringLiteral("SELECT SUM(visits) FROM PigTable")), 78);
    EXPECT_EQ(fileLines(farm.file(QStringLiteral("Events.dat"))).size(), 78);
    const QStringList log = fileLines(farm.file(QStringLiteral("Transfer.Log")));
    // At least one abort line shows that a cut reply was seen and dropped.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &line) {
        return line.endsWith(QLatin1String("Transfer aborted"));
    })) << "the cut replies were read again";
}

TEST(VisitEvents, ALogThatNeverEmptiesIsReadAsFarAsReportedAndWhatArrivedIsKept)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--visits"), QStringLiteral("30"),
                    QStringLiteral("--endless-visits")});
    TransferFarm farm(sim.device(), 1);
    const TransferResult result = farm.run(TransferFarm::automatic(true));
    ASSERT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    // The scale keeps logging past the 30 it reported. Reading stops once the count passes 30 plus
    // BudgetMargin.
    const qint64 read = result.scales[0].events;
    EXPECT_GE(read, 30 + EventTransfer::BudgetMargin);
    EXPECT_LT(read, 30 + EventTransfer::BudgetMargin + 10) << "one packet past the bound at most";
    // Every event read before the stop is kept, in Events.dat and in EventLog alike.
    EXPECT_EQ(fileLines(farm.file(QStringLiteral("Events.dat"))).size(), read);
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT COUNT(*) FROM EventLog")), read);
    const QStringList log = fileLines(farm.file(QStringLiteral("Transfer.Log")));
    // The log gives the reason the drain stopped.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &line) {
        return line.contains(QLatin1String("the scale logs more than it reported"));
    })) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(TransferFiles, AFailedSaveIsReportedAndTheRecordsWaitInTmpTransferUntilTheDataFileIsSaved)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    TransferFarm farm(sim.device(), 1);
    // A folder where the data file should be: it cannot be written over.
    ASSERT_TRUE(QDir().mkpath(farm.dataFile()));

    TransferResult result = farm.run();
    // The scale itself transferred; only the save failed, so the run is not complete.
    EXPECT_EQ(result.scales.value(0).state, ScaleOutcome::Transferred);
    EXPECT_FALSE(result.dataFileSaved);
    EXPECT_FALSE(result.complete());
    ASSERT_EQ(result.fileFailures.size(), 1);
    // One file failure, written to Transfer.Log as well.
    EXPECT_TRUE(result.fileFailures[0].startsWith(QStringLiteral("Unable to save data file: ")));
    EXPECT_TRUE(QString::fromUtf8(readAll(farm.file(QStringLiteral("Transfer.Log")))).contains(result.fileFailures[0]));
    // The new record waits in tmpTransfer.pnt, dated yesterday.
    const TScaleRecords waiting = loadRecords(farm.file(QStringLiteral("tmpTransfer.pnt")));
    ASSERT_EQ(waiting.count(), 1);
    EXPECT_EQ(waiting[0].Date, today() - 1);

    // Next time, even with no scale read, the waiting record reaches the saved data file.
    ASSERT_TRUE(QDir(farm.dataFile()).removeRecursively());
    // Cleared, so the only source of yesterday's record is tmpTransfer.pnt.
    farm.records.clear();
    TransferOptions none = TransferFarm::automatic();
    none.selectedOnly = true;
    result = farm.run(none);
    EXPECT_TRUE(result.dataFileSaved);
    EXPECT_TRUE(result.fileFailures.isEmpty());
    // Index 0 because it is the only record.
    EXPECT_EQ(loadRecords(farm.dataFile()).IndexOfScaleDay(1, today() - 1), 0);
    // Once the data file is saved, tmpTransfer.pnt is removed.
    EXPECT_FALSE(QFile::exists(farm.file(QStringLiteral("tmpTransfer.pnt"))));
}

TEST(TransferFiles, ADamagedTmpTransferIsReportedAndKeptBesideNotDeleted)
{
    // No scale is read, so a device that answers nothing is enough.
    TransferFarm farm(QStringLiteral("/dev/null"), 1);
    TScaleRecords two;
    two.append(farm.marker(1, today() - 5));
    two.append(farm.marker(1, today() - 4));
    const QString temporary = farm.file(QStringLiteral("tmpTransfer.pnt"));
    two.SaveToFile(temporary);
    const QByteArray bytes = readAll(temporary);
    // Two records saved, then the last 40 bytes cut off, so only the second record is damaged.
    writeAll(temporary, bytes.left(bytes.size() - 40));

    TransferOptions none = TransferFarm::automatic();
    none.selectedOnly = true;
    const TransferResult result = farm.run(none);
    ASSERT_FALSE(result.fileFailures.isEmpty());
    EXPECT_TRUE(result.fileFailures[0].startsWith(QStringLiteral("Unable to load tmpTransfer.pnt: ")));
    // The first record still loads and is merged.
    EXPECT_EQ(farm.records.count(), 1);  // the record before the damage was merged
    // The damaged file is moved aside under a ".damaged" suffix with its bytes unchanged.
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_EQ(readAll(temporary + QStringLiteral(".damaged")), bytes.left(bytes.size() - 40));
}

} // namespace
} // namespace pondra::test
