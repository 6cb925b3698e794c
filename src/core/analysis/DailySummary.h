#pragma once

#include "analysis/AnalysisTypes.h"

#include <array>

namespace pondra::analysis {

// The daily summary's controls.
struct DailySummaryChoices {
    enum DataType { Inventory = 0, Percentage = 1, Hits = 2 };
    std::array<double, 4> thresholds{};  // "Weight 1".."Weight 4", display units; 0 takes the default
    std::array<bool, 5> groups{true, true, true, true, true};
    int dataType = Inventory;
    double day = 0.0;                    // the selected day; 0 with no selection
};

// Thresholds left at 0 take 72.7, 90.9, 113.6 and 136.3 kg in display units.
void applyThresholdDefaults(DailySummaryChoices &choices, double factor);

// The weight column: heights of the areas below each threshold for a column `height` pixels
// tall standing for 0-170 kg, and the thresholds back from dragged area heights.
std::array<int, 4> columnHeights(const std::array<double, 4> &thresholds, double factor, int height);
std::array<double, 4> thresholdsFromColumn(const std::array<int, 4> &areaHeights, double factor, int height);

// Hits of the record's classes from lo to hi (display units, both ends' classes included).
qint64 groupCount(const TScaleRecord *record, double lo, double hi, double factor);

struct DailySummaryView {
    int dataType = DailySummaryChoices::Inventory;  // "Inventory" falls back without inventory
    bool drawn = false;                            // false: no record of the day
    bool inventoryShown = false;
    QString inventoryText;                         // the inventory as "%d"
    PointSeries bars;                              // x = value, in group order
    QStringList barCaptions;                       // "Group 0".."Group 4"
    QStringList barColours;
    ChartTitle title;
    QString caption;
};
DailySummaryView drawDailySummary(const TScaleList &scales, const DailySummaryChoices &choices,
                                  const DisplayUnits &units);

} // namespace pondra::analysis
