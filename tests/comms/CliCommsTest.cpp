// pondra-cli probe and command against a running pondra-scalesim, as the README shows them.
#include "SimProcess.h"

#include "SimScale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Parses the captured standard output of one run as JSON; a parse error is recorded as a non-fatal
// failure showing the raw output, and the function still returns doc.object(), which Qt gives as
// an empty object when parsing failed or the top level is not an object.
QJsonObject json(const test::ProcessResult &result)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(result.out, &error);
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    return doc.object();
}

} // namespace

TEST(CliComms, ProbePrintsTheScaleSettings)
{
    // The simulator serves scales at addresses 1 and 2; only scale 2 is given a version, V2.19.
    test::SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--versions"), QStringLiteral("2=V2.19")});
    // The same scales are built in-process from the same addresses and versions, so their settings
    // are what the simulator should report; expected[1] is the scale at address 2, following the
    // order of the address list.
    const auto expected = scalesim::makeScales({1, 2}, {{2, QStringLiteral("V2.19")}}, 1);

    const test::ProcessResult probe = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("probe"), QStringLiteral("--port"), sim.device(), QStringLiteral("--address"), QStringLiteral("2")});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    const QJsonObject out = json(probe);
    EXPECT_EQ(out[QStringLiteral("Version")].toString(), QStringLiteral("V2.19"));
    // VersionNum is the version text reduced to a number, so "V2.19" gives 219.
    EXPECT_EQ(out[QStringLiteral("VersionNum")].toInt(), 219);
    const QJsonObject config = out[QStringLiteral("ScaleConfig")].toObject();
    EXPECT_EQ(config[QStringLiteral("Address")].toInt(), 2);
    // Compared with a fixed 120 rather than the simulator's value; decodeConfig leaves 120 there
    // when a configuration block ends before that field.
    EXPECT_EQ(config[QStringLiteral("MaxIdleTime")].toInt(), 120);
    EXPECT_EQ(config[QStringLiteral("GateTriggerWeight")].toInt(), expected[1]->config().GateTriggerWeight);
    EXPECT_EQ(out[QStringLiteral("ScaleCal")].toObject()[QStringLiteral("ValueZero")].toInt(), expected[1]->channel(1).ValueZero);
    // The fixed-weight setup prints fixWeight as a four-entry array.
    EXPECT_EQ(out[QStringLiteral("ScaleFixSetup")].toObject()[QStringLiteral("fixWeight")].toArray().size(), 4);
    EXPECT_TRUE(out[QStringLiteral("WWWeightSetup")].isObject());
    EXPECT_TRUE(out[QStringLiteral("Status")].toObject().contains(QStringLiteral("Feederstate")));
    // Clock must be ISO 8601 text that QDateTime can parse back.
    EXPECT_TRUE(QDateTime::fromString(out[QStringLiteral("Clock")].toString(), Qt::ISODate).isValid());

    // The command form takes a command name followed by its positional arguments; GetRankInfo
    // takes two, here 1 and 0.
    const test::ProcessResult rank = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("command"), QStringLiteral("--port"), sim.device(), QStringLiteral("--address"),
                                       QStringLiteral("1"), QStringLiteral("GetRankInfo"), QStringLiteral("1"), QStringLiteral("0")});
    ASSERT_EQ(rank.exitCode, 0) << rank.err.toStdString();
    // Each json() call parses the output again, so the two checks are independent.
    EXPECT_EQ(json(rank)[QStringLiteral("Count")].toInt(), expected[0]->rankCount(1));
    // Values holds 100 entries whatever Count is.
    EXPECT_EQ(json(rank)[QStringLiteral("Values")].toArray().size(), 100);

    // No --address is given, and the value is checked against expected[0], the scale at address 1.
    // The arguments 24 and 65535 go out as the request payload 18ffff.
    const test::ProcessResult inventory = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("command"), QStringLiteral("--port"), sim.device(), QStringLiteral("AccessFunction"),
                                       QStringLiteral("24"), QStringLiteral("65535")});
    ASSERT_EQ(inventory.exitCode, 0) << inventory.err.toStdString();
    EXPECT_EQ(json(inventory)[QStringLiteral("Value")].toInt(), expected[0]->record(scalesim::SimScale::Day::Previous).Inventory);

    // A set command takes name=value pairs, with a comma-separated list for an array member. The
    // reread is a separate process, so the written values must still be held by the simulator
    // between runs.
    const test::ProcessResult written = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("command"), QStringLiteral("--port"), sim.device(), QStringLiteral("SetFixedWeight"),
                                       QStringLiteral("fixWeight=700,800,900,1000"), QStringLiteral("fixSortGroup=2")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const test::ProcessResult reread = test::runProgram(
        QStringLiteral("pondra-cli"), {QStringLiteral("command"), QStringLiteral("--port"), sim.device(), QStringLiteral("GetFixedWeight")});
    // The parentheses stop the macro from splitting the brace list at its commas.
    EXPECT_EQ(json(reread)[QStringLiteral("fixWeight")].toArray(), (QJsonArray{700, 800, 900, 1000}));
    EXPECT_EQ(json(reread)[QStringLiteral("fixSortGroup")].toInt(), 2);
}

TEST(CliComms, FailuresAndMistakes)
{
    // No simulator arguments, so nothing answers at address 9.
    test::SimProcess sim({});
    const auto run = [&](QStringList args) { return test::runProgram(QStringLiteral("pondra-cli"), args); };
    const QString port = sim.device();

    const test::ProcessResult silent = run({QStringLiteral("probe"), QStringLiteral("--port"), port, QStringLiteral("--address"), QStringLiteral("9")});
    // Exit code 1 marks a failure while talking to the scale or a rejected value; 2 marks a
    // wrongly formed command line, as the next two checks show.
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.err.contains("did not answer")) << silent.err.toStdString();

    // An unknown command name exits with 2.
    EXPECT_EQ(run({QStringLiteral("command"), QStringLiteral("--port"), port, QStringLiteral("GetNothing")}).exitCode, 2);
    // GetRankInfo with one argument instead of two exits with 2.
    EXPECT_EQ(run({QStringLiteral("command"), QStringLiteral("--port"), port, QStringLiteral("GetRankInfo"), QStringLiteral("1")}).exitCode, 2);
    const test::ProcessResult badMember = run({QStringLiteral("command"), QStringLiteral("--port"), port,
                                               QStringLiteral("SetScaleConfiguration"), QStringLiteral("NoSuchMember=1")});
    // An unknown member name exits with 1, and the error text names that member.
    EXPECT_EQ(badMember.exitCode, 1);
    EXPECT_TRUE(badMember.err.contains("NoSuchMember"));
    // An 8-bit member refuses 300 instead of storing its low byte (44) on the scale.
    const test::ProcessResult tooWide = run({QStringLiteral("command"), QStringLiteral("--port"), port,
                                             QStringLiteral("SetScaleConfiguration"), QStringLiteral("FilterLevel=300")});
    EXPECT_EQ(tooWide.exitCode, 1);
    EXPECT_TRUE(tooWide.err.contains("from 0 to 255")) << tooWide.err.toStdString();
    // A device path that does not exist fails at connect time, and the error carries the same
    // "Connect: " prefix that ConnectionManager uses in its notices.
    const test::ProcessResult noPort = run({QStringLiteral("probe"), QStringLiteral("--port"), QStringLiteral("/dev/pondra-none")});
    EXPECT_EQ(noPort.exitCode, 1);
    EXPECT_TRUE(noPort.err.contains("Connect: ")) << noPort.err.toStdString();
}
