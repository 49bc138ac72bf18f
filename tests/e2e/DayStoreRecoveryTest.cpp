// Storing a day through `corvane open` when the store cannot finish: a full disk, the
// process killed half-way, no database. Generated days packed by jlha, the real
// embedded engine, the built program as a child process.

#include "indexdb/DayLog.h"
#include "indexdb/FirebirdClient.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/DayFiles.h"

#include "DayOutput.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>

#include <sys/resource.h>

using namespace corvane;
using namespace corvane::test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of both tables, keyed by table and key, with all its columns as text.
using TableRows = QMap<QString, QStringList>;

struct Folders {
    QTemporaryDir root;
    QString config = root.path() + QStringLiteral("/config");
    QString archive;  // the race day; its comment archive lies next to it

    // A day of twelve races with its comment archive.
    explicit Folders(std::uint64_t seed, bool comments = true)
    {
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = 1;
        g.racesPerVenue = 12;
        const QString dir = root.path() + QStringLiteral("/src/");
        const auto r = wuxgen::generateAndWrite(g, {.comments = comments, .pack = true}, dir);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        for (const QString& a : r.archives) {
            if (a.startsWith(QLatin1String("hb")))
                archive = dir + a;
        }
    }
    QString data(const QString& name) const { return root.path() + u'/' + name + u'/'; }
    QStringList open(const QString& dataFolder) const { return {"--data-dir", dataFolder, "open", archive}; }
    QProcessEnvironment environment() const { return cliEnvironment(config); }
};

QString dayOf(const QString& dataFolder)
{
    RaceDayStore store;
    EXPECT_TRUE(readDay(store, dataFolder).dayRead);
    return store.raceCount > 0 ? store.race(0).raceDateText.left(10) : QString();
}

bool logged(const QString& text, const QString& logFile)
{
    return readAll(logFile).split('\n').contains(text.toLatin1() + '\r');
}

// Reads both tables of the data folder's index database; false when it does not attach.
bool readTables(const QString& dataFolder, TableRows* rows, QString* error)
{
    const DeploySettings deploy;
    firebird::Connection connection;
    firebird::Status s = connection.attach({dataFolder + QLatin1String(kIndexDatabaseFile), false},
                                           {deploy.databaseUser, deploy.databasePassword});
    if (!s.ok) {
        *error = s.message;
        return false;
    }
    rows->clear();
    {
        firebird::Transaction reads(connection);
        s = reads.start(firebird::Transaction::Mode::ReadOnly);
        for (const char* table : {"QV_MAIN", "QV_COMMENT"}) {
            const QString columns = QLatin1String(table) == QLatin1String("QV_MAIN")
                                        ? QStringLiteral("UMACODE, YMD, DASHIBA, SHISU, HASHIRA")
                                        : QStringLiteral("UMACODE, YMD, COMMENT");
            firebird::Statement select;
            QList<firebird::Row> result;
            if (s.ok)
                s = select.prepare(reads, QStringLiteral("SELECT %1 FROM %2").arg(columns, QLatin1String(table)));
            if (s.ok)
                s = select.query(reads, {}, &result);
            select.release();
            for (const firebird::Row& row : result) {
                QStringList texts;
                for (const QVariant& v : row)
                    texts << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
                rows->insert(QStringLiteral("%1 %2 %3").arg(QLatin1String(table), texts.value(0), texts.value(1)),
                             texts);
            }
        }
        if (s.ok)
            s = reads.commit();
    }
    connection.detach();  // the engine holds the file for one process at a time
    if (!s.ok)
        *error = s.message;
    return s.ok;
}

TableRows tablesOf(const QString& dataFolder)
{
    TableRows rows;
    QString error;
    EXPECT_TRUE(readTables(dataFolder, &rows, &error)) << error.toStdString();
    return rows;
}

int countOf(const TableRows& rows, const char* table)
{
    int n = 0;
    for (auto it = rows.keyBegin(); it != rows.keyEnd(); ++it)
        n += it->startsWith(QLatin1String(table) + u' ');
    return n;
}

// How rows differ from a clean load's; empty when they are the same.
std::string differenceFrom(const TableRows& rows, const TableRows& clean)
{
    QStringList missing, extra, changed;
    for (auto it = clean.cbegin(); it != clean.cend(); ++it) {
        if (!rows.contains(it.key()))
            missing << it.key();
        else if (rows.value(it.key()) != it.value())
            changed << it.key() + QStringLiteral(": ") + rows.value(it.key()).join(u'|');
    }
    for (auto it = rows.keyBegin(); it != rows.keyEnd(); ++it) {
        if (!clean.contains(*it))
            extra << *it;
    }
    QString text;
    for (const auto& [what, keys] :
         {std::pair{"missing", missing}, {"beyond a clean load", extra}, {"changed", changed}}) {
        if (!keys.isEmpty())
            text += QStringLiteral("%1 rows %2, first %3; ").arg(keys.size()).arg(QLatin1String(what), keys.first());
    }
    return text.toStdString();
}

