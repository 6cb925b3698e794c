#include "AnimalFixture.h"

#include "animals/Backup.h"
#include "animals/TableRepair.h"

#include <QFileInfo>
#include <QSettings>

namespace pondra::test {

namespace {

constexpr int DailyData = 2;
constexpr int EventData = 3;

class BackupTest : public AnimalTest {
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        ASSERT_TRUE(backupDir.isValid());
        backup = QDir(backupDir.path()).filePath(QStringLiteral("backup"));
        db.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag, weight) VALUES (1, '2024-05-01', '000000000000001', 1000)"), {}, {});
        db.exec(QStringLiteral("INSERT INTO Ranking VALUES (1, '000000000000001', '2024-05-01', 1000, 1, 'A')"), {}, {});
        db.exec(QStringLiteral("INSERT INTO EventLog VALUES ('000000000000001', 100, 160, 0, 0, 1000, 1, 0)"), {}, {});
    }
    QString inBackup(const QString &file) const { return QDir(backup).filePath(file); }

    QTemporaryDir backupDir;
    QString backup;
    QSettings settings{QDir(backupDir.path()).filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

} // namespace

TEST_F(BackupTest, BacksUpDailyDataWithItsRankingTableAsConsistentCopies)
{
    ScriptedAnswers answers({Answer::Yes});
    // An open write transaction must not reach the copy.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, {});
    db.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag) VALUES (9, '2024-05-02', '000000000000009')"), {}, {});
    const QStringList copied = backupAnimalTables(db, backup, {DailyData}, answers, settings);
    db.exec(QStringLiteral("ROLLBACK"), {}, {});

    EXPECT_EQ(copied, (QStringList{QStringLiteral("PIGTABLE.DB"), QStringLiteral("Ranking.db")}));
    EXPECT_EQ(answers.asked, QStringList{QStringLiteral("Directory does not exist.  Create it?")});
    EXPECT_EQ(answers.shown, QStringList{QStringLiteral("Files backed up successfully")});
    EXPECT_EQ(settings.value(QStringLiteral("BackupPath")).toString(), backup);
    EXPECT_EQ(backupPath(settings), backup);
    AnimalDatabase copy;
    copy.SetAnimalDataPath(backup, true);
    EXPECT_EQ(dailyRows(copy), dailyRows(db));
    EXPECT_EQ(rankingRows(copy).size(), 1);
}

TEST_F(BackupTest, OverwriteQuestionsSkipStopOrCopy)
{
    QDir().mkpath(backup);
    writeAll(inBackup(QStringLiteral("Hunfdr.db")), "old");
    writeAll(inBackup(QStringLiteral("PIGTABLE.DB")), "old");

    // No skips the existing file and still copies the next, missing one.
    ScriptedAnswers no({Answer::No, Answer::No});
    EXPECT_EQ(backupAnimalTables(db, backup, {0, 1, DailyData}, no, settings),
              (QStringList{QStringLiteral("TAGTABLE.DB"), QStringLiteral("Ranking.db")}));
    EXPECT_EQ(no.asked.size(), 2);
    EXPECT_EQ(no.asked.first(),
              QStringLiteral("Backup file (%1) exists. Over-write?").arg(inBackup(QStringLiteral("Hunfdr.db"))));
    EXPECT_EQ(readAll(inBackup(QStringLiteral("Hunfdr.db"))), QByteArray("old"));

    // No to All stops at once; Yes to All asks no more.
    ScriptedAnswers stop({Answer::NoToAll});
    EXPECT_TRUE(backupAnimalTables(db, backup, {0, 1, DailyData, EventData}, stop, settings).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(inBackup(QStringLiteral("EVENTLOG.DB"))));
    ScriptedAnswers all({Answer::YesToAll});
    EXPECT_EQ(backupAnimalTables(db, backup, {0, 1, DailyData, EventData}, all, settings).size(), 5);
    EXPECT_EQ(all.asked.size(), 1);
}

TEST_F(BackupTest, RefusesTheDataFolderAndAnEmptyChoice)
{
    ScriptedAnswers answers;
    for (const QString &folder : {dir.path(), dir.path() + QLatin1Char('/'), dir.path() + QStringLiteral("/./")}) {
        try {
            backupAnimalTables(db, folder, {0}, answers, settings);
            FAIL() << "backed up into the data folder";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Backup/Restore Directory is same as the current Directory"));
        }
        EXPECT_THROW(restoreAnimalTables(db, folder, {0}, answers), Error);
    }
    QDir().mkpath(backup);
    EXPECT_THROW(backupAnimalTables(db, backup, {}, answers, settings), Error);
    EXPECT_THROW(restoreAnimalTables(db, QDir(backup).filePath(QStringLiteral("missing")), {0}, answers), Error);
    EXPECT_TRUE(answers.asked.isEmpty());
}

