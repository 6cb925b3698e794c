/*
 * Checks drawDailySummary, which sorts one day's weighings into five weight groups split by four
 * thresholds. For each group it reports hit counts, estimated inventory or percentages.
 * applyThresholdDefaults and the conversions between thresholds and column heights are checked
 * too. kgGroups builds the shared choices for day 0, and values reads each bar's x value out of
 * the view, so each case compares one list of five numbers. In the fixture records a pair such as
 * {100, 3} puts three hits in class 100.
 */
#include "analysis/DailySummary.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
// Every call uses the same borders and day, so only the data type differs between cases.
DailySummaryChoices kgGroups(int dataType)
{
    DailySummaryChoices choices;
    choices.thresholds = {20, 40, 60, 80};  // kg: group borders at classes 50, 150, 250, 350
    choices.dataType = dataType;
    choices.day = day(0);
    return choices;
}

// The group values are stored in each bar's x coordinate, one bar per group in group order. Five
// entries come back whether or not a group holds hits.
QList<double> values(const DailySummaryView &view)
{
    QList<double> v;
    for (const QPointF &bar : view.bars.points)
        v.append(bar.x());
    return v;
}
} // namespace

TEST(DailySummary, ValuesPerDataType)
{
    // Eight weighings: 1 in group 0, 3 in group 1, 4 in group 2; inventory 10.
    const TScaleList scales = test::listOf({test::scaleOf(1, {test::hitsRecord(1, day(0), {{10, 1}, {100, 3}, {200, 4}}, 10)})});
    // Worked numbers: percentages are 1/8 = 12.5 and 3/8 = 37.5, which become 12 and 38. Inventory
    // is hits × 10 / 8, so the 4 hits of group 2 give exactly 5.
    struct Case {
        int dataType;
        QList<double> values;
    } cases[] = {
        {DailySummaryChoices::Hits, {1, 3, 4, 0, 0}},
        {DailySummaryChoices::Inventory, {1, 3, 5, 0, 0}},   // truncated: 1.25, 3.75, 5
        {DailySummaryChoices::Percentage, {12, 38, 50, 0, 0}},  // 12.5 and 37.5 go to the even neighbour
    };
    for (const Case &c : cases) {
        const DailySummaryView view = drawDailySummary(scales, kgGroups(c.dataType), test::kilograms());
        EXPECT_EQ(values(view), c.values) << c.dataType;
        EXPECT_EQ(view.dataType, c.dataType);
    }
    // A separate Inventory draw checks the inventory text, the caption of the fifth bar and the
    // fixed colour of each of the five groups.
    const DailySummaryView view = drawDailySummary(scales, kgGroups(DailySummaryChoices::Inventory), test::kilograms());
    EXPECT_TRUE(view.inventoryShown);
    EXPECT_EQ(view.inventoryText, QStringLiteral("10"));
    EXPECT_EQ(view.barCaptions.last(), QStringLiteral("Group 4"));
    EXPECT_EQ(view.barColours, QStringList({QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"),
                                            QStringLiteral("aqua"), QStringLiteral("blue")}));
}

TEST(DailySummary, ThresholdClassCountsInBothGroupsAndUncheckedGroupsShowZero)
{
    // Class 50 sits on the first border, so its 2 hits count in both group 0 and group 1. Class
    // 799 lands in group 4.
    const TScaleList scales = test::listOf({test::scaleOf(1, {test::hitsRecord(1, day(0), {{50, 2}, {799, 1}})})});
    DailySummaryChoices choices = kgGroups(DailySummaryChoices::Hits);
    EXPECT_EQ(values(drawDailySummary(scales, choices, test::kilograms())), QList<double>({2, 2, 0, 0, 1}));
    // Unchecking a group zeroes only its own bar, and the other groups keep their counts.
    choices.groups[1] = false;
    EXPECT_EQ(values(drawDailySummary(scales, choices, test::kilograms())), QList<double>({2, 0, 0, 0, 1}));
    // In pounds group 4 ends at 370 lb (class 790): the heaviest classes count in no group.
    choices.thresholds = {44, 88, 132, 176};
    choices.groups[1] = true;
    // With the same data in pounds and pound thresholds, class 50 still counts twice, but class
    // 799 falls past group 4's end and drops out.
    EXPECT_EQ(values(drawDailySummary(scales, choices, test::pounds())), QList<double>({2, 2, 0, 0, 0}));
}

