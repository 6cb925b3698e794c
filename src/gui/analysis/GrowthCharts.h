#pragma once

#include "analysis/Distribution.h"
#include "analysis/Growth.h"

#include <QImage>

namespace pondra::gui {

class ChartHost;

// The charts of the distribution and growth analyses, drawn from the core's results on a chart
// host: the windows show them, the printed reports (window and pondra-cli) render the same.

// The day's bars; each scale (or the combined data) keeps its colour in every window and report.
void drawDistributionChart(ChartHost &host, const analysis::DistributionView &view, const analysis::ChartTitle &title,
                           int barWidth);

// The five groups' points and best-fit lines, a colour per group.
void drawGrowthChart(ChartHost &host, const analysis::GrowthChart &chart);

// A chart drawn off screen for a printed report.
QImage distributionImage(const analysis::DistributionView &view, const analysis::ChartTitle &title, int barWidth);
QImage growthImage(const analysis::GrowthChart &chart);

} // namespace pondra::gui
