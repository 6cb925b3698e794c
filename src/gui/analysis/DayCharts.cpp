/*
 * Draws the daily summary, traffic and room monitor charts onto ChartHost objects from views the
 * analysis code has already computed. Each draw function clears the host's series, sets title and
 * axes, adds the data and calls replot last. The image functions run the same draw functions on
 * hosts made off screen at the fixed report sizes, so a printed chart is drawn by the same code as
 * the window's.
 */
#include "gui/analysis/DayCharts.h"

#include "gui/framework/ChartHost.h"

#include <algorithm>

namespace pondra::gui {

using namespace analysis;

void drawDailySummaryChart(ChartHost &host, const DailySummaryView &view)
{
    host.clearSeries();
    host.setTitle(view.title);
    host.setLegendVisible(false);
    // Room to the right of the longest bar for its value.
    const Axis valueAxis{QString(), 0.0, std::max(1.0, xSpan(view.bars.points).most * 1.15), false};
    // Five categories sit at 0 to 4, with half a unit of padding on each side so the end bars are
    // not cut.
    const Axis groupAxis{QString(), -0.5, 4.5, false};
    host.setXAxis(valueAxis);
    host.setYAxis(groupAxis, AxisKind::Categories, view.barCaptions);
    // Axes and captions are set even when nothing is drawn, so an empty chart still shows the five
    // group names.
    if (view.drawn) {
        BarStyle style;
        style.orientation = Qt::Horizontal;
        style.pointColours = view.barColours;
        style.valueLabels = true;
        host.addBars(view.bars, style);
    }
    host.replot();
}

void drawTrafficChart(ChartHost &host, const TrafficView &view)
{
    host.clearSeries();
    host.setTitle(view.title);
    host.setAxes(view.dateAxis, view.valueAxis, AxisKind::Date);
    host.addStackedBars({view.series.begin(), view.series.end()}, 0.8);
    host.setLegendVisible(view.legendVisible);
    host.replot();
}

void drawRoomCharts(const RoomHosts &hosts, const RoomCharts &charts, const RoomChoices &choices)
{
    const double barWidth = choices.chartType == RoomChoices::Hourly ? 0.8 / 144 : 0.8;
    const Axis valueAxes[] = {charts.temperatureAxis, charts.waterAxis, charts.visitsAxis};
    // The third host, visits, gets no lines; its bars are added after the loop.
    const QList<const PointSeries *> lines[] = {{&charts.highTemperature, &charts.lowTemperature}, {&charts.water}, {}};
    for (int k = 0; k < 3; ++k) {
        hosts[k]->clearSeries();
        hosts[k]->setCrosshairEnabled(choices.crosshairs);
        hosts[k]->setAxes(charts.dateAxis, valueAxes[k], AxisKind::Date);
        for (const PointSeries *line : lines[k])
            hosts[k]->addLine(*line);
    }
    hosts[2]->addBars(charts.visits, barWidth);
    // Only the temperature chart's legend is switched by the charts; the others keep whatever the
    // host had.
    hosts[0]->setLegendVisible(charts.temperatureLegend);
    for (ChartHost *host : hosts)
        host->replot();
}

QList<ChartHost *> printedRoomCharts(const RoomHosts &hosts, const RoomChoices &choices)
{
    // The order here is temperature, visits, water, which is not the hosts' order in the array.
    QList<ChartHost *> printed;
    if (choices.temperature)
        printed.append(hosts[0]);
    if (choices.visits)
        printed.append(hosts[2]);
    if (choices.water)
        printed.append(hosts[1]);
    return printed;
}

QImage dailySummaryImage(const DailySummaryView &view)
{
    return ChartHost::drawnImage(DayReportChartSize, [&](ChartHost &host) { drawDailySummaryChart(host, view); });
}

QImage trafficImage(const TrafficView &view)
{
    return ChartHost::drawnImage(DayReportChartSize, [&](ChartHost &host) { drawTrafficChart(host, view); });
}

QList<QImage> roomImages(const RoomCharts &charts, const RoomChoices &choices)
{
    // Stack hosts: every image is rendered before they go out of scope at return.
    ChartHost temperature, water, visits;
    const RoomHosts hosts{&temperature, &water, &visits};
    for (ChartHost *host : hosts)
        host->resize(RoomReportChartSize);
    drawRoomCharts(hosts, charts, choices);
    QList<QImage> images;
    for (ChartHost *host : printedRoomCharts(hosts, choices))
        images.append(host->renderImage(RoomReportChartSize));
    return images;
}

} // namespace pondra::gui
