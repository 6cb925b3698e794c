/*
 * Writes CSV exports of daily rows, event log rows and each animal's last weight, and loads and
 * saves the export options. The daily and event exports count the chosen rows for the progress
 * range, walk the query and gather every line in memory. The file is written in one saveFile call
 * only after the loop, so a cancel writes nothing and returns 0. Only the last-weight export can
 * append, by reading the existing file in front of its new lines.
 */
#include "animals/Exports.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"
#include "common/NumberFormat.h"
#include "common/SafeSave.h"
#include "common/Texts.h"
#include "common/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>

namespace pondra {

namespace {

// Lines end with CR LF on every platform.
const QString LineEnd = QStringLiteral("\r\n");

// A date in the export's format, or in the system's short date format.
QString exportDate(const QDate &date, const QString &format)
{
    // An empty format uses fileDate of the day number; otherwise the text is a Qt date pattern.
    return format.isEmpty() ? fileDate(DayNumber::fromDate(date)) : date.toString(format);
}

// Writes the lines atomically; when appending, the file's present content is kept in front.
void writeLines(const QString &fileName, const QStringList &lines, bool append)
{
    QByteArray content;
    // The existing bytes are kept unchanged in front; the new lines are encoded as UTF-8. A
    // missing file just gets the new lines.
    if (append) {
        QFile existing(fileName);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly))
                throw Error(tr("Cannot read %1 to append to it: %2").arg(fileName, existing.errorString()));
            content = existing.readAll();
        }
    }
    for (const QString &line : lines)
        content += (line + LineEnd).toUtf8();
    saveFile(fileName, content);
}

// The rows of `table` that `condition` chooses, with their count as the progress range.
QSqlQuery exportRows(const AnimalDatabase &db, const QString &columns, const QString &table,
                     const SqlCondition &condition, const QString &order, Progress &progress)
{
    // The COUNT uses the same condition and values as the SELECT below, so the range matches the
    // rows it returns.
    progress.setRange(db.value(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, condition.where()),
                               condition.values, table)
                          .toLongLong());
    progress.setValue(0);
    return db.exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4").arg(columns, table, condition.where(), order),
                   condition.values, table);
}

// The next row of an export, false at the end or once the user cancelled.
bool nextRow(QSqlQuery &query, Progress &progress)
{
    if (progress.isCancelled() || !query.next())
        return false;
    // at() is zero-based; only every 500th row updates the value, so 1234 rows set 500 and 1000.
    const int row = query.at() + 1;
    if (row % 500 == 0)
        progress.setValue(row);
    return true;
}

// Appends `piece` formatted from `value`, or reports that the line ends here (an empty value).
class LineBuilder {
public:
    bool add(const QVariant &value, const std::function<QString(const QVariant &)> &piece)
    {
        // Once a null is met m_ended stays set and later calls do nothing, so the line keeps the
        // pieces before the null.
        if (m_ended || value.isNull()) {
            m_ended = true;
            return false;
        }
        m_line += piece(value);
        return true;
    }
    const QString &line() const { return m_line; }

private:
    QString m_line;
    bool m_ended = false;
};

} // namespace

void DailyExportOptions::load(QSettings &settings)
{
    // Missing keys fall back to "Daily.csv" and, for the flags, to the members' present values.
    fileName = settings.value(QStringLiteral("ExportDailyFile"), QStringLiteral("Daily.csv")).toString();
    loadRangeChecks(range, settings, QStringLiteral("ExportDaily"), true);
    onTestOnly = settings.value(QStringLiteral("ExportDailyOnTestData"), onTestOnly).toBool();
    includeZeroTag = settings.value(QStringLiteral("ExportDailyIncludeZeroTag"), includeZeroTag).toBool();
    fileHeader = settings.value(QStringLiteral("ExportDailyFileHeader"), fileHeader).toBool();
}

void DailyExportOptions::save(QSettings &settings) const
{
    settings.setValue(QStringLiteral("ExportDailyFile"), fileName);
    saveRangeChecks(range, settings, QStringLiteral("ExportDaily"), true);
    settings.setValue(QStringLiteral("ExportDailyOnTestData"), onTestOnly);
    settings.setValue(QStringLiteral("ExportDailyIncludeZeroTag"), includeZeroTag);
    settings.setValue(QStringLiteral("ExportDailyFileHeader"), fileHeader);
}

