#pragma once

#include <QString>
#include <QStringList>

namespace pondra {

class Progress;

// The table file `nameOrFile` (a table name such as "PigTable", or a file name such as
// "ReSumPigtable.db") in `folder`; throws Error for a name that is no animal table.
QString animalTableFile(const QString &folder, const QString &nameOrFile);

struct VerifyResult {
    bool checked = false;  // false: the file could not be checked at all
    int status = 0;        // 0 no errors, 1 completed with problems, 2 could not be completed
    QString text;          // the status text to show
    QStringList problems;
};

// Checks the table file's integrity and that it holds its table.
VerifyResult verifyTable(const QString &path);

// The animal table files in `folder` (the tables and the side tables of the maintenance tools),
// by name.
QStringList repairableTables(const QString &folder);

// What the repair window shows of a table file; throws Error when it cannot be read.
struct TableProperties {
    int fields = 0;
    int indexes = 0;
    qint64 records = 0;
    int blockSize = 0;     // the page size in bytes
    QString encoding;
    qint64 bytes = 0;      // the file's size
};
TableProperties tableProperties(const QString &path);

struct RebuildResult {
    bool success = false;
    bool cancelled = false;
    QString text;          // "Rebuild was successful." or "Rebuild was not successful."
    QString detail;
    qint64 rows = 0;       // rows carried into the rebuilt file
    qint64 dropped = 0;    // rows that repeated a key
    QString original;      // where the file as it was is kept
};

// Rebuilds the table file into a fresh file with its keys and indexes, carrying over every row
// that can be read; the original is kept as "Backup.Db" beside it. The tables must be closed.
// A cancel (checked between steps of rows) leaves the file as it was.
RebuildResult rebuildTable(const QString &path, Progress &progress);

} // namespace pondra
