/*
 * Builds the growth chart and its table from the combined scale records, and keeps the growth
 * window's date ranges and switches consistent. The choices hold five rows: three at fixed
 * percentiles 50, 75 and 25, and two custom ones. buildGrowth turns each record into one point per
 * row, fits a regression line to each row over the fitting range, then sets the axes from the
 * visible series and lines. The range helpers fill the from/to dates from the show and fitting
 * modes. growthTable, visibleFitRange and deleteVisibleDays work on a chart or data file already
 * built.
 */
#include "analysis/Growth.h"

#include "analysis/Formats.h"
#include "common/DayNumber.h"
#include "common/Texts.h"

#include <algorithm>
#include <cmath>

namespace pondra::analysis {

namespace {
// Percentiles of the All, Heavies and Lights rows, in row order.
constexpr std::array<int, 3> FixedPercentiles{50, 75, 25};

int weeksBack(int mode)
{
    // The Past modes' enum values 1 to 3 double as the week count; AllData and DateRange give 0.
    return mode >= GrowthChoices::Past1Week && mode <= GrowthChoices::Past3Weeks ? mode : 0;
}

// Where a "Past n Weeks" range ends, and whether that end day counts as one of its days.
struct RangeEnd {
    double day;
    int endDayCounted;
};

// The range of a mode: the whole file, n weeks back from the end, or (Date Range) unchanged.
void rangeForMode(int mode, double &from, double &to, RangeEnd end, Span file)
{
    if (mode == GrowthChoices::AllData) {
        from = file.least;
        to = file.most;
    } else if (const int weeks = weeksBack(mode)) {
        to = end.day;
        // E.g. Past2Weeks ending on day 200: with the end day counted, from is 187, so 187..200
        // holds fourteen whole days; uncounted, from is 186. DateRange leaves both dates as they
        // are.
        from = end.day - (7 * weeks - end.endDayCounted);
    }
}

void setAxisRanges(GrowthChart &chart, const GrowthChoices &choices)
{
    const QList<QPointF> &median = chart.points[0]->points;
    // The median series' span seeds the ranges even when it is hidden; hidden or empty series add
    // nothing beyond it.
    double dateMin = xSpan(median).least, dateMax = xSpan(median).most;
    double weightMin = ySpan(median).least, weightMax = ySpan(median).most;
    for (const auto &series : chart.points) {
        if (!series->visible || series->points.isEmpty())
            continue;
        const Span dates = xSpan(series->points), weights = ySpan(series->points);
        dateMax = std::max(dateMax, dates.most);
        dateMin = std::min(dateMin, dates.least);
        weightMax = std::max(weightMax, weights.most);
        // Only positive minimums lower the weight range, so zero or negative weights never pull
        // the axis down.
        if (weights.least < weightMin && weights.least > 0)
            weightMin = weights.least;
    }
    if (choices.showFrom >= dateMin) {
        dateMax = std::trunc(choices.showFrom + 1);
        dateMin = std::trunc(choices.showFrom);
    }
    dateMax = std::trunc(choices.showTo);
    for (const TRegressSeries &line : chart.lines) {
        if (!line.visible())
            continue;
        // Visible lines are evaluated at the range ends so an extrapolated line stays inside the
        // chart.
        weightMax = std::max(weightMax, line.WeightAt(dateMax));
        const double atStart = line.WeightAt(dateMin);
        if (atStart < weightMin && atStart > 0)
            weightMin = atStart;
    }
    // Whole values are widened by half a unit; e.g. days 100.7 to 120.2 give an axis from 99.5 to
    // 120.5, so points on whole days sit inside the ends.
    chart.dateAxis.minimum = std::trunc(dateMin) - 0.5;
    chart.dateAxis.maximum = std::trunc(dateMax) + 0.5;
    chart.weightAxis.minimum = std::trunc(weightMin) - 0.5;
    chart.weightAxis.maximum = std::trunc(weightMax) + 0.5;
}
} // namespace

int GrowthChoices::percentile(int row) const
{
    // Rows 0 to 2 ignore their group's percentile field; only custom rows read it.
    return row < int(FixedPercentiles.size()) ? FixedPercentiles[row] : groups[row].percentile;
}

QString growthSeriesTitle(int row, int percentile)
{
    // A custom row at a quartile or median percentile takes the fixed rows' names; e.g. a custom
    // row at 75 is "3rd Q", at 90 "90 Percentile".
    if (row == GrowthChoices::All || (row >= GrowthChoices::Custom1 && percentile == 50))
        return tr("Median");
    if (row == GrowthChoices::Heavies || (row >= GrowthChoices::Custom1 && percentile == 75))
        return tr("3rd Q");
    if (row == GrowthChoices::Lights || (row >= GrowthChoices::Custom1 && percentile == 25))
        return tr("1st Q");
    return tr("%1 Percentile").arg(percentile);
}

void restoreGrowthDates(GrowthChoices &choices, double today)
{
    // Zero in both dates marks a range never set.
    if (choices.regressFrom == 0 && choices.regressTo == 0)
        choices.regressTo = today;
    if (choices.showFrom == 0 && choices.showTo == 0)
        choices.showTo = today;
    if (choices.showMode == GrowthChoices::AllData || choices.showMode == GrowthChoices::Past1Week
        || choices.showMode == GrowthChoices::Past2Weeks)
        choices.showTo = today;
}

void applyShowMode(GrowthChoices &choices, double referenceDay, double fileFirst, double fileLast)
{
    // The show range does not count its end day, so one week back from day 200 starts on day 193.
    rangeForMode(choices.showMode, choices.showFrom, choices.showTo, {referenceDay, 0}, {fileFirst, fileLast});
}

void applyFittingMode(GrowthChoices &choices, double today, double fileFirst, double fileLast)
{
    rangeForMode(choices.regressMode, choices.regressFrom, choices.regressTo, {today, 1}, {fileFirst, fileLast});
}

void guardFromDate(double &from, double to)
{
    // Keeps at least two days between the dates; e.g. from 99 with to 100 becomes from 98.
    if (to - from < 2)
        from = to - 2;
}

std::array<GrowthRowEnabling, GrowthChoices::Rows> growthEnabling(const GrowthChoices &choices)
{
    std::array<GrowthRowEnabling, GrowthChoices::Rows> rows;
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        const GrowthGroup &group = choices.groups[row];
        // A group's points and line boxes follow its group box, and its filter box follows its
        // line box.
        rows[row] = {group.shown, group.shown, group.line};
    }
    return rows;
}

