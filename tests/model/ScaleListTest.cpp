/*
 * Checks TScaleList against real INI files in a temporary directory. It covers which sections load
 * as scales and in what order, the defaults and field-width wrapping applied on load, and what
 * SaveToIni and SaveScale write. It also covers how scales are added, deleted, matched by location
 * and rebuilt from day records. Most tests write raw INI text through the fixture's loaded(), act
 * on the list, then reread the file with IniFile or a fresh TScaleList to see what actually
 * reached disk.
 */
#include "model/IniFile.h"
#include "model/ScaleList.h"

#include "common/Error.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Builds one day's record for a scale with a fixed barn, room and pen, so tests tell records apart
// by number, date, description and site alone.
TScaleRecord dayRecord(int number, double date, const QString &description, const QString &site = "Site")
{
    TScaleRecord record;
    record.Number = number;
    record.Date = date;
    record.setDescription(description);
    record.setLocation(site, "Barn", "Room", "Pen");
    return record;
}

// Reduces a list to its scale numbers in list order, so order and membership are checked in one
// comparison.
QList<int> numbers(const TScaleList &list)
{
    QList<int> result;
    for (const TScale &scale : list)
        result.append(scale.Number);
    return result;
}

// dir is declared before config so it is constructed first and config's initializer can already
// call dir.filePath; both go away with each test's fixture.
class ScaleListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString config = dir.filePath("SorvikConfig.ini");

    // Overwrites the whole config file with text and loads a fresh list from it, so the list also
    // takes config as its file name.
    TScaleList loaded(const QByteArray &text)
    {
        test::writeAll(config, text);
        TScaleList list;
        list.LoadFromIni(config);
        return list;
    }
};

// "Scale 3", "Old Scale 1" and "MyScale" load while "Feed 1" and the lowercase "scale 8" do not,
// and the result is ordered by Number (1, 2, 3) rather than by file order.
TEST_F(ScaleListTest, LoadsOnlyScaleSectionsSortedByNumber)
{
    const TScaleList list = loaded("[Scale 3]\nNumber=3\n[Feed 1]\nNumber=1\n[scale 8]\nNumber=8\n"
                                   "[Old Scale 1]\nNumber=1\n[MyScale]\nNumber=2\n");
    EXPECT_EQ(numbers(list), (QList<int>{1, 2, 3}));
    // SectionName keeps the section the scale was read from, not a name built from its number.
    EXPECT_EQ(list.at(0).SectionName, "Old Scale 1");
    EXPECT_EQ(list.fileName(), config);

    // A file that does not exist leaves the list empty instead of throwing.
    TScaleList missing;
    missing.LoadFromIni(dir.filePath("absent.ini"));
    EXPECT_TRUE(missing.isEmpty());
}

// Only Address, Site, GateTriggerWeight, ConnectType and PhoneNumber are given; every other field
// must come out at its default, and oversized values must wrap to their field's width.
TEST_F(ScaleListTest, MissingKeysTakeTheirDefaultsAndValuesAreStoredInTheirFieldWidth)
{
    const TScaleList list = loaded("[Scale 1]\nAddress=300\nSite=A site name longer than twenty\n"
                                   "GateTriggerWeight=70000\nConnectType=1\nPhoneNumber=555\n");
    const TScale &s = list.at(0);
    EXPECT_EQ(s.Description, "Unknown");
    // The site is cut to its first 20 characters.
    EXPECT_EQ(s.Site, "A site name longer t");
    EXPECT_EQ(s.Barn, "None");
    // 300 does not fit the address field and wraps to 300 - 256 = 44, and the copy inside
    // ScaleConfig carries the same value.
    EXPECT_EQ(s.Address, 44);
    EXPECT_EQ(s.ScaleConfig.Address, 44);
    // 70000 wraps in sixteen bits to 70000 - 65536 = 4464.
    EXPECT_EQ(s.ScaleConfig.GateTriggerWeight, 70000 - 65536);
    EXPECT_EQ(s.Connection.PhoneNumber, "");  // only a modem scale reads its phone number
    EXPECT_FALSE(s.Connection.Connected);
    EXPECT_EQ(s.ScaleConfig.AutoMaxIdleTime, 30);
    EXPECT_EQ(s.ScaleConfig.LowerMaxIdleTime, 10);
    EXPECT_EQ(s.ScaleConfig.UpperMaxIdleTime, 150);
    EXPECT_EQ(s.ScaleConfig.DynamicIdleTimeFlag, 1);
    EXPECT_EQ(s.ScaleConfig.AutoIdleTimePeriods, 6);
    EXPECT_EQ(s.ScaleFixSetup.fixWeight, (std::array<quint16, 4>{727, 909, 1136, 1364}));
    // With no SortGroup key the configuration's group stays 0 while the fixed-weight setup's group
    // takes 3, so the two defaults differ.
    EXPECT_EQ(s.ScaleConfig.SortGroup, 0);
    EXPECT_EQ(s.ScaleFixSetup.fixSortGroup, 3);
}

