#pragma once

#include "analysis/AnalysisTypes.h"

#include <array>

namespace pondra::analysis {

// The traffic window's controls.
struct TrafficChoices {
    enum DataType { Inventory = 0, Percentage = 1, Hits = 2 };
    std::array<int, 4> shownWeights{};  // "Wt 1:".."Wt 4:", whole display units
    std::array<bool, 5> groups{true, true, true, true, true};
    int dataType = Inventory;
};

// A stored group weight (tenths of a kg) as the field shows it, and the field read back.
int shownGroupWeight(int tenthsKg, double factor);
int storedGroupWeight(int shown, double factor);
// The fields as the window opens: the first scale's four fixed sort weights.
std::array<int, 4> initialGroupWeights(const TScaleList &scales, double factor);

// Whether any combined record has an inventory (else "Inventory" shows percentages).
bool hasInventory(const TScaleRecords &records);

// The five group counts of a record at weights w1..w4 (tenths of a kg); group 4 takes every
// weighing the others do not.
std::array<qint64, 5> trafficGroups(const TScaleRecord &record, const std::array<int, 4> &weights);

struct TrafficView {
    int dataType = TrafficChoices::Inventory;
    QString notice;                    // shown once when "Inventory" has nothing to show
    std::array<PointSeries, 5> series; // stacked bars: x = day, y = value; shown per group switch
    bool legendVisible = false;        // only while more than one series is shown
    TextTable table;
    Axis dateAxis;
    Axis valueAxis;
    ChartTitle title;
    QString caption;
};
// Build (after a "Data" click `dataTypeClicked` is true: the notice and fallback apply).
TrafficView buildTraffic(const TScaleList &scales, const TrafficChoices &choices, const DisplayUnits &units,
                         bool dataTypeClicked = false);

// Status text of a clicked bar: "Selected: %s - %d %s".
QString trafficSelectedText(double day, double value, const QString &weightUnit);

} // namespace pondra::analysis
