/*
 * Checks the market predictor in four parts: counting percentile lines under and over a weight
 * window, turning those counts into estimated head or percentages, filling in and moving forward
 * the chosen options, and the whole forecast applyMarket builds from daily hit records. The
 * helpers build a weight array with one entry per percentile line and a one-pen scale list whose
 * weighings climb by a fixed number of classes each day. They also build a set of options with a
 * 60 to 70 window, 7 fitting days, the median line and a chosen date range.
 */
#include "analysis/MarketPredictor.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
std::array<double, PercentileLines> ramp(double from, double step)
{
    std::array<double, PercentileLines> weights{};
    for (int j = 0; j < PercentileLines; ++j)
        weights[j] = from + j * step;
    return weights;
}

// 100 weighings spread one per class from class `first`, on each of `days` days, `step` classes
// heavier each day; inventory 37.
TScaleList spreadPen(int days, int first = 200, int step = 1)
{
    QList<TScaleRecord> records;
    for (int d = 0; d < days; ++d) {
        TScaleRecord record = test::hitsRecord(1, day(d), {}, 37);
        // Classes first + d × step through 99 classes above it each get one weighing, so every
        // percentile moves by step classes a day.
        for (int k = 0; k < 100; ++k)
            record.DailyHits.add(first + d * step + k, 1);
        record.DailyHitCount = 100;
        records.append(record);
    }
    return test::listOf({test::scaleOf(1, records)});
}

MarketChoices marketChoices(double begin, double end, int step)
{
    MarketChoices choices;
    choices.low = 60;
    choices.high = 70;
    choices.regressDays = 7;
    choices.percentile = 50;
    choices.beginDate = begin;
    choices.endDate = end;
    choices.dateStep = step;
    return choices;
}
} // namespace

TEST(MarketPredictor, UnderAndOverWalksIgnoreTheirOuterPercentiles)
{
    struct Case {
        const char *what;
        std::array<double, PercentileLines> weights;
        double low, high;
        int under, over;
    } cases[] = {
        {"all above the window", ramp(300, 1), 250, 270, 0, 99},
        {"all below the window", ramp(100, 1), 250, 270, 100, 0},
        {"percentiles 0 and 1 never count as under", ramp(249, 1), 250, 270, 0, 78},
        {"inside the window", ramp(200, 1), 250, 270, 50, 29},
        {"all inside the window", ramp(250, 0.2), 250, 270, 0, 0},
    };
    for (const Case &c : cases) {
        // With ramp(200, 1), percentile j weighs 200 + j. Percentile 50 is the last at or below
        // 250 and 70 the first at or above 270, and the expected counts are 50 and 29.
        const UnderOver counts = underOver(c.weights, c.low, c.high);
        EXPECT_EQ(counts.under, c.under) << c.what;
        EXPECT_EQ(counts.over, c.over) << c.what;
    }
    // Weights exactly at the limits count as under and over.
    std::array<double, PercentileLines> flat = ramp(250, 0);
    EXPECT_EQ(underOver(flat, 250, 250).under, 100);
    EXPECT_EQ(underOver(flat, 250, 250).over, 99) << "percentile 100 never counts as over";
}

TEST(MarketPredictor, EstimatedNumbersTruncateAndOkTakesTheRemainder)
{
    struct Case {
        UnderOver counts;
        int dataType;
        qint64 inventory;
        std::array<qint64, 3> cells;
    } cases[] = {
        {{33, 33}, MarketChoices::Inventory, 37, {12, 13, 12}},
        {{50, 49}, MarketChoices::Inventory, 3, {1, 1, 1}},
        {{0, 99}, MarketChoices::Inventory, 1000, {0, 10, 990}},
        {{33, 33}, MarketChoices::Percent, 37, {33, 34, 33}},
    };
    for (const Case &c : cases) {
        // With 37 head and 33 under, 37 × 33 / 100 = 12.21 truncates to 12, the same for over, and
        // OK takes the remaining 13. In percent mode the counts are used as they are and OK gets
        // 100 - 66 = 34.
        const auto cells = marketCells(c.counts, c.dataType, c.inventory);
        EXPECT_EQ(cells, c.cells) << c.counts.under << "/" << c.counts.over;
        if (c.dataType == MarketChoices::Inventory) {
            EXPECT_EQ(cells[0] + cells[1] + cells[2], c.inventory);
        }
    }
}

