/*
 * Runs the transfer against a simulated scale line that misbehaves and checks that data already
 * held survives. The first test makes four automatic transfers over three scales with random
 * dropped, corrupted, cut and stray frames. After each run, every refilled record must match an
 * expected scale built with the same seed. A scale that did not transfer must leave its records
 * exactly as they were before the run. At the end, the visits scale 1 acknowledged must be in
 * EventLog once and counted once in PigTable. The second test kills the command-line program twice
 * mid-transfer, checks that every file it leaves still loads, then lets a full run finish.
 */
#include "TransferFixture.h"

#include "animals/EventStaging.h"
#include "comms/Commands.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

namespace pondra::test {
namespace {

using VisitKey = QPair<QString, qint64>;

// Collects pen `penNo`'s EventLog rows as (tag, entry time) keys. The stored time is rounded to a
// whole number so it can match the integer keys from visitKeys. Being a set, it folds duplicate
// rows into one key, so double counting is caught by the row counts at the end of the test, not
// here.
QSet<VisitKey> loggedVisits(const QString &folder, int penNo)
{
    AnimalDatabase db;
    db.SetAnimalDataPath(folder, true);
    QSqlQuery query = db.exec(QStringLiteral("SELECT \"Tag No\", \"Entry Time\" FROM EventLog WHERE \"Pen No\" = ?"),
                              {penNo}, QStringLiteral("EventLog"));
    QSet<VisitKey> keys;
    while (query.next())
        keys.insert({query.value(0).toString(), qRound64(query.value(1).toDouble())});
    return keys;
}

// Keeps the order of the scale's visit log, so index i is the scale's i-th visit and the first
// EventLogCommNum entries are the acknowledged ones.
QList<VisitKey> visitKeys(const QList<TEventRecord> &events)
{
    QList<VisitKey> keys;
    for (const TEventRecord &e : events)
        keys << VisitKey{e.Tag, qint64(e.EntryTime)};
    return keys;
}

TEST(TransferRobustness, RandomFaultsNeverAddAPartRecordLoseARecordOrCountAVisitTwice)
{
    // The same seed goes to the simulator and to expectedScale, so both generate the same day
    // values and the same visit log.
    const quint32 seed = 5;
    // Scale 2 is the one given to `--silent`, and every run below expects it to fail. Scale 3 is
    // simulated as V2.19 and its expected scale is built the same way.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2,3"), QStringLiteral("--versions"), QStringLiteral("3=V2.19"),
                    QStringLiteral("--silent"), QStringLiteral("2:14"), QStringLiteral("--visits"), QStringLiteral("80"),
                    QStringLiteral("--faults"), QStringLiteral("drop=0.03,checksum=0.03,cut=0.02,stray=0.03"),
                    QStringLiteral("--seed"), QString::number(seed)});
    TransferFarm farm(sim.device(), 3);
    std::unique_ptr<scalesim::SimScale> expected[] = {
        expectedScale(1, QStringLiteral("V2.21"), 1, 3, seed), expectedScale(2, QStringLiteral("V2.21"), 2, 3, seed),
        expectedScale(3, QStringLiteral("V2.19"), 3, 3, seed)};
    // Only scale 1's visit log is rebuilt, because only pen 1's EventLog is checked.
    expected[0]->setVisitLog(80, 0, seed);
    // Each scale gets a record for today, which a transfer takes out to refill, and one from two
    // days back that no run may touch; its Inventory of 4321 is checked after every run.
    for (int n = 1; n <= 3; ++n) {
        farm.records.append(farm.marker(n, today()));
        farm.records.append(farm.marker(n, today() - 2));
    }
    // The room curves take 432 exchanges a scale; they are left out to keep the runs short.
    TransferOptions options = TransferFarm::automatic(true);
    options.steps.Temperature = options.steps.Water = options.steps.VisitData = false;

    int transferred = 0;
    // Records carry over between runs, so each run is judged against the snapshot taken just
    // before it.
    for (int run = 1; run <= 4; ++run) {
        const TScaleRecords before = farm.records;
        const TransferResult result = farm.run(options);
        ASSERT_EQ(result.scales.size(), 3);
        // Never complete, because scale 2 fails in every run.
        EXPECT_FALSE(result.complete());
        for (const ScaleOutcome &outcome : result.scales) {
            const int n = outcome.number;
            const TScaleRecord *yesterday = farm.record(n, today() - 1);
            // Where yesterday's record stood before this run; -1 when there was none.
            const int wasIndex = before.IndexOfLocationDay(farm.list.at(n - 1).location(), n, today() - 1);
            if (outcome.state == ScaleOutcome::Transferred) {
                ++transferred;
                ASSERT_TRUE(yesterday) << "run " << run << " scale " << n;
                EXPECT_EQ(yesterday->DailyHits, expected[n - 1]->rankTable(1));
                EXPECT_EQ(yesterday->ScaleCountInfo, expected[n - 1]->counts());
                EXPECT_EQ(yesterday->ScaleProfileInfo, expected[n - 1]->profile());
                EXPECT_EQ(farm.record(n, today()), nullptr);  // today's record was the one refilled
            } else {
                EXPECT_FALSE(outcome.reason.isEmpty()) << "run " << run << " scale " << n;
                EXPECT_EQ(yesterday == nullptr, wasIndex < 0);
                if (yesterday) {
                    EXPECT_EQ(*yesterday, before.at(wasIndex));
                }
                const int todayBefore = before.IndexOfLocationDay(farm.list.at(n - 1).location(), n, today());
                if (todayBefore >= 0) {
                    ASSERT_TRUE(farm.record(n, today())) << "run " << run << " scale " << n;
                    EXPECT_EQ(*farm.record(n, today()), before.at(todayBefore));
                }
            }
            if (n == 2) {
                EXPECT_EQ(outcome.state, ScaleOutcome::Failed);
            }
            // The older marker survives every run, whatever the scale's outcome.
            ASSERT_TRUE(farm.record(n, today() - 2));
            EXPECT_EQ(farm.record(n, today() - 2)->Inventory, 4321);
        }
    }
    // Twelve outcomes in all (3 scales x 4 runs). Scale 2 never transfers, so at least four of the
    // other eight must get through the faults.
    EXPECT_GE(transferred, 4);

