// Past-performance rows of a whole race day: one pMakeBachu per runner of every race of
// a generated 36-race day (three venues of twelve races, with the service's comments).
// The day's evaluation with the race card has 5 ms in all; the rows are part of it.

#include "analysis/uniBachu.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <benchmark/benchmark.h>

namespace {

// Renders a generated race day into an in-memory store and times the text work done on it, from
// the whole day's rows down to single text helpers. GeneratedDay fills the store with the rendered
// lines and parses every race header before returning it. The benchmarks call it ahead of their
// timing loops, so the generation is not measured. The seed is fixed, so they work on the same
// input and their times can be set against each other.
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
    // One header line stands for one race, so this count bounds the parsing loop below and the
    // race loops of the benchmarks.
    store.RaceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.RaceCount; ++r)
        corvane::ParseHeader(store, store.HeaderLines.at(r), r);
    return store;
}

void BM_BachuRowsOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    // Taken once, outside the loop, so that all rows are made against the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    int rows = 0;
    for (auto _ : state) {
        // Its cost is part of the measured time. It must outlive the contexts below, which are
        // given its address.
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

void BM_TmpNoComments(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        for (int r = 0; r < store.RaceCount; ++r) {
            // Passing no comment index makes the difference from BM_BachuRowsOfADay the price of
            // the comments.
            const corvane::BachuContext context = corvane::MakeBachuContext(store, r, nullptr, now);
            const int first = store.firstRunner(r);
            for (int k = 0; k < store.runnerCount(r); ++k)
                benchmark::DoNotOptimize(
                    corvane::pMakeBachu(store.HorseLines.value(first + k), store.EntryLines.value(first + k), context));
        }
    }
}
BENCHMARK(BM_TmpNoComments)->Unit(benchmark::kMillisecond);

void BM_TmpPieces(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    const corvane::HorseRecord h(store.HorseLines.value(5));
    const corvane::EntryRecord e(store.EntryLines.value(5));
    // The argument, 0 to 5 from DenseRange below, picks one helper for the whole run.
    const int which = state.range(0);
    for (auto _ : state) {
        switch (which) {
        case 0: benchmark::DoNotOptimize(corvane::RunSummary(h, 1)); break;
        case 1: benchmark::DoNotOptimize(corvane::PassingOrderText(h, 1)); break;
        case 2: benchmark::DoNotOptimize(corvane::HorseProfileText(h, e, "abcd", "x")); break;
        case 3: benchmark::DoNotOptimize(corvane::RaceLabel(h, 1)); break;
        case 4: benchmark::DoNotOptimize(corvane::TimeDifferenceText(h, 1)); break;
        // Uses no record: formatting one integer is a yardstick for the other cases.
        case 5: benchmark::DoNotOptimize(QString::number(12345)); break;
        }
    }
}
BENCHMARK(BM_TmpPieces)->DenseRange(0, 5);

}  // namespace

BENCHMARK_MAIN();