void EventExportOptions::load(QSettings &settings)
{
    fileName = settings.value(QStringLiteral("ExportEventFile"), QStringLiteral("Daily.csv")).toString();
    loadRangeChecks(range, settings, QStringLiteral("ExportEvent"), false);
    includeZeroTag = settings.value(QStringLiteral("ExportEventIncludeZeroTag"), includeZeroTag).toBool();
    fileHeader = settings.value(QStringLiteral("ExportEventFileHeader"), fileHeader).toBool();
}

void EventExportOptions::save(QSettings &settings) const
{
    settings.setValue(QStringLiteral("ExportEventFile"), fileName);
    saveRangeChecks(range, settings, QStringLiteral("ExportEvent"), false);
    settings.setValue(QStringLiteral("ExportEventIncludeZeroTag"), includeZeroTag);
    settings.setValue(QStringLiteral("ExportEventFileHeader"), fileHeader);
}

int exportDailyData(const AnimalDatabase &db, const DailyExportOptions &options, Progress &progress)
{
    SqlCondition condition = dailyRangeCondition(options.range);
    if (!options.includeZeroTag)
        excludeZeroTags(condition, QStringLiteral("tag"));
    // With zero tags included, zero-tag rows pass even when not on test; both forms of the zero
    // tag are matched.
    if (options.onTestOnly) {
        if (options.includeZeroTag)
            condition.add(QStringLiteral("(ontest = 1 OR tag IN (?, ?))"), {ShortZeroTag, ZeroTag});
        else
            condition.add(QStringLiteral("ontest = 1"), {});
    }
    // Column indexes: 0 feeder, 1 date, 2 animal, 3 tag, 4 visits, 5 occupancy, 6 weight, 7
    // ontest; the pieces below take them in header order.
    QSqlQuery query = exportRows(db, QStringLiteral("feeder, date, animal, tag, visits, occupancy, weight, ontest"),
                                 QStringLiteral("PigTable"), condition, QStringLiteral("feeder, animal, date"), progress);
    QStringList lines;
    if (options.fileHeader)
        lines << QStringLiteral("Station,Animal,Tag,Date,Visits,Occupancy,Weight,Ontest");
    while (nextRow(query, progress)) {
        LineBuilder line;
        // A row with an empty field ends its line there; the export goes on.
        line.add(query.value(0), [](const QVariant &v) { return QString::asprintf("  %3d,  ", v.toInt()); })
            && line.add(query.value(2), [](const QVariant &v) { return QStringLiteral("  \"%1\", ").arg(v.toString()); })
            && line.add(query.value(3), [](const QVariant &v) { return v.toString() + QLatin1String(", "); })
            && line.add(query.value(1), [&](const QVariant &v) {
                   return exportDate(QDate::fromString(v.toString(), Qt::ISODate), options.dateFormat)
                       + QLatin1String(",   ");
               })
            && line.add(query.value(4), [](const QVariant &v) { return QString::asprintf("%4d,  ", v.toInt()); })
            && line.add(query.value(5),
                        [](const QVariant &v) { return QString::asprintf("%8lld,    ", qRound64(v.toDouble())); })
            && line.add(query.value(6),
                        [&](const QVariant &v) {
                            // One decimal, right-justified to four characters: 45.5 stays "45.5",
                            // 3 becomes " 3.0".
                            return formats::fixedNumber(Units::displayWeight(v.toDouble(), options.conv), 1).rightJustified(4)
                                + QLatin1String(",   ");
                        })
            && line.add(query.value(7), [](const QVariant &v) { return QString::asprintf("%2d", v.toInt()); });
        lines << line.line();
    }
    if (progress.isCancelled())
        return 0;
    writeLines(options.fileName, lines, false);
    // The count returned excludes the heading line.
    return int(lines.size()) - (options.fileHeader ? 1 : 0);
}

