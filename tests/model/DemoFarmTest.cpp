/*
 * Tests the demo farm generator. demoPens builds pens from a count, a seed and a first day, and
 * demoDayRecord turns one pen, day and seed into a scale record. The first tests check that these
 * records are reproducible and plausible in weight, hits and daily curves. writeDemoFarm writes a
 * configuration file and a data file into a folder. The later tests read both back through
 * TScaleList and TScaleRecords and compare them with records regenerated from the same seed, so
 * the generator and the file format are checked together.
 */
#include "demo/DemoFarm.h"

#include "model/DataFile.h"
#include "model/ScaleList.h"
#include "model/ScaleRecords.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::demo;

namespace {

// A fixed first day, so that every run builds the same pens.
constexpr double FirstDay = 45000;

TEST(DemoFarm, DayRecordsAreDeterministicPerPenDayAndSeed)
{
    const QList<DemoPen> pens = demoPens(5, 7, FirstDay);
    ASSERT_EQ(pens.size(), 5);
    // Pens built a second time from the same count, seed and first day must give an equal record,
    // so a record depends only on these inputs and keeps no state between calls.
    EXPECT_EQ(demoDayRecord(pens[1], FirstDay + 3, 7), demoDayRecord(demoPens(5, 7, FirstDay)[1], FirstDay + 3, 7));
    // Each of the next three checks changes one input alone (seed 7 to 8, day +3 to +4, pen 1 to
    // 2) and expects a different record.
    EXPECT_NE(demoDayRecord(pens[1], FirstDay + 3, 7), demoDayRecord(pens[1], FirstDay + 3, 8));
    EXPECT_NE(demoDayRecord(pens[1], FirstDay + 3, 7), demoDayRecord(pens[1], FirstDay + 4, 7));
    EXPECT_NE(demoDayRecord(pens[1], FirstDay + 3, 7), demoDayRecord(pens[2], FirstDay + 3, 7));
    EXPECT_TRUE(std::any_of(pens.begin(), pens.end(), [](const DemoPen &p) { return p.tagReading; }));
}

TEST(DemoFarm, PensGrowFromWeanerToMarketWeight)
{
    const DemoPen pen = demoPens(3, 1, FirstDay)[0];
    const double filled = pen.firstDay;
    const TScaleRecord weaner = demoDayRecord(pen, filled + 2, 1);
    const TScaleRecord market = demoDayRecord(pen, filled + 112, 1);
    EXPECT_NEAR(weaner.PercentileWeight(50), 265, 50);
    EXPECT_NEAR(market.PercentileWeight(50), 1150, 100);
    // Days 2 and 112 are 110 days apart, and the further division by 10 scales the weight units;
    // with the central values, (1150 − 265) / 110 / 10 ≈ 0.80 per day.
    const double gainPerDay = (market.PercentileWeight(50) - weaner.PercentileWeight(50)) / 110.0 / 10.0;
    EXPECT_NEAR(gainPerDay, 0.8, 0.1);
    for (const TScaleRecord &r : {weaner, market}) {
        EXPECT_GT(r.DailyHitCount, 150);
        EXPECT_LT(r.DailyHitCount, 600);
        // The per-slot hits must add up to the day's total, so neither count can drift from the
        // other.
        EXPECT_EQ(r.DailyHits.sum(), r.DailyHitCount);
        EXPECT_GT(r.Inventory, 150);
        // The middle quartile must lie above the lowest one, so the pen's profile has a real
        // spread.
        EXPECT_GT(r.ScaleProfileInfo.PenQuartile2[0], r.ScaleProfileInfo.PenQuartile0[0]);
    }
    // Market pigs fall into the upper sort groups, weaners into none.
    EXPECT_EQ(weaner.ScaleCountInfo.Group1Info.Count, 0);
    EXPECT_GT(market.ScaleCountInfo.Group3Info.Count, 0);
}

TEST(DemoFarm, DayCurvesFillTheTransferSlotsWithADailyRhythm)
{
    const DemoPen pen = demoPens(1, 3, FirstDay)[0];
    const TScaleRecord r = demoDayRecord(pen, pen.firstDay + 40, 3);
    // A day has at most 144 slots of ten minutes each, so slot 24 is 04:00 and slot 60 is 10:00.
    EXPECT_LE(r.Temperature.storedSize(), 144);
    EXPECT_LE(r.Visits.storedSize(), 144);
    // Sums the slots in the half-open range [from, to).
    auto sum = [](const SlotArray &a, int from, int to) {
        qint64 total = 0;
        for (int i = from; i < to; ++i)
            total += a.at(i);
        return total;
    };
    // night (00:00-04:00) against the middle of the day (10:00-14:00)
    EXPECT_LT(sum(r.Water, 0, 24) * 2, sum(r.Water, 60, 84));
    EXPECT_LT(sum(r.Visits, 0, 24) * 2, sum(r.Visits, 60, 84));
    // Compares 04:00–05:00 with 14:00–15:00, so the afternoon must be warmer than the early
    // morning.
    EXPECT_LT(sum(r.Temperature, 24, 30), sum(r.Temperature, 84, 90));
    EXPECT_GT(r.TempMin, 40);
    EXPECT_LT(r.TempMax, 95);
    // The stored total must equal the sum of the water curve.
    EXPECT_EQ(r.WaterTotal, r.Water.sum());
}

TEST(DemoFarm, WritesAConfigurationAndADataFileThatReadBack)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("farm"));
    // The farm has 4 pens and 30 days and uses seed 5; the "farm" folder does not exist yet, so it
    // has to be created by the write.
    writeDemoFarm(folder, 4, 30, 5);

    TScaleList list;
    list.LoadFromIni(folder + QStringLiteral("/SorvikConfig.ini"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(3).Number, 4);
    EXPECT_EQ(list.at(3).Description, demoPens(4, 5, FirstDay)[3].description);

    const QString dataFile = folder + QStringLiteral("/SorvikData.pnd");
    TScaleRecords records;
    records.LoadFromFile(dataFile);
    ASSERT_EQ(records.count(), 4 * 30);
    EXPECT_EQ(list.at(0).LastData, records.LastDate());
    // Thirty consecutive days span 29 days from the first date to the last.
    EXPECT_EQ(records.LastDate() - records.FirstDate(), 29.0);
    // The records read back equal to those the farm was made of.
    const QList<DemoPen> pens = demoPens(4, 5, records.FirstDate());
    EXPECT_EQ(records.at(0), demoDayRecord(pens[0], records.FirstDate(), 5));
    // Since the records are sorted by day and then by scale, the last index (119) is pen 3 on the
    // last day.
    EXPECT_EQ(records.at(4 * 30 - 1), demoDayRecord(pens[3], records.LastDate(), 5));
    // Sorted by day, then scale; what the program wrote it writes back byte for byte.
    for (int i = 1; i < records.count(); ++i)
        EXPECT_LE(records.at(i - 1).Date, records.at(i).Date);
    // Encoding the loaded records must give the file's exact bytes, so a read followed by a write
    // loses nothing.
    EXPECT_EQ(DataFile::encode(records), test::readAll(dataFile));
}

TEST(DemoFarm, EachScaleCountsWhatItsPenHeldOnTheLastDay)
{
    QTemporaryDir dir;
    // The farm has 6 pens and 120 days and uses seed 7.
    writeDemoFarm(dir.path(), 6, 120, 7);
    TScaleList list;
    list.LoadFromIni(dir.filePath(QStringLiteral("SorvikConfig.ini")));
    TScaleRecords records;
    records.LoadFromFile(dir.filePath(QStringLiteral("SorvikData.pnd")));
    ASSERT_EQ(list.count(), 6);
    int emptied = 0;
    for (const TScale &scale : list) {
        // Searching from the end finds the scale's last record; a negative index would mean the
        // scale has no record.
        const int last = records.FindScale(scale.Number, 0, TScaleRecords::FromLast);
        ASSERT_GE(last, 0);
        EXPECT_EQ(scale.Inventory, records.at(last).Inventory) << scale.Description.toStdString();
        emptied += records.at(last).Inventory == 0 ? 1 : 0;
    }
    EXPECT_GT(emptied, 0) << "the farm of the demo script has a pen emptied at the end";
}

} // namespace
