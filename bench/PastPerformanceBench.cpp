// Past-performance rows of a whole race day: one pMakeBachu per runner of every race of
// a generated 36-race day (three venues of twelve races, with the service's comments).
// The day's evaluation with the race card has 5 ms in all; the rows are part of it.

#include "analysis/PastPerformance.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <benchmark/benchmark.h>

namespace {

corvane::RaceDayStore GeneratedDay()
{
    wuxgen::GeneratorOptions options;
    options.seed = 7;
    const wuxgen::DayFiles files = wuxgen::RenderDay(wuxgen::GenerateDay(options));
    corvane::RaceDayStore store;
    store.HeaderLines = files.header;
    store.EntryLines = files.entry;
    store.HorseLines = files.horse;
    store.CommentLines = files.comment;
    store.RaceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.RaceCount; ++r)
        corvane::ParseHeader(store, store.HeaderLines.at(r), r);
    return store;
}

void BM_BachuRowsOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    const QDateTime now = QDateTime::currentDateTime();
    int rows = 0;
    for (auto _ : state) {
        const corvane::CommentIndex comments(store.CommentLines);  // built once per day
        rows = 0;
        for (int r = 0; r < store.RaceCount; ++r) {
            const corvane::BachuContext context = corvane::MakeBachuContext(store, r, &comments, now);
            const int first = store.firstRunner(r);
            for (int k = 0; k < store.runnerCount(r); ++k) {
                benchmark::DoNotOptimize(
                    corvane::pMakeBachu(store.HorseLines.value(first + k), store.EntryLines.value(first + k), context));
                ++rows;
            }
        }
    }
    state.counters["races"] = store.RaceCount;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BachuRowsOfADay)->Unit(benchmark::kMillisecond);

void BM_CommentIndexOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::CommentIndex(store.CommentLines));
    state.counters["lines"] = store.CommentLines.size();
}
BENCHMARK(BM_CommentIndexOfADay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
