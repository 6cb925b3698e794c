/*
 * Checks drawDistribution, which turns one day's weighings into bars of a chosen width over the
 * weight range and puts quartiles into the status texts. The bars come either combined over all
 * scales or as one series per scale. A DistributionExtents object owned by the caller carries the
 * axis maxima from one draw to the next. Also checked are the helpers for the list of days, the
 * bar width setting, stepping back through checked days and wrapping the title.
 */
#include "analysis/Distribution.h"
#include "analysis/Formats.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
// Eight weighings: 1 in the lightest class, 3 at 11.0 kg, 4 in the heaviest class.
TScaleRecord eightHits(int number, double date, int inventory = 10)
{
    return test::hitsRecord(number, date, {{0, 1}, {5, 3}, {799, 4}}, inventory);
}

DistributionChoices kgBars(int dataType, double shownDay)
{
    DistributionChoices choices;
    // A bar width of 2 puts the bars at x = 1, 3, 5 and so on up to 169.
    choices.barWidth = 2;
    choices.dataType = dataType;
    choices.day = shownDay;
    return choices;
}
} // namespace

TEST(Distribution, BarsAtTheEndsOfTheClassRangeAndHeightsPerDataType)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {eightHits(1, day(0))})});
    // Percentages here round half up, so 12.5 becomes 13, whereas the daily summary turns 12.5
    // into 12. Inventory is hits × 10 / 8, truncated.
    struct Case {
        int dataType;
        double lightest, middle, heaviest;
    } cases[] = {
        {DistributionChoices::Hits, 1, 3, 4},
        {DistributionChoices::Percentage, 13, 38, 50},  // 12.5 and 37.5 round half up
        {DistributionChoices::Inventory, 1, 3, 5},      // 1.25 and 3.75 are truncated
    };
    for (const Case &c : cases) {
        DistributionExtents extents;
        const DistributionView view = drawDistribution(scales, kgBars(c.dataType, day(0)), extents, test::kilograms());
        ASSERT_EQ(view.series.size(), 1);
        // Every bar ending at or below 10.0 kg shows the lightest class; the last bar holds the heaviest.
        const QList<QPointF> expected{{1, c.lightest}, {3, c.lightest}, {5, c.lightest}, {7, c.lightest},
                                      {9, c.lightest}, {11, c.middle},  {169, c.heaviest}};
        EXPECT_EQ(view.series[0].points, expected) << c.dataType;
        EXPECT_EQ(view.weightAxis.minimum, 0.0) << "the weight axis always starts at 0";
        EXPECT_EQ(view.weightAxis.maximum, 169.0);
        // The count axis tops out at the highest bar of the current data type.
        EXPECT_EQ(view.countAxis.maximum, std::max({c.lightest, c.middle, c.heaviest}));
    }
}

TEST(Distribution, QuartilesAndTitlesOfTheCombinedMode)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {eightHits(1, day(0))})});
    DistributionExtents extents;
    const DistributionView view = drawDistribution(scales, kgBars(DistributionChoices::Hits, day(0)), extents,
                                                   test::kilograms());
    // The quartiles are written in kilograms with one decimal and come from the eight weighings of
    // eightHits.
    EXPECT_EQ(view.statusTexts, QStringList({QStringLiteral("1st Quartile = 10.8"), QStringLiteral("Median = 10.8"),
                                             QStringLiteral("3rd Quartile = 169.6")}));
    EXPECT_EQ(view.series[0].title, QStringLiteral("Pen 1"));
    EXPECT_EQ(view.weightAxis.title, QStringLiteral("Weight (kgs)"));
    EXPECT_EQ(view.countAxis.title, QStringLiteral("Hits"));
    // A single combined series needs no legend.
    EXPECT_FALSE(view.legendVisible);
}

TEST(Distribution, DayWithoutWeighingsDrawsNothingAndQuartilesReadZero)
{
    TScaleRecord waterOnly = test::hitsRecord(1, day(0), {});
    waterOnly.WaterTotal = 12;  // kept by the combining, but no weighing
    const TScaleList scales = test::listOf({test::scaleOf(1, {waterOnly})});
    DistributionExtents extents;
    for (double shown : {day(0), 0.0}) {  // the day itself, and a day text that could not be read
        const DistributionView view = drawDistribution(scales, kgBars(DistributionChoices::Hits, shown), extents,
                                                       test::kilograms());
        EXPECT_TRUE(view.series[0].points.isEmpty());
        // With no weighing, the quartile texts still appear and read zero.
        EXPECT_EQ(view.statusTexts[1], QStringLiteral("Median = 0.0"));
    }
}

