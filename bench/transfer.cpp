// A full nightly transfer of one 22x scale with 2,000 visit events against the scale simulator
// paced at 9600 baud 8N1, with the controller's turnaround before every reply.
//
// Bytes on the line and exchanges are counted by the simulator's own I/O (/proc/PID/io: bytes
// read and written, read calls), so nothing in the program is instrumented. Counters:
//   bytes      bytes on the line, both directions
//   exchanges  requests the simulator read
//   line_s     the time those bytes take at 9600 baud (10 bits a byte)
//   ref_s      line_s plus the turnaround of every exchange
//   vs_ref     elapsed / ref_s: the program's own overhead on top of the line (target 1.3 or better)
//   vs_line    elapsed / line_s
#include "comms/ConnectionManager.h"
#include "common/Interaction.h"
#include "model/ScaleList.h"
#include "transfer/DataTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "BenchSimulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace pondra;

namespace {

constexpr int LatencyMs = 5;
constexpr int Visits = 2000;
constexpr double ByteSeconds = 10.0 / 9600.0;
QString g_device;
qint64 g_simPid = 0;

struct SimIo {
    qint64 read = 0, written = 0, readCalls = 0;
};

SimIo simIo()
{
    QFile file(QStringLiteral("/proc/%1/io").arg(g_simPid));
    SimIo io;
    if (!file.open(QIODevice::ReadOnly))
        return io;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() != 2)
            continue;
        const qint64 value = parts[1].trimmed().toLongLong();
        if (parts[0] == "rchar")
            io.read = value;
        else if (parts[0] == "wchar")
            io.written = value;
        else if (parts[0] == "syscr")
            io.readCalls = value;
    }
    return io;
}

void BM_NightlyTransfer22xWithVisits(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        TScaleList list;
        TScale scale;
        scale.Number = 1;
        scale.Address = 1;
        scale.Description = QStringLiteral("Tag Pen 1");
        scale.Connection.ConnectType = TScaleConnection::Direct;
        list.append(scale);
        CommsSettings settings;
        settings.directPort = g_device;
        ConnectionManager connection(list, settings);
        TScaleRecords records;
        Progress progress;
        DataTransfer transfer(connection, records, folder.filePath(QStringLiteral("SorvikData.pnd")), progress);
        TransferOptions options;
        options.mode = TransferMode::Automatic | TransferMode::AutomaticWithVisits;

        const SimIo before = simIo();
        const auto start = std::chrono::steady_clock::now();
        const TransferResult result = transfer.run(DataTransfer::scalesToTransfer(list), options);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const SimIo after = simIo();

        if (!result.complete() || result.scales.value(0).events != Visits) {
            state.SkipWithError("the transfer did not complete");
            return;
        }
        const qint64 bytes = (after.read - before.read) + (after.written - before.written);
        const qint64 exchanges = after.readCalls - before.readCalls;
        const double line = bytes * ByteSeconds;
        const double reference = line + exchanges * LatencyMs / 1000.0;
        state.counters["bytes"] = double(bytes);
        state.counters["exchanges"] = double(exchanges);
        state.counters["latency_ms"] = LatencyMs;
        state.counters["elapsed_s"] = elapsed;
        state.counters["line_s"] = line;
        state.counters["ref_s"] = reference;
        state.counters["vs_ref"] = elapsed / reference;
        state.counters["vs_line"] = elapsed / line;
    }
}

// The log is drained by the first run, so the transfer is measured once.
BENCHMARK(BM_NightlyTransfer22xWithVisits)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QProcess sim;
    g_device = startBenchSimulator(sim, {QStringLiteral("--pace"), QStringLiteral("--latency"), QString::number(LatencyMs),
                                QStringLiteral("--scales"), QStringLiteral("1"), QStringLiteral("--versions"),
                                QStringLiteral("1=V2.22"), QStringLiteral("--visits"), QString::number(Visits)});
    if (g_device.isEmpty())
        return 1;
    g_simPid = sim.processId();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
