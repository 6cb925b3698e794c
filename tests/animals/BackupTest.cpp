/*
 * Exercises backup, restore and table repair against the fixture's animal database. Scripted
 * answers stand in for the yes/no questions, and progress objects can cancel at a named step.
 * SetUp commits one row each to PigTable, Ranking and EventLog. It aims backups at a "backup"
 * subfolder of a second temporary folder, which is not yet created, with a settings file beside
 * it. Tests check the returned file names, the questions asked and messages shown, and what is on
 * disk. They also check that a cancel leaves files, settings and live tables as they were. Repair
 * tests verify and rebuild table files only after the live tables are closed.
 */
#include "AnimalFixture.h"

#include "animals/Backup.h"
#include "animals/TableRepair.h"

#include <QFileInfo>
#include <QSettings>

namespace pondra::test {

namespace {

// Group indexes for backupAnimalTables and restoreAnimalTables: group 2 covers PIGTABLE.DB and its
// Ranking.db, group 3 covers EVENTLOG.DB. Groups 0 and 1 add one file each, giving the five files
// counted when all four groups are copied.
constexpr int DailyData = 2;
constexpr int EventData = 3;

class BackupTest : public AnimalTest {
protected:
    // Every row here is committed, so the first backup of each test has real content to copy and
    // compare.
    void SetUp() override
    {
        AnimalTest::SetUp();
        // The backup target lives outside the fixture's data folder `dir`; a target inside it
        // would be refused as the same directory.
        ASSERT_TRUE(backupDir.isValid());
        backup = QDir(backupDir.path()).filePath(QStringLiteral("backup"));
        db.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag, weight) VALUES (1, '2024-05-01', '000000000000001', 1000)"), {}, {});
        db.exec(QStringLiteral("INSERT INTO Ranking VALUES (1, '000000000000001', '2024-05-01', 1000, 1, 'A')"), {}, {});
        db.exec(QStringLiteral("INSERT INTO EventLog VALUES ('000000000000001', 100, 160, 0, 0, 1000, 1, 0)"), {}, {});
    }
    // Path of a file inside the backup folder, whether or not that folder exists yet.
    QString inBackup(const QString &file) const { return QDir(backup).filePath(file); }

    QTemporaryDir backupDir;
    QString backup;
    // Built from backupDir in its initializer, so this member must stay declared after backupDir,
    // which C++ constructs first.
    QSettings settings{QDir(backupDir.path()).filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

} // namespace

TEST_F(BackupTest, BacksUpDailyDataWithItsRankingTableAsConsistentCopies)
{
    // The one Yes answers the "create the missing directory" question; no overwrite question can
    // come because the folder is new.
    ScriptedAnswers answers({Answer::Yes});
    // An open write transaction must not reach the copy.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, {});
    // Row 9 is inserted inside the open transaction and rolled back below, so it must never appear
    // in the copy.
    db.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag) VALUES (9, '2024-05-02', '000000000000009')"), {}, {});
    const QStringList copied = backupAnimalTables(db, backup, {DailyData}, answers, settings, progress);
    db.exec(QStringLiteral("ROLLBACK"), {}, {});

