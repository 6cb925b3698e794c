/*
 * Tests SummarizeEvents, which folds the visits staged in tmplog into EventLog, TagTable, Ranking
 * and the daily PigTable rows. The results are checked against referenceSummarize, a slow
 * event-by-event version of the same rules, over many batch sizes, after cancels in either phase
 * and after a failing batch. The tests also cover importEventsFile: it parses a text events file,
 * refuses a whole file over one bad line, and stages nothing that is already staged or already in
 * EventLog. Rows no visit can hold are set aside into rejected.db once, and an EventLog made with
 * the narrower key is widened on open.
 */
#include "AnimalFixture.h"

#include "animals/Summarizer.h"
#include "animals/Tag.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <limits>

namespace pondra::test {

namespace {

// The first day of the visits built by these tests; other days are offsets from it.
const QDate Day1(2024, 3, 1);

QString iso(const QDate &date)
{
    // Days are stored as ISO text, so string comparisons such as day >= ontest order days
    // correctly.
    return date.toString(Qt::ISODate);
}

// The one-event-at-a-time rules written out statement by statement, as the reference the fast
// summarization must match.
void referenceSummarize(const AnimalDatabase &db)
{
    // Copies the staged rows into EventLog first. The substr of fifteen zeros plus the tag keeps
    // the last 15 characters, so "7" becomes "000000000000007". INSERT OR IGNORE skips rows whose
    // key is already present.
    db.exec(QStringLiteral("INSERT OR IGNORE INTO EventLog SELECT substr('000000000000000' || \"Tag No\", -15), "
                           "\"Entry Time\", \"Exit Time\", \"Entry Weight\", \"Exit Weight\", \"Pig Weight\", "
                           "\"Pen No\", TopupAmount FROM tmplog.tmplog ORDER BY rowid"),
            {}, {});
    // Consumption is taken as entry weight minus exit weight. The rows are read in staging order.
    QSqlQuery staged = db.exec(QStringLiteral("SELECT \"Pen No\", \"Tag No\", \"Entry Time\", \"Exit Time\", "
                                              "\"Entry Weight\" - \"Exit Weight\", \"Pig Weight\" FROM tmplog.tmplog "
                                              "ORDER BY rowid"),
                               {}, {});
    struct Row {
        int feeder;
        QString tag;
        qint64 entry, exit, consumed, weight;
    };
    QList<Row> rows;
    // All staged rows are read into memory before any of the writes below begin.
    while (staged.next()) {
        rows.append({staged.value(0).toInt(), normalizeTag(staged.value(1).toString()), staged.value(2).toLongLong(),
                     staged.value(3).toLongLong(), staged.value(4).toLongLong(), staged.value(5).toLongLong()});
    }
    for (const Row &r : rows) {
        // The visit's day comes from its entry time only, so a visit is counted on the day it
        // started.
        const QString day = iso(DayNumber::toDate(DayNumber::fromScaleSeconds(r.entry)));
        // A tag seen for the first time gets a TagTable row whose animal is "_" plus the tag and
        // whose test starts on this day.
        if (!db.value(QStringLiteral("SELECT 1 FROM TagTable WHERE feeder = ? AND tag = ?"), {r.feeder, r.tag}, {}).isValid())
            db.exec(QStringLiteral("INSERT INTO TagTable (feeder, tag, animal, ontest) VALUES (?, ?, ?, ?)"),
                    {r.feeder, r.tag, QStringLiteral("_") + r.tag, day}, {});
        // An existing tag row with a NULL or empty animal is given the default id as well.
        db.exec(QStringLiteral("UPDATE TagTable SET animal = ? WHERE feeder = ? AND tag = ? AND IFNULL(animal, '') = ''"),
                {QStringLiteral("_") + r.tag, r.feeder, r.tag}, {});
        QSqlQuery tagRow = db.exec(QStringLiteral("SELECT animal, ontest, offtest FROM TagTable WHERE feeder = ? AND tag = ?"),
                                   {r.feeder, r.tag}, {});
        tagRow.next();
        const QString animal = tagRow.value(0).toString();
        const QString ontest = tagRow.value(1).toString();
        const QString offtest = tagRow.value(2).toString();
        // Only visits with a nonzero weight are ranked. Rows for this feeder and tag dated before
        // this day are dropped first. Count is one more than the largest Count in the whole table,
        // so it records insertion order and breaks ties between equal weights.
        if (r.weight != 0) {
            db.exec(QStringLiteral("DELETE FROM Ranking WHERE feeder = ? AND tag = ? AND date < ?"), {r.feeder, r.tag, day}, {});
            db.exec(QStringLiteral("INSERT INTO Ranking VALUES (?, ?, ?, ?, (SELECT IFNULL(MAX(Count), 0) + 1 FROM Ranking), ?)"),
                    {r.feeder, r.tag, day, r.weight, animal}, {});
        }
        // An existing daily row is added to. This visit's weight is already in Ranking, so the
        // ranked list includes it.
        if (db.value(QStringLiteral("SELECT 1 FROM PigTable WHERE feeder = ? AND date = ? AND tag = ?"), {r.feeder, day, r.tag}, {}).isValid()) {
            QSqlQuery ranked = db.exec(QStringLiteral("SELECT Weight FROM Ranking WHERE feeder = ? AND tag = ? AND date = ? "
                                                      "ORDER BY Weight, Count"),
                                       {r.feeder, r.tag, day}, {});
            QList<qint64> weights;
            while (ranked.next())
                weights << ranked.value(0).toLongLong();
            db.exec(QStringLiteral("UPDATE PigTable SET visits = visits + 1, occupancy = occupancy + ?, consumed = consumed + ? "
                                   "WHERE feeder = ? AND date = ? AND tag = ?"),
                    {double(r.exit - r.entry), r.consumed, r.feeder, day, r.tag}, {});
            if (!weights.isEmpty()) {
                // Takes the lower median: for n = 4 the index is 1 (second lowest); for n = 3 it
                // is also 1. With no ranked weights the row's weight is left as it was.
                const qsizetype n = weights.size();
                db.exec(QStringLiteral("UPDATE PigTable SET weight = ? WHERE feeder = ? AND date = ? AND tag = ?"),
                        {weights.at(n % 2 ? n / 2 : n / 2 - 1), r.feeder, day, r.tag}, {});
            }
        } else {
            // A missing bound counts as open. Otherwise the day must lie within ontest and offtest
            // inclusive for the new daily row to be on test.
            const bool onTest = (ontest.isEmpty() || day >= ontest) && (offtest.isEmpty() || day <= offtest);
            // The column order is feeder, date, tag, animal, consumed, visits, occupancy, weight,
            // ontest. A new row starts with one visit and the raw weight, even when that weight is
            // 0.
            db.exec(QStringLiteral("INSERT INTO PigTable VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                    {r.feeder, day, r.tag, animal, r.consumed, double(r.exit - r.entry), r.weight, onTest ? 1 : 0}, {});
        }
    }
    // The staging table is emptied so the next run starts from new events only.
    db.exec(QStringLiteral("DELETE FROM tmplog.tmplog"), {}, {});
}

// A day of mixed visits: several scales, short and zero tags, zero weights, equal weights, days
// out of order, and an animal that is off test.
QList<VisitEvent> mixedVisits(quint32 seed, int count)
{
    // A fixed seed gives the same list every time, so a test can build identical events for the
    // real run and the reference run. Days span Day1 to three days later, feeders are 1 or 2, and
    // one weight in five is 0. The other weights are 950 to 1000 in steps of 10, so equal weights
    // recur. Consumption is drawn from -50 to 399, so negative values occur.
    QRandomGenerator random(seed);
    const QStringList tags = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("0"),
                              QStringLiteral("000000000000013"), QStringLiteral("982000000000014")};
    QList<VisitEvent> events;
    for (int i = 0; i < count; ++i) {
        const QDate day = Day1.addDays(random.bounded(4));
        const qint64 weight = random.bounded(5) == 0 ? 0 : 950 + 10 * random.bounded(6);
        events << visit(1 + random.bounded(2), tags.at(random.bounded(tags.size())),
                        at(day, 6 + random.bounded(12), random.bounded(60)), weight, random.bounded(900),
                        random.bounded(-50, 400));
    }
    return events;
}

} // namespace

TEST_F(AnimalTest, FourVisitsTakeTheLowerMedianOfTheDaysWeights)
{
    // Worked example: the first visit weighs 0 and leaves weight 0. Then the lists [1000], [1000,
    // 1020] and [980, 1000, 1020] each give a lower median of 1000. The zero visit is never
    // ranked, leaving three Ranking rows.
    const QList<qint64> weights = {0, 1000, 1020, 980};
    const QList<qint64> expected = {0, 1000, 1000, 1000};
    for (int i = 0; i < weights.size(); ++i) {
        // Each visit is staged and summarised in its own run, so the daily row is updated across
        // runs rather than within one batch. The last two arguments are occupancy seconds and
        // consumption.
        stageEvents(db, {visit(1, QStringLiteral("5"), at(Day1, 8 + i), weights.at(i), 600, 100)});
        SummarizeEvents(db, progress);
        EXPECT_EQ(dump(db, QStringLiteral("SELECT weight, visits, occupancy, consumed FROM PigTable")),
                  QStringList{QStringLiteral("%1|%2|%3|%4").arg(expected.at(i)).arg(i + 1).arg(600 * (i + 1)).arg(100 * (i + 1))})
            << "after visit " << i + 1;
    }
    EXPECT_EQ(rankingRows(db).size(), 3);
}

TEST_F(AnimalTest, ANewTagGetsItsTagRowAndAnOnTestFirstDay)
{
    stageEvents(db, {visit(3, QStringLiteral("7"), at(Day1, 9), 0)});
    const SummarizeResult result = SummarizeEvents(db, progress);
    // folded counts the staged events that were summarised into the tables.
    EXPECT_EQ(result.folded, 1);
    // The tag row's test starts on the day of its first visit; the remaining columns are NULL.
    EXPECT_EQ(tagRows(db), QStringList{QStringLiteral("3|000000000000007|_000000000000007|2024-03-01|NULL|NULL")});
    EXPECT_EQ(dailyRows(db),
              QStringList{QStringLiteral("3|2024-03-01|000000000000007|_000000000000007|150|1|300|0|1")});
    // A first visit weighing 0 leaves no ranking row; the staging table is gone after a full run.
    EXPECT_TRUE(rankingRows(db).isEmpty());
    EXPECT_EQ(eventRows(db).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmplog.db"))));
}

TEST_F(AnimalTest, TheTestPeriodDecidesANewDaysOnTestFlag)
{
    // Tag 8's test period ends the day before Day1. Its visit on Day1 is therefore off test, and
    // its visit the day before is on test.
    const QString tag = normalizeTag(QStringLiteral("8"));
    db.exec(QStringLiteral("INSERT INTO TagTable (feeder, tag, animal, ontest, offtest) VALUES (1, ?, 'Sow 8', ?, ?)"),
            {tag, iso(Day1.addDays(-5)), iso(Day1.addDays(-1))}, {});
    // Tag 9 has an empty animal, so it is given the default id. Its test starts on Day1, and a
    // visit at 23:59 of Day1 still falls on that day.
    db.exec(QStringLiteral("INSERT INTO TagTable (feeder, tag, animal, ontest, offtest) VALUES (1, '000000000000009', '', ?, NULL)"),
            {iso(Day1)}, {});
    stageEvents(db, {visit(1, QStringLiteral("8"), at(Day1, 7), 1000), visit(1, QStringLiteral("8"), at(Day1.addDays(-1), 7), 990),
                     visit(1, QStringLiteral("9"), at(Day1, 23, 59), 1000)});
    SummarizeEvents(db, progress);
    EXPECT_EQ(dump(db, QStringLiteral("SELECT tag, date, animal, ontest FROM PigTable ORDER BY tag, date")),
              (QStringList{QStringLiteral("000000000000008|2024-02-29|Sow 8|1"),
                           QStringLiteral("000000000000008|2024-03-01|Sow 8|0"),
                           QStringLiteral("000000000000009|2024-03-01|_000000000000009|1")}));
}

TEST_F(AnimalTest, MatchesTheOneEventAtATimeRulesInAnyBatchSize)
{
    // Rows already in the tables before the run take part as well.
    db.exec(QStringLiteral("INSERT INTO TagTable VALUES (2, '000000000000012', 'Gilt 12', '2024-03-02', '2024-03-03', 'P1')"), {}, {});
    // The first 60 events are summarised in the fixture's tables, so the 300 events later meet
    // existing rows.
    stageEvents(db, mixedVisits(7, 60));
    SummarizeEvents(db, progress);
    const QList<VisitEvent> events = mixedVisits(11, 300);

    // The reference applies the same seeds and pre-existing tag row in its own folder, in two
    // event-by-event runs.
    QTemporaryDir referenceDir;
    AnimalDatabase reference;
    reference.SetAnimalDataPath(referenceDir.path(), true);
    reference.exec(QStringLiteral("INSERT INTO TagTable VALUES (2, '000000000000012', 'Gilt 12', '2024-03-02', '2024-03-03', 'P1')"), {}, {});
    stageEvents(reference, mixedVisits(7, 60));
    referenceSummarize(reference);
    stageEvents(reference, events);
    referenceSummarize(reference);
    const QStringList expected = allTables(reference);

    // Each batch size starts from a copy of the fixture's files, so every run begins from the
    // state left by the first 60 events. Batches of 1 and 7 cut through days and tags at many
    // points.
    for (int batch : {1, 7, DefaultSummarizeBatch}) {
        QTemporaryDir copyDir;
        AnimalDatabase copy;
        for (const QString &file : QDir(dir.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(path(file), QDir(copyDir.path()).filePath(file)));
        copy.SetAnimalDataPath(copyDir.path(), true);
        stageEvents(copy, events);
        // Each run gets its own fresh Progress.
        Progress quiet;
        const SummarizeResult result = SummarizeEvents(copy, quiet, batch);
        EXPECT_EQ(result.folded, events.size());
        EXPECT_EQ(allTables(copy), expected) << "batch " << batch;
    }
}

TEST_F(AnimalTest, ACancelInEitherPhaseKeepsTheRestForTheNextRun)
{
    const QList<VisitEvent> events = mixedVisits(3, 40);
    QTemporaryDir referenceDir;
    AnimalDatabase reference;
    reference.SetAnimalDataPath(referenceDir.path(), true);
    stageEvents(reference, events);
    referenceSummarize(reference);

    // A cancel in phase 1 still lets phase 2 fold the rows that reached EventLog.
    for (const QString &phase : {QStringLiteral("Computing daily totals"), QStringLiteral("Copying to Eventlog")}) {
        QTemporaryDir runDir;
        AnimalDatabase run;
        run.SetAnimalDataPath(runDir.path(), true);
        stageEvents(run, events);
        // CancelAt stops the run once the named phase reaches 15, and the batch size is 4.
        CancelAt cancel(phase, 15);
        const SummarizeResult first = SummarizeEvents(run, cancel, 4);
        EXPECT_GE(first.folded, 15) << phase.toStdString();
        EXPECT_LT(first.folded, events.size());
        // A cancel while computing daily totals leaves exactly 15 folded. A cancel while copying
        // folds just the rows that reached EventLog.
        EXPECT_EQ(first.folded, phase.startsWith(QLatin1String("Computing")) ? 15 : first.copied);
        EXPECT_EQ(first.remaining, events.size() - first.folded);
        // The staging file is kept so the second run can pick up the remaining events.
        EXPECT_TRUE(QFileInfo::exists(QDir(runDir.path()).filePath(QStringLiteral("tmplog.db"))));

        Progress again;
        // The second run must fold exactly the rest. The combined result must equal one
        // uninterrupted reference run, and the staging file must be gone.
        const SummarizeResult second = SummarizeEvents(run, again, 4);
        EXPECT_EQ(second.folded, events.size() - first.folded);
        EXPECT_EQ(allTables(run), allTables(reference)) << phase.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(runDir.path()).filePath(QStringLiteral("tmplog.db"))));
    }
}

TEST_F(AnimalTest, AFailedBatchFoldsNothingAndKeepsItsEvents)
{
    const QList<VisitEvent> events = mixedVisits(5, 30);
    stageEvents(db, events);
    // A real store failure in the middle of the run: the third batch meets a refusing trigger.
    db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON pigtable.PigTable "
                           "WHEN (SELECT COUNT(*) FROM pigtable.PigTable) >= 12 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"),
            {}, {});
    EXPECT_THROW(SummarizeEvents(db, progress, 5), DatabaseError);
    const qint64 left = db.value(QStringLiteral("SELECT COUNT(*) FROM tmplog.tmplog"), {}, {}).toLongLong();
    EXPECT_GT(left, 0);
    // A count that is a multiple of 5 shows that a failed batch returns to staging whole, while
    // batches folded before it are removed.
    EXPECT_EQ(left % 5, 0) << "whole batches only";

