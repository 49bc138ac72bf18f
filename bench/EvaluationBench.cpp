// The race evaluation of a whole race day: EvaluateRace for every race of a generated
// 36-race day (three venues of twelve races), under the standard profile and under a
// profile with every option that combines. The day's evaluation with the race card
// has 5 ms in all; this is the evaluation's part of it. Also the run index alone.

#include "analysis/RaceEvaluation.h"
#include "analysis/RunIndex.h"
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
    store.RaceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.RaceCount; ++r)
        corvane::ParseHeader(store, store.HeaderLines.at(r), r);
    return store;
}

void evaluateDay(benchmark::State& state, const corvane::CustomProfile& profile)
{
    corvane::RaceDayStore store = GeneratedDay();
    const QDate today = QDate::currentDate();
    int runners = 0;
    for (auto _ : state) {
        runners = 0;
        for (int r = 0; r < store.RaceCount; ++r) {
            const corvane::RaceEvaluation ev = corvane::EvaluateRace(store, r, profile, today);
            runners += ev.RunnerCount;
            benchmark::DoNotOptimize(ev.MarkedHorseNumbers);
        }
    }
    state.counters["races"] = store.RaceCount;
    state.counters["runners"] = runners;
}

void BM_EvaluateDayStandardProfile(benchmark::State& state)
{
    evaluateDay(state, corvane::CustomProfile{});
}
BENCHMARK(BM_EvaluateDayStandardProfile)->Unit(benchmark::kMillisecond);

void BM_EvaluateDayAllOptions(benchmark::State& state)
{
    corvane::CustomProfile profile;
    profile.name = QStringLiteral("bench");
    profile.distribution = profile.exception = profile.interval = profile.training = profile.track = true;
    evaluateDay(state, profile);
}
BENCHMARK(BM_EvaluateDayAllOptions)->Unit(benchmark::kMillisecond);

void BM_RunIndicesOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = GeneratedDay();
    for (auto _ : state) {
        for (const QByteArray& line : store.HorseLines) {
            for (int run = 1; run <= 5; ++run)
                benchmark::DoNotOptimize(corvane::ComputeRunIndex(line, run));
        }
    }
    state.counters["horses"] = static_cast<double>(store.HorseLines.size());
}
BENCHMARK(BM_RunIndicesOfADay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
