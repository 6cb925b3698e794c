/*
 * Runs the built pondra-cli as a child process and checks each subcommand's output, exit code and
 * files. Covered are help, demo-farm, dump to JSON, info, copy, export, extract, merge and
 * delete-days. The failures covered are truncated or miscounted files, non-regular files, full
 * disks, file locks and bad arguments. The fixture makes one demo farm for the whole suite on
 * first use and keeps its path and result in static members. Each test compares CLI results with
 * the same file loaded through TScaleRecords.
 */
#include "model/DataFile.h"
#include "model/ScaleRecords.h"

#include "common/DataFileLock.h"
#include "common/DateFormat.h"
#include "common/Error.h"
#include "FullDisk.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using test::runProgram;

namespace {

// The program name handed to runProgram for every child run.
const QString Cli = QStringLiteral("pondra-cli");

// A small demo farm made once with the built program, shared by the tests. It is made in SetUp
// so that a failure fails each test instead of skipping it.
class DataFileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // farm is null only before the suite's first test, so the farm is made once. Three scales
        // over 10 days with seed 4 give the 30 records counted below.
        if (!farm) {
            farm = new QTemporaryDir;
            farmMade = runProgram(Cli, {QStringLiteral("demo-farm"), farm->path(), QStringLiteral("--scales"),
                                        QStringLiteral("3"), QStringLiteral("--days"), QStringLiteral("10"),
                                        QStringLiteral("--seed"), QStringLiteral("4")});
        }
        // The stored result is checked in every test, so a failed demo-farm fails each test.
        ASSERT_EQ(farmMade.exitCode, 0) << farmMade.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the farm folder.
        delete farm;
        farm = nullptr;
    }

    static QString dataFile() { return farm->filePath(QStringLiteral("SorvikData.pnd")); }
    // Each test writes its scratch files into its own temporary folder.
    QString scratch(const QString &name) const { return dir.filePath(name); }

    static QTemporaryDir *farm;
    static test::ProcessResult farmMade;
    QTemporaryDir dir;
};
test::ProcessResult DataFileCommands::farmMade;
QTemporaryDir *DataFileCommands::farm = nullptr;

