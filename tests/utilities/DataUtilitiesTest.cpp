/*
 * Tests the utilities that merge, extract, export and delete days of scale records chosen through
 * a DayChoice. Every test starts from Farm: two configured scales, numbers 1 and 4, each with
 * three days of records. Records are stamped a quarter into their day, so checks compare
 * int(r.Date) with whole days and look records up by scale number and day.
 */
#include "common/Interaction.h"
#include "utilities/DataUtilities.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::utilities;

namespace {

// The base day; the tests use only offsets from it.
constexpr int Day = 46000;

Location pen(const QString &name) { return {QStringLiteral("Farm"), QStringLiteral("Barn"), {}, name}; }

TScaleRecord record(int number, int day, const QString &description, const Location &location, int inventory = 40)
{
    TScaleRecord r;
    r.Number = number;
    // Stamped inside the day, not at its start, so matching by day works on the whole-day part.
    r.Date = day + 0.25;
    r.setDescription(description);
    r.setLocation(location.Site, location.Barn, location.Room, location.Pen);
    // The default of 40 tells the farm's records apart from an incoming one given 99.
    r.Inventory = inventory;
    return r;
}

TScale scale(int number, const QString &description, const Location &location)
{
    TScale s;
    s.Number = number;
    s.Description = description;
    s.setLocation(location);
    return s;
}

// Farm: scale 1 "Grower" at pen A, scale 4 "Finisher" at pen D, days Day..Day+2 of both.
struct Farm {
    TScaleList scales;
    TScaleRecords records;
    Farm()
    {
        scales.append(scale(1, QStringLiteral("Grower"), pen(QStringLiteral("A"))));
        scales.append(scale(4, QStringLiteral("Finisher"), pen(QStringLiteral("D"))));
        for (int d = 0; d < 3; ++d) {
            records.append(record(1, Day + d, QStringLiteral("Grower"), pen(QStringLiteral("A"))));
            records.append(record(4, Day + d, QStringLiteral("Finisher"), pen(QStringLiteral("D"))));
        }
    }
    // Counts records of one scale on one whole day; more than 1 would mean a duplicate.
    int count(int number, int day) const
    {
        int n = 0;
        for (const TScaleRecord &r : records)
            n += r.Number == number && int(r.Date) == day ? 1 : 0;
        return n;
    }
};

TEST(DataUtilities, MergeRenumbersByIdentityThenByFreeNumberAndKeepsTheFarmsDays)
{
    Farm farm;
    TScaleRecords incoming;
    // Number 1 in the other file, but the farm's "Finisher" at pen D: its days go under scale 4.
    incoming.append(record(1, Day + 2, QStringLiteral(" Finisher "), pen(QStringLiteral("D")), 99));  // farm has it
    incoming.append(record(1, Day + 5, QStringLiteral("Finisher"), pen(QStringLiteral("D"))));
    // Unknown scales: "Gilts" keeps its free number 2; "Nursery" (4, taken) gets the lowest
    // number neither configured nor given to another scale of this merge (3); 9 is free.
    incoming.append(record(2, Day + 5, QStringLiteral("Gilts"), pen(QStringLiteral("Z"))));
    incoming.append(record(4, Day + 5, QStringLiteral("Nursery"), pen(QStringLiteral("X"))));
    incoming.append(record(4, Day + 6, QStringLiteral("Nursery"), pen(QStringLiteral("X"))));
    incoming.append(record(9, Day + 5, QStringLiteral("Weaner"), pen(QStringLiteral("Y"))));

    // Chosen days: all of incoming 1 and 2, one day of 4, and none of 9.
    DayChoice choice;
    choice.chooseAll(1, incoming);
    choice.choose(4, Day + 6);  // "Selected Dates": only one day of the nursery
    choice.chooseAll(2, incoming);
    choice.clear(9);            // "Selected Dates" with nothing ticked

    Progress progress;
    farm.records.setModified(false);
    const MergeResult result = mergeDays(farm.records, farm.scales, incoming, choice, progress);

    // Numbers are assigned in order. 1 maps to 4 by identity, and 2 is free, so it stays. 4 is
    // taken, so it gets 3: 1 is configured and 2 was just given away. 9 keeps its number but
    // brings nothing.
    EXPECT_EQ(result.numbers.value(1), 4);
    EXPECT_EQ(result.numbers.value(2), 2);
    EXPECT_EQ(result.numbers.value(4), 3);
    EXPECT_EQ(result.numbers.value(9), 9);
    EXPECT_EQ(result.added, 3);    // scale 4 day+5, nursery day+6, gilts day+5
    EXPECT_EQ(result.dropped, 1);  // scale 4 day+2 was already there
    EXPECT_TRUE(farm.records.Modified());
    // Six farm records plus three added.
    EXPECT_EQ(farm.records.count(), 9);
    EXPECT_EQ(farm.records.at(farm.records.IndexOfScaleDay(4, Day + 2)).Inventory, 40);  // the farm's record won
    EXPECT_EQ(farm.count(4, Day + 5), 1);
    EXPECT_EQ(farm.count(3, Day + 6), 1);
    EXPECT_EQ(farm.count(3, Day + 5), 0);
    EXPECT_EQ(farm.count(9, Day + 5), 0);
    EXPECT_EQ(farm.count(2, Day + 5), 1);
    EXPECT_EQ(farm.records.at(farm.records.IndexOfScaleDay(3, Day + 6)).Description, QStringLiteral("Nursery"));
    // Merging leaves no record marked Selected.
    for (const TScaleRecord &r : farm.records)
        EXPECT_FALSE(r.Selected);
}

TEST(DataUtilities, CancelledMergeChangesNothing)
{
    Farm farm;
    const TScaleRecords before = farm.records;
    TScaleRecords incoming;
    incoming.append(record(7, Day + 9, QStringLiteral("New"), pen(QStringLiteral("N"))));
    DayChoice choice;
    choice.chooseAll(7, incoming);
    Progress progress;
    // Cancel is requested before the call, so the merge adds nothing.
    progress.requestCancel();
    mergeDays(farm.records, farm.scales, incoming, choice, progress);
    ASSERT_EQ(farm.records.count(), before.count());
    EXPECT_EQ(farm.records.IndexOfScaleDay(7, Day + 9), -1);
}

TEST(DataUtilities, ExtractWritesExactlyTheChosenDaysStampedAsConfigured)
{
    Farm farm;
    // The farm's record keeps an old name while the configuration is renamed.
    farm.records[0].setDescription(QStringLiteral("old name"));  // scale 1, first day
    farm.scales[0].Description = QStringLiteral("Grower 2");
    DayChoice choice;
    choice.choose(1, Day);
    choice.choose(1, Day + 2);
    choice.choose(1, Day + 7);  // no record that day: nothing
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.dat"));
    // Two records are written, stamped with the configured name; the farm's own record keeps the
    // old name.
    EXPECT_EQ(extractDays(farm.records, farm.scales, choice, file), 2);

    TScaleRecords back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.count(), 2);
    for (const TScaleRecord &r : back) {
        EXPECT_EQ(r.Number, 1);
        EXPECT_EQ(r.Description, QStringLiteral("Grower 2"));
    }
    EXPECT_EQ(int(back.at(0).Date), Day);
    EXPECT_EQ(int(back.at(1).Date), Day + 2);
    EXPECT_EQ(farm.records.count(), 6);  // the farm's data keeps them
    EXPECT_EQ(farm.records.at(0).Description, QStringLiteral("old name"));
}

