// Loading, saving and copying the scale data file of a demo farm of 20 scales over three years.
#include "demo/DemoFarm.h"
#include "model/ScaleList.h"
#include "model/ScaleRecords.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace pondra;

namespace {

// 20 x 1095 = 21,900 records, the count BM_LoadFromFile reports its rate with.
constexpr int Scales = 20;
constexpr int Days = 1095;

// One temporary folder holds both the farm file and the saved copy; it is removed when the static
// is destroyed at exit.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The farm is written by a child process, so that the records it builds leave no trace in the
// memory this process measures.
const QString &farmFile()
{
    static const QString path = [] {
        const QString folder = workDir().path();
        // The child leaves by _exit, which runs no static destructors, so it cannot remove the
        // shared temporary folder that the parent still uses.
        const pid_t child = fork();
        if (child == 0) {
            try {
                demo::writeDemoFarm(folder, Scales, Days, 1);
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        int status = 0;
        // A failed fork, a failed wait, an abnormal end or a nonzero status aborts the run, since
        // no benchmark can go on without the file.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "cannot write the demo farm\n");
            std::abort();
        }
        return workDir().filePath(QStringLiteral("SorvikData.pnd"));
    }();
    return path;
}

qint64 fileSize()
{
    return QFileInfo(farmFile()).size();
}

qint64 residentBytes()
{
    // The first two fields of /proc/self/statm are total and resident pages; if the file can't be
    // opened or read, resident stays 0 and so does the result.
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // Pages times page size: 25,000 resident pages of 4096 bytes give 102.4 MB.
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

void setRateCounters(benchmark::State &state, int records)
{
    // The file size once per pass gives a throughput in bytes per second.
    state.SetBytesProcessed(fileSize() * state.iterations());
    // kIsRate divides the total records by the elapsed time.
    state.counters["records/s"] = benchmark::Counter(double(records) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = fileSize() / 1e6;
}

// Runs first, in a process that has loaded nothing yet.
void BM_ResidentMemoryAfterLoad(benchmark::State &state)
{
    // The file is made before the first sample, so making it does not count in before.
    farmFile();
    const qint64 before = residentBytes();
    TScaleRecords records;
    for (auto _ : state)
        records.LoadFromFile(farmFile());
    const qint64 after = residentBytes();
    state.counters["records"] = records.count();
    state.counters["file_MB"] = fileSize() / 1e6;
    state.counters["resident_MB"] = after / 1e6;
    state.counters["resident_per_file"] = double(after) / fileSize();
    // Growth from the single load over file size: a 40 MB file raising resident memory by 120 MB
    // gives 3.0; resident_per_file uses the whole process instead.
    state.counters["loaded_per_file"] = double(after - before) / fileSize();
}
// One iteration, so after holds exactly one loaded file.
BENCHMARK(BM_ResidentMemoryAfterLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadFromFile(benchmark::State &state)
{
    TScaleRecords records;
    for (auto _ : state) {
        records.LoadFromFile(farmFile());
        // The count and clear are left out of the timing, and each pass loads into an empty
        // collection.
        state.PauseTiming();
        const int count = records.count();
        records.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(count);
    }
    setRateCounters(state, Scales * Days);
}
// MinTime(3) repeats the load for at least three seconds.
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_SaveToFile(benchmark::State &state)
{
    TScaleRecords records;
    records.LoadFromFile(farmFile());
    const QString copy = workDir().filePath(QStringLiteral("copy.pnd"));
    for (auto _ : state)
        records.SaveToFile(copy);
    setRateCounters(state, records.count());
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->MinTime(3);

// The whole collection, as an analysis window takes it.
void BM_CopyCollection(benchmark::State &state)
{
    TScaleRecords records;
    records.LoadFromFile(farmFile());
    for (auto _ : state) {
        // A fresh copy each pass, destroyed at its end, so both the copy and its freeing are
        // timed.
        TScaleRecords copy = records;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["records"] = records.count();
}
BENCHMARK(BM_CopyCollection);

// Every scale's own copies of its records, as the windows' scale lists hold them.
void BM_CopyRecordsPerScale(benchmark::State &state)
{
    TScaleRecords records;
    records.LoadFromFile(farmFile());
    const qint64 loaded = residentBytes();
    qint64 held = 0;
    for (auto _ : state) {
        // A new list each pass; the previous one is freed when it goes out of scope.
        QList<TScale> scales(Scales);
        for (int i = 0; i < Scales; ++i) {
            scales[i].Number = i + 1;
            TScaleList::LoadScaleRecords(scales[i], records);
        }
        state.PauseTiming();
        // Keeps the largest growth above the loaded level seen over all passes, sampled outside
        // the timing.
        held = std::max(held, residentBytes() - loaded);
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(double(records.count()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["copies_MB"] = held / 1e6;
}
BENCHMARK(BM_CopyRecordsPerScale)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
