/*
 * Checks the scale traffic analysis, which sorts a day's weighings into five groups using four
 * weight limits. The limits move between stored and shown units through shownGroupWeight and
 * storedGroupWeight, and trafficGroups classifies a single record. buildTraffic combines the
 * scales into a table and one bar series per group, shown as hits, percentages or inventory
 * estimates. The last test checks that counts, percentages and estimates stay consistent when a
 * scale's day counter has jumped.
 */
#include "analysis/Traffic.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

TEST(Traffic, GroupWeightsRoundTripThroughTheFields)
{
    struct Case {
        int stored;
        // The shown value is stored × factor / 10, rounded: 727 × 2.2 / 10 = 159.94 → 160, and 727
        // × 1.0 / 10 = 72.7 → 73. Reading back does not give the exact stored value (160 → 725).
        double factor;
        int shown, readBack;
    } cases[] = {
        {727, 2.2, 160, 725},
        {1364, 2.2, 300, 1361},
        {909, 2.2, 200, 906},
        {727, 1.0, 73, 725},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(shownGroupWeight(c.stored, c.factor), c.shown) << c.stored;
        EXPECT_EQ(storedGroupWeight(c.shown, c.factor), c.readBack) << c.stored;
    }
    TScale scale = test::scaleOf(1, {});
    // Initial group weights come from the scale setup's fixWeight through the same conversion,
    // e.g. 1136 × 2.2 / 10 = 249.92 → 250.
    scale.ScaleFixSetup.fixWeight = {727, 909, 1136, 1364};
    TScaleList scales;
    scales.append(scale);
    EXPECT_EQ(initialGroupWeights(scales, 2.2), (std::array<int, 4>{160, 200, 250, 300}));
}

TEST(Traffic, GroupFourTakesEveryWeighingTheOthersDoNot)
{
    // Classes of 727, 909, 1136 and 1364: 313, 404, 518 and 632.
    TScaleRecord record = test::hitsRecord(1, day(0), {{0, 1}, {312, 1}, {313, 2}, {517, 5}, {700, 3}});
    // The day count becomes 1 + 1 + 2 + 5 + 3 + 4 = 16.
    record.DailyHitCount += 4;  // counted by the scale outside the classes
    // The first four groups take the classes below each limit: 0 and 312 give 2, 313 gives 2, 517
    // gives 5, and nothing falls between 518 and 631. The last group is the count less those, 16 −
    // 9 = 7, covering the 700 class and the 4 unclassed.
    EXPECT_EQ(trafficGroups(record, {727, 909, 1136, 1364}), (std::array<qint64, 5>{2, 2, 5, 0, 7}));
}

TEST(Traffic, TableAndBarsPerDataType)
{
    const TScaleRecord busy = test::hitsRecord(1, day(1), {{0, 1}, {313, 2}, {404, 3}, {700, 2}}, 30);
    const TScaleRecord idle = test::hitsRecord(1, day(0), {}, 30);
    TScaleRecord idleKept = idle;
    idleKept.WaterTotal = 5;
    TrafficChoices choices;
    choices.shownWeights = {73, 91, 114, 137};  // kg: read back 725, 905, 1135, 1365
    const TScaleList scales = test::listOf({test::scaleOf(1, {busy, idleKept})});

    struct Case {
        int dataType;
        QStringList busyRow;
    } cases[] = {
        {TrafficChoices::Hits, {QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("0"), QStringLiteral("2")}},
        {TrafficChoices::Percentage, {QStringLiteral("30"), QStringLiteral("12.5"), QStringLiteral("25.0"),
                                      QStringLiteral("37.5"), QStringLiteral("0.0"), QStringLiteral("25.0")}},
        {TrafficChoices::Inventory, {QStringLiteral("30"), QStringLiteral("4"), QStringLiteral("8"),
                                     QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("8")}},
    };
    for (const Case &c : cases) {
        choices.dataType = c.dataType;
        const TrafficView view = buildTraffic(scales, choices, test::kilograms());
        ASSERT_EQ(view.table.rows.size(), 2);
        // The first column is the day count for Hits and the inventory, 30, for the other data
        // types.
        EXPECT_EQ(view.table.rows[0].mid(1).join(QLatin1Char(',')),
                  c.dataType == TrafficChoices::Hits ? QStringLiteral("0,0,0,0,0,0") : QStringLiteral("30,0,0,0,0,0"))
            << "a day without weighings shows zeros";
        // The busy day has 8 weighings in groups 1, 2, 3, 0, 2. Percentages are share × 100, e.g.
        // 1/8 = 12.5. Estimates are 30 × share rounded, e.g. 30 × 1/8 = 3.75 → 4 and 30 × 3/8 =
        // 11.25 → 11.
        EXPECT_EQ(view.table.rows[1].mid(1), c.busyRow) << c.dataType;
        // Hits plots a zero bar for the idle day; the other data types plot none.
        EXPECT_EQ(view.series[2].points.size(), c.dataType == TrafficChoices::Hits ? 2 : 1)
            << "no bar for a day without weighings";
    }
    // After the loop the data type is still Inventory, whose axis is titled as an estimate of
    // animals.
    EXPECT_EQ(buildTraffic(scales, choices, test::kilograms()).valueAxis.title,
              QStringLiteral("Estimated Number of Animals"));
}

