// The backtest of a season: 100 generated race days (three venues of twelve races, about
// 3,600 races; each day's runners carry the results of the days before), evaluated under
// three profiles, once on one thread and once on every core. The generation is outside
// the timed part. Target: under 5 s on every core.
//
//   build/bench/BacktestBench
//
// SEASON_DAYS=n generates a shorter season (for a quick look).

#include "backtest/Backtest.h"

#include "Season.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

struct Season {
    QTemporaryDir root;
    QString folder;
    QString error;
};

Season& season()
{
    static std::unique_ptr<Season> s = [] {
        auto season = std::make_unique<Season>();
        season->folder = season->root.path() + QStringLiteral("/season");
        const int n = qEnvironmentVariableIntValue("SEASON_DAYS");
        wuxgen::SeasonOptions options;
        options.seed = 2026;
        options.days = n > 0 ? n : 100;
        options.start = QDate(2026, 1, 3);
        QElapsedTimer clock;
        clock.start();
        std::fprintf(stderr, "season: generating %d days...\n", options.days);
        const wuxgen::OutputResult r = wuxgen::writeSeason(options, season->folder);
        if (!r.ok)
            season->error = r.error;
        std::fprintf(stderr, "season: generated and packed in %.1f s (not timed)\n", clock.elapsed() / 1000.0);
        return season;
    }();
    return *s;
}

QList<CustomProfile> threeProfiles()
{
    CustomProfile maxValue;
    maxValue.name = QStringLiteral("max");
    maxValue.maxValue = true;
    CustomProfile distance;
    distance.name = QStringLiteral("distance");
    distance.distance = true;
    return {CustomProfile{}, maxValue, distance};
}

void BM_BacktestSeason(benchmark::State& state)
{
    Season& s = season();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    BacktestOptions options;
    options.folder = s.folder;
    options.profiles = threeProfiles();
    options.threads = state.range(0) > 0 ? int(state.range(0)) : backtestThreadCount();
    NullProgress progress;
    int races = 0;
    for (auto _ : state) {
        const BacktestResult result = runBacktest(options, progress);
        races = result.profiles.isEmpty() ? 0 : result.profiles.first().races;
        for (auto it = result.profiles.first().racesLeftOut.begin(); it != result.profiles.first().racesLeftOut.end();
             ++it)
            races += it.value();
    }
    state.counters["threads"] = options.threads;
    state.counters["races"] = races;
}
BENCHMARK(BM_BacktestSeason)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
