/*
 * Holds the fixed table descriptions of the animal database and builds SQL from them. tables()
 * holds one TableSpec per AnimalTable in enum order, so table() indexes it by the enum value;
 * openOrder() leaves out the staging table, which is attached on demand. find() maps a table or
 * file name, including the side files, back to the spec whose layout they share.
 * createStatements() turns a spec into CREATE TABLE and CREATE UNIQUE INDEX statements for a given
 * schema, and rejectedTable() gives the staging layout under a name, schema and file of its own.
 */
#include "animals/AnimalSchema.h"

namespace pondra::AnimalSchema {

namespace {

// Types: short and long are INTEGER, number is REAL, dates are ISO text (YYYY-MM-DD),
// timestamps ISO date-time text.
const QList<ColumnSpec> eventColumns = {
    {QStringLiteral("Tag No"), QStringLiteral("TEXT")},
    {QStringLiteral("Entry Time"), QStringLiteral("REAL")},
    {QStringLiteral("Exit Time"), QStringLiteral("REAL")},
    {QStringLiteral("Entry Weight"), QStringLiteral("REAL")},
    {QStringLiteral("Exit Weight"), QStringLiteral("REAL")},
    {QStringLiteral("Pig Weight"), QStringLiteral("REAL")},
    {QStringLiteral("Pen No"), QStringLiteral("REAL")},
    {QStringLiteral("TopupAmount"), QStringLiteral("REAL")},
};

// Entries must stay in AnimalTable enum order, because table() indexes this list by int(id). Each
// entry gives id, name, schema, file, columns, primary key, unique index name and unique index
// fields. EventLog and tmplog share eventColumns, so both have the same fields in the same order.
// PigTable alone has a second unique index, "order", on feeder, tag and date beside its feeder,
// date and tag key. tmplog has no key.
const QList<TableSpec> &tables()
{
    // A function-local static is built once, on the first call, with thread-safe initialization.
    static const QList<TableSpec> all = {
        {AnimalTable::TagTable, QStringLiteral("TagTable"), QStringLiteral("main"), QStringLiteral("TAGTABLE.DB"),
         {{QStringLiteral("feeder"), QStringLiteral("INTEGER")},
          {QStringLiteral("tag"), QStringLiteral("TEXT")},
          {QStringLiteral("animal"), QStringLiteral("TEXT")},
          {QStringLiteral("ontest"), QStringLiteral("TEXT")},
          {QStringLiteral("offtest"), QStringLiteral("TEXT")},
          {QStringLiteral("Pen"), QStringLiteral("TEXT")}},
         {QStringLiteral("feeder"), QStringLiteral("tag")}, {}, {}},
        {AnimalTable::PigTable, QStringLiteral("PigTable"), QStringLiteral("pigtable"), QStringLiteral("PIGTABLE.DB"),
         {{QStringLiteral("feeder"), QStringLiteral("INTEGER")},
          {QStringLiteral("date"), QStringLiteral("TEXT")},
          {QStringLiteral("tag"), QStringLiteral("TEXT")},
          {QStringLiteral("animal"), QStringLiteral("TEXT")},
          {QStringLiteral("consumed"), QStringLiteral("INTEGER")},
          {QStringLiteral("visits"), QStringLiteral("INTEGER")},
          {QStringLiteral("occupancy"), QStringLiteral("REAL")},
          {QStringLiteral("weight"), QStringLiteral("INTEGER")},
          {QStringLiteral("ontest"), QStringLiteral("INTEGER")}},
         {QStringLiteral("feeder"), QStringLiteral("date"), QStringLiteral("tag")},
         QStringLiteral("order"), {QStringLiteral("feeder"), QStringLiteral("tag"), QStringLiteral("date")}},
        {AnimalTable::EventLog, QStringLiteral("EventLog"), QStringLiteral("eventlog"), QStringLiteral("EVENTLOG.DB"),
         eventColumns, {QStringLiteral("Tag No"), QStringLiteral("Entry Time"), QStringLiteral("Pen No")}, {}, {}},
        {AnimalTable::Ranking, QStringLiteral("Ranking"), QStringLiteral("ranking"), QStringLiteral("Ranking.db"),
         {{QStringLiteral("feeder"), QStringLiteral("INTEGER")},
          {QStringLiteral("tag"), QStringLiteral("TEXT")},
          {QStringLiteral("date"), QStringLiteral("TEXT")},
          {QStringLiteral("Weight"), QStringLiteral("INTEGER")},
          {QStringLiteral("Count"), QStringLiteral("INTEGER")},
          {QStringLiteral("animal"), QStringLiteral("TEXT")}},
         {QStringLiteral("feeder"), QStringLiteral("tag"), QStringLiteral("date"), QStringLiteral("Weight"),
          QStringLiteral("Count")},
         {}, {}},
        {AnimalTable::HunFdr, QStringLiteral("HunFdr"), QStringLiteral("hunfdr"), QStringLiteral("Hunfdr.db"),
         {{QStringLiteral("Feeder"), QStringLiteral("INTEGER")},
          {QStringLiteral("Scaling Factor"), QStringLiteral("REAL")},
          {QStringLiteral("Calibration"), QStringLiteral("REAL")},
          {QStringLiteral("TopUp Level"), QStringLiteral("REAL")},
          {QStringLiteral("TopUp Time"), QStringLiteral("INTEGER")},
          {QStringLiteral("Empty WT"), QStringLiteral("REAL")},
          {QStringLiteral("DPC"), QStringLiteral("REAL")},
          {QStringLiteral("Platform Calibration"), QStringLiteral("INTEGER")},
          {QStringLiteral("Platform Empty Wt"), QStringLiteral("INTEGER")},
          {QStringLiteral("MaxTopups"), QStringLiteral("INTEGER")}},
         {QStringLiteral("Feeder")}, {}, {}},
        {AnimalTable::ErrorLog, QStringLiteral("ErrorLog"), QStringLiteral("errorlog"), QStringLiteral("ErrorLog.DB"),
         {{QStringLiteral("ID"), QStringLiteral("INTEGER")},
          {QStringLiteral("ErrorTime"), QStringLiteral("TEXT")},
          {QStringLiteral("ErrorNumber"), QStringLiteral("INTEGER")}},
         {QStringLiteral("ID"), QStringLiteral("ErrorTime")}, {}, {}},
        {AnimalTable::Tmplog, QStringLiteral("tmplog"), QStringLiteral("tmplog"), QStringLiteral("tmplog.db"),
         eventColumns, {}, {}, {}},
    };
    return all;
}

} // namespace

const TableSpec &table(AnimalTable id)
{
    return tables().at(int(id));
}

const QList<AnimalTable> &openOrder()
{
    // TagTable comes first, since it is the main file, and tmplog is left out, since it is
    // attached only while events wait in it.
    static const QList<AnimalTable> order = {AnimalTable::TagTable, AnimalTable::PigTable, AnimalTable::EventLog,
                                             AnimalTable::Ranking,  AnimalTable::HunFdr,   AnimalTable::ErrorLog};
    return order;
}

const TableSpec *find(const QString &nameOrFile)
{
    // Real tables are matched first, by table name or by file name.
    for (const TableSpec &spec : tables()) {
        if (nameOrFile.compare(spec.name, Qt::CaseInsensitive) == 0
            || nameOrFile.compare(spec.fileName, Qt::CaseInsensitive) == 0)
            return &spec;
    }
    // The re-summarize side file holds daily rows, so it takes PigTable's layout.
    if (nameOrFile.compare(reSummarizeSideFile(), Qt::CaseInsensitive) == 0)
        return &table(AnimalTable::PigTable);
    // For example, deleteSideFile(EventLog) is "DeleteEVENTLOG.DB"; with the case-insensitive
    // compare, "deleteeventlog.db" also finds EventLog.
    for (AnimalTable source : {AnimalTable::EventLog, AnimalTable::PigTable}) {
        if (nameOrFile.compare(deleteSideFile(source), Qt::CaseInsensitive) == 0)
            return &table(source);
    }
    return nullptr;
}

QString quoted(const QString &identifier)
{
    // Embedded quotes are doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString columnList(const TableSpec &spec)
{
    QStringList names;
    for (const ColumnSpec &column : spec.columns)
        names << quoted(column.name);
    return names.join(QLatin1String(", "));
}

namespace {
QString keyList(const QStringList &fields)
{
    QStringList names;
    for (const QString &field : fields)
        names << quoted(field);
    return names.join(QLatin1String(", "));
}
} // namespace

QStringList createStatements(const TableSpec &spec, const QString &schema)
{
    QStringList definitions;
    for (const ColumnSpec &column : spec.columns) {
        // Key fields may not be empty: SQLite would otherwise let NULLs repeat a key.
        const bool keyField = spec.primaryKey.contains(column.name);
        definitions << quoted(column.name) + QLatin1Char(' ') + column.type
                           + (keyField ? QLatin1String(" NOT NULL") : QLatin1String(""));
    }
    // Several key fields give one composite key; for example, TagTable gets PRIMARY KEY ("feeder",
    // "tag").
    if (!spec.primaryKey.isEmpty())
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(keyList(spec.primaryKey));
    const QString qualified = quoted(schema) + QLatin1Char('.') + quoted(spec.name);
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(qualified, definitions.join(QLatin1String(", ")))};
    if (!spec.uniqueIndex.isEmpty()) {
        // In SQLite's CREATE INDEX the schema goes on the index name and the table stays
        // unqualified, so the index lands in the same attached file as its table.
        statements << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1.%2 ON %3 (%4)")
                          .arg(quoted(schema), quoted(spec.uniqueIndexName), quoted(spec.name),
                               keyList(spec.uniqueIndex));
    }
    return statements;
}

QString deleteSideFile(AnimalTable source)
{
    // For example, PigTable's file PIGTABLE.DB gives "DeletePIGTABLE.DB".
    return QStringLiteral("Delete") + table(source).fileName.toUpper();
}

QString reSummarizeSideFile()
{
    return QStringLiteral("ReSumPigtable.db");
}

const TableSpec &rejectedTable()
{
    // A copy of the staging spec with a new name, schema and file. Its id stays Tmplog and it
    // still has no key, so repeated rows can pile up across runs.
    static const TableSpec spec = [] {
        TableSpec rejected = table(AnimalTable::Tmplog);
        rejected.name = rejected.schema = QStringLiteral("rejected");
        rejected.fileName = QStringLiteral("rejected.db");
        return rejected;
    }();
    return spec;
}

} // namespace pondra::AnimalSchema
