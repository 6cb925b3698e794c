/*
 * Builds the animal windows' reports from texts and images the windows already formatted. Each
 * function opens a Report framed by animalFrame and appends its content in print order.
 */
#include "reports/AnimalReports.h"

#include "common/Texts.h"

#include <QCoreApplication>

namespace pondra::reports {

namespace {

ReportFrame animalFrame(const QString &title)
{
    // No scales line, and the print date is today.
    return {QCoreApplication::applicationName(), title, {}, QDate::currentDate()};
}

} // namespace

Report animalPerformanceReport(const PerformanceSheet &sheet, const PerformanceSections &sections)
{
    Report report(animalFrame(tr("Animal Performance")));
    report.addLines({tr("Animal:") + QLatin1Char(' ') + sheet.animal, tr("Tag:") + QLatin1Char(' ') + sheet.tag,
                     tr("Feeder:") + QLatin1Char(' ') + sheet.feeder});
    report.addSpace(3);
    if (sections.summary) {
        QList<QStringList> rows;
        for (const auto &[caption, value] : sheet.summary)
            rows << QStringList{caption, value};
        // Caption and value columns are 70 mm and 50 mm wide; the second head is blank.
        report.addTable({tr("Summary Information"), {}}, rows, {70, 50});
    }
    if (sections.consumptionChart)
        report.addImage(sheet.consumptionChart, 80);
    if (sections.weightChart)
        report.addImage(sheet.weightChart, 80);
    if (sections.daily)
        report.addShadedTable(sheet.dailyHeads, sheet.dailyRows, sections.flagOffTest ? sheet.offTest : QList<bool>{});
    return report;
}

Report animalListReport(const QString &title, const QStringList &lines, const QStringList &heads,
                        const QList<QStringList> &rows)
{
    Report report(animalFrame(title));
    report.addLines(lines);
    report.addTable(heads, rows);
    return report;
}

} // namespace pondra::reports
