// Connection management against pondra-scalesim: connect rules, the sibling hand-off, reading a
// scale's information and writing its settings, and modem calls.
#include "SimProcess.h"

#include "SimScale.h"
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/ConnectionManager.h"
#include "common/Interaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Answers No to every question and collects every notice, so tests can check what a user would
// have been told.
class Notices : public Questions {
public:
    Answer ask(const QString &, bool) override { return Answer::No; }
    void notify(const QString &message) override { messages << message; }
    QStringList messages;
};

TScale directScale(quint8 address)
{
    TScale scale;
    scale.Address = address;
    scale.Connection.ConnectType = TScaleConnection::Direct;
    return scale;
}

TScale modemScale(quint8 address, const QString &phone)
{
    TScale scale;
    scale.Address = address;
    scale.Connection.ConnectType = TScaleConnection::Modem;
    scale.Connection.PhoneNumber = phone;
    return scale;
}

// Shortened modem timings so that failed calls finish quickly; closeWaitMs among them is the least
// time a hang-up is expected to take.
ModemTiming quickModem() { return {5000, 50, 2000, 300}; }

// Turns C string literals into a QStringList of simulator arguments.
QStringList args(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromLatin1(a);
    return out;
}

} // namespace

TEST(Connection, WhenNothingIsConnected)
{
    TScaleList list;
    list.append(directScale(1));
    TScale none;
    none.Connection.ConnectType = TScaleConnection::None;
    list.append(none);
    Notices notices;

    CommsSettings workOffline;
    workOffline.directPort = QStringLiteral("/dev/null");
    workOffline.workOffline = true;
    ConnectionManager offline(list, workOffline, &notices);
    // With workOffline set, ConnectScale fails and no link is created.
    EXPECT_FALSE(offline.ConnectScale(list[0].Connection));
    EXPECT_EQ(offline.link(), nullptr);

    CommsSettings missing;
    missing.directPort = QStringLiteral("/dev/pondra-no-such-port");
    ConnectionManager manager(list, missing, &notices);
    // A scale whose connection type is None fails without any notice.
    EXPECT_FALSE(manager.ConnectScale(list[1].Connection));
    EXPECT_TRUE(notices.messages.isEmpty());
    // A port that cannot be opened produces exactly one notice, which starts with "Connect: " and
    // names the port. Neither the list's link nor the scale is marked connected.
    EXPECT_FALSE(manager.ConnectScale(list[0].Connection));
    EXPECT_FALSE(list.link().Connected);
    EXPECT_FALSE(list[0].Connection.Connected);
    ASSERT_EQ(notices.messages.size(), 1);
    EXPECT_TRUE(notices.messages[0].startsWith(QStringLiteral("Connect: "))) << notices.messages[0].toStdString();
    EXPECT_TRUE(notices.messages[0].contains(missing.directPort));
    // An unconnected scale is not read, and that is not a failure.
    EXPECT_TRUE(manager.ReadScaleInfo(list[0]));
}

