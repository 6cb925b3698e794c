#pragma once

#include "analysis/AnalysisTypes.h"
#include "analysis/DailySummary.h"
#include "analysis/DataViewer.h"
#include "reports/Report.h"

#include <QImage>

namespace pondra::reports {

// The printed reports of the analysis windows. Each copies what its window shows (the core's
// results, and the window's chart as an image); none computes anything but its headings. The
// windows preview them; pondra-cli writes them as PDF.

// The frame of an analysis report: the application, `title`, and the scales line taken from
// the window's caption "`captionTitle` - description - …".
ReportFrame analysisFrame(const QString &title, const QString &caption, const QString &captionTitle);

// Inventory: titled with the window's caption "`title` - …"; the date, the second column and at
// most six more.
Report inventoryReport(const QString &title, const QString &caption, const analysis::TextTable &table);

// The group ranges beside "Group 0" … "Group 4" from the four weight fields' texts: "0-w1",
// "w1-w2", "w2-w3", "w3-w4", "w4+".
QStringList groupRanges(const QStringList &weights);

// A chart image is left out when null.
Report dailySummaryReport(const QString &caption, const QImage &chart, const analysis::DailySummaryChoices &choices,
                          const analysis::DailySummaryView &view, const QString &dayText);
Report trafficReport(const QString &caption, const QImage &chart, const QStringList &weights,
                     const analysis::TextTable &table);
Report dataViewReport(const QString &caption, const QString &dayText, const analysis::DataView &view,
                      const QString &increment, const QString &weightUnit);
Report roomChartReport(const QString &caption, const QList<QImage> &charts);
Report roomTableReport(const QString &caption, const analysis::TextTable &table);

} // namespace pondra::reports
