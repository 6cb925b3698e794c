/*
 * Builds the daily summary chart. The combined record of the chosen day is split into five weight
 * groups bounded by four thresholds. Each group's hits are shown as a count, as a percentage of
 * the day's hits, or as an estimated share of inventory. The threshold helpers convert between
 * display-unit thresholds and pixel heights on a column standing for 0-170 kg, so dragged areas
 * and typed values match.
 */
#include "analysis/DailySummary.h"

#include "analysis/Numeric.h"
#include "common/Texts.h"

namespace pondra::analysis {

namespace {
constexpr std::array<int, 4> DefaultThresholds{727, 909, 1136, 1363};  // tenths of a kg
constexpr double ColumnTenths = 1700.0;                                // the column spans 0-170 kg
constexpr double TopWeight = 370.0;                                    // upper end of group 4
const QStringList Colours{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"),
                          QStringLiteral("aqua"), QStringLiteral("blue")};
} // namespace

void applyThresholdDefaults(DailySummaryChoices &choices, double factor)
{
    // Only zero entries are replaced, so thresholds the user set survive. Example: factor 2.2
    // turns 727 tenths into 159.94.
    for (int k = 0; k < 4; ++k)
        if (choices.thresholds[k] == 0.0)
            choices.thresholds[k] = DefaultThresholds[k] * factor / 10.0;
}

std::array<int, 4> columnHeights(const std::array<double, 4> &thresholds, double factor, int height)
{
    std::array<int, 4> heights{};
    for (int k = 0; k < 4; ++k)
        heights[k] = numeric::truncateToInt(thresholds[k] * 10.0 / factor / ColumnTenths * height);
    return heights;
}

std::array<double, 4> thresholdsFromColumn(const std::array<int, 4> &areaHeights, double factor, int height)
{
    std::array<double, 4> thresholds{};
    // A non-positive height would divide by zero, so all thresholds stay 0, which
    // applyThresholdDefaults treats as unset.
    if (height <= 0)
        return thresholds;
    for (int k = 0; k < 4; ++k)
        thresholds[k] = double(areaHeights[k]) / height * ColumnTenths * factor / 10.0;
    return thresholds;
}

qint64 groupCount(const TScaleRecord *record, double lo, double hi, double factor)
{
    if (!record)
        return 0;
    // Same class formula as weightSteps but without the +1 on the lower end, so the class at a
    // shared threshold counts toward both neighbouring groups.
    const int first = numeric::truncateToInt((lo / factor * 10.0 - 100.0) / 2.0);
    const int last = numeric::truncateToInt((hi / factor * 10.0 - 100.0) / 2.0);
    return classSum(record->DailyHits, first, last);
}

DailySummaryView drawDailySummary(const TScaleList &scales, const DailySummaryChoices &choices,
                                  const DisplayUnits &units)
{
    DailySummaryView view;
    view.dataType = choices.dataType;
    view.caption = scalesCaption(tr("Daily Summary"), scales);
    view.title = wrappedTitle(tr("Daily Summary"), descriptions(scales), {0, 48, 0});
    const TScaleRecord *record = recordOfDay(scales.combined(), choices.day);
    if (!record)
        return view;
    view.drawn = true;

    const qint64 inventory = record->Inventory;
    // A day with no hits divides by 1 instead of 0.
    const qint64 total = record->DailyHitCount == 0 ? 1 : record->DailyHitCount;
    if (view.dataType == DailySummaryChoices::Inventory) {
        if (inventory != 0) {
            view.inventoryShown = true;
            view.inventoryText = QString::number(inventory);
        } else {
            // With no inventory to spread, Inventory falls back to Percentage, and the view
            // reports that type.
            view.dataType = DailySummaryChoices::Percentage;
        }
    }

    const auto &t = choices.thresholds;
    // Group 0 runs from 0 to the first threshold, groups 1 to 3 lie between consecutive
    // thresholds, and group 4 runs from the last threshold to TopWeight.
    const std::array<std::pair<double, double>, 5> ranges{
        {{0.0, t[0]}, {t[0], t[1]}, {t[1], t[2]}, {t[2], t[3]}, {t[3], TopWeight}}};
    for (int g = 0; g < 5; ++g) {
        // An unchecked group still gets its bar, colour and caption with value 0, so bar positions
        // stay fixed.
        const qint64 count = choices.groups[g] ? groupCount(record, ranges[g].first, ranges[g].second,
                                                            units.weightFactor) : 0;
        qint64 value = count;
        if (view.dataType == DailySummaryChoices::Inventory)
            value = inventory * count / total;
        else if (view.dataType == DailySummaryChoices::Percentage)
            value = numeric::divideHalfEven(count * 100, total);
        view.bars.points.append({double(value), double(g)});
        view.barCaptions.append(tr("Group %1").arg(g));
        view.barColours.append(Colours[g]);
    }
    view.bars.title = tr("Daily Summary");
    return view;
}

} // namespace pondra::analysis
