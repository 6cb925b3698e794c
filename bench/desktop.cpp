// Speed of the desktop program on years of data: a demo farm of 20 scales x 1095 days, offscreen.
// Start-up to the shown main window, each registered window opened with its first content, a
// change of the session reaching 30 open windows, and how long a transfer running in the
// background keeps the window thread from its events.
#include "BenchSimulator.h"

#include "demo/DemoFarm.h"
#include "gui/LocationTree.h"
#include "gui/MainFrm.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/framework/SessionFollower.h"
#include "model/IniFile.h"
#include "session/FarmSession.h"
#include "session/SessionTransfer.h"
#include "transfer/AutomaticTransfer.h"

#include "GuiBenchmarkMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace pondra;
using gui::Command;

constexpr int Scales = 20;
constexpr int Days = 1095;

// The demo farm and settings naming it, written once.
struct Farm {
    QTemporaryDir dir;
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    Farm()
    {
        demo::writeDemoFarm(dir.path(), Scales, Days, 7);
        pointAt(QStringLiteral("/dev/null"));
    }
    // The first six scales on the direct cable of `device`.
    void pointAt(const QString &device) const
    {
        IniFile config(dir.filePath(QStringLiteral("SorvikConfig.ini")));
        for (int n = 1; n <= 6; ++n)
            config.writeString(QStringLiteral("Scale %1").arg(n), QStringLiteral("ConnectType"), QStringLiteral("1"));
        config.save();
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("DefaultDataFileName"), dir.filePath(QStringLiteral("SorvikData.pnd")));
        settings.setValue(QStringLiteral("ScaleIniFileName"), dir.filePath(QStringLiteral("SorvikConfig.ini")));
        settings.setValue(QStringLiteral("ComDevice"), device);
    }
    std::unique_ptr<gui::TMainFrm> start() const
    {
        auto frm = std::make_unique<gui::TMainFrm>(std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat),
                                                   CommandLine{});
        frm->show();
        QApplication::processEvents();
        return frm;
    }
};

const Farm &farm()
{
    static const Farm demo;
    return demo;
}

// Selects every scale: the site node of the demo farm.
void selectAll(gui::TMainFrm &frm)
{
    frm.tree().clearSelection();
    frm.tree().topLevelItem(0)->setSelected(true);
}

QWidget *openWindow(gui::TMainFrm &frm, Command command)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    frm.runCommand(command);
    QApplication::processEvents();
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (!before.contains(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

void BM_StartupToShownMainWindow(benchmark::State &state)
{
    farm();
    for (auto _ : state) {
        auto frm = farm().start();
        benchmark::DoNotOptimize(frm->tree().topLevelItemCount());
        state.PauseTiming();
        frm.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// A window of each family: opened on every scale and drawn once.
void BM_OpenWindow(benchmark::State &state)
{
    const auto command = Command(state.range(0));
    if (!gui::CommandRegistry::instance().find(command)) {
        state.SkipWithError("no window is registered for this command yet");
        return;
    }
    auto frm = farm().start();
    selectAll(*frm);
    for (auto _ : state) {
        QWidget *window = openWindow(*frm, command);
        state.PauseTiming();
        if (window)
            window->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ArgName("command")
    ->Arg(int(Command::DistributionChart))
    ->Arg(int(Command::GrowthChart))
    ->Arg(int(Command::MarketPredictor))
    ->Arg(int(Command::PhaseFeedPredictor))
    ->Arg(int(Command::DailySummary))
    ->Arg(int(Command::Traffic))
    ->Arg(int(Command::Inventory))
    ->Arg(int(Command::DataViewer))
    ->Arg(int(Command::RoomMonitor));

// One change of the records reaching 30 open inventory windows, each redrawn.
void BM_ChangeReachesThirtyWindows(benchmark::State &state)
{
    if (!gui::CommandRegistry::instance().find(Command::Inventory)) {
        state.SkipWithError("no inventory window is registered yet");
        return;
    }
    auto frm = farm().start();
    selectAll(*frm);
    QList<QWidget *> windows;
    for (int i = 0; i < 30; ++i)
        windows.append(openWindow(*frm, Command::Inventory));
    int inventory = 0;
    for (auto _ : state) {
        frm->session().editRecords([&](TScaleRecords &records) {
            records[0].Inventory = ++inventory;
            return true;
        });
        for (QWidget *window : std::as_const(windows))
            window->findChild<gui::SessionFollower *>()->flush();
    }
    for (QWidget *window : std::as_const(windows))
        window->close();
}
BENCHMARK(BM_ChangeReachesThirtyWindows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest the window thread waits for its events while a transfer of six scales runs in the
// background (the main window on the 20-scale farm, its timer ticking every 5 ms).
void BM_WindowThreadDuringTransfer(benchmark::State &state)
{
    QProcess sim;
    const QString device = startBenchSimulator(sim, {QStringLiteral("--scales"), QStringLiteral("1,2,3,4,5,6"),
                                                     QStringLiteral("--seed"), QStringLiteral("7")});
    if (device.isEmpty()) {
        state.SkipWithError("no simulator");
        return;
    }
    farm().pointAt(device);
    auto frm = farm().start();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
        });
        bool done = false;
        QObject::connect(&frm->session(), &FarmSession::transferFinished, [&] { done = true; });
        sinceTick.start();
        ticker.start(5);
        frm->session().startTransfer(AutomaticTransferOptions(false, false));
        QDeadlineTimer deadline(120000);
        while (!done && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.counters["longest_wait_ms"] = double(longest);
    farm().pointAt(QStringLiteral("/dev/null"));
    sim.terminate();
    sim.waitForFinished();
}
BENCHMARK(BM_WindowThreadDuringTransfer)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

PONDRA_GUI_BENCHMARK_MAIN()
