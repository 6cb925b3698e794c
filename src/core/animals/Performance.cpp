/*
 * Reads the tag entries and daily PigTable rows behind the performance view, condenses them into
 * feed and weight totals, fits a line of weight over time, and edits single daily rows.
 * dailyRowsOf supplies the rows that fitPerformance fits, and feedSummary and weightSummary supply
 * the values that feedConversion divides. Daily rows are found by their feeder, date and tag key,
 * and dates are stored as ISO text.
 */
#include "animals/Performance.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/DayNumber.h"
#include "common/Texts.h"
#include "common/Units.h"

#include <QLocale>

#include <cmath>

namespace pondra {

namespace {

// The table name passed along with every PigTable statement.
const QString Daily = QStringLiteral("PigTable");

// Dates are stored as ISO text; any other text or a null value gives an invalid QDate, which
// AnimalId reads as open-ended.
QDate dateOf(const QVariant &value) { return QDate::fromString(value.toString(), Qt::ISODate); }

// The condition of one animal's rows, with its values.
const QString OfAnimal = QStringLiteral(" WHERE feeder = ? AND animal = ?");

} // namespace

QList<AnimalId> performanceAnimals(const AnimalDatabase &db, int feeder)
{
    // Both forms of the zero tag are left out, and so are rows whose animal id is null or empty.
    QString sql = QStringLiteral("SELECT feeder, tag, animal, ontest, offtest FROM TagTable "
                                 "WHERE animal IS NOT NULL AND animal <> '' AND tag <> ? AND tag <> ?");
    QVariantList values{ZeroTag, ShortZeroTag};
    // A feeder of 0 or below adds no scale filter, so the animals of every scale are listed.
    if (feeder > 0) {
        sql += QStringLiteral(" AND feeder = ?");
        values << feeder;
    }
    QSqlQuery query = db.exec(sql + QStringLiteral(" ORDER BY feeder, animal"), values, QStringLiteral("TagTable"));
    QList<AnimalId> animals;
    while (query.next())
        animals << AnimalId{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                            dateOf(query.value(3)), dateOf(query.value(4))};
    return animals;
}

QList<int> performanceScales(const AnimalDatabase &db)
{
    // Scales come from the daily rows, not the tag table, so a scale holding only zero-tag rows is
    // not listed.
    QSqlQuery query = db.exec(QStringLiteral("SELECT DISTINCT feeder FROM PigTable WHERE tag <> ? AND tag <> ? ORDER BY 1"),
                              {ZeroTag, ShortZeroTag}, Daily);
    QList<int> scales;
    while (query.next())
        scales << query.value(0).toInt();
    return scales;
}

QList<DailyRow> dailyRowsOf(const AnimalDatabase &db, int feeder, const QString &animal)
{
    // Newest first; fitPerformance walks the list backwards to get its points oldest first.
    QSqlQuery query = db.exec(QStringLiteral("SELECT feeder, animal, tag, date, consumed, visits, occupancy, weight, ontest "
                                             "FROM PigTable")
                                  + OfAnimal + QStringLiteral(" ORDER BY date DESC"),
                              {feeder, animal}, Daily);
    QList<DailyRow> rows;
    while (query.next()) {
        rows << DailyRow{query.value(0).toInt(),    query.value(1).toString(),     query.value(2).toString(),
                         dateOf(query.value(3)),    query.value(4).toLongLong(),   query.value(5).toInt(),
                         query.value(6).toDouble(), query.value(7).toInt(),        query.value(8).toInt()};
    }
    return rows;
}

FeedSummary feedSummary(const AnimalDatabase &db, int feeder, const QString &animal, double conv)
{
    // COUNT(consumed) counts only rows with a non-null consumed value. The julianday difference
    // plus one is the inclusive span from the first to the last on-test date: rows on the 1st and
    // the 10th give 10 days even when only two days were recorded.
    QSqlQuery query = db.exec(QStringLiteral("SELECT COUNT(consumed), SUM(consumed), SUM(visits), SUM(occupancy), "
                                             "julianday(MAX(date)) - julianday(MIN(date)) + 1 FROM PigTable")
                                  + OfAnimal + QStringLiteral(" AND ontest = 1"),
                              {feeder, animal}, Daily);
    FeedSummary summary;
    // Without an on-test row that has feed, the summary stays not present; this also keeps
    // recordedDays from being zero below.
    if (!query.next() || query.value(0).toInt() == 0)
        return summary;
    summary.present = true;
    summary.recordedDays = query.value(0).toInt();
    // Grams become kilograms and then display units: 25000 g with conv 2.2 gives 55.
    summary.totalConsumed = query.value(1).toDouble() / 1000.0 * conv;
    summary.totalVisits = query.value(2).toLongLong();
    summary.totalOccupancy = query.value(3).toDouble();
    summary.daysOnTest = qRound(query.value(4).toDouble());
    // The intake is averaged over the recorded days, not over the span in daysOnTest.
    summary.adfi = summary.totalConsumed / summary.recordedDays;
    return summary;
}

WeightSummary weightSummary(const AnimalDatabase &db, int feeder, const QString &animal, double conv)
{
    // Only weighed on-test rows count. The start and end weights are the smallest and largest of
    // them, not the first and last by date, so gain is never negative.
    QSqlQuery query = db.exec(QStringLiteral("SELECT COUNT(*), MIN(weight), MAX(weight), "
                                             "julianday(MAX(date)) - julianday(MIN(date)) + 1 FROM PigTable")
                                  + OfAnimal + QStringLiteral(" AND ontest = 1 AND weight > 0"),
                              {feeder, animal}, Daily);
    WeightSummary summary;
    if (!query.next() || query.value(0).toInt() == 0)
        return summary;
    summary.present = true;
    summary.startWeight = Units::displayWeight(query.value(1).toDouble(), conv);
    summary.endWeight = Units::displayWeight(query.value(2).toDouble(), conv);
    summary.gain = summary.endWeight - summary.startWeight;
    summary.daysOnTest = qRound(query.value(3).toDouble());
    // daysOnTest is at least 1 here, since the count was not zero and the span adds one.
    summary.adg = summary.gain / summary.daysOnTest;
    return summary;
}

double feedConversion(const FeedSummary &feed, const WeightSummary &weight)
{
    // Example: an intake of 2.5 per day against a gain of 0.8 per day gives 3.125. No feed, or a
    // gain of zero or less, gives 0.
    return feed.present && weight.adg > 0.0 ? feed.adfi / weight.adg : 0.0;
}

PerformanceFit fitPerformance(const QList<DailyRow> &rows, const FitOptions &options)
{
    PerformanceFit fit;
    fit.points.name = QStringLiteral("ID");
    // The rows come newest first, so the reverse walk gives the points oldest first. Undated rows
    // are skipped, while rows weighing 0 still become points.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (it->date.isValid())
            fit.points.points << QPointF(DayNumber::fromDate(it->date), Units::displayWeight(it->weight, options.conv));
    }
    TRegressSeries regression;
    regression.Attach(std::make_shared<analysis::PointSeries>(fit.points));
    if (options.startDay)
        regression.SetStartDate(*options.startDay);
    if (options.endDay)
        regression.SetEndDate(*options.endDay);
    regression.SetFilter(options.filter, options.filterPercent);
    // When the regression cannot be computed, the fit carries the points only: no line, no target
    // date and no misreads.
    if (!regression.Recalculate())
        return fit;
    fit.line = analysis::FittedLine{regression.Slope(), regression.Intercept(), regression.StartDate(),
                                    regression.EndDate()};
    if (options.targetWeight > 0.0) {
        if (const auto day = fit.line->dayOfWeight(options.targetWeight))
            fit.targetDate = DayNumber::toDate(std::ceil(*day));
    }
    // Every point is checked, including points outside the fitting range. Example: a point of 118
    // where the line gives 100 lies 18% off and is a misread at the default 15%. A point or line
    // value of 0 or less is never flagged.
    for (const QPointF &point : std::as_const(fit.points.points)) {
        const double expected = regression.WeightAt(point.x());
        if (point.y() > 0.0 && expected > 0.0 && std::abs(point.y() - expected) / expected * 100.0 > options.misreadPercent)
            fit.misreads << DayNumber::toDate(point.x());
    }
    return fit;
}