// keys() is compared as a whole list, so both the set of keys written and their order are fixed.
// PhoneNumber appears because this scale is a modem scale.
TEST_F(ScaleListTest, WritesEveryKeyInOrderAndTheSharedSortGroupKeepsTheFixedOne)
{
    TScaleList list;
    list.AddScale(false);
    TScale &s = list[0];
    s.Connection.ConnectType = TScaleConnection::Modem;
    s.Connection.PhoneNumber = "555-0101";
    s.ScaleConfig.SortGroup = 2;
    s.ScaleFixSetup.fixSortGroup = 4;
    // The fraction is dropped on writing: 45000.75 is stored as "45000".
    s.LastData = 45000.75;
    list.SaveToIni(config);

    const IniFile ini(config);
    const QStringList expected{
        "LastData", "DataFile", "Description", "Site", "Barn", "Room", "Pen", "ConnectType", "PhoneNumber",
        "ModemSetupString", "ConnectString", "VersionNum", "Version", "Number", "Address", "Inventory",
        "LastStatus", "ScaleUnits", "FilterLevel", "TrendWindow", "UIDisplay", "GateTriggerWeight",
        "SortGateOpenTime", "SortGateCloseTime", "WeighDelay", "EntranceGateDelay", "EntranceGateReopenTime",
        "MaxVisitLength", "MarkerDuration", "OutputOption", "SortLimitCount", "SortGroup", "MarkGroup",
        "wwMarkGroup", "MaxVisitLengthReset", "MaxIdleTime", "IdleSwitchTime", "FilterMode",
        "DynamicGateTrigger", "DynamicGateTriggerValue", "TaggedAnimals", "LogNoTagAnimals", "AutoMaxIdleTime",
        "LowerMaxIdleTime", "UpperMaxIdleTime", "DynamicIdleTimeFlag", "IdleKillScaleFlag",
        "AutoIdleTimePeriods", "CalValue", "EmptyValue", "WeightValue", "Weight1", "Weight2", "Weight3",
        "Weight4", "SortLimit"};
    EXPECT_EQ(ini.keys("Scale 1"), expected);
    EXPECT_EQ(ini.readString("Scale 1", "LastData"), "45000");
    // 300 is never set here; it comes from the defaults AddScale gives a new scale.
    EXPECT_EQ(ini.readString("Scale 1", "SortGateOpenTime"), "300");

    TScaleList again;
    again.LoadFromIni(config);
    // The file holds a single SortGroup key, and it carries fixSortGroup (4), not
    // ScaleConfig.SortGroup (2), so after reloading both fields read 4.
    EXPECT_EQ(again.at(0).ScaleConfig.SortGroup, 4);
    EXPECT_EQ(again.at(0).ScaleFixSetup.fixSortGroup, 4);
    EXPECT_EQ(again.at(0).Connection.PhoneNumber, "555-0101");
    // The calibration AddScale gave the scale survives a save and reload unchanged.
    EXPECT_EQ(again.at(0).ScaleCal, newScaleCal());
}