    db.exec(QStringLiteral("DROP TRIGGER temp.refuse"), {}, {});
    // With the trigger gone, the rerun must reach the same tables as a reference run that never
    // failed. The failed batch therefore left no partial writes.
    SummarizeEvents(db, progress, 5);
    QTemporaryDir referenceDir;
    AnimalDatabase reference;
    reference.SetAnimalDataPath(referenceDir.path(), true);
    stageEvents(reference, events);
    referenceSummarize(reference);
    EXPECT_EQ(allTables(db), allTables(reference));
}

TEST_F(AnimalTest, ImportingAnEventsFileTwiceCountsNothingTwice)
{
    const QDateTime now(QDate(2024, 3, 2), QTime(12, 0));
    const QString file = path(QStringLiteral("Events.dat"));
    // Each line holds scale, tag, entry time, exit time, entry weight, exit weight, platform
    // weight and top-up. The third line has a blank tag. The fourth starts on a day after now and
    // cannot be staged.
    const QString lines = QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d\n", 2, "123", at(Day1, 8), at(Day1, 8) + 240, 3000, 2800, 1012, 0)
        + QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d\n", 2, "123", at(Day1, 9), at(Day1, 9) + 60, 2800, 2700, 1016, 0)
        + QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d\n", 2, "", at(Day1, 10), at(Day1, 10) + 60, 2700, 2700, 0, 0)
        + QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d\n", 2, "123", at(QDate(2024, 3, 3), 8), at(QDate(2024, 3, 3), 9), 0, 0, 0, 0);
    writeAll(file, lines.toLatin1());

    ImportResult first = importEventsFile(db, file, now);
    EXPECT_EQ(first.staged, 3);
    EXPECT_EQ(first.notStageable, 1) << "the visit in the future";
    // A second import while the first is still staged adds nothing.
    EXPECT_EQ(importEventsFile(db, file, now).staged, 0) << "already staged";
    SummarizeEvents(db, progress);
    ImportResult again = importEventsFile(db, file, now);
    EXPECT_EQ(again.staged, 0);
    // After summarising, the same three visits are found in EventLog and counted as already
    // recorded.
    EXPECT_EQ(again.alreadyRecorded, 3);
    // The blank tag becomes the zero tag, with consumption 2700 - 2700 = 0. Tag 123 has two
    // visits, with consumption 200 + 100 = 300. Its weights 1012 and 1016 have a lower median of
    // 1012.
    EXPECT_EQ(dump(db, QStringLiteral("SELECT tag, visits, weight, consumed FROM PigTable ORDER BY tag")),
              (QStringList{QStringLiteral("000000000000000|1|0|0"), QStringLiteral("000000000000123|2|1012|300")}));

    // A non-numeric field must make the import throw an Error whose message names the line.
    writeAll(file, "  2 123 1709280000 1709280240 3000 2800 oops 0\n");
    try {
        importEventsFile(db, file, now);
        FAIL() << "a malformed line was accepted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("line 1"))) << e.message().toStdString();
    }
    // A first field of 300 is refused.
    EXPECT_THROW(parseEventsLine(QStringLiteral("300 123 1 2 3 4 5 6")), Error) << "address above 255";
}

