/*
 * Fits average-daily-gain lines by least squares. TRegressSeries::Attach takes a shared point
 * series and its date span. Recalculate fits over the points between the start and end dates,
 * optionally drops outliers from the source and refits until none go, then redraws the line's own
 * points. Attach must come before Recalculate, and dates set after Attach replace the span it
 * took. fitRecentLines runs this once per requested percent and keeps only each line's numbers as
 * a FittedLine.
 */
#include "analysis/RegressSeries.h"

#include "common/DayNumber.h"

#include <algorithm>

namespace pondra {

namespace {
// Index of the first point on or after `day` (whole days); the last point's when none is.
int firstIndexFrom(const QList<QPointF> &points, double day)
{
    // The first point whose day is not before the whole day wins: for points on days 10, 11, 12,
    // 13 a date of 11.4 gives index 1. An empty list yields -1.
    const double whole = DayNumber::wholeDay(day);
    for (int i = 0; i < points.size(); ++i)
        if (points[i].x() >= whole)
            return i;
    return int(points.size()) - 1;
}
} // namespace

void TRegressSeries::Attach(const Source &source)
{
    m_source = source;
    if (!source)
        return;
    m_series = *source;
    const QList<QPointF> &points = source->points;
    if (!points.isEmpty()) {
        const analysis::Span dates = analysis::xSpan(points);
        m_startDate = dates.least;
        m_endDate = dates.most;
    }
    // The source is shared, so its owner also loses the zero-weight points; m_series was copied
    // first and still holds them.
    source->points.removeIf([](const QPointF &p) { return p.y() == 0.0; });
}

bool TRegressSeries::Recalculate()
{
    m_slope = 0.0;
    m_intercept = 0.0;
    // Each pass refits on what the filter left. A pass that removes nothing ends the loop, and a
    // removal that leaves too few points ends it in failure.
    for (;;) {
        if (!fitOnce()) {
            m_slope = 0.0;
            m_intercept = 0.0;
            // On failure drawLine is skipped, so points() keeps whatever it held before.
            return false;
        }
        if (!m_filter)
            break;
        const qsizetype removed = m_source->points.removeIf([this](const QPointF &p) {
            const double predicted = WeightAt(p.x());
            // With percent 10 and a predicted 200, points outside 180..220 are removed.
            return std::abs(p.y() - predicted) > m_filterPercent * predicted / 100.0;
        });
        if (removed == 0)
            break;
    }
    drawLine();
    return true;
}

bool TRegressSeries::fitOnce()
{
    if (!m_source || m_source->points.size() < 2)
        return false;
    const QList<QPointF> &points = m_source->points;
    m_startIndex = firstIndexFrom(points, m_startDate);
    m_endIndex = firstIndexFrom(points, m_endDate);
    // Both bounds are inclusive, so the range needs at least two points.
    if (m_endIndex <= m_startIndex)
        return false;

    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (int i = m_startIndex; i <= m_endIndex; ++i) {
        const double x = points[i].x(), y = points[i].y();
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    const double n = m_endIndex - m_startIndex + 1;
    const double denominator = n * sumXX - sumX * sumX;
    if (denominator == 0.0)  // every point on one day: no line through them
        return false;
    m_slope = (n * sumXY - sumX * sumY) / denominator;
    m_intercept = (sumY - m_slope * sumX) / n;
    return true;
}

void TRegressSeries::drawLine()
{
    const QList<QPointF> &points = m_source->points;
    QList<QPointF> &line = m_series.points;
    line.clear();
    line.reserve(points.size() + 2);
    for (const QPointF &p : points)
        line.append({p.x(), WeightAt(p.x())});
    // The two extra points carry the line out to weights 10 and 400; with a level line both land
    // on day 0. The stable sort then places them among the data by day.
    line.append({XForWeight(10.0), 10.0});
    line.append({XForWeight(400.0), 400.0});
    std::stable_sort(line.begin(), line.end(), [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
}

double TRegressSeries::XForWeight(double weight) const
{
    return m_slope == 0.0 ? 0.0 : (weight - m_intercept) / m_slope;
}

double TRegressSeries::SourceLastDate() const
{
    return m_source ? analysis::xSpan(m_source->points).most : 0.0;
}

double TRegressSeries::SourceSmallestWeight() const
{
    return m_source ? analysis::ySpan(m_source->points).least : 0.0;
}

double TRegressSeries::SourceLargestWeight() const
{
    return m_source ? analysis::ySpan(m_source->points).most : 0.0;
}

namespace analysis {

std::optional<double> FittedLine::dayOfWeight(double weight) const
{
    // Written as a negated test so that a NaN slope is refused as well. With slope 2 and intercept
    // -100, weight 300 gives day 200.
    if (!(slope > 0.0))
        return std::nullopt;
    return (weight - intercept) / slope;
}

QList<FittedLine> fitRecentLines(const TScaleRecords &records, const QList<int> &percents, int days,
                                 double factor)
{
    const int n = int(percents.size());
    QList<std::shared_ptr<PointSeries>> series(n);
    for (auto &s : series) {
        s = std::make_shared<PointSeries>();
        s->points.reserve(records.count());
    }
    for (const TScaleRecord &record : records) {
        const QList<int> weights = percentileWeights(record, percents);
        for (int j = 0; j < n; ++j)
            series[j]->points.append({record.Date, weights[j] * factor / 10.0});
    }
    const double last = records.LastDate();
    QList<FittedLine> lines(n);
    for (int j = 0; j < n; ++j) {
        TRegressSeries line;
        line.Attach(series[j]);
        line.SetEndDate(last);
        // Days count inclusively: a last date of 100 with 7 days starts at 94 and covers 94..100.
        line.SetStartDate(last - days + 1);
        // A failed fit leaves slope and intercept 0 in the stored line.
        line.Recalculate();
        lines[j] = {line.Slope(), line.Intercept(), line.StartDate(), line.EndDate()};
    }
    return lines;
}

} // namespace analysis
} // namespace pondra
