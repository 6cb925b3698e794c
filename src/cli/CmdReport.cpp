// pondra-cli report: every herd analysis as the window would show it, as tab-separated text.
#include "CliCommand.h"

#include "analysis/DailySummary.h"
#include "analysis/DataViewer.h"
#include "analysis/Distribution.h"
#include "analysis/FeedPhases.h"
#include "analysis/Formats.h"
#include "analysis/GridText.h"
#include "analysis/Growth.h"
#include "analysis/Inventory.h"
#include "analysis/MarketPredictor.h"
#include "analysis/RoomMonitor.h"
#include "analysis/Traffic.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"
#include "common/Texts.h"
#include "model/IniFile.h"
#include "animals/AnimalDatabase.h"
#include "gui/analysis/DayCharts.h"
#include "gui/analysis/GrowthCharts.h"
#include "gui/animals/PerformancePrintDialog.h"
#include "gui/animals/PerformanceView.h"
#include "reports/AnalysisReports.h"
#include "reports/GrowthReports.h"
#include "session/ScaleSelection.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <functional>
#include <map>

namespace pondra::cli {

namespace {

using namespace analysis;

// Everything a report starts from: the selected scales with their records and combined days,
// the whole data file, the units and today.
struct ReportInput {
    // Refers to the parsed command line, which must outlive this input. Each report reads its own
    // options from it only when run.
    const QCommandLineParser &parser;
    // Passed on to loadFeedPhases and to collectStrict when --scales is given.
    QString configFile;
    // Every record of the data file. growthChoices uses its first and last date, which can lie
    // beyond the selected scales' days.
    TScaleRecords dataFile;
    // Filled by selectScales. Each selected scale holds its own records.
    TScaleList scales;
    // Supplies the defaults for the units and the distribution bar width when no option overrides
    // them.
    AppSettings user;  // the user's settings, read once
    DisplayUnits units;
    // The current day unless --today overrides it in run().
    double today = 0.0;

