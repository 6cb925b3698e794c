/*
 * Checks the daily, event and last-weight CSV exports, and the settings their choices are stored
 * under. The fixture writes four PigTable rows for one day: tagged animal 42 on scale 3 with 12
 * visits, and the zero tag in both its fifteen-zero and "0" forms. The fourth row is an off-test
 * animal on scale 1. Events of tag 42 at the day's first and last second and at the next midnight
 * are moved from staging into EventLog, along with zero-tag events. Tests compare whole CRLF-ended
 * lines, count the rows each call returns, and check that a cancelled export leaves its target
 * file untouched.
 */
#include "AnimalFixture.h"

#include "animals/Exports.h"
#include "animals/Maintenance.h"
#include "animals/Summarizer.h"

#include <QSettings>

namespace pondra::test {

namespace {

const QDate Day(2024, 3, 5);

// Splits a written file into lines, expecting every line to end in CRLF.
QStringList fileLines(const QString &path)
{
    const QString text = QString::fromUtf8(readAll(path));
    EXPECT_TRUE(text.isEmpty() || text.endsWith(QLatin1String("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Drops the empty piece after the final CRLF; for an empty file this leaves an empty list.
    lines.removeLast();
    return lines;
}

class ExportTest : public AnimalTest {
protected:
    void SetUp() override
    {
        AnimalTest::SetUp();
        // Scale 3, an animal with 12 visits; a zero-tag day in both written forms; scale 1 off test.
        const QString insert = QStringLiteral("INSERT INTO PigTable VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)");
        db.exec(insert, {3, Day.toString(Qt::ISODate), QStringLiteral("000000000000042"), QStringLiteral("Pig42"), 12, 5400.0, 1055, 1}, {});
        db.exec(insert, {3, Day.toString(Qt::ISODate), QStringLiteral("000000000000000"), QStringLiteral("_000000000000000"), 3, 90.0, 0, 1}, {});
        db.exec(insert, {3, Day.toString(Qt::ISODate), QStringLiteral("0"), QStringLiteral("zero"), 1, 10.0, 0, 1}, {});
        db.exec(insert, {1, Day.toString(Qt::ISODate), QStringLiteral("000000000000007"), QStringLiteral("Pig7"), 4, 600.0, 990, 0}, {});
        // Tag 42 visits at 00:00:00, at 23:59:59 and at the next day's 00:00:00, plus a tag "0"
        // visit at noon.
        stageEvents(db, {visit(3, QStringLiteral("42"), at(Day, 0, 0), 1050), visit(3, QStringLiteral("42"), at(Day, 23, 59) + 59, 1060),
                         visit(3, QStringLiteral("42"), at(Day.addDays(1), 0, 0), 1070), visit(3, QStringLiteral("0"), at(Day, 12), 0)});
        db.attachStaging();
        db.exec(QStringLiteral("INSERT INTO EventLog SELECT * FROM tmplog.tmplog"), {}, {});
        // A second zero-tag event goes straight into EventLog, making five events in all.
        db.exec(QStringLiteral("INSERT INTO EventLog VALUES ('0', ?, ?, 0, 0, 0, 3, 0)"), {at(Day, 13), at(Day, 13) + 5}, {});
        db.exec(QStringLiteral("DELETE FROM tmplog.tmplog"), {}, {});
        // Staging is emptied first, so this call can remove it.
        db.removeStagingIfEmpty();
    }
};

} // namespace

TEST_F(ExportTest, DailyLinesHaveTheirFixedPieces)
{
    DailyExportOptions options;
    options.fileName = path(QStringLiteral("daily.csv"));
    options.dateFormat = QStringLiteral("MM/dd/yyyy");
    options.range.selected = true;
    options.range.scaleChecked = true;
    options.range.scales = {3, 3};
    // Only Pig42 passes: the zero tags are left out by default and scale 1 is outside the 3 to 3
    // range.
    EXPECT_EQ(exportDailyData(db, options, progress), 1);
    EXPECT_EQ(fileLines(options.fileName),
              (QStringList{QStringLiteral("Station,Animal,Tag,Date,Visits,Occupancy,Weight,Ontest"),
                           QStringLiteral("    3,    \"Pig42\", 000000000000042, 03/05/2024,     12,      5400,    105.5,    1")}));

    // Pounds, zero tags included, on-test only (zero tags pass), no header, all scales.
    options.range.selected = false;
    options.fileHeader = false;
    options.includeZeroTag = true;
    options.onTestOnly = true;
    options.conv = 2.2;
    // Three rows: Pig42 and both zero-tag rows, which pass the on-test filter; Pig7 is off test.
    // 105.5 × 2.2 gives the 232.1 checked below.
    EXPECT_EQ(exportDailyData(db, options, progress), 3);
    const QStringList lines = fileLines(options.fileName);
    EXPECT_TRUE(lines.at(0).contains(QLatin1String(" 232.1,   "))) << lines.at(0).toStdString();
    EXPECT_FALSE(lines.join(' ').contains(QLatin1String("Pig7")));
}

TEST_F(ExportTest, CancelPartWayLeavesTheFileAsItWas)
{
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                           "INSERT INTO PigTable (feeder, date, tag, animal, weight) "
                           "SELECT 5, '2024-04-01', printf('%015d', i), 'P' || i, 900 FROM n"),
            {}, {});
    // 1200 events, one per new animal, on scale 5.
    db.exec(QStringLiteral("INSERT INTO EventLog SELECT printf('%015d', i), i * 1000, i * 1000 + 60, 0, 0, 900, 5, 0 FROM "
                           "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) SELECT i FROM n)"),
            {}, {});
    DailyExportOptions daily;
    daily.fileName = path(QStringLiteral("kept.csv"));
    EventExportOptions events;
    events.fileName = daily.fileName;
    writeAll(daily.fileName, "old");
    CancelAt halfWay({}, 500);
    // Each export cancels at its 500th step and reports 0 rows.
    EXPECT_EQ(exportDailyData(db, daily, halfWay), 0);
    CancelAt halfWayEvents({}, 500);
    EXPECT_EQ(exportEventData(db, events, halfWayEvents), 0);
    EXPECT_EQ(readAll(daily.fileName), QByteArray("old"));
    // No temporary file named after the target is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("kept.csv*")}, QDir::Files), QStringList{QStringLiteral("kept.csv")});

    // A step name that never occurs means this progress object never cancels.
    CancelAt never(QStringLiteral("no such step"), 0);
    EXPECT_EQ(exportDailyData(db, daily, never), 1200 + 2);  // and the two tagged days of the fixture
}

TEST_F(ExportTest, ZeroTagsStayOutOfBothExportsUnlessAskedFor)
{
    DailyExportOptions daily;
    daily.fileName = path(QStringLiteral("d.csv"));
    daily.fileHeader = false;
    // Daily gives Pig42 and Pig7; events give tag 42's three visits. Both forms of the zero tag
    // stay out.
    EXPECT_EQ(exportDailyData(db, daily, progress), 2);
    EventExportOptions events;
    events.fileName = path(QStringLiteral("e.csv"));
    events.fileHeader = false;
    EXPECT_EQ(exportEventData(db, events, progress), 3);
    for (const QString &file : {daily.fileName, events.fileName}) {
        const QString text = QString::fromUtf8(readAll(file));
        EXPECT_FALSE(text.contains(QLatin1String(" 000000000000000,"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(",0,"))) << text.toStdString();
    }
    events.includeZeroTag = true;
    // Asking for zero tags adds the noon visit and the direct "0" row.
    EXPECT_EQ(exportEventData(db, events, progress), 5);
}

TEST_F(ExportTest, EventRangeCoversWholeDaysAndRangeTextsAreOnlyValues)
{
    EventExportOptions options;
    options.fileName = path(QStringLiteral("events.csv"));
    options.dateFormat = QStringLiteral("yyyy-MM-dd");
    options.range.selected = true;
    options.range.dateChecked = true;
    options.range.dates = {Day, Day};
    // Day to Day covers 00:00:00 to 23:59:59, so the visit at the next midnight is excluded.
    EXPECT_EQ(exportEventData(db, options, progress), 2) << "00:00:00 and 23:59:59 of the day, not the next midnight";
    EXPECT_EQ(fileLines(options.fileName),
              (QStringList{QStringLiteral("Station,Tag,Date,Entry,Exit,Weight"),
                           QStringLiteral("  3,000000000000042, 2024-03-05, 00:00:00, 00:05:00, 105.0"),
                           QStringLiteral("  3,000000000000042, 2024-03-05, 23:59:59, 00:04:59, 106.0")}));

    // Tags typed as short numbers match their filled form; SQL in a range text is just text.
    options.range.dateChecked = false;
    options.range.tagChecked = true;
    options.range.tags = {QStringLiteral("42"), QStringLiteral("42")};
    // "42" matches the stored "000000000000042" across all three of its visits.
    EXPECT_EQ(exportEventData(db, options, progress), 3);
    options.range.tags = {QStringLiteral("1' OR '1'='1"), QStringLiteral("1' OR '1'='1")};
    // The quoted text is only a tag value that matches nothing, and the table still has its five
    // rows after the query.
    EXPECT_EQ(exportEventData(db, options, progress), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM EventLog"), {}, {}).toInt(), 5);
}

TEST_F(ExportTest, LastWeightTakesEachAnimalsNewestDayAndWritesOneHeading)
{
    // Scale 2 rows with the weight as the only changing value.
    const QString insert = QStringLiteral("INSERT INTO PigTable VALUES (2, ?, ?, ?, 0, 1, 60, ?, 1)");
    for (int d = 1; d <= 3; ++d)
        db.exec(insert, {Day.addDays(d - 3).toString(Qt::ISODate), QStringLiteral("000000000000011"), QStringLiteral("A11"), 1000 + d}, {});
    db.exec(insert, {Day.addDays(-1).toString(Qt::ISODate), QStringLiteral("000000000000012"), QStringLiteral("A12"), 227}, {});
    // A12's row after Day lies outside the period, so its newest row inside is Day-1 with 227.
    db.exec(insert, {Day.addDays(1).toString(Qt::ISODate), QStringLiteral("000000000000012"), QStringLiteral("A12"), 500}, {});

    LastWeightOptions options;
    options.fileName = path(QStringLiteral("LW.csv"));
    options.scale = 2;
    options.period = {Day.addDays(-5), Day};
    options.headings = true;
    options.conv = 2.2;
    options.dateFormat = QStringLiteral("MM/dd/yyyy");
    EXPECT_EQ(exportLastWeights(db, options), 2);
    // Append is on by default, so the second call adds two more lines under the one heading. The
    // weights are 1003 × 2.2 / 10 = 220.66 and 227 × 2.2 / 10 = 49.94.
    EXPECT_EQ(exportLastWeights(db, options), 2);
    EXPECT_EQ(fileLines(options.fileName),
              (QStringList{QStringLiteral("Date, RFID, AnimalID, Weight"),
                           QStringLiteral("03/05/2024, 000000000000011, A11, 220.66"),
                           QStringLiteral("03/04/2024, 000000000000012, A12, 49.94"),
                           QStringLiteral("03/05/2024, 000000000000011, A11, 220.66"),
                           QStringLiteral("03/04/2024, 000000000000012, A12, 49.94")}));
    options.append = false;
    // With append off the file is rewritten: a heading and two lines.
    EXPECT_EQ(exportLastWeights(db, options), 2);
    EXPECT_EQ(fileLines(options.fileName).size(), 3);

    // A period of zero past days is just the given day.
    const Bounds<QDate> today = pastPeriod(0, Day);
    EXPECT_EQ(today.from, Day);
    EXPECT_EQ(today.to, Day);
}

TEST_F(ExportTest, ChoicesLiveInTheSettingsUnderTheirNames)
{
    QSettings settings(path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    DailyExportOptions daily;
    daily.load(settings);
    // With nothing stored, the file name defaults to "Daily.csv".
    EXPECT_EQ(daily.fileName, QStringLiteral("Daily.csv"));
    daily.fileName = QStringLiteral("/farm/daily.txt");
    daily.range.animalChecked = true;
    daily.onTestOnly = true;
    daily.save(settings);
    EXPECT_EQ(settings.value(QStringLiteral("ExportDailyFile")).toString(), QStringLiteral("/farm/daily.txt"));
    EXPECT_TRUE(settings.value(QStringLiteral("ExportDailyAnimalCheck")).toBool());
    DailyExportOptions reloaded;
    reloaded.load(settings);
    EXPECT_TRUE(reloaded.onTestOnly);
    EXPECT_TRUE(reloaded.range.animalChecked);

    AnimalRange deleteRange;
    deleteRange.tagChecked = true;
    saveDeleteChecks(deleteRange, settings);
    EXPECT_TRUE(settings.value(QStringLiteral("DeleteDataTagCheck")).toBool());
    EXPECT_FALSE(settings.value(QStringLiteral("DeleteDataFeederCheck")).toBool());
    AnimalRange loaded;
    loadDeleteChecks(loaded, settings);
    EXPECT_TRUE(loaded.tagChecked);

    // The default name is "LW", then year, month and day without leading zeros: 2024-03-05 gives
    // 202435. Once a folder is saved from a file path, it is put in front of the name.
    EXPECT_EQ(defaultLastWeightFile(settings, QDate(2024, 3, 5)), QStringLiteral("LW202435.csv"));
    saveLastWeightFolder(settings, QStringLiteral("/farm/reports/LW.csv"));
    EXPECT_EQ(defaultLastWeightFile(settings, QDate(2024, 11, 25)), QStringLiteral("/farm/reports/LW20241125.csv"));
}

} // namespace pondra::test
