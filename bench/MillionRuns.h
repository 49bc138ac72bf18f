#pragma once
// The index database of the all-index benchmarks: a generated day (seed 7) with an
// 18-runner race, and a million stored runs. The race's horses have 55 runs each (50
// before the race date, 5 after it) and a comment on every fifth run; the other horses
// 50 runs each, their codes below and above the race's.
//
// Filling takes a while (one prepared INSERT, 20,000 rows a transaction), so the filled
// database is kept below the build tree (CORVANE_BENCH_CACHE, "bench-cache/million-runs")
// and used again by later runs while its marker file says it is complete; delete the
// folder to fill it anew. Without a cache folder a temporary one is filled per run.

#include "analysis/RaceEvaluation.h"
#include "base/DeploySettings.h"
#include "base/SharedFiles.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/RaceHeader.h"

#include "DayGenerator.h"
#include "RecordWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace corvane::bench {

inline constexpr int kTotalRuns = 1'000'000;
inline constexpr int kRunsPerHorse = 50;
inline constexpr int kRaceRunsAfter = 5;
inline constexpr int kBatch = 20'000;
// Changes whenever the fill changes, so that a cache of another fill is not used.
inline constexpr const char* kMillionRunsMarker = "million-runs v1";

struct MillionRuns {
    std::unique_ptr<QTemporaryDir> temporary;  // when there is no cache folder
    QString dataFolder;
    RaceDayStore store;
    RaceEvaluation evaluation;
    double fillSeconds = 0;  // 0 when the cached database was used
    int rows = 0;
    bool cached = false;
    QString error;
};

inline int ymdOf(const QDate& d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The summary a stored run carries (four lines, as the race card's hints).
inline QString millionRunsSummary(const QDate& d, int k)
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
inline QString fillMillionRuns(const QString& dataFolder, const QList<int>& raceCodes, const QDate& raceDate, int* rows)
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
        s = insertRun.prepare(
            *transaction,
            QStringLiteral("INSERT INTO QV_MAIN (UMACODE, YMD, DASHIBA, SHISU, HASHIRA) VALUES (?, ?, ?, ?, ?)"));
    if (s.ok)
        s = insertComment.prepare(*transaction,
                                  QStringLiteral("INSERT INTO QV_COMMENT (UMACODE, YMD, COMMENT) VALUES (?, ?, ?)"));
    int inTransaction = 0;
    const auto row = [&](int code, const QDate& date, int k) {
        if (!s.ok)
            return;
        s = insertRun.execute(*transaction,
                              {code, ymdOf(date), k % 4 == 0 ? QStringLiteral("ダ") : QStringLiteral("芝"),
                               QString::number(60 + k % 70), millionRunsSummary(date, k)});
        if (s.ok && k % 5 == 0)
            s = insertComment.execute(
                *transaction,
                {code, ymdOf(date), QStringLiteral("【コメント】\r\n好位から抜け出す。\r\n【次走へのメモ】\r\nなし")});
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

// The generated day, its 18-runner race evaluated, and the filled (or cached) database.
inline MillionRuns& millionRuns()
{
    static std::unique_ptr<MillionRuns> f = [] {
        auto fx = std::make_unique<MillionRuns>();
#ifdef CORVANE_BENCH_CACHE
        fx->dataFolder = QStringLiteral(CORVANE_BENCH_CACHE) + QStringLiteral("/million-runs/");
#endif
        if (fx->dataFolder.isEmpty() || !QDir().mkpath(fx->dataFolder + QStringLiteral("Data"))) {
            fx->temporary = std::make_unique<QTemporaryDir>();
            fx->dataFolder = fx->temporary->path() + QStringLiteral("/data/");
            QDir().mkpath(fx->dataFolder + QStringLiteral("Data"));
        }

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

        const QString markerPath = fx->dataFolder + QStringLiteral("complete");
        const QString databasePath = fx->dataFolder + QLatin1String(kIndexDatabaseFile);
        QFile marker(markerPath);
        if (QFile::exists(databasePath) && marker.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = marker.readAll().split('\n');
            if (lines.value(0) == kMillionRunsMarker && lines.value(1).toInt() > 0) {
                fx->rows = lines.value(1).toInt();
                fx->cached = true;
                std::fprintf(stderr, "using the %d runs stored in %s\n", fx->rows, qPrintable(databasePath));
                return fx;
            }
            marker.close();
        }
        QFile::remove(markerPath);
        QFile::remove(databasePath);  // a fill that did not finish

        QList<int> codes;
        for (const PastPerformanceRow& row : fx->evaluation.pastPerformance)
            codes << row.horseCode;
        QElapsedTimer timer;
        timer.start();
        fx->error = fillMillionRuns(fx->dataFolder, codes, raceDateOf(fx->store.race(race).raceDateText), &fx->rows);
        fx->fillSeconds = timer.elapsed() / 1000.0;
        std::fprintf(stderr, "filled %d runs in %.1f s\n", fx->rows, fx->fillSeconds);
        if (fx->error.isEmpty() && marker.open(QIODevice::WriteOnly))
            marker.write(QByteArray(kMillionRunsMarker) + '\n' + QByteArray::number(fx->rows) + '\n');
        return fx;
    }();
    return *f;
}

}  // namespace corvane::bench
