#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pondra::test {

// Path of a program built next to the tests (pondra-cli, pondra-scalesim, ...).
QString builtProgram(const QString &name);

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a built program to its end; fails the calling test when it does not finish in time.
ProcessResult runProgram(const QString &name, const QStringList &args, int timeoutMs = 60000);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);
// The file's identity on disk: saving replaces a file, so a new identity means it was written.
quint64 fileIdentity(const QString &path);

} // namespace pondra::test