TEST_F(AnimalTest, ImportRefusesNumbersNoVisitCanHoldAndDamagedLinesNamingTheLine)
{
    const QDateTime now(QDate(2024, 3, 2), QTime(12, 0));
    const QString file = path(QStringLiteral("Events.dat"));
    const QByteArray good = "  2             123 1709280000 1709280240  3000  2800  1012     0\n";
    const struct {
        QByteArray line;
        const char *said;
    } cases[] = {
        {"  2 123 1709280000 1709280240 9223372036854775807 2800 1012 0\n", "entry weight"},
        {"  2 123 -1 1709280240 3000 2800 1012 0\n", "entry time"},
        {"  2 123 1709280000 99999999999 3000 2800 1012 0\n", "exit time"},
        {"  2 123 1709280000 1709280240 3000 2800 70000 0\n", "platform weight"},
        {QByteArray("  2 123") + '\0' + QByteArray(" 1709280000 1709280240 3000 2800 1012 0\n"), "NUL"},
    };
    for (const auto &c : cases) {
        writeAll(file, good + c.line);
        try {
            importEventsFile(db, file, now);
            ADD_FAILURE() << "accepted " << c.line.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("line 2")) && e.message().contains(QLatin1String(c.said)))
                << e.message().toStdString();
        }
    }
    // Not even the good first line is staged, so the file is checked in full before anything is
    // written.
    EXPECT_FALSE(db.stagingExists()) << "a refused file stages nothing";
}