    // The order follows the group: the daily table first, then its ranking table.
    EXPECT_EQ(copied, (QStringList{QStringLiteral("PIGTABLE.DB"), QStringLiteral("Ranking.db")}));
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Directory does not exist.  Create it?")});
    EXPECT_EQ(answers.shown, QStringList{QStringLiteral("Files backed up successfully")});
    // Only a finished backup records its folder under "BackupPath"; backupPath reads the same key
    // back.
    EXPECT_EQ(settings.value(QStringLiteral("BackupPath")).toString(), backup);
    EXPECT_EQ(backupPath(settings), backup);
    AnimalDatabase copy;
    copy.SetAnimalDataPath(backup, true);
    // Compared after the ROLLBACK, so both sides lack the feeder 9 row; equality shows the
    // uncommitted insert stayed out of the copy.
    EXPECT_EQ(dailyRows(copy), dailyRows(db));
    EXPECT_EQ(rankingRows(copy).size(), 1);
}

TEST_F(BackupTest, OverwriteQuestionsSkipStopOrCopy)
{
    // Creating the folder first means the only questions asked are about overwriting.
    QDir().mkpath(backup);
    writeAll(inBackup(QStringLiteral("Hunfdr.db")), "old");
    writeAll(inBackup(QStringLiteral("PIGTABLE.DB")), "old");

    // No skips the existing file and still copies the next, missing one.
    ScriptedAnswers no({Answer::No, Answer::No});
    // The trace runs Hunfdr.db (exists, No), TAGTABLE.DB (missing, copied), PIGTABLE.DB (exists,
    // No), then Ranking.db (missing, copied). That gives two questions and two copied names.
    EXPECT_EQ(backupAnimalTables(db, backup, {0, 1, DailyData}, no, settings, progress),
              (QStringList{QStringLiteral("TAGTABLE.DB"), QStringLiteral("Ranking.db")}));
    EXPECT_EQ(no.asked.size(), 2);
    EXPECT_EQ(no.asked.first(),
              QStringLiteral("Backup file (%1) exists. Over-write?").arg(inBackup(QStringLiteral("Hunfdr.db"))));
    EXPECT_EQ(readAll(inBackup(QStringLiteral("Hunfdr.db"))), QByteArray("old"));

    // No to All stops at once; Yes to All asks no more.
    ScriptedAnswers stop({Answer::NoToAll});
    // The first question, about Hunfdr.db, gets No to All; the whole call returns nothing, and
    // even the missing EVENTLOG.DB is not written.
    EXPECT_TRUE(backupAnimalTables(db, backup, {0, 1, DailyData, EventData}, stop, settings, progress).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inBackup(QStringLiteral("EVENTLOG.DB"))));
    ScriptedAnswers all({Answer::YesToAll});
    // Four of the five files now exist, yet only one question is asked: the first answer, Yes to
    // All, covers the rest.
    EXPECT_EQ(backupAnimalTables(db, backup, {0, 1, DailyData, EventData}, all, settings, progress).size(), 5);
    EXPECT_EQ(all.asked.size(), 1);
}

TEST_F(BackupTest, RefusesTheDataFolderAndAnEmptyChoice)
{
    ScriptedAnswers answers;
    // The same data folder spelled three ways, with a trailing "/" and with "/./", must all be
    // seen as the current directory.
    for (const QString &folder : {dir.path(), dir.path() + QLatin1Char('/'), dir.path() + QStringLiteral("/./")}) {
        try {
            backupAnimalTables(db, folder, {0}, answers, settings, progress);
            FAIL() << "backed up into the data folder";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Backup/Restore Directory is same as the current Directory"));
        }
        EXPECT_THROW(restoreAnimalTables(db, folder, {0}, answers, progress), Error);
    }
    QDir().mkpath(backup);
    // An empty group list and a restore from a folder that does not exist both fail as well.
    EXPECT_THROW(backupAnimalTables(db, backup, {}, answers, settings, progress), Error);
    EXPECT_THROW(restoreAnimalTables(db, QDir(backup).filePath(QStringLiteral("missing")), {0}, answers, progress), Error);
    // None of the refusals above got as far as asking anything.
    EXPECT_TRUE(answers.asked.isEmpty());
}

TEST_F(BackupTest, RestoreAsksOncePerTableAndReplacesTheLiveFiles)
{
    ScriptedAnswers yes({Answer::Yes});
    backupAnimalTables(db, backup, {DailyData, EventData}, yes, settings, progress);
    // With a date format the caption gains a date in parentheses, here expected to be this year's
    // number.
    EXPECT_EQ(restoreItemCaption(backup, DailyData, QStringLiteral("yyyy")),
              QStringLiteral("Daily Data (%1)").arg(QDate::currentDate().year()));
    EXPECT_EQ(restoreItemCaption(backup, 0), QStringLiteral("Feeder Setup Data"));
    // Group 0 was never backed up into this folder, so restoring it fails rather than skipping.
    EXPECT_THROW(restoreAnimalTables(db, backup, {0}, yes, progress), Error) << "its file is not in the backup";

    // Emptying the live tables makes each restored table visible below.
    db.exec(QStringLiteral("DELETE FROM PigTable"), {}, {});
    db.exec(QStringLiteral("DELETE FROM Ranking"), {}, {});
    db.exec(QStringLiteral("DELETE FROM EventLog"), {}, {});

    // No for the daily table skips it but still asks for the ranking table.
    ScriptedAnswers answers({Answer::No, Answer::Yes, Answer::Yes});
    const QStringList restored = restoreAnimalTables(db, backup, {DailyData, EventData}, answers, progress);
    EXPECT_EQ(restored, (QStringList{QStringLiteral("Ranking.db"), QStringLiteral("EVENTLOG.DB")}));
    EXPECT_EQ(answers.asked, (QStringList{QStringLiteral("Restore file (PIGTABLE.DB) exists. Over-write?"),
                                          QStringLiteral("Restore file (Ranking.db) exists. Over-write?"),
                                          QStringLiteral("Restore file (EVENTLOG.DB) exists. Over-write?")}));
    // The success message lists only the files actually restored, one per indented line.
    EXPECT_EQ(answers.shown, QStringList{QStringLiteral("Files restored successfully:\n\n       Ranking.db\n       EVENTLOG.DB")});
    // The database is open again after the restore has replaced its files.
    EXPECT_TRUE(db.isOpen());
    // PigTable stays empty because its restore was refused, while the ranking table of the same
    // group came back.
    EXPECT_TRUE(dailyRows(db).isEmpty());
    EXPECT_EQ(rankingRows(db).size(), 1);
    EXPECT_EQ(eventRows(db).size(), 1);
}

