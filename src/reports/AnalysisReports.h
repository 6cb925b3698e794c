#pragma once

#include "analysis/AnalysisTypes.h"
#include "reports/Report.h"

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

} // namespace pondra::reports
