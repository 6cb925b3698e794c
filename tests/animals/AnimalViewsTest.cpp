/*
 * Checks the animal views against a temporary database opened by the AnimalTest fixture. The tests
 * cover tag row edits, moving and deleting animals, weight and feed summaries with the performance
 * fit, daily row edits and event queries. ViewsTest stages four visits and summarizes them into
 * the tables before each test. Edits that must fail run through expectFailure, which dumps every
 * table, requires an Error and then compares the tables, so a refused edit may leave no partial
 * change.
 */
#include "AnimalFixture.h"
#include "animals/EventQueries.h"
#include "animals/Performance.h"
#include "animals/Summarizer.h"
#include "animals/Tag.h"
#include "animals/TestControl.h"

namespace pondra::test {

namespace {

// Day 1 of every test; later days are offsets from it.
const QDate Day1(2024, 3, 1);

// Tag 5 visits scale 1 on days 1, 2 and 4; tag 6 on day 1; the summarization files them.
class ViewsTest : public AnimalTest {
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        // Weights are in tenths of a kilogram: tag 5 weighs 1000, 1010 and 1030 on days 1, 2 and
        // 4, and tag 6 weighs 900 on day 1.
        stageEvents(db, {visit(1, QStringLiteral("5"), at(Day1, 8), 1000), visit(1, QStringLiteral("5"), at(Day1.addDays(1), 8), 1010),
                         visit(1, QStringLiteral("5"), at(Day1.addDays(3), 8), 1030), visit(1, QStringLiteral("6"), at(Day1, 9), 900)});
        SummarizeEvents(db, progress);
    }
    // Compares against normalizeTag so that a short tag such as "5" matches the stored padded
    // form. Returns an empty TagRow when no tag matches.
    TagRow row(const QString &tag) const
    {
        for (const TagRow &r : tagRows(db, 1, false))
            if (r.tag == normalizeTag(tag))
                return r;
        return {};
    }
    QString expectFailure(const std::function<void()> &work)
    {
        // Snapshot of the daily, event, tag and ranking tables taken before the edit.
        const QStringList before = allTables(db);
        try {
            work();
        } catch (const Error &e) {
            EXPECT_EQ(allTables(db), before) << "a failed edit changed the tables";
            return e.message();
        }
        // Reached only when work returned without throwing.
        ADD_FAILURE() << "the edit was accepted";
        return {};
    }
};

TEST_F(ViewsTest, ATagRowEditCarriesIntoTheDailyRowsAndEventsOrChangesNothing)
{
    TagRow changed = row(QStringLiteral("5"));
    const TagRow old = changed;
    changed.tag = QStringLiteral("77");
    changed.animal = QStringLiteral("Sow 12");
    // Off test from day 2: days 1 and 2 keep ontest 1, and day 4 gets 0.
    changed.offTest = Day1.addDays(1);
    postTagRow(db, old, changed);
    EXPECT_EQ(dump(db, QStringLiteral("SELECT date, tag, animal, ontest FROM PigTable WHERE feeder = 1 AND animal = 'Sow 12' ORDER BY date")),
              (QStringList{QStringLiteral("2024-03-01|000000000000077|Sow 12|1"), QStringLiteral("2024-03-02|000000000000077|Sow 12|1"),
                           QStringLiteral("2024-03-04|000000000000077|Sow 12|0")}));
    // All three of tag 5's events move to the new tag.
    EXPECT_EQ(dump(db, QStringLiteral("SELECT COUNT(*) FROM EventLog WHERE \"Tag No\" = '000000000000077'")), QStringList{"3"});

    const TagRow renamed = row(QStringLiteral("77"));
    TagRow clash = row(QStringLiteral("6"));
    const TagRow six = clash;
    clash.animal = QStringLiteral("Sow 12");
    // Giving tag 6 the animal name now held by tag 77 is refused.
    EXPECT_EQ(expectFailure([&] { postTagRow(db, six, clash); }), QStringLiteral("Animal already exists"));
    clash = six;
    clash.tag = QStringLiteral("77");
    EXPECT_EQ(expectFailure([&] { postTagRow(db, six, clash); }), QStringLiteral("Tag already exists on that feeder"));
    // A tag of one space counts as blank.
    TagRow fresh{1, QStringLiteral(" "), {}, Day1, {}, {}};
    EXPECT_EQ(expectFailure([&] { postTagRow(db, std::nullopt, fresh); }), QStringLiteral("Tag may not be blank"));
    fresh.tag = QStringLiteral("9");
    fresh.onTest = {};
    EXPECT_EQ(expectFailure([&] { postTagRow(db, std::nullopt, fresh); }), QStringLiteral("On test date may not be left blank"));
    fresh.onTest = Day1;
    // With no animal name given, the new row's animal becomes an underscore plus the normalized
    // tag.
    EXPECT_EQ(postTagRow(db, std::nullopt, fresh).animal, QStringLiteral("_000000000000009"));
    // The refused edits left the renamed row untouched.
    EXPECT_EQ(row(QStringLiteral("77")).animal, renamed.animal);
}

TEST_F(ViewsTest, MovingAnAnimalMovesItsRowsAndDeletingRemovesAllItsData)
{
    const TagRow five = row(QStringLiteral("5"));
    TagRow taken{2, QStringLiteral("5"), QStringLiteral("other"), Day1, {}, {}};
    postTagRow(db, std::nullopt, taken);
    // Feeder 2 already holds tag 5, so the move is refused; deleting that row clears the way.
    EXPECT_EQ(expectFailure([&] { moveAnimal(db, five, 2); }), QStringLiteral("Tag already exists on that feeder"));
    deleteAnimal(db, tagRows(db, 2, false).at(0));

    // The animal's daily rows and events follow it to feeder 3.
    moveAnimal(db, five, 3);
    EXPECT_EQ(dump(db, QStringLiteral("SELECT DISTINCT feeder FROM PigTable WHERE tag = '000000000000005'")), QStringList{"3"});
    EXPECT_EQ(dump(db, QStringLiteral("SELECT DISTINCT \"Pen No\" FROM EventLog WHERE \"Tag No\" = '000000000000005'")),
              QStringList{"3"});
    EXPECT_EQ(tagRows(db, 3, false).size(), 1);
    // Scale 1 stays listed because tag 6 is still on it.
    EXPECT_EQ(tagScales(db), (QList<int>{1, 3}));

    EXPECT_EQ(dump(db, QStringLiteral("SELECT DISTINCT feeder FROM Ranking WHERE tag = '000000000000005'")), QStringList{"1"})
        << "ranking rows stay";
    // Adds a Ranking row on feeder 3 for the moved tag, so the delete below can be seen removing
    // it.
    db.exec(QStringLiteral("INSERT INTO Ranking (feeder, tag, date, Weight, Count, animal) VALUES (3, '000000000000005', '2024-03-09', 1, 999, 'x')"),
            {}, QStringLiteral("Ranking"));
    deleteAnimal(db, tagRows(db, 3, false).at(0));
    // Daily rows, events and tag rows of tag 5, plus Ranking rows of feeder 3, must together count
    // 0.
    EXPECT_EQ(dump(db, QStringLiteral("SELECT (SELECT COUNT(*) FROM PigTable WHERE tag = '000000000000005') + "
                                      "(SELECT COUNT(*) FROM EventLog WHERE \"Tag No\" = '000000000000005') + "
                                      "(SELECT COUNT(*) FROM Ranking WHERE feeder = 3) + "
                                      "(SELECT COUNT(*) FROM TagTable WHERE tag = '000000000000005')")),
              QStringList{"0"});
    EXPECT_EQ(tagRows(db, 1, false).size(), 1) << "the other animal stays";
}

TEST_F(AnimalTest, PerformanceFiguresOfACraftedAnimal)
{
    const QString animal = QStringLiteral("A1");
    // On-test weighed days 1, 3 and 6 weigh 100.0, 104.0 and 110.0 kg; day 2 is weighed off test;
    // day 4 has feed but no weight.
    const QList<DailyRow> rows{{1, animal, QStringLiteral("5"), Day1, 0, 3, 600, 1000, 1},
                               {1, animal, QStringLiteral("5"), Day1.addDays(1), 0, 2, 300, 1500, 0},
                               {1, animal, QStringLiteral("5"), Day1.addDays(2), 0, 4, 900, 1040, 1},
                               {1, animal, QStringLiteral("5"), Day1.addDays(3), 0, 1, 60, 0, 1},
                               {1, animal, QStringLiteral("5"), Day1.addDays(5), 0, 2, 240, 1100, 1}};
    // saveDailyRow with no old row inserts.
    for (const DailyRow &r : rows)
        saveDailyRow(db, std::nullopt, r);
    // Sets consumed to 2500 on every row directly, bypassing saveDailyRow; the next test shows
    // that saveDailyRow writes consumed as 0.
    db.exec(QStringLiteral("UPDATE PigTable SET consumed = 2500"), {}, QStringLiteral("PigTable"));

    // With factor 1.0 the weights read in kilograms (1000 tenths → 100.0). Days on test run from
    // day 1 to day 6 inclusive, which is 6, so ADG is 10 / 6 = 1.667.
    const WeightSummary weight = weightSummary(db, 1, animal, 1.0);
    EXPECT_DOUBLE_EQ(weight.startWeight, 100.0);
    EXPECT_DOUBLE_EQ(weight.endWeight, 110.0);
    EXPECT_DOUBLE_EQ(weight.gain, 10.0);
    EXPECT_EQ(weight.daysOnTest, 6);
    EXPECT_EQ(QString::number(weight.adg, 'f', 3), QStringLiteral("1.667"));
    const FeedSummary feed = feedSummary(db, 1, animal, 1.0);
    // Only the four on-test days count. Visits are 3 + 4 + 1 + 2 = 10 and occupancy is 600 + 900 +
    // 60 + 240 = 1800. Consumed is 4 × 2500, read as 10.0, so ADFI is 10.0 / 4 = 2.5.
    EXPECT_EQ(feed.recordedDays, 4);
    EXPECT_EQ(feed.totalVisits, 10);
    EXPECT_DOUBLE_EQ(feed.totalOccupancy, 1800);
    EXPECT_DOUBLE_EQ(feed.totalConsumed, 10.0);
    EXPECT_DOUBLE_EQ(feed.adfi, 2.5);
    // Feed conversion is ADFI divided by ADG.
    EXPECT_DOUBLE_EQ(feedConversion(feed, weight), 2.5 / (10.0 / 6));
    // The factor scales the gain: 10 × 2.2 = 22.
    EXPECT_DOUBLE_EQ(weightSummary(db, 1, animal, 2.2).gain, 22.0);
    EXPECT_FALSE(feedSummary(db, 1, QStringLiteral("nobody"), 1.0).present);
    // An absent animal's feed summary gives a conversion of 0.
    EXPECT_EQ(feedConversion(feedSummary(db, 1, QStringLiteral("nobody"), 1.0), weight), 0.0);

    // The line through (1, 100), (3, 104), (6, 110) and the 150 kg of day 2 lies 28 % under that
    // day and 16 % over day 1: with 20 % allowed, day 2 alone is a likely misread.
    FitOptions options;
    options.targetWeight = 120.0;
    options.misreadPercent = 20;
    const PerformanceFit fit = fitPerformance(dailyRowsOf(db, 1, animal), options);
    ASSERT_TRUE(fit.line.has_value());
    EXPECT_EQ(fit.misreads, QList<QDate>{Day1.addDays(1)});
    EXPECT_FALSE(fit.targetDate.has_value()) << "a falling line reaches no target";
    options.filter = true;
    options.filterPercent = 12;
    // With a 12 % filter only days 3 and 6 stay on the line, giving (110 − 104) / 3 = 2.0 a day.
    const PerformanceFit filtered = fitPerformance(dailyRowsOf(db, 1, animal), options);
    ASSERT_TRUE(filtered.line.has_value());
    EXPECT_NEAR(filtered.line->slope, 2.0, 1e-9) << "the filtered line runs through days 3 and 6";
    ASSERT_TRUE(filtered.targetDate.has_value());
    EXPECT_EQ(*filtered.targetDate, Day1.addDays(10)) << "110 kg on day 6 plus 2 kg a day reaches 120 kg on day 11";
}

TEST_F(AnimalTest, DailyRowEditsStoreNoFeedAndTheWeightInTenthsOfAKilogram)
{
    DailyRow day{1, QStringLiteral("A1"), QStringLiteral("5"), Day1, 0, 3, 600, 1000, 0};
    saveDailyRow(db, std::nullopt, day);
    db.exec(QStringLiteral("UPDATE PigTable SET consumed = 2500"), {}, QStringLiteral("PigTable"));
    DailyRow edited = day;
    // Normalized so that the stored row is found as the old row.
    edited.tag = normalizeTag(day.tag);
    // 50.0 at factor 2.2 stores as 500 / 2.2 = 227.27, kept as 227.
    edited.weight = storedWeight(50.0, 2.2);
    saveDailyRow(db, edited, edited);
    toggleOnTest(db, edited);
    // The edit wrote consumed back to 0 despite the 2500 set above, and the toggle turned ontest
    // from 0 to 1.
    EXPECT_EQ(dailyRows(db), QStringList{QStringLiteral("1|2024-03-01|000000000000005|A1|0|3|600|227|1")});
    toggleOnTest(db, edited);
    // A second toggle turns it back to 0.
    EXPECT_EQ(dailyRowsOf(db, 1, QStringLiteral("A1")).at(0).onTest, 0);

    DailyRow second = edited;
    second.date = Day1.addDays(1);
    saveDailyRow(db, std::nullopt, second);
    // Moving the day-2 row onto day 1 collides with the existing row and throws.
    EXPECT_THROW(saveDailyRow(db, second, edited), Error) << "a day taken twice";
    deleteDailyRow(db, second);
    EXPECT_EQ(dailyRows(db).size(), 1);
}

TEST_F(AnimalTest, EventQueriesFilterByDayEditTheWeightAndDeleteOneVisit)
{
    const QDate day(2024, 3, 1);
    // 23:59:59 of the day. A one-second visit starts there, and another starts a second later, at
    // the next day's midnight.
    const qint64 lastSecond = at(day, 23, 59) + 59;
    stageEvents(db, {visit(1, QStringLiteral("5"), lastSecond, 1000, 1), visit(1, QStringLiteral("5"), lastSecond + 1, 1010),
                     visit(1, QStringLiteral("6"), at(day, 8), 900), visit(2, QStringLiteral("5"), at(day, 9), 950)});
    SummarizeEvents(db, progress);

    // Scale 1, no tag and that day give tag 5's last-second visit and tag 6's 08:00 visit.
    const QList<LoggedEvent> ofDay = loggedEvents(db, {1, {}, day});
    ASSERT_EQ(ofDay.size(), 2);
    EXPECT_EQ(ofDay.at(0).visit.entryTime, lastSecond) << "newest first, the next day's 00:00 left out";
    EXPECT_EQ(ofDay.at(1).visit.tag, normalizeTag(QStringLiteral("6")));
    const QList<LoggedEvent> zoom = loggedEvents(db, {1, QStringLiteral("5"), day});
    ASSERT_EQ(zoom.size(), 1);
    // Scale 0 with no day gives tag 5's visits on both scales, 3 in all.
    EXPECT_EQ(loggedEvents(db, {0, QStringLiteral("5"), {}}).size(), 3);
    EXPECT_EQ(eventScales(db), (QList<int>{1, 2}));

    const VisitKey key = visitKey(zoom.at(0).visit);
    // The event's weight is stored as 50 × 10 / 2.2 and read back unrounded.
    setEventWeight(db, key, 50.0, 2.2);
    EXPECT_DOUBLE_EQ(loggedEvents(db, {1, QStringLiteral("5"), day}).at(0).pigWeight, 500.0 / 2.2);
    const QStringList daily = dailyRows(db);
    // Deleting an event leaves the daily rows as they were.
    deleteEvents(db, {key});
    EXPECT_TRUE(loggedEvents(db, {1, QStringLiteral("5"), day}).isEmpty());
    // An empty filter returns the three events that remain.
    EXPECT_EQ(loggedEvents(db, {}).size(), 3);
    EXPECT_EQ(dailyRows(db), daily);
}

} // namespace
} // namespace pondra::test