TEST(Connection, ReadScaleInfoOn22xAnd21xScalesSharingALine)
{
    // The simulator's seed 5 matches the seed given to makeScales, so expected values agree with
    // what the simulator serves.
    test::SimProcess sim(args({"--scales", "1,2,9", "--versions", "1=V2.22,2=V2.19", "--seed", "5"}));
    const auto expected = scalesim::makeScales({1, 2, 9}, {{1, QStringLiteral("V2.22")}, {2, QStringLiteral("V2.19")}}, 5);
    QTemporaryDir sibling;
    TScaleList list;
    list.append(directScale(1));
    list.append(directScale(2));
    list.append(directScale(7));  // nobody answers at 7
    // Set before the read, so the read on a V2.19 scale can show it leaves fields its reply does
    // not carry untouched.
    list[1].ScaleConfig.HoldMaxTime = 77;
    CommsSettings settings;
    settings.directPort = sim.device();
    settings.siblingFolder = sibling.path();
    ConnectionManager manager(list, settings);

    // A fresh connection returns false; the second call returns true only because that connection
    // is already current. All three direct scales share one line, so all are marked connected, and
    // a sibling suspend file exists until the disconnect.
    EXPECT_FALSE(manager.ConnectScale(list[0].Connection));
    EXPECT_TRUE(manager.ConnectScale(list[1].Connection));  // already the current connection
    const QString suspend = SiblingHandoff::suspendFile(sibling.path());
    EXPECT_TRUE(QFile::exists(suspend));
    for (const TScale &scale : list)
        EXPECT_TRUE(scale.Connection.Connected);

    TScaleLiveInfo live;
    ASSERT_TRUE(manager.ReadScaleInfo(list[0], &live));
    EXPECT_TRUE(live.CommsOk);
    EXPECT_TRUE(live.StatusRead);
    EXPECT_EQ(list[0].Version, QStringLiteral("V2.22"));
    EXPECT_EQ(list[0].VersionNum, 222);
    EXPECT_EQ(list[0].ScaleConfig, expected[0]->config());
    EXPECT_EQ(list[0].ScaleCal, expected[0]->channel(1));
    EXPECT_EQ(list[0].ScaleFixSetup, expected[0]->fixedWeight());
    EXPECT_EQ(list[0].WWWeightSetup, expected[0]->wwWeight());
    // The expected status is computed for the moment just after the entry time the scale reported.
    EXPECT_EQ(live.Status.Head.Tag, expected[0]->status(live.Status.EntryTime + 1).Head.Tag);

    ASSERT_TRUE(manager.ReadScaleInfo(list[1], &live));
    EXPECT_EQ(list[1].VersionNum, 219);
    EXPECT_EQ(list[1].ScaleConfig.GateTriggerWeight, expected[1]->config().GateTriggerWeight);
    EXPECT_EQ(list[1].ScaleConfig.MaxIdleTime, 120);
    EXPECT_EQ(list[1].ScaleConfig.AutoIdleTimePeriods, 6);
    EXPECT_EQ(list[1].ScaleConfig.HoldMaxTime, 77);

    // Nothing answers at address 7, so the read fails and CommsOk is false.
    EXPECT_FALSE(manager.ReadScaleInfo(list[2], &live));
    EXPECT_FALSE(live.CommsOk);

    // A worker reads with the handle taken on the manager's thread; the manager itself refuses
    // a call from the worker instead of racing the owner over the list and the link.
    const ScaleHandle handle = manager.scaleHandle(list[0]);
    // A copy with its configuration cleared, so a successful read on the worker thread shows up as
    // a refilled configuration.
    TScale worked = list[0];
    worked.ScaleConfig = {};
    bool readOk = false;
    QStringList refused;
    std::thread worker([&] {
        readOk = ReadScaleInfo(handle, worked);
        // Each of the three manager calls must throw std::logic_error when made from the worker;
        // all three messages are collected.
        for (const auto &call : {std::function<void()>([&] { manager.ReadScaleInfo(worked); }),
                                 std::function<void()>([&] { manager.WriteScaleSettings(0); }),
                                 std::function<void()>([&] { manager.DisconnectScale(); })}) {
            try {
                call();
            } catch (const std::logic_error &e) {
                refused << QString::fromUtf8(e.what());
            }
        }
    });
    worker.join();
    EXPECT_TRUE(readOk);
    EXPECT_EQ(worked.ScaleConfig, list[0].ScaleConfig);
    EXPECT_EQ(refused.size(), 3);
    // The refused calls left the shared link connected.
    EXPECT_TRUE(list.link().Connected);

    manager.DisconnectScale();
    // Disconnecting removes the sibling suspend file and clears the connected flags.
    EXPECT_FALSE(QFile::exists(suspend));
    EXPECT_FALSE(list.link().Connected);
    EXPECT_FALSE(list[0].Connection.Connected);
}