void configureFromPredictor(GrowthChoices &choices, bool customLine, int percentile, double from, double to)
{
    GrowthGroup &custom = choices.groups[GrowthChoices::Custom1];
    custom.shown = customLine;
    custom.points = false;
    custom.line = customLine;
    if (customLine)
        custom.percentile = percentile;
    choices.regressMode = GrowthChoices::DateRange;
    // Whole days, so the fitting range starts and ends on day boundaries.
    choices.regressFrom = DayNumber::wholeDay(from);
    choices.regressTo = DayNumber::wholeDay(to);
}

GrowthChart buildGrowth(const TScaleList &scales, const GrowthChoices &choices, const DisplayUnits &units)
{
    GrowthChart chart;
    chart.title = wrappedTitle(tr("Animal Growth"), descriptions(scales), {3, 67, 25});
    chart.caption = scalesCaption(tr("Animal Growth"), scales);

    QList<int> percents;
    for (int row = 0; row < GrowthChoices::Rows; ++row)
        percents.append(choices.percentile(row));
    const TScaleRecords &records = scales.combined();
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        chart.points[row] = std::make_shared<PointSeries>();
        // Two rows at the same percentile get the same name.
        chart.points[row]->name = QStringLiteral("Percentile%1").arg(percents[row]);
        chart.points[row]->title = growthSeriesTitle(row, percents[row]);
        // All point series start hidden; visibility is set only after each line has been fitted
        // below.
        chart.points[row]->visible = false;
        chart.points[row]->points.reserve(records.count());
    }
    for (const TScaleRecord &record : records) {
        // One weight per requested percent, in row order, converted by units.weight before
        // plotting.
        const QList<int> weights = percentileWeights(record, percents);
        for (int row = 0; row < GrowthChoices::Rows; ++row)
            chart.points[row]->points.append({record.Date, units.weight(weights[row])});
    }
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        const GrowthGroup &group = choices.groups[row];
        TRegressSeries &line = chart.lines[row];
        // The line reads its points from the shared series, so the series must already be filled
        // when Recalculate runs.
        line.Attach(chart.points[row]);
        line.SetStartDate(choices.regressFrom);
        line.SetEndDate(choices.regressTo);
        line.SetFilter(group.filter, choices.filterValue);
        line.Recalculate();
        chart.points[row]->visible = group.shown && group.points;
        line.setVisible(group.shown && group.line);
    }
    setAxisRanges(chart, choices);

    chart.dateAxis.title = tr("Date ");
    // Other units leave the weight axis without a title.
    if (units.weightUnit == QLatin1String("lbs") || units.weightUnit == QLatin1String("kgs"))
        chart.weightAxis.title = tr("Weight (%1)").arg(units.weightUnit);
    return chart;
}

