/*
 * Checks the inventory table built from a list of scales and the edits made through it. The first
 * test builds tables from one and two scales. It asks which cells may be edited, which scale a
 * column belongs to, and when connecting is allowed. The second test edits a record file directly
 * and checks which record changes and when the file is marked modified.
 */
#include "analysis/Inventory.h"

#include "analysis/Formats.h"

#include "AnalysisFixtures.h"

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

TEST(Inventory, TotalColumnOnlyWithSeveralScalesAndDashesForMissingDays)
{
    const TScale first = test::scaleOf(1, {test::hitsRecord(1, day(0), {{5, 1}}, 20),
                                           test::hitsRecord(1, day(1), {{5, 1}}, 21)});
    const TScale second = test::scaleOf(2, {test::hitsRecord(2, day(1), {{5, 1}}, 30)});
    const TextTable both = inventoryTable(test::listOf({first, second}));
    EXPECT_EQ(both.header, QStringList({QStringLiteral("Date "), QStringLiteral("Total"), QStringLiteral("Pen 1"),
                                        QStringLiteral("Pen 2")}));
    // Day 0 has only the first scale's 20, so its total is 20 and the second scale shows " - ".
    // Day 1 totals 21 + 30 = 51.
    EXPECT_EQ(both.rows, QList<QStringList>({{formats::date(day(0)), QStringLiteral("20"), QStringLiteral("20"),
                                              QStringLiteral(" - ")},
                                             {formats::date(day(1)), QStringLiteral("51"), QStringLiteral("21"),
                                              QStringLiteral("30")}}));
    EXPECT_FALSE(isInventoryCellEditable(both, 0, 3, 2)) << "\" - \" cannot be edited";
    EXPECT_FALSE(isInventoryCellEditable(both, 0, 1, 2)) << "nor the total";
    EXPECT_TRUE(isInventoryCellEditable(both, 0, 2, 2));

    const TextTable one = inventoryTable(test::listOf({first}));
    EXPECT_EQ(one.header, QStringList({QStringLiteral("Date "), QStringLiteral("Pen 1")}));
    EXPECT_EQ(one.rows[1], QStringList({formats::date(day(1)), QStringLiteral("21")}));
    EXPECT_TRUE(isInventoryCellEditable(one, 1, 1, 1));
    // With one scale, column 1 is scale 0. With two scales, column 1 is the total (-1) and column
    // 2 is scale 0.
    EXPECT_EQ(scaleOfInventoryColumn(1, 1), 0);
    EXPECT_EQ(scaleOfInventoryColumn(2, 2), 0);
    EXPECT_EQ(scaleOfInventoryColumn(1, 2), -1);

    TScaleList single = test::listOf({first});
    single[0].VersionNum = 219;
    // For a single scale, version 219 is refused and 220 allowed; two scales are refused even at
    // version 300.
    EXPECT_FALSE(inventoryConnectAllowed(single));
    single[0].VersionNum = 220;
    EXPECT_TRUE(inventoryConnectAllowed(single));
    TScaleList pair = test::listOf({first, second});
    pair[0].VersionNum = pair[1].VersionNum = 300;
    EXPECT_FALSE(inventoryConnectAllowed(pair));
}

TEST(Inventory, EditingFindsTheRecordByLocationNumberAndDay)
{
    TScaleRecords dataFile;
    dataFile.append(test::hitsRecord(1, day(0), {}, 20));
    dataFile.append(test::hitsRecord(2, day(0), {}, 30));
    TScaleRecord later = test::hitsRecord(1, day(1), {}, 22);
    later.Date += 0.25;  // stored with a time of day
    dataFile.append(later);
    const TScale scale = test::scaleOf(1, {});

    struct Case {
        double day;
        const char *text;
        bool changed;
        int index, inventory;
    } cases[] = {
        {day(0), "abc", false, 0, 20},
        {day(5), "7", false, 0, 20},
        {day(1), "23", true, 2, 23},
        {day(0), "25", true, 0, 25},
    };
    // The cases run in order on the same file, so each edit stays for the next case. The modified
    // flag is cleared first so that it reflects only the current call.
    for (const Case &c : cases) {
        dataFile.setModified(false);
        EXPECT_EQ(editInventory(dataFile, scale, c.day, QString::fromUtf8(c.text)), c.changed) << c.text;
        EXPECT_EQ(dataFile.Modified(), c.changed) << c.text;
        EXPECT_EQ(dataFile.at(c.index).Inventory, c.inventory) << c.text;
    }
    EXPECT_EQ(dataFile.at(1).Inventory, 30) << "another scale's record of the day stays";
}