    // Every visit the scale let go of is in EventLog once, and counted once in the daily rows.
    farm.connection->ConnectScale(farm.list[0].Connection);
    TFeederInfo info;
    // The fault settings still apply to this exchange, so the read is handed to Attempt with 30.
    ASSERT_TRUE(Attempt(30, [&] { info = GetFeederInfo(*farm.connection->link(), 1); }));
    farm.connection->DisconnectScale();
    const QList<VisitKey> all = visitKeys(expected[0]->events());
    const QSet<VisitKey> logged = loggedVisits(farm.folder.path(), 1);
    // The scale cannot report more visits sent than its log holds.
    ASSERT_LE(info.EventLogCommNum, all.size());
    EXPECT_GT(info.EventLogCommNum, 0);
    // Only the acknowledged visits must be in EventLog; later ones may or may not have arrived.
    for (int i = 0; i < info.EventLogCommNum; ++i)
        EXPECT_TRUE(logged.contains(all[i])) << "acknowledged visit " << i << " is missing";
    // Nothing in EventLog may be a visit the scale never logged, so a corrupted or stray frame
    // must not add a visit.
    EXPECT_TRUE(QSet<VisitKey>(logged).subtract(QSet<VisitKey>(all.begin(), all.end())).isEmpty());
    // The key set hides duplicates, so double counting shows here: PigTable's visit sum must equal
    // pen 1's EventLog row count.
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT SUM(visits) FROM PigTable WHERE feeder = 1")),
              countRows(farm.folder.path(), QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Pen No\" = 1")));
}

// Everything a killed run leaves must still read.
void expectReadable(const CliFarm &farm, int olderRecords)
{
    // The data file must still hold at least the records saved before any killed run.
    const TScaleRecords records = farm.records();
    EXPECT_GE(records.count(), olderRecords);
    // Each of the three transfer files must load without throwing, whatever state the kill left it
    // in.
    for (const char *name : {"lastTransfer.pnt", "BufTransfer.pnt", "tmpTransfer.pnt"}) {
        TScaleRecords kept;
        EXPECT_NO_THROW(kept.LoadFromFile(farm.folder.filePath(QLatin1String(name)))) << name;
    }
    const QString events = farm.folder.filePath(QStringLiteral("Events.dat"));
    // Every non-empty line of Events.dat must parse, including the last one written before the
    // kill.
    for (const QByteArray &line : readAll(events).split('\n'))
        if (!line.isEmpty()) {
            EXPECT_NO_THROW(parseEventsLine(QString::fromLatin1(line)));
        }
    EXPECT_NO_THROW(countRows(farm.folder.path(), QStringLiteral("SELECT COUNT(*) FROM EventLog")));
}

TEST(TransferRobustness, AKilledTransferLeavesEveryFileReadableAndLosesNothingSaved)
{
    // A long visit log with latency keeps the run going long enough to be killed, which is
    // asserted before each kill.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--visits"), QStringLiteral("400"),
                    QStringLiteral("--latency"), QStringLiteral("2")});
    CliFarm farm(1);
    // Built with no device only to make markers whose description and location match the scale
    // list CliFarm saved.
    TransferFarm shape(QString(), 1);
    TScaleRecords older;
    // Three days, five to three days back; none is the day a transfer writes.
    for (int ago = 5; ago >= 3; --ago)
        older.append(shape.marker(1, today() - ago));
    older.SaveToFile(farm.dataFile());

    // Killed while reading the scale, then while draining its visit log.
    const QString events = farm.folder.filePath(QStringLiteral("Events.dat"));
    // The first moment kills right after the initial pause; the second waits until Events.dat
    // holds 100 lines, so the visit drain is under way.
    const std::function<bool()> moments[] = {
        [] { return true; },
        [&] { return readAll(events).count('\n') >= 100; },
    };
    for (const auto &moment : moments) {
        // Removed so the line count measures only this run's visits.
        QFile::remove(events);
        QProcess run;
        run.start(builtProgram(QStringLiteral("pondra-cli")), farm.arguments(sim.device(), {QStringLiteral("--visits")}));
        ASSERT_TRUE(run.waitForStarted());
        QThread::msleep(400);
        // Polls every 20 ms for up to 30 seconds.
        for (int waited = 0; !moment() && waited < 30000; waited += 20)
            QThread::msleep(20);
        ASSERT_EQ(run.state(), QProcess::Running) << "the transfer ended before it could be killed";
        // kill() ends the process at once, so it gets no chance to finish or tidy its files.
        run.kill();
        run.waitForFinished();
        expectReadable(farm, older.count());
    }

    const ProcessResult last = farm.transfer(sim.device(), {QStringLiteral("--visits")});
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    const TScaleRecords records = farm.records();
    // One new record on top of the three older ones.
    EXPECT_EQ(records.count(), older.count() + 1);
    for (const TScaleRecord &r : older)
        EXPECT_GE(records.IndexOfScaleDay(1, r.Date), 0);
    // After two killed runs, all 400 visits arrive once each: staged visits are neither lost nor
    // counted twice.
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT COUNT(*) FROM EventLog")), 400);
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT SUM(visits) FROM PigTable")), 400);
}

} // namespace
} // namespace pondra::test