// A clean load of the day into a folder of its own: the rows every other load must end with.
TableRows cleanLoad(const Folders& f)
{
    const QString data = f.data(QStringLiteral("clean"));
    const CliRun run = runCli(f.open(data), f.environment());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const TableRows rows = tablesOf(data);
    EXPECT_GT(countOf(rows, "QV_MAIN"), 300);
    EXPECT_GT(countOf(rows, "QV_COMMENT"), 30);
    return rows;
}

}  // namespace

TEST(DayStoreRecovery, AFullDiskFailsTheOpenWithTheDatabasesWordsAndTheNextOpenCompletesTheDay)
{
    Folders f(81);
    const TableRows clean = cleanLoad(f);
    const qint64 fullSize = QFileInfo(f.data("clean") + kIndexDatabaseFile).size();

    // The empty database first, then a limit on file sizes that leaves it room for a
    // part of the day only (the day's own files are far smaller).
    const QString data = f.data(QStringLiteral("full"));
    QDir().mkpath(data + QStringLiteral("Data"));
    {
        IndexDatabase db;
        ASSERT_TRUE(db.connect(data, DeploySettings())) << db.lastError().toStdString();
    }
    const qint64 emptySize = QFileInfo(data + kIndexDatabaseFile).size();
    ASSERT_LT(emptySize, fullSize);
    const rlim_t limit = static_cast<rlim_t>(emptySize + (fullSize - emptySize) / 4);
    const CliRun full = runCli(f.open(data), f.environment(), 120000, [limit] {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit l{limit, limit};
        setrlimit(RLIMIT_FSIZE, &l);
    });
    EXPECT_NE(full.exitCode, 0);
    EXPECT_NE(full.exitCode, -1) << "the program did not end by itself";
    EXPECT_TRUE(full.err.contains(QString::fromUtf8(kStoreFailedMessage))) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains(QStringLiteral("I/O error"))) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains(QStringLiteral("File too large"))) << full.err.toStdString();
    const QString day = dayOf(data);
    EXPECT_FALSE(logged(day, data + kDayLogFile));
    EXPECT_LT(countOf(tablesOf(data), "QV_MAIN"), countOf(clean, "QV_MAIN"));

    // Room again: the same archive completes the day, with no message.
    const CliRun again = runCli(f.open(data), f.environment());
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    EXPECT_TRUE(logged(day, data + kDayLogFile));
    EXPECT_EQ(differenceFrom(tablesOf(data), clean), "");
}