TEST(DailySummary, DayWithoutWeighingsOrInventory)
{
    // WaterTotal is set so the record holds data but no weighing and no inventory.
    TScaleRecord empty = test::hitsRecord(1, day(0), {}, 0);
    empty.WaterTotal = 4;
    const TScaleList scales = test::listOf({test::scaleOf(1, {empty})});
    for (int dataType : {0, 1, 2}) {
        const DailySummaryView view = drawDailySummary(scales, kgGroups(dataType), test::kilograms());
        EXPECT_TRUE(view.drawn);
        EXPECT_EQ(values(view), QList<double>(5, 0.0)) << dataType;
        EXPECT_FALSE(view.inventoryShown);
    }
    // Data type 0 comes back as Percentage because there is no inventory to estimate from.
    EXPECT_EQ(drawDailySummary(scales, kgGroups(0), test::kilograms()).dataType, DailySummaryChoices::Percentage)
        << "no inventory: percentages instead";
    DailySummaryChoices noDay = kgGroups(0);
    // A day of 0 means no day was chosen, so nothing is drawn.
    noDay.day = 0;
    EXPECT_FALSE(drawDailySummary(scales, noDay, test::kilograms()).drawn);
}

TEST(DailySummary, ThresholdDefaultsAndTheWeightColumn)
{
    DailySummaryChoices choices;
    choices.thresholds[2] = 250;
    // Only the zero thresholds are filled from the defaults for factor 2.2, and the preset 250 is
    // kept.
    applyThresholdDefaults(choices, 2.2);
    EXPECT_DOUBLE_EQ(choices.thresholds[0], 159.94);
    EXPECT_DOUBLE_EQ(choices.thresholds[1], 199.98);
    EXPECT_DOUBLE_EQ(choices.thresholds[2], 250);
    EXPECT_DOUBLE_EQ(choices.thresholds[3], 299.86);

    // At factor 1.0 and a column of 340, each threshold maps to twice its value (42.5 to 85, 170
    // to 340). thresholdsFromColumn turns those heights back into the same thresholds.
    const std::array<int, 4> heights = columnHeights({42.5, 85, 127.5, 170}, 1.0, 340);
    EXPECT_EQ(heights, (std::array<int, 4>{85, 170, 255, 340}));
    EXPECT_EQ(thresholdsFromColumn(heights, 1.0, 340), (std::array<double, 4>{42.5, 85, 127.5, 170}));
}

TEST(DailySummary, TitleWrapsAfter48Characters)
{
    TScaleList scales;
    for (const char *name : {"Nursery Room North A", "Nursery Room North B", "Pen 3"}) {
        TScale scale;
        scale.Description = QString::fromUtf8(name);
        scales.append(scale);
    }
    // The choices are left at their defaults because only the title and caption are checked. The
    // first line ends at 36 characters. Adding " - Nursery Room North B" would reach 59, past 48,
    // so the second name starts a new line, while the caption keeps all the names on one line.
    const DailySummaryView view = drawDailySummary(scales, {}, test::kilograms());
    EXPECT_EQ(view.title.lines, QStringList({QStringLiteral("Daily Summary - Nursery Room North A -"),
                                             QStringLiteral("Nursery Room North B - Pen 3")}));
    EXPECT_EQ(view.caption, QStringLiteral("Daily Summary - Nursery Room North A - Nursery Room North B - Pen 3"));
}