TEST_F(BackupTest, RestoreAsksOncePerTableAndReplacesTheLiveFiles)
{
    ScriptedAnswers yes({Answer::Yes});
    backupAnimalTables(db, backup, {DailyData, EventData}, yes, settings);
    EXPECT_EQ(restoreItemCaption(backup, DailyData, QStringLiteral("yyyy")),
              QStringLiteral("Daily Data (%1)").arg(QDate::currentDate().year()));
    EXPECT_EQ(restoreItemCaption(backup, 0), QStringLiteral("Feeder Setup Data"));
    EXPECT_THROW(restoreAnimalTables(db, backup, {0}, yes), Error) << "its file is not in the backup";

    db.exec(QStringLiteral("DELETE FROM PigTable"), {}, {});
    db.exec(QStringLiteral("DELETE FROM Ranking"), {}, {});
    db.exec(QStringLiteral("DELETE FROM EventLog"), {}, {});

    // No for the daily table skips it but still asks for the ranking table.
    ScriptedAnswers answers({Answer::No, Answer::Yes, Answer::Yes});
    const QStringList restored = restoreAnimalTables(db, backup, {DailyData, EventData}, answers);
    EXPECT_EQ(restored, (QStringList{QStringLiteral("Ranking.db"), QStringLiteral("EVENTLOG.DB")}));
    EXPECT_EQ(answers.asked, (QStringList{QStringLiteral("Restore file (PIGTABLE.DB) exists. Over-write?"),
                                          QStringLiteral("Restore file (Ranking.db) exists. Over-write?"),
                                          QStringLiteral("Restore file (EVENTLOG.DB) exists. Over-write?")}));
    EXPECT_EQ(answers.shown, QStringList{QStringLiteral("Files restored successfully:\n\n       Ranking.db\n       EVENTLOG.DB")});
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(dailyRows(db).isEmpty());
    EXPECT_EQ(rankingRows(db).size(), 1);
    EXPECT_EQ(eventRows(db).size(), 1);
}

TEST_F(BackupTest, VerifyAndRebuildMendADamagedIndex)
{
    db.CloseAnimalTables();
    const QString pigTable = animalTableFile(dir.path(), QStringLiteral("pigtable"));
    EXPECT_EQ(pigTable, path(QStringLiteral("PIGTABLE.DB")));
    EXPECT_EQ(verifyTable(pigTable).text, QStringLiteral("Verification Successful. Table has no errors."));
    {
        // Make the "order" index disagree with its rows, as a torn write would.
        AnimalDatabase raw;
        raw.SetAnimalDataPath(dir.path(), true);
        raw.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag) VALUES (2, '2024-05-02', '000000000000002')"), {}, {});
        raw.exec(QStringLiteral("PRAGMA pigtable.writable_schema = ON"), {}, {});
        raw.exec(QStringLiteral("UPDATE pigtable.sqlite_master SET sql = replace(sql, 'feeder', 'weight') WHERE name = 'order'"), {}, {});
    }
    const VerifyResult damaged = verifyTable(pigTable);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.text, QStringLiteral("Verification Successful. Verification completed."));
    EXPECT_FALSE(damaged.problems.isEmpty());

    const RebuildResult rebuilt = rebuildTable(pigTable);
    EXPECT_TRUE(rebuilt.success) << rebuilt.detail.toStdString();
    EXPECT_EQ(rebuilt.text, QStringLiteral("Rebuild was successful."));
    EXPECT_EQ(rebuilt.rows, 2);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Backup.Db"))));
    EXPECT_EQ(verifyTable(pigTable).status, 0);
    db.OpenAnimalTables();
    EXPECT_EQ(dailyRows(db).size(), 2);

    writeAll(path(QStringLiteral("Ranking.db")), QByteArray(8192, 'x'));
    const VerifyResult garbage = verifyTable(path(QStringLiteral("Ranking.db")));
    EXPECT_FALSE(garbage.checked);
    EXPECT_EQ(garbage.text, QStringLiteral("Verification unsuccessful."));
    EXPECT_EQ(rebuildTable(path(QStringLiteral("Ranking.db"))).text, QStringLiteral("Rebuild was not successful."));
    EXPECT_THROW(animalTableFile(dir.path(), QStringLiteral("../etc/passwd")), Error);
}

} // namespace pondra::test