TEST(MarketPredictor, ShowingStepsAPastBeginDateForwardKeepingTheSpan)
{
    MarketChoices choices = marketChoices(day(0), day(20), 7);
    // Today is day 15, so the begin date moves in 7-day steps 0, 7, 14, 21 to the first not before
    // today, and the end keeps the 20-day span.
    prepareMarketChoices(choices, day(15), 2.2);
    EXPECT_EQ(choices.beginDate, day(21));
    EXPECT_EQ(choices.endDate, day(41));
    choices = marketChoices(day(0), day(20), 7);
    prepareMarketChoices(choices, day(14), 2.2);
    EXPECT_EQ(choices.beginDate, day(14)) << "a begin date of today stays";

    MarketChoices blank;
    prepareMarketChoices(blank, day(3), 2.2);
    EXPECT_EQ(blank.low, 250);
    EXPECT_EQ(blank.high, 270);
    EXPECT_EQ(blank.percentile, 50);
    EXPECT_EQ(blank.regressDays, 7);
    EXPECT_EQ(blank.dateStep, 7);

    MarketChoices kilograms;
    // With a factor of 1.0, the defaults 250 and 270 become 250 / 2.2 = 113.6 and 270 / 2.2 =
    // 122.7, truncated.
    prepareMarketChoices(kilograms, day(3), 1.0);
    EXPECT_EQ(kilograms.low, 113) << "250 lbs, not 250 kgs";
    EXPECT_EQ(kilograms.high, 122);
    MarketChoices chosen;
    chosen.low = 100;
    prepareMarketChoices(chosen, day(3), 1.0);
    EXPECT_EQ(chosen.low, 100) << "a chosen weight stays";
    // With low chosen, high is not filled in either and stays 0.
    EXPECT_EQ(chosen.high, 0);
}

TEST(MarketPredictor, ApplyForecastsFromThePercentileLines)
{
    const TScaleList scales = spreadPen(10);
    // Percentile j (from 1) of day d weighs 10 + 0.2 × (198 + d + j) kg: 0.2 kg a day on every line.
    const MarketForecast forecast = applyMarket(scales, marketChoices(day(9), day(9), 3), test::kilograms());
    EXPECT_EQ(forecast.choices.endDate, day(16)) << "an end not after the begin becomes begin + 7";
    // The end becomes day 16, so the dates run from day 9 in steps of 3: days 9, 12 and 15.
    ASSERT_EQ(forecast.dates.size(), 1 + 7 / 3);
    EXPECT_NEAR(forecast.lines[50].slope, 0.2, 1e-9);
    // Seven fitting days end on the last record, day 9, so the fit runs from day 3.
    EXPECT_EQ(forecast.lines[50].startDate, day(3));
    EXPECT_EQ(forecast.lines[50].endDate, day(9));
    // Percentile 50 on day 9: 10 + 0.2 × 257 = 61.4 kg.
    EXPECT_NEAR(forecast.weights[0][50], 10 + 0.2 * (198 + 9 + 50), 1e-6);
    EXPECT_NEAR(forecast.choices.fixedADGValue, 0.2, 1e-9) << "shows the chosen line's ADG";

    EXPECT_EQ(forecast.inventoryText, QStringLiteral("Inventory: 37"));
    EXPECT_TRUE(forecast.inventoryShown);
    EXPECT_EQ(forecast.table.header[1], QStringLiteral("Est. # Under"));
    // The under, OK and over estimates in each row add up to the pen's 37 head.
    for (const QStringList &row : forecast.table.rows)
        EXPECT_EQ(row[1].toInt() + row[2].toInt() + row[3].toInt(), 37);
    EXPECT_EQ(forecast.caption, QStringLiteral("Market Predictor - Pen 1"));
}

