/*
 * Helpers for tests that run the built programs and check files: locating a program, running it
 * with a timeout, reading and writing whole files, and using a file's inode as its identity.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pondra::test {

QString builtProgram(const QString &name)
{
    // PONDRA_BIN_DIR chooses the folder; without it, the bare name is passed to QProcess.
    const QString dir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PONDRA_BIN_DIR"));
    return dir.isEmpty() ? name : dir + QLatin1Char('/') + name;
}

ProcessResult runProgram(const QString &name, const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(builtProgram(name), args);
    ProcessResult result;
    // A program that cannot start fails the test and leaves exitCode at -1 with no output.
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << name.toStdString();
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // Killing and then waiting makes sure the process has ended before its output is read.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << name.toStdString() << " did not finish";
    }
    // A crash or a kill counts as exit code -1, so it never looks like success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

quint64 fileIdentity(const QString &path)
{
    struct stat info {};
    // The inode changes when a save replaces the file; 0 means the file could not be stat'ed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

} // namespace pondra::test
