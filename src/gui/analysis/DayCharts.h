#pragma once

#include "analysis/DailySummary.h"
#include "analysis/RoomMonitor.h"
#include "analysis/Traffic.h"

#include <QImage>
#include <QList>

#include <array>

namespace pondra::gui {

class ChartHost;

// The charts of the daily summary, traffic and room monitor, drawn from the core's results on
// chart hosts: the windows show them, the printed reports (window and pondra-cli) render the same.

// The sizes the printed reports copy the charts at.
inline constexpr QSize DayReportChartSize{700, 420};
inline constexpr QSize RoomReportChartSize{700, 260};

// The five groups as horizontal bars, each with its value.
void drawDailySummaryChart(ChartHost &host, const analysis::DailySummaryView &view);
// The five groups stacked per day.
void drawTrafficChart(ChartHost &host, const analysis::TrafficView &view);

// The room monitor's three charts: temperature, water and visits, in that order.
using RoomHosts = std::array<ChartHost *, 3>;
void drawRoomCharts(const RoomHosts &hosts, const analysis::RoomCharts &charts, const analysis::RoomChoices &choices);
// The printed charts of the room monitor, in the report's order: temperature, visits, water,
// each when shown.
QList<ChartHost *> printedRoomCharts(const RoomHosts &hosts, const analysis::RoomChoices &choices);

// The charts drawn off screen for a printed report.
QImage dailySummaryImage(const analysis::DailySummaryView &view);
QImage trafficImage(const analysis::TrafficView &view);
QList<QImage> roomImages(const analysis::RoomCharts &charts, const analysis::RoomChoices &choices);

} // namespace pondra::gui
