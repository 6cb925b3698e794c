// The command set through a real pseudo-terminal against the pondra-scalesim process: what the
// link decodes must be the state the simulated scale holds (built here from the same seed).
#include "SimProcess.h"

#include "SimScale.h"
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/RemoteFunctions.h"
#include "comms/ScaleHandle.h"

#include <gtest/gtest.h>

using namespace pondra;
using pondra::scalesim::SimScale;

namespace {

constexpr quint32 Seed = 7;

// Scale 1 is a 22x controller, scale 2 a 21x one, both on the same line.
class SimulatorCommands : public ::testing::Test {
protected:
    SimulatorCommands()
        : sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--versions"),
               QStringLiteral("1=V2.22,2=V2.19"), QStringLiteral("--seed"), QString::number(Seed)}),
          expected(scalesim::makeScales({1, 2}, {{1, QStringLiteral("V2.22")}, {2, QStringLiteral("V2.19")}}, Seed)),
          s1(*expected[0]), s2(*expected[1])
    {
        link = TSorvikComms::OpenDirect(sim.device());
    }

    test::SimProcess sim;
    std::vector<std::unique_ptr<SimScale>> expected;
    SimScale &s1;
    SimScale &s2;
    std::unique_ptr<TSorvikComms> link;
};

} // namespace

TEST_F(SimulatorCommands, ReadsDecodeTheScaleState)
{
    TSorvikComms &l = *link;
    EXPECT_EQ(GetVersion(l, 1), QStringLiteral("V2.22"));
    EXPECT_EQ(GetVersion(l, 2), QStringLiteral("V2.19"));

    TScaleConfig config;
    GetScaleConfiguration(l, 1, config);
    EXPECT_EQ(config, s1.config());
    EXPECT_EQ(config.MaxIdleTime, 90);
    EXPECT_EQ(GetFixedWeight(l, 1), s1.fixedWeight());
    EXPECT_EQ(GetwwWeight(l, 1), s1.wwWeight());
    EXPECT_EQ(ReadChannel(l, 1, 1), s1.channel(1));
    EXPECT_EQ(ReadChannel(l, 1, 2), s1.channel(2));
    EXPECT_EQ(GetSortGroupTotals(l, 1), s1.counts());
    EXPECT_EQ(GetProfileInfo(l, 1), s1.profile());
    EXPECT_GT(s1.counts().Group2Info.Count, 0);

    // The live status is the same function of the scale clock's second in both processes.
    const qint64 before = s1.clockSeconds();
    TScaleStatus status = GetScaleStatus(l, 1);
    const TScaleStatus held = status == s1.status(before) ? s1.status(before) : s1.status(s1.clockSeconds());
    EXPECT_EQ(status, held);
    EXPECT_EQ(status.Channels[1].CalZero, 15);
    const TFeederStructure structure = GetFeederStructure(l, 1);
    EXPECT_EQ(structure.Head, held.Head);
    EXPECT_EQ(structure.Weights[3][1], s1.profile().PenQuartile1[3]);
    EXPECT_EQ(structure.ADGTrend[0][2], s1.profile().PenTrend2[0]);
    EXPECT_EQ(structure.Channels, held.Channels);

    SlotArray classes;
    EXPECT_EQ(GetAllRankInfo(l, 1, 1, classes), s1.rankCount(1));
    EXPECT_EQ(classes, s1.rankTable(1));
    EXPECT_GT(classes.sum(), 100);
    const TRankBlock animal = GetRankInfo(l, 1, 2, 3);
    EXPECT_EQ(animal.Block, 3);
    EXPECT_EQ(animal.Values.size(), 100);
    EXPECT_EQ(animal.Count, s1.rankCount(2));

    for (int interval : {0, 71, 143}) {
        const int water = s1.roomValue(Command::Water, SimScale::Day::Previous, interval);
        EXPECT_EQ(GetWater(l, 1, false, interval), water == 43 ? 0 : water);
        EXPECT_EQ(GetTemperature(l, 1, false, interval), s1.roomValue(Command::Temperature, SimScale::Day::Previous, interval));
        EXPECT_EQ(GetVisits(l, 1, false, interval), s1.roomValue(Command::Visits, SimScale::Day::Previous, interval));
    }
    EXPECT_EQ(GetProfileWeight(l, 1, 0, 50), s1.record(SimScale::Day::Previous).PercentileWeight(50));
    EXPECT_EQ(GetCustomPenValue(l, 1, 0, 1700, false).Count, s1.record(SimScale::Day::Previous).DailyHitCount);
    EXPECT_EQ(AccessFunction(l, 1, Function::Inventory), s1.record(SimScale::Day::Previous).Inventory);
    EXPECT_LT(std::abs(ReadRTC(l, 1).secsTo(QDateTime::currentDateTime())), 120);

    EXPECT_EQ(GetStateInfo(l, 1).Tag, held.Head.Tag);
    const TFeederInfo info = GetFeederInfo(l, 1);
    EXPECT_EQ(info.Address, 1);
    // The log's visits and, within this test's few seconds, at most the one that left since.
    EXPECT_GE(info.NumberEvents, s1.events().size());
    EXPECT_LE(info.NumberEvents, s1.events().size() + 1);
    const TVisitRecord visit = ReadRecord(l, 1);
    EXPECT_EQ(visit.Tag, s1.visitRecord(visit.EntryTime + 1).Tag);
    EXPECT_EQ(visit.Tag.length(), 15);
    // The platform's state and the entry second of the visit on it (or of the last one).
    const TStatusValue platform = GetStatus(l, 1);
    EXPECT_EQ(s1.status(platform.Value + 1).EntryTime, platform.Value);
    EXPECT_LE(platform.Status, 2);

    // The older scale: a 29-byte block with the defaults filled in, no room data.
    TScaleConfig older;
    GetScaleConfiguration(l, 2, older);
    EXPECT_EQ(older.Address, 2);
    EXPECT_EQ(older.GateTriggerWeight, s2.config().GateTriggerWeight);
    EXPECT_EQ(older.MaxIdleTime, 120);
    EXPECT_EQ(older.UpperMaxIdleTime, 150);
    EXPECT_THROW(GetWater(l, 2, false, 0), EComm);
}