TEST_F(ScaleListTest, SaveToIniRewritesScaleSectionsWhileSaveScaleLeavesOldKeys)
{
    // The lowercase "scale 2" is ignored, so the list holds scales 1 and 9 at indexes 0 and 1.
    TScaleList list = loaded("[Scale 1]\nNumber=1\nConnectType=2\nPhoneNumber=555\n"
                             "[Scale 9]\nNumber=9\n[Feed 1]\nWeight=50\n[scale 2]\nNumber=2\n");
    list[0].Connection.ConnectType = TScaleConnection::Direct;
    // SaveScale writes this scale's keys into its existing section without clearing it, so the
    // stale PhoneNumber stays even though the scale is now Direct.
    list.SaveScale(0);
    EXPECT_TRUE(IniFile(config).hasKey("Scale 1", "PhoneNumber"));

    TScaleRecords noRecords;
    // Index 1 is scale 9, since the list holds only 1 and 9.
    list.DeleteScale(1, noRecords);  // its section goes at once
    EXPECT_FALSE(IniFile(config).hasSection("Scale 9"));

    list.AddScale(false);  // its section "Scale 2" must not land in the ignored "scale 2"
    // SaveToIni rewrites each scale section whole, so the Direct scale loses PhoneNumber, while
    // the "Feed 1" section is left as it was.
    list.SaveToIni(config);
    const IniFile ini(config);
    EXPECT_FALSE(ini.hasKey("Scale 1", "PhoneNumber"));
    EXPECT_EQ(ini.readInteger("Feed 1", "Weight", 0), 50);
    TScaleList again;
    again.LoadFromIni(config);
    // The new scale took number 2, the smallest free one, and the reload finds it in its own
    // section rather than in the ignored "scale 2".
    EXPECT_EQ(numbers(again), (QList<int>{1, 2}));

    TScaleList unnamed;
    // A list that never loaded or saved a file throws Error from SaveScale.
    EXPECT_THROW(unnamed.SaveScale(unnamed.AddScale(false)), Error);
}

TEST_F(ScaleListTest, SaveToIniKeepsCommentsAndRepeatedSectionsAndWritesOnlyChanges)
{
    TScaleList list = loaded("[Scale 1]\nNumber=1\n[Feed 1]\nWeight=50\n");
    list.SaveToIni(config);  // the file as the program writes it
    // The file gains a comment line before the program's own output and a second "[Scale 1]"
    // section after it; only the first "[Scale 1]" is the one that loads.
    const QByteArray written = "; farm office copy\n" + test::readAll(config) + "[Scale 1]\nDescription=older\n";
    test::writeAll(config, written);

    list = loaded(written);
    const quint64 before = test::fileIdentity(config);
    list.SaveToIni(config);
    EXPECT_EQ(test::readAll(config), written);
    // With nothing changed, SaveToIni leaves the bytes equal and the file identity unchanged, so
    // the file is not rewritten at all.
    EXPECT_EQ(test::fileIdentity(config), before);

    list[0].Description = QStringLiteral("East pen");
    list.SaveToIni(config);
    const QByteArray changed = test::readAll(config);
    EXPECT_TRUE(changed.startsWith("; farm office copy\n")) << changed.toStdString();
    // After a real change the leading comment and the repeated trailing section both survive, and
    // only the first section's Description takes the new value.
    EXPECT_TRUE(changed.endsWith("[Scale 1]\nDescription=older\n")) << changed.toStdString();
    EXPECT_EQ(IniFile(config).readString("Scale 1", "Description"), "East pen");
}

