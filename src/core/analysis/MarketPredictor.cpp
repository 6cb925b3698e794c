/*
 * Forecasts, for dates stepping from a begin date to an end date, how many animals fall under,
 * within and over a market weight window. prepareMarketChoices fills defaults and moves the dates
 * forward. applyMarket fits one line per percentile index over recent days and projects every
 * percentile's weight for each date. underOver and marketCells then turn those weights into the
 * table's counts or percents, and percentileOfCell maps a clicked percent cell back to a
 * percentile.
 */
#include "analysis/MarketPredictor.h"

#include "analysis/Formats.h"
#include "common/Texts.h"

#include <algorithm>
#include <numeric>

namespace pondra::analysis {

void prepareMarketChoices(MarketChoices &choices, double today, double factor)
{
    if (choices.dateStep < 1)
        choices.dateStep = 7;
    const double span = std::trunc(choices.endDate - choices.beginDate);
    // E.g. begin 100, today 110, step 7: two whole steps make begin 114, and the end keeps its
    // distance from the begin through span.
    if (today > choices.beginDate)  // whole steps up to the first date not before today
        choices.beginDate += std::ceil((today - choices.beginDate) / choices.dateStep) * choices.dateStep;
    choices.endDate = choices.beginDate + span;
    if (choices.low == 0 && choices.high == 0) {  // the pound defaults, converted
        constexpr double PoundsPerKg = 2.2;
        // E.g. with factor 1, 250 / 2.2 gives 113 and 270 / 2.2 gives 122; the small addend keeps
        // a product that should be whole from truncating to one below.
        choices.low = int(250 / PoundsPerKg * factor + 1e-9);
        choices.high = int(270 / PoundsPerKg * factor + 1e-9);
    }
    if (choices.percentile == 0)
        choices.percentile = 50;
    if (choices.regressDays == 0)
        choices.regressDays = 7;
    // Any type other than Percent becomes Inventory.
    if (choices.dataType != MarketChoices::Percent)
        choices.dataType = MarketChoices::Inventory;
}

UnderOver underOver(const std::array<double, PercentileLines> &weights, double low, double high)
{
    UnderOver counts;
    // under ends as the highest index j, from 2 up, whose weights up to j all lie at or below low;
    // over is 99 minus the lowest index reached by the unbroken run from 99 down whose weights
    // reach high.
    for (int j = 2; j <= 100 && low >= weights[j]; ++j)
        counts.under = j;
    for (int k = 99; k >= 0 && high <= weights[k]; --k)
        counts.over = 99 - k;
    return counts;
}

std::array<qint64, 3> marketCells(UnderOver counts, int dataType, qint64 inventory)
{
    if (dataType == MarketChoices::Percent)
        return {counts.under, 100 - counts.over - counts.under, counts.over};
    // E.g. inventory 200 with 10 under and 20 over gives 20, 140 and 40; OK takes the remainder so
    // the three always sum to the inventory despite integer division.
    const qint64 under = counts.under * inventory / 100;
    const qint64 over = counts.over * inventory / 100;
    return {under, inventory - over - under, over};
}

std::optional<int> percentileOfCell(int column, const QString &cell, int dataType)
{
    if (dataType != MarketChoices::Percent || column < 1 || column > 3)
        return std::nullopt;
    bool ok = false;
    const int value = cell.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A percent cell's value becomes its complement, e.g. "30" gives 70; other columns, the
    // Inventory type and non-numeric text give nothing.
    return 100 - value;
}


MarketForecast applyMarket(const TScaleList &scales, MarketChoices choices, const DisplayUnits &units)
{
    MarketForecast forecast;
    if (choices.dateStep < 1)
        choices.dateStep = 7;
    if (!(choices.beginDate < choices.endDate))
        choices.endDate = choices.beginDate + 7;
    const int percentile = std::clamp(choices.percentile, 0, 100);

    const TScaleRecords &records = scales.combined();
    QList<int> percents(PercentileLines);
    std::iota(percents.begin(), percents.end(), 0);
    const QList<FittedLine> lines = fitRecentLines(records, percents, choices.regressDays, units.weightFactor);
    std::copy(lines.begin(), lines.end(), forecast.lines.begin());
    const double last = records.LastDate();
    const QList<int> lastWeights = records.isEmpty()
        ? QList<int>(PercentileLines, 0) : percentileWeights(records.at(records.count() - 1), percents);

    // E.g. begin 100, end 128, step 7: four whole steps plus the begin give five dates, 100 to
    // 128, capped at MaxForecastRows.
    const int rows = int(std::min<double>(std::trunc((choices.endDate - choices.beginDate) / choices.dateStep) + 1,
                                          MaxForecastRows));
    for (int i = 0; i < rows; ++i) {
        const double day = choices.beginDate + double(i) * choices.dateStep;
        std::array<double, PercentileLines> weights;
        for (int j = 0; j < PercentileLines; ++j) {
            // With Fixed ADG, days after the last record grow from that record's weight at this
            // percentile by the fixed daily gain; earlier days still use the fitted line.
            if (choices.fixedADG && day > last)
                weights[j] = choices.fixedADGValue * (day - last) + units.weight(lastWeights[j]);
            else
                weights[j] = forecast.lines[j].slope * day + forecast.lines[j].intercept;
        }
        forecast.dates.append(day);
        forecast.weights.append(weights);
    }

    forecast.inventory = records.isEmpty() ? 0 : records.at(records.count() - 1).Inventory;
    forecast.inventoryText = tr("Inventory: %1").arg(forecast.inventory);
    // With no inventory to scale by, the table falls back to percents.
    if (forecast.inventory == 0)
        choices.dataType = MarketChoices::Percent;
    const bool inventory = choices.dataType == MarketChoices::Inventory;
    forecast.inventoryShown = inventory;
    forecast.table.header = inventory
        ? QStringList{tr("Date "), tr("Est. # Under"), tr("Est. # OK"),
                      tr("Est. # Over")}
        : QStringList{tr("Date "), tr("% Under"), tr("% OK"),
                      tr("% Over")};
    for (int i = 0; i < rows; ++i) {
        const auto cells = marketCells(underOver(forecast.weights[i], choices.low, choices.high),
                                       choices.dataType, forecast.inventory);
        forecast.table.rows.append({formats::date(forecast.dates[i]), QString::number(cells[0]),
                                    QString::number(cells[1]), QString::number(cells[2])});
    }
    if (!choices.fixedADG) {
        // Without Fixed ADG, the chosen percentile's fitted slope goes into the returned choices
        // as the fixed gain; a gain of zero or less, or NaN, adds a notice.
        choices.fixedADGValue = forecast.lines[percentile].slope;
        if (!(choices.fixedADGValue > 0.0))
            forecast.gainNotice = tr("The animals gained no weight over the past %1 days, so the forecast shows no "
                                     "growth. Check \"Fixed ADG\" to forecast with a daily gain of your own.")
                                      .arg(choices.regressDays);
    }
    forecast.caption = scalesCaption(tr("Market Predictor"), scales);
    forecast.choices = choices;
    return forecast;
}

} // namespace pondra::analysis