TEST_F(SimulatorCommands, SettingsWrittenAreKeptAndReadBack)
{
    TSorvikComms &l = *link;
    TScaleConfig config = s1.config();
    config.GateTriggerWeight = 321;
    config.MaxIdleTime = 77;
    config.HoldMaxTime = 12;
    SetScaleConfiguration(l, 1, config);
    TScaleConfig read;
    GetScaleConfiguration(l, 1, read);
    EXPECT_EQ(read, config);

    TScaleFixSetup fixed = s1.fixedWeight();
    fixed.fixWeight = {700, 800, 900, 1000};
    SetFixedWeight(l, 1, fixed);
    EXPECT_EQ(GetFixedWeight(l, 1), fixed);
    TWWWeightSetup ww = s1.wwWeight();
    ww.OffsetWeight = {-30, 45};
    SetwwWeight(l, 1, ww);
    EXPECT_EQ(GetwwWeight(l, 1), ww);
    const TScaleCal cal{1, 900, 28000, 500};
    WriteChannel(l, 1, cal);
    EXPECT_EQ(ReadChannel(l, 1, 1), cal);

    const QDateTime set(QDate(2030, 1, 2), QTime(3, 4));
    SetRTC(l, 1, set);
    EXPECT_LT(std::abs(ReadRTC(l, 1).secsTo(set)), 5);

    // Numbered functions write through to the settings.
    EXPECT_EQ(AccessFunction(l, 1, Function::DynamicTriggerValue, 11), 11);
    EXPECT_EQ(AccessFunction(l, 1, Function::DynamicTriggerValue), 11);
    GetScaleConfiguration(l, 1, read);
    EXPECT_EQ(read.DynamicGateTriggerValue, 11);
    // A value beyond the function's range leaves it as it was.
    EXPECT_EQ(AccessFunction(l, 1, Function::DynamicTriggerValue, 300), 11);

    ResetSortTotals(l, 1);
    EXPECT_EQ(GetSortGroupTotals(l, 1).SortedInfo, CountTriple());

    const QString tag = QStringLiteral("982000123456789");
    EXPECT_EQ(AddMarkAnimal(l, 1, tag, 0).Count, 1);
    EXPECT_EQ(AddMarkAnimal(l, 1, QStringLiteral("982000000000042"), 0).Count, 2);
    EXPECT_EQ(InfoMarkAnimal(l, 1, quint16(0)).Tag, tag);
    const TMarkInfo byTag = InfoMarkAnimal(l, 1, QStringLiteral("982000000000042"));
    EXPECT_EQ(byTag.Count, 2);
    EXPECT_EQ(byTag.Tag, QStringLiteral("982000000000042"));
    EXPECT_EQ(DeleteMarkAnimal(l, 1, tag, 0).Count, 1);
}