TEST_F(BackupTest, CancelPartWayLeavesTheBackupFolderAndTheTablesAsTheyWere)
{
    // A backup cancelled after its second copy replaces nothing and creates nothing.
    QDir().mkpath(backup);
    // A stale PIGTABLE.DB already sits in the backup folder, so the test can show it is not
    // overwritten by a cancelled run.
    writeAll(inBackup(QStringLiteral("PIGTABLE.DB")), "old");
    ScriptedAnswers yesToAll({Answer::YesToAll});
    CancelAt afterRanking(QStringLiteral("Ranking.db"), 2);
    // Yes to All lets both copies start; cancelling at the second Ranking.db step aborts after the
    // daily copy has already run.
    EXPECT_TRUE(backupAnimalTables(db, backup, {DailyData, EventData}, yesToAll, settings, afterRanking).isEmpty());
    EXPECT_EQ(QDir(backup).entryList(QDir::Files), QStringList{QStringLiteral("PIGTABLE.DB")});
    // The earlier copy of PIGTABLE.DB did not take the old file's place, and "old" is still there
    // byte for byte.
    EXPECT_EQ(readAll(inBackup(QStringLiteral("PIGTABLE.DB"))), QByteArray("old"));
    // A cancelled backup leaves the settings without a "BackupPath" entry.
    EXPECT_FALSE(settings.contains(QStringLiteral("BackupPath")));
    const QString fresh = QDir(backupDir.path()).filePath(QStringLiteral("fresh"));
    ScriptedAnswers create({Answer::Yes});
    // Here the cancel comes at the first step, after the missing "fresh" folder was created on a
    // Yes.
    CancelAt atOnce(QStringLiteral("PIGTABLE.DB"), 1);
    EXPECT_TRUE(backupAnimalTables(db, fresh, {DailyData}, create, settings, atOnce).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "the folder it created is taken away again";

    // A restore cancelled after the daily table's files were copied leaves the live tables.
    ScriptedAnswers replace({Answer::YesToAll});
    // A full, uncancelled backup gives the restore below something to copy from.
    backupAnimalTables(db, backup, {DailyData, EventData}, replace, settings, progress);
    db.exec(QStringLiteral("DELETE FROM PigTable"), {}, {});
    db.exec(QStringLiteral("DELETE FROM EventLog"), {}, {});
    const QStringList before = allTables(db);
    // The cancel fires after the daily table's files were copied in, before the restore finishes.
    CancelAt afterDaily(QStringLiteral("Ranking.db"), 1);
    ScriptedAnswers restoreAll({Answer::YesToAll});
    EXPECT_TRUE(restoreAnimalTables(db, backup, {DailyData, EventData}, restoreAll, afterDaily).isEmpty());
    EXPECT_TRUE(restoreAll.shown.isEmpty());
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(allTables(db), before);
    // No "*.part" file may be left behind in the data folder by the cancelled restore.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());

    // A rebuild cancelled between steps of rows leaves the file byte for byte.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                           "INSERT INTO PigTable (feeder, date, tag) SELECT 2, '2024-06-01', printf('%015d', i) FROM n"),
            {}, {});
    // The rebuild works on the file itself, so the live tables are closed first.
    db.CloseAnimalTables();
    const QString pigTable = path(QStringLiteral("PIGTABLE.DB"));
    const QByteArray bytes = readAll(pigTable);
    CancelAt afterFirstStep({}, 5000);
    const RebuildResult cancelled = rebuildTable(pigTable, afterFirstStep);
    EXPECT_FALSE(cancelled.success);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(readAll(pigTable), bytes);
    // A finished rebuild leaves "Backup.Db" (see the last test); a cancelled one leaves neither it
    // nor the ".rebuild" file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Backup.Db"))));
    EXPECT_FALSE(QFileInfo::exists(pigTable + QStringLiteral(".rebuild")));
    const RebuildResult rebuilt = rebuildTable(pigTable, progress);
    EXPECT_TRUE(rebuilt.success);
    // The restore above was cancelled and PigTable had been emptied, so exactly the 12000 inserted
    // rows are counted.
    EXPECT_EQ(rebuilt.rows, 12000);
}

