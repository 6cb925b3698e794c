/*
 * Tests range bounds, range deletion with undo, and re-summarizing daily rows from events. The
 * fixture stages 36 visits and summarizes them into 12 daily rows. They come from two scales, tags
 * 21 and 22, three days, and hours 7, 12 and 18. Tests compare the row strings from eventRows and
 * dailyRows before and after each operation. These strings are joined with "|".
 */
#include "AnimalFixture.h"

#include "animals/Maintenance.h"
#include "animals/Summarizer.h"

#include <QFileInfo>

namespace pondra::test {

namespace {

const QDate Day1(2024, 4, 1);

// Two scales, two animals each, three days of visits, summarized.
class MaintenanceTest : public AnimalTest {
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        QList<VisitEvent> events;
        for (int day = 0; day < 3; ++day)
            for (int scale : {1, 2})
                for (const QString &tag : {QStringLiteral("21"), QStringLiteral("22")})
                    for (int hour : {7, 12, 18})
                        events << visit(scale, tag, at(Day1.addDays(day), hour, scale), 1000 + 10 * day + hour, 120 + hour, 90 + hour);
        stageEvents(db, events);
        SummarizeEvents(db, progress);
    }

    // A range selecting one scale and one day.
    AnimalRange scaleDay(int scale, const QDate &day) const
    {
        AnimalRange range;
        range.selected = range.scaleChecked = range.dateChecked = true;
        range.scales = {scale, scale};
        range.dates = {day, day};
        return range;
    }
};

} // namespace

TEST_F(MaintenanceTest, RangeBoxesStartFromTheTablesExtremes)
{
    const RangeBounds events = eventRangeBounds(db);
    EXPECT_EQ(events.scales.from, 1);
    EXPECT_EQ(events.scales.to, 2);
    EXPECT_EQ(events.tags.from, QStringLiteral("000000000000021"));
    EXPECT_EQ(events.dates.from, Day1);
    EXPECT_EQ(events.dates.to, Day1.addDays(2));
    const RangeBounds daily = dailyRangeBounds(db);
    // The summarizer names the animal of tag 22 "_000000000000022".
    EXPECT_EQ(daily.animals.to, QStringLiteral("_000000000000022"));
    EXPECT_EQ(daily.dates.to, Day1.addDays(2));
    db.exec(QStringLiteral("DELETE FROM EventLog"), {}, {});
    // With EventLog empty, the tag bound falls back to "0" and the date bound is invalid.
    EXPECT_EQ(eventRangeBounds(db).tags.from, QStringLiteral("0"));
    EXPECT_FALSE(eventRangeBounds(db).dates.from.isValid());
}

TEST_F(MaintenanceTest, DeletingOneScalesDayOfEventsAndUndoingBringsExactlyThoseBack)
{
    const QStringList before = eventRows(db);
    const QStringList daily = dailyRows(db);
    // Scale 2 on day 2 holds two tags × three hours = 6 events, all saved for undo before
    // deletion.
    const DeleteResult deleted = deleteRange(db, AnimalTable::EventLog, scaleDay(2, Day1.addDays(1)), progress);
    EXPECT_EQ(deleted.saved, 6);
    EXPECT_EQ(deleted.deleted, 6);
    EXPECT_EQ(eventRows(db).size(), before.size() - 6);
    EXPECT_EQ(dailyRows(db), daily) << "deleting events leaves the daily rows";
    EXPECT_TRUE(hasDeleteUndo(db, AnimalTable::EventLog));

    EXPECT_EQ(undoDelete(db, AnimalTable::EventLog), 6);
    EXPECT_EQ(eventRows(db), before);
    EXPECT_FALSE(hasDeleteUndo(db, AnimalTable::EventLog));
    // The undo data was used up, so a second undo throws.
    EXPECT_THROW(undoDelete(db, AnimalTable::EventLog), DatabaseError);
}

TEST_F(MaintenanceTest, ACancelledDeleteOfAllDailyRowsIsUndoneCompletely)
{
    const QStringList before = dailyRows(db);
    CancelAt cancel(QString(), 5);
    AnimalRange all;  // "All": the whole table
    // All 12 rows are saved before any deletion; the cancel comes after 5 deletions.
    const DeleteResult deleted = deleteRange(db, AnimalTable::PigTable, all, cancel);
    EXPECT_EQ(deleted.saved, before.size());
    EXPECT_EQ(deleted.deleted, 5);
    EXPECT_TRUE(deleted.cancelled);
    EXPECT_EQ(dailyRows(db).size(), before.size() - 5);
    // Undo brings back only the 5 rows that were actually deleted.
    EXPECT_EQ(undoDelete(db, AnimalTable::PigTable), 5);
    EXPECT_EQ(dailyRows(db), before);
}