TEST_F(AnimalTest, AStagedRowNoVisitCanHoldIsSetAsideOnceAndTheOthersAreFolded)
{
    VisitEvent poison = visit(1, QStringLiteral("12"), at(Day1, 9), 1000);
    // Entry minus exit overflows qint64 here, so no visit can hold this row.
    poison.entryWeight = std::numeric_limits<qint64>::max();  // staged by other means
    poison.exitWeight = std::numeric_limits<qint64>::min();
    stageEvents(db, {visit(1, QStringLiteral("11"), at(Day1, 8), 1000), poison});

    const SummarizeResult first = SummarizeEvents(db, progress);
    EXPECT_EQ(first.rejected, 1);
    EXPECT_EQ(first.folded, 1);
    EXPECT_EQ(dump(db, QStringLiteral("SELECT tag, visits FROM PigTable")), QStringList{QStringLiteral("000000000000011|1")});
    // The poison row is moved out of staging as well, so no staging file remains.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmplog.db")))) << "nothing is left to retry";
    // rejected.db is attached under the alias kept to read its table, then detached again.
    db.attachFile(QStringLiteral("rejected.db"), QStringLiteral("kept"));
    EXPECT_EQ(dump(db, QStringLiteral("SELECT \"Tag No\", \"Pen No\" FROM kept.rejected")),
              QStringList{QStringLiteral("000000000000012|1")});
    db.detachFile(QStringLiteral("kept"));

    // The second run stages and rejects nothing, so a set-aside row is not retried.
    const SummarizeResult second = SummarizeEvents(db, progress);
    EXPECT_EQ(second.staged, 0);
    EXPECT_EQ(second.rejected, 0);
}

