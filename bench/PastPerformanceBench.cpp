// Past-performance rows of a whole race day: one makePastPerformanceRow per runner of every race of
// a generated 36-race day (three venues of twelve races, with the service's comments).
// The day's evaluation with the race card has 5 ms in all; the rows are part of it.

#include "analysis/PastPerformance.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <benchmark/benchmark.h>

namespace {

corvane::RaceDayStore generatedDay()
{
    wuxgen::GeneratorOptions options;
    options.seed = 7;
    const wuxgen::DayFiles files = wuxgen::renderDay(wuxgen::generateDay(options));
    corvane::RaceDayStore store;
    store.headerLines = files.header;
    store.entryLines = files.entry;
    store.horseLines = files.horse;
    store.commentLines = files.comment;
    store.raceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.raceCount; ++r)
        corvane::parseHeader(store, store.headerLines.at(r), r);
    return store;
}

void BM_PastPerformanceRowsOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = generatedDay();
    const QDateTime now = QDateTime::currentDateTime();
    int rows = 0;
    for (auto _ : state) {
        const corvane::CommentIndex comments(store.commentLines);  // built once per day
        rows = 0;
        for (int r = 0; r < store.raceCount; ++r) {
            const corvane::PastPerformanceContext context = corvane::makePastPerformanceContext(store, r, &comments, now);
            const int first = store.firstRunner(r);
            for (int k = 0; k < store.runnerCount(r); ++k) {
                benchmark::DoNotOptimize(
                    corvane::makePastPerformanceRow(store.horseLines.value(first + k), store.entryLines.value(first + k), context));
                ++rows;
            }
        }
    }
    state.counters["races"] = store.raceCount;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PastPerformanceRowsOfADay)->Unit(benchmark::kMillisecond);

void BM_CommentIndexOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = generatedDay();
    for (auto _ : state)
        benchmark::DoNotOptimize(corvane::CommentIndex(store.commentLines));
    state.counters["lines"] = store.commentLines.size();
}
BENCHMARK(BM_CommentIndexOfADay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