TEST_F(DataFileCommands, EveryCommandHasHelp)
{
    for (const char *command : {"dump", "info", "copy", "export", "merge", "extract", "delete-days", "demo-farm"}) {
        const auto result = runProgram(Cli, {QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_TRUE(result.out.contains("Usage")) << command;
    }
}

TEST_F(DataFileCommands, DemoFarmWritesBothFiles)
{
    EXPECT_TRUE(QFile::exists(farm->filePath(QStringLiteral("SorvikConfig.ini"))));
    TScaleRecords records;
    records.LoadFromFile(dataFile());
    // Three scales times 10 days give 30 records.
    EXPECT_EQ(records.count(), 30);
}

TEST_F(DataFileCommands, DumpGivesEveryRecordWithItsFieldsByName)
{
    const auto result = runProgram(Cli, {QStringLiteral("dump"), dataFile()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonParseError error;
    // dump writes one JSON array to stdout, one object per record.
    const QJsonArray dump = QJsonDocument::fromJson(result.out, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(dump.size(), 30);

    TScaleRecords records;
    records.LoadFromFile(dataFile());
    const QJsonObject first = dump.at(0).toObject();
    const QStringList keys = {"Version", "Date", "Description", "Site", "Barn", "Room", "Pen", "Number",
                              "Inventory", "ScaleConfig", "ScaleCal", "ScaleFixSetup", "WWWeightSetup",
                              "ScaleCountInfo", "ScaleProfileInfo", "DailyHitCount", "DailyHits", "GroupHitCount",
                              "GroupHits", "Temperature", "Water", "Visits", "TempMax", "TempMin", "WaterTotal"};
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    // QJsonObject::keys returns its keys sorted, so the expected names are sorted before
    // comparing.
    EXPECT_EQ(first.keys(), sortedKeys);
    EXPECT_EQ(first.value("ScaleConfig").toObject().size(), 36);
    EXPECT_EQ(first.value("ScaleProfileInfo").toObject().value("PenTrend2").toArray().size(), 7);
    EXPECT_EQ(first.value("WWWeightSetup").toObject().value("OffsetWeight").toArray().size(), 2);
    EXPECT_EQ(first.value("ScaleCountInfo").toObject().value("Group3Info").toObject().keys(),
              (QStringList{"Average", "Count", "Total"}));

    // Each object must match the record at the same position as loaded by TScaleRecords.
    for (int i = 0; i < dump.size(); ++i) {
        const QJsonObject o = dump.at(i).toObject();
        const TScaleRecord &r = records.at(i);
        EXPECT_EQ(o.value("Date").toDouble(), r.Date);
        EXPECT_EQ(o.value("Number").toInt(), r.Number);
        EXPECT_EQ(o.value("Description").toString(), r.Description);
        EXPECT_EQ(o.value("ScaleCal").toObject().value("ValueZero").toInt(), r.ScaleCal.ValueZero);
        EXPECT_EQ(o.value("ScaleConfig").toObject().value("DivertGateResetDelay").toInt(), r.ScaleConfig.DivertGateResetDelay);
        EXPECT_EQ(o.value("TempMax").toInt(), r.TempMax);
        for (const char *name : {"DailyHits", "Temperature", "Water", "Visits"}) {
            const QJsonArray values = o.value(QLatin1String(name)).toArray();
            // Each of these slot arrays is dumped with all 800 values. Each is compared by its sum
            // and by one inner value.
            ASSERT_EQ(values.size(), 800) << name;
            qint64 sum = 0;
            for (const QJsonValue &v : values)
                sum += v.toInt();
            // Picks the record's SlotArray that matches the JSON name.
            const SlotArray &held = name == QLatin1String("DailyHits") ? r.DailyHits
                : name == QLatin1String("Temperature")                 ? r.Temperature
                : name == QLatin1String("Water")                       ? r.Water
                                                                       : r.Visits;
            EXPECT_EQ(sum, held.sum()) << name;
            EXPECT_EQ(values.at(143).toInt(), held.at(143)) << name;
        }
    }
}

TEST_F(DataFileCommands, DumpOfADamagedFileGivesTheRecordsBeforeTheDamage)
{
    const QByteArray bytes = test::readAll(dataFile());
    // The file is cut in half so that it ends inside a record.
    test::writeAll(scratch("cut.pnd"), bytes.left(bytes.size() / 2));
    const auto result = runProgram(Cli, {QStringLiteral("dump"), scratch("cut.pnd")});
    EXPECT_EQ(result.exitCode, 1);
    // dump exits 1 and reports the stream read error on stderr, yet still prints a valid JSON
    // array.
    EXPECT_TRUE(result.err.contains(DataFile::StreamReadError)) << result.err.toStdString();
    const QJsonDocument dump = QJsonDocument::fromJson(result.out);
    ASSERT_TRUE(dump.isArray());
    TScaleRecords partial;
    // LoadFromFile throws but keeps the records read before the cut. dump must print exactly that
    // many.
    EXPECT_THROW(partial.LoadFromFile(scratch("cut.pnd")), Error);
    EXPECT_GT(partial.count(), 0);
    EXPECT_EQ(dump.array().size(), partial.count());
}

TEST_F(DataFileCommands, CopyWritesTheSameBytesAndKeepsOldVersions)
{
    // a file with records of several versions
    TScaleRecords records;
    records.LoadFromFile(dataFile());
    for (int i = 0; i < records.count(); ++i)
        records[i].Version = i % 9;
    records.SaveToFile(scratch("mixed.pnd"));
    const auto result = runProgram(Cli, {QStringLiteral("copy"), scratch("mixed.pnd"), scratch("copy.pnd")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The copy must be byte for byte the same, so each record is written back in its own version.
    EXPECT_EQ(test::readAll(scratch("copy.pnd")), test::readAll(scratch("mixed.pnd")));
}

TEST_F(DataFileCommands, InfoSummarisesEachScale)
{
    const auto result = runProgram(Cli, {QStringLiteral("info"), dataFile()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString text = QString::fromUtf8(result.out);
    TScaleRecords records;
    records.LoadFromFile(dataFile());
    // The header counts all records and the distinct scales.
    EXPECT_TRUE(text.contains(QStringLiteral("30 records of 3 scales"))) << text.toStdString();
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(text.contains(QStringLiteral("Scale %1 ").arg(number))) << number;
    // There is one "days held" line per scale.
    EXPECT_EQ(text.count(QStringLiteral("days held: 10")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("last day: ") + shortDate(records.LastDate())));
    const TScaleRecord &last = records.at(records.count() - 1);
    // The median weight is held in tenths of a kilogram and printed with one decimal; for example,
    // 1012 prints as "101.2 kg".
    EXPECT_TRUE(text.contains(QStringLiteral("last median weight: %1 kg").arg(last.PercentileWeight(50) / 10.0, 0, 'f', 1)))
        << text.toStdString();
}

TEST_F(DataFileCommands, ExportWritesSelectedOrAllRecords)
{
    // Counts the CRLF-ended lines of one export run.
    auto exportLines = [&](QStringList extra) {
        const QString out = scratch("export.txt");
        const auto result = runProgram(Cli, QStringList{QStringLiteral("export"), dataFile(), out} + extra);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return test::readAll(out).count("\r\n");
    };
    // One group for scale 2 alone gives one line per day, 10 in all.
    EXPECT_EQ(exportLines({QStringLiteral("--groups"), QStringLiteral("1"), QStringLiteral("--scale"), QStringLiteral("2")}),
              10);
    // 511 is accepted as a group value; 512 is refused among the bad arguments below.
    EXPECT_GT(exportLines({QStringLiteral("--groups"), QStringLiteral("511"), QStringLiteral("--all")}), 30 * 2);
    EXPECT_EQ(exportLines({QStringLiteral("--groups"), QStringLiteral("1"), QStringLiteral("--all")}), 30);
}

TEST_F(DataFileCommands, ALoweredCountOrANonFileFailsInfoAndDump)
{
    QByteArray bytes = test::readAll(dataFile());
    ASSERT_EQ(bytes.at(0), 2);  // a one-byte count
    // The second byte holds the record count. Lowering it to 3 leaves the bytes of later records
    // after the third.
    ASSERT_GT(bytes.at(1), 3);
    bytes[1] = 3;
    test::writeAll(scratch("lowered.pnd"), bytes);
    for (const QString &command : {QStringLiteral("info"), QStringLiteral("dump")}) {
        const auto result = runProgram(Cli, {command, scratch("lowered.pnd")});
        EXPECT_EQ(result.exitCode, 1) << command.toStdString();
        // info and dump both fail on trailing bytes rather than ignoring them.
        EXPECT_TRUE(result.err.contains(DataFile::BytesAfterLastRecord)) << result.err.toStdString();
    }
    const auto zero = runProgram(Cli, {QStringLiteral("dump"), QStringLiteral("/dev/zero")}, 10000);
    EXPECT_EQ(zero.exitCode, 1);
    // /dev/zero is refused before reading as not a regular file.
    EXPECT_TRUE(zero.err.contains("not a regular file")) << zero.err.toStdString();
}

TEST_F(DataFileCommands, CopyOverADataFileOnAFullDiskFailsAndKeepsIt)
{
    // The target keeps the file's first two bytes followed by text, so any change to it is
    // visible.
    const QByteArray old = test::readAll(dataFile()).left(2) + "the older records";
    // The source must be larger than both limits below for the copy to fail.
    ASSERT_GT(test::readAll(dataFile()).size(), 32 * 1024);
    {
        // The limit holds for pondra-cli too: a child keeps its parent's limits.
        const test::FileSizeLimit limit(16 * 1024);
        test::writeAll(scratch("old.pnd"), old);
        const auto result = runProgram(Cli, {QStringLiteral("copy"), dataFile(), scratch("old.pnd")});
        EXPECT_EQ(result.exitCode, 1);
        // The error from the size limit reaches stderr, and no "Saved" line is printed.
        EXPECT_TRUE(result.err.contains("File too large")) << result.err.toStdString();
        EXPECT_FALSE(result.out.contains("Saved")) << result.out.toStdString();
    }
    // After the failed copy the old target is byte for byte unchanged.
    EXPECT_EQ(test::readAll(scratch("old.pnd")), old);

    // A 24 KiB tmpfs gives a real out-of-space failure. Without one the test is skipped, after the
    // size-limit half has run.
    const test::SmallDisk disk(24 * 1024);
    if (!disk.ok()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit covered it";
    }
    test::writeAll(disk.filePath("old.pnd"), old);
    const auto result = runProgram(Cli, {QStringLiteral("copy"), dataFile(), disk.filePath("old.pnd")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("No space left on device")) << result.err.toStdString();
    EXPECT_EQ(test::readAll(disk.filePath("old.pnd")), old);
    // Listing hidden files too shows that the failed copy left no extra file behind.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pnd"});
}

TEST_F(DataFileCommands, ASecondWriterIsToldWhoHoldsTheFile)
{
    test::writeAll(scratch("held.pnd"), "being edited");
    {
        // This process holds the lock on the target while the child tries to write it.
        const DataFileLock held(scratch("held.pnd"));
        const auto result = runProgram(Cli, {QStringLiteral("copy"), dataFile(), scratch("held.pnd")});
        EXPECT_EQ(result.exitCode, 1);
        // The message names the holder as test_cli with this process's id.
        EXPECT_TRUE(result.err.contains(QStringLiteral("is in use by test_cli (process %1) since ")
                                            .arg(QCoreApplication::applicationPid()).toUtf8()))
            << result.err.toStdString();
        EXPECT_EQ(test::readAll(scratch("held.pnd")), QByteArray("being edited"));
    }
    // Once the lock is released at the end of the block, the same copy succeeds and overwrites the
    // file.
    EXPECT_EQ(runProgram(Cli, {QStringLiteral("copy"), dataFile(), scratch("held.pnd")}).exitCode, 0);
    EXPECT_EQ(test::readAll(scratch("held.pnd")), test::readAll(dataFile()));
}

TEST_F(DataFileCommands, MergeExtractAndDeleteDaysWorkOnChosenDays)
{
    auto count = [&](const QString &file) {
        const auto dump = runProgram(Cli, {QStringLiteral("dump"), file});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return QJsonDocument::fromJson(dump.out).array().size();
    };
    // The chosen day is two days before today.
    const QString day = QDate::currentDate().addDays(-2).toString(Qt::ISODate);
    const QString part = scratch("part.pnd");
    auto extract = runProgram(Cli, {QStringLiteral("extract"), dataFile(), part, QStringLiteral("--scale"),
                                    QStringLiteral("1"), QStringLiteral("--day"), QStringLiteral("3:") + day});
    ASSERT_EQ(extract.exitCode, 0) << extract.err.toStdString();
    EXPECT_EQ(count(part), 10 + 1);

    // Merging the part back adds nothing: every day of it is already there.
    const QString whole = scratch("whole.pnd");
    QFile::copy(dataFile(), whole);
    auto merge = runProgram(Cli, {QStringLiteral("merge"), whole, part, QStringLiteral("--scale"), QStringLiteral("1"),
                                  QStringLiteral("--scale"), QStringLiteral("3")});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // Every chosen day of the part is already in the whole file, so the merge adds 0 records.
    EXPECT_TRUE(merge.out.contains("Merged 0 records")) << merge.out.toStdString();
    EXPECT_EQ(count(whole), 30);

    auto remove = runProgram(Cli, {QStringLiteral("delete-days"), whole, QStringLiteral("--scale"), QStringLiteral("1"),
                                   QStringLiteral("--day"), QStringLiteral("3:") + day});
    ASSERT_EQ(remove.exitCode, 0) << remove.err.toStdString();
    // Deleting the same choice of scale and days removes those 11 records.
    EXPECT_EQ(count(whole), 30 - 11);
    // Into an empty file the part's days all go.
    merge = runProgram(Cli, {QStringLiteral("merge"), whole, part, QStringLiteral("--scale"), QStringLiteral("1"),
                             QStringLiteral("--scale"), QStringLiteral("3")});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // The deleted days come back from the part, so the count returns to 30.
    EXPECT_EQ(count(whole), 30);
}

TEST_F(DataFileCommands, BadArgumentsAndMissingFilesFailOnStderr)
{
    // Each case must exit nonzero and print something on stderr. The cases cover missing arguments
    // and files, an out-of-range or non-numeric group value, zero scales, a missing target folder
    // and choices that select nothing.
    const QStringList cases[] = {
        {QStringLiteral("dump")},
        {QStringLiteral("dump"), scratch("missing.pnd")},
        {QStringLiteral("export"), dataFile(), scratch("x.txt")},
        {QStringLiteral("export"), dataFile(), scratch("x.txt"), QStringLiteral("--groups"), QStringLiteral("512")},
        {QStringLiteral("export"), dataFile(), scratch("x.txt"), QStringLiteral("--groups"), QStringLiteral("1")},  // no records chosen
        {QStringLiteral("export"), dataFile(), scratch("x.txt"), QStringLiteral("--groups"), QStringLiteral("many")},
        {QStringLiteral("demo-farm"), scratch("f"), QStringLiteral("--scales"), QStringLiteral("0")},
        {QStringLiteral("copy"), dataFile(), scratch("no-such-folder/out.pnd")},
        {QStringLiteral("extract"), dataFile(), scratch("x.pnd")},  // no days chosen
        {QStringLiteral("delete-days"), dataFile(), QStringLiteral("--day"), QStringLiteral("1:31.12.2026")},
        {QStringLiteral("merge"), scratch("x.pnd"), scratch("missing.pnd"), QStringLiteral("--scale"), QStringLiteral("1")},
    };
    for (const QStringList &args : cases) {
        const auto result = runProgram(Cli, args);
        EXPECT_NE(result.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty()) << args.join(' ').toStdString();
    }
}

} // namespace
