// The settings table against the codecs that read it: every member sits in its reply block at
// its offset and width, in the data file for exactly its record versions, under its own
// configuration file key; and the conversions between stored and shown values.
#include "comms/Blocks.h"
#include "model/DataFile.h"
#include "model/IniFile.h"
#include "model/Scale.h"
#include "model/ScaleRecords.h"
#include "model/ScaleSettingsTable.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// A value that uses every byte of the member's wire width, and the sign where it has one.
qint32 probeValue(const ScaleSetting &s)
{
    // 0xA5 sets both the top and bottom bits of a byte. A signed two-byte member gets
    // qint16(0x8123), which is -32477; an unsigned one gets 0x9123.
    if (s.wireBytes() == 1)
        return 0xA5;
    return s.access.isSigned ? qint32(qint16(0x8123)) : 0x9123;
}

QByteArray encodeGroup(const ScaleSettingGroups &g, SettingsGroup group)
{
    switch (group) {
    // Each group is encoded into its own reply block. Any other group value yields an empty array.
    case SettingsGroup::Config: return Blocks::encodeConfig(g.ScaleConfig);
    case SettingsGroup::Calibration: return Blocks::encodeChannelCal(g.ScaleCal);
    case SettingsGroup::FixedWeight: return Blocks::encodeFixedWeight(g.ScaleFixSetup);
    case SettingsGroup::WeightWatcher: return Blocks::encodeWwWeight(g.WWWeightSetup);
    }
    return {};
}

ScaleSettingGroups decodeGroup(const QByteArray &bytes, SettingsGroup group)
{
    ScaleSettingGroups g;
    const ReplyData data(bytes);
    switch (group) {
    // decodeConfig fills an existing structure, while the other decoders return a new one.
    case SettingsGroup::Config: Blocks::decodeConfig(data, g.ScaleConfig); break;
    case SettingsGroup::Calibration: g.ScaleCal = Blocks::decodeChannelCal(data); break;
    case SettingsGroup::FixedWeight: g.ScaleFixSetup = Blocks::decodeFixedWeight(data); break;
    case SettingsGroup::WeightWatcher: g.WWWeightSetup = Blocks::decodeWwWeight(data); break;
    }
    return g;
}

TEST(ScaleSettingsTable, EachBlockMemberSitsAtItsOffsetAndRoundTrips)
{
    for (const ScaleSetting &s : scaleSettings()) {
        if (!s.onScale())
            continue;
        SCOPED_TRACE(s.displayName().toStdString());
        ScaleSettingGroups g;
        s.setValue(g, probeValue(s));
        const QByteArray bytes = encodeGroup(g, s.group());
        // Only this member's bytes are set, big-endian, at its offset.
        const quint32 raw = quint32(probeValue(s));
        for (int i = 0; i < bytes.size(); ++i) {
            quint8 expected = 0;
            if (i >= s.blockOffset && i < s.blockOffset + s.wireBytes())
                expected = quint8(raw >> (8 * (s.blockOffset + s.wireBytes() - 1 - i)));
            EXPECT_EQ(quint8(bytes[i]), expected) << "byte " << i;
        }
        // Decoding gives back the probe, including its sign for a signed member.
        EXPECT_EQ(s.value(decodeGroup(bytes, s.group())), probeValue(s));
    }
}

TEST(ScaleSettingsTable, BlocksAreCoveredWithoutOverlap)
{
    const std::map<SettingsGroup, int> sizes{{SettingsGroup::Config, Blocks::ConfigSize},
                                             {SettingsGroup::Calibration, Blocks::ChannelCalSize},
                                             {SettingsGroup::FixedWeight, Blocks::FixedWeightSize},
                                             {SettingsGroup::WeightWatcher, Blocks::WwWeightSize}};
    for (const auto &[group, size] : sizes) {
        // Counts how many members claim each byte of the block. at() throws if a member reaches
        // past the block's end.
        std::vector<int> owners(size_t(size), 0);
        for (const ScaleSetting &s : scaleSettings())
            if (s.group() == group && s.onScale())
                for (int i = 0; i < s.wireBytes(); ++i)
                    ++owners.at(size_t(s.blockOffset + i));
        // Every byte must have exactly one owner, and an encoded default group must be exactly the
        // block size.
        EXPECT_EQ(owners, std::vector<int>(size_t(size), 1)) << int(group);
        EXPECT_EQ(encodeGroup({}, group).size(), size);
    }
}