TEST(Connection, WriteScaleSettingsAddsTheFunctionWritesOf221And222)
{
    // --verbose makes the simulator log each command it receives, which the checks below read.
    test::SimProcess sim(args({"--scales", "1,2", "--versions", "1=V2.21,2=V2.19", "--verbose"}));
    TScaleList list;
    list.append(directScale(1));
    list.append(directScale(2));
    CommsSettings settings;
    settings.directPort = sim.device();
    ConnectionManager manager(list, settings);
    ASSERT_FALSE(manager.ConnectScale(list[0].Connection));
    ASSERT_TRUE(manager.ReadScaleInfo(list[0]));
    ASSERT_TRUE(manager.ReadScaleInfo(list[1]));
    manager.DisconnectScale();

    // Not connected: the write connects by itself.
    list[0].ScaleConfig.DynamicGateTriggerValue = 9;
    list[0].ScaleConfig.UpperMaxIdleTime = 130;
    list[0].ScaleCal.ValueCal = 999;
    // The manager is disconnected at this point, so the write has to open the link itself before
    // sending anything.
    manager.WriteScaleSettings(0);
    ASSERT_NE(manager.link(), nullptr);
    TScaleConfig read;
    GetScaleConfiguration(*manager.link(), 1, read);
    EXPECT_EQ(read.UpperMaxIdleTime, 130);
    EXPECT_EQ(ReadChannel(*manager.link(), 1, 1).ValueCal, 999);
    const QString log = sim.log();
    // Command 120 is the access-function request. The values 9 and 130 go out as 0x0009 and
    // 0x0082, each after a one-byte function number.
    EXPECT_TRUE(log.contains(QStringLiteral("scale 1: command 120 8b0009"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("scale 1: command 120 b50082")));
    // Command 46 writes channel calibration data; 0x03e7 is the new ValueCal of 999.
    EXPECT_TRUE(log.contains(QStringLiteral("scale 1: command 46 0103e7")));

    list[1].ScaleConfig.SortGroup = 2;
    manager.WriteScaleSettings(1);
    GetScaleConfiguration(*manager.link(), 2, read);
    EXPECT_EQ(read.SortGroup, 2);
    // A V2.19 scale's settings are written without any command 120 function writes.
    EXPECT_FALSE(sim.log().contains(QStringLiteral("scale 2: command 120")));
}

TEST(Connection, ModemCallsBusyLinesAndHangUps)
{
    test::SimProcess modem(args({"--modem", "--busy-number", "555", "--no-carrier-number", "666", "--verbose"}));
    test::SimProcess cable(args({"--scales", "4"}));
    // The simulated modem answers BUSY or NO CARRIER for these numbers; OpenModem returns null and
    // puts the modem's result word into why.
    for (const auto &[number, result] : {std::pair{"555", "BUSY"}, std::pair{"666", "NO CARRIER"}}) {
        QString why;
        EXPECT_EQ(TSorvikComms::OpenModem(modem.device(), 9600, QString::fromLatin1(number), quickModem(), {}, &why), nullptr);
        EXPECT_TRUE(why.contains(QString::fromLatin1(result))) << why.toStdString();
    }
    QString why;
    // A number holding a carriage return and further modem commands is refused as not diallable.
    EXPECT_EQ(TSorvikComms::OpenModem(modem.device(), 9600, QStringLiteral("12\rATH"), quickModem(), {}, &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("cannot be dialled")));
    // A number no modem's command line holds is refused before anything is sent.
    EXPECT_EQ(TSorvikComms::OpenModem(modem.device(), 9600, QString(65, QLatin1Char('5')), quickModem(), {}, &why), nullptr);
    EXPECT_TRUE(why.contains(QStringLiteral("longer than 64 characters"))) << why.toStdString();
    EXPECT_FALSE(modem.log().contains(QStringLiteral("5555555555"))) << "nothing was dialled";

    TScaleList list;
    // Both modem scales carry the same number, differing only by surrounding blanks.
    list.append(modemScale(1, QStringLiteral(" 0123 ")));
    list.append(modemScale(1, QStringLiteral("0123")));
    list.append(directScale(4));
    CommsSettings settings;
    settings.modemDevice = modem.device();
    settings.directPort = cable.device();
    settings.modemTiming = quickModem();
    ConnectionManager manager(list, settings);
    QStringList progress;
    // Each modem response line during the call is passed to this handler, for example "CONNECT
    // 9600".
    manager.setCallProgressHandler([&](const QString &step) { progress << step; });

    EXPECT_FALSE(manager.ConnectScale(list[0].Connection));
    ASSERT_NE(manager.link(), nullptr);
    EXPECT_EQ(list.link().ConnectType, TScaleConnection::Modem);
    EXPECT_TRUE(list[1].Connection.Connected);  // the same number without the blanks
    EXPECT_FALSE(list[2].Connection.Connected);
    EXPECT_TRUE(progress.contains(QStringLiteral("CONNECT 9600")));
    // A modem link uses the longer modem reply timeout, so a request to the missing scale 9 throws
    // only after at least that long.
    EXPECT_EQ(manager.link()->replyTimeoutMs(), ReplyTimeout::ModemMs);
    EXPECT_EQ(GetVersion(*manager.link(), 1), QStringLiteral("V2.21"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(GetVersion(*manager.link(), 9), EComm);
    EXPECT_GE(clock.elapsed(), ReplyTimeout::ModemMs);

    clock.restart();
    manager.DisconnectScale();
    // The hang-up takes at least closeWaitMs and is logged once.
    EXPECT_GE(clock.elapsed(), quickModem().closeWaitMs);
    EXPECT_EQ(modem.log().count(QStringLiteral("modem: hung up")), 1);

    // After the hang-up the modem dials again; a direct connection then hangs the call up first.
    manager.ConnectScale(list[1].Connection);
    ASSERT_NE(manager.link(), nullptr);
    // A positive inventory value shows that the redialled call carries requests.
    EXPECT_EQ(AccessFunction(*manager.link(), 1, Function::Inventory) > 0, true);
    manager.ConnectScale(list[2].Connection);
    // Switching to the direct scale hangs up the call first, which is the second hang-up logged.
    // The modem scales lose their connected flag and the list's link becomes Direct.
    EXPECT_EQ(modem.log().count(QStringLiteral("modem: hung up")), 2);
    EXPECT_EQ(list.link().ConnectType, TScaleConnection::Direct);
    EXPECT_FALSE(list[0].Connection.Connected);
    EXPECT_TRUE(list[2].Connection.Connected);
    EXPECT_EQ(GetVersion(*manager.link(), 4), QStringLiteral("V2.21"));
}