    bool isSet(const char *name) const { return parser.isSet(QLatin1String(name)); }
    QString value(const char *name) const { return parser.value(QLatin1String(name)); }
};

// Builds the Error without throwing it. Callers throw it, so every message starts with the option,
// as in "--filter must be a whole number ...".
Error badOption(const QString &name, const QString &what)
{
    return Error(QStringLiteral("--%1 %2").arg(name, what));
}

double dayOf(const QString &name, const QString &text)
{
    // An ISO date is tried first and then the user's short date format, so both forms are accepted
    // on every date option.
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return DayNumber::fromDate(iso);
    if (const std::optional<double> day = parseShortDate(text))
        return *day;
    throw badOption(name, QStringLiteral("must be a date (yyyy-mm-dd or %1), not \"%2\"").arg(shortDateFormat(), text));
}

double numberOf(const QString &name, const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw badOption(name, QStringLiteral("must be a number, not \"%1\"").arg(text));
    return value;
}

// The range is inclusive and defaults to -1000000 through 1000000 unless a caller narrows it.
int wholeOf(const QString &name, const QString &text, int low = -1000000, int high = 1000000)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw badOption(name, QStringLiteral("must be a whole number from %1 to %2, not \"%3\"").arg(low).arg(high).arg(text));
    return value;
}

QList<double> numbersOf(const QString &name, const QString &text, int count)
{
    // Exactly `count` comma-separated parts are required, so "100,150,200" for a four-value option
    // is refused before any part is parsed. Each part is trimmed, so "100, 150" is read as two
    // numbers.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count)
        throw badOption(name, QStringLiteral("takes %1 numbers separated by commas").arg(count));
    QList<double> values;
    for (const QString &part : parts)
        values.append(numberOf(name, part.trimmed()));
    return values;
}

double dayOption(const ReportInput &in, const char *name, double fallback)
{
    // An absent option gives the fallback without parsing.
    return in.isSet(name) ? dayOf(QLatin1String(name), in.value(name)) : fallback;
}

int intOption(const ReportInput &in, const char *name, int fallback, int low = -1000000, int high = 1000000)
{
    // As with dayOption, the fallback of an absent option is returned without the range check.
    return in.isSet(name) ? wholeOf(QLatin1String(name), in.value(name), low, high) : fallback;
}

// A named choice of an option: its index in `names`.
int choiceOption(const ReportInput &in, const char *name, const QStringList &names, int fallback)
{
    if (!in.isSet(name))
        return fallback;
    // Matching is case-insensitive, and the index itself becomes the choice, so the order of
    // `names` decides which value each word selects. With the three names used by distribution,
    // "--data-type Hits" gives 2.
    const int index = int(names.indexOf(in.value(name).toLower()));
    if (index < 0)
        throw badOption(QLatin1String(name), QStringLiteral("must be one of: %1").arg(names.join(QStringLiteral(", "))));
    return index;
}

// The shown day: --day, which must be in the window's day list, or the newest day of it.
double shownDay(const ReportInput &in, const QStringList &dayList)
{
    // Without --day, the first entry of the day list is parsed as the newest day; an empty list
    // gives day 0.
    if (!in.isSet("day"))
        return dayList.isEmpty() ? 0.0 : parseShortDate(dayList.first()).value_or(0.0);
    const double day = dayOf(QStringLiteral("day"), in.value("day"));
    // A --day on which the scales have no data is an error rather than an empty report.
    if (indexOfDay(dayList, day) < 0)
        throw Error(QStringLiteral("The scales have no data of %1.").arg(formats::date(day)));
    // The time of day is dropped so that the result matches whole-day entries.
    return DayNumber::wholeDay(day);
}

QString number(double value)
{
    // Chart values are printed with two decimals.
    return formats::fixedNumber(value, 2);
}

// Chart series in long form: one row per point.
TextTable seriesTable(const QList<const PointSeries *> &series, const QString &xTitle, const QString &yTitle,
                      bool xIsDate)
{
    TextTable table;
    table.header = {QStringLiteral("Series"), xTitle, yTitle};
    // Long form: a series of 3 points gives 3 rows, each carrying the series title, so that all
    // series share the same three columns.
    for (const PointSeries *s : series)
        for (const QPointF &p : s->points)
            table.rows.append({s->title, xIsDate ? formats::date(p.x()) : number(p.x()), number(p.y())});
    return table;
}

QString withNotes(const TextTable &table, const QStringList &notes)
{
    QString text = gridText(table);
    // The notes follow the grid one per line; with no notes only the grid is returned.
    if (!notes.isEmpty())
        text += QLatin1Char('\n') + notes.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return text;
}

// ---- one function per analysis ----

// The distribution as the window draws it for the options.
struct DistributionRun {
    DistributionChoices choices;
    DistributionView view;
};

// Shared by the text and the printed distribution, so both read the same options.
DistributionRun distributionRun(const ReportInput &in)
{
    DistributionRun run;
    DistributionChoices &choices = run.choices;
    // The default bar width comes from the user's saved bin size and the weight factor.
    // --bar-width must lie between 1 and the largest width for that factor.
    choices.barWidth = intOption(in, "bar-width", initialBarWidth(in.user.DistFormBinSize, in.units.weightFactor), 1,
                                 largestBarWidth(in.units.weightFactor));
    choices.dataType = choiceOption(in, "data-type", {QStringLiteral("inventory"), QStringLiteral("percentage"),
                                                      QStringLiteral("hits")}, DistributionChoices::Inventory);
    choices.grouping = in.isSet("individual") ? DistributionChoices::Individual : DistributionChoices::Combined;
    // The shown day must be one of the distribution days of the selected scales.
    choices.day = shownDay(in, distributionDays(in.scales));
    DistributionExtents extents;
    run.view = drawDistribution(in.scales, choices, extents, in.units);
    return run;
}

QString distribution(const ReportInput &in)
{
    const DistributionRun run = distributionRun(in);
    QList<const PointSeries *> series;
    for (const PointSeries &s : run.view.series)
        series.append(&s);
    // The notes are the title lines, then the day, then every non-empty status text.
    QStringList notes = distributionTitle(in.scales).lines;
    notes.append(QStringLiteral("Distribution for %1").arg(formats::date(run.choices.day)));
    for (const QString &status : run.view.statusTexts)
        if (!status.isEmpty())
            notes.append(status);
    // The weight axis title heads the x column and the count axis title the y column. The x values
    // are printed as numbers, not dates.
    return withNotes(seriesTable(series, run.view.weightAxis.title, run.view.countAxis.title, false), notes);
}

GrowthChoices growthChoices(const ReportInput &in)
{
    GrowthChoices choices;
    // The two custom percentiles fill the Custom1 group and the one after it. Fractions are cut,
    // so 37.9 becomes 37.
    if (in.isSet("percentiles")) {
        const QList<double> custom = numbersOf(QStringLiteral("percentiles"), in.value("percentiles"), 2);
        for (int k = 0; k < 2; ++k)
            choices.groups[GrowthChoices::Custom1 + k] = {true, true, true, false, int(custom[k])};
    }
    if (in.isSet("filter")) {
        // Only the range 0 to 100 matters here; the fallback of 10 is never reached because the
        // option is set.
        choices.filterValue = intOption(in, "filter", 10, 0, 100);
        // Filtering is switched on for exactly the groups whose line is shown.
        for (GrowthGroup &group : choices.groups)
            group.filter = group.line;
    }
    // The order matters. Saved dates come first, then the show and fitting modes computed from
    // today and the data file's first and last dates. Only after that do the explicit date options
    // override what those steps set.
    restoreGrowthDates(choices, in.today);
    const double first = in.dataFile.FirstDate(), last = in.dataFile.LastDate();
    applyShowMode(choices, in.today, first, last);
    applyFittingMode(choices, in.today, first, last);
    // Either fit option switches to a date range, and a bound left out keeps the value the fitting
    // mode computed. The to-date is set first so that guardFromDate checks the from-date against
    // the final to-date.
    if (in.isSet("fit-from") || in.isSet("fit-to")) {
        choices.regressMode = GrowthChoices::DateRange;
        choices.regressTo = dayOption(in, "fit-to", choices.regressTo);
        choices.regressFrom = dayOption(in, "fit-from", choices.regressFrom);
        guardFromDate(choices.regressFrom, choices.regressTo);
    }
    // The same rule holds for the shown range.
    if (in.isSet("show-from") || in.isSet("show-to")) {
        choices.showMode = GrowthChoices::DateRange;
        choices.showTo = dayOption(in, "show-to", choices.showTo);
        choices.showFrom = dayOption(in, "show-from", choices.showFrom);
        guardFromDate(choices.showFrom, choices.showTo);
    }
    return choices;
}

QString growth(const ReportInput &in)
{
    const GrowthChoices choices = growthChoices(in);
    const GrowthChart chart = buildGrowth(in.scales, choices, in.units);
    // The notes are the caption, the fitting range and one ADG line for each visible regression
    // line.
    QStringList notes{chart.caption,
                      QStringLiteral("ADG's based upon date range of %1 to %2")
                          .arg(formats::date(choices.regressFrom), formats::date(choices.regressTo))};
    for (const TRegressSeries &line : chart.lines)
        if (line.visible())
            notes.append(adgText(line.title(), line.Slope(), in.units.weightUnit));
    return withNotes(growthTable(chart, choices), notes);
}

MarketForecast marketRun(const ReportInput &in)
{
    MarketChoices choices;
    // low and high default to 0 within the wide default range. Regress days and percentile also
    // default to 0, within 0 to 100000 and 0 to 100.
    choices.low = intOption(in, "low", 0);
    choices.high = intOption(in, "high", 0);
    choices.regressDays = intOption(in, "regress-days", 0, 0, 100000);
    choices.percentile = intOption(in, "percentile", 0, 0, 100);
    if (in.isSet("fixed-adg")) {
        choices.fixedADG = true;
        choices.fixedADGValue = numberOf(QStringLiteral("fixed-adg"), in.value("fixed-adg"));
    }
    // Forecast dates fall every 7 days by default; a step below 1 is refused.
    choices.dateStep = intOption(in, "step", 7, 1, 100000);
    choices.beginDate = dayOption(in, "begin", in.today);
    // The end defaults to four weeks after the begin date, which may itself come from --begin.
    // With --begin day D and no --end, the range is D to D + 28.
    choices.endDate = dayOption(in, "end", choices.beginDate + 28);
    // Here the second type is named "percent", unlike the "percentage" of the other analyses, and
    // there is no hits type.
    choices.dataType = choiceOption(in, "data-type", {QStringLiteral("inventory"), QStringLiteral("percent")},
                                    MarketChoices::Inventory);
    // Runs after every option is read, so it sees the final values.
    prepareMarketChoices(choices, in.today, in.units.weightFactor);
    return applyMarket(in.scales, choices, in.units);
}

QString market(const ReportInput &in)
{
    const MarketForecast forecast = marketRun(in);
    QStringList notes{forecast.caption};
    if (forecast.inventoryShown)
        notes.append(forecast.inventoryText);
    // The ADG printed is the one in forecast.choices as applyMarket returned it, not the raw
    // option.
    notes.append(QStringLiteral("ADG: %1 %2/day").arg(number(forecast.choices.fixedADGValue),
                                                     in.units.weightUnit));
    if (!forecast.gainNotice.isEmpty())
        notes.append(forecast.gainNotice);
    return withNotes(forecast.table, notes);
}

PhaseForecast phasesRun(const ReportInput &in)
{
    PhaseChoices choices;
    if (in.isSet("percentiles")) {
        // Three percentiles for the all, heavy and light lines in that order, cut to whole
        // numbers. Without the option the choices keep their defaults.
        const QList<double> p = numbersOf(QStringLiteral("percentiles"), in.value("percentiles"), 3);
        choices = {int(p[0]), int(p[1]), int(p[2]), 0};
    }
    // Set after the assignment above, so it applies whether or not --percentiles was given.
    choices.regressDays = intOption(in, "regress-days", 0, 0, 100000);
    // The feed phases are read from the configuration file named by --config.
    return applyPhases(in.scales, choices, loadFeedPhases(IniFile(in.configFile)), in.units);
}

QString phases(const ReportInput &in)
{
    const PhaseForecast forecast = phasesRun(in);
    const QString unit = in.units.weightUnit;
    // The three slopes print with one decimal.
    return withNotes(forecast.table, {forecast.caption,
                                      QStringLiteral("ADG All: %1 %2/day").arg(formats::fixedNumber(forecast.all.slope, 1), unit),
                                      QStringLiteral("ADG Heavy: %1 %2/day").arg(formats::fixedNumber(forecast.heavy.slope, 1), unit),
                                      QStringLiteral("ADG Light: %1 %2/day").arg(formats::fixedNumber(forecast.light.slope, 1), unit)});
}

DailySummaryChoices dailySummaryChoices(const ReportInput &in)
{
    DailySummaryChoices choices;
    if (in.isSet("thresholds")) {
        // The four thresholds are copied in order. applyThresholdDefaults then runs with the
        // weight factor whether or not they were given.
        const QList<double> t = numbersOf(QStringLiteral("thresholds"), in.value("thresholds"), 4);
        std::copy(t.begin(), t.end(), choices.thresholds.begin());
    }
    applyThresholdDefaults(choices, in.units.weightFactor);
    choices.dataType = choiceOption(in, "data-type", {QStringLiteral("inventory"), QStringLiteral("percentage"),
                                                      QStringLiteral("hits")}, DailySummaryChoices::Inventory);
    // The shown day must be among the combined days of the selected scales.
    choices.day = shownDay(in, in.scales.combined().DateList());
    return choices;
}

QString dailySummary(const ReportInput &in)
{
    const DailySummaryChoices choices = dailySummaryChoices(in);
    const DailySummaryView view = drawDailySummary(in.scales, choices, in.units);
    // The view's dataType indexes this list; an index outside it gives an empty column title
    // through QList::value.
    static const QStringList dataTypes{QStringLiteral("Inventory"), QStringLiteral("Percentage"), QStringLiteral("Hits")};
    TextTable table;
    table.header = {QStringLiteral("Group"), dataTypes.value(view.dataType)};
    // One row per bar: its caption and the value the bar keeps in its x coordinate.
    for (int g = 0; g < view.bars.points.size(); ++g)
        table.rows.append({view.barCaptions[g], QString::number(view.bars.points[g].x())});
    QStringList notes = view.title.lines;
    notes.append(QStringLiteral("Data for:  %1").arg(formats::date(choices.day)));
    if (view.inventoryShown)
        notes.append(QStringLiteral("Inventory: ") + view.inventoryText);
    return withNotes(table, notes);
}

TrafficChoices trafficChoices(const ReportInput &in)
{
    TrafficChoices choices;
    // The default weights come from the selected scales and the weight factor. --weights replaces
    // all four, cut to whole numbers.
    choices.shownWeights = initialGroupWeights(in.scales, in.units.weightFactor);
    if (in.isSet("weights")) {
        const QList<double> w = numbersOf(QStringLiteral("weights"), in.value("weights"), 4);
        for (int k = 0; k < 4; ++k)
            choices.shownWeights[k] = int(w[k]);
    }
    choices.dataType = choiceOption(in, "data-type", {QStringLiteral("inventory"), QStringLiteral("percentage"),
                                                      QStringLiteral("hits")}, TrafficChoices::Inventory);
    return choices;
}

QString traffic(const ReportInput &in)
{
    const TrafficView view = buildTraffic(in.scales, trafficChoices(in), in.units, true);
    QStringList notes{view.caption};
    if (!view.notice.isEmpty())
        notes.append(view.notice);
    return withNotes(view.table, notes);
}

QString inventory(const ReportInput &in)
{
    return withNotes(inventoryTable(in.scales), {scalesCaption(QStringLiteral("Inventory"), in.scales)});
}

DataViewChoices dataViewChoices(const ReportInput &in)
{
    DataViewChoices choices;
    // The increment defaults to 0.5 weight units.
    choices.increment = in.isSet("increment") ? numberOf(QStringLiteral("increment"), in.value("increment")) : 0.5;
    // Rows without hits are kept only with --include-zero.
    choices.includeZero = in.isSet("include-zero");
    choices.day = shownDay(in, in.scales.combined().DateList());
    return choices;
}

QString dataView(const ReportInput &in)
{
    const DataViewChoices choices = dataViewChoices(in);
    const DataView view = viewData(in.scales, choices, in.units);
    return withNotes(view.table, {view.caption, QStringLiteral("Data for %1").arg(formats::date(choices.day)),
                                  QStringLiteral("Total Hits: ") + view.totalHits,
                                  QStringLiteral("Weight Increment: %1 %2").arg(choices.increment).arg(in.units.weightUnit),
                                  QStringLiteral("Total # Animals: ") + view.inventory});
}

RoomChoices roomChoices(const ReportInput &in)
{
    RoomChoices choices;
    setRoomChartType(choices, choiceOption(in, "chart-type", {QStringLiteral("daily"), QStringLiteral("hourly")},
                                           RoomChoices::Daily));
    // A display preset. Either --from or --to replaces it with a date range below.
    choices.display = choiceOption(in, "display", {QStringLiteral("all"), QStringLiteral("1day"), QStringLiteral("2days"),
                                                   QStringLiteral("1week"), QStringLiteral("2weeks")}, RoomChoices::AllData);
    // A missing bound defaults to the combined first or last date of the selected scales.
    if (in.isSet("from") || in.isSet("to")) {
        choices.display = RoomChoices::DateRange;
        choices.showFrom = dayOption(in, "from", in.scales.combined().FirstDate());
        choices.showTo = dayOption(in, "to", in.scales.combined().LastDate());
    }
    // With --charts, each of the three charts is shown only if it is named, and other names are
    // ignored. Without the option the defaults stay.
    if (in.isSet("charts")) {
        const QStringList charts = in.value("charts").toLower().split(QLatin1Char(','));
        choices.temperature = charts.contains(QLatin1String("temperature"));
        choices.water = charts.contains(QLatin1String("water"));
        choices.visits = charts.contains(QLatin1String("visits"));
    }
    // setRoomPerAnimal returns a refusal text when values per animal cannot be shown, and that
    // text becomes the error.
    if (in.isSet("per-animal")) {
        const QString refusal = setRoomPerAnimal(choices, true);
        if (!refusal.isEmpty())
            throw Error(refusal);
    }
    return choices;
}

QString room(const ReportInput &in)
{
    const RoomChoices choices = roomChoices(in);
    const RoomCharts charts = roomCharts(in.scales, choices, in.units);
    // The visit data is written into the given folder before the table is built.
    if (in.isSet("visit-data"))
        writeVisitData(in.value("visit-data"), charts.visitData);
    const TextTable table = roomTable(in.scales.combined(), choices, in.units, charts.range);
    // The notes add the temperature axis range, such as "title: 60.00 - 85.00".
    return withNotes(table, {charts.caption, charts.temperatureAxis.title + QStringLiteral(": ")
                                                 + number(charts.temperatureAxis.minimum) + QStringLiteral(" - ")
                                                 + number(charts.temperatureAxis.maximum)});
}

// The printed reports, for --pdf, by kind.
using PrintedReport = std::function<reports::Report(const ReportInput &)>;

reports::Report printedInventory(const ReportInput &in)
{
    const QString title = QStringLiteral("Inventory");
    return reports::inventoryReport(title, scalesCaption(title, in.scales), inventoryTable(in.scales));
}

// Goes through distributionRun, so it reads the same options as the text distribution.
reports::Report printedDistribution(const ReportInput &in)
{
    const DistributionRun run = distributionRun(in);
    const QImage chart = gui::distributionImage(run.view, distributionTitle(in.scales), run.choices.barWidth);
    return reports::distributionReport({scalesCaption(tr("Animal Distribution"), in.scales), chart,
                                        formats::date(run.choices.day), run.view.statusTexts, run.choices.barWidth,
                                        in.units.weightUnit});
}

// The growth report's chart page, or with --table its table page.
reports::Report printedGrowth(const ReportInput &in)
{
    const GrowthChoices choices = growthChoices(in);
    const GrowthChart chart = buildGrowth(in.scales, choices, in.units);
    // --table picks the table page; otherwise the chart image and its notes are printed.
    if (in.isSet("table"))
        return reports::growthTableReport(chart.caption, growthTable(chart, choices));
    return reports::growthChartReport(chart.caption, gui::growthImage(chart), chart, choices, in.units.weightUnit);
}

reports::Report printedMarket(const ReportInput &in) { return reports::marketReport(marketRun(in), in.units.weightUnit); }

reports::Report printedPhases(const ReportInput &in) { return reports::phaseFeedReport(phasesRun(in)); }

reports::Report printedDailySummary(const ReportInput &in)
{
    const DailySummaryChoices choices = dailySummaryChoices(in);
    const DailySummaryView view = drawDailySummary(in.scales, choices, in.units);
    return reports::dailySummaryReport(view.caption, gui::dailySummaryImage(view), choices, view,
                                       formats::date(choices.day));
}

reports::Report printedTraffic(const ReportInput &in)
{
    const TrafficChoices choices = trafficChoices(in);
    const TrafficView view = buildTraffic(in.scales, choices, in.units, true);
    QStringList weights;
    // The shown group weights are printed as whole numbers.
    for (int weight : choices.shownWeights)
        weights.append(QString::number(weight));
    return reports::trafficReport(view.caption, gui::trafficImage(view), weights, view.table);
}

reports::Report printedDataView(const ReportInput &in)
{
    const DataViewChoices choices = dataViewChoices(in);
    const DataView view = viewData(in.scales, choices, in.units);
    return reports::dataViewReport(view.caption, formats::date(choices.day), view, QString::number(choices.increment),
                                   in.units.weightUnit);
}

// The room monitor's chart page, or with --table its table page.
reports::Report printedRoom(const ReportInput &in)
{
    const RoomChoices choices = roomChoices(in);
    const RoomCharts charts = roomCharts(in.scales, choices, in.units);
    // As with growth, --table picks the table page.
    if (in.isSet("table"))
        return reports::roomTableReport(charts.caption, roomTable(in.scales.combined(), choices, in.units, charts.range));
    return reports::roomChartReport(charts.caption, gui::roomImages(charts, choices));
}

const std::map<QString, PrintedReport> &printedReports()
{
    // Built on first use. Its keys are the kinds that --pdf accepts, the same nine as the text
    // reports.
    static const std::map<QString, PrintedReport> kinds{
        {QStringLiteral("inventory"), printedInventory},
        {QStringLiteral("distribution"), printedDistribution},
        {QStringLiteral("growth"), printedGrowth},
        {QStringLiteral("market"), printedMarket},
        {QStringLiteral("phases"), printedPhases},
        {QStringLiteral("daily-summary"), printedDailySummary},
        {QStringLiteral("traffic"), printedTraffic},
        {QStringLiteral("data-view"), printedDataView},
        {QStringLiteral("room"), printedRoom},
    };
    return kinds;
}

// The kind printed from the animal database rather than the scale data.
const QString AnimalPerformance = QStringLiteral("animal-performance");

const std::map<QString, std::function<QString(const ReportInput &)>> &textReports()
{
    // These keys decide which kinds `run` accepts, apart from animal-performance.
    static const std::map<QString, std::function<QString(const ReportInput &)>> kinds{
        {QStringLiteral("distribution"), distribution}, {QStringLiteral("growth"), growth},
        {QStringLiteral("market"), market},             {QStringLiteral("phases"), phases},
        {QStringLiteral("daily-summary"), dailySummary}, {QStringLiteral("traffic"), traffic},
        {QStringLiteral("inventory"), inventory},       {QStringLiteral("data-view"), dataView},
        {QStringLiteral("room"), room},
    };
    return kinds;
}

QStringList kindNames()
{
    QStringList names;
    // std::map keeps its keys sorted, so the help and error messages list the text kinds in that
    // order with animal-performance last.
    for (const auto &[name, run] : textReports())
        names.append(name);
    names.append(AnimalPerformance);
    return names;
}

// The scales of the report, each with its own records, and their combined days.
TScaleList selectScales(const TScaleList &all, const TScaleRecords &records, const ReportInput &in)
{
    // Without --scales every configured scale is taken. With it, each part must be a whole number,
    // and collectStrict also gets the configuration file.
    if (!in.isSet("scales"))
        return ScaleSelection::all(all).collect(all, records);
    QList<int> numbers;
    for (const QString &part : in.value("scales").split(QLatin1Char(',')))
        numbers.append(wholeOf(QStringLiteral("scales"), part.trimmed()));
    return ScaleSelection(numbers).collectStrict(all, records, in.configFile);
}

DisplayUnits unitsOf(const QCommandLineParser &parser, const AppSettings &user)
{
    // The weight and water unit texts go to DisplayUnits::fromSettings as given; only the
    // temperature unit is checked here.
    const QString weight = parser.isSet(QStringLiteral("weight-units")) ? parser.value(QStringLiteral("weight-units"))
                                                                         : user.WeightUnits;
    const QString water = parser.isSet(QStringLiteral("water-units")) ? parser.value(QStringLiteral("water-units"))
                                                                       : user.WaterUnits;
    int temperature = user.TempUnits;
    if (parser.isSet(QStringLiteral("temp-units"))) {
        const QString text = parser.value(QStringLiteral("temp-units")).toLower();
        if (text != QLatin1String("f") && text != QLatin1String("c"))
            throw badOption(QStringLiteral("temp-units"), QStringLiteral("must be F or C"));
        // Case-insensitive: "c" or "C" gives 1, and "f" or "F" gives 0.
        temperature = text == QLatin1String("c") ? 1 : 0;
    }
    return DisplayUnits::fromSettings(weight, temperature, water);
}

// ---- the animal performance report: one animal of the animal database ----

// --sections as the print options, or the options last chosen in the window.
reports::PerformanceSections performanceSections(const QCommandLineParser &parser, QSettings &user)
{
    // Without --sections, the options last saved by the window are read from the user's settings.
    if (!parser.isSet(QStringLiteral("sections")))
        return gui::loadPrintOptions(user);
    // All sections start off and each name turns one on, so "--sections summary,weight" prints
    // only those two. A name given twice changes nothing.
    reports::PerformanceSections sections{false, false, false, false, false};
    const std::map<QString, bool *> names{{QStringLiteral("summary"), &sections.summary},
                                          {QStringLiteral("daily"), &sections.daily},
                                          {QStringLiteral("consumption"), &sections.consumptionChart},
                                          {QStringLiteral("weight"), &sections.weightChart},
                                          {QStringLiteral("flag-offtest"), &sections.flagOffTest}};
    for (const QString &part : parser.value(QStringLiteral("sections")).split(QLatin1Char(','))) {
        const auto name = names.find(part.trimmed().toLower());
        if (name == names.end())
            throw badOption(QStringLiteral("sections"),
                            QStringLiteral("takes summary, daily, consumption, weight and flag-offtest, not \"%1\"").arg(part));
        *name->second = true;
    }
    return sections;
}

int animalPerformanceReport(const QCommandLineParser &parser, CliContext &ctx)
{
    // Reached before the --config and --data checks of run, so this report needs neither option.
    const QString folder = parser.value(QStringLiteral("db"));
    const QString id = parser.value(QStringLiteral("animal"));
    const QString pdf = parser.value(QStringLiteral("pdf"));
    // All three values are required, and an unset option reads as empty text.
    if (folder.isEmpty() || id.isEmpty() || pdf.isEmpty()) {
        ctx.err << "pondra-cli report: animal-performance needs --db FOLDER, --animal ID and --pdf FILE\n";
        return ExitCannotStart;
    }
    AnimalDatabase db;
    db.SetAnimalDataPath(folder, false);
    if (!QFile::exists(db.filePath(AnimalTable::TagTable)))
        throw Error(QStringLiteral("The folder \"%1\" holds no animal tables.").arg(folder));
    // Problems opening the tables are printed but do not stop the report.
    for (const QString &problem : db.OpenAnimalTables())
        ctx.err << "pondra-cli report: " << problem << '\n';
    // 0 when --scale is absent, which the help text calls any scale. A given scale must lie
    // between 1 and 255.
    const int scale = parser.isSet(QStringLiteral("scale"))
        ? wholeOf(QStringLiteral("scale"), parser.value(QStringLiteral("scale")), 1, 255)
        : 0;
    std::optional<AnimalId> animal;
    // The first animal whose id matches exactly is used.
    for (const AnimalId &a : performanceAnimals(db, scale)) {
        if (a.animal == id) {
            animal = a;
            break;
        }
    }
    if (!animal)
        throw Error(QStringLiteral("The tag table of \"%1\" has no animal \"%2\"%3.")
                        .arg(folder, id, scale > 0 ? QStringLiteral(" at scale %1").arg(scale) : QString()));
    const std::unique_ptr<QSettings> user = openUserSettings();
    // The units come from the user's settings unless options override them. Their weight factor
    // sets the fit's conversion and the default target weight.
    const DisplayUnits units = unitsOf(parser, LoadSettings(*user));
    FitOptions options;
    options.conv = units.weightFactor;
    options.targetWeight = gui::defaultTargetWeight(units.weightFactor);
    const gui::PerformanceView view = gui::performanceView(db, *animal, options, units.weightUnit);
    gui::performanceReport(view, performanceSections(parser, *user)).savePdf(pdf);
    ctx.out << "Wrote " << pdf << '\n';
    return ExitOk;
}

void declare(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("KIND"), kindNames().join(QStringLiteral(", ")));
    // A value name makes an option take a value; without one the option is a flag.
    auto option = [&](const char *name, const char *description, const char *valueName = nullptr) {
        parser.addOption(valueName ? QCommandLineOption(QLatin1String(name), QLatin1String(description),
                                                        QLatin1String(valueName))
                                   : QCommandLineOption(QLatin1String(name), QLatin1String(description)));
    };
    option("config", "The scale configuration file (required).", "INI");
    option("data", "The scale data file (required).", "FILE");
    option("scales", "Scale numbers to analyse, separated by commas (default: all).", "N,...");
    option("weight-units", "lbs or kgs (default: the user's setting).", "UNIT");
    option("temp-units", "F or C (default: the user's setting).", "UNIT");
    option("water-units", "Gallons or Liters (default: the user's setting).", "UNIT");
    option("today", "The day taken as today (default: today).", "DATE");
    option("pdf", "Write the analysis's printed report to this PDF file instead of the text.", "FILE");
    option("day", "distribution, daily-summary, data-view: the shown day (default: the newest).", "DATE");
    option("data-type", "inventory, percentage (percent for market) or hits.", "TYPE");
    option("bar-width", "distribution: bar width in weight units.", "N");
    option("individual", "distribution: one series per scale.");
    option("percentiles", "growth: the two custom percentiles; phases: all,heavy,light.", "P,...");
    option("filter", "growth: filter the lines at this percentage.", "PCT");
    option("fit-from", "growth: first day of the best-fit lines.", "DATE");
    option("fit-to", "growth: last day of the best-fit lines.", "DATE");
    option("show-from", "growth: first shown day.", "DATE");
    option("show-to", "growth: last shown day.", "DATE");
    option("table", "growth, room --pdf: print the table page instead of the chart page.");
    option("low", "market: low target weight.", "W");
    option("high", "market: high target weight.", "W");
    option("regress-days", "market, phases: days of growth the lines are fitted to.", "N");
    option("fixed-adg", "market: project with this fixed daily gain.", "ADG");
    option("percentile", "market: the percentile whose ADG is shown.", "P");
    option("begin", "market: first forecast date (default: today).", "DATE");
    option("end", "market: last forecast date (default: four weeks on).", "DATE");
    option("step", "market: days between forecast dates (default 7).", "N");
    option("thresholds", "daily-summary: Weight 1..4 in weight units.", "W,W,W,W");
    option("weights", "traffic: group weights Wt 1..4 in weight units (default: the first scale's).", "W,W,W,W");
    option("increment", "data-view: weight increment (default 0.5).", "W");
    option("include-zero", "data-view: keep rows without hits.");
    option("chart-type", "room: daily or hourly.", "TYPE");
    option("display", "room: all, 1day, 2days, 1week or 2weeks.", "RANGE");
    option("from", "room: first shown day.", "DATE");
    option("to", "room: last shown day.", "DATE");
    option("charts", "room: the shown charts, from temperature,water,visits.", "LIST");
    option("per-animal", "room: values per animal (daily charts only).");
    option("visit-data", "room: write \"VisitData.txt\" into this folder.", "FOLDER");
    option("db", "animal-performance: the folder of the animal tables.", "FOLDER");
    option("scale", "animal-performance: the animal's scale address (default: any).", "N");
    option("animal", "animal-performance: the animal id.", "ID");
    option("sections", "animal-performance: printed sections, from summary,daily,consumption,weight,flag-offtest "
                       "(default: as last chosen in the window).", "LIST");
}

