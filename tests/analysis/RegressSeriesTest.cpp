/*
 * Checks TRegressSeries, which attaches to a point series, fits a straight line over a chosen day
 * range and can repeatedly drop points far from the line. Attach strips zero weights from the
 * source but keeps them in its own copy. Recalculate returns whether a line was fitted. After a
 * fit, the series' points run over the whole source and out to weights 10 and 400.
 */
#include "analysis/RegressSeries.h"

#include <gtest/gtest.h>

using namespace pondra;
using analysis::PointSeries;

namespace {
std::shared_ptr<PointSeries> seriesOf(const QList<QPointF> &points)
{
    auto series = std::make_shared<PointSeries>();
    series->title = QStringLiteral("Median");
    series->points = points;
    return series;
}

// A line weight = 2 × (day - 100) + 50 over the given days.
QList<QPointF> straight(std::initializer_list<int> days)
{
    QList<QPointF> points;
    for (int d : days)
        points.append({double(d), 2.0 * (d - 100) + 50.0});
    return points;
}
} // namespace

TEST(RegressSeries, AttachDropsZeroWeightsFromTheSourceOnlyAndTakesItsSpan)
{
    auto source = seriesOf({{100, 50}, {101, 0}, {102, 54}});
    TRegressSeries line;
    line.Attach(source);
    EXPECT_EQ(source->points.size(), 2);
    EXPECT_EQ(line.points().size(), 3) << "the copy keeps the 0-weight point until a fit";
    EXPECT_EQ(line.title(), QStringLiteral("Median"));
    EXPECT_EQ(line.StartDate(), 100);
    EXPECT_EQ(line.EndDate(), 102);
    ASSERT_TRUE(line.Recalculate());
    EXPECT_DOUBLE_EQ(line.Slope(), 2.0);
    // The fit through (100, 50) and (102, 54) has slope 2, so day 101 gives 52.
    EXPECT_DOUBLE_EQ(line.WeightAt(101), 52.0);
}

TEST(RegressSeries, FittingRangeEdges)
{
    struct Case {
        const char *what;
        QList<QPointF> points;
        double from, to;
        bool fitted;
        int startIndex, endIndex;
    } cases[] = {
        {"one point", straight({100}), 100, 100, false, 0, 0},
        {"a range selecting one point", straight({100, 101, 102}), 101, 101.9, false, 1, 1},
        {"To beyond the last point uses the last", straight({100, 101, 102}), 100, 500, true, 0, 2},
        {"From between two points starts at the later", straight({100, 103, 104, 106}), 101, 106, true, 1, 3},
        {"a From with a time of day counts its whole day", straight({100, 101, 102}), 101.7, 102, true, 1, 2},
    };
    for (const Case &c : cases) {
        TRegressSeries line;
        line.Attach(seriesOf(c.points));
        line.SetStartDate(c.from);
        line.SetEndDate(c.to);
        // Fewer than two points in the range gives no line. A From of 101 between days 100 and 103
        // starts at index 1, and a From of 101.7 is treated as day 101.
        EXPECT_EQ(line.Recalculate(), c.fitted) << c.what;
        EXPECT_EQ(line.StartIndex(), c.startIndex) << c.what;
        EXPECT_EQ(line.EndIndex(), c.endIndex) << c.what;
        if (c.fitted) {
            EXPECT_NEAR(line.Slope(), 2.0, 1e-9) << c.what;
        } else {
            EXPECT_EQ(line.Slope(), 0.0) << c.what;
        }
    }
}

TEST(RegressSeries, LineRunsOverTheWholeSourceAndOutToWeights10And400)
{
    TRegressSeries line;
    line.Attach(seriesOf(straight({100, 101, 102, 103})));
    line.SetStartDate(102);
    line.SetEndDate(103);
    ASSERT_TRUE(line.Recalculate());
    const QList<QPointF> &points = line.points();
    // Six points span the whole source and the two end weights: 2 × (x - 100) + 50 equals 10 at x
    // = 80 and 400 at x = 275, and weight 60 is reached at x = 105.
    ASSERT_EQ(points.size(), 6);
    EXPECT_DOUBLE_EQ(points.first().x(), 80.0);  // weight 10
    EXPECT_DOUBLE_EQ(points.first().y(), 10.0);
    EXPECT_DOUBLE_EQ(points.last().x(), 275.0);  // weight 400
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
    EXPECT_DOUBLE_EQ(line.XForWeight(60), 105.0);
}

TEST(RegressSeries, FlatLinePutsItsEndPointsAtDayZero)
{
    TRegressSeries line;
    line.Attach(seriesOf({{100, 50}, {101, 50}, {102, 50}}));
    ASSERT_TRUE(line.Recalculate());
    EXPECT_EQ(line.Slope(), 0.0);
    // With no slope there is no day for a given weight, so XForWeight gives 0 and both end points
    // land at day 0.
    EXPECT_EQ(line.XForWeight(10), 0.0);
    EXPECT_EQ(line.points().first(), QPointF(0, 10));
    EXPECT_EQ(line.points()[1], QPointF(0, 400));
}

TEST(RegressSeries, FilterRepeatsTheFitUntilNoPointIsRemoved)
{
    // Day 111 is the first outlier; only the fit without it shows day 110 to be one too.
    const QList<QPointF> line10 = straight({100, 101, 102, 103, 104, 105, 106, 107, 108, 109});
    QList<QPointF> points = line10;
    // The straight line gives 70 at day 110 and 72 at day 111, so these points lie 12 and 16 above
    // it.
    points.append({110, 82});
    points.append({111, 88});
    auto source = seriesOf(points);
    TRegressSeries line;
    line.Attach(source);
    line.SetFilter(true, 10);
    ASSERT_TRUE(line.Recalculate());
    // The removed points leave the attached source too, leaving the ten straight points with
    // intercept -150, since 2 × 100 - 150 = 50.
    EXPECT_EQ(source->points, line10) << "the outliers leave the point series as well";
    EXPECT_NEAR(line.Slope(), 2.0, 1e-9);
    EXPECT_NEAR(line.Intercept(), -150.0, 1e-6);

    TRegressSeries unfiltered;
    unfiltered.Attach(seriesOf(points));
    ASSERT_TRUE(unfiltered.Recalculate());
    EXPECT_GT(unfiltered.Slope(), 2.5);
}

TEST(RegressSeries, FilterLeavingFewerThanTwoPointsGivesNoLineAndKeepsTheCopy)
{
    auto source = seriesOf({{100, 50}, {101, 100}, {102, 50}, {103, 100}});
    TRegressSeries line;
    line.Attach(source);
    line.SetFilter(true, 1);
    // With a limit of 1, the zigzag between 50 and 100 leaves fewer than two points, so the fit
    // fails and both coefficients stay 0.
    EXPECT_FALSE(line.Recalculate());
    EXPECT_EQ(line.Slope(), 0.0);
    EXPECT_EQ(line.Intercept(), 0.0);
    EXPECT_EQ(line.points().size(), 4) << "the attached copy stays";
}

TEST(RegressSeries, SourceExtents)
{
    TRegressSeries line;
    line.Attach(seriesOf({{100, 50}, {101, 0}, {102, 40}, {103, 70}}));
    EXPECT_EQ(line.SourceLastDate(), 103);
    EXPECT_EQ(line.SourceSmallestWeight(), 40) << "0-weight points have left the source";
    EXPECT_EQ(line.SourceLargestWeight(), 70);
}
