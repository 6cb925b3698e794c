#pragma once

#include "analysis/AnalysisTypes.h"
#include "analysis/RegressSeries.h"

#include <array>
#include <optional>

namespace pondra::analysis {

// One weight group row of the growth properties: its switches and percentile.
struct GrowthGroup {
    bool shown = false;    // the group box
    bool points = false;
    bool line = false;
    bool filter = false;
    int percentile = 0;    // used by the two custom rows; rows 0-2 have fixed percentiles
};

// The growth properties window's controls.
struct GrowthChoices {
    enum Mode { AllData = 0, Past1Week = 1, Past2Weeks = 2, Past3Weeks = 3, DateRange = 4 };
    enum Row { All = 0, Heavies = 1, Lights = 2, Custom1 = 3, Custom2 = 4, Rows = 5 };

    std::array<GrowthGroup, Rows> groups{{{true, true, true, false, 50},
                                          {true, true, true, false, 75},
                                          {true, true, true, false, 25},
                                          {},
                                          {}}};
    int filterValue = 0;
    int regressMode = Past1Week;
    double regressFrom = 0.0;
    double regressTo = 0.0;
    int showMode = AllData;
    double showFrom = 0.0;
    double showTo = 0.0;

    int percentile(int row) const;
};

// The point series' title of a row: "Median", "3rd Q", "1st Q", or "%d Percentile".
QString growthSeriesTitle(int row, int percentile);

// Dates after the saved state was restored: today where both dates of a range are 0, and
// ShowTo today in the modes that count back from it.
void restoreGrowthDates(GrowthChoices &choices, double today);
// The show range for its mode. `referenceDay` is today before the first build, then the last
// day with median data; `fileFirst`/`fileLast` span the whole scale data file.
void applyShowMode(GrowthChoices &choices, double referenceDay, double fileFirst, double fileLast);
// The fitting range for its mode; the "Past" modes count back from today, today included.
void applyFittingMode(GrowthChoices &choices, double today, double fileFirst, double fileLast);
// A "From" date less than two days before "To" moves back to two days before it.
void guardFromDate(double &from, double to);

// What each row's points, line and filter boxes allow.
struct GrowthRowEnabling {
    bool points = false;
    bool line = false;
    bool filter = false;
};
std::array<GrowthRowEnabling, GrowthChoices::Rows> growthEnabling(const GrowthChoices &choices);

// The growth properties as a predictor sets them: the first custom row on or off (with its
// line only, at `percentile`), and the fitting range "Date Range" from..to.
void configureFromPredictor(GrowthChoices &choices, bool customLine, int percentile, double from, double to);

// The growth chart: five point series and their best-fit lines by row, the axes and titles.
struct GrowthChart {
    std::array<std::shared_ptr<PointSeries>, GrowthChoices::Rows> points;
    std::array<TRegressSeries, GrowthChoices::Rows> lines;
    Axis dateAxis;
    Axis weightAxis;
    ChartTitle title;
    QString caption;

    // The last day with median data: the reference day of the "Past" show modes.
    double lastMedianDay() const { return lines[0].SourceLastDate(); }
};
GrowthChart buildGrowth(const TScaleList &scales, const GrowthChoices &choices, const DisplayUnits &units);

// The table page: dates of the median points within the date axis, one column per shown group.
TextTable growthTable(const GrowthChart &chart, const GrowthChoices &choices);

// "Best Fit Visible Data": the first and last day of the series' points within from..to, when
// the last is later than the first.
std::optional<Span> visibleFitRange(const PointSeries &series, double from, double to);

// "Delete Data" / "All Visible Data": removes the scale's records dated within from..to
// (inclusive) from the data file, which is then marked changed. Returns how many went.
int deleteVisibleDays(TScaleRecords &dataFile, int scaleNumber, double from, double to);

// "%s: ADG = %f %s/day".
QString adgText(const QString &title, double slope, const QString &weightUnit);

} // namespace pondra::analysis