TEST(ScaleSettingsTable, ShorterConfigBlocksCarryOnlyTheirGenerationsMembers)
{
    TScaleConfig held;
    // Nonzero values that the probes don't use, so a kept value can be told apart from a defaulted
    // one.
    held.HoldCommand = 7;
    held.HoldMaxTime = 8;
    for (int length : {ConfigBlockLength::Original, ConfigBlockLength::Tagging, ConfigBlockLength::Idle}) {
        SCOPED_TRACE(length);
        TScaleConfig sent;
        forEachSetting<TScaleConfig>([&](const ScaleSetting &s) {
            if (s.onScale())
                s.setValue(sent, probeValue(s));
        });
        // Decoding starts from the held values, so a member absent from a shorter block either
        // keeps its held value or takes its blockDefault.
        TScaleConfig read = held;
        Blocks::decodeConfig(ReplyData(Blocks::encodeConfig(sent, length)), read);
        forEachSetting<TScaleConfig>([&](const ScaleSetting &s) {
            if (!s.onScale())
                return;
            SCOPED_TRACE(s.name);
            if (s.inBlockOfLength(length)) {
                EXPECT_EQ(s.value(read), probeValue(s));
            } else if (s.blockDefault != ScaleSetting::KeepWhenAbsent) {
                EXPECT_EQ(s.value(read), s.blockDefault);
            } else {
                EXPECT_EQ(s.value(read), s.value(held));
            }
        });
    }
}

TEST(ScaleSettingsTable, DataFileHoldsEachMemberForExactlyItsVersions)
{
    for (int version = 0; version <= TScaleRecord::CurrentVersion; ++version) {
        for (const ScaleSetting &s : scaleSettings()) {
            SCOPED_TRACE(QStringLiteral("%1 v%2").arg(s.displayName()).arg(version).toStdString());
            TScaleRecord record;
            record.Version = version;
            // The record's version decides whether the member is written, so 77 survives only
            // where inDataFile says it should.
            s.setValue(record, 77);
            TScaleRecords records;
            records.append(record);
            TScaleRecords back;
            DataFile::decode(DataFile::encode(records), back);
            ASSERT_EQ(back.count(), 1);
            EXPECT_EQ(s.value(back[0]) == 77, s.inDataFile(version));
        }
    }
}

TEST(ScaleSettingsTable, ConfigurationFileKeysAreOwnAndRoundTrip)
{
    QSet<QString> keys;
    for (const ScaleSetting &s : scaleSettings()) {
        // Members without a key are not stored in the configuration file.
        if (!s.iniKey)
            continue;
        const QString key = QLatin1String(s.iniKey);
        // The configuration's SortGroup shares its key with fixSortGroup; no other key is shared.
        if (key != QLatin1String("SortGroup")) {
            EXPECT_FALSE(keys.contains(key)) << s.iniKey;
        }
        keys.insert(key);
    }

    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("scales.ini")));
    TScale defaults;
    defaults.SectionName = QStringLiteral("Scale1");
    // Loads from a new, empty file, so every value must equal its iniDefault.
    defaults.LoadFromIni(ini);
    for (const ScaleSetting &s : scaleSettings()) {
        // SortGroup is skipped because its key is shared, and saving one member's value would also
        // set the other's.
        if (!s.iniKey || !qstrcmp(s.name, "SortGroup"))
            continue;
        SCOPED_TRACE(s.displayName().toStdString());
        EXPECT_EQ(s.value(defaults), s.iniDefault);
        TScale scale = defaults;
        s.setValue(scale, 201);
        scale.SaveToIni(ini);
        TScale back;
        // Reads into a new object with the same section, so the value can only come from the file.
        back.SectionName = scale.SectionName;
        back.LoadFromIni(ini);
        EXPECT_EQ(s.value(back), 201);
    }
}