TEST(DayStoreRecovery, KillsWhileADayIsStoredLeaveWholeRowsAndTheNextLoadCompletesTheDay)
{
    Folders f(82);
    QElapsedTimer clock;
    clock.start();
    const TableRows clean = cleanLoad(f);
    const qint64 cleanMs = clock.restart();
    const CliRun reopened = runCli(f.open(f.data("clean")), f.environment());  // nothing left to store
    const qint64 loggedMs = clock.elapsed();
    ASSERT_EQ(reopened.exitCode, 0) << reopened.err.toStdString();

    // Kills at random moments from about where the store starts to where a clean load
    // ends, 50 of them or as many as 30 seconds allow (see the loop for a busy machine). Each kill leaves the rows stored so
    // far for the next round to complete.
    const unsigned seed = 20261129;
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    qint64 earliest = loggedMs * 3 / 4;
    qint64 latest = std::max(cleanMs, earliest + 20);  // narrowed to the quickest whole round seen
    const QString day = dayOf(f.data("clean"));
    const QString commentArchive = QFileInfo(f.archive).fileName().replace(QLatin1String("hb"), QLatin1String("mb"));
    const QString data = f.data(QStringLiteral("killed"));
    // The killed programs keep a lock folder of their own: a program killed while it
    // holds a mutex in the engine's shared memory there would stall every other
    // program of that folder.
    QProcessEnvironment killed = f.environment();
    const QString lockFolder = f.root.path() + QStringLiteral("/firebird-lock");
    QDir().mkpath(lockFolder);
    killed.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
    const QString mainLog = data + kDayLogFile;
    const QString commentLog = data + kCommentLogFile;
    const auto startOver = [&] {
        QFile::remove(data + kIndexDatabaseFile);
        QFile::remove(mainLog);
        QFile::remove(commentLog);
    };
    int kills = 0;
    int whole = 0;    // rounds that ended before their kill
    // A day's runs go in one transaction: a kill leaves none of them or all. Kills with
    // the database made and none of the runs in show that the moments reached the store;
    // the state after the commit is met by a kill after it or by a round that ended
    // (the commit is close to the end of a run, so on a busy machine a kill seldom
    // lands between them).
    int unstored = 0;  // kills with the database made and none of the day's runs in it
    int stored = 0;    // kills with all of the day's runs in
    const auto aroundTheCommit = [&] { return unstored > 0 && (stored > 0 || whole > 0); };
    QElapsedTimer budget;
    budget.start();
    // Until kills have come on both sides of the commit, the rounds go on for up to 90
    // seconds: on a busy machine the moments drift.
    for (int round = 0; (kills < 50 || !aroundTheCommit()) && budget.elapsed() < (aroundTheCommit() ? 30000 : 90000);
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess child;
        child.setProcessEnvironment(killed);
        child.start(QString::fromUtf8(kCliPath), f.open(data));
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer running;
        running.start();
        const qint64 delay = earliest + static_cast<qint64>(share(random) * static_cast<double>(latest - earliest));
        const bool finished = child.waitForFinished(static_cast<int>(delay));
        if (!finished) {
            child.kill();  // SIGKILL
            ASSERT_TRUE(child.waitForFinished(10000));
            ++kills;
        } else {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
            ++whole;
            latest = std::max(earliest + 20, std::min(latest, running.elapsed()));
        }
        if (!QFileInfo::exists(data + kIndexDatabaseFile)) {
            // Killed before the database was made: later kills come no earlier than
            // this one, so that the moments close in on the store (a quick load leaves
            // it a few milliseconds of the whole run).
            if (!finished)
                earliest = std::max(earliest, std::min(delay - 2, latest - 20));
            continue;
        }

        TableRows rows;
        QString error;
        ASSERT_TRUE(readTables(data, &rows, &error)) << "the database does not attach: " << error.toStdString();
        // Only whole rows of the clean load's set: whatever is missing comes later.
        TableRows comparable = clean;
        for (auto it = clean.cbegin(); it != clean.cend(); ++it) {
            if (!rows.contains(it.key()))
                comparable.remove(it.key());
        }
        ASSERT_EQ(differenceFrom(rows, comparable), "");
        const int runs = countOf(rows, "QV_MAIN");
        ASSERT_TRUE(runs == 0 || runs == countOf(clean, "QV_MAIN")) << runs << " of the day's runs stored";
        // A logged day (comment archive) has all of its rows.
        if (logged(day, mainLog)) {
            ASSERT_EQ(runs, countOf(clean, "QV_MAIN"));
        }
        if (logged(commentArchive, commentLog)) {
            ASSERT_EQ(countOf(rows, "QV_COMMENT"), countOf(clean, "QV_COMMENT"));
        }
        unstored += !finished && runs == 0;
        stored += !finished && runs == countOf(clean, "QV_MAIN");
        if (!finished && runs == countOf(clean, "QV_MAIN"))
            latest = std::max(earliest + 20, std::min(latest, delay + 2));  // past the commit: come earlier
        // Once all runs are in, later kills would only meet duplicates: start over.
        if (finished || runs == countOf(clean, "QV_MAIN"))
            startOver();
    }
    std::cout << kills << " kills (" << unstored << " before the day's runs were committed, " << stored << " after), "
              << whole << " whole rounds, delays " << earliest << "-" << latest << " ms\n";
    EXPECT_TRUE(aroundTheCommit()) << "no kill came while the day was being stored";

    // Once more without a kill: the day and its comments are completed exactly.
    const CliRun last = runCli(f.open(data), killed);
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    EXPECT_EQ(differenceFrom(tablesOf(data), clean), "");
    EXPECT_TRUE(logged(day, mainLog));
    EXPECT_TRUE(logged(commentArchive, commentLog));
}

TEST(DayStoreRecovery, OpenAndLoadFolderFailWhenTheDayHadToBeStoredButTheDatabaseIsNotThere)
{
    Folders f(83, false);
    const QString data = f.data(QStringLiteral("nodb"));
    QDir().mkpath(data + QStringLiteral("Data"));
    QFile bad(data + kIndexDatabaseFile);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database\n");
    bad.close();

    const QStringList loadFolder = {"--data-dir", data, "load-folder", QFileInfo(f.archive).path()};
    for (const QStringList& args : {f.open(data), loadFolder}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun unstored = runCli(args, f.environment());
        EXPECT_EQ(unstored.exitCode, 1);
        EXPECT_TRUE(unstored.err.contains(QString::fromUtf8(kConnectFailedMessage))) << unstored.err.toStdString();
        EXPECT_FALSE(QFile::exists(data + kDayLogFile));
        EXPECT_TRUE(QFile::exists(data + dayfiles::kHorseFile));  // the day itself was loaded
    }

    // A day stored before needs no database.
    ASSERT_EQ(appendLogLine(dayOf(data), data + kDayLogFile), LogAppend::Appended);
    for (const QStringList& args : {f.open(data), loadFolder}) {
        const CliRun stored = runCli(args, f.environment());
        EXPECT_EQ(stored.exitCode, 0) << args.join(u' ').toStdString() << "\n" << stored.err.toStdString();
    }
}
