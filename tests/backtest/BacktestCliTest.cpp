// corvane backtest end to end: its JSON, its HTML report, its exit statuses, and the
// data folder it leaves untouched.

#include "PlantedSeason.h"

#include "analysis/ProfileFile.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace corvane;
using corvane::test::runCli;

namespace {

// The initialisers of the other members use root.path(), and members are built in the order of
// declaration, so root must stay first. The data folder is only named here, not created.
struct CliFixture {
    QTemporaryDir root;
    test::PlantedSeason season = test::writePlantedSeason(root.path() + QStringLiteral("/season"));
    QString data = root.path() + QStringLiteral("/data");
    QString config = root.path() + QStringLiteral("/config");
};

// Built on the first call and shared by all tests of the program, so the season is written once.
// Tests must therefore leave the season and the data folder as they are.
CliFixture& fixture()
{
    static CliFixture f;
    return f;
}

// The data folder option goes before the subcommand and the arguments of the test after it.
test::CliRun backtest(const QStringList& args)
{
    CliFixture& f = fixture();
    return runCli(QStringList{QStringLiteral("--data-dir"), f.data, QStringLiteral("backtest")} + args, f.config);
}

}  // namespace

TEST(BacktestCli, JsonHoldsThePlantedCounts)
{
    const test::PlantedSeason& s = fixture().season;
    ASSERT_TRUE(s.error.isEmpty()) << s.error.toStdString();
    const test::CliRun r = backtest(
        {s.folder, QStringLiteral("--json"), QStringLiteral("--threads"), QStringLiteral("2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // A missing key yields an undefined value, which turns into an empty object or 0 instead of an
    // error. A misspelt key thus shows up as a wrong count.
    const QJsonObject standard = root[QStringLiteral("profiles")][QStringLiteral("標準")].toObject();
    EXPECT_EQ(standard[QStringLiteral("races")].toInt(), test::kPlantedRaces);
    const QJsonObject top = standard[QStringLiteral("marks")][QStringLiteral("◎")].toObject();
    EXPECT_EQ(top[QStringLiteral("runners")].toInt(), test::kPlantedRaces);
    EXPECT_EQ(top[QStringLiteral("win")].toInt(), s.topWins);
    const QJsonObject leftOut = standard[QStringLiteral("races_left_out")].toObject();
    EXPECT_EQ(leftOut[QStringLiteral("evaluation_stopped_by_bad_data")].toInt(), s.stopped);
    // Every race that is neither planted for evaluation nor stopped must be counted here: with 30
    // races, 20 planted and 2 stopped, that would be 8.
    EXPECT_EQ(leftOut[QStringLiteral("winner_never_seen_again")].toInt(), s.races - s.planted - s.stopped);
    EXPECT_EQ(standard[QStringLiteral("bets")][QStringLiteral("単勝")][QStringLiteral("hit")].toInt(), s.winBetHits);
    EXPECT_EQ(standard[QStringLiteral("◎_not_favourite")][QStringLiteral("win")].toInt(), s.topNotFavouriteWins);
    // Nothing was written into the data folder.
    EXPECT_TRUE(!QDir(fixture().data).exists() || QDir(fixture().data).isEmpty());
}

TEST(BacktestCli, TextTableAndHtmlReport)
{
    const test::PlantedSeason& s = fixture().season;
    ASSERT_TRUE(s.error.isEmpty());
    const test::CliRun text = backtest({s.folder});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    // 7 of 20 is 0.35, hence 35.0 %. The HTML report below must show the same text.
    EXPECT_TRUE(text.out.contains(QStringLiteral("7/20 (35.0 %)"))) << text.out.toStdString();

    const QString html = fixture().root.path() + QStringLiteral("/report.html");
    const test::CliRun report = backtest({s.folder, QStringLiteral("--html"), html});
    ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    EXPECT_EQ(page.count("<svg"), 3);
    EXPECT_TRUE(page.contains("7/20 (35.0 %)"));
}

TEST(BacktestCli, ExitStatuses)
{
    const test::PlantedSeason& s = fixture().season;
    ASSERT_TRUE(s.error.isEmpty());
    // Status 2 stands for arguments that are refused, 1 for a folder or profile that is not found,
    // and 3 for a valid call whose start date leaves nothing to evaluate. Most refused calls name
    // the good season folder, so the option alone is to blame.
    const struct {
        QStringList args;
        int exit;
    } cases[] = {
        {{}, 2},
        {{s.folder, QStringLiteral("--from"), QStringLiteral("April")}, 2},
        {{s.folder, QStringLiteral("--json"), QStringLiteral("--html"), QStringLiteral("x.html")}, 2},
        {{s.folder, QStringLiteral("--threads"), QStringLiteral("0")}, 2},
        {{s.folder + QStringLiteral("/none")}, 1},
        {{s.folder, QStringLiteral("--profile"), QStringLiteral("nosuch")}, 1},
        {{s.folder, QStringLiteral("--from"), QStringLiteral("2030-01-01")}, 3},
    };
    for (const auto& c : cases) {
        const test::CliRun r = backtest(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
}

// SIGINT while the days are loaded: the pool finishes the days under way, every
// temporary folder goes, and the program ends by the signal.
TEST(BacktestCli, InterruptStopsCleanly)
{
    const test::PlantedSeason& s = fixture().season;
    ASSERT_TRUE(s.error.isEmpty());
    // The child gets a temporary folder of its own, so whatever appears in it comes from the child
    // and anything left at the end is its leftover.
    QTemporaryDir temp;
    QProcessEnvironment env = test::cliEnvironment(fixture().config);
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    QProcess child;
    test::startWithDefaultSignals(child, QString::fromUtf8(test::kCliPath),
                                  {"--data-dir", fixture().data, "backtest", s.folder, "--threads", "1"}, env);
    ASSERT_TRUE(child.waitForStarted());
    // Signalled once the first day is being loaded.
    const QDir tempDir(temp.path());
    // A folder appearing here is the sign that loading has begun. A signal sent too early could
    // end the program by default action, which looks the same from outside but would not exercise
    // the cleanup.
    while (tempDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty() && child.state() == QProcess::Running)
        QThread::msleep(2);
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGINT), 0);
    ASSERT_TRUE(child.waitForFinished(60000));
    // QProcess reports death by a signal as CrashExit, with the signal number as the exit code. A
    // program that caught SIGINT and called exit(130) would show NormalExit and 130 instead.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitCode(), SIGINT);
    // An interrupted run must not print a partial result that a reader could take for a whole one.
    EXPECT_TRUE(child.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(tempDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << tempDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST(BacktestCli, ProfilesOfTheDataFolderStandSideBySide)
{
    const test::PlantedSeason& s = fixture().season;
    ASSERT_TRUE(s.error.isEmpty());
    // A separate data folder, because a profile is written into it and the JSON test expects the
    // shared one to be missing or empty.
    const QString data = fixture().root.path() + QStringLiteral("/profiles/");
    ProfileEditorValues best = newProfileEditorValues();
    best.name = QStringLiteral("最高値");
    best.maxValue = true;
    ASSERT_TRUE(writeProfile(data, best));
    // Only one profile was written; 標準 must be available without a file in the data folder.
    const test::CliRun r = runCli({"--data-dir", data, "backtest", s.folder, "--profile", "標準", "--profile", "最高値",
                                   "--json"},
                                  fixture().config);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject profiles =
        QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("profiles")].toObject();
    // QJsonObject sorts its keys, so this is not the order of the --profile options: 最 (U+6700)
    // comes before 標 (U+6A19).
    EXPECT_EQ(profiles.keys(), (QStringList{QStringLiteral("最高値"), QStringLiteral("標準")}));
    const QJsonObject standard = profiles[QStringLiteral("標準")].toObject();
    // Evaluating a second profile alongside must not change the planted count of the first.
    EXPECT_EQ(standard[QStringLiteral("marks")][QStringLiteral("◎")][QStringLiteral("win")].toInt(), s.topWins);
    EXPECT_GT(profiles[QStringLiteral("最高値")][QStringLiteral("races")].toInt(), 0);
    // The profile is all the data folder holds.
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Customize")});
}
