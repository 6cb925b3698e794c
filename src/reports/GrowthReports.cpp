/*
 * Turns the contents of the distribution, growth, market and feed-phasing windows into Reports.
 * Each frame takes its scales line from the window caption through analysisFrame, with the report
 * title as the caption's leading part. Each function then adds the chart, heading lines built from
 * the window's choices, and the window's table, in that order.
 */
#include "reports/GrowthReports.h"

#include "analysis/Formats.h"
#include "common/Texts.h"
#include "reports/AnalysisReports.h"

namespace pondra::reports {

namespace {

// The chart grows by 30 units for every 67 characters of caption beyond the first 67: room for
// the longer title.
qreal distributionChartHeight(const QString &caption)
{
    constexpr qreal BaseMm = 110, StepMm = 8;
    // Adds 8 mm for each started run of 67 characters beyond the first 67: a 67-character caption
    // gives 110 mm, 68 characters give 118 mm and 140 characters give 126 mm.
    return BaseMm + StepMm * std::max<qsizetype>(0, (caption.size() - 1) / 67);
}

QString unitOrKgs(const QString &weightUnit)
{
    // Any unit other than "lbs" prints as "kgs".
    return weightUnit == QLatin1String("lbs") ? QStringLiteral("lbs") : QStringLiteral("kgs");
}

} // namespace

Report distributionReport(const DistributionPrint &print)
{
    const QString title = tr("Animal Distribution");
    Report report(analysisFrame(title, print.caption, title));
    report.addImage(print.chart, distributionChartHeight(print.caption));
    report.addLine(tr("Distribution for %1").arg(print.day));
    // Quartile texts print only when there are three and the third has text. Otherwise each status
    // still adds an empty line, so the bar size line keeps its place.
    const bool quartiles = print.statusTexts.size() == 3 && !print.statusTexts[2].isEmpty();
    for (const QString &status : print.statusTexts)
        report.addLine(quartiles ? QStringLiteral("%1 %2").arg(status, print.weightUnit) : QString());
    report.addLine(tr("Bar Size: %1 %2").arg(print.barWidth).arg(print.weightUnit));
    return report;
}

QStringList growthAdgLines(const analysis::GrowthChart &growth, const analysis::GrowthChoices &choices,
                           const QString &weightUnit)
{
    // Texts for the three fixed rows are marked for translation here and translated when used; the
    // rows after them are the custom percentiles.
    static const char *const fixed[] = {QT_TRANSLATE_NOOP("pondra", "ADG All: %1 %2/day"),
                                        QT_TRANSLATE_NOOP("pondra", "ADG Heavies: %1 %2/day"),
                                        QT_TRANSLATE_NOOP("pondra", "ADG Lights: %1 %2/day")};
    QStringList lines;
    for (int row = 0; row < analysis::GrowthChoices::Rows; ++row) {
        // A row counts as shown when either its points or its fitted line are visible; a hidden
        // row adds no line.
        if (!growth.points[row]->visible && !growth.lines[row].visible())
            continue;
        const QString slope = formats::twoDecimals(growth.lines[row].Slope());
        // Rows 0 to 2 take their fixed texts; row 3 and later name their percentile from the
        // choices.
        lines.append(row < 3 ? tr(fixed[row]).arg(slope, weightUnit)
                             : tr("ADG %1%: %2 %3/day").arg(choices.percentile(row)).arg(slope, weightUnit));
    }
    return lines;
}

Report growthChartReport(const QString &caption, const QImage &chart, const analysis::GrowthChart &growth,
                         const analysis::GrowthChoices &choices, const QString &weightUnit)
{
    const QString title = tr("Animal Growth");
    Report report(analysisFrame(title, caption, title));
    // Without a fixed height the chart spans the page width at its own aspect ratio.
    report.addImage(chart);
    report.addLine(tr("ADG's based upon date range of %1 to %2")
                       .arg(formats::date(choices.regressFrom), formats::date(choices.regressTo)));
    report.addLines(growthAdgLines(growth, choices, weightUnit));
    return report;
}

Report growthTableReport(const QString &caption, const analysis::TextTable &table)
{
    constexpr qsizetype PrintedColumns = 6;
    const QString title = tr("Animal Growth");
    Report report(analysisFrame(title, caption, title));
    QList<QStringList> rows;
    rows.reserve(table.rows.size());
    for (const QStringList &row : table.rows)
        rows.append(row.mid(0, PrintedColumns));
    report.addTable(table.header.mid(0, PrintedColumns), rows);
    return report;
}

Report marketReport(const analysis::MarketForecast &forecast, const QString &weightUnit)
{
    const analysis::MarketChoices &c = forecast.choices;
    const QString title = tr("Market Predictor");
    Report report(analysisFrame(title, forecast.caption, title));
    const QString unit = unitOrKgs(weightUnit);
    report.addLine(tr("Low:") + QLatin1Char(' ') + formats::twoDecimals(c.low) + QLatin1Char(' ') + unit);
    report.addLine(tr("High:") + QLatin1Char(' ') + formats::twoDecimals(c.high) + QLatin1Char(' ') + unit);
    // The fixed rate uses the raw weightUnit, while the Low and High lines use unitOrKgs.
    report.addLine(c.fixedADG ? tr("Predictions based upon fixed growth rate of %1 %2/day")
                                    .arg(formats::twoDecimals(c.fixedADGValue), weightUnit)
                              : tr("Predictions based upon past %1 days growth rate").arg(c.regressDays));
    report.addLine(tr("Date from: %1").arg(formats::date(c.beginDate)));
    report.addLine(tr("Date To: %1").arg(formats::date(c.endDate)));
    report.addLine(tr("Step: %1 days").arg(c.dateStep));
    if (forecast.inventoryShown)
        report.addLine(forecast.inventoryText);
    report.addTable(forecast.table.header, forecast.table.rows);
    return report;
}

// The six table columns are 16+58+22+30+30+30 = 186 mm wide, about the width inside letter paper's
// 15 mm margins; drawRow clips whatever passes the body's right edge.
Report phaseFeedReport(const analysis::PhaseForecast &forecast)
{
    const analysis::PhaseChoices &c = forecast.choices;
    const QString title = tr("Feed Phasing");
    Report report(analysisFrame(title, forecast.caption, title));
    report.addLine(tr("Growth based upon past %1 days growth rate").arg(c.regressDays));
    // The percentiles print in the order all, heavy, light, the same order as the ADG line below.
    report.addLine(tr("Percentiles") + QStringLiteral(":  %1  %2  %3").arg(c.percentAll).arg(c.percentHeavy).arg(c.percentLight));
    report.addLine(tr("ADG's") + QStringLiteral(":  %1  %2  %3").arg(formats::twoDecimals(forecast.all.slope),
                                                                      formats::twoDecimals(forecast.heavy.slope),
                                                                      formats::twoDecimals(forecast.light.slope)));
    // The description takes the room the number and weight do not need.
    report.addTable(forecast.table.header, forecast.table.rows, {16, 58, 22, 30, 30, 30});
    return report;
}

} // namespace pondra::reports
