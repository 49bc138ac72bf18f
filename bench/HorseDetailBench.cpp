// The horse detail window of a runner of a generated 18-runner race: the data made
// (makeHorseDetail), the window filled for every runner of the race as the list does,
// and the window filled and painted with its chart. Times only; no target is checked.
//
//   build/bench/HorseDetailBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "export/StoreRaceSource.h"
#include "racecard/HorseDetail.h"
#include "racecard/ui/HorseDetailWindow.h"
#include "racedata/DayFiles.h"

#include "DayOutput.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

// The evaluation is held by value, so it outlives the race source that makes it. The generated
// files stay in the temporary folder until the fixture goes.
struct Fixture {
    QTemporaryDir root;
    RaceDayStore store;
    RaceEvaluation evaluation;
    int runners = 0;

    Fixture()
    {
        const QString data = root.path() + "/data/";
        wuxgen::GeneratorOptions g;
        g.seed = 5;
        g.venues = 1;
        g.racesPerVenue = 12;
        const wuxgen::OutputResult written = wuxgen::generateAndWrite(g, {.comments = false}, data);
        if (!written.ok || !readDay(store, data).dayRead) {
            std::fprintf(stderr, "no generated day\n");
            return;
        }
        DeploySettings deploy;
        NullProgress progress;
        StoreRaceSource source(store, data, deploy, progress);
        // The date comes from the generated day, not from the clock, and is set before the race is
        // evaluated.
        source.setToday(written.date);
        // The race with the most runners (the full fields of the day).
        int best = 0;
        // The strict comparison keeps the earliest race on a tie: with 16, 18 and 18 runners, best
        // ends at 1.
        for (int r = 0; r < store.raceCount; ++r)
            if (store.runnerCount(r) > store.runnerCount(best))
                best = r;
        // The result is copied because the source is local to this constructor. A null result
        // leaves the evaluation as constructed.
        if (const RaceEvaluation* ev = source.evaluate(best))
            evaluation = *ev;
        runners = store.runnerCount(best);
    }
};

Fixture& fixture()
{
    // Built at the first call and shared afterwards. The benchmarks call it before their loops, so
    // generating the day is not timed.
    static Fixture f;
    return f;
}

QApplication& application()
{
    // QApplication keeps referring to argc and argv, so they must live as long as the application
    // does.
    static int argc = 1;
    static char name[] = "HorseDetailBench";
    static char* argv[] = {name, nullptr};
    // The platform has to be chosen before the application is constructed. A value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void HorseDetailData(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto detail = makeHorseDetail(f.store, f.evaluation, 1);
        benchmark::DoNotOptimize(detail);
    }
    state.counters["runners"] = f.runners;
}
BENCHMARK(HorseDetailData)->Unit(benchmark::kMicrosecond);

void HorseDetailWindowFilled(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    ui::HorseDetailWindow window;
    window.show();
    int horse = 0;
    for (auto _ : state) {
        // Goes round the horse numbers from 1: with 18 runners, horse 17 gives 18 and horse 18
        // gives 1 again.
        window.showHorse(f.store, f.evaluation, horse % f.runners + 1, false);
        ++horse;
    }
}
BENCHMARK(HorseDetailWindowFilled)->Unit(benchmark::kMillisecond);

void HorseDetailWindowFilledAndPainted(benchmark::State& state)
{
    application();
    Fixture& f = fixture();
    ui::HorseDetailWindow window;
    window.show();
    int horse = 0;
    for (auto _ : state) {
        window.showHorse(f.store, f.evaluation, horse % f.runners + 1, false);
        // The grab renders the window off screen, and the conversion to an image is part of the
        // measured time.
        const QImage image = window.grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
        ++horse;
    }
}
BENCHMARK(HorseDetailWindowFilledAndPainted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
