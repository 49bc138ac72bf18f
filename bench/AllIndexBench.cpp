// The all-index list of an 18-runner race (showAllIndices: one query per runner, its
// runs before the race date joined with their comments, newest first) against an
// index database holding a million runs, on the real embedded engine. Target: under
// 50 ms for the 18 horses.
//
// The database is filled once per run in a temporary folder with bulk inserts (one
// prepared INSERT, 20,000 rows a transaction); the fill time is printed and reported
// as the counter fill_s. The race's horses have 55 runs each (50 before the race date,
// 5 after it) and a comment on every fifth run; the other horses 50 runs each.
//
//   build/bench/AllIndexBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "base/SharedFiles.h"
#include "analysis/RaceEvaluation.h"
#include "base/Progress.h"
#include "app/Settings.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

constexpr int kTotalRuns = 1'000'000;
constexpr int kRunsPerHorse = 50;
constexpr int kRaceRunsAfter = 5;
constexpr int kBatch = 20'000;

struct Fixture {
    QTemporaryDir root;
    QString dataFolder;
    RaceDayStore store;
    RaceEvaluation evaluation;
    double fillSeconds = 0;
    int rows = 0;
    QString error;
};

int ymdOf(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The summary a stored run carries (four lines, as the race card's hints).
QString summaryOf(const QDate& d, int k)
{
    return QStringLiteral("東京%1 天皇賞G1 18頭 %2着\r\n芝2000M良 1.58.%3 騎手名 58.0\r\nM35.0-34.%4  3- 3- 2- 1\r\n"
                          "相手馬名 0.%5 480k 5ｹﾞ 1人")
        .arg(d.toString(QStringLiteral("yy.MM.dd")))
        .arg(k % 18 + 1)
        .arg(k % 10)
        .arg(k % 10)
        .arg(k % 10);
}

// One prepared statement, many rows a transaction.
QString fill(const QString& dataFolder, const QList<int>& raceCodes, const QDate& raceDate, int* rows)
{
    firebird::Connection connection;
    OpenDatabaseOptions open;
    open.schemaFile = sharedFilePath(QLatin1String(kIndexSchemaFile));
    const DeploySettings deploy;
    firebird::Status s = openDatabase(connection, {dataFolder + QLatin1String(kIndexDatabaseFile), false},
                                      {deploy.databaseUser, deploy.databasePassword}, open);
    if (!s.ok)
        return s.message;

    firebird::Statement insertRun, insertComment;
    auto transaction = std::make_unique<firebird::Transaction>(connection);
    s = transaction->start(firebird::Transaction::Mode::Write);
    if (s.ok)
        s = insertRun.prepare(*transaction, QStringLiteral(
            "INSERT INTO QV_MAIN (UMACODE, YMD, DASHIBA, SHISU, HASHIRA) VALUES (?, ?, ?, ?, ?)"));
    if (s.ok)
        s = insertComment.prepare(*transaction,
                                  QStringLiteral("INSERT INTO QV_COMMENT (UMACODE, YMD, COMMENT) VALUES (?, ?, ?)"));
    int inTransaction = 0;
    const auto row = [&](int code, const QDate& date, int k) {
        if (!s.ok)
            return;
        s = insertRun.execute(*transaction, {code, ymdOf(date), k % 4 == 0 ? QStringLiteral("ダ") : QStringLiteral("芝"),
                                             QString::number(60 + k % 70), summaryOf(date, k)});
        if (s.ok && k % 5 == 0)
            s = insertComment.execute(*transaction, {code, ymdOf(date), QStringLiteral("【コメント】\r\n好位から抜け出す。\r\n【次走へのメモ】\r\nなし")});
        ++*rows;
        if (s.ok && ++inTransaction == kBatch) {
            s = transaction->commit();
            if (s.ok)
                s = transaction->start(firebird::Transaction::Mode::Write);
            inTransaction = 0;
        }
    };

    // The race's horses: weekly runs, five of them after the race date.
    for (int code : raceCodes) {
        for (int k = 0; k < kRunsPerHorse + kRaceRunsAfter; ++k) {
            const QDate date = k < kRaceRunsAfter ? raceDate.addDays(7 * (k + 1))
                                                  : raceDate.addDays(-7 * (k - kRaceRunsAfter + 1));
            row(code, date, k);
        }
    }
    // Other horses up to a million runs, their codes below and above the race's.
    const int others = (kTotalRuns - *rows + kRunsPerHorse - 1) / kRunsPerHorse;
    for (int h = 0; h < others; ++h) {
        const int code = (h % 2 == 0 ? 1000000 : 5000000) + h;
        for (int k = 0; k < kRunsPerHorse && *rows < kTotalRuns; ++k)
            row(code, raceDate.addDays(-14 * (k + 1) - h % 13), k);
    }
    if (s.ok)
        s = transaction->commit();
    insertRun.release();
    insertComment.release();
    transaction.reset();
    connection.detach();
    return s.ok ? QString() : s.message;
}

Fixture& fixture()
{
    static std::unique_ptr<Fixture> f = [] {
        auto fx = std::make_unique<Fixture>();
        fx->dataFolder = fx->root.path() + QStringLiteral("/data/");
        QDir().mkpath(fx->dataFolder + QStringLiteral("Data"));

        wuxgen::GeneratorOptions options;
        options.seed = 7;
        const wuxgen::DayFiles files = wuxgen::renderDay(wuxgen::generateDay(options));
        fx->store.headerLines = files.header;
        fx->store.entryLines = files.entry;
        fx->store.horseLines = files.horse;
        fx->store.raceCount = static_cast<int>(files.header.size());
        for (int r = 0; r < fx->store.raceCount; ++r)
            parseHeader(fx->store, fx->store.headerLines.at(r), r);
        int race = -1;
        for (int r = 0; r < fx->store.raceCount && race < 0; ++r) {
            if (fx->store.runnerCount(r) == 18)
                race = r;
        }
        if (race < 0) {
            fx->error = QStringLiteral("the generated day has no race of 18 runners");
            return fx;
        }
        fx->evaluation = evaluateRace(fx->store, race, CustomProfile(), files.date);
        QList<int> codes;
        for (const PastPerformanceRow& row : fx->evaluation.pastPerformance)
            codes << row.horseCode;

        QElapsedTimer timer;
        timer.start();
        fx->error = fill(fx->dataFolder, codes, raceDateOf(fx->store.race(race).raceDateText), &fx->rows);
        fx->fillSeconds = timer.elapsed() / 1000.0;
        std::fprintf(stderr, "filled %d runs in %.1f s\n", fx->rows, fx->fillSeconds);
        return fx;
    }();
    return *f;
}

void BM_AllIndexOf18RunnersAmongAMillionRuns(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    IndexDatabase db;
    IndexDatabase::ConnectOptions options;
    options.createIfMissing = false;
    if (!db.connect(f.dataFolder, DeploySettings(), options)) {
        state.SkipWithError(db.lastError().toUtf8().constData());
        return;
    }
    const AllIndexLimits limits;
    NullProgress progress;
    int listed = 0;
    for (auto _ : state) {
        const AllIndexList list = showAllIndices(f.store, f.evaluation, db, limits, progress);
        listed = 0;
        for (const AllIndexRunner& r : list.runners)
            listed += r.runs.count();
        benchmark::DoNotOptimize(list.indexColumns);
    }
    if (listed != f.evaluation.runnerCount * kRunsPerHorse)
        state.SkipWithError("the list does not hold the race horses' runs before the race date");
    state.counters["runners"] = f.evaluation.runnerCount;
    state.counters["runs_listed"] = listed;
    state.counters["stored_runs"] = f.rows;
    state.counters["fill_s"] = f.fillSeconds;
    db.disconnect();
}
BENCHMARK(BM_AllIndexOf18RunnersAmongAMillionRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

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
