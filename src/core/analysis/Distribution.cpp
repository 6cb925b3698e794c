/*
 * Computes the animal distribution chart. Each record's daily hits become bars of the chosen
 * width, with heights as hits, percentages or estimated animals. The bars come either from the
 * scales' combined record or as one series per scale. DistributionExtents comes from the caller
 * and is only widened, so axis ranges kept across redraws do not shrink. The other helpers convert
 * between bar width and the bin-size setting, build the title and day list, and step backwards
 * through checked days.
 */
#include "analysis/Distribution.h"

#include "analysis/Formats.h"
#include "analysis/Numeric.h"
#include "common/Texts.h"

namespace pondra::analysis {

int initialBarWidth(double binSizeSetting, double factor)
{
    const double binSize = binSizeSetting == 0.0 ? 14.0 : binSizeSetting;
    // Tenths of a kg become display units, rounded by adding 0.5 before truncating. Example: the
    // default 14.0 with factor 2.2 gives 3.08 + 0.5, so 3.
    return numeric::truncateToInt(binSize * factor / 10.0 + 0.5);
}

int largestBarWidth(double factor)
{
    // 170 kg in display units, truncated: 374 with factor 2.2.
    return numeric::truncateToInt(170.0 * factor);
}

double binSizeSetting(int barWidth, double factor)
{
    // The inverse of initialBarWidth without its rounding: width 3 with factor 2.2 stores 13.6,
    // not the 14.0 it came from.
    return barWidth / factor * 10.0;
}

ChartTitle distributionTitle(const TScaleList &scales)
{
    return wrappedTitle(tr("Animal Distribution"), descriptions(scales), {3, 62, 25});
}

void addDistributionBars(PointSeries &series, const TScaleRecord &record, const DistributionChoices &choices,
                         double factor, DistributionExtents &extents)
{
    const double total = record.DailyHitCount;
    // A record without hits adds no bars and leaves the extents as they were.
    if (total <= 0)
        return;
    for (const WeightStep &step : weightSteps(record.DailyHits, choices.barWidth, factor)) {
        if (step.hits <= 0)
            continue;
        // Each bar stands at the middle of its step, truncated. Example: width 31 at weight 62
        // gives 77.5, so 77.
        const double x = numeric::truncate(step.weight + choices.barWidth / 2.0);
        double y = double(step.hits);
        if (choices.dataType == DistributionChoices::Inventory)
            y = numeric::truncate(step.hits / total * record.Inventory);
        else if (choices.dataType == DistributionChoices::Percentage)
            y = numeric::truncate(step.hits / total * 100.0 + 0.5);
        series.points.append({x, y});
        extents.largestHeight = std::max(extents.largestHeight, y);
        extents.largestPosition = std::max(extents.largestPosition, x);
        extents.smallestPosition = std::min(extents.smallestPosition, x);
    }
}

namespace {
bool hasRecordOfDay(const TScale &scale, double day)
{
    return scale.Records.IndexOfLocationDay(scale.location(), scale.Number, day) >= 0;
}

QString countAxisTitle(int dataType)
{
    if (dataType == DistributionChoices::Inventory)
        return tr("# of Animals");
    if (dataType == DistributionChoices::Percentage)
        return tr("Percent (%)");
    return tr("Hits");
}
} // namespace

DistributionView drawDistribution(const TScaleList &scales, const DistributionChoices &choices,
                                  DistributionExtents &extents, const DisplayUnits &units)
{
    DistributionView view;
    // A single scale is always drawn Combined, whatever grouping was chosen.
    view.grouping = scales.count() == 1 ? int(DistributionChoices::Combined) : choices.grouping;
    const double factor = units.weightFactor;

    if (view.grouping == DistributionChoices::Combined) {
        PointSeries series;
        series.title = scales.count() == 1 ? scales.at(0).Description : tr("All Scales");
        series.inLegend = false;
        // Without a record of the day, the series stays empty and the quartiles stay 0.
        if (const TScaleRecord *record = recordOfDay(scales.combined(), choices.day)) {
            addDistributionBars(series, *record, choices, factor, extents);
            // One walk of the classes gives all three quartiles, which are then converted from
            // tenths of a kg to display units.
            const QList<int> weights = percentileWeights(*record, {25, 50, 75});
            for (int q = 0; q < 3; ++q)
                view.quartiles[q] = units.weight(weights[q]);
        }
        view.series.append(series);
        view.statusTexts = {tr("1st Quartile = ") + formats::oneDecimal(view.quartiles[0]),
                            tr("Median = ") + formats::oneDecimal(view.quartiles[1]),
                            tr("3rd Quartile = ") + formats::oneDecimal(view.quartiles[2])};
    } else {
        view.legendVisible = true;
        view.statusBarVisible = false;
        for (const TScale &scale : scales) {
            PointSeries series;
            series.title = scale.Description;
            // The location check comes first; the record is then taken from the scale's own
            // records by an exact date match.
            if (hasRecordOfDay(scale, choices.day))
                if (const TScaleRecord *record = recordOfDay(scale.Records, choices.day))
                    addDistributionBars(series, *record, choices, factor, extents);
            // Every scale gets a series, even an empty one, so the series line up with the scales.
            view.series.append(series);
        }
        // Empty texts clear the three status panels in this mode.
        view.statusTexts = {QString(), QString(), QString()};
    }

    // The axes span the kept extents, not only the bars of this redraw.
    view.weightAxis = {tr("Weight (%1)").arg(units.weightUnit), extents.smallestPosition,
                       extents.largestPosition, false};
    view.countAxis = {countAxisTitle(choices.dataType), 0.0, extents.largestHeight, false};
    return view;
}

QStringList distributionDays(const TScaleList &scales)
{
    TScaleRecords all;
    // Records of every scale are pooled, so the list covers any day for which some scale has a
    // record.
    for (const TScale &scale : scales)
        for (const TScaleRecord &record : scale.Records)
            all.append(record);
    return all.DateList();
}

int previousCheckedDay(const QList<bool> &checked, int current)
{
    const int n = int(checked.size());
    // An index outside the list is returned unchanged.
    if (current < 0 || current >= n)
        return current;
    int index = current;
    do {
        // Steps back one at a time, wrapping from 0 to the last index. Example: checked {true,
        // false, true} from 0 reaches 2. If no other day is checked, the walk ends back at
        // `current`, which is returned whether or not it is checked.
        index = index == 0 ? n - 1 : index - 1;
        if (checked.value(index))
            return index;
    } while (index != current);
    return current;
}

QString selectedBarText(double position, double height, const QString &weightUnit)
{
    // The position is truncated to an integer, while the height is rounded.
    return tr("Selected: %1 %2 - %3 ")
        .arg(qint64(position))
        .arg(weightUnit)
        .arg(qint64(numeric::roundHalfEven(height)));
}

} // namespace pondra::analysis