TEST_F(AnimalTest, TwoScalesLoggingAnUnreadTagInTheSameSecondKeepBothVisits)
{
    const QDateTime now(QDate(2024, 3, 2), QTime(12, 0));
    const QString file = path(QStringLiteral("Events.dat"));
    QString lines;
    // Two scales log the zero tag with the same entry and exit times. Each consumes 2700 - 2600 =
    // 100.
    for (int scale : {1, 2})
        lines += QString::asprintf("%3d %15s %10lld %10lld %5d %5d %5d %5d\n", scale, "0", at(Day1, 10),
                                   at(Day1, 10) + 60, 2700, 2600, 0, 0);
    writeAll(file, lines.toLatin1());

    EXPECT_EQ(importEventsFile(db, file, now).staged, 2);
    SummarizeEvents(db, progress);
    EXPECT_EQ(dump(db, QStringLiteral("SELECT feeder, visits, consumed FROM PigTable ORDER BY feeder")),
              (QStringList{QStringLiteral("1|1|100"), QStringLiteral("2|1|100")}));
    // Both visits are kept, because EventLog's key tells them apart by scale.
    EXPECT_EQ(eventRows(db).size(), 2);

    const ImportResult again = importEventsFile(db, file, now);
    EXPECT_EQ(again.staged, 0);
    EXPECT_EQ(again.alreadyRecorded, 2);
}

