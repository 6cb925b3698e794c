/*
 * Checks TScaleRecord's percentile weight and the TScaleRecords collection: its lookups by scale,
 * day and location, add, replace, delete, move, sort, date list and Modified flag. It then checks
 * the short-date helpers and the comma-separated text export for each group mask. Records are
 * built with record(), which names each one "Scale N" and places it at Here unless told otherwise,
 * and collection(), which appends them in the order given. Many cases hinge on dates with a time
 * of day, which some methods truncate to the day and others compare as they stand.
 */
#include "model/ScaleRecords.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace pondra;

namespace {

const Location Here{QStringLiteral("Farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("Pen")};

TScaleRecord record(int number, double date, const Location &where = Here)
{
    TScaleRecord r;
    r.Number = number;
    r.Date = date;
    r.setDescription(QStringLiteral("Scale %1").arg(number));
    r.setLocation(where.Site, where.Barn, where.Room, where.Pen);
    return r;
}

// Appends in the order given, so expected indexes follow the literal lists.
TScaleRecords collection(std::initializer_list<TScaleRecord> records)
{
    TScaleRecords all;
    for (const TScaleRecord &r : records)
        all.append(r);
    return all;
}

QList<int> numbers(const TScaleRecords &records)
{
    QList<int> result;
    for (const TScaleRecord &r : records)
        result.append(r.Number);
    return result;
}

// When the count is 0 the first nonzero bin is taken. With no bins, or a count the bins never
// reach, the result is 0.
TEST(ScaleRecord, PercentileWeight)
{
    const struct {
        const char *name;
        QList<qint32> bins;
        qint32 count;
        int percent;
        int weight;
    } cases[] = {
        {"ten in bin 0", {10}, 10, 50, 100},
        {"ten in bin 5", {0, 0, 0, 0, 0, 10}, 10, 50, 108},
        {"count 0 takes the first weighed bin", {0, 0, 0, 4, 4}, 0, 50, 104},
        {"no weighing at all", {}, 0, 50, 0},
        {"count above the bins' sum", {2, 2}, 100, 50, 0},
        {"median where the running sum reaches half", {5, 5, 5, 5}, 20, 50, 100},
        {"75th percentile", {5, 5, 5, 5}, 20, 75, 102},
        {"100th percentile", {5, 5, 5, 5}, 20, 100, 104},
    };
    for (const auto &c : cases) {
        TScaleRecord r;
        r.DailyHits.assign(c.bins);
        r.DailyHitCount = c.count;
        EXPECT_EQ(r.PercentileWeight(c.percent), c.weight) << c.name;
    }
}

TEST(ScaleRecords, CopiesShareUntilChanged)
{
    TScaleRecords original = collection({record(1, 45000)});
    original[0].DailyHits.set(10, 5);
    // The copy shares storage with the original until written, and neither the hit change nor the
    // append reaches the original.
    TScaleRecords copy = original;
    copy[0].DailyHits.set(10, 6);
    copy.append(record(2, 45000));
    EXPECT_EQ(original.count(), 1);
    EXPECT_EQ(original.at(0).DailyHits.at(10), 5);
    EXPECT_EQ(copy.at(0).DailyHits.at(10), 6);
}

TEST(ScaleRecords, FirstAndLastDate)
{
    EXPECT_EQ(TScaleRecords().FirstDate(), 0.0);
    EXPECT_EQ(TScaleRecords().LastDate(), 0.0);
    // The dates come out of order, so FirstDate and LastDate must be the smallest and largest
    // dates, not the first and last records.
    const TScaleRecords records = collection({record(1, 45002.5), record(1, 45000.25), record(2, 45004)});
    EXPECT_EQ(records.FirstDate(), 45000.25);
    EXPECT_EQ(records.LastDate(), 45004.0);
}

TEST(ScaleRecords, LookupsByDayNumberAndLocation)
{
    const Location elsewhere{QStringLiteral("farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("Pen")};
    const TScaleRecords records = collection(
        {record(1, 45000.5), record(2, 45000), record(1, 45001), record(1, 45001, elsewhere), record(2, 45001)});
    // The stored date 45000.5 is truncated to day 45000, while the day asked for is compared as it
    // stands.
    EXPECT_EQ(records.IndexOfLocationDay(Here, 1, 45000), 0);   // stored time of day is truncated
    EXPECT_EQ(records.IndexOfLocationDay(Here, 1, 45000.5), -1); // a day with a fraction matches nothing
    EXPECT_EQ(records.IndexOfLocationDay(elsewhere, 1, 45001), 3); // case counts
    EXPECT_EQ(records.IndexOfLocationDay(Here, 3, 45001), -1);
    EXPECT_EQ(records.IndexOfScaleDay(1, 45001), 2);
    EXPECT_EQ(records.IndexOfScaleDay(2, 45002), -1);
    EXPECT_EQ(records.FindDate(45000.5), 0);
    // FindDate compares the whole date exactly, so 45000.5 and 45000.0 find different records.
    EXPECT_EQ(records.FindDate(45000.0), 1);
    EXPECT_EQ(records.FindDate(45003), -1);

    const struct {
        int number, from, direction, found;
    } finds[] = {
        {1, 99, TScaleRecords::FromFirst, 0}, {1, 0, TScaleRecords::ForwardFrom, 2},
        {1, 3, TScaleRecords::ForwardFrom, -1}, {1, 3, TScaleRecords::BackwardFrom, 2},
        {1, 0, TScaleRecords::BackwardFrom, -1}, {2, -5, TScaleRecords::FromLast, 4},
        {2, -1, TScaleRecords::ForwardFrom, 1}, {2, 99, TScaleRecords::BackwardFrom, 4},
        {9, 0, TScaleRecords::FromFirst, -1}, {1, 0, 7, -1},
    };
    for (const auto &f : finds)
        EXPECT_EQ(records.FindScale(f.number, f.from, f.direction), f.found)
            << f.number << " from " << f.from << " direction " << f.direction;
}

TEST(ScaleRecords, AddUniqueComparesTheNewDateAsItStands)
{
    // The stored date 45000.75 counts as day 45000, but the candidate's date is compared
    // unchanged.
    TScaleRecords records = collection({record(1, 45000.75)});
    const struct {
        const char *name;
        TScaleRecord candidate;
        bool added;
    } cases[] = {
        {"midnight of a stored day", record(1, 45000), false},
        {"a time of day matches nothing", record(1, 45000.75), true},
        {"another number", record(2, 45000), true},
        {"another location", record(1, 45000, {QStringLiteral("Farm"), QStringLiteral("Barn"), QStringLiteral("Room"), QStringLiteral("pen")}), true},
    };
    for (const auto &c : cases) {
        TScaleRecords copy = records;
        EXPECT_EQ(copy.AddUnique(c.candidate), c.added) << c.name;
        EXPECT_EQ(copy.count(), c.added ? 2 : 1) << c.name;
        EXPECT_EQ(copy.Modified(), c.added) << c.name;
    }
}

TEST(ScaleRecords, ReplaceTakesTheFoundRecordsPlace)
{
    TScaleRecords records = collection({record(1, 45000), record(2, 45000), record(1, 45001)});
    TScaleRecord newer = record(2, 45000);
    newer.Inventory = 99;
    // The record with the same number and day is overwritten in its place, and the order 1, 2, 1
    // is kept.
    EXPECT_TRUE(records.Replace(newer));
    EXPECT_EQ(records.at(1).Inventory, 99);
    EXPECT_EQ(numbers(records), (QList<int>{1, 2, 1}));
    EXPECT_TRUE(records.Modified());

    TScaleRecords unchanged = collection({record(1, 45000)});
    // With no match, nothing changes and the collection is not marked modified.
    EXPECT_FALSE(unchanged.Replace(record(1, 45002)));
    EXPECT_FALSE(unchanged.Modified());
}

TEST(ScaleRecords, DeletionsAndTheModifiedFlag)
{
    TScaleRecords records = collection({record(1, 45000), record(2, 45000), record(1, 45000.5), record(1, 45001)});
    // Only the record dated exactly 45000 goes; the one at 45000.5 stays.
    records.DeleteScaleDay(1, 45000);
    EXPECT_EQ(numbers(records), (QList<int>{2, 1, 1}));
    EXPECT_TRUE(records.Modified());

    records.setModified(false);
    records.DeleteScaleDay(1, 45003);
    EXPECT_FALSE(records.Modified());

    records.DeleteScale(1);
    EXPECT_EQ(numbers(records), (QList<int>{2}));
    records.setModified(false);
    // Unlike DeleteScaleDay, DeleteScale marks the collection modified even when it removes
    // nothing.
    records.DeleteScale(42);  // no record of that number, still marked
    EXPECT_TRUE(records.Modified());

    records.setModified(false);
    // With nothing selected, DeleteSelected leaves the flag clear.
    records.DeleteSelected();
    EXPECT_FALSE(records.Modified());
    records.SelectAll();
    records.DeleteSelected();
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(records.Modified());
}

TEST(ScaleRecords, MoveSelectedToLetsTheTargetsRecordWin)
{
    TScaleRecords source = collection({record(1, 45000), record(2, 45000.5), record(3, 45000), record(1, 45001)});
    source[0].Inventory = 10;
    for (int i : {0, 1, 3})
        source[i].Selected = true;
    TScaleRecords target = collection({record(1, 45000)});
    target[0].Inventory = 20;
    // Selected records leave the source. Where the target already has the same number and day, the
    // target's record (Inventory 20) is kept, and the rest are appended in source order.
    source.MoveSelectedTo(target);
    EXPECT_EQ(numbers(source), (QList<int>{3}));
    EXPECT_EQ(numbers(target), (QList<int>{1, 2, 1}));
    EXPECT_EQ(target.at(0).Inventory, 20);
    EXPECT_EQ(target.at(2).Date, 45001.0);
    EXPECT_TRUE(target.Modified());
}

TEST(ScaleRecords, SortByDateThenNumber)
{
    TScaleRecords records = collection({record(3, 45001), record(2, 45000), record(1, 45001), record(1, 45000)});
    // The sort is by date first, then by number within a day.
    records.Sort();
    EXPECT_EQ(numbers(records), (QList<int>{1, 2, 1, 3}));
    EXPECT_EQ(records.at(0).Date, 45000.0);
    EXPECT_EQ(records.at(3).Date, 45001.0);
}

TEST(ScaleRecords, DateListRunsFromTheLastRecordWithoutRepeatingADay)
{
    const TScaleRecords records =
        collection({record(1, 45000), record(2, 45000), record(1, 45001), record(2, 45001), record(1, 45002)});
    // The newest day comes first, and each day appears once however many scales share it.
    EXPECT_EQ(records.DateList(), (QStringList{shortDate(45002), shortDate(45001), shortDate(45000)}));
    for (const QString &text : records.DateList())
        EXPECT_TRUE(parseShortDate(text).has_value()) << text.toStdString();

    // A date with a time of day never reads back as itself, so it is listed beside its day.
    const TScaleRecords timed = collection({record(1, 45000), record(1, 45000.5), record(2, 45000.5)});
    EXPECT_EQ(timed.DateList(), (QStringList{shortDate(45000), shortDate(45000)}));
}

TEST(DateFormat, ShortDatesReadBackToTheirDay)
{
    // shortDate drops the time of day, so parsing it back gives the day's floor.
    for (double day : {36526.0, 45000.0, 45000.9, 47000.0})
        EXPECT_EQ(parseShortDate(shortDate(day)), std::floor(day)) << shortDate(day).toStdString();
    EXPECT_FALSE(parseShortDate(QStringLiteral("not a date")).has_value());
}

TEST(DateFormat, TwoDigitYearsFallWithinFiftyYearsOfToday)
{
    // Two-digit years resolve to within fifty years of the current year, and a four-digit year
    // such as 1924 is taken as written.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const int year = QDate::currentDate().year();
    const struct {
        QString text;
        QDate date;
    } cases[] = {
        {QStringLiteral("1/5/%1").arg(year % 100, 2, 10, QLatin1Char('0')), QDate(year, 1, 5)},
        {QStringLiteral("12/31/%1").arg((year + 20) % 100, 2, 10, QLatin1Char('0')), QDate(year + 20, 12, 31)},
        {QStringLiteral("7/4/%1").arg((year - 40) % 100, 2, 10, QLatin1Char('0')), QDate(year - 40, 7, 4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDate(c.text, us, QStringLiteral("M/d/yy")), DayNumber::fromDate(c.date)) << c.text.toStdString();
    EXPECT_EQ(parseDate(QStringLiteral("1/5/1924"), us, QStringLiteral("M/d/yyyy")), DayNumber::fromDate(QDate(1924, 1, 5)));
}

// ---- text export ----

class Export : public ::testing::Test {
protected:
    QTemporaryDir dir;

    static TScaleRecord sample()
    {
        TScaleRecord r = record(4, 45000);
        r.ScaleConfig.Address = 0x83;
        r.ScaleConfig.Mode = 2;
        r.ScaleConfig.FilterMode = 99;  // not exported
        r.ScaleConfig.wwMarkGroup = 5;
        r.ScaleCal = {1, 863, 28609, 454};
        r.ScaleFixSetup.fixWeight = {727, 909, 1136, 1364};
        r.ScaleFixSetup.fixSortGroup = 3;
        r.WWWeightSetup.OffsetWeight = {-2, 3};
        r.WWWeightSetup.WWMarkGroup = 6;
        r.ScaleCountInfo.Group3Info = {7, 700, 100};
        r.ScaleProfileInfo.PenQuartile0[0] = 11;
        r.ScaleProfileInfo.PenTrend2[6] = -9;
        r.DailyHitCount = 8;
        r.DailyHits.set(1, 3);
        r.DailyHits.set(700, 5);
        r.GroupHitCount = 2;
        r.GroupHits.set(799, 2);
        return r;
    }

    // Writes the export to a fixed file in the test's directory and returns its bytes.
    QByteArray exported(const TScaleRecords &records, int groups, bool all)
    {
        const QString path = dir.filePath(QStringLiteral("export.txt"));
        records.ExportText(path, groups, all);
        return test::readAll(path);
    }
    QByteArray exportedSample(int groups)
    {
        return exported(collection({sample()}), groups, true);
    }
};

TEST_F(Export, MaskZeroWritesDateDescriptionAndNumber)
{
    TScaleRecords records = collection({record(1, 45000), record(2, 45001)});
    const QByteArray date0 = shortDate(45000).toUtf8(), date1 = shortDate(45001).toUtf8();
    // Mask 0 writes only the date, the quoted description and the number. With all false, only
    // selected records are written, and each line ends with a comma and CRLF.
    EXPECT_EQ(exported(records, 0, false), QByteArray());
    records[1].Selected = true;
    EXPECT_EQ(exported(records, 0, false), date1 + ",\"Scale 2\",2,\r\n");
    EXPECT_EQ(exported(records, 0, true), date0 + ",\"Scale 1\",1,\r\n" + date1 + ",\"Scale 2\",2,\r\n");
}

TEST_F(Export, EachGroupInItsPlace)
{
    const QByteArray head = shortDate(45000).toUtf8() + ",\"Scale 4\",";
    // address without its top bit plus one, mode, 17 settings, wwMarkGroup
    const QByteArray configuration = "4,2," + QByteArray("0,").repeated(17) + "5,";
    const QByteArray profileRow0 = "11,0,0,0,0,0,0,0,0,", zeroRow = "0,0,0,0,0,0,0,0,0,";
    const struct {
        int groups;
        QByteArray line;
    } cases[] = {
        {TScaleRecords::ExportLocations, head + "\"Farm\",\"Barn\",\"Room\",\"Pen\",4,\r\n"},
        {TScaleRecords::ExportConfiguration, head + "4," + configuration + "\r\n"},
        {TScaleRecords::ExportCalibration, head + "4,1,863,28609,454,\r\n"},
        {TScaleRecords::ExportStaticWeight, head + "4,727,909,1136,1364,0,3,\r\n"},
        {TScaleRecords::ExportWeightWatcher, head + "4,0,0,0,0,-2,3,0,0,0,0,6,\r\n"},
        {TScaleRecords::ExportGroupCounts, head + "4,0,0,0,0,0,0,0,0,0,7,700,100,\r\n"},
        {TScaleRecords::ExportProfile,
         head + "4," + profileRow0 + zeroRow.repeated(5) + "0,0,0,0,0,0,0,0,-9,\r\n"},
        {TScaleRecords::ExportConfiguration | TScaleRecords::ExportCalibration,
         head + "4," + configuration + "1,863,28609,454,\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportedSample(c.groups), c.line) << c.groups;
}

TEST_F(Export, DailyDataPutsEachWeighedBinOnALine)
{
    const QByteArray date = shortDate(45000).toUtf8();
    const QByteArray head = date + ",\"Scale 4\",4,";
    // The daily hit count comes first, then one line for each nonzero bin (bins 1 and 700 here),
    // and a blank line ends the record.
    EXPECT_EQ(exportedSample(TScaleRecords::ExportDailyData),
              head + "8," + date + " 10.2 3\r\n" + date + " 150.0 5\r\n\r\n");

    QByteArray groupData = "2,";
    for (int bin = 0; bin < 800; ++bin)
        groupData += bin == 799 ? "2," : "0,";
    // Group data lists all 800 bins, zeros included, after its hit count.
    EXPECT_EQ(exportedSample(TScaleRecords::ExportGroupData), head + groupData + "\r\n");
    EXPECT_EQ(exportedSample(TScaleRecords::ExportDailyData | TScaleRecords::ExportGroupData),
              head + "8," + date + " 10.2 3\r\n" + date + " 150.0 5\r\n" + groupData + "\r\n");
}

TEST_F(Export, AnUnwritableFileIsAnErrorNamingIt)
{
    const QString path = dir.filePath(QStringLiteral("missing/export.txt"));
    try {
        // Writing into a directory that does not exist throws Error, whose message names the path.
        collection({sample()}).ExportText(path, 0, true);
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

} // namespace