TEST(DataUtilities, ExportWritesOnlyChosenScalesAndDays)
{
    Farm farm;
    DayChoice choice;
    choice.choose(4, Day + 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.txt"));
    // One line, for scale 4's chosen day.
    EXPECT_EQ(exportDays(farm.records, farm.scales, choice, file, TScaleRecords::ExportLocations), 1);
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = text.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).contains("\"Finisher\"")) << lines.at(0).constData();
    EXPECT_FALSE(lines.at(0).contains("Grower"));
}

TEST(DataUtilities, DeleteRemovesChosenDaysAndMarksModifiedOnlyWhenSomethingWent)
{
    Farm farm;
    farm.records.setModified(false);
    DayChoice nothing;
    // An empty choice deletes nothing, and Modified stays false.
    nothing.clear(1);
    EXPECT_EQ(deleteDays(farm.records, nothing), 0);
    EXPECT_FALSE(farm.records.Modified());

    DayChoice choice;
    choice.chooseAll(4, farm.records);
    choice.choose(1, Day + 1);
    // Scale 4's three days plus scale 1's middle day: 2 scales, 3 distinct days and 4 records.
    const ChoiceSummary summary = summarize(farm.records, choice);
    EXPECT_EQ(summary.scales, 2);
    EXPECT_EQ(summary.days, 3);
    EXPECT_EQ(summary.records, 4);
    EXPECT_EQ(deleteDays(farm.records, choice), 4);
    EXPECT_TRUE(farm.records.Modified());
    ASSERT_EQ(farm.records.count(), 2);
    // Scale 1 keeps its first and last days.
    EXPECT_EQ(farm.count(1, Day), 1);
    EXPECT_EQ(farm.count(1, Day + 2), 1);
}

} // namespace
