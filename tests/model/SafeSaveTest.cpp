/*
 * Tests the saving and locking helpers. Three savers (saveFile, TScaleRecords::SaveToFile and
 * IniFile::save) are each made to fail under a file-size limit and on a full disk. Each failure
 * must give an error that names the file and the system's reason, keep the old file and leave no
 * temporary file. The tests also check that an uncommitted SafeSave changes nothing and that
 * checkedWorkingFilePath refuses links leading out of the folder. Finally, DataFileLock must name
 * the holder when another lock file is live, be shared within one process, and remove its lock
 * file when the last holder is gone.
 */
#include "common/DataFileLock.h"
#include "common/Error.h"
#include "common/SafeSave.h"
#include "model/DataFile.h"
#include "model/IniFile.h"
#include "model/ScaleRecords.h"

#include "FullDisk.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <gtest/gtest.h>

#include <functional>

using namespace pondra;

namespace {

// Builds count records for scales 1 to count on consecutive days.
TScaleRecords someRecords(int count)
{
    TScaleRecords records;
    for (int i = 0; i < count; ++i) {
        TScaleRecord r;
        r.Version = 8;
        r.Number = i + 1;
        r.Date = 45000 + i;
        r.DailyHits.set(300, 12);
        records.append(r);
    }
    return records;
}

// Every way the program saves a file, each asked to replace "target" with about 20 KB.
struct Saver {
    // Names the saver in failure messages.
    const char *name;
    std::function<void(const QString &)> save;
};

const Saver Savers[] = {
    {"plain file", [](const QString &path) { saveFile(path, QByteArray(20000, 'x')); }},
    {"data file", [](const QString &path) { someRecords(8).SaveToFile(path); }},
    {"configuration file",
     [](const QString &path) {
         IniFile ini(path);
         // Writes 400 sections of one key each, so the file grows to about the size of the other
         // savers' output.
         for (int i = 0; i < 400; ++i)
             ini.writeString(QStringLiteral("Scale %1").arg(i), QStringLiteral("Description"), QStringLiteral("Pen"));
         ini.save();
     }},
};

// Each saver fails on the full disk with the system's reason, naming the file, and leaves the
// old file as it was with no temporary file beside it.
void expectEverySaveRefused(const QString &folder, const std::function<void()> &fill, const char *reason)
{
    const QString target = QDir(folder).filePath(QStringLiteral("target"));
    const QByteArray old = "[Old]\nKept=1\n";
    for (const Saver &saver : Savers) {
        // The old file is written again before each saver, so every saver starts from the same
        // content.
        test::writeAll(target, old);
        // The disk is filled only after the old file is written, so only the save itself hits the
        // limit.
        fill();
        try {
            saver.save(target);
            ADD_FAILURE() << saver.name << " saved on a full disk";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(reason))) << e.message().toStdString();
        }
        EXPECT_EQ(test::readAll(target), old) << saver.name;
        // Hidden files are listed too, so a leftover dot-named temporary file would be caught; the
        // test's own filler is dropped from the list.
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        EXPECT_EQ(left, QStringList{QStringLiteral("target")}) << saver.name;
        // Removing the filler gives the next saver the same free space.
        QFile::remove(QDir(folder).filePath(QStringLiteral("filler")));
    }
}

TEST(SafeSave, AFileSizeLimitLeavesTheOldFileAndSaysWhy)
{
    const QTemporaryDir dir;
    // Saves of about 20 KB exceed an 8192-byte limit, while the 13-byte old file fits under it.
    const test::FileSizeLimit limit(8192);
    expectEverySaveRefused(dir.path(), [] {}, "File too large");
}

TEST(SafeSave, AFullDiskLeavesTheOldFileAndSaysWhy)
{
    // A 64 KB disk with a 52 KB filler leaves about 12 KB free, which is less than each save
    // needs.
    const test::SmallDisk disk(64 * 1024);
    if (!disk.ok()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the file-size limit test covers the same path";
    }
    // The disk is filled up to its last few kilobytes before each save.
    expectEverySaveRefused(disk.path(), [&] { test::writeAll(disk.filePath(QStringLiteral("filler")), QByteArray(52 * 1024, 'f')); },
                           "No space left on device");
}

