// A second start of the desktop program with an archive on its command line, as a
// file manager does it: the running copy opens the archive, the second copy ends.

#include "indexdb/IndexDatabase.h"
#include "racedata/DayFiles.h"
#include "racedata/RecentFiles.h"

#include "DayOutput.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/CliRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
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

// Bounds for a broken start or a lost request, not speed checks.
constexpr int startBoundMs = 120000;
constexpr int openBoundMs = 60000;

template <typename Done>
bool waitFor(Done done, int boundMs)
{
    const QDeadlineTimer bound(boundMs);
    while (!done()) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The archive of the generated day: its hb file.
QString makeDay(const QString& folder, std::uint64_t seed, QDate date)
{
    wuxgen::GeneratorOptions g;
    g.seed = seed;
    g.date = date;
    g.venues = 1;
    g.racesPerVenue = 2;
    const auto day = wuxgen::generateAndWrite(g, {.comments = false, .pack = true}, folder);
    EXPECT_TRUE(day.ok) << day.error.toStdString();
    for (const QString& a : day.archives) {
        if (a.startsWith("hb"))
            return QFileInfo(folder + u'/' + a).canonicalFilePath();
    }
    ADD_FAILURE() << "no hb archive";
    return {};
}

QStringList recentArchives(const QString& dataFolder)
{
    RecentFiles recent(dataFolder + QLatin1String(RecentFiles::kFileName));
    recent.load();
    QStringList entries = recent.entries();
    entries.removeAll(QString());
    return entries;
}

}  // namespace

TEST(SecondStart, RunningCopyOpensOnlyAHandedOverArchive)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString config = root.path() + QStringLiteral("/config");
    const QString data = root.path() + QStringLiteral("/data/");
    const QString days = root.path() + QStringLiteral("/days");
    const QString runtime = root.path() + QStringLiteral("/runtime");  // the single-instance lock
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString first = makeDay(days, 31, QDate(2026, 12, 19));
    const QString second = makeDay(days, 32, QDate(2026, 12, 20));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The second day's archive under names the running copy must not open.
    const QString notArchive = days + QStringLiteral("/day.txt");
    const QString controlCharacter = days + QString::fromUtf8("/day\x01.lzh");
    ASSERT_TRUE(QFile::copy(second, notArchive));
    ASSERT_TRUE(QFile::copy(second, controlCharacter));

    QProcessEnvironment env = test::cliEnvironment(config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("CORVANE_DATA_DIR"), data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess desktop;
    test::startWithDefaultSignals(desktop, QString::fromUtf8(CORVANE_DESKTOP_PATH), {}, env);
    ASSERT_TRUE(desktop.waitForStarted());
    // Started: the window holds the index database (a handed-over archive is not opened
    // while the window is still starting).
    const QString database = data + QLatin1String(kIndexDatabaseFile);
    ASSERT_TRUE(
        waitFor([&] { return test::holdsFile(desktop.processId(), database) || desktop.state() != QProcess::Running; },
                startBoundMs));
    ASSERT_EQ(desktop.state(), QProcess::Running) << desktop.readAllStandardError().toStdString();

    // A later copy started with an archive path (relative to its working folder) ends
    // at once; the running copy opens the archive.
    const auto startAgain = [&](const QString& argument, const QString& workingFolder = {}) {
        QProcess later;
        later.setProcessEnvironment(env);
        later.setWorkingDirectory(workingFolder);
        later.start(QString::fromUtf8(CORVANE_DESKTOP_PATH), {argument});
        EXPECT_TRUE(later.waitForFinished(openBoundMs));
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    };
    startAgain(QFileInfo(first).fileName(), days);
    EXPECT_TRUE(waitFor([&] { return recentArchives(data) == QStringList {first}; }, openBoundMs))
        << recentArchives(data).join(u' ').toStdString();
    RaceDayStore store;
    EXPECT_TRUE(readDay(store, data).dayRead) << "the day files are in the data folder";

    // Neither is opened; the archive started after them shows that they were handled.
    startAgain(notArchive);
    startAgain(controlCharacter);
    startAgain(second);
    EXPECT_TRUE(waitFor([&] { return recentArchives(data).value(0) == second; }, openBoundMs));
    EXPECT_EQ(recentArchives(data).join(u'|').toStdString(), (QStringList {second, first}).join(u'|').toStdString());

    ASSERT_EQ(desktop.state(), QProcess::Running) << desktop.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(desktop.processId()), SIGTERM), 0);
    EXPECT_TRUE(desktop.waitForFinished(60000));
}