int run(const QCommandLineParser &parser, CliContext &ctx)
{
    const QStringList args = parser.positionalArguments();
    // animal-performance is checked first because it is not among the text reports and needs other
    // options.
    if (args.size() == 1 && args.first() == AnimalPerformance)
        return animalPerformanceReport(parser, ctx);
    // Exactly one kind must be named, and it must be a text report.
    if (args.size() != 1 || !textReports().count(args.first())) {
        ctx.err << "pondra-cli report: name one analysis: " << kindNames().join(QStringLiteral(", ")) << '\n';
        return ExitCannotStart;
    }
    if (!parser.isSet(QStringLiteral("config")) || !parser.isSet(QStringLiteral("data"))) {
        ctx.err << "pondra-cli report: --config and --data are required\n";
        return ExitCannotStart;
    }
    // Fields in declaration order: the data file, scales and units start empty and are filled
    // below, and today starts as the current day.
    ReportInput in{parser, parser.value(QStringLiteral("config")), {}, {}, LoadSettings(*openUserSettings()), {},
                   DayNumber::today()};
    // Units are resolved before --today is parsed, so a bad unit option is reported first.
    in.units = unitsOf(parser, in.user);
    in.today = dayOption(in, "today", in.today);
    // Both files are checked for existence only after the options above have parsed.
    if (!QFile::exists(in.configFile))
        throw Error(QStringLiteral("The configuration file \"%1\" does not exist.").arg(in.configFile));
    const QString dataFile = parser.value(QStringLiteral("data"));
    if (!QFile::exists(dataFile))
        throw Error(QStringLiteral("The data file \"%1\" does not exist.").arg(dataFile));
    QString damage;
    try {
        in.dataFile.LoadFromFile(dataFile);
    } catch (const Error &e) {  // a damaged file keeps the records before the damage
        damage = e.message();
    }
    // Warnings from TakeOutOfCalendar go to stderr without changing the exit status.
    for (const QString &warning : in.dataFile.TakeOutOfCalendar())
        ctx.err << "pondra-cli report: " << warning << '\n';
    TScaleList all;
    // Every configured scale is loaded so that selectScales can pick from them.
    all.LoadFromIni(in.configFile);
    in.scales = selectScales(all, in.dataFile, in);
    // --pdf chooses the printed form. Every text kind also has a printed entry, so the lookup
    // finds every kind that gets this far.
    if (parser.isSet(QStringLiteral("pdf"))) {
        const auto printed = printedReports().find(args.first());
        if (printed == printedReports().end())
            throw Error(QStringLiteral("There is no printed report of %1.").arg(args.first()));
        const QString pdf = parser.value(QStringLiteral("pdf"));
        printed->second(in).savePdf(pdf);
        ctx.out << "Wrote " << pdf << '\n';
    } else {
        // at() finds the kind because it was checked against textReports at the start.
        ctx.out << textReports().at(args.first())(in);
    }
    // Both forms of the report are written before the damage is reported.
    if (damage.isEmpty())
        return ExitOk;
    // The report shows the records before the damage; the status says they are not all.
    ctx.err << "pondra-cli report: " << damage << '\n';
    return ExitFailure;
}

// Registers the command when this constant is initialized, with declare for its options and run as
// its runner.
const bool registered = registerCommand({QStringLiteral("report"),
                                         QStringLiteral("An analysis (distribution, growth, market, ...) as tab-separated text"),
                                         declare, run});

} // namespace
} // namespace pondra::cli
