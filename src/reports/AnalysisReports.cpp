#include "reports/AnalysisReports.h"

#include <QCoreApplication>

namespace pondra::reports {

namespace {

// The printed columns of a table: the first `count`.
QStringList firstColumns(const QStringList &cells, qsizetype count) { return cells.mid(0, count); }

} // namespace

ReportFrame analysisFrame(const QString &title, const QString &caption, const QString &captionTitle)
{
    return {QCoreApplication::applicationName(), title, scalesLine(caption, captionTitle), QDate::currentDate()};
}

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

} // namespace pondra::reports
