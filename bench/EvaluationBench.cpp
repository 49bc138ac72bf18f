// The race evaluation of a whole race day: evaluateRace for every race of a generated
// 36-race day (three venues of twelve races), under the standard profile and under a
// profile with every option that combines. The day's evaluation with the race card
// has 5 ms in all; this is the evaluation's part of it, and then the whole of it. Also the
// run index alone.
//
// The bundled sample day (samples/hb261129.lzh, 36 races, with its comments) as the
// program evaluates it, against a plain pass over the same day that only reads every
// field the evaluation reads (cut from the record bytes, numbers converted, texts
// decoded) and makes nothing of them: target a day's evaluation of at most 2.5 ms;
// prints the figure, the plain pass and their ratio from the same run.

#include "analysis/RaceEvaluation.h"
#include "analysis/RunIndex.h"
#include "racedata/RaceDayStore.h"
#include "racecard/RaceCard.h"
#include "racedata/RaceHeader.h"

#include "analysis/FieldText.h"
#include "base/SjisCodec.h"

#include "CollectingReporter.h"
#include "DayGenerator.h"
#include "RecordWriter.h"
#include "SampleDay.h"

#include <benchmark/benchmark.h>

#include <cstdio>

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

// --- the sample day against a plain pass over its fields --------------------------------

constexpr double kSampleDayTargetMs = 2.5;
bench::SampleDay* sample = nullptr;

void BM_EvaluateSampleDay(benchmark::State& state)
{
    const corvane::PastPerformanceSources sources = sample->sources();
    const corvane::CustomProfile profile;
    for (auto _ : state) {
        for (int r = 0; r < sample->store.raceCount; ++r) {
            const corvane::RaceEvaluation ev = corvane::evaluateRace(sample->store, r, profile, bench::kSampleDay,
                                                                     sources);
            benchmark::DoNotOptimize(ev.markedHorseNumbers);
        }
    }
}

// What a plain pass makes of the fields: numbers added up, texts' lengths added up, so
// that nothing read can be left out.
struct FieldSum {
    long long value = 0;
    void number(QByteArrayView b) { value += corvane::fieldtext::fieldIntOrZero(b); }
    void text(QByteArrayView b) { value += corvane::sjis::decode(corvane::fieldtext::trimmedField(b)).size(); }
    void code(QByteArrayView b) { value += b.isEmpty() ? 0 : static_cast<unsigned char>(b[0]) + b.size(); }
};

void readRunFields(FieldSum& sum, const corvane::fieldtext::FieldReader& run)
{
    namespace p = corvane::layout::pastRun;
    for (const corvane::layout::Field f : {p::venueCode, p::jumpFlag, p::turfFlag, p::classCode, p::gradeCode,
                                           p::weightRuleCode, p::paceCode, p::goingCode, p::passingOrder})
        sum.code(run.raw(f));
    for (const corvane::layout::Field f :
         {p::date, p::distance, p::runners, p::horseNumber, p::weightCarried, p::bodyWeight, p::popularity,
          p::finishShown, p::finishForEvaluation, p::time, p::timeDifference, p::first600, p::last600})
        sum.number(run.raw(f));
    for (int c = 0; c < 4; ++c)
        sum.number(run.raw(p::corner.nth(c)));
    for (const corvane::layout::Field f : {p::shortRaceName, p::jockey, p::opponentName})
        sum.text(run.raw(f));
}

// Every field the evaluation reads of every runner of every race, read once: the race
// texts and the header's development groups, the entry's and the horse's fields, the
// five past runs, the runner's comment in the day's comment file.
void BM_ReadSampleDayFields(benchmark::State& state)
{
    namespace e = corvane::layout::entry;
    namespace h = corvane::layout::horse;
    namespace hd = corvane::layout::header;
    const corvane::RaceDayStore& store = sample->store;
    for (auto _ : state) {
        FieldSum sum;
        int line = 0;
        for (int r = 0; r < store.raceCount; ++r) {
            const corvane::RaceTexts& t = store.race(r);
            sum.value += t.titleLine2.size() + t.surfaceText.size() + t.distanceText.size() + t.raceDateText.size()
                         + t.classText.size() + t.raceKindText.size() + t.weightRuleText.size();
            const corvane::fieldtext::FieldReader header(store.headerLines.at(r));
            sum.number(header.raw(hd::runnerCount));
            for (int g = 0; g < hd::styleGroups.count; ++g)
                sum.code(header.raw(hd::styleGroups.field(g, hd::styleGroupNumbers)));
            const int n = store.runnerCount(r);
            for (int k = 0; k < n; ++k, ++line) {
                const corvane::fieldtext::FieldReader entry(store.entryLines.at(line));
                const corvane::fieldtext::FieldReader horse(store.horseLines.at(line));
                for (const corvane::layout::Field f : {e::bracket, e::sexCode, e::serviceMark1, e::serviceMark2})
                    sum.code(entry.raw(f));
                for (int b = 0; b < e::trainings.count; ++b)
                    sum.code(entry.raw(e::trainings.field(b, corvane::layout::training::evaluationCode)));
                for (const corvane::layout::Field f : {e::age, e::weightCarried, e::rating, e::courseWins,
                                                       e::courseSeconds, e::courseThirds, e::courseUnplaced})
                    sum.number(entry.raw(f));
                for (const corvane::layout::Field f : {e::horseNameShort, e::jockey})
                    sum.text(entry.raw(f));
                sum.number(horse.raw(h::horseCode));
                for (const corvane::layout::Field f : {h::coatColourCode, h::stableCode})
                    sum.code(horse.raw(f));
                for (int c = 0; c < 4; ++c)
                    sum.number(horse.raw(h::topTwoByStyle.nth(c)));
                for (const corvane::layout::Field f : {h::owner, h::trainer, h::sire, h::dam, h::damSire, h::damDam})
                    sum.text(horse.raw(f));
                const QString name = corvane::sjis::decode(corvane::fieldtext::trimmedField(horse.raw(h::horseName)));
                sum.value += name.size();
                for (int run = 0; run < h::pastRuns.count; ++run)
                    readRunFields(sum,
                                  corvane::fieldtext::FieldReader(store.horseLines.at(line), h::pastRuns.offset(run)));
                if (const auto comment = sample->comments->find(name); comment)
                    sum.value += comment->comment.size();
            }
        }
        benchmark::DoNotOptimize(sum.value);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::SampleDay day;
    if (!day.open()) {
        std::fprintf(stderr, "EvaluationBench: %s\n", qPrintable(day.error));
        return 2;
    }
    sample = &day;
    benchmark::RegisterBenchmark("BM_EvaluateSampleDay", BM_EvaluateSampleDay)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadSampleDayFields", BM_ReadSampleDayFields)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto evaluation = reporter.realTimeMs.find("BM_EvaluateSampleDay");
    const auto plain = reporter.realTimeMs.find("BM_ReadSampleDayFields");
    if (evaluation != reporter.realTimeMs.end()) {
        std::printf("the sample day's evaluation (%d races): %.2f ms (target at most %.1f ms): %s\n",
                    day.store.raceCount, evaluation->second, kSampleDayTargetMs,
                    evaluation->second <= kSampleDayTargetMs ? "met" : "MISSED");
    }
    if (evaluation != reporter.realTimeMs.end() && plain != reporter.realTimeMs.end() && plain->second > 0) {
        std::printf("a plain pass reading every field it reads: %.3f ms; the evaluation is %.1f x the plain pass\n",
                    plain->second, evaluation->second / plain->second);
    }
    return 0;
}