TEST_F(ScaleListTest, DuplicateNumbersLoadAsTwoScalesAndLookupsFindTheFirst)
{
    // Both sections share Number 7, and both load as separate scales.
    TScaleList list = loaded("[Scale A]\nNumber=7\nDescription=first\n[Scale B]\nNumber=7\nDescription=second\n");
    ASSERT_EQ(list.count(), 2);
    // IndexOfNumber returns the first scale with that number, and -1 when no scale has it.
    EXPECT_EQ(list.IndexOfNumber(7), 0);
    EXPECT_EQ(list.IndexOfNumber(8), -1);

    TScaleRecords records;
    records.append(dayRecord(7, 45000, "from records"));
    records.append(dayRecord(3, 45000, "other"));
    records.append(dayRecord(7, 45001, "later"));
    // The first scale numbered 7 takes the first matching record's description, the second keeps
    // its own, and number 3, absent from the list, is appended after them, giving 7, 7, 3.
    list.RebuildFromRecords(records, false);
    EXPECT_EQ(numbers(list), (QList<int>{7, 7, 3}));
    EXPECT_EQ(list.at(0).Description, "from records");
    EXPECT_EQ(list.at(1).Description, "second");

    // LoadScaleRecords matches by number alone, so each of the two scales numbered 7 collects both
    // records numbered 7, those dated 45000 and 45001.
    TScaleList::LoadScaleRecords(list[0], records);
    TScaleList::LoadScaleRecords(list[1], records);
    EXPECT_EQ(list.at(0).Records.count(), 2);
    EXPECT_EQ(list.at(1).Records.count(), 2);
    EXPECT_EQ(list.at(1).Records.at(1).Description, "later");
}

TEST_F(ScaleListTest, AddScaleTakesTheSmallestFreeNumberAndItsDefaults)
{
    TScaleList list;
    EXPECT_EQ(list.AddScale(false), 0);
    EXPECT_EQ(list.at(0).Number, 1);
    for (int i = 0; i < 3; ++i)
        list.AddScale(false);
    list[2].Number = 5;  // numbers 1, 2, 5, 4: scale 3 renumbered keeps its section "Scale 3"
    // The free number 3 is used even though the section names "Scale 3" and "Scale 4" are taken.
    // The scale is appended at index 4 rather than sorted in, and it becomes the current index.
    const int added = list.AddScale(false);
    const TScale &s = list.at(added);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(list.currentIndex(), 4);
    EXPECT_EQ(s.Number, 3);
    EXPECT_EQ(s.SectionName, "Scale 5");  // "Scale 3" and "Scale 4" are taken
    // A new scale's address equals its number, and its site is empty.
    EXPECT_EQ(s.Address, 3);
    EXPECT_EQ(s.Description, "Unknown");
    EXPECT_EQ(s.Site, "");
    EXPECT_EQ(s.ScaleConfig, newScaleConfig(3));
    EXPECT_EQ(s.ScaleConfig.DivertGateResetDelay, 300);
    EXPECT_EQ(s.ScaleCal.ValueZero, 28609);
    EXPECT_EQ(s.ScaleFixSetup, TScaleFixSetup{});

    // The numbers 1 to 299 are all taken, so the added scale gets 300, whose address wraps to 300
    // - 256 = 44.
    TScaleList big;
    for (int n = 1; n < 300; ++n) {
        TScale scale;
        scale.Number = n;
        big.append(scale);
    }
    EXPECT_EQ(big.at(big.AddScale(false)).Address, 44);
}

TEST_F(ScaleListTest, AddScaleSavesAtOnceAndConnectionsMatchTheOpenLink)
{
    TScaleList list = loaded("[Scale 1]\nNumber=1\n");
    list.link() = TLinkState{true, TScaleConnection::Direct, {}};
    // AddScale(true) writes the new scale's section to the loaded file at once, as the reread of
    // "Scale 2" shows.
    const int index = list.AddScale(true);
    EXPECT_FALSE(list.at(index).Connection.Connected);  // a new scale has no connection type yet
    EXPECT_EQ(IniFile(config).readInteger("Scale 2", "Number", 0), 2);

    // The scale's phone number " 555 " matches the open link's "555" once trimmed, while "556"
    // does not.
    TScaleConnection modem{false, TScaleConnection::Modem, " 555 ", {}, {}};
    list.link() = TLinkState{true, TScaleConnection::Modem, "555"};
    EXPECT_TRUE(list.IsSameConnection(modem));
    modem.PhoneNumber = "556";
    EXPECT_FALSE(list.IsSameConnection(modem));
}

