/*
 * Builds one animal's PerformanceView from the database and turns it into charts and a printed
 * report. performanceView reads the daily rows and the feed and weight totals, and fits the
 * best-fit line. The draw functions fill a ChartHost from that view, either on screen or off
 * screen through chartImage. performanceReport assembles the summary lines, chart images and daily
 * table into a sheet for reports::animalPerformanceReport. The display factor conv and the weight
 * unit travel in the view, so every figure drawn or printed is scaled the same way.
 */
#include "gui/animals/PerformanceView.h"

#include "common/NumberFormat.h"
#include "common/DayNumber.h"
#include "common/Texts.h"
#include "gui/animals/AnimalWindow.h"
#include "gui/framework/ChartHost.h"
#include "common/Units.h"

#include <QLocale>
#include <QTime>

namespace pondra::gui {

namespace {

const QSize ReportChartSize(1000, 500);


QString idTitle(const PerformanceView &view)
{
    return tr("ID %1").arg(view.animal ? view.animal->animal : QString());
}

// Draws into a throwaway host sized to ReportChartSize and renders it at that same size, so the
// image matches the layout the draw function computed and does not depend on any window.
template <class Draw> QImage chartImage(const PerformanceView &view, Draw draw)
{
    ChartHost host;
    host.resize(ReportChartSize);
    draw(host, view);
    return host.renderImage(ReportChartSize);
}

QList<QPair<QString, QString>> summaryLines(const PerformanceView &view)
{
    const FeedSummary &feed = view.feed;
    const WeightSummary &weight = view.weight;
    const std::optional<AnimalId> &animal = view.animal;
    // Dates are empty when the view has no animal, and the target line shows dashes when the fit
    // found no date for the target weight.
    return {{tr("Total Consumed:"), formats::number(feed.totalConsumed, 3)},
            {tr("Total Visits:"), QString::number(feed.totalVisits)},
            {tr("Total Occupancy:"), occupancyText(feed.totalOccupancy)},
            {tr("Start Date:"), animal ? AnimalWindow::dateText(animal->onTest) : QString()},
            {tr("End Date:"), animal ? AnimalWindow::dateText(animal->offTest) : QString()},
            {tr("Days On Test:"), QString::number(feed.daysOnTest)},
            {tr("Recorded Days:"), QString::number(feed.recordedDays)},
            {tr("Avg Daily Feed Intake:"), formats::number(feed.adfi, 3)},
            {tr("Weight Gain:"), formats::number(weight.gain, 1)},
            {tr("Avg Daily Gain:"), formats::number(weight.adg, 3)},
            {tr("Start Weight:"), formats::number(weight.startWeight, 1)},
            {tr("End Weight:"), formats::number(weight.endWeight, 1)},
            {tr("Feed Conversion:"), feedConversionText(view)},
            {tr("Reaches Target Weight"),
             view.fit.targetDate ? AnimalWindow::dateText(*view.fit.targetDate) : QStringLiteral("-----")}};
}

} // namespace

PerformanceView performanceView(const AnimalDatabase &db, const AnimalId &animal, const FitOptions &options,
                                const QString &weightUnit)
{
    PerformanceView view;
    view.animal = animal;
    view.conv = options.conv;
    view.weightUnit = weightUnit;
    view.days = dailyRowsOf(db, animal.feeder, animal.animal);
    view.feed = feedSummary(db, animal.feeder, animal.animal, options.conv);
    view.weight = weightSummary(db, animal.feeder, animal.animal, options.conv);
    view.fit = fitPerformance(view.days, options);
    return view;
}

double defaultTargetWeight(double conv) { return qRound(115 * conv); }

QString occupancyText(double seconds)
{
    // Rounds to whole seconds first; %3lld pads the hours, %2.2lld zero-fills minutes and seconds,
    // and trimmed drops the padding, so 65 seconds gives "  0:01:05", then "0:01:05".
    const qint64 s = qRound64(seconds);
    return QString::asprintf("%3lld:%2.2lld:%2.2lld", s / 3600, s / 60 % 60, s % 60).trimmed();
}

QString dailyOccupancy(double seconds)
{
    // int() cuts off fractions of a second; 3725 seconds gives "01:02:05".
    return QTime(0, 0).addSecs(int(seconds) % DayNumber::SecondsPerDay).toString(QStringLiteral("hh:mm:ss"));
}

QString feedConversionText(const PerformanceView &view) { return formats::number(feedConversion(view.feed, view.weight), 3); }

analysis::PointSeries bestFitSeries(const PerformanceFit &fit, const QString &name, const QString &title)
{
    analysis::PointSeries line;
    line.name = name;
    line.title = title;
    // Two points are enough for a straight line: y = slope × day + intercept at the line's first
    // and last day.
    if (fit.line)
        for (double day : {fit.line->startDate, fit.line->endDate})
            line.points << QPointF(day, fit.line->slope * day + fit.line->intercept);
    return line;
}

void drawWeightChart(ChartHost &host, const PerformanceView &view)
{
    const PerformanceFit &fit = view.fit;
    host.clearSeries();
    host.setTitle({{idTitle(view)}, 12});
    // The weight axis is fixed at 0 to 150 × conv, so with conv 1 it spans 0–150 whatever the
    // animal weighs.
    host.setAxes({tr("Date"), 0, 0, true}, {tr("Weight (%1)").arg(view.weightUnit), 0, 150 * view.conv, true},
                 AxisKind::Date);
    analysis::PointSeries points = fit.points;
    points.title = idTitle(view);
    LineStyle dots;
    dots.draw = LineStyle::Points;
    host.addLine(points, dots);
    if (fit.line) {
        LineStyle dashed;
        dashed.dashed = true;
        host.addLine(bestFitSeries(fit, QStringLiteral("BestFit"), tr("Best-Fit Line")), dashed);
    }
    if (!fit.misreads.isEmpty()) {
        analysis::PointSeries misreads;
        misreads.name = QStringLiteral("Misreads");
        misreads.title = tr("Likely misreads");
        misreads.colour = QStringLiteral("red");
        // Misreads are held as dates, so each plotted point's day number is turned back into a
        // date to pick the points marked in red with larger dots.
        for (const QPointF &p : std::as_const(fit.points.points))
            if (fit.misreads.contains(DayNumber::toDate(p.x())))
                misreads.points << p;
        LineStyle marks;
        marks.draw = LineStyle::Points;
        marks.pointSize = 10;
        host.addLine(misreads, marks);
    }
    host.replot();
}

void drawConsumptionChart(ChartHost &host, const PerformanceView &view)
{
    host.clearSeries();
    host.setTitle({{tr("Consumption")}, 12});
    host.setAxes({tr("Date"), 0, 0, true}, {tr("Consumed (%1)").arg(view.weightUnit), 0, 6 * view.conv, true},
                 AxisKind::Date);
    analysis::PointSeries consumed;
    consumed.name = QStringLiteral("Consumed");
    consumed.title = tr("Consumed");
    // view.days is newest first, so walking it backwards adds bars oldest first; each consumed
    // value is divided by 1000 and then scaled, so 2500 with conv 1 plots as 2.5.
    for (auto it = view.days.crbegin(); it != view.days.crend(); ++it)
        consumed.points << QPointF(DayNumber::fromDate(it->date), it->consumed / 1000.0 * view.conv);
    host.addBars(consumed, 0.8);
    host.replot();
}

reports::Report performanceReport(const PerformanceView &view, const reports::PerformanceSections &sections)
{
    reports::PerformanceSheet sheet;
    if (view.animal) {
        sheet.animal = view.animal->animal;
        sheet.tag = view.animal->tag;
        sheet.feeder = QString::number(view.animal->feeder);
    }
    sheet.summary = summaryLines(view);
    // Charts are rendered only for the sections asked for; the daily rows and off-test flags are
    // always filled and handed on with the sections.
    if (sections.consumptionChart)
        sheet.consumptionChart = chartImage(view, drawConsumptionChart);
    if (sections.weightChart)
        sheet.weightChart = chartImage(view, drawWeightChart);
    sheet.dailyHeads = QStringList{tr("Date"), tr("Visits"), tr("Occupancy"), tr("Weight")};
    for (const DailyRow &day : view.days) {
        sheet.dailyRows << QStringList{AnimalWindow::dateText(day.date), QString::number(day.visits),
                                       dailyOccupancy(day.occupancy), formats::number(Units::displayWeight(day.weight, view.conv), 1)};
        // One flag per daily row, true where the row's onTest is 0, kept in step with dailyRows by
        // appending in the same loop.
        sheet.offTest << (day.onTest == 0);
    }
    return reports::animalPerformanceReport(sheet, sections);
}

} // namespace pondra::gui