TEST(Traffic, InventoryWithoutInventoriesFallsBackToPercentage)
{
    const TScaleList scales = test::listOf({test::scaleOf(1, {test::hitsRecord(1, day(0), {{0, 4}})})});
    TrafficChoices choices;
    choices.shownWeights = {20, 40, 60, 80};
    // With the trailing true, buildTraffic reports the switch to Percentage and gives a notice;
    // without it the notice stays empty.
    const TrafficView clicked = buildTraffic(scales, choices, test::kilograms(), true);
    EXPECT_EQ(clicked.dataType, TrafficChoices::Percentage);
    EXPECT_EQ(clicked.notice, QStringLiteral("There are no inventory values entered.  This will show percentage only"));
    const TrafficView built = buildTraffic(scales, choices, test::kilograms());
    EXPECT_TRUE(built.notice.isEmpty());
    // All 4 weighings fall in one group, which then shows 100.
    EXPECT_EQ(built.table.rows[0][2], QStringLiteral("100")) << "the multiplier is 100 without inventories";
    EXPECT_EQ(built.caption, QStringLiteral("Scale Traffic - Pen 1"));
}

TEST(Traffic, AGlitchedDayCountStaysConsistentWithTheWeights)
{
    // Scale 2's counter jumped to 12000 while it weighed 300 animals: before, its weights counted
    // but its count did not, so percentages ran to 173 % and group 4 went negative.
    const TScaleRecord good = test::hitsRecord(1, day(0), {{100, 100}, {450, 300}}, 40);
    // Scale 2's classes add up to 300 against a counter of 12000.
    TScaleRecord glitched = test::hitsRecord(2, day(0), {{350, 200}, {600, 100}}, 40);
    glitched.DailyHitCount = 12000;
    const TScaleList scales = test::listOf({test::scaleOf(1, {good}), test::scaleOf(2, {glitched})});
    // The combined count of 700 is scale 1's 400 plus the 300 classed weighings of scale 2.
    ASSERT_EQ(scales.combined().at(0).DailyHitCount, 700);

    TrafficChoices choices;
    choices.shownWeights = {73, 91, 114, 137};
    choices.dataType = TrafficChoices::Percentage;
    const QStringList row = buildTraffic(scales, choices, test::kilograms()).table.rows.at(0);
    double sum = 0;
    // Cells after the date and first column are group percentages. Each must be non-negative, and
    // after rounding they must add up to 100 within 0.2.
    for (const QString &cell : row.mid(2)) {
        EXPECT_GE(cell.toDouble(), 0.0) << row.join(QLatin1Char(',')).toStdString();
        sum += cell.toDouble();
    }
    EXPECT_NEAR(sum, 100.0, 0.2);
    choices.dataType = TrafficChoices::Inventory;
    int animals = 0;
    // Two scales of 40 animals each make an inventory of 80.
    for (const QString &cell : buildTraffic(scales, choices, test::kilograms()).table.rows.at(0).mid(2))
        animals += cell.toInt();
    EXPECT_LE(animals, 80) << "estimates never exceed the inventory";

    TScaleRecord wild = glitched;  // classes beyond the counter: the fault never inflates the count
    wild.DailyHits.add(350, 20000);
    // Here the classes add up to 20300, above the counter, and 12000 is kept. In both cases the
    // combined count is the smaller of the counter and the class sum.
    EXPECT_EQ(test::listOf({test::scaleOf(2, {wild})}).combined().at(0).DailyHitCount, 12000);
}
