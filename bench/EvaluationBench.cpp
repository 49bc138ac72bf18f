// The race evaluation of a whole race day: evaluateRace for every race of a generated
// 36-race day (three venues of twelve races), under the standard profile and under a
// profile with every option that combines. The day's evaluation with the race card
// has 5 ms in all; this is the evaluation's part of it, and then the whole of it. Also the
// run index alone.

#include "analysis/RaceEvaluation.h"
#include "analysis/RunIndex.h"
#include "racedata/RaceDayStore.h"
#include "racecard/RaceCard.h"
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
    store.raceCount = static_cast<int>(files.header.size());
    for (int r = 0; r < store.raceCount; ++r)
        corvane::parseHeader(store, store.headerLines.at(r), r);
    return store;
}

void evaluateDay(benchmark::State& state, const corvane::CustomProfile& profile)
{
    corvane::RaceDayStore store = generatedDay();
    const QDate today = QDate::currentDate();
    int runners = 0;
    for (auto _ : state) {
        runners = 0;
        for (int r = 0; r < store.raceCount; ++r) {
            const corvane::RaceEvaluation ev = corvane::evaluateRace(store, r, profile, today);
            runners += ev.runnerCount;
            benchmark::DoNotOptimize(ev.markedHorseNumbers);
        }
    }
    state.counters["races"] = store.raceCount;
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

// The day's evaluation with its race cards, as the program shows each race: evaluateRace
// (with the past-performance rows and the service's comments, indexed once per day) and
// the race card's cells. Hints are made only when the pointer rests on a cell; the second
// case makes every hint of the day as a measure of what that saves.
corvane::RaceDayStore generatedDayWithComments()
{
    corvane::RaceDayStore store = generatedDay();
    wuxgen::GeneratorOptions options;
    options.seed = 7;
    store.commentLines = wuxgen::renderDay(wuxgen::generateDay(options)).comment;
    return store;
}

void BM_EvaluateDayWithRaceCards(benchmark::State& state)
{
    corvane::RaceDayStore store = generatedDayWithComments();
    const corvane::CommentIndex comments(store.commentLines);
    corvane::PastPerformanceSources sources;
    sources.comments = &comments;
    const corvane::CustomProfile profile;
    const QDate today = QDate::currentDate();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int r = 0; r < store.raceCount; ++r) {
            const corvane::RaceEvaluation ev = corvane::evaluateRace(store, r, profile, today, sources);
            const corvane::RaceCard card(store, ev, 75);
            rows += card.rowCount();
            benchmark::DoNotOptimize(card.rowAt(0));
        }
    }
    state.counters["races"] = store.raceCount;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EvaluateDayWithRaceCards)->Unit(benchmark::kMillisecond);

// The evaluations of every race of the day, made once.
QList<corvane::RaceEvaluation> evaluatedDay(corvane::RaceDayStore& store)
{
    const corvane::CommentIndex comments(store.commentLines);
    corvane::PastPerformanceSources sources;
    sources.comments = &comments;
    QList<corvane::RaceEvaluation> evaluations;
    for (int r = 0; r < store.raceCount; ++r)
        evaluations.append(corvane::evaluateRace(store, r, {}, QDate::currentDate(), sources));
    return evaluations;
}

void BM_RaceCardsOfADay(benchmark::State& state)
{
    corvane::RaceDayStore store = generatedDayWithComments();
    const QList<corvane::RaceEvaluation> evaluations = evaluatedDay(store);
    for (auto _ : state) {
        for (const corvane::RaceEvaluation& ev : evaluations)
            benchmark::DoNotOptimize(corvane::RaceCard(store, ev, 75).rowAt(0));
    }
}
BENCHMARK(BM_RaceCardsOfADay)->Unit(benchmark::kMillisecond);

void BM_RaceCardHintsOfADay(benchmark::State& state)
{
    corvane::RaceDayStore store = generatedDayWithComments();
    QList<corvane::RaceCard> cards;
    for (const corvane::RaceEvaluation& ev : evaluatedDay(store))
        cards.append(corvane::RaceCard(store, ev, 75));
    for (auto _ : state) {
        for (const corvane::RaceCard& card : cards) {
            for (int h = 1; h <= card.rowCount(); ++h) {
                for (int c = 0; c < corvane::kRaceCardColumnCount; ++c)
                    benchmark::DoNotOptimize(card.hint(h, c));
            }
        }
    }
}
BENCHMARK(BM_RaceCardHintsOfADay)->Unit(benchmark::kMillisecond);

void BM_RunIndicesOfADay(benchmark::State& state)
{
    const corvane::RaceDayStore store = generatedDay();
    for (auto _ : state) {
        for (const QByteArray& line : store.horseLines) {
            for (int run = 1; run <= 5; ++run)
                benchmark::DoNotOptimize(corvane::computeRunIndex(line, run));
        }
    }
    state.counters["horses"] = static_cast<double>(store.horseLines.size());
}
BENCHMARK(BM_RunIndicesOfADay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
