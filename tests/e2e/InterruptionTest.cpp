// SIGINT and SIGTERM to the command-line program in the middle of loading a folder, and
// a second process on the same index database: real child processes, archives packed by
// jlha from generated days, the real embedded engine.

#include "base/DeploySettings.h"
#include "indexdb/FirebirdClient.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/DayFiles.h"
#include "racedata/Records.h"

#include "DayOutput.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <pthread.h>
#include <signal.h>

using namespace corvane;

namespace {

constexpr int kDays = 8;

QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The rows of QV_MAIN, read by this process while others may have the file open too;
// -1 when the database cannot be read.
qint64 storedRunCount(const QString& dataFolder)
{
    firebird::Connection connection;
    const DeploySettings deploy;
    const firebird::Status attached = connection.attach({dataFolder + QLatin1String(kIndexDatabaseFile), false},
                                                        {deploy.databaseUser, deploy.databasePassword});
    if (!attached.ok) {
        ADD_FAILURE() << attached.message.toStdString();
        return -1;
    }
    firebird::Transaction reads(connection);
    firebird::Statement count;
    QList<firebird::Row> rows;
    firebird::Status s = reads.start(firebird::Transaction::Mode::ReadOnly);
    if (s.ok)
        s = count.prepare(reads, QStringLiteral("SELECT COUNT(*) FROM QV_MAIN"));
    if (s.ok)
        s = count.query(reads, {}, &rows);
    count.release();
    if (!s.ok || rows.size() != 1) {
        ADD_FAILURE() << s.message.toStdString();
        return -1;
    }
    return rows.first().value(0).toLongLong();
}

struct Folders {
    QTemporaryDir root;
    QString config = root.path() + QStringLiteral("/config");
    QString days = root.path() + QStringLiteral("/days/");

    QString data(const QString& name) const { return root.path() + QLatin1Char('/') + name + QLatin1Char('/'); }

    // kDays race days a week apart (two venues of twelve races each), with their
    // comment archives, in one folder.
    void makeDays()
    {
        ASSERT_TRUE(QDir().mkpath(days));
        for (int d = 0; d < kDays; ++d) {
            wuxgen::GeneratorOptions g;
            g.seed = 300 + d;
            g.venues = 2;
            g.racesPerVenue = 12;
            g.date = QDate(2025, 1, 4).addDays(7 * d);
            const auto r = wuxgen::generateAndWrite(g, {.comments = true, .pack = true},
                                                    root.path() + QStringLiteral("/gen%1/").arg(d));
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            for (const QString& a : r.archives)
                ASSERT_TRUE(QFile::copy(root.path() + QStringLiteral("/gen%1/").arg(d) + a, days + a));
        }
    }
};

std::string signalName(const testing::TestParamInfo<int>& info)
{
    return info.param == SIGINT ? "Sigint" : "Sigterm";
}

}  // namespace

class InterruptedFolderLoad : public testing::TestWithParam<int> {};

// Before, the client library's own handler shut the engine down: the load went on with
// every insert failing, and every day was logged as stored.
TEST_P(InterruptedFolderLoad, SignalStopsTheLoadAndTheFolderLoadsAgainInFull)
{
    const int sig = GetParam();
    Folders f;
    ASSERT_NO_FATAL_FAILURE(f.makeDays());
    const QProcessEnvironment env = test::cliEnvironment(f.config);

    const QString clean = f.data(QStringLiteral("clean"));
    const test::CliRun reference = test::runCli({"--data-dir", clean, "load-folder", f.days}, env);
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    const qint64 allRuns = storedRunCount(clean);
    ASSERT_GT(allRuns, 0);
    ASSERT_EQ(lines(clean + "Data/DATE.QVDB").size(), kDays);

    const QString data = f.data(QStringLiteral("data"));
    QProcess child;
    test::startWithDefaultSignals(child, QString::fromUtf8(test::kCliPath), {"--data-dir", data, "load-folder", f.days}, env);
    ASSERT_TRUE(child.waitForStarted());
    // Signalled once the first day is being stored.
    const QDeadlineTimer bound(120000);  // a bound for a broken start, not a speed check
    while (lines(data + "Data/DATE.QVDB").isEmpty() && child.state() == QProcess::Running && !bound.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), sig), 0);
    ASSERT_TRUE(child.waitForFinished(60000));

    // Ended by the signal, after its clean-up, long before the last day.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), sig);
    EXPECT_LT(lines(data + "Data/DATE.QVDB").size(), kDays);
    EXPECT_GE(storedRunCount(data), 0);  // the database is whole and readable

    const test::CliRun again = test::runCli({"--data-dir", data, "load-folder", f.days}, env);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(lines(data + "Data/DATE.QVDB").size(), kDays);
    // Every run of every day, the interrupted day's included: a day counts as stored
    // only once all its rows are in.
    EXPECT_EQ(storedRunCount(data), allRuns);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedFolderLoad, testing::Values(SIGINT, SIGTERM), signalName);

// Before, the engine opened the file for one process only: with any other program on
// the database the command line said "データベースの接続に失敗しました。".
TEST(SharedIndexDatabase, CommandLineReadsWhileAnotherProcessHoldsTheDatabase)
{
    Folders f;
    wuxgen::GeneratorOptions g;
    g.seed = 77;
    g.venues = 1;
    g.racesPerVenue = 4;
    const auto day = wuxgen::generateAndWrite(g, {.comments = true, .pack = true}, f.days);
    ASSERT_TRUE(day.ok) << day.error.toStdString();
    QString archive;
    for (const QString& a : day.archives) {
        if (a.startsWith("hb"))
            archive = f.days + a;
    }
    const QString data = f.data(QStringLiteral("data"));
    const QProcessEnvironment env = test::cliEnvironment(f.config);
    const test::CliRun opened = test::runCli({"--data-dir", data, "open", archive}, env);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();

    // This process keeps the database open all along.
    IndexDatabase held;
    ASSERT_TRUE(held.connect(data, DeploySettings())) << held.lastError().toStdString();
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, data).dayRead);
    int code = 0;
    QList<StoredRun> runs;
    for (const QByteArray& line : store.horseLines) {
        const int c = HorseRecord(line).number(1, 7);
        const QList<StoredRun> r = held.runsBefore(c, 99999999).value_or(QList<StoredRun>{});
        if (r.size() > runs.size()) {
            code = c;
            runs = r;
        }
    }
    ASSERT_FALSE(runs.isEmpty());

    const test::CliRun history = test::runCli({"--data-dir", data, "history", QString::number(code)}, env);
    EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
    EXPECT_EQ(history.out.split('\n', Qt::SkipEmptyParts).size(), runs.size());
    const test::CliRun allIndex = test::runCli({"--data-dir", data, "all-index"}, env);
    EXPECT_EQ(allIndex.exitCode, 0) << allIndex.err.toStdString();
    EXPECT_FALSE(allIndex.out.isEmpty());
    EXPECT_TRUE(held.isConnected());
    EXPECT_TRUE(held.runsBefore(code, 99999999).has_value());  // still usable here
}
