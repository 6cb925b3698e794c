/*
 * Checks the growth chart: fitting lines to percentile weights over a date range, and choosing the
 * shown and fitted ranges from mode settings. It also checks building the axes and the table of
 * shown groups, and deleting a scale's visible days from a data file. growingPen supplies a pen
 * whose median rises by one class, 0.2 kg, each day, so slopes and weights can be worked out by
 * hand. The choices go into buildGrowth, and its chart then feeds growthTable and visibleFitRange.
 */
#include "analysis/Formats.h"
#include "analysis/Growth.h"

#include "AnalysisFixtures.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
// Days 0..n-1 whose median weight rises by one class (0.2 kg) a day from 50.0 kg.
TScaleList growingPen(int days)
{
    QList<TScaleRecord> records;
    for (int d = 0; d < days; ++d)
        records.append(test::hitsRecord(1, day(d), {{200 + d - 5, 4}, {200 + d, 4}, {200 + d + 5, 4}}, 20));
    return test::listOf({test::scaleOf(1, records)});
}
} // namespace

TEST(Growth, PercentileWeightsInOneWalkAgreeWithPercentileWeight)
{
    // A fixed seed keeps the 50 random records the same on every run.
    QRandomGenerator random(7);
    QList<int> percents;
    for (int p = 0; p <= 100; ++p)
        percents.append(p);
    for (int r = 0; r < 50; ++r) {
        TScaleRecord record;
        for (int k = 0; k < 6; ++k)
            record.DailyHits.add(int(random.bounded(800)), int(random.bounded(20)));
        // bounded(3) - 1 is -1, 0 or 1, so the stored count can differ from the sum of hits by one
        // in either direction.
        record.DailyHitCount = int(record.DailyHits.sum()) + int(random.bounded(3)) - 1;  // at times off by one
        // percentileWeights must match PercentileWeight for every percent from 0 to 100.
        const QList<int> weights = percentileWeights(record, percents);
        for (int p = 0; p <= 100; ++p)
            ASSERT_EQ(weights[p], record.PercentileWeight(p)) << "record " << r << " percent " << p;
    }
}

TEST(Growth, ShowAndFittingModesCountTheirDays)
{
    const double today = day(100), first = day(0), last = day(90);
    struct Case {
        int mode;
        double showFrom, showTo, fitFrom, fitTo;
    } cases[] = {
        {GrowthChoices::AllData, first, last, first, last},
        {GrowthChoices::Past1Week, day(83), last, day(94), today},  // fitting spans 7 days with today
        {GrowthChoices::Past2Weeks, day(76), last, day(87), today},
        {GrowthChoices::Past3Weeks, day(69), last, day(80), today},
        {GrowthChoices::DateRange, day(5), day(6), day(7), day(8)},  // left as they were
    };
    for (const Case &c : cases) {
        GrowthChoices choices;
        choices.showMode = choices.regressMode = c.mode;
        choices.showFrom = day(5), choices.showTo = day(6), choices.regressFrom = day(7), choices.regressTo = day(8);
        // Show modes count back from the last data day, so one week before day 90 is day 83.
        // Fitting modes count back from today so the range holds seven days including today, day
        // 94 to day 100.
        applyShowMode(choices, last, first, last);  // a chart exists: from the last day with data
        applyFittingMode(choices, today, first, last);
        EXPECT_EQ(choices.showFrom, c.showFrom) << c.mode;
        EXPECT_EQ(choices.showTo, c.showTo) << c.mode;
        EXPECT_EQ(choices.regressFrom, c.fitFrom) << c.mode;
        EXPECT_EQ(choices.regressTo, c.fitTo) << c.mode;
    }
}

TEST(Growth, FromDateGuardAndRestoredDates)
{
    double from = day(9);
    // A from date one day before the to date moves back to two days before it, while one three
    // days before stays.
    guardFromDate(from, day(10));
    EXPECT_EQ(from, day(8));
    from = day(7);
    guardFromDate(from, day(10));
    EXPECT_EQ(from, day(7));

    GrowthChoices restored;  // nothing saved yet
    restored.showMode = GrowthChoices::DateRange;
    // With no saved dates, the to dates take the given day.
    restoreGrowthDates(restored, day(100));
    EXPECT_EQ(restored.regressTo, day(100));
    EXPECT_EQ(restored.showTo, day(100));
    restored.showFrom = day(1), restored.showTo = day(2);
    restoreGrowthDates(restored, day(100));
    EXPECT_EQ(restored.showTo, day(2)) << "a saved date range stays";
}

TEST(Growth, BuildFitsTheGroupsAndSetsTheAxes)
{
    const TScaleList scales = growingPen(30);
    GrowthChoices choices;
    choices.regressFrom = day(20);
    // Fitting from day 20 to beyond the end uses points 20 to 29 of the 30.
    choices.regressTo = day(500);  // beyond the last point: fits up to it
    choices.showFrom = day(-10);   // before the first data day
    choices.showTo = day(40);
    const GrowthChart chart = buildGrowth(scales, choices, test::kilograms());

    EXPECT_EQ(chart.points[0]->name, QStringLiteral("Percentile50"));
    EXPECT_EQ(chart.points[1]->title, QStringLiteral("3rd Q"));
    EXPECT_EQ(chart.points[0]->points.size(), 30);
    // The median rises one 0.2 kg class a day, so its line's slope is 0.2.
    EXPECT_NEAR(chart.lines[0].Slope(), 0.2, 1e-9);
    EXPECT_EQ(chart.lines[0].StartIndex(), 20);
    EXPECT_EQ(chart.lines[0].EndIndex(), 29);
    EXPECT_TRUE(chart.lines[2].visible());
    // The fourth group's points and line are hidden by default.
    EXPECT_FALSE(chart.points[3]->visible);
    EXPECT_FALSE(chart.lines[3].visible());
    EXPECT_EQ(chart.lastMedianDay(), day(29));

    // showFrom lies before the data, so the axis starts at the first data day instead, with half a
    // day added at each end.
    EXPECT_EQ(chart.dateAxis.minimum, day(0) - 0.5) << "starts at the first data day";
    EXPECT_EQ(chart.dateAxis.maximum, day(40) + 0.5) << "ends at ShowTo";
    // The heavies' line at ShowTo (day 40) raises the weight axis above every point.
    EXPECT_EQ(chart.weightAxis.maximum, std::trunc(chart.lines[1].WeightAt(day(40))) + 0.5);
    EXPECT_EQ(chart.weightAxis.title, QStringLiteral("Weight (kgs)"));
    EXPECT_EQ(chart.caption, QStringLiteral("Animal Growth - Pen 1"));
}