TEST_F(ScaleListTest, RebuildGivesEveryNewScaleASectionOfItsOwn)
{
    TScaleRecords records;
    records.append(dayRecord(5, 45000, "Five first", "North"));
    records.append(dayRecord(7, 45000, "Seven"));
    records.append(dayRecord(5, 45001, "Five later", "South"));

    TScaleList list;
    // The empty list is saved to config first, so the later save goes to the same file.
    list.SaveToIni(config);
    // Starting from an empty list, the rebuild makes one scale for each distinct number, in the
    // order first seen. Each scale takes its first record's description and site, "North" rather
    // than the later "South".
    list.RebuildFromRecords(records, true);
    ASSERT_EQ(numbers(list), (QList<int>{5, 7}));
    EXPECT_EQ(list.at(0).Description, "Five first");
    EXPECT_EQ(list.at(0).Site, "North");
    // Each new scale gets its own section name, so the save that follows keeps both scales on
    // reload.
    EXPECT_NE(list.at(0).SectionName, list.at(1).SectionName);

    list.SaveToIni(config);
    TScaleList again;
    again.LoadFromIni(config);
    EXPECT_EQ(numbers(again), (QList<int>{5, 7}));
}

TEST_F(ScaleListTest, LoadFromRecordsTakesTheSettingsOfTheNewestDay)
{
    TScaleList list;
    list.AddScale(false);
    list.AddScale(false);
    list[0].Inventory = 40;
    list[1].Description = "no records";

    TScaleRecords records;
    TScaleRecord older = dayRecord(1, 45000, "Pen 1", "Old site");
    older.Inventory = 33;
    TScaleRecord newest = dayRecord(1, 45002, "Pen 1", "New site");
    newest.ScaleConfig.FilterLevel = 42;
    newest.ScaleCal.ValueCal = 900;
    newest.ScaleFixSetup.fixSortGroup = 2;
    newest.WWWeightSetup.WWMarkGroup = 3;
    newest.Inventory = 0;
    records.append(older);
    records.append(newest);
    records.append(dayRecord(9, 45003, "other scale"));

    const TScale untouched = list.at(1);
    // Each scale collects the records with its number and copies its settings from the newest one,
    // dated 45002. Scale 2 has no records and stays as it was, and the record of scale 9 attaches
    // to no scale.
    list.LoadFromRecords(records);
    const TScale &s = list.at(0);
    EXPECT_EQ(s.Records.count(), 2);
    EXPECT_EQ(s.Site, "New site");
    EXPECT_EQ(s.ScaleConfig.FilterLevel, 42);
    EXPECT_EQ(s.ScaleCal.ValueCal, 900);
    EXPECT_EQ(s.ScaleFixSetup.fixSortGroup, 2);
    EXPECT_EQ(s.WWWeightSetup.WWMarkGroup, 3);
    EXPECT_EQ(s.Inventory, 40);  // the newest day's 0 does not replace it
    // LastData becomes the date of the newest record.
    EXPECT_EQ(s.LastData, 45002);
    EXPECT_EQ(list.at(1).Description, untouched.Description);
    EXPECT_EQ(list.at(1).ScaleConfig, untouched.ScaleConfig);
}

TEST_F(ScaleListTest, DeleteScaleRemovesItsRecordsFromTheMainCollection)
{
    TScaleList list = loaded("[Scale 1]\nNumber=1\n[Scale 2]\nNumber=2\n");
    TScaleRecords main;
    main.append(dayRecord(1, 45000, "one"));
    main.append(dayRecord(2, 45000, "two"));
    main.append(dayRecord(1, 45001, "one"));
    // The current index points at scale 2. After index 0 is deleted it moves down to 0, so it
    // still refers to scale 2.
    list.setCurrentIndex(1);
    // Both records numbered 1 leave the main collection, and the section "Scale 1" leaves the file
    // at once.
    list.DeleteScale(0, main);
    EXPECT_EQ(numbers(list), (QList<int>{2}));
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_EQ(main.count(), 1);
    EXPECT_EQ(main.at(0).Number, 2);
    EXPECT_EQ(IniFile(config).sections(), (QStringList{"Scale 2"}));
}

