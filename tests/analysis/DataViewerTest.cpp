/*
 * Checks dataViewOf and viewData, which turn one day's weighing record into a table of weight rows
 * with hits, percentage and estimated inventory. It also checks the helpers that keep the weight
 * increment and bar width within range.
 */
#include "analysis/DataViewer.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

TEST(DataViewer, RowsForAnIncrementWithAndWithoutZeroRows)
{
    // 10.0, 11.0 and 11.2 kg; 8 weighings of an inventory of 3.
    const TScaleRecord record = test::hitsRecord(1, day(0), {{0, 2}, {5, 4}, {6, 2}}, 3);
    // With an increment of 0.5 each row covers half a kilogram, and rows without hits are left out
    // unless includeZero is set.
    DataViewChoices choices;
    choices.increment = 0.5;
    const DataView view = dataViewOf(&record, choices, 1.0);
    EXPECT_EQ(view.table.header, QStringList({QStringLiteral("Weight"), QStringLiteral("Hits"),
                                              QStringLiteral("Percentage"), QStringLiteral("Est. Inv.")}));
    EXPECT_EQ(view.totalHits, QStringLiteral("8"));
    EXPECT_EQ(view.inventory, QStringLiteral("3"));
    // Rows ending at or below 10.0 kg all count the lightest class (20 of them: 0.0 .. 9.5).
    ASSERT_EQ(view.table.rows.size(), 22);
    // Worked row: 2 of 8 hits is 25.00 percent, and 2 × 3 / 8 = 0.75 of the inventory shows as 1.
    EXPECT_EQ(view.table.rows[0], QStringList({QStringLiteral("0.0"), QStringLiteral("2"), QStringLiteral("25.00"),
                                               QStringLiteral("1")}));
    EXPECT_EQ(view.table.rows[19][0], QStringLiteral("9.5"));
    // 10.5 .. 11.0 spans classes 3..5, 11.0 .. 11.5 classes 6..7.
    EXPECT_EQ(view.table.rows[20], QStringList({QStringLiteral("10.5"), QStringLiteral("4"), QStringLiteral("50.00"),
                                                QStringLiteral("2")}));
    // Row 20 above holds 4 hits, which is 50.00 percent and 4 × 3 / 8 = 1.5 of the inventory,
    // shown as 2. This row holds the remaining 2.
    EXPECT_EQ(view.table.rows[21], QStringList({QStringLiteral("11.0"), QStringLiteral("2"), QStringLiteral("25.00"),
                                                QStringLiteral("1")}));

    choices.includeZero = true;
    EXPECT_EQ(dataViewOf(&record, choices, 1.0).table.rows.size(), 340) << "every step of 0.5 kg up to 170 kg";
}

TEST(DataViewer, NoRecordShowsTheHeaderAndOneEmptyRow)
{
    // A null record still yields the header and a single row of four empty cells, with no total.
    const DataView view = dataViewOf(nullptr, {}, 2.2);
    ASSERT_EQ(view.table.rows.size(), 1);
    EXPECT_EQ(view.table.rows[0], QStringList(4));
    EXPECT_TRUE(view.totalHits.isEmpty());
}

TEST(DataViewer, IncrementRules)
{
    // Zero and negative increments fall back to 0.5, and values above 999 are capped at 999.
    EXPECT_EQ(validIncrement(0), 0.5);
    EXPECT_EQ(validIncrement(-3), 0.5);
    EXPECT_EQ(validIncrement(5000), 999);
    EXPECT_EQ(incrementFromBarWidth(2.5, 0), 2.5) << "a growth or traffic window's width 0 leaves it";
    EXPECT_EQ(incrementFromBarWidth(2.5, 11), 11);

    const TScaleList scales = test::listOf({test::scaleOf(1, {test::hitsRecord(1, day(0), {{5, 1}}, 0)})});
    DataViewChoices choices;
    choices.day = day(0);
    // Read in pounds with an inventory of 0, the estimate column of the last row shows 0 and the
    // caption names the scale.
    const DataView view = viewData(scales, choices, test::pounds());
    EXPECT_EQ(view.caption, QStringLiteral("Data Viewer - Pen 1"));
    EXPECT_EQ(view.table.rows.last()[3], QStringLiteral("0")) << "no inventory: no estimate";
}