TEST(ScaleSettingsTable, ConversionsBetweenStoredAndShown)
{
    struct Case {
        const char *name;
        int index;
        double factor;
        qint32 stored;
        double shown;
        qint32 storedBack;  // what entering `shown` stores
    };
    const Case cases[] = {
        {"GateTriggerWeight", -1, 2.2, 1364, 300, 1363},  // 300 lbs is 1363.6 tenths: cut
        {"GateTriggerWeight", -1, 1.0, 1364, 136, 1360},
        {"fixWeight", 3, 2.2, 727, 160, 727},
        {"WeighDelay", -1, 2.2, 150, 1.5, 150},
        {"WeighDelay", -1, 2.2, 75, 0.75, 75},
        {"ResortDelay", -1, 1.0, 29, 0.29, 28},  // 0.29 × 100 is 28.99...: cut toward zero
        {"MaxVisitLength", -1, 2.2, 60, 60, 60},
        {"ValueWeight", -1, 2.2, 454, 99.9, 454},
        {"OffsetWeight", 0, 2.2, -50, -11.0, -50},
        {"Units", -1, 1.0, 22, 1, 22},
        {"Units", -1, 1.0, 10, 0, 10},
        {"PigPurgeEnabled", -1, 1.0, 4, 3, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(c.stored).toStdString());
        const ScaleSetting *s = findScaleSetting(c.name, c.index);
        ASSERT_NE(s, nullptr);
        // Converts from stored to shown within 1e-9, then checks that entering the shown value
        // gives storedBack, which need not equal stored.
        EXPECT_NEAR(s->shown(c.stored, c.factor), c.shown, 1e-9);
        EXPECT_EQ(s->stored(c.shown, c.factor), c.storedBack);
    }
}

TEST(ScaleSettingsTable, PagesAndVersionRules)
{
    const ScaleSetting *idle = findScaleSetting("IdleSwitchTime");
    const ScaleSetting *dynamic = findScaleSetting("DynamicGateTrigger");
    ASSERT_TRUE(idle && dynamic);
    // 219 and 220 are the versions either side of each rule: the member is hidden below 220, while
    // the dynamic trigger is shown but disabled.
    EXPECT_FALSE(idle->shownFor(219));
    EXPECT_TRUE(idle->shownFor(220));
    EXPECT_TRUE(dynamic->shownFor(219));
    EXPECT_FALSE(dynamic->enabledFor(219));
    EXPECT_TRUE(dynamic->enabledFor(220));
    EXPECT_FALSE(ScaleSettingsText::pageShownFor(SettingsPage::IdleAlert, 219));
    EXPECT_FALSE(ScaleSettingsText::pageShownFor(SettingsPage::RfidEvents, 219));
    EXPECT_EQ(ScaleSettingsText::pageTitle(SettingsPage::MarketMode, 219), QStringLiteral("Static Mode"));
    EXPECT_EQ(ScaleSettingsText::pageTitle(SettingsPage::MarketMode, 220), QStringLiteral("Market Mode"));
    EXPECT_EQ(findScaleSetting("Mode")->choiceList(220).value(1), QByteArray("Market"));

    // Every member a page shows has a caption; the timing page lists its seven timings and calibration.
    for (int page = int(SettingsPage::General); page <= int(SettingsPage::RfidEvents); ++page)
        for (const ScaleSetting *s : pageSettings(SettingsPage(page)))
            EXPECT_NE(s->caption, nullptr) << s->name;
    EXPECT_EQ(pageSettings(SettingsPage::TimingCalibration).size(), 10);
}

} // namespace
