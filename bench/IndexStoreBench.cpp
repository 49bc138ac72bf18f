// Storing a race day in the index database: storeDayIndices over the bundled 36-race
// sample day (samples/hb261129.lzh, 560 runners, 2,800 run slots of which about 1,600
// are present runs with a date), each race evaluated and its runs inserted, on the real
// embedded engine and a fresh database each time. The yardstick, measured in the same
// run: the same rows inserted in one transaction by Firebird's own isql-fb from a
// script of INSERT statements (its start and attachment included). Target: storing
// takes at most twice as long as isql-fb.
//
//   build/bench/IndexStoreBench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "base/SharedFiles.h"
#include "analysis/RaceEvaluation.h"
#include "base/Progress.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/RecentFiles.h"
#include "base/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace corvane;

namespace {

// Everything the three benchmarks share. A non-empty error means that the preparation stopped
// early, and each benchmark then skips itself with that text.
struct Fixture {
    QTemporaryDir root;
    QString sampleData;   // the sample day extracted
    QString templateDb;   // an empty database made from the schema
    RaceDayStore store;
    QList<IndexRow> rows; // what the day stores
    QString script;       // the same rows as an isql-fb script
    // Numbers the run folders, so no two calls share one.
    int copies = 0;
    QString error;

    // Gives each caller its own copy of the empty database, in run1/, run2/ and so on, so rows
    // stored by one run are not there for the next. The path returned ends in a slash, and callers
    // append file names to it directly.
    QString freshDataFolder()
    {
        const QString folder = root.path() + QStringLiteral("/run%1/").arg(++copies);
        QDir().mkpath(folder + QStringLiteral("Data"));
        QFile::copy(templateDb, folder + QLatin1String(kIndexDatabaseFile));
        return folder;
    }
};

QString sqlText(const QString& text)
{
    QString quoted = text;
    // Quotes are doubled before the line breaks are replaced, because the replacement brings in
    // quotes of its own that must stay single. The text a'b, CR LF, c becomes 'a''b' ||
    // ASCII_CHAR(13) || ASCII_CHAR(10) || 'c'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral("' || ASCII_CHAR(13) || ASCII_CHAR(10) || '"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Evaluates one race for the fixed date of the sample day, so the result does not depend on when
// the benchmark runs. A conversion error becomes an empty optional, which is kept apart from a
// race that has no rows.
std::optional<QList<PastPerformanceRow>> evaluate(RaceDayStore& store, int raceIndex)
{
    try {
        return evaluateRace(store, raceIndex, CustomProfile(), QDate(2026, 11, 29)).pastPerformance;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

Fixture& fixture()
{
    // Prepared once, at the first call: the day is loaded, the template database is made, then the
    // rows and the script are collected. An early return leaves the later members empty.
    static std::unique_ptr<Fixture> f = [] {
        auto fx = std::make_unique<Fixture>();
        fx->sampleData = fx->root.path() + QStringLiteral("/sample/");
        QDir().mkpath(fx->sampleData + QStringLiteral("Data"));
        QDir().mkpath(fx->sampleData + QStringLiteral("Temp"));
        RecentFiles recent(fx->sampleData + QStringLiteral("History_QV.ini"), 10);
        NullProgress progress;
        ArchiveLoader loader(fx->store, fx->sampleData, recent, progress, {});
        const LoadOutcome loaded =
            loader.loadArchive(QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh"));
        if (!loaded.ok()) {
            fx->error = QStringLiteral("the sample day cannot be loaded: ") + loaded.message;
            return fx;
        }

        fx->templateDb = fx->root.path() + QStringLiteral("/template.fdb");
        firebird::Connection c;
        const firebird::Status made = openDatabase(c, {fx->templateDb, false}, {QStringLiteral("SYSDBA"), {}},
                                                   {sharedFilePath(QLatin1String(kIndexSchemaFile)), true});
        // Detached before anything copies the file, since freshDataFolder copies the template as a
        // plain file and needs it closed and complete.
        c.detach();
        if (!made.ok) {
            fx->error = QStringLiteral("no template database: ") + made.message;
            return fx;
        }

        QTextStream sql(&fx->script);
        for (int r = 0; r < fx->store.raceCount; ++r) {
            // A race that cannot be evaluated adds nothing to the row list or to the script, so
            // the two stay equal.
            const auto rows = evaluate(fx->store, r);
            if (!rows)
                continue;
            for (const IndexRow& row : indexRowsOf(*rows, fx->store, r)) {
                // The list and the script are filled in the same step, which keeps them to the
                // same rows in the same order.
                fx->rows << row;
                sql << "INSERT INTO QV_MAIN (UMACODE, YMD, DASHIBA, SHISU, HASHIRA) VALUES (" << row.horseCode << ", "
                    << row.ymd << ", " << sqlText(row.surface) << ", " << sqlText(row.indexText) << ", "
                    << sqlText(row.summary) << ");\n";
            }
        }
        // The single commit at the end makes all the inserts one transaction.
        sql << "COMMIT;\n";
        return fx;
    }();
    return *f;
}

void BM_StoreDayIndicesSampleDay(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    int inserted = 0;
    for (auto _ : state) {
        // Copying the template and connecting are left out of the measured time.
        state.PauseTiming();
        IndexDatabase db;
        const QString folder = f.freshDataFolder();
        if (!db.connect(folder, DeploySettings())) {
            state.SkipWithError(db.lastError().toUtf8().constData());
            break;
        }
        NullProgress progress;
        StoreCallbacks callbacks;
        // The evaluation runs inside these callbacks while the timer is on, so the measured time
        // covers evaluating the races as well as inserting their rows. The second callback
        // evaluates too, but drops the rows.
        callbacks.showRace = [&](int r) { return evaluate(f.store, r); };
        callbacks.showRememberedRace = [&](int r) { evaluate(f.store, r); };
        state.ResumeTiming();

        // Overwritten in each iteration, so the counter reports the rows of one run and not a
        // total.
        inserted = db.storeDayIndices(f.store, callbacks, progress).inserted;

        // Disconnecting is not timed. The timer is started again afterwards because the next
        // iteration begins by pausing it.
        state.PauseTiming();
        db.disconnect();
        state.ResumeTiming();
    }
    state.counters["races"] = f.store.raceCount;
    state.counters["rows"] = inserted;
}
BENCHMARK(BM_StoreDayIndicesSampleDay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_IsqlOneTransactionSameRows(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    const QString scriptPath = f.root.path() + QStringLiteral("/rows.sql");
    {
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the isql script");
            return;
        }
        file.write(f.script.toUtf8());
    }
    for (auto _ : state) {
        // Only the copy of the database is left out; starting the process belongs to the measured
        // time.
        state.PauseTiming();
        const QString database = f.freshDataFolder() + QLatin1String(kIndexDatabaseFile);
        QProcess isql;
        state.ResumeTiming();

        // With -bail the first failing statement ends the run with an error, so a partly inserted
        // set is not taken for a result. The character set matches the UTF-8 in which the script
        // was written.
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-u"),
                                               QStringLiteral("SYSDBA"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                               QStringLiteral("-i"), scriptPath, database});
        // The wait ends after two minutes. It also returns false when the program could not be
        // started, so a missing isql-fb skips the benchmark.
        if (!isql.waitForFinished(120000) || isql.exitCode() != 0) {
            state.SkipWithError(("isql-fb failed: " + isql.readAllStandardError()).constData());
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(f.rows.size());
}
// Real time is needed here because the work is done in a child process, whose CPU time is not
// counted for this one.
BENCHMARK(BM_IsqlOneTransactionSameRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The race card's comment look-up: one query per present run of a race's runners (the
// evaluation asks for each run's comment while the database is connected). Here every
// present run of the day, with the day's comments stored.
void BM_StoredCommentLookupSampleDay(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    // The comments are loaded into a store of their own, so the day in the shared fixture stays as
    // it was.
    RaceDayStore comments;
    {
        RecentFiles recent(f.sampleData + QStringLiteral("History_QV.ini"), 10);
        NullProgress progress;
        ArchiveLoader loader(comments, f.sampleData, recent, progress, {});
        if (!loader.loadArchive(QStringLiteral(CORVANE_SOURCE_DIR "/samples/mb261129.lzh")).ok()) {
            state.SkipWithError("the sample comments cannot be loaded");
            return;
        }
    }
    IndexDatabase db;
    if (!db.connect(f.freshDataFolder(), DeploySettings())) {
        state.SkipWithError(db.lastError().toUtf8().constData());
        return;
    }
    NullProgress progress;
    // Stored once before the loop, so the loop measures queries alone.
    db.storeComments(comments, QStringLiteral("mb261129.lzh"), {}, progress);
    int found = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter shows the comment lines of one pass over the rows,
        // however many iterations are run.
        found = 0;
        for (const IndexRow& row : f.rows)
            found += int(db.storedComments(row.horseCode, row.ymd).value_or(QStringList{}).size());
    }
    state.counters["lookups"] = static_cast<double>(f.rows.size());
    state.counters["found"] = found;
    // The flags multiply the rows by the iterations, divide by the elapsed seconds and invert the
    // result, giving the time of one look-up. For example, 1,600 rows in 10 iterations taking 0.8
    // s are 20,000 look-ups a second, or 50 microseconds each.
    state.counters["per_lookup_us"] = benchmark::Counter(static_cast<double>(f.rows.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
    db.disconnect();
}
BENCHMARK(BM_StoredCommentLookupSampleDay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the benchmark flags, so what is left over is unknown and ends
    // the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
