#pragma once

#include "analysis/AnalysisTypes.h"

#include <array>

namespace pondra::analysis {

// The distribution window's controls.
struct DistributionChoices {
    enum Grouping { Combined = 0, Individual = 1 };
    enum DataType { Inventory = 0, Percentage = 1, Hits = 2 };
    int barWidth = 31;  // display units
    int grouping = Combined;
    int dataType = Inventory;
    double day = 0.0;   // the shown day; 0 when the day text cannot be read
};

// The axis extents that survive redraws, so an animation keeps the largest range seen.
struct DistributionExtents {
    double largestHeight = 0.0;
    double smallestPosition = 0.0;
    double largestPosition = 0.0;
};

struct DistributionView {
    int grouping = DistributionChoices::Combined;  // Individual falls back with one scale
    QList<PointSeries> series;                     // bars: x = position, y = height
    bool legendVisible = false;
    bool statusBarVisible = true;
    std::array<double, 3> quartiles{};             // display units
    QStringList statusTexts;                       // the three status panels
    Axis weightAxis;
    Axis countAxis;
};

// Bar width of a new window from the "DistFormBinSize" setting (tenths of a kg; 0 means 14.0).
int initialBarWidth(double binSizeSetting, double factor);
// Largest bar width the field allows.
int largestBarWidth(double factor);
// The "DistFormBinSize" setting for a bar width.
double binSizeSetting(int barWidth, double factor);

ChartTitle distributionTitle(const TScaleList &scales);

// Bars of one record into `series`, widening `extents`.
void addDistributionBars(PointSeries &series, const TScaleRecord &record, const DistributionChoices &choices,
                         double factor, DistributionExtents &extents);

// Redraw for the shown day: bars of the combined record (Combined) or of each scale's own
// record (Individual), quartiles, status texts and axes.
DistributionView drawDistribution(const TScaleList &scales, const DistributionChoices &choices,
                                  DistributionExtents &extents, const DisplayUnits &units);

// The day list: distinct dates of all records of the scales, newest first.
QStringList distributionDays(const TScaleList &scales);

// Animation step: the nearest checked day before `current` (wrapping), or `current` itself.
int previousCheckedDay(const QList<bool> &checked, int current);

// Status text of a clicked bar.
QString selectedBarText(double position, double height, const QString &weightUnit);

} // namespace pondra::analysis