int exportEventData(const AnimalDatabase &db, const EventExportOptions &options, Progress &progress)
{
    SqlCondition condition = eventRangeCondition(options.range);
    if (!options.includeZeroTag)
        excludeZeroTags(condition, QStringLiteral("\"Tag No\""));
    QSqlQuery query = exportRows(db, QStringLiteral("\"Pen No\", \"Tag No\", \"Entry Time\", \"Exit Time\", \"Pig Weight\""),
                                 QStringLiteral("EventLog"), condition, QStringLiteral("\"Pen No\", \"Entry Time\""),
                                 progress);
    QStringList lines;
    if (options.fileHeader)
        lines << QStringLiteral("Station,Tag,Date,Entry,Exit,Weight");
    // Seconds are rounded, then turned into a local date and time through the day number.
    const auto timeOf = [](const QVariant &seconds) {
        return DayNumber::toDateTime(DayNumber::fromScaleSeconds(qRound64(seconds.toDouble())));
    };
    while (nextRow(query, progress)) {
        const QDateTime entry = timeOf(query.value(2));
        const QDateTime exit = timeOf(query.value(3));
        // The tag is written unpadded and only the entry's date; the exit contributes its time
        // alone.
        lines << QString::asprintf("%3d,", qRound(query.value(0).toDouble())) + query.value(1).toString()
                     + QLatin1String(", ") + exportDate(entry.date(), options.dateFormat) + QLatin1String(", ")
                     + entry.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1String(", ")
                     + exit.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1String(", ")
                     + formats::fixedNumber(Units::displayWeight(query.value(4).toDouble(), options.conv), 1);
    }
    if (progress.isCancelled())
        return 0;
    writeLines(options.fileName, lines, false);
    return int(lines.size()) - (options.fileHeader ? 1 : 0);
}

int exportLastWeights(const AnimalDatabase &db, const LastWeightOptions &options)
{
    // Dates compare as ISO text with both bounds inclusive; rows come by animal, newest date
    // first.
    QSqlQuery query = db.exec(QStringLiteral("SELECT date, tag, animal, weight FROM PigTable "
                                             "WHERE date >= ? AND date <= ? AND feeder = ? ORDER BY animal, date DESC"),
                              {options.period.from.toString(Qt::ISODate), options.period.to.toString(Qt::ISODate),
                               options.scale},
                              QStringLiteral("PigTable"));
    // Appending to a missing file creates it, and headings go only into a newly created file.
    const bool createNew = !options.append || !QFileInfo::exists(options.fileName);
    QStringList lines;
    if (options.headings && createNew)
        lines << QStringLiteral("Date, RFID, AnimalID, Weight");
    int records = 0;
    QString previousAnimal;
    bool first = true;
    while (query.next()) {
        const QString animal = query.value(2).toString();
        // Rows come newest first within each animal: its first row is its last weight.
        if (!first && animal == previousAnimal)
            continue;
        first = false;
        previousAnimal = animal;
        const QDate date = QDate::fromString(query.value(0).toString(), Qt::ISODate);
        lines << QStringLiteral("%1, %2, %3, %4")
                     .arg(exportDate(date, options.dateFormat), query.value(1).toString(), animal,
                          QString::number(query.value(3).toDouble() * options.conv / 10.0, 'g', 15));
        ++records;
    }
    // Written even when no row matched, leaving a new file with only the heading, or none.
    writeLines(options.fileName, lines, !createNew);
    return records;
}

Bounds<QDate> pastPeriod(int days, const QDate &today)
{
    // Negative days count as 0; 7 days gives today minus seven through today, eight days with the
    // query's inclusive bounds.
    return {today.addDays(-std::max(0, days)), today};
}

QString defaultLastWeightFile(QSettings &settings, const QDate &today)
{
    const QString folder = settings.value(QStringLiteral("LastWeightReport/ReportOutputLocation")).toString();
    // The saved folder is put in front as it stands, so it relies on the trailing slash
    // saveLastWeightFolder keeps; month and day are not zero-padded.
    return QStringLiteral("%1LW%2%3%4.csv").arg(folder).arg(today.year()).arg(today.month()).arg(today.day());
}

void saveLastWeightFolder(QSettings &settings, const QString &fileName)
{
    // Only '/' counts as a separator; with none, lastIndexOf gives -1 and an empty folder is
    // saved.
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    settings.setValue(QStringLiteral("LastWeightReport/ReportOutputLocation"), fileName.left(slash + 1));
}

} // namespace pondra
