/*
 * Tests of transfers run by pondra-cli against the scale simulator. SimProcess serves simulated
 * scales on a device, CliFarm holds a data folder with its configuration and data file, and
 * transfer() runs one transfer and returns its exit code and output. The tests check the printed
 * summary, the stored records and visit counts, and the exit status for each kind of failure. They
 * also check that a run reaching no scale leaves its files untouched and that a run is refused
 * while another holds the data file.
 */
#include "TransferFixture.h"

#include "common/DataFileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace pondra::test {
namespace {

TEST(CliTransfer, AddsYesterdaysRecordOfEveryScaleAndTheVisitsAsTheNightlyRunDoes)
{
    // Three scales, with scale 2 set to V2.19; with --visits 30, scale 1 reports 30 visit events.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2,3"), QStringLiteral("--versions"), QStringLiteral("2=V2.19"),
                    QStringLiteral("--visits"), QStringLiteral("30")});
    CliFarm farm(3);

    const ProcessResult first = farm.transfer(sim.device(), {QStringLiteral("--visits")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString out = QString::fromUtf8(first.out);
    EXPECT_TRUE(out.contains(QStringLiteral("Scale 1 - Pen 1: transferred, 30 visit events"))) << out.toStdString();
    // Scale 2's line ends right after "transferred", with no visit count.
    EXPECT_TRUE(out.contains(QStringLiteral("Scale 2 - Pen 2: transferred\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("3 records merged into"))) << out.toStdString();
    // The animal database receives 60 visit events in all.
    EXPECT_TRUE(out.contains(QStringLiteral("Animal database: 60 visit events"))) << out.toStdString();

    const TScaleRecords records = farm.records();
    ASSERT_EQ(records.count(), 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_GE(records.IndexOfScaleDay(n, today() - 1), 0) << "scale " << n;
    TScaleList list;
    list.LoadFromIni(farm.config());
    for (const TScale &scale : list)
        EXPECT_EQ(scale.LastData, today() - 1) << "scale " << scale.Number;

    // The next night finds the logs drained: nothing is counted twice.
    const ProcessResult second = farm.transfer(sim.device(), {QStringLiteral("--visits")});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // Yesterday's records are not added a second time.
    EXPECT_EQ(farm.records().count(), 3);
    // Both the event log and the per-animal visit totals stay at 60 after the second run.
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT COUNT(*) FROM EventLog")), 60);
    EXPECT_EQ(countRows(farm.folder.path(), QStringLiteral("SELECT SUM(visits) FROM PigTable")), 60);
}

TEST(CliTransfer, ExitStatusTellsWhetherEveryScaleTransferredOrTheRunCouldNotStart)
{
    // The --silent option makes scale 2 fail to deliver its profile data.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2"), QStringLiteral("--silent"), QStringLiteral("2:14")});
    CliFarm farm(2);

    const ProcessResult unreadable = farm.transfer(sim.device());
    // Exit 1 means the run started but a scale failed; scale 1 still succeeded and saved its one
    // record.
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.contains("Scale 2 - Pen 2: FAILED: Reading profile data failed")) << unreadable.err.toStdString();
    EXPECT_FALSE(unreadable.err.contains("Scale 1 "));
    EXPECT_EQ(farm.records().count(), 1);

    // Restricting the run to scale 1 leaves out the failing scale, so the run exits 0.
    const ProcessResult chosen = farm.transfer(sim.device(), {QStringLiteral("--scales"), QStringLiteral("1")});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();

    const ProcessResult noPort = farm.transfer(farm.folder.filePath(QStringLiteral("no-such-tty")));
    // Exit 2 means the run could not start, here because the device does not exist.
    EXPECT_EQ(noPort.exitCode, 2);
    EXPECT_TRUE(noPort.err.contains("Scale 1 - Pen 1: FAILED: No connection to the scale")) << noPort.err.toStdString();

    const ProcessResult unknownScale = farm.transfer(sim.device(), {QStringLiteral("--scales"), QStringLiteral("9")});
    // An unknown scale number in --scales also gives exit 2, with an error naming the option.
    EXPECT_EQ(unknownScale.exitCode, 2);
    EXPECT_TRUE(unknownScale.err.contains("--scales")) << unknownScale.err.toStdString();

    // A data file that cannot be saved fails the run, whatever the scales did.
    ASSERT_TRUE(QFile::remove(farm.dataFile()));
    // A folder with the data file's name makes saving impossible.
    ASSERT_TRUE(QDir().mkpath(farm.dataFile()));
    const ProcessResult unsaved = farm.transfer(sim.device(), {QStringLiteral("--scales"), QStringLiteral("1")});
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_TRUE(unsaved.err.contains("Unable to save data file")) << unsaved.err.toStdString();

    QFile::remove(farm.config());
    // Without the configuration file the run cannot start.
    EXPECT_EQ(farm.transfer(sim.device()).exitCode, 2);
}

TEST(CliTransfer, ARunThatReachesNoScaleLeavesTheConfigurationAndLinkedFilesAlone)
{
    CliFarm farm(1);
    // A hand-written comment and a repeated section, which a rewrite would drop.
    const QByteArray config = "; office copy\n" + readAll(farm.config()) + "\n[Scale 1]\nNote=kept\n";
    writeAll(farm.config(), config);
    const quint64 identity = fileIdentity(farm.config());
    // A working file planted as a link to a file outside the data folder.
    QTemporaryDir elsewhere;
    writeAll(elsewhere.filePath(QStringLiteral("precious")), "not the farm's");
    // lastTransfer.pnt is a link pointing at a file outside the data folder.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("precious")), farm.folder.filePath(QStringLiteral("lastTransfer.pnt"))));

    const ProcessResult run = farm.transfer(farm.folder.filePath(QStringLiteral("no-such-tty")));
    EXPECT_NE(run.exitCode, 0);
    // A run that reaches no scale says so and touches no working file, linked or not.
    EXPECT_TRUE(run.err.contains("No connection to the scale")) << run.err.toStdString();
    EXPECT_EQ(readAll(farm.config()), config);
    // The inode is the same, so the configuration was not replaced either.
    EXPECT_EQ(fileIdentity(farm.config()), identity);
    // The link's target keeps its original content.
    EXPECT_EQ(readAll(elsewhere.filePath(QStringLiteral("precious"))), QByteArray("not the farm's"));
}

TEST(CliTransfer, ASecondTransferWaitsForTheFirstThenStopsNamingIt)
{
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1")});
    CliFarm farm(1);
    {
        // This process holds the data file's lock, as a first run would.
        const DataFileLock firstRun(farm.dataFile());
        const ProcessResult second = farm.transfer(sim.device());
        EXPECT_EQ(second.exitCode, 2);
        // The message names the lock holder by program name and process id.
        EXPECT_TRUE(second.err.contains(QStringLiteral("is in use by test_transfer (process %1)")
                                            .arg(QCoreApplication::applicationPid()).toUtf8()))
            << second.err.toStdString();
        // The refused run does not create the data file.
        EXPECT_FALSE(QFile::exists(farm.dataFile()));
    }
    // Once the lock is released at the end of the scope, the transfer runs.
    const ProcessResult after = farm.transfer(sim.device());
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(farm.records().count(), 1);
}

} // namespace
} // namespace pondra::test
