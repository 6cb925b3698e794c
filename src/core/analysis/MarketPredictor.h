#pragma once

#include "analysis/AnalysisTypes.h"
#include "analysis/RegressSeries.h"

#include <array>
#include <optional>

namespace pondra::analysis {

// The market predictor's controls.
struct MarketChoices {
    enum DataType { Inventory = 0, Percent = 1 };
    int low = 0;                // target market weight, display units
    int high = 0;
    int regressDays = 0;        // "ADG's for  past" days
    bool fixedADG = false;
    double fixedADGValue = 0.0; // display units per day; shows the chosen line's ADG otherwise
    int percentile = 0;
    double beginDate = 0.0;
    int dateStep = 0;
    double endDate = 0.0;
    int dataType = Inventory;
};

// Showing the window: defaults for the 0 fields, and a begin date in the past moved forward in
// whole steps to the first date not before today, keeping the span to the end date. The target
// weights default to 250 and 270 lbs in the display unit of `factor` (113 and 122 kgs).
void prepareMarketChoices(MarketChoices &choices, double today, double factor);

inline constexpr int PercentileLines = 101;  // percentiles 0..100
// Forecast rows at most: a century of daily steps, so a mistyped year cannot exhaust memory.
inline constexpr int MaxForecastRows = 36600;

struct MarketForecast {
    MarketChoices choices;  // as Apply left them (end date, data type, shown ADG)
    std::array<FittedLine, PercentileLines> lines;
    QList<double> dates;                                    // one per forecast row
    QList<std::array<double, PercentileLines>> weights;     // predicted weight per percentile
    int inventory = 0;
    QString inventoryText;                                  // "Inventory: %d"
    bool inventoryShown = false;
    TextTable table;
    QString caption;
    // Said when the chosen percentile's line shows no gain: the table then forecasts no growth.
    QString gainNotice;
};

// Apply: the 101 lines over the last `regressDays` of data, the forecast and its table.
MarketForecast applyMarket(const TScaleList &scales, MarketChoices choices, const DisplayUnits &units);

// Percent of animals under Low and over High for one row of predicted weights. Percentiles 0
// and 1 never count as under, percentile 100 never as over.
struct UnderOver {
    int under = 0;
    int over = 0;
};
UnderOver underOver(const std::array<double, PercentileLines> &weights, double low, double high);

// The market cells (under, OK, over): percents, or estimated numbers of `inventory` animals
// whose OK column takes the remainder.
std::array<qint64, 3> marketCells(UnderOver counts, int dataType, qint64 inventory);

// The percentile that selecting a "Percent" cell of column 1-3 chooses (100 minus its number).
std::optional<int> percentileOfCell(int column, const QString &cell, int dataType);

} // namespace pondra::analysis
