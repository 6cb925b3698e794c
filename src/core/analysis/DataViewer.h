#pragma once

#include "analysis/AnalysisTypes.h"

namespace pondra::analysis {

// The data viewer's controls.
struct DataViewChoices {
    double increment = 0.5;  // "Weight Increment", display units
    bool includeZero = false;
    double day = 0.0;        // 0: the scale's current histogram, read live by the window
};

// The increment as the field holds it: not above 0 becomes 0.5, at most 999.
double validIncrement(double increment);
// A bar width handed over by another window: above 0 it becomes the increment.
double incrementFromBarWidth(double current, double barWidth);

struct DataView {
    TextTable table;          // "Weight", "Hits", "Percentage", "Est. Inv."
    QString totalHits;        // "Total Daily Hits"
    QString inventory;        // "Inventory"
    QString caption;
};

// The "Daily Hits" table of one record (none: the header row and one empty row).
DataView dataViewOf(const TScaleRecord *record, const DataViewChoices &choices, double factor);

// The data viewer for the combined record of the chosen day.
DataView viewData(const TScaleList &scales, const DataViewChoices &choices, const DisplayUnits &units);

} // namespace pondra::analysis
