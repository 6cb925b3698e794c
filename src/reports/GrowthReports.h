#pragma once

#include "analysis/AnalysisTypes.h"
#include "analysis/FeedPhases.h"
#include "analysis/Growth.h"
#include "analysis/MarketPredictor.h"
#include "reports/Report.h"

#include <QImage>

namespace pondra::reports {

// The printed reports of the distribution, growth and predictor windows. Each takes what its
// window shows (texts the core produced, the chart as an image) and only adds its headings.

struct DistributionPrint {
    QString caption;          // the window's caption
    QImage chart;
    QString day;              // the shown day's text
    QStringList statusTexts;  // the three quartile texts; all empty in individual mode
    int barWidth = 0;
    QString weightUnit;
};
Report distributionReport(const DistributionPrint &print);

// The chart page: the chart, the fitting range and the ADG of each shown group.
Report growthChartReport(const QString &caption, const QImage &chart, const analysis::GrowthChart &growth,
                         const analysis::GrowthChoices &choices, const QString &weightUnit);
// The table page: its heads (up to six columns) and rows.
Report growthTableReport(const QString &caption, const analysis::TextTable &table);
// "ADG All: %f %s/day", "ADG Heavies: …", "ADG Lights: …", "ADG %d%%: …" (the custom rows):
// the slope of each row whose points or line are shown.
QStringList growthAdgLines(const analysis::GrowthChart &growth, const analysis::GrowthChoices &choices,
                           const QString &weightUnit);

Report marketReport(const analysis::MarketForecast &forecast, const QString &weightUnit);
Report phaseFeedReport(const analysis::PhaseForecast &forecast);

} // namespace pondra::reports
