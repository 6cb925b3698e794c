#pragma once

#include "analysis/RegressSeries.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pondra {

class AnimalDatabase;

// One daily row of an animal as stored (PigTable units).
struct DailyRow {
    int feeder = 0;
    QString animal;
    QString tag;
    QDate date;
    qint64 consumed = 0;     // grams
    int visits = 0;
    double occupancy = 0.0;  // seconds
    int weight = 0;          // tenths of a kilogram
    int onTest = 0;
};

// An animal of the tag table (zero tags and rows without an id left out).
struct AnimalId {
    int feeder = 0;
    QString tag;
    QString animal;
    QDate onTest;
    QDate offTest;  // invalid: open-ended
};

// The animals of scale `feeder` (all scales for 0), by scale and animal id.
QList<AnimalId> performanceAnimals(const AnimalDatabase &db, int feeder);
// The scales holding daily rows of tagged animals, ascending.
QList<int> performanceScales(const AnimalDatabase &db);

// The animal's daily rows, newest first.
QList<DailyRow> dailyRowsOf(const AnimalDatabase &db, int feeder, const QString &animal);

// Totals over the animal's on-test days, in display units (`conv` per kilogram).
struct FeedSummary {
    bool present = false;   // the animal has on-test days
    int recordedDays = 0;
    double totalConsumed = 0.0;
    qint64 totalVisits = 0;
    double totalOccupancy = 0.0;  // seconds
    int daysOnTest = 0;
    double adfi = 0.0;            // average daily feed intake
};
FeedSummary feedSummary(const AnimalDatabase &db, int feeder, const QString &animal, double conv);

// Weights over the animal's weighed on-test days, in display units.
struct WeightSummary {
    bool present = false;
    double startWeight = 0.0;
    double endWeight = 0.0;
    double gain = 0.0;
    int daysOnTest = 0;
    double adg = 0.0;
};
WeightSummary weightSummary(const AnimalDatabase &db, int feeder, const QString &animal, double conv);

// Feed intake per unit of gain; 0 without a gain.
double feedConversion(const FeedSummary &feed, const WeightSummary &weight);

// The best-fit line through the animal's weights and what it tells.
struct PerformanceFit {
    analysis::PointSeries points;  // (day number, display weight) of each dated row, oldest first
    std::optional<analysis::FittedLine> line;
    std::optional<QDate> targetDate;  // when the line reaches the target weight
    QList<QDate> misreads;            // days whose weight lies further than the allowed share off the line
};

struct FitOptions {
    double conv = 1.0;
    std::optional<double> startDay, endDay;  // the fitting range; the points' span when unset
    bool filter = false;                     // leave out points far off the line, then fit again
    int filterPercent = 10;
    double targetWeight = 0.0;               // display units; 0: no target
    double misreadPercent = 15.0;
};
PerformanceFit fitPerformance(const QList<DailyRow> &rows, const FitOptions &options);

// Daily row edits. A changed row is found by its old key; every edited row stores no feed
// consumed. Throws Error (a repeated day names the tag and date) and then changes nothing.
void saveDailyRow(AnimalDatabase &db, const std::optional<DailyRow> &old, DailyRow row);
void deleteDailyRow(AnimalDatabase &db, const DailyRow &row);
// Flips the on-test flag: 1 becomes 0, anything else 1.
void toggleOnTest(AnimalDatabase &db, const DailyRow &row);
// A weight typed in display units as stored tenths of a kilogram.
int storedWeight(double displayWeight, double conv);

} // namespace pondra