TEST_F(ScaleListTest, FindByLocationTrimsTheLocationButNotTheDescription)
{
    TScaleList list = loaded("[Scale 1]\nNumber=1\nDescription=Pen\nSite=North\nBarn=B1\nRoom=R\nPen=P\n"
                             "[Scale 2]\nNumber=2\nDescription=Pen 2\nSite= North\nBarn=B1\nRoom=R\nPen=P\n");
    list[1].Site = " North ";
    // The site, barn, room and pen are trimmed on both sides before comparing, so " North "
    // matches "North", while the description must match exactly, case included.
    EXPECT_EQ(list.FindByLocation({"North", "B1", "R", "P"}, "Pen 2"), 1);
    EXPECT_EQ(list.FindByLocation({" North", "B1 ", "R", "P"}, "Pen"), 0);
    EXPECT_EQ(list.FindByLocation({"North", "B1", "R", "P"}, "pen"), -1);
    EXPECT_EQ(list.FindByLocation({"North", "B2", "R", "P"}, "Pen"), -1);
}

TEST_F(ScaleListTest, ApplyIdentitySetsTheScaleOnItsRecords)
{
    TScale scale;
    scale.Number = 4;
    scale.Description = "A description of thirty chars!";
    scale.setLocation({"S", "B", "R", "P"});

    TScaleRecords main;
    main.append(dayRecord(4, 45000, "old"));
    main.append(dayRecord(5, 45000, "other"));
    // Every record carrying the scale's number takes its description, cut to 20 characters, and
    // its location, and the collection is marked modified. The record numbered 5 is untouched.
    TScaleList::ApplyIdentity(scale, main);
    EXPECT_EQ(main.at(0).Description, "A description of thi");
    EXPECT_EQ(locationOf(main.at(0)), (Location{"S", "B", "R", "P"}));
    EXPECT_EQ(main.at(1).Description, "other");
    EXPECT_TRUE(main.Modified());

    scale.Records.append(dayRecord(99, 45000, "stray"));
    // Applied to the scale's own Records, the stray record numbered 99 also takes the scale's
    // number and site.
    TScaleList::ApplyIdentity(scale, scale.Records);
    EXPECT_EQ(scale.Records.at(0).Number, 4);
    EXPECT_EQ(scale.Records.at(0).Site, "S");
}

TEST_F(ScaleListTest, AssignAppendsTheOtherScalesRecords)
{
    TScale source;
    source.Number = 2;
    source.Description = "source";
    source.Records.append(dayRecord(2, 45001, "b"));
    TScale target;
    target.Records.append(dayRecord(1, 45000, "a"));
    // Assign copies the other scale's fields and appends its records after the target's own, so
    // "a" stays first.
    target.Assign(source);
    EXPECT_EQ(target.Number, 2);
    EXPECT_EQ(target.Description, "source");
    ASSERT_EQ(target.Records.count(), 2);
    EXPECT_EQ(target.Records.at(0).Description, "a");
    EXPECT_EQ(target.Records.at(1).Description, "b");

    TScaleList copies;
    TScaleList from;
    from.append(source);
    // AppendCopies copies each scale together with its records.
    copies.AppendCopies(from);
    EXPECT_EQ(copies.at(0).Records.count(), 1);
}

TEST_F(ScaleListTest, CopyFeedSectionsInSortedOrderWithDefaults)
{
    test::writeAll(config, "[Feed 2]\nDescription=Grower\nWeight=80\n[Scale 1]\nNumber=1\n"
                           "[Feed 1]\nDescription=Starter\nNumber=7\n[feed 3]\nWeight=1\n");
    const QString target = dir.filePath("copy.ini");
    test::writeAll(target, "[Scale 4]\nNumber=4\n");
    // Only the "Feed" sections are copied, not the lowercase "feed 3", and they go to the end of
    // the target after a blank line, ordered by section name ("Feed 1" holding Number=7 still
    // comes first). Keys are written as Description, Weight, Number. A missing Weight becomes 100,
    // and a missing Number takes the section's own number, as with 2 here.
    TScaleList::CopyFeedSections(config, target);
    EXPECT_EQ(test::readAll(target), "[Scale 4]\nNumber=4\n\n"
                                     "[Feed 1]\nDescription=Starter\nWeight=100\nNumber=7\n\n"
                                     "[Feed 2]\nDescription=Grower\nWeight=80\nNumber=2\n");
}

} // namespace
