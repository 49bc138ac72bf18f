// The desktop program as a child process on the offscreen platform: the command line
// reads the index database while the desktop holds it, and SIGINT / SIGTERM end the
// desktop through its close sequence.

#include "indexdb/IndexDatabase.h"
#include "racedata/DayFiles.h"
#include "racedata/Records.h"

#include "DayOutput.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/CliRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <pthread.h>
#include <signal.h>

using namespace corvane;

namespace {

std::string signalName(const testing::TestParamInfo<int>& info)
{
    // googletest accepts only letters, digits and underscores in these names, and they must differ
    // within the suite.
    return info.param == SIGINT ? "Sigint" : "Sigterm";
}

}  // namespace

class DesktopProcess : public testing::TestWithParam<int> {};

// Before, the desktop ignored the signal (the client library's handler only shut the
// engine down), and the command line could not connect while it ran.
TEST_P(DesktopProcess, CommandLineSharesItsDatabaseAndTheSignalClosesIt)
{
    QTemporaryDir root;
    const QString config = root.path() + QStringLiteral("/config");
    const QString data = root.path() + QStringLiteral("/data/");
    const QString days = root.path() + QStringLiteral("/days/");
    const QString runtime = root.path() + QStringLiteral("/runtime");  // the single-instance lock
    ASSERT_TRUE(QDir().mkpath(runtime));
    // XDG_RUNTIME_DIR is meant to be accessible to its owner alone, so the folder gets mode 0700
    // before a program uses it.
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    wuxgen::GeneratorOptions g;
    g.seed = 91;
    g.venues = 1;
    g.racesPerVenue = 4;
    const auto day = wuxgen::generateAndWrite(g, {.comments = true, .pack = true}, days);
    ASSERT_TRUE(day.ok) << day.error.toStdString();
    QString archive;
    for (const QString& a : day.archives) {
        if (a.startsWith("hb"))
            archive = days + a;
    }

    QProcessEnvironment env = test::cliEnvironment(config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // This run fills the data folder and ends before the desktop starts, so the database already
    // exists and nobody holds it then.
    const test::CliRun opened = test::runCli({"--data-dir", data, "open", archive}, env);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    RaceDayStore store;
    ASSERT_TRUE(readDay(store, data).dayRead);
    // A code taken from the day just opened, so the history command has a horse it can find.
    const int code = HorseRecord(store.horseLines.first()).number(1, 7);

    QProcess desktop;
    QProcessEnvironment desktopEnv = env;
    desktopEnv.insert(QStringLiteral("CORVANE_DATA_DIR"), data);
    desktopEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Ignored and blocked signals are inherited by a started program. If the test runner had
    // SIGINT ignored, the desktop could inherit that and the signal sent below would test nothing.
    test::startWithDefaultSignals(desktop, QString::fromUtf8(CORVANE_DESKTOP_PATH), {}, desktopEnv);
    ASSERT_TRUE(desktop.waitForStarted());
    const QString database = data + QLatin1String(kIndexDatabaseFile);
    const bool held = test::waitUntilHolds(desktop, database);
    // The state is checked before held: if the desktop died while starting, the failure then shows
    // its error output and not just that the wait was in vain.
    ASSERT_EQ(desktop.state(), QProcess::Running) << desktop.readAllStandardError().toStdString();
    ASSERT_TRUE(held);

    // Both commands run while the desktop still has the database open; its exit is not requested
    // until they have finished.
    const test::CliRun history = test::runCli({"--data-dir", data, "history", QString::number(code)}, env);
    EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
    EXPECT_FALSE(history.out.isEmpty());
    const test::CliRun allIndex = test::runCli({"--data-dir", data, "all-index"}, env);
    EXPECT_EQ(allIndex.exitCode, 0) << allIndex.err.toStdString();
    EXPECT_FALSE(allIndex.out.isEmpty());

    const QString settings = config + QStringLiteral("/Tallowmere/QVP.ini");
    // The file must be missing now, or finding it after the signal would not show that the close
    // sequence ran.
    ASSERT_FALSE(QFileInfo::exists(settings));  // written by the close sequence only
    ASSERT_EQ(::kill(static_cast<pid_t>(desktop.processId()), GetParam()), 0);
    ASSERT_TRUE(desktop.waitForFinished(60000));
    // QProcess reports a program ended by a signal as CrashExit, with the signal number as its
    // exit code. The desktop therefore has to save its settings first and then die of the signal
    // itself, not return from main.
    EXPECT_EQ(desktop.exitStatus(), QProcess::CrashExit) << desktop.readAllStandardError().toStdString();
    EXPECT_EQ(desktop.exitCode(), GetParam());
    EXPECT_TRUE(QFileInfo::exists(settings));
}

INSTANTIATE_TEST_SUITE_P(Signals, DesktopProcess, testing::Values(SIGINT, SIGTERM), signalName);