TEST(Distribution, IndividualModeNeedsTwoScalesAndDrawsEachScalesOwnRecord)
{
    DistributionChoices choices = kgBars(DistributionChoices::Hits, day(0));
    choices.grouping = DistributionChoices::Individual;
    DistributionExtents extents;
    const TScaleList one = test::listOf({test::scaleOf(1, {eightHits(1, day(0))})});
    // One scale cannot be shown individually, so the view reports the Combined grouping.
    EXPECT_EQ(drawDistribution(one, choices, extents, test::kilograms()).grouping, DistributionChoices::Combined);

    const TScaleList two = test::listOf({test::scaleOf(1, {eightHits(1, day(0))}),
                                         test::scaleOf(2, {test::hitsRecord(2, day(1), {{50, 2}})})});
    // Scale 2's only record is on day 1, so its series for day 0 is empty, while scale 1's series
    // holds the seven bars.
    const DistributionView view = drawDistribution(two, choices, extents, test::kilograms());
    EXPECT_EQ(view.grouping, DistributionChoices::Individual);
    ASSERT_EQ(view.series.size(), 2);
    EXPECT_EQ(view.series[0].points.size(), 7);
    EXPECT_TRUE(view.series[1].points.isEmpty()) << "scale 2 has no record of the day";
    EXPECT_TRUE(view.legendVisible);
    // In individual mode the three status texts are left empty.
    EXPECT_EQ(view.statusTexts, QStringList(3));
}

TEST(Distribution, AxisExtentsSurviveRedraws)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {eightHits(1, day(0)),
                                                              test::hitsRecord(1, day(1), {{100, 2}})})});
    DistributionExtents extents;
    // The first draw raises the extents to a count of 4 and a weight of 169. The second draw, with
    // only 2 hits at class 100 (the bar at x = 29), keeps those maxima.
    drawDistribution(scales, kgBars(DistributionChoices::Hits, day(0)), extents, test::kilograms());
    const DistributionView later = drawDistribution(scales, kgBars(DistributionChoices::Hits, day(1)), extents,
                                                    test::kilograms());
    EXPECT_EQ(later.series[0].points, QList<QPointF>({{29, 2}}));
    EXPECT_EQ(later.countAxis.maximum, 4.0);
    EXPECT_EQ(later.weightAxis.maximum, 169.0);
}

TEST(Distribution, DayListRunsFromTheNewestDayOfAllScales)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {eightHits(1, day(0)), eightHits(1, day(2))}),
                                            test::scaleOf(2, {eightHits(2, day(2)), eightHits(2, day(1))})});
    // Day 2 appears in both scales but is listed once.
    const QStringList days = distributionDays(scales);
    EXPECT_EQ(days, QStringList({formats::date(day(1)), formats::date(day(2)), formats::date(day(0))}))
        << "gathered from the last record backwards, scale by scale";
    // indexOfDay ignores the time of day, so day 2 plus half a day still matches index 1. An entry
    // that is not a date never matches, so with one extra leading text day 0 moves to index 3. An
    // absent day gives -1.
    EXPECT_EQ(indexOfDay(days, day(2) + 0.5), 1);
    EXPECT_EQ(indexOfDay(QStringList{QStringLiteral("not a day")} + days, day(0)), 3);
    EXPECT_EQ(indexOfDay(days, day(9)), -1);
}

TEST(Distribution, BarWidthSettingAndAnimationStep)
{
    // initialBarWidth and binSizeSetting convert in opposite directions: at factor 2.2, 50.0 gives
    // width 11 and width 11 gives back 50.0.
    EXPECT_EQ(initialBarWidth(0.0, 2.2), 3);  // 14.0 tenths of a kg by default
    EXPECT_EQ(initialBarWidth(50.0, 2.2), 11);
    EXPECT_EQ(largestBarWidth(2.2), 374);
    EXPECT_DOUBLE_EQ(binSizeSetting(11, 2.2), 50.0);

    struct Case {
        QList<bool> checked;
        int current, next;
    } cases[] = {
        {{true, false, true, false}, 2, 0},
        {{true, false, true, false}, 0, 2},  // wraps from the first to the last
        {{false, false, true}, 2, 2},        // no other checked day: stays
        {{true}, 0, 0},
    };
    // previousCheckedDay steps to the nearest earlier checked entry and wraps from the first entry
    // to the last.
    for (const Case &c : cases)
        EXPECT_EQ(previousCheckedDay(c.checked, c.current), c.next) << c.current;
}

TEST(Distribution, TitleWrapsLongScaleListsAndShrinksItsFont)
{
    QList<TScale> scales;
    for (int n = 1; n <= 4; ++n) {
        TScale scale = test::scaleOf(n, {});
        // left(20) cuts each description to 20 characters.
        scale.Description = QStringLiteral("Finishing Room %1 ...").arg(n).left(20);
        scales.append(scale);
    }
    TScaleList list;
    for (const TScale &s : scales)
        list.append(s);
    const ChartTitle title = distributionTitle(list);
    // Four 20-character names make the title wrap onto three lines and drop the font to 11.
    EXPECT_EQ(title.fontSize, 11);
    EXPECT_EQ(title.lines, QStringList({QStringLiteral("Animal Distribution - ") + scales[0].Description + QStringLiteral(" -"),
                                        scales[1].Description + QStringLiteral(" - ") + scales[2].Description + QStringLiteral(" -"),
                                        scales[3].Description}));
    TScaleList single;
    single.append(test::scaleOf(1, {}));
    EXPECT_EQ(distributionTitle(single).fontSize, 11);  // 19 + 5 + 3 > 25
    // An empty scale list keeps the full font size of 14.
    EXPECT_EQ(distributionTitle(TScaleList()).fontSize, 14);
}
