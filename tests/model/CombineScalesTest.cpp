/*
 * Checks how TScaleList::CombineScales merges the records of every scale into one record per day,
 * read back through combined(). Records from all scales that fall on the same whole day are merged
 * into a record numbered -1. Hit counts, sorted counts, bins, water and visits are added.
 * Temperature slots are averaged over their non-zero readings. Days that hold no weighing,
 * temperature or water are left out. The two helpers build bare records and scales, so each test
 * sets only the fields it checks.
 */
#include "model/ScaleList.h"

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// A record that holds only a scale number and a date, with every other field at its default.
TScaleRecord day(int number, double date)
{
    TScaleRecord r;
    r.Number = number;
    r.Date = date;
    return r;
}

TScale scaleWith(int number, std::initializer_list<TScaleRecord> records)
{
    TScale scale;
    scale.Number = number;
    for (const TScaleRecord &r : records)
        scale.Records.append(r);
    return scale;
}

// No scales at all, and a scale without records, both give an empty combined list.
TEST(CombineScales, AnEmptyListCombinesNothing)
{
    TScaleList list;
    list.CombineScales();
    EXPECT_TRUE(list.combined().isEmpty());
    list.append(scaleWith(1, {}));
    list.CombineScales();
    EXPECT_TRUE(list.combined().isEmpty());
}

TEST(CombineScales, SumsCountsBinsAndCurvesPerDay)
{
    TScaleRecord a = day(1, 45000);
    a.Inventory = 100;
    a.DailyHitCount = 30;
    a.DailyHits.assign({0, 10, 20});
    a.GroupHitCount = 4;
    a.GroupHits.set(5, 4);
    a.ScaleCountInfo.SortedInfo = {3, 3000, 1000};
    a.ScaleCountInfo.Group1Info = {9, 9, 9};
    a.Temperature.assign({20, 21, 0, 60});
    a.Water.assign({5, 0, 7});
    a.Visits.assign({1, 2});
    a.updateDerived();

    TScaleRecord b = day(2, 45000.5);  // a time of day still falls on the day
    b.Inventory = 50;
    b.DailyHitCount = 12000;  // a counter fault: its own classes (3) count instead
    b.DailyHits.assign({1, 1, 1});
    b.ScaleCountInfo.SortedInfo = {1, 1100, 1100};
    b.Temperature.assign({0, 22, 0, 50});
    b.Water.assign({1});
    b.Visits.assign({0, 0, 3});
    b.updateDerived();

    TScaleList list;
    list.append(scaleWith(1, {a}));
    list.append(scaleWith(2, {b}));
    list.CombineScales();
    ASSERT_EQ(list.combined().count(), 1);
    const TScaleRecord &c = list.combined().at(0);
    EXPECT_EQ(c.Number, -1);
    EXPECT_EQ(c.Date, 45000.0);
    EXPECT_EQ(c.Inventory, 150);
    // a's 30 plus the 3 from b's own bins gives 33.
    EXPECT_EQ(c.DailyHitCount, 33);
    SlotArray hits;
    hits.assign({1, 11, 21});
    EXPECT_EQ(c.DailyHits, hits);
    EXPECT_EQ(c.GroupHitCount, 4);
    EXPECT_EQ(c.GroupHits.at(5), 4);
    // Counts and totals add (3+1 and 3000+1100), and the average is the new total over the new
    // count: 4100/4 = 1025.
    EXPECT_EQ(c.ScaleCountInfo.SortedInfo, (CountTriple{4, 4100, 1025}));
    // a's Group1Info is not carried into the combined record, even though b has none of its own.
    EXPECT_EQ(c.ScaleCountInfo.Group1Info, CountTriple());
    // zero slots are not averaged in; the mean is truncated
    EXPECT_EQ(c.Temperature.at(0), 20);
    // Slot 1 averages 21 and 22 to 21.5, which is truncated to 21. Slot 3 averages 60 and 50 to
    // 55. Slot 0 keeps a's 20 because b's 0 is left out.
    EXPECT_EQ(c.Temperature.at(1), 21);
    EXPECT_EQ(c.Temperature.at(2), 0);
    EXPECT_EQ(c.Temperature.at(3), 55);
    EXPECT_EQ(c.TempMax, 60);
    EXPECT_EQ(c.TempMin, 20);
    // Water slots add slot by slot (5+1, 0, 7), giving a total of 13.
    EXPECT_EQ(c.WaterTotal, 13);
    EXPECT_EQ(c.Water.at(0), 6);
    EXPECT_EQ(c.Visits.at(2), 3);
}

// The period runs from 45000 to 45004 across both scales. Day 45001 holds only a record numbered 5
// inside scale 1, and 45003 holds only an inventory, so both days drop. Day 45002 stays for its
// water alone.
TEST(CombineScales, CoversThePeriodOfAllScalesAndDropsEmptyDays)
{
    TScaleRecord early = day(1, 45000);
    early.DailyHitCount = 5;
    TScaleRecord waterOnly = day(2, 45002);
    waterOnly.WaterTotal = 9;
    TScaleRecord nothing = day(2, 45003);
    nothing.Inventory = 40;  // no weighing, temperature or water
    TScaleRecord late = day(1, 45004);
    late.TempMax = 70;
    TScaleRecord otherNumber = day(5, 45001);  // in scale 1's records, but not of scale 1
    otherNumber.DailyHitCount = 5;

    TScaleList list;
    list.append(scaleWith(1, {early, otherNumber, late}));
    list.append(scaleWith(2, {waterOnly, nothing}));
    list.CombineScales();
    QList<double> dates;
    for (const TScaleRecord &r : list.combined())
        dates.append(r.Date);
    EXPECT_EQ(dates, (QList<double>{45000, 45002, 45004}));
}

} // namespace
