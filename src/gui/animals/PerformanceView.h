#pragma once

#include "animals/Performance.h"
#include "reports/AnimalReports.h"

#include <optional>

namespace pondra {
class AnimalDatabase;
}

namespace pondra::gui {

class ChartHost;

// One animal's performance as the Animal Performance window shows it and its report prints it:
// the daily rows, the totals and the best-fit line, in display units.
struct PerformanceView {
    std::optional<AnimalId> animal;
    QList<DailyRow> days;  // newest first
    FeedSummary feed;
    WeightSummary weight;
    PerformanceFit fit;
    double conv = 1.0;
    QString weightUnit;
};

// Reads the animal's rows and figures; `options.conv` is the display factor.
PerformanceView performanceView(const AnimalDatabase &db, const AnimalId &animal, const FitOptions &options,
                                const QString &weightUnit);
// The target weight offered before the user sets one, in display units.
double defaultTargetWeight(double conv);

// Seconds as hours:minutes:seconds, the hours unbounded ("123:04:05").
QString occupancyText(double seconds);
// A day's occupancy as the time of day it would reach from midnight ("hh:mm:ss").
QString dailyOccupancy(double seconds);
// Feed per unit of gain as shown ("##0.000").
QString feedConversionText(const PerformanceView &view);

// The best-fit line from its first to its last day; no points without a line.
analysis::PointSeries bestFitSeries(const PerformanceFit &fit, const QString &name, const QString &title);

// The weight chart: the animal's points, its best-fit line and its likely misreads.
void drawWeightChart(ChartHost &host, const PerformanceView &view);
// The consumption chart: a bar per day.
void drawConsumptionChart(ChartHost &host, const PerformanceView &view);

// The printed report with the chosen sections; the window's Print and pondra-cli build it here.
reports::Report performanceReport(const PerformanceView &view, const reports::PerformanceSections &sections);

} // namespace pondra::gui