TextTable growthTable(const GrowthChart &chart, const GrowthChoices &choices)
{
    const QStringList fixedHeads{tr("Median"), tr("Heavies"), tr("Lights")};
    TextTable table;
    table.header.append(tr("Date "));
    table.columnWidths.append(100);
    QList<int> columns;
    for (int row = 0; row < GrowthChoices::Rows; ++row) {
        // A row gets a column when either its points or its line are shown.
        if (!chart.points[row]->visible && !chart.lines[row].visible())
            continue;
        columns.append(row);
        const bool custom = row >= GrowthChoices::Custom1;
        table.header.append(custom ? tr("Custom %1%").arg(choices.percentile(row)) : fixedHeads[row]);
        table.columnWidths.append(custom ? 120 : 100);
    }
    const double from = chart.dateAxis.minimum, to = chart.dateAxis.maximum;
    // The median points supply the table's days, limited to the date axis with its half-day
    // margins.
    for (const QPointF &median : chart.points[0]->points) {
        if (median.x() < from || median.x() > to)
            continue;
        QStringList cells{formats::date(median.x())};
        // Looked up by day: the filter may have removed different days from different groups.
        for (int row : columns) {
            const QList<QPointF> &points = chart.points[row]->points;
            // The binary search assumes each series ascends by day; a cell is filled only on an
            // exact day match, so a day missing from a row stays blank.
            const auto found = std::lower_bound(points.begin(), points.end(), median.x(),
                                                [](const QPointF &p, double day) { return p.x() < day; });
            const bool onDay = found != points.end() && found->x() == median.x();
            cells.append(onDay ? formats::number(found->y(), 1) : QString());
        }
        table.rows.append(cells);
    }
    return table;
}

std::optional<Span> visibleFitRange(const PointSeries &series, double from, double to)
{
    QList<QPointF> visible;
    for (const QPointF &p : series.points)
        if (p.x() >= from && p.x() <= to)
            visible.append(p);
    // Takes the first and last visible points in list order and needs two different days; a single
    // visible day gives no range.
    if (visible.isEmpty() || !(visible.last().x() > visible.first().x()))
        return std::nullopt;
    return Span{visible.first().x(), visible.last().x()};
}

int deleteVisibleDays(TScaleRecords &dataFile, int scaleNumber, double from, double to)
{
    // Clearing every selection first means DeleteSelected removes only the records marked here.
    dataFile.DeselectAll();
    int marked = 0;
    for (int i = 0; i < dataFile.count(); ++i) {
        TScaleRecord &record = dataFile[i];
        if (record.Number == scaleNumber && record.Date >= from && record.Date <= to) {
            record.Selected = true;
            ++marked;
        }
    }
    dataFile.DeleteSelected();
    return marked;
}

QString adgText(const QString &title, double slope, const QString &weightUnit)
{
    // The gain shows two decimals, where the feed-phase forecast uses one.
    return tr("%1: ADG = %2 %3/day").arg(title, formats::twoDecimals(slope), weightUnit);
}

} // namespace pondra::analysis
