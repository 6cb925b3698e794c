/*
 * Builds the data viewer's table for one day. The combined record of the day is cut into weight
 * steps of the chosen increment. Each row gives the step's weight, its hits, its share of the
 * day's hits and its estimated share of inventory.
 */
#include "analysis/DataViewer.h"

#include "analysis/Formats.h"
#include "common/Texts.h"

namespace pondra::analysis {

double validIncrement(double increment)
{
    // The negated test also maps NaN to 0.5.
    if (!(increment > 0.0))
        return 0.5;
    return std::min(increment, 999.0);
}

double incrementFromBarWidth(double current, double barWidth)
{
    // A zero or negative width leaves the current increment unchanged.
    return barWidth > 0.0 ? validIncrement(barWidth) : current;
}

DataView dataViewOf(const TScaleRecord *record, const DataViewChoices &choices, double factor)
{
    DataView view;
    view.table.header = {tr("Weight"), tr("Hits"), tr("Percentage"),
                         tr("Est. Inv.")};
    if (!record) {
        view.table.rows.append(QStringList(4));
        return view;
    }
    const double total = record->DailyHitCount;
    const double inventory = record->Inventory;
    view.totalHits = QString::number(record->DailyHitCount);
    view.inventory = QString::number(record->Inventory);
    for (const WeightStep &step : weightSteps(record->DailyHits, validIncrement(choices.increment), factor)) {
        if (step.hits == 0 && !choices.includeZero)
            continue;
        // A record with fewer than one hit leaves percentage and inventory at 0 rather than
        // dividing by its count.
        const bool counted = total >= 1;
        view.table.rows.append({formats::number(step.weight, 1), QString::number(step.hits),
                                formats::number(counted ? step.hits / total * 100.0 : 0.0, 2),
                                formats::number(counted ? step.hits / total * inventory : 0.0, 0)});
    }
    // This also applies when every step was skipped as zero, so the grid always has a row.
    if (view.table.rows.isEmpty())
        view.table.rows.append(QStringList(4));
    return view;
}

DataView viewData(const TScaleList &scales, const DataViewChoices &choices, const DisplayUnits &units)
{
    DataView view = dataViewOf(recordOfDay(scales.combined(), choices.day), choices, units.weightFactor);
    view.caption = scalesCaption(tr("Data Viewer"), scales);
    return view;
}

} // namespace pondra::analysis
