/*
 * Builds the texts of the location tree: its column heads, a scale's place from the nodes above
 * it, a scale node's label and its four data cells, which come from the scale and the day record
 * for its last day.
 */
#include "app/LocationRules.h"

#include "analysis/Formats.h"
#include "common/DateFormat.h"
#include "common/Units.h"
#include "common/Texts.h"


namespace pondra::app {

QStringList treeHeaders(const QString &weightUnit)
{
    return {tr("Location/Scale"), tr("Last Data"), tr("Weight (%1)").arg(Units::shownWeightUnit(weightUnit)), tr("Visits"), tr("Inventory")};
}

Location locationFromAncestors(const QStringList &ancestors)
{
    // An index past the list reads as an empty QString instead of going out of range, so a node
    // with one ancestor gives only the site.
    auto level = [&ancestors](int i) { return i < ancestors.size() ? ancestors[i] : QString(); };
    return {level(0), level(1), level(2), level(3)};
}

QString scaleNodeText(const TScale &scale)
{
    return scale.Description.isEmpty() ? QStringLiteral("Unknown") : scale.Description;
}

QStringList scaleColumns(const TScale &scale, const TScaleRecords &records, double weightFactor)
{
    QStringList columns(4);
    // A LastData of zero or below means the scale has never reported, so the other three cells
    // stay empty.
    if (scale.LastData <= 0) {
        columns[0] = tr("None");
        return columns;
    }
    columns[0] = shortDate(scale.LastData);
    // The record is found by the scale's place, number and last day. A negative index leaves
    // weight, visits and inventory empty, although the inventory is on the scale itself.
    const int index = records.IndexOfLocationDay(scale.location(), scale.Number, scale.LastData);
    if (index >= 0) {
        const TScaleRecord &record = records.at(index);
        // The median weight (50th percentile) is in tenths of a kilogram: 1000 with factor 2.2
        // gives 1000 * 2.2 / 10 = 220.0.
        columns[1] = formats::number(Units::displayWeight(record.PercentileWeight(50), weightFactor), 1);
        columns[2] = QString::number(record.DailyHitCount);
        columns[3] = QString::number(scale.Inventory);
    }
    return columns;
}

} // namespace pondra::app