TEST(SafeSave, ASaveNotCommittedChangesNothing)
{
    const QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    test::writeAll(target, "old");
    {
        // The SafeSave is destroyed without a commit, so the write must be discarded along with
        // any temporary file.
        SafeSave file(target);
        file.write(QByteArray("new"));
    }
    EXPECT_EQ(test::readAll(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target")});
}

TEST(WorkingFiles, ALinkLeadingOutOfTheFolderIsRefused)
{
    const QTemporaryDir dir;
    const QTemporaryDir elsewhere;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    test::writeAll(elsewhere.filePath(QStringLiteral("precious")), "keep me");
    test::writeAll(dir.filePath(QStringLiteral("sub/mine")), "mine");
    const struct {
        const char *name;
        QString linkTo;  // empty: a plain file
        bool refused;
    } cases[] = {
        {"lastTransfer.pnt", {}, false},
        {"Events.dat", dir.filePath(QStringLiteral("sub/mine")), false},
        {"Transfer.Log", elsewhere.filePath(QStringLiteral("precious")), true},
        {"BufTransfer.pnt", elsewhere.filePath(QStringLiteral("not-yet")), true},
        {"tmpTransfer.pnt", QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/precious"), true},
    };
    // The cases are a plain file, a link within the folder, a link to a file elsewhere, a link to
    // a file elsewhere that does not exist, and a relative link that climbs out with "../".
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (!c.linkTo.isEmpty()) {
            // The link is created under the working file's name inside the folder.
            ASSERT_TRUE(QFile::link(c.linkTo, dir.filePath(name))) << c.name;
        }
        try {
            // An accepted name comes back as the folder joined with the name.
            EXPECT_EQ(checkedWorkingFilePath(dir.path(), name), dir.filePath(name));
            EXPECT_FALSE(c.refused) << c.name << " was not refused";
        } catch (const Error &e) {
            EXPECT_TRUE(c.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(dir.filePath(name))) << e.message().toStdString();
        }
    }
    // The file the links pointed at stays as it was.
    EXPECT_EQ(test::readAll(elsewhere.filePath(QStringLiteral("precious"))), QByteArray("keep me"));
}

TEST(DataFileLock, ASecondWriterWaitsThenNamesTheHolder)
{
    const QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("farm.pnd"));
    // A lock file of a live holder, as another run leaves it (its own QLockFile, not the shared one).
    QLockFile other(DataFileLock::lockFileName(data));
    // tryLock(0) takes the lock at once or fails without waiting.
    ASSERT_TRUE(other.tryLock(0));
    try {
        // The second lock waits 300 ms for the holder and then throws.
        const DataFileLock second(data, std::chrono::milliseconds(300));
        ADD_FAILURE() << "a held lock was taken";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("is in use by"))) << e.message().toStdString();
        // The holder is this very process, so the message must carry its own process id.
        EXPECT_TRUE(e.message().contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid()))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(data)) << e.message().toStdString();
    }
}

TEST(DataFileLock, IsSharedWithinAProcessAndGoneWithItsLastHolder)
{
    const QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("farm.pnd"));
    {
        const DataFileLock outer(data);
        // The same file spelled with "./" and taken with no wait succeeds, so the lock is shared
        // within the process rather than refused.
        const DataFileLock nested(QDir(dir.path()).filePath(QStringLiteral("./farm.pnd")), std::chrono::milliseconds(0));
        EXPECT_TRUE(QFile::exists(DataFileLock::lockFileName(data)));
    }
    // Once both holders are destroyed, the lock file is gone.
    EXPECT_FALSE(QFile::exists(DataFileLock::lockFileName(data)));
}

} // namespace