TEST_F(SimulatorCommands, EventAndErrorLogsDrainWithTheirPointers)
{
    TSorvikComms &l = *link;
    // Without acknowledging, the scale sends the same packet again.
    const TEventLogPacket first = ReadEventLog(l, 1, 0, 26);
    EXPECT_EQ(first.Available, s1.events().size());
    EXPECT_EQ(first.Records.size(), SimScale::EventsPerPacket);
    EXPECT_EQ(ReadEventLog(l, 1, 0, 26).Records, first.Records);
    // Room for fewer records than sent decodes only as many.
    EXPECT_EQ(ReadEventLog(l, 1, 0, 4).Records, first.Records.first(4));

    QList<TEventRecord> drained;
    TEventLogPacket packet;
    do {
        packet = ReadEventLog(l, 1, 0, 26);
        drained += packet.Records;
        SetEventPtr(l, 1);
    } while (packet.Available > 1);
    EXPECT_EQ(drained, s1.events());
    EXPECT_EQ(ReadEventLog(l, 1, 0, 26).Available, 0);
    // A recover count re-sends records already taken.
    const TEventLogPacket recovered = ReadEventLog(l, 1, 3, 26);
    EXPECT_EQ(recovered.Records, s1.events().last(3));

    EXPECT_EQ(ReadErrorLog(l, 1), s1.errors());
    SetErrorPtr(l, 1);
    EXPECT_TRUE(ReadErrorLog(l, 1).isEmpty());
    // The older scale keeps no visit log.
    EXPECT_EQ(ReadEventLog(l, 2, 0, 26).Records.size(), 0);
}

TEST_F(SimulatorCommands, AScaleHandleRunsCommandsOnItsOwnScale)
{
    const ScaleHandle scale2(*link, 2, 219);
    EXPECT_EQ(scale2.run(GetVersion), QStringLiteral("V2.19"));
    EXPECT_EQ(scale2.retried(GetFixedWeight), s2.fixedWeight());

    TScaleFixSetup setup = s2.fixedWeight();
    setup.fixWeight[0] = 800;
    scale2.run(SetFixedWeight, setup);
    EXPECT_EQ(scale2.run(GetFixedWeight).fixWeight[0], 800);
    EXPECT_NE(GetFixedWeight(*link, 1).fixWeight[0], 800);

    // No scale answers at address 9: every attempt fails and the last failure is thrown on.
    EXPECT_THROW(ScaleHandle(*link, 9).retried(GetVersion), EComm);
}

TEST_F(SimulatorCommands, EveryFunctionOfThePanelIsAnsweredAndKeptWhenWritten)
{
    TSorvikComms &l = *link;
    for (const RemoteFunctions::Page &page : RemoteFunctions::pages220())
        for (const RemoteFunctions::Row &row : page.rows)
            for (int function : row.functions)
                if (function == 39 || function == 43 || function == 178) {
                    EXPECT_NO_THROW(AccessFunction(l, 1, quint8(function)));  // they follow the clock
                } else if (!RemoteFunctions::showsZero(function)) {
                    EXPECT_EQ(AccessFunction(l, 1, quint8(function)), s1.function(function)) << "function " << function;
                }
    // Settings and the scale's own values keep what is written; the tenth-unit averages are tenths.
    for (int function : {4, 21, 153, 177, 186}) {
        const quint16 value = quint16(RemoteFunctions::range(function).maximum);
        EXPECT_EQ(AccessFunction(l, 1, quint8(function), value), value) << "function " << function;
        EXPECT_EQ(AccessFunction(l, 1, quint8(function)), value) << "function " << function;
    }
    EXPECT_EQ(AccessFunction(l, 1, 12), s1.counts().Group1Info.Average);
}