TEST(Growth, ShowRangeInsideTheDataStartsTheAxisThere)
{
    GrowthChoices choices;
    choices.showFrom = day(10);
    choices.showTo = day(20);
    const GrowthChart chart = buildGrowth(growingPen(30), choices, test::kilograms());
    EXPECT_EQ(chart.dateAxis.minimum, day(10) - 0.5);
    EXPECT_EQ(chart.dateAxis.maximum, day(20) + 0.5);
}

TEST(Growth, TableHasAColumnPerShownGroupAndRowsWithinTheDateAxis)
{
    GrowthChoices choices;
    choices.showFrom = day(10);
    choices.showTo = day(12);
    // Hiding Heavies removes its column. Custom1 is shown at percentile 90 and gets a wider column
    // of 120.
    choices.groups[GrowthChoices::Heavies].shown = false;  // hides its points and line
    choices.groups[GrowthChoices::Custom1] = {true, true, false, false, 90};
    const GrowthChart chart = buildGrowth(growingPen(30), choices, test::kilograms());
    const TextTable table = growthTable(chart, choices);
    EXPECT_EQ(table.header, QStringList({QStringLiteral("Date "), QStringLiteral("Median"), QStringLiteral("Lights"),
                                         QStringLiteral("Custom 90%")}));
    EXPECT_EQ(table.columnWidths, QList<int>({100, 100, 100, 120}));
    // The date axis from day 10 to day 12 gives three rows. Worked row: the median on day 10 is
    // 49.8 + 2.0 = 51.8.
    ASSERT_EQ(table.rows.size(), 3);
    // Median 49.8 kg + 0.2 kg a day, lights and the 90th percentile one class either side.
    EXPECT_EQ(table.rows[0], QStringList({formats::date(day(10)), QStringLiteral("51.8"), QStringLiteral("50.8"),
                                          QStringLiteral("52.8")}));
    EXPECT_EQ(chart.points[GrowthChoices::Custom1]->title, QStringLiteral("90 Percentile"));
}

TEST(Growth, PredictorConfiguresTheCustomLineAndFittingRange)
{
    GrowthChoices choices;
    // The predictor dates lose their fraction, so 3.7 becomes day 3 and 9.2 becomes day 9.
    configureFromPredictor(choices, true, 60, day(3) + 0.7, day(9) + 0.2);
    EXPECT_TRUE(choices.groups[GrowthChoices::Custom1].shown);
    EXPECT_FALSE(choices.groups[GrowthChoices::Custom1].points);
    EXPECT_TRUE(choices.groups[GrowthChoices::Custom1].line);
    EXPECT_EQ(choices.percentile(GrowthChoices::Custom1), 60);
    EXPECT_EQ(choices.regressMode, GrowthChoices::DateRange);
    EXPECT_EQ(choices.regressFrom, day(3));
    EXPECT_EQ(choices.regressTo, day(9));
    // Custom2's points stay disabled.
    EXPECT_EQ(growthEnabling(choices)[GrowthChoices::Custom2].points, false);
    // ADG is written with two decimals, followed by the unit per day.
    EXPECT_EQ(adgText(QStringLiteral("Median"), 1.5, QStringLiteral("lbs")), QStringLiteral("Median: ADG = 1.50 lbs/day"));
}

TEST(Growth, BestFitOfTheVisibleDaysAndDeletingThem)
{
    const GrowthChart chart = buildGrowth(growingPen(30), {}, test::kilograms());
    // The points of days 4 to 9 lie inside the window, so the fit range spans exactly those days.
    const std::optional<Span> range = visibleFitRange(*chart.points[0], day(4) - 0.5, day(9) + 0.5);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->least, day(4));
    EXPECT_EQ(range->most, day(9));
    EXPECT_FALSE(visibleFitRange(*chart.points[0], day(4) - 0.5, day(4) + 0.5)) << "one visible day fits nothing";

    TScaleRecords dataFile;
    for (int d = 0; d < 5; ++d) {
        dataFile.append(test::hitsRecord(1, day(d), {{5, 1}}));
        dataFile.append(test::hitsRecord(2, day(d), {{5, 1}}));
    }
    // Three of scale 1's days fall within days 1 to 3 and are removed. That leaves 7 of the 10
    // records and marks the file modified.
    EXPECT_EQ(deleteVisibleDays(dataFile, 1, day(1), day(3)), 3);
    EXPECT_EQ(dataFile.count(), 7);
    EXPECT_TRUE(dataFile.Modified());
    EXPECT_EQ(dataFile.IndexOfScaleDay(1, day(2)), -1);
    EXPECT_GE(dataFile.IndexOfScaleDay(2, day(2)), 0) << "another scale's days stay";
}