TEST(EventLogKey, AnEventLogMadeWithTheNarrowerKeyKeepsItsVisitsAndTakesTheScaleIntoItsKey)
{
    QTemporaryDir dir;
    {
        // A plain Qt connection writes an EventLog keyed on tag and entry time only. The enclosing
        // block destroys the query and the handle before the connection is removed.
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        old.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("EVENTLOG.DB")));
        ASSERT_TRUE(old.open());
        QSqlQuery query(old);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE EventLog (\"Tag No\" TEXT NOT NULL, \"Entry Time\" REAL NOT NULL, \"Exit Time\" REAL, "
            "\"Entry Weight\" REAL, \"Exit Weight\" REAL, \"Pig Weight\" REAL, \"Pen No\" REAL, TopupAmount REAL, "
            "PRIMARY KEY (\"Tag No\", \"Entry Time\"))")));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO EventLog VALUES ('000000000000000', 100, 160, 0, 0, 0, 1, 0)")));
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    AnimalDatabase db;
    // Opening with the create flag set must keep the old visit and widen the key.
    db.SetAnimalDataPath(dir.path(), true);
    // Same tag and entry time but scale 2: this is accepted now that the scale is part of the key.
    db.exec(QStringLiteral("INSERT INTO EventLog VALUES ('000000000000000', 100, 160, 0, 0, 0, 2, 0)"), {},
            QStringLiteral("EventLog"));
    EXPECT_EQ(dump(db, QStringLiteral("SELECT \"Pen No\" FROM EventLog ORDER BY 1")), (QStringList{"1", "2"}));
    // Only the exit time differs from the scale 2 row, so it is not part of the key.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO EventLog VALUES ('000000000000000', 100, 170, 0, 0, 0, 2, 0)"), {},
                         QStringLiteral("EventLog")),
                 KeyViolationError);
}

} // namespace pondra::test
