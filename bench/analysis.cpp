// Speed of the analyses on years of data: a demo farm of 20 scales x 1095 days.
#include "analysis/Growth.h"
#include "analysis/MarketPredictor.h"
#include "analysis/RoomMonitor.h"
#include "analysis/Traffic.h"
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pondra;

// Scales x Days gives 20 x 1095 = 21,900 daily records, and the fixed Seed makes every run build
// the same farm.
constexpr int Scales = 20;
constexpr int Days = 1095;
constexpr quint32 Seed = 7;

// The scales with their own records, not yet combined.
TScaleList demoScales()
{
    // Record days run from firstDay + 0 to firstDay + 1094, three years of day numbers starting at
    // the first of January 2022.
    const double firstDay = DayNumber::fromDate(QDate(2022, 1, 1));
    TScaleList list;
    for (const demo::DemoPen &pen : demo::demoPens(Scales, Seed, firstDay)) {
        TScale scale;
        scale.Number = pen.number;
        scale.Description = pen.description;
        scale.setLocation({pen.site, pen.barn, pen.room, pen.pen});
        for (int d = 0; d < Days; ++d)
            scale.Records.append(demo::demoDayRecord(pen, firstDay + d, Seed));
        list.append(scale);
    }
    return list;
}

// The combined farm is built on the first call and shared by the later benchmarks, so building and
// combining it are never inside a timed loop; the const reference keeps benchmarks from changing
// it between runs.
const TScaleList &farm()
{
    static const TScaleList combined = [] {
        TScaleList list = demoScales();
        list.CombineScales();
        return list;
    }();
    return combined;
}

void BM_CombineScales(benchmark::State &state)
{
    // The uncombined list is built once; each pass combines a fresh copy, so scales stays as built
    // and every pass starts from the same input.
    const TScaleList scales = demoScales();
    for (auto _ : state) {
        TScaleList list = scales;
        list.CombineScales();
        // Using the combined count keeps the compiler from dropping the combine as unused work.
        benchmark::DoNotOptimize(list.combined().count());
    }
}
BENCHMARK(BM_CombineScales)->Unit(benchmark::kMillisecond);

void BM_GrowthBuild(benchmark::State &state)
{
    const TScaleList &scales = farm();
    analysis::GrowthChoices choices;
    // The regression covers the last seven days, LastDate - 6 through LastDate, while the shown
    // span is the whole three years.
    choices.regressFrom = scales.combined().LastDate() - 6;
    choices.regressTo = scales.combined().LastDate();
    choices.showFrom = scales.combined().FirstDate();
    choices.showTo = scales.combined().LastDate();
    const analysis::DisplayUnits units;
    for (auto _ : state) {
        // Building the chart and turning it into its table are timed together.
        const analysis::GrowthChart chart = analysis::buildGrowth(scales, choices, units);
        benchmark::DoNotOptimize(analysis::growthTable(chart, choices).rows.size());
    }
}
BENCHMARK(BM_GrowthBuild)->Unit(benchmark::kMillisecond);

void BM_MarketApply(benchmark::State &state)
{
    const TScaleList &scales = farm();
    analysis::MarketChoices choices;
    // The market span starts the day after the last record and ends 56 days later.
    choices.beginDate = scales.combined().LastDate() + 1;
    choices.endDate = choices.beginDate + 56;
    analysis::prepareMarketChoices(choices, choices.beginDate, 2.2);
    const analysis::DisplayUnits units;
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::applyMarket(scales, choices, units).table.rows.size());
}
BENCHMARK(BM_MarketApply)->Unit(benchmark::kMillisecond);

void BM_RoomHourlyTable(benchmark::State &state)
{
    const TScaleList &scales = farm();
    analysis::RoomChoices choices;
    analysis::setRoomChartType(choices, analysis::RoomChoices::Hourly);
    const analysis::DisplayUnits units;
    for (auto _ : state) {
        // roomRange is called inside the loop, so working out the range is timed along with the
        // table.
        const TScaleRecords &records = scales.combined();
        const analysis::TextTable table =
            analysis::roomTable(records, choices, units, analysis::roomRange(records, choices));
        benchmark::DoNotOptimize(table.rows.size());
    }
}
BENCHMARK(BM_RoomHourlyTable)->Unit(benchmark::kMillisecond);

void BM_TrafficBuild(benchmark::State &state)
{
    const TScaleList &scales = farm();
    analysis::TrafficChoices choices;
    // The group weights are computed once, outside the timed loop.
    choices.shownWeights = analysis::initialGroupWeights(scales, 2.2);
    const analysis::DisplayUnits units;
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::buildTraffic(scales, choices, units).table.rows.size());
}
BENCHMARK(BM_TrafficBuild)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
