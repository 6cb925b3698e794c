// Summarization speed: 100,000 staged visits (4 scales x 250 animals x 10 visits x 10 days)
// folded into fresh animal tables.
#include "animals/AnimalDatabase.h"
#include "animals/EventStaging.h"
#include "animals/Summarizer.h"
#include "common/DayNumber.h"
#include "common/Interaction.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace pondra;

// Builds 10 days x 4 scales x 10 slots x 250 animals = 100,000 visits; the seed 42 makes every run
// stage the same events.
QList<VisitEvent> barnVisits()
{
    QRandomGenerator random(42);
    QList<VisitEvent> events;
    const qint64 firstDay = DayNumber::toScaleSeconds(DayNumber::fromDate(QDate(2024, 3, 1)));
    for (int day = 0; day < 10; ++day) {
        // One transfer per scale and day, as the scale logs them: in time order.
        for (int scale = 1; scale <= 4; ++scale) {
            for (int slot = 0; slot < 10; ++slot) {
                for (int animal = 0; animal < 250; ++animal) {
                    // Entry is day start + 1 h + 2 h per slot + 25 s per animal; for slot 9 and
                    // animal 249 that is 3600 + 64800 + 6225 = 74,625 s, still inside the day, and
                    // 250 x 25 s stays under the 7200 s gap, so entries keep rising.
                    const qint64 entry = firstDay + day * 86400 + 3600 + slot * 7200 + animal * 25;
                    // scale * 1000 + animal keeps tags apart across scales: scale 2, animal 5
                    // gives 982000000002005.
                    const QString tag = QString::number(982000000000000LL + scale * 1000 + animal);
                    // About one visit in eight gets 0 in the sixth field; the rest get 900 to
                    // 1199.
                    events.append({tag, entry, entry + 20 + random.bounded(300), 3000, 3000 - random.bounded(400),
                                   random.bounded(8) == 0 ? 0 : 900 + random.bounded(300), scale, 0});
                }
            }
        }
    }
    return events;
}

void BM_SummarizeEvents(benchmark::State &state)
{
    const QList<VisitEvent> events = barnVisits();
    for (auto _ : state) {
        // Each pass gets a new folder and database staged outside the timing, so only
        // SummarizeEvents is measured, on the same starting tables.
        state.PauseTiming();
        QTemporaryDir dir;
        AnimalDatabase db;
        db.SetAnimalDataPath(dir.path(), true);
        stageEvents(db, events);
        Progress progress;
        state.ResumeTiming();
        // range(0) is the batch size, registered as DefaultSummarizeBatch.
        const SummarizeResult result = SummarizeEvents(db, progress, int(state.range(0)));
        benchmark::DoNotOptimize(result.folded);
        state.PauseTiming();
        // Closing the tables is kept out of the timing.
        db.CloseAnimalTables();
        state.ResumeTiming();
    }
    // Items are events per pass times passes, so the report shows visits per second.
    state.SetItemsProcessed(state.iterations() * events.size());
}
BENCHMARK(BM_SummarizeEvents)->Arg(DefaultSummarizeBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