TEST_F(BackupTest, TheRepairListsTheTableFilesAndTheirProperties)
{
    db.CloseAnimalTables();
    writeAll(path(QStringLiteral("notes.txt")), "not a table");
    QFile::copy(path(QStringLiteral("PIGTABLE.DB")), path(QStringLiteral("ReSumPigtable.db")));
    // The list comes from the data folder's files: a copied table under another name is listed,
    // while a text file is not.
    const QStringList tables = repairableTables(dir.path());
    EXPECT_TRUE(tables.contains(QStringLiteral("PIGTABLE.DB")));
    EXPECT_TRUE(tables.contains(QStringLiteral("ReSumPigtable.db")));
    EXPECT_FALSE(tables.contains(QStringLiteral("notes.txt")));
    const TableProperties pig = tableProperties(path(QStringLiteral("PIGTABLE.DB")));
    // PigTable has 9 columns, as its nine-value INSERT elsewhere shows, and its one row is the
    // SetUp row.
    EXPECT_EQ(pig.fields, 9);
    EXPECT_EQ(pig.records, 1);
    EXPECT_GE(pig.indexes, 1);
    EXPECT_GT(pig.blockSize, 0);
    // A file of 8192 'x' bytes cannot be read as a table, so asking for its properties throws.
    writeAll(path(QStringLiteral("Ranking.db")), QByteArray(8192, 'x'));
    EXPECT_THROW(tableProperties(path(QStringLiteral("Ranking.db"))), Error);
}

TEST_F(BackupTest, VerifyAndRebuildMendADamagedIndex)
{
    db.CloseAnimalTables();
    // Any spelling of the name maps to the file as it is cased on disk, here "PIGTABLE.DB".
    const QString pigTable = animalTableFile(dir.path(), QStringLiteral("pigtable"));
    EXPECT_EQ(pigTable, path(QStringLiteral("PIGTABLE.DB")));
    EXPECT_EQ(verifyTable(pigTable).text, QStringLiteral("Verification Successful. Table has no errors."));
    {
        // Make the "order" index disagree with its rows, as a torn write would.
        AnimalDatabase raw;
        // A separate connection is opened in this block so that it is closed before verifyTable
        // reads the file.
        raw.SetAnimalDataPath(dir.path(), true);
        raw.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag) VALUES (2, '2024-05-02', '000000000000002')"), {}, {});
        // writable_schema lets the schema row of the "order" index be changed in place, without
        // rebuilding the index.
        raw.exec(QStringLiteral("PRAGMA pigtable.writable_schema = ON"), {}, {});
        // The index definition now names weight instead of feeder, while its stored entries still
        // follow feeder, so index and rows disagree.
        raw.exec(QStringLiteral("UPDATE pigtable.sqlite_master SET sql = replace(sql, 'feeder', 'weight') WHERE name = 'order'"), {}, {});
    }
    const VerifyResult damaged = verifyTable(pigTable);
    // Status 1 and a non-empty problem list mark a verify that ran and found faults; the text
    // alone still reads as a success.
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.text, QStringLiteral("Verification Successful. Verification completed."));
    EXPECT_FALSE(damaged.problems.isEmpty());

    const RebuildResult rebuilt = rebuildTable(pigTable, progress);
    EXPECT_TRUE(rebuilt.success) << rebuilt.detail.toStdString();
    EXPECT_EQ(rebuilt.text, QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(rebuilt.rows, 2);
    // A successful rebuild leaves a "Backup.Db" file in the data folder.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Backup.Db"))));
    EXPECT_EQ(verifyTable(pigTable).status, 0);
    db.OpenAnimalTables();
    EXPECT_EQ(dailyRows(db).size(), 2);

    writeAll(path(QStringLiteral("Ranking.db")), QByteArray(8192, 'x'));
    const VerifyResult garbage = verifyTable(path(QStringLiteral("Ranking.db")));
    // For an unreadable file, checked is false, and the rebuild reports failure in its text rather
    // than throwing.
    EXPECT_FALSE(garbage.checked);
    EXPECT_EQ(garbage.text, QStringLiteral("Verification unsuccessful."));
    EXPECT_EQ(rebuildTable(path(QStringLiteral("Ranking.db")), progress).text, QStringLiteral("Rebuild was not successful."));
    // A name that climbs out of the data folder is refused.
    EXPECT_THROW(animalTableFile(dir.path(), QStringLiteral("../etc/passwd")), Error);
}

} // namespace pondra::test
