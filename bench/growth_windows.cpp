// Speed of opening the distribution, growth and predictor windows on years of data: a demo farm of 20 scales x 1095 days
// with every scale chosen, offscreen, until the first chart (or table) is drawn; and Apply of the
// market predictor.
#include "common/DayNumber.h"
#include "demo/DemoFarm.h"
#include "gui/analysis/DistributionWindow.h"
#include "gui/analysis/GrowthWindow.h"
#include "gui/analysis/MarketWindow.h"
#include "gui/analysis/PhaseFeedWindow.h"
#include "session/FarmSession.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace pondra;

// The farm's session, opened once for every benchmark.
FarmSession &session()
{
    static QTemporaryDir folder;
    static const std::unique_ptr<FarmSession> opened = [] {
        demo::writeDemoFarm(folder.path(), 20, 1095, 7);
        const QString settingsFile = folder.filePath(QStringLiteral("settings.ini"));
        {
            QSettings settings(settingsFile, QSettings::IniFormat);
            settings.setValue(QStringLiteral("DefaultDataFileName"), folder.filePath(QStringLiteral("SorvikData.pnd")));
            settings.setValue(QStringLiteral("ScaleIniFileName"), folder.filePath(QStringLiteral("SorvikConfig.ini")));
        }
        auto farm = std::make_unique<FarmSession>(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat),
                                                  CommandLine{});
        farm->start();
        return farm;
    }();
    return *opened;
}

gui::CommandContext everyScale()
{
    return {session(), nullptr, ScaleSelection::all(session().scales()), -1};
}

// Opening: the window is built, collects its scales, computes and draws; closing is not timed.
// Argument 1: the session announced a change before each opening, so the scales are combined
// anew (the first window after a transfer); 0: another window had them combined already.
template <class W> void BM_Open(benchmark::State &state)
{
    const gui::CommandContext context = everyScale();
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            session().applySettings(session().settings());
            state.ResumeTiming();
        }
        auto *window = new W(context);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window->close();  // deleted on close
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open<gui::DistributionWindow>)->Name("BM_OpenDistribution")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<gui::GrowthWindow>)->Name("BM_OpenGrowth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<gui::MarketWindow>)->Name("BM_OpenMarketPredictor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open<gui::PhaseFeedWindow>)->Name("BM_OpenPhaseFeed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MarketApply(benchmark::State &state)
{
    auto *window = new gui::MarketWindow(everyScale());
    window->show();
    QCoreApplication::processEvents();
    QPushButton *apply = window->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
    for (auto _ : state)
        apply->click();
    window->close();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_MarketApply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