TEST(MarketPredictor, WithoutInventoryShowsPercentages)
{
    QList<TScaleRecord> records;
    for (int d = 0; d < 3; ++d)
        records.append(test::hitsRecord(1, day(d), {{200 + d, 5}}));
    const MarketForecast forecast = applyMarket(test::listOf({test::scaleOf(1, records)}),
                                                marketChoices(day(3), day(10), 7), test::kilograms());
    EXPECT_EQ(forecast.choices.dataType, MarketChoices::Percent);
    EXPECT_FALSE(forecast.inventoryShown);
    EXPECT_EQ(forecast.table.header, QStringList({QStringLiteral("Date "), QStringLiteral("% Under"),
                                                  QStringLiteral("% OK"), QStringLiteral("% Over")}));
}

TEST(MarketPredictor, OneDayInTheFittingRangeGivesNoLinesAndZeroWeights)
{
    const MarketForecast forecast = applyMarket(spreadPen(1), marketChoices(day(1), day(8), 7), test::kilograms());
    for (const FittedLine &line : forecast.lines) {
        EXPECT_EQ(line.slope, 0.0);
        EXPECT_EQ(line.intercept, 0.0);
    }
    EXPECT_EQ(forecast.weights[0][50], 0.0);
    // A single day leaves nothing to fit, so every line stays 0 and every projected weight of 0
    // lies below the 60 kg low limit.
    EXPECT_EQ(forecast.table.rows[0][1], QStringLiteral("37")) << "every weight 0 is under the window";
}

TEST(MarketPredictor, FixedGainProjectsFromTheLastDaysWeights)
{
    MarketChoices choices = marketChoices(day(9), day(23), 7);
    choices.fixedADG = true;
    choices.fixedADGValue = 0.5;
    const MarketForecast forecast = applyMarket(spreadPen(10), choices, test::kilograms());
    ASSERT_EQ(forecast.dates.size(), 3);
    EXPECT_NEAR(forecast.weights[0][50], 10 + 0.2 * (198 + 9 + 50), 1e-6) << "not after the last day: the line";
    // The last record is day 9 and day 23 is 14 days later, so the median grows from 61.4 kg by
    // 0.5 × 14 = 7 kg to 68.4 kg.
    EXPECT_NEAR(forecast.weights[2][50], 0.5 * 14 + (10 + 0.2 * (198 + 9 + 50)), 1e-6);
    EXPECT_EQ(forecast.choices.fixedADGValue, 0.5);
    // Only the percent form of a cell gives a percentile; the same text in inventory mode gives
    // none.
    EXPECT_EQ(percentileOfCell(2, QStringLiteral("35"), MarketChoices::Percent), 65);
    EXPECT_EQ(percentileOfCell(2, QStringLiteral("35"), MarketChoices::Inventory), std::nullopt);
}

TEST(MarketPredictor, ALineWithoutGainIsSaidNotForecastAsGrowth)
{
    struct Case {
        int step;  // classes a day
        bool fixedADG;
        bool notice;
    };
    const Case cases[] = {{1, false, false}, {0, false, true}, {-1, false, true}, {-1, true, false}};
    for (const Case &c : cases) {
        MarketChoices choices = marketChoices(day(10), day(24), 7);
        choices.fixedADG = c.fixedADG;
        choices.fixedADGValue = 0.5;
        // Step 1 grows, 0 stays flat and -1 shrinks. A notice naming the 7 fitting days is
        // expected only when the fitted line does not grow and no fixed gain is chosen.
        const MarketForecast forecast = applyMarket(spreadPen(10, 300, c.step), choices, test::kilograms());
        EXPECT_EQ(forecast.gainNotice.isEmpty(), !c.notice) << "step " << c.step << ", fixed " << c.fixedADG;
        if (c.notice) {
            EXPECT_TRUE(forecast.gainNotice.contains(QStringLiteral("7 days"))) << forecast.gainNotice.toStdString();
        }
    }
}
