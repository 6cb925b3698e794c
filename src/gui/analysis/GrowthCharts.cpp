/*
 * Draws the distribution bars and the growth points and lines onto a ChartHost. Each draw first
 * clears the host's series, then sets the title and axes, adds the series and replots. coloured()
 * gives any series that lacks a colour or a name the palette colour and a "Series<n>" name for its
 * index. The two image functions run the same draw routines inside ChartHost::drawnImage at one
 * fixed size, so printed charts match the on-screen ones.
 */
#include "gui/analysis/GrowthCharts.h"

#include "gui/framework/ChartHost.h"
#include "gui/framework/SeriesColours.h"

#include <qcustomplot.h>

namespace pondra::gui {

namespace {

// Pixel size of every report image that distributionImage and growthImage render.
const QSize ReportChartSize(900, 560);

// Fills in only what the series lacks: the palette colour of its index and the name
// "Series<index>". For example, index 2 with an empty name becomes "Series2". The series is taken
// by value, so the caller's copy is not changed.
analysis::PointSeries coloured(analysis::PointSeries series, int index)
{
    if (series.colour.isEmpty())
        series.colour = paletteColour(index).name();
    if (series.name.isEmpty())
        series.name = QStringLiteral("Series%1").arg(index);
    return series;
}

} // namespace

void drawDistributionChart(ChartHost &host, const analysis::DistributionView &view, const analysis::ChartTitle &title,
                           int barWidth)
{
    host.clearSeries();
    host.setTitle(title);
    // Room for half a bar beyond the last one, so the heaviest bar is drawn whole.
    analysis::Axis weight = view.weightAxis;
    weight.maximum += barWidth / 2.0;
    analysis::Axis count = view.countAxis;
    // A flat count axis, such as 0..0 when there are no counts, is widened to one unit so the axis
    // never has a zero span.
    if (count.maximum <= count.minimum)
        count.maximum = count.minimum + 1;
    host.setAxes(weight, count);
    host.setLegendVisible(view.legendVisible);
    // The bars of one weight share 90% of barWidth. With barWidth 10 and 3 series, each bar is 3
    // wide. The max with 1 avoids dividing by zero when there are no series.
    const double width = barWidth * 0.9 / std::max<qsizetype>(1, view.series.size());
    // The scales' bars of one weight side by side, not on top of each other.
    auto *group = host.plot()->findChild<QCPBarsGroup *>();
    if (!group)
        group = new QCPBarsGroup(host.plot());
    group->clear();
    group->setSpacing(0);
    for (int i = 0; i < view.series.size(); ++i) {
        QCPBars *bars = host.addBars(coloured(view.series[i], i), width);
        // A single series stays out of the group, so its bars sit centred on their weights.
        if (view.series.size() > 1)
            bars->setBarsGroup(group);
    }
    host.replot();
}

void drawGrowthChart(ChartHost &host, const analysis::GrowthChart &chart)
{
    host.clearSeries();
    host.setTitle(chart.title);
    host.setAxes(chart.dateAxis, chart.weightAxis, AxisKind::Date);
    LineStyle points;
    points.draw = LineStyle::Points;
    LineStyle line;
    line.width = 2;
    for (int row = 0; row < analysis::GrowthChoices::Rows; ++row) {
        analysis::PointSeries shown = *chart.points[row];
        // A series gets a legend entry only when it is visible.
        shown.inLegend = shown.visible;
        host.addLine(coloured(shown, row), points);
        analysis::PointSeries fitted = chart.lines[row].series();
        // Fitted lines are named "Line<row>". GrowthWindow::lineRowOf and clicked use this prefix
        // to tell a clicked line from a clicked point, so the pattern must stay the same in both
        // places.
        fitted.name = QStringLiteral("Line%1").arg(row);
        fitted.inLegend = fitted.visible;
        host.addLine(coloured(fitted, row), line);
    }
    host.setLegendVisible(true);
    host.replot();
}

QImage distributionImage(const analysis::DistributionView &view, const analysis::ChartTitle &title, int barWidth)
{
    return ChartHost::drawnImage(ReportChartSize,
                                 [&](ChartHost &host) { drawDistributionChart(host, view, title, barWidth); });
}

QImage growthImage(const analysis::GrowthChart &chart)
{
    return ChartHost::drawnImage(ReportChartSize, [&](ChartHost &host) { drawGrowthChart(host, chart); });
}

} // namespace pondra::gui
