// A season through the bulk load: 100 generated race days (every Saturday and Sunday
// from the first weekend of 2026, three venues of twelve races, each day its own seed),
// their race-day and comment archives packed into one folder, then loaded by the
// session's bulkLoad into an empty data folder: each archive extracted and read, each
// day's 36 races evaluated and their runs stored in the embedded index database, each
// comment archive's comments stored. The generation and the session's start (which
// creates the database) are outside the timed part; the time is the whole bulk load,
// and per_day divides it by the days.
//
// BM_BulkLoadSeason is the bulk load as the program runs it (archives staged and days
// evaluated on worker threads, loaded and stored in order on the calling thread);
// BM_BulkLoadSeasonOneByOne loads the same season one archive after the other on one
// thread (RaceSession::bulkLoadOneByOne), for a comparison within one run.
//
//   build/bench/SeasonBench
//   build/bench/SeasonBench --benchmark_repetitions=3 --benchmark_report_aggregates_only
//
// SEASON_DAYS=n generates a shorter season (for a quick look).

#include "app/RaceSession.h"
#include "indexdb/DayLog.h"

#include "DayOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

constexpr int kSeasonDays = 100;

struct QuietView : SessionView {
    QStringList messages;
    void showMessage(const QString& m) override { messages << m; }
};

struct Season {
    QTemporaryDir root;
    QString archives;  // the folder of all archives
    int days = 0;
    qint64 generationMs = 0;
    int runs = 0;
    QString error;
};

int seasonDays()
{
    const int n = qEnvironmentVariableIntValue("SEASON_DAYS");
    return n > 0 ? n : kSeasonDays;
}

// Saturday 3 January 2026, and every Saturday and Sunday after it.
QDate raceDate(int day)
{
    const QDate firstSaturday(2026, 1, 3);
    return firstSaturday.addDays(7 * (day / 2) + day % 2);
}

Season& season()
{
    static std::unique_ptr<Season> s = [] {
        auto season = std::make_unique<Season>();
        season->archives = season->root.path() + QStringLiteral("/season/");
        QDir().mkpath(season->archives);
        QElapsedTimer clock;
        clock.start();
        const int days = seasonDays();
        std::fprintf(stderr, "season: generating %d days...\n", days);
        for (int d = 0; d < days; ++d) {
            wuxgen::GeneratorOptions g;
            g.seed = 20260000 + static_cast<std::uint64_t>(d) * 7919;
            g.date = raceDate(d);
            g.venues = 3;
            g.racesPerVenue = 12;
            const QString dir = season->root.path() + QStringLiteral("/gen%1/").arg(d);
            const wuxgen::OutputResult r = wuxgen::generateAndWrite(g, {.comments = true, .pack = true}, dir);
            if (!r.ok) {
                season->error = QStringLiteral("day %1 cannot be generated: %2").arg(d).arg(r.error);
                return season;
            }
            for (const QString& a : r.archives) {
                if (!QFile::rename(dir + a, season->archives + a)) {
                    season->error = QStringLiteral("archive %1 cannot be moved").arg(a);
                    return season;
                }
            }
            QDir(dir).removeRecursively();
        }
        season->days = days;
        season->generationMs = clock.elapsed();
        std::fprintf(stderr, "season: %d days generated and packed in %.1f s (not timed)\n", days,
                     static_cast<double>(season->generationMs) / 1000.0);
        return season;
    }();
    return *s;
}

int lineCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(f.readAll().count("\r\n"));
}

enum class Path { Parallel, OneByOne };

void bulkLoadSeason(benchmark::State& state, Path path)
{
    Season& s = season();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    int loaded = 0;
    static int run = 0;  // a data folder of its own for every run of either path
    for (auto _ : state) {
        state.PauseTiming();
        const QString base = s.root.path() + QStringLiteral("/run%1/").arg(++run);
        SessionOptions options;
        options.dataFolderOverride = base + QStringLiteral("data/");
        options.programFolder = base + QStringLiteral("bin/");
        options.configFolder = base + QStringLiteral("config/");
        options.settingsStorePath = base + QStringLiteral("config/QVP.ini");
        options.deploySettingsFiles = {base + QStringLiteral("config/deploy.ini")};  // none: the defaults
        QuietView view;
        NullProgress progress;
        auto session = std::make_unique<RaceSession>(view, progress, options);
        if (!session->start() || !session->indexDatabase().isConnected()) {
            state.SkipWithError("the session cannot start with its index database");
            break;
        }
        state.ResumeTiming();

        loaded = path == Path::Parallel ? session->bulkLoad(s.archives) : session->bulkLoadOneByOne(s.archives);

        state.PauseTiming();
        session->stop();
        session.reset();
        const QString data = options.dataFolderOverride;
        const int storedDays = lineCount(data + QLatin1String(kDayLogFile));
        const int storedComments = lineCount(data + QLatin1String(kCommentLogFile));
        if (loaded != 2 * s.days || storedDays != s.days || storedComments != s.days) {
            const QByteArray why = QStringLiteral("%1 archives loaded, %2 days and %3 comment archives stored of %4; %5")
                                       .arg(loaded)
                                       .arg(storedDays)
                                       .arg(storedComments)
                                       .arg(s.days)
                                       .arg(view.messages.join(QStringLiteral(" / ")))
                                       .toUtf8();
            state.SkipWithError(why.constData());
            break;
        }
        QDir(base).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["days"] = s.days;
    state.counters["archives"] = loaded;
    state.counters["generation_s"] = static_cast<double>(s.generationMs) / 1000.0;
    state.counters["per_day"] = benchmark::Counter(static_cast<double>(s.days),
                                                   benchmark::Counter::kIsIterationInvariantRate
                                                       | benchmark::Counter::kInvert);
}
void BM_BulkLoadSeason(benchmark::State& state)
{
    bulkLoadSeason(state, Path::Parallel);
}
BENCHMARK(BM_BulkLoadSeason)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_BulkLoadSeasonOneByOne(benchmark::State& state)
{
    bulkLoadSeason(state, Path::OneByOne);
}
BENCHMARK(BM_BulkLoadSeasonOneByOne)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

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
