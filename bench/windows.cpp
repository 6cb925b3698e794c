// Speed of opening the analysis windows on a demo farm of 20 scales over three years with every
// scale selected: construction, the core's results and the first drawing, offscreen.
#include "demo/DemoFarm.h"
#include "gui/analysis/DailySummaryWindow.h"
#include "gui/analysis/DataViewerWindow.h"
#include "gui/analysis/InventoryWindow.h"
#include "gui/analysis/RoomMonitorWindow.h"
#include "gui/analysis/TrafficWindow.h"
#include "session/FarmSession.h"
#include "settings/CommandLine.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace pondra;

// The demo farm, written and opened once for every benchmark.
struct DemoSession {
    QTemporaryDir dir;
    std::unique_ptr<FarmSession> session;

    DemoSession()
    {
        demo::writeDemoFarm(dir.path(), 20, 1095, 7);
        QDir::setCurrent(dir.path());  // the room monitor writes "VisitData.txt" here
        auto store = std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        store->setValue(QStringLiteral("DefaultDataFileName"), dir.filePath(QStringLiteral("SorvikData.pnd")));
        store->setValue(QStringLiteral("ScaleIniFileName"), dir.filePath(QStringLiteral("SorvikConfig.ini")));
        session = std::make_unique<FarmSession>(std::move(store), CommandLine{});
        session->start();
    }
};

DemoSession &demoSession()
{
    static DemoSession demo;
    return demo;
}

// What the first window after a change of the session pays: copies of the scales with their
// records, combined by day (the session keeps the result for the windows that follow).
void BM_CollectAllScales(benchmark::State &state)
{
    FarmSession &session = *demoSession().session;
    const ScaleSelection all = ScaleSelection::all(session.scales());
    for (auto _ : state)
        benchmark::DoNotOptimize(all.collect(session.scales(), session.records()).combined().count());
}
BENCHMARK(BM_CollectAllScales)->Unit(benchmark::kMillisecond);

// Opens a window of type W on every scale, shows it and lets it draw once. Argument 1: the
// session announced a change before each opening, so the scales are combined anew.
template <class W> void BM_OpenWindow(benchmark::State &state)
{
    FarmSession &session = *demoSession().session;
    gui::CommandContext context{session, nullptr, ScaleSelection::all(session.scales()), -1};
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            session.applySettings(session.settings());
            state.ResumeTiming();
        }
        auto window = std::make_unique<W>(context);
        window->show();
        window->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK_TEMPLATE(BM_OpenWindow, gui::DailySummaryWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenWindow, gui::TrafficWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenWindow, gui::InventoryWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenWindow, gui::DataViewerWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OpenWindow, gui::RoomMonitorWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The room monitor switched to 10-minute values of all three years (157,680 rows and points).
void BM_RoomMonitorAllHourly(benchmark::State &state)
{
    FarmSession &session = *demoSession().session;
    gui::CommandContext context{session, nullptr, ScaleSelection::all(session.scales()), -1};
    gui::RoomMonitorWindow window(context);
    window.show();
    for (auto _ : state) {
        window.properties()->chartType()->setCurrentIndex(1);
        window.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        window.properties()->chartType()->setCurrentIndex(0);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RoomMonitorAllHourly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    demoSession().session.reset();
    return 0;
}