// Turns display units back into stored tenths of a kilogram: 111.1 with conv 2.2 gives
// qRound(505.0) = 505.
int storedWeight(double displayWeight, double conv) { return qRound(displayWeight * 10.0 / conv); }

void saveDailyRow(AnimalDatabase &db, const std::optional<DailyRow> &old, DailyRow row)
{
    // The row is taken by value, so zeroing the feed and normalizing the tag do not reach the
    // caller's copy.
    row.consumed = 0;
    row.tag = normalizeTag(row.tag);
    const QVariantList values{row.feeder, row.date.toString(Qt::ISODate), row.tag, row.animal, row.consumed,
                              row.visits, row.occupancy, row.weight, row.onTest};
    try {
        WriteTransaction transaction(db);
        // The WHERE values come from the old key, so an edit may move the row to a new feeder,
        // date or tag.
        if (old)
            db.exec(QStringLiteral("UPDATE PigTable SET feeder = ?, date = ?, tag = ?, animal = ?, consumed = ?, visits = ?, "
                                   "occupancy = ?, weight = ? , ontest = ? WHERE feeder = ? AND date = ? AND tag = ?"),
                    values + QVariantList{old->feeder, old->date.toString(Qt::ISODate), old->tag}, Daily);
        else
            db.exec(QStringLiteral("INSERT INTO PigTable (feeder, date, tag, animal, consumed, visits, occupancy, weight, "
                                   "ontest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values, Daily);
        transaction.commit();
    } catch (const KeyViolationError &) {
        throw Error(QStringLiteral("%1  %2").arg(row.tag.toLongLong()).arg(QLocale().toString(row.date, QLocale::ShortFormat)));
    }
}

void deleteDailyRow(AnimalDatabase &db, const DailyRow &row)
{
    // Runs outside a transaction; a key that matches no row deletes nothing.
    db.exec(QStringLiteral("DELETE FROM PigTable WHERE feeder = ? AND date = ? AND tag = ?"),
            {row.feeder, row.date.toString(Qt::ISODate), row.tag}, Daily);
}

void toggleOnTest(AnimalDatabase &db, const DailyRow &row)
{
    db.exec(QStringLiteral("UPDATE PigTable SET ontest = CASE WHEN ontest = 1 THEN 0 ELSE 1 END "
                           "WHERE feeder = ? AND date = ? AND tag = ?"),
            {row.feeder, row.date.toString(Qt::ISODate), row.tag}, Daily);
}

} // namespace pondra
