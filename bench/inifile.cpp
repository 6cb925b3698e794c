// Reading and writing back a scale configuration file of thousands of scale sections, as a
// large farm's (or a damaged) "SorvikConfig.ini" holds them.
#include "model/IniFile.h"
#include "model/ScaleList.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace pondra;

namespace {

// A configuration file of `sections` scales, written once per size.
QString configFile(int sections)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SorvikConfig%1.ini").arg(sections));
    if (!QFileInfo::exists(path)) {
        IniFile ini(path);
        TScale scale;
        for (int i = 1; i <= sections; ++i) {
            scale.Number = i;
            scale.Address = quint8(i);
            scale.SectionName = QStringLiteral("Scale %1").arg(i);
            scale.SaveToIni(ini);
        }
        ini.save();
    }
    return path;
}

void BM_LoadScaleList(benchmark::State &state)
{
    const QString path = configFile(int(state.range(0)));
    for (auto _ : state) {
        TScaleList list;
        list.LoadFromIni(path);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_LoadScaleList)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Load, then save with nothing changed, as every transfer does.
void BM_LoadAndSaveScaleList(benchmark::State &state)
{
    const QString path = configFile(int(state.range(0)));
    for (auto _ : state) {
        TScaleList list;
        list.LoadFromIni(path);
        list.SaveToIni(path);
    }
    state.counters["sections"] = double(state.range(0));
}
BENCHMARK(BM_LoadAndSaveScaleList)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
