/*
 * Builds printable reports for the analysis views. Each function starts a Report with a frame
 * holding the application name, a title, a scales line and today's date, then adds charts, lines
 * and tables. Shared helpers skip missing charts, cut tables to their printed columns and turn
 * four weight thresholds into the five group ranges.
 */
#include "reports/AnalysisReports.h"
#include "common/NumberFormat.h"

#include <QCoreApplication>

namespace pondra::reports {

namespace {

// The printed columns of a table: the first `count`.
QStringList firstColumns(const QStringList &cells, qsizetype count) { return cells.mid(0, count); }

// A view without a chart adds nothing to the report.
void addChart(Report &report, const QImage &chart)
{
    if (!chart.isNull())
        report.addImage(chart);
}

// Translates under the "pondra::reports" context.
QString tr(const char *text) { return QCoreApplication::translate("pondra::reports", text); }

// "Title - description - …": the title is the caption's text before its first " - ".
QString captionTitle(const QString &caption) { return caption.section(QStringLiteral(" - "), 0, 0); }

} // namespace

// The frame is dated with the day the report is built.
ReportFrame analysisFrame(const QString &title, const QString &caption, const QString &captionTitle)
{
    return {QCoreApplication::applicationName(), title, scalesLine(caption, captionTitle), QDate::currentDate()};
}

// The caption serves as both the report title and the caption, and `title` supplies the caption
// title. Rows shorter than eight cells keep all their cells.
Report inventoryReport(const QString &title, const QString &caption, const analysis::TextTable &table)
{
    constexpr qsizetype PrintedColumns = 8;  // the date, the second column and six more
    Report report(analysisFrame(caption, caption, title));
    QList<QStringList> rows;
    rows.reserve(table.rows.size());
    for (const QStringList &row : table.rows)
        rows.append(firstColumns(row, PrintedColumns));
    report.addTable(firstColumns(table.header, PrintedColumns), rows);
    return report;
}

// Four thresholds give five ranges. For example, "10","20","30","40" give "0-10", "10-20",
// "20-30", "30-40" and "40+". A missing threshold reads as empty text.
QStringList groupRanges(const QStringList &weights)
{
    QStringList ranges{QStringLiteral("0-") + weights.value(0).trimmed()};
    for (int k = 1; k < 4; ++k)
        ranges.append(weights.value(k - 1).trimmed() + QLatin1Char('-') + weights.value(k).trimmed());
    ranges.append(weights.value(3).trimmed() + QLatin1Char('+'));
    return ranges;
}

Report dailySummaryReport(const QString &caption, const QImage &chart, const analysis::DailySummaryChoices &choices,
                          const analysis::DailySummaryView &view, const QString &dayText)
{
    Report report(analysisFrame(tr("Daily Summary"), caption, captionTitle(caption)));
    addChart(report, chart);
    report.addLine(tr("Data for:  %1").arg(dayText));
    QStringList weights;
    // Each threshold is printed with two decimals.
    for (double threshold : choices.thresholds)
        weights.append(formats::number(threshold, 2));
    const QStringList ranges = groupRanges(weights);
    QList<QStringList> rows;
    // The count column is the x value of bar g, left blank when there are fewer than five bars.
    for (int g = 0; g < 5; ++g)
        rows.append({tr("Group %1").arg(g), ranges[g],
                     g < view.bars.points.size() ? QString::number(view.bars.points[g].x()) : QString()});
    report.addTable({QString(), QString(), QString()}, rows);
    // The closing line names the kind of value shown: inventory, percentage or visits.
    if (view.dataType == analysis::DailySummaryChoices::Inventory)
        report.addLine(tr("Inventory of ") + view.inventoryText);
    else
        report.addLine(view.dataType == analysis::DailySummaryChoices::Percentage ? tr("Percentage Values")
                                                                                 : tr("Visits per group"));
    return report;
}

Report trafficReport(const QString &caption, const QImage &chart, const QStringList &weights,
                     const analysis::TextTable &table)
{
    Report report(analysisFrame(tr("Scale Traffic"), caption, captionTitle(caption)));
    addChart(report, chart);
    const QStringList ranges = groupRanges(weights);
    QList<QStringList> groups;
    for (int g = 0; g < 5; ++g)
        groups.append({tr("Group %1").arg(g), ranges[g]});
    // The group ranges table comes first, then the traffic table.
    report.addTable({QString(), QString()}, groups);
    report.addTable(table.header, table.rows);
    return report;
}

Report dataViewReport(const QString &caption, const QString &dayText, const analysis::DataView &view,
                      const QString &increment, const QString &weightUnit)
{
    Report report(analysisFrame(tr("Data Viewer"), caption, captionTitle(caption)));
    report.addLines({caption, tr("Data for %1").arg(dayText), tr("Total Hits: %1").arg(view.totalHits),
                     tr("Weight Increment: %1 %2").arg(increment, weightUnit),
                     tr("Total # Animals: %1").arg(view.inventory)});
    report.addTable(view.table.header, view.table.rows);
    return report;
}

// One image for each chart that is not null.
Report roomChartReport(const QString &caption, const QList<QImage> &charts)
{
    Report report(analysisFrame(tr("Room Monitor"), caption, captionTitle(caption)));
    for (const QImage &chart : charts)
        addChart(report, chart);
    return report;
}

Report roomTableReport(const QString &caption, const analysis::TextTable &table)
{
    Report report(analysisFrame(tr("Room Monitor"), caption, captionTitle(caption)));
    report.addTable(table.header, table.rows);
    return report;
}

} // namespace pondra::reports
