/*
 * Shared helpers for the analysis windows: unit settings become display factors, point lists give
 * spans, and scale descriptions give wrapped chart titles and captions. Other helpers find a day's
 * list item or record and read a record's daily hit histogram. A display weight maps to a
 * histogram class as (weight / factor * 10 - 100) / 2, the same formula weightSteps uses.
 * weightSteps sums those classes through classSum, while percentileWeights walks the stored
 * classes cumulatively.
 */
#include "analysis/AnalysisTypes.h"

#include "analysis/Numeric.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Units.h"

#include <algorithm>
#include <numeric>

namespace pondra::analysis {

DisplayUnits DisplayUnits::fromSettings(const QString &weightUnits, int tempUnits, const QString &waterUnits)
{
    DisplayUnits units;
    units.weightUnit = Units::weightUnitName(weightUnits);
    units.weightFactor = Units::weightFactor(units.weightUnit);
    // Only 1 selects Celsius; every other value shows Fahrenheit.
    units.celsius = tempUnits == 1;
    units.waterFactor = Units::waterFactor(waterUnits);
    return units;
}

DisplayUnits DisplayUnits::fromSettings(const AppSettings &settings)
{
    return fromSettings(settings.WeightUnits, settings.TempUnits, settings.WaterUnits);
}

QString DisplayUnits::temperatureSuffix() const
{
    return celsius ? QStringLiteral(" (°C)") : QStringLiteral(" (°F)");
}

namespace {
template <typename Value>
Span spanOf(const QList<QPointF> &points, Value value)
{
    if (points.isEmpty())
        return {};
    // Both ends start at the first point, so a single point gives a zero-width span.
    Span span{value(points.first()), value(points.first())};
    for (const QPointF &p : points) {
        span.least = std::min(span.least, value(p));
        span.most = std::max(span.most, value(p));
    }
    return span;
}
} // namespace

Span xSpan(const QList<QPointF> &points)
{
    return spanOf(points, [](const QPointF &p) { return p.x(); });
}

Span ySpan(const QList<QPointF> &points)
{
    return spanOf(points, [](const QPointF &p) { return p.y(); });
}

ChartTitle wrappedTitle(const QString &title, const QStringList &descriptions, const TitleRule &rule)
{
    ChartTitle result;
    QString line = title;
    int length = int(title.size());
    for (const QString &description : descriptions) {
        // A description is counted with its separator when it joins the current line; after a wrap
        // the new line's length is the description alone.
        length += int(description.size()) + rule.separatorLength;
        // Once any line's running length passes smallFontAbove, the font stays at 11 for the whole
        // title. Example with {3, 62, 25}: a 19-character title plus a 10-character description
        // gives 32, above 25, so 11 points; that is not above 62, so the description joins the
        // first line.
        if (rule.smallFontAbove > 0 && length > rule.smallFontAbove)
            result.fontSize = 11;
        if (length > rule.wrapAbove) {
            // The separator stays at the end of the line, so the names still read as a list.
            result.lines.append(line + QStringLiteral(" -"));
            line = description;
            length = int(description.size());
        } else {
            line += QStringLiteral(" - ") + description;
        }
    }
    result.lines.append(line);
    return result;
}

QStringList descriptions(const TScaleList &scales)
{
    QStringList texts;
    for (const TScale &scale : scales)
        texts.append(scale.Description);
    return texts;
}

QString scalesCaption(const QString &title, const TScaleList &scales)
{
    QString caption = title;
    for (const TScale &scale : scales)
        caption += QStringLiteral(" - ") + scale.Description;
    return caption;
}

int indexOfDay(const QStringList &days, double day)
{
    // Both sides are compared as whole days, so a time of day in `day` or in a list item does not
    // prevent a match.
    const int whole = DayNumber::wholeDay(day);
    for (int i = 0; i < days.size(); ++i) {
        const std::optional<double> item = parseShortDate(days[i]);
        if (item && DayNumber::wholeDay(*item) == whole)
            return i;
    }
    return -1;
}

const TScaleRecord *recordOfDay(const TScaleRecords &records, double day)
{
    // Unlike indexOfDay, this needs the very same double, time of day included.
    const auto found = std::find_if(records.begin(), records.end(),
                                    [day](const TScaleRecord &r) { return r.Date == day; });
    return found == records.end() ? nullptr : &*found;
}

qint64 classSum(const SlotArray &hits, int first, int last)
{
    // The range is clipped to the histogram and to the classes actually stored. If that leaves
    // first above last, the loop does not run and the sum is 0.
    first = std::max(first, 0);
    last = std::min({last, Units::HistogramBins - 1, hits.storedSize() - 1});
    qint64 sum = 0;
    for (int k = first; k <= last; ++k)
        sum += hits.at(k);
    return sum;
}

QList<WeightStep> weightSteps(const SlotArray &hits, double width, double factor)
{
    QList<WeightStep> steps;
    // The negated tests also turn away NaN, giving no steps.
    if (!(width > 0.0) || !(factor > 0.0))
        return steps;
    // 170 kg in display units, e.g. 374 with factor 2.2.
    const double end = 170.0 * factor;
    for (double w = 0.0; w < end; w += width) {
        // w / factor * 10 is tenths of a kg, and (tenths - 100) / 2 is the class. Example with
        // factor 2.2 and width 50: the step at 0 ends at class 63, since 50 / 2.2 * 10 = 227.27
        // and (227.27 - 100) / 2 = 63.6, truncated. The step at 50 starts at that same 63 plus 1.
        const int first = std::clamp(numeric::truncateToInt((w / factor * 10.0 - 100.0) / 2.0) + 1,
                                     0, Units::HistogramBins - 1);
        const int last = std::clamp(numeric::truncateToInt(((w + width) / factor * 10.0 - 100.0) / 2.0),
                                    0, Units::HistogramBins - 1);
        steps.append({w, classSum(hits, first, last)});
    }
    return steps;
}

QList<int> percentileWeights(const TScaleRecord &record, const QList<int> &percents)
{
    const int n = int(percents.size());
    QList<qint64> thresholds(n);
    for (int i = 0; i < n; ++i)
        thresholds[i] = std::max<qint64>(1, qint64(record.DailyHitCount) * percents[i] / 100);
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices rather than thresholds lets one cumulative walk meet the thresholds in
    // ascending order while each result lands at the position of its percent.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return thresholds[a] < thresholds[b]; });

    QList<int> weights(n, 0);
    int next = 0;
    qint64 running = 0;
    // A percent whose threshold the stored classes never reach keeps weight 0.
    for (int bin = 0; bin < record.DailyHits.storedSize() && next < n; ++bin) {
        running += record.DailyHits.at(bin);
        while (next < n && running >= thresholds[order[next]])
            weights[order[next++]] = std::max(Units::binWeight(bin - 1), Units::binWeight(0));
    }
    return weights;
}

PointSeries percentileSeries(const TScaleRecords &records, int percent, double factor)
{
    PointSeries series;
    series.points.reserve(records.count());
    for (const TScaleRecord &record : records)
        series.points.append({record.Date, record.PercentileWeight(percent) * factor / 10.0});
    return series;
}

} // namespace pondra::analysis
