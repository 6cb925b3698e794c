#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pondra {

// The tables of the animal database. Each lives in a SQLite file of its own in the data folder.
enum class AnimalTable { TagTable, PigTable, EventLog, Ranking, HunFdr, ErrorLog, Tmplog };

struct ColumnSpec {
    QString name;
    QString type;   // SQLite declared type
};

struct TableSpec {
    AnimalTable id;
    QString name;           // the table's name inside its file
    QString schema;         // the name it is attached under
    QString fileName;
    QList<ColumnSpec> columns;
    QStringList primaryKey; // empty: no key (the staging table)
    QString uniqueIndexName;
    QStringList uniqueIndex;
};

// The one place that knows the table files, their fields and their keys.
namespace AnimalSchema {

const TableSpec &table(AnimalTable id);
// The six tables opened with the database, in the order they are opened and closed.
const QList<AnimalTable> &openOrder();
// A table by its name or its file name (case-insensitive); also the side tables of the
// delete and re-summarize tools, which share their source's layout. Null when unknown.
const TableSpec *find(const QString &nameOrFile);

// Statements that create the table (and its indexes) in `schema` when missing.
QStringList createStatements(const TableSpec &spec, const QString &schema);
// The quoted, comma-separated field list.
QString columnList(const TableSpec &spec);
// An identifier quoted for SQL ("Tag No" -> "\"Tag No\"").
QString quoted(const QString &identifier);

// Side table holding the rows of the last delete from `source` ("Delete" + the file name in capitals).
QString deleteSideFile(AnimalTable source);
// Side table holding the daily rows thrown away by the last re-summarize.
QString reSummarizeSideFile();
// Staged visits the summarization could not fold (numbers out of range), set aside for
// inspection: the staging table's layout in a file of its own, rows added run after run.
const TableSpec &rejectedTable();

} // namespace AnimalSchema
} // namespace pondra
