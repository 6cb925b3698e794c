/*
 * Splits each day's scale visits into five weight groups for the traffic chart and table. Four
 * boundary weights entered in display units are turned back into stored tenths, then into weight
 * classes that divide each record's per-class hit counts. The fifth group takes whatever the first
 * four did not count. Values are shown as raw visits, as percentages of the day's visits, or as
 * estimated animals from the record's inventory.
 */
#include "analysis/Traffic.h"

#include "analysis/Formats.h"
#include "analysis/Numeric.h"
#include "common/Texts.h"

#include <algorithm>

namespace pondra::analysis {

namespace {
// One colour per group, indexed 0 to 4.
const QStringList Colours{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"),
                          QStringLiteral("aqua"), QStringLiteral("blue")};

// 3000 tenths gives class 1450; weights below 100 give negative classes.
int weightClass(int tenthsKg) { return (tenthsKg - 100) / 2; }

QString valueAxisTitle(int dataType)
{
    if (dataType == TrafficChoices::Hits)
        return tr("Scale Visits");
    if (dataType == TrafficChoices::Percentage)
        return tr("Percentage of Animals");
    return tr("Estimated Number of Animals");
}
} // namespace

int shownGroupWeight(int tenthsKg, double factor)
{
    // Adding 5 before dividing by 10 rounds half up to a whole display unit: 725 tenths with
    // factor 2.2 gives (1595 + 5) / 10 = 160.
    return numeric::truncateToInt((tenthsKg * factor + 5.0) / 10.0);
}

int storedGroupWeight(int shown, double factor)
{
    // This inverts shownGroupWeight: 160 shown with factor 2.2 gives (1600 − 5) / 2.2 = 725, which
    // truncate keeps from dropping to 724.
    return numeric::truncateToInt((shown * 10.0 - 5.0) / factor);
}

std::array<int, 4> initialGroupWeights(const TScaleList &scales, double factor)
{
    std::array<int, 4> shown{};
    if (!scales.isEmpty())
        for (int k = 0; k < 4; ++k)
            shown[k] = shownGroupWeight(scales.at(0).ScaleFixSetup.fixWeight[k], factor);
    return shown;
}

bool hasInventory(const TScaleRecords &records)
{
    return std::any_of(records.begin(), records.end(), [](const TScaleRecord &r) { return r.Inventory > 0; });
}

std::array<qint64, 5> trafficGroups(const TScaleRecord &record, const std::array<int, 4> &weights)
{
    std::array<qint64, 5> groups{};
    qint64 counted = 0;
    for (int g = 0; g < 4; ++g) {
        // Group g starts at the previous boundary's class and passes its own boundary's class less
        // one as the upper end; group 0 starts at class 0.
        const int from = g == 0 ? 0 : weightClass(weights[g - 1]);
        groups[g] = classSum(record.DailyHits, from, weightClass(weights[g]) - 1);
        counted += groups[g];
    }
    // Visits not counted in the four class ranges fall into group 4, including those above the
    // last boundary.
    groups[4] = record.DailyHitCount - counted;
    return groups;
}

TrafficView buildTraffic(const TScaleList &scales, const TrafficChoices &choices, const DisplayUnits &units,
                         bool dataTypeClicked)
{
    TrafficView view;
    view.caption = scalesCaption(tr("Scale Traffic"), scales);
    view.title = {{view.caption}, 14};
    TScaleRecords records = scales.combined();
    // The records are sorted so that rows and points ascend by date.
    records.Sort();
    const bool inventoryFlag = hasInventory(records);
    view.dataType = choices.dataType;
    // The notice appears only right after the data type was clicked; otherwise an Inventory choice
    // is kept.
    if (dataTypeClicked && view.dataType == TrafficChoices::Inventory && !inventoryFlag) {
        view.notice = tr("There are no inventory values entered.  This will show percentage only");
        view.dataType = TrafficChoices::Percentage;
    }

    std::array<int, 4> weights{};
    for (int k = 0; k < 4; ++k)
        weights[k] = storedGroupWeight(choices.shownWeights[k], units.weightFactor);
    for (int g = 0; g < 5; ++g) {
        view.series[g].title = tr("Group %1").arg(g);
        view.series[g].colour = Colours[g];
        view.series[g].visible = choices.groups[g];
    }
    // The legend is shown only when more than one group is checked.
    view.legendVisible = std::count(choices.groups.begin(), choices.groups.end(), true) > 1;
    view.table.header = {tr("Date "), tr("Total"), tr("Grp 0"),
                         tr("Grp 1"), tr("Grp 2"), tr("Grp 3"),
                         tr("Grp 4")};

    for (const TScaleRecord &record : records) {
        const std::array<qint64, 5> groups = trafficGroups(record, weights);
        const qint64 total = record.DailyHitCount;
        QStringList row{formats::date(record.Date)};
        if (view.dataType == TrafficChoices::Hits) {
            row.append(QString::number(total));
            for (int g = 0; g < 5; ++g) {
                view.series[g].points.append({record.Date, double(groups[g])});
                row.append(QString::number(groups[g]));
            }
        } else {
            const bool percentage = view.dataType == TrafficChoices::Percentage;
            // Inventory mode scales by the record's inventory only when some record has one;
            // otherwise the multiplier 100 gives percentages.
            const double multiplier = !percentage && inventoryFlag ? record.Inventory : 100.0;
            // Outside Hits mode, the second column holds the record's inventory rather than the
            // visit total.
            row.append(QString::number(record.Inventory));
            for (int g = 0; g < 5; ++g) {
                // A day without visits gets "0" cells and no chart points.
                if (total < 1) {
                    row.append(QStringLiteral("0"));
                    continue;
                }
                // 3 of 12 visits with an inventory of 50 gives 12.5, shown as 12 because halves go
                // to the even neighbour.
                const double value = double(groups[g]) * multiplier / double(total);
                view.series[g].points.append({record.Date, value});
                row.append(percentage ? formats::oneDecimal(value)
                                      : QString::number(qint64(numeric::roundHalfEven(value))));
            }
        }
        view.table.rows.append(row);
    }
    view.dateAxis = {tr("Date "), 0.0, 0.0, true};
    view.valueAxis = {valueAxisTitle(view.dataType), 0.0, 0.0, true};
    return view;
}

QString trafficSelectedText(double day, double value, const QString &weightUnit)
{
    // The value is rounded with halves to the even neighbour, as in the table.
    return tr("Selected: %1 - %2 %3")
        .arg(formats::date(day))
        .arg(qint64(numeric::roundHalfEven(value)))
        .arg(weightUnit);
}

} // namespace pondra::analysis
