#pragma once

#include "analysis/AnalysisTypes.h"

#include <memory>
#include <optional>

namespace pondra {

// A least-squares line (weight = slope × day + intercept) fitted to a point series over a date
// range; its slope is the average daily gain. Chart-free: a window draws points() as a line.
class TRegressSeries {
public:
    using Source = std::shared_ptr<analysis::PointSeries>;

    // Copies the source's points, title and visibility, takes its date span as the fitting
    // range, then removes the source's 0-weight points (this series keeps them until a fit).
    void Attach(const Source &source);
    const Source &source() const { return m_source; }

    void SetStartDate(double day) { m_startDate = day; }
    void SetEndDate(double day) { m_endDate = day; }
    double StartDate() const { return m_startDate; }
    double EndDate() const { return m_endDate; }
    int StartIndex() const { return m_startIndex; }
    int EndIndex() const { return m_endIndex; }

    // The outlier filter: with it on, points further than `percent` % from the line leave the
    // source and the fit is repeated.
    void SetFilter(bool on, int percent) { m_filter = on; m_filterPercent = percent; }

    // Fits the line; false (slope and intercept 0, points kept) when fewer than two points fall
    // into the range.
    bool Recalculate();

    double Slope() const { return m_slope; }
    double Intercept() const { return m_intercept; }
    double WeightAt(double day) const { return m_slope * day + m_intercept; }
    // The day on which the line reaches `weight`; 0 when the slope is 0.
    double XForWeight(double weight) const;

    double SourceLastDate() const;
    double SourceSmallestWeight() const;
    double SourceLargestWeight() const;

    const QString &title() const { return m_series.title; }
    bool visible() const { return m_series.visible; }
    void setVisible(bool visible) { m_series.visible = visible; }
    const QList<QPointF> &points() const { return m_series.points; }
    const analysis::PointSeries &series() const { return m_series; }

private:
    bool fitOnce();   // slope and intercept over the fitting range
    void drawLine();  // the line's points over the whole source and out to weights 10 and 400

    Source m_source;
    analysis::PointSeries m_series;
    double m_slope = 0.0;
    double m_intercept = 0.0;
    double m_startDate = 0.0;
    int m_startIndex = 0;
    double m_endDate = 0.0;
    int m_endIndex = 0;
    bool m_filter = false;
    int m_filterPercent = 10;
};

namespace analysis {

// A fitted line's values once its points are gone.
struct FittedLine {
    double slope = 0.0;
    double intercept = 0.0;
    double startDate = 0.0;
    double endDate = 0.0;

    // The day growing animals reach `weight`; nothing when they do not grow (no line, or a
    // level or falling one), as no later day can be promised then.
    std::optional<double> dayOfWeight(double weight) const;
};

// One line per percent over the percentile weights of the records' last `days` days (ending
// on the last record's date), as the predictors fit them.
QList<FittedLine> fitRecentLines(const TScaleRecords &records, const QList<int> &percents, int days,
                                 double factor);

} // namespace analysis
} // namespace pondra