TEST_F(MaintenanceTest, ReSummarizingARangeRebuildsItsDaysFromTheEvents)
{
    const QStringList before = dailyRows(db);
    const QStringList events = eventRows(db);
    // A hand edit on day 2 of scale 1, and one on scale 2 outside the range.
    db.exec(QStringLiteral("UPDATE PigTable SET visits = 99, weight = 5, consumed = 0 WHERE feeder = 1 AND date = ?"),
            {Day1.addDays(1).toString(Qt::ISODate)}, {});
    db.exec(QStringLiteral("UPDATE PigTable SET visits = 77 WHERE feeder = 2 AND date = ?"), {Day1.toString(Qt::ISODate)}, {});
    AnimalRange range = scaleDay(1, Day1.addDays(1));
    range.dates.to = Day1.addDays(2);
    const ReSummarizeResult result = reSummarize(db, range, progress);
    // Scale 1 on days 2 and 3 holds 12 events; its 4 daily rows, two tags × two days, are saved
    // before rebuilding.
    EXPECT_EQ(result.events, 12);
    EXPECT_EQ(result.dailyRowsSaved, 4);
    EXPECT_EQ(result.summary.folded, 12);
    EXPECT_EQ(eventRows(db), events);

    QStringList expected = before;
    // The expected rows are the first summary with scale 2's day 1 visits changed from 3 to 77.
    // The scale 1 edit, inside the range, is rebuilt away.
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^(2\\|2024-04-01\\|[^|]*\\|[^|]*\\|[^|]*)\\|3\\|")),
                              QStringLiteral("\\1|77|"));
    EXPECT_EQ(dailyRows(db), expected) << "rebuilt days equal the first summary; scale 2 keeps its edit";
    // The staging file used for the rebuild is gone afterwards.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmplog.db"))));

    // Undo keeps the rebuilt rows (their keys exist) and brings back rows of days not rebuilt.
    db.exec(QStringLiteral("DELETE FROM EventLog WHERE \"Pen No\" = 1 AND \"Tag No\" = '000000000000022'"), {}, {});
    reSummarize(db, range, progress);
    EXPECT_EQ(dailyRows(db).size(), before.size() - 2);
    EXPECT_TRUE(hasReSummarizeUndo(db));
    // Undo restores those two rows, keeping the rebuilt ones whose keys already exist.
    EXPECT_EQ(undoReSummarize(db), 2);
    EXPECT_EQ(dailyRows(db), expected);
    EXPECT_FALSE(hasReSummarizeUndo(db));
}

TEST_F(MaintenanceTest, ReSummarizingWithEventsStillStagedCountsEachOnce)
{
    const QStringList before = dailyRows(db);
    // A transfer left a visit staged (already in EventLog after phase 1, not yet folded).
    const VisitEvent waiting = visit(1, QStringLiteral("21"), at(Day1, 20), 1100);
    stageEvents(db, {waiting});
    // The staged visit is now both in EventLog and still in staging.
    db.exec(QStringLiteral("INSERT INTO EventLog SELECT * FROM tmplog.tmplog"), {}, {});

    AnimalRange range = scaleDay(1, Day1);
    const ReSummarizeResult result = reSummarize(db, range, progress);
    // Seven is scale 1's six events on day 1 plus the waiting one, counted once, so tag 21 shows 3
    // + 1 visits.
    EXPECT_EQ(result.summary.folded, 7);
    EXPECT_EQ(db.value(QStringLiteral("SELECT visits FROM PigTable WHERE feeder = 1 AND date = ? AND tag = '000000000000021'"),
                       {Day1.toString(Qt::ISODate)}, {}).toInt(),
              4);

    // A cancel while the daily rows go changes nothing.
    const QStringList now = dailyRows(db);
    CancelAt cancel(QString(), 2);
    AnimalRange all;
    const ReSummarizeResult cancelled = reSummarize(db, all, cancel);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(dailyRows(db), now);
    // 36 fixture events plus the waiting one; the cancel removed none.
    EXPECT_EQ(eventRows(db).size(), 37);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tmplog.db"))));
    // The waiting visit added by the earlier re-summarize keeps the rows different from the first
    // summary.
    EXPECT_NE(now, before);
}

} // namespace pondra::test
