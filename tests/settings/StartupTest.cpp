/*
 * Tests of start-up behaviour. CommandLine::parse turns arguments into flags. SingleInstance keeps
 * one running copy per folder through a lock file and lets a later copy wake the running one.
 * PendingAlarms reads, appends to and removes the alarms file. Each test works in its own
 * temporary folder.
 */
#include "settings/CommandLine.h"
#include "settings/PendingAlarms.h"
#include "settings/SingleInstance.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

TEST(CommandLine, NumbersAndTheirLongOptions)
{
    struct Case {
        QStringList args;
        bool transfer, visits, close, debug;
    };
    // The numbers 1, 2 and 10 turn on transfer, visits and closing, and 99 turns on debug. A word
    // counts as 0, while "1x", negatives and any other numbers count for nothing.
    const Case cases[] = {
        {{"1", "2", "10"}, true, true, true, false},
        {{"2"}, false, false, false, false},          // visits only go with a transfer
        {{"abc", "99"}, false, false, false, true},   // a word counts as 0
        {{"5", "-1", "100", "1x"}, false, false, false, false},
        {{"--transfer", "--visits", "--quit", "--debug"}, true, true, true, true},
        {{}, false, false, false, false},
    };
    for (const Case &c : cases) {
        const CommandLine line = CommandLine::parse(c.args);
        const QString args = c.args.join(' ');
        EXPECT_EQ(line.AutoTransfer, c.transfer) << args.toStdString();
        // Visits are read through transferVisitData, which is true only together with a transfer,
        // as the case with "2" alone shows.
        EXPECT_EQ(line.transferVisitData(), c.visits) << args.toStdString();
        EXPECT_EQ(line.CloseAfterStartup, c.close) << args.toStdString();
        EXPECT_EQ(line.Debug, c.debug) << args.toStdString();
    }
}

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir dir;
    {
        // The first copy holds the lock until its scope ends.
        SingleInstance first(dir.path());
        ASSERT_TRUE(first.acquire());
        SingleInstance second(dir.path());
        EXPECT_FALSE(second.acquire());
    }
    // Both earlier objects are gone, so the lock is free again.
    SingleInstance later(dir.path());
    EXPECT_TRUE(later.acquire());
}

TEST(SingleInstance, SecondCopyBringsTheRunningOneToTheFront)
{
    QTemporaryDir dir;
    {
        SingleInstance running(dir.path());
        ASSERT_TRUE(running.acquire());
        // Records the running copy's wake signals.
        QSignalSpy woken(&running, &SingleInstance::wakeRequested);
        SingleInstance second(dir.path());
        ASSERT_FALSE(second.acquire());
        EXPECT_TRUE(second.wakeRunningCopy());
        // The signal arrives through the event loop, so the spy waits up to two seconds, and
        // exactly one signal must come.
        EXPECT_TRUE(woken.wait(2000));
        EXPECT_EQ(woken.count(), 1);
    }
    // No copy running: nobody answers, and the next copy listens in its place.
    SingleInstance alone(dir.path());
    // With no copy listening, the wake attempt gives up after 200 ms.
    EXPECT_FALSE(alone.wakeRunningCopy(200));
    // The copy that acquires the lock answers the next copy's wake request.
    ASSERT_TRUE(alone.acquire());
    SingleInstance later(dir.path());
    EXPECT_TRUE(later.wakeRunningCopy());
}

// The lock file of a copy that went away without removing it, or of one still running.
void writeLockOf(const QString &path, qint64 pid, const QDateTime &modified)
{
    // The lock file holds three lines: process id, application name and host name.
    test::writeAll(path, QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                             + QSysInfo::machineHostName().toUtf8() + '\n');
    QFile file(path);
    // A failing ASSERT here only ends this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Setting the modification time makes the lock look an hour old.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(SingleInstance, OnlyALockOfADeadCopyIsTakenOver)
{
    QTemporaryDir dir;
    SingleInstance instance(dir.path());
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    writeLockOf(instance.lockFileName(), QCoreApplication::applicationPid(), hourAgo);
    // Age alone does not free a lock, because this process is still alive.
    EXPECT_FALSE(instance.acquire());  // a copy running for an hour still holds it

    // No live process is expected to hold this id, so the lock is taken over.
    writeLockOf(instance.lockFileName(), 2147483646, hourAgo);  // no process has this id
    EXPECT_TRUE(instance.acquire());
}

TEST(PendingAlarms, ReadsTheLinesAndRemovesTheFile)
{
    QTemporaryDir dir;
    const PendingAlarms alarms(dir.path());
    EXPECT_FALSE(alarms.exists());
    EXPECT_TRUE(alarms.lines().isEmpty());
    // Dismissing when there is no file does nothing harmful.
    EXPECT_NO_THROW(alarms.dismiss());

    // The CRLF line ends are stripped from the lines that are read back.
    test::writeAll(dir.filePath("Exceptions.txt"), "Scale 3: gate fault\r\nScale 5: no tag reader\r\n");
    // Appending adds the new line to the existing file, after its lines.
    alarms.append("Scale 7: overweight");
    EXPECT_EQ(alarms.lines(), (QStringList{"Scale 3: gate fault", "Scale 5: no tag reader", "Scale 7: overweight"}));
    alarms.dismiss();
    EXPECT_FALSE(alarms.exists());
}

} // namespace
