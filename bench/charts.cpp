// Speed of the analysis windows' chart and table on the largest content they show: the room
// monitor's 10-minute values over three years (157,680 points and rows), offscreen.
#include "analysis/GridText.h"
#include "analysis/Formats.h"
#include "gui/framework/ChartHost.h"
#include "gui/framework/TableView.h"

#include "GuiBenchmarkMain.h"

#include <QApplication>
#include <QPixmap>
#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace pondra;

constexpr int Slots = 1095 * 144;
constexpr double FirstDay = 44562.0;  // 1 January 2022

analysis::PointSeries hourlySeries()
{
    analysis::PointSeries series;
    series.name = series.title = QStringLiteral("Temperature");
    series.points.reserve(Slots);
    for (int i = 0; i < Slots; ++i)
        series.points.append({FirstDay + i / 144.0, 60.0 + 10.0 * std::sin(i / 144.0)});
    return series;
}

analysis::TextTable hourlyTable()
{
    analysis::TextTable table;
    table.header = {QStringLiteral("Date "), QStringLiteral("Inventory"), QStringLiteral("Visits"),
                    QStringLiteral("Water"), QStringLiteral("Temp. (°F)")};
    table.rows.reserve(Slots);
    for (int i = 0; i < Slots; ++i)
        table.rows.append({formats::dateTime(FirstDay + i / 144.0), QStringLiteral("40"), QString::number(i % 7),
                           QString::number(i % 11), QString::number(60 + i % 10)});
    return table;
}

// Series in, axes set, drawn once: what a window pays to show a new content.
void BM_ChartDrawHourlySeries(benchmark::State &state)
{
    const analysis::PointSeries series = hourlySeries();
    gui::ChartHost host;
    host.resize(900, 300);
    host.show();
    for (auto _ : state) {
        host.clearSeries();
        host.setAxes({QString(), FirstDay, FirstDay + 1095, false}, {QStringLiteral("Temperature (°F)"), 0, 100, false},
                     gui::AxisKind::Date);
        host.addLine(series);
        host.replot();
        benchmark::DoNotOptimize(host.plot()->graphCount());
    }
}
BENCHMARK(BM_ChartDrawHourlySeries)->Unit(benchmark::kMillisecond);

// Redrawing the drawn chart, as a zoom or pan step does, with lines of 1 and 2 pixels.
void BM_ChartReplotHourlySeries(benchmark::State &state)
{
    gui::ChartHost host;
    host.resize(900, 300);
    host.show();
    host.setAxes({QString(), FirstDay, FirstDay + 1095, false}, {QStringLiteral("Temperature (°F)"), 0, 100, false},
                 gui::AxisKind::Date);
    gui::LineStyle style;
    style.width = double(state.range(0));
    host.addLine(hourlySeries(), style);
    for (auto _ : state)
        host.plot()->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_ChartReplotHourlySeries)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same values as bars (the room monitor's visits), drawn once.
void BM_ChartBarsHourlySeries(benchmark::State &state)
{
    const analysis::PointSeries series = hourlySeries();
    gui::ChartHost host;
    host.resize(900, 300);
    host.show();
    host.setAxes({QString(), FirstDay, FirstDay + 1095, false}, {QStringLiteral("Visits"), 0, 100, false},
                 gui::AxisKind::Date);
    for (auto _ : state) {
        host.clearSeries();
        host.addBars(series, 1.0 / 144.0);
        host.replot();
    }
}
BENCHMARK(BM_ChartBarsHourlySeries)->Unit(benchmark::kMillisecond);

// The read-out of the point under the mouse, run on every mouse move.
void BM_ChartReadout(benchmark::State &state)
{
    gui::ChartHost host;
    host.resize(900, 300);
    host.show();
    host.setAxes({QString(), FirstDay, FirstDay + 1095, false}, {QStringLiteral("Temperature (°F)"), 0, 100, false},
                 gui::AxisKind::Date);
    host.addLine(hourlySeries());
    host.replot();
    const QPoint centre = host.plot()->axisRect()->rect().center();
    for (auto _ : state)
        benchmark::DoNotOptimize(host.readoutAt(centre));
}
BENCHMARK(BM_ChartReadout)->Unit(benchmark::kMicrosecond);

// A new table in the view and its first paint.
void BM_TableShowHourlyRows(benchmark::State &state)
{
    const analysis::TextTable table = hourlyTable();
    gui::TableView view;
    view.resize(700, 400);
    view.show();
    for (auto _ : state) {
        view.setTable(table);
        benchmark::DoNotOptimize(view.grab().width());
    }
}
BENCHMARK(BM_TableShowHourlyRows)->Unit(benchmark::kMillisecond);

void BM_CsvTextHourlyRows(benchmark::State &state)
{
    const analysis::TextTable table = hourlyTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::csvText(table).size());
}
BENCHMARK(BM_CsvTextHourlyRows)->Unit(benchmark::kMillisecond);

} // namespace

PONDRA_GUI_BENCHMARK_MAIN()
