// One exchange with a scale simulator paced at 9600 baud 8N1, against the time its bytes take on
// the line (10 bits a byte) plus the controller's turnaround. The counter "vs_line" is the ratio.
#include "comms/Commands.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "BenchSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace pondra;

namespace {

// Passed to the simulator as its turnaround and added once per exchange to the line time.
constexpr int LatencyMs = 5;
// Ten bits a byte at 9600 baud: about 1.042 ms a byte.
constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;
// Set by main only while the benchmarks run; the lambdas reach the open link through it.
TSorvikComms *g_link = nullptr;

void exchange(benchmark::State &state, int requestBytes, int replyBytes, const std::function<void()> &run)
{
    // The whole loop is timed with steady_clock, so exchange_ms is the mean wall time of one pass.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        run();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
    // For GetVersion, 4 + 9 = 13 bytes x 1.042 ms = 13.5 ms, plus 5 ms gives 18.5 ms; a vs_line
    // near 1 means the exchange runs at line speed.
    const double line = (requestBytes + replyBytes) * ByteMs + LatencyMs;
    state.counters["line_ms"] = line;
    state.counters["exchange_ms"] = ms;
    state.counters["vs_line"] = ms / line;
}

void BM_GetVersion(benchmark::State &state)
{
    exchange(state, 4, 4 + 5, [] { benchmark::DoNotOptimize(GetVersion(*g_link, 1)); });
}
void BM_GetScaleStatus(benchmark::State &state)
{
    exchange(state, 4, 4 + Blocks::StatusSize, [] { benchmark::DoNotOptimize(GetScaleStatus(*g_link, 1)); });
}
void BM_GetRankInfoBlock(benchmark::State &state)
{
    exchange(state, 6, 4 + 203, [] { benchmark::DoNotOptimize(GetRankInfo(*g_link, 1, 1, 2)); });
}

// Fixed, small iteration counts bound the run time on the slow paced line.
BENCHMARK(BM_GetVersion)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_GetScaleStatus)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GetRankInfoBlock)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QProcess sim;
    // The simulator reports its device on its first line; an empty result means it failed and the
    // program ends with status 1.
    const QString device = startBenchSimulator(sim, {QStringLiteral("--pace"), QStringLiteral("--latency"), QString::number(LatencyMs)});
    if (device.isEmpty())
        return 1;
    {
        // The block ends the link's life and clears g_link before the simulator is stopped.
        auto link = TSorvikComms::OpenDirect(device);
        g_link = link.get();
        benchmark::RunSpecifiedBenchmarks();
        g_link = nullptr;
    }
    benchmark::Shutdown();
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
