// The installed tree, as `cmake --install` with DESTDIR leaves it (stripped, as the
// Debian package is): what it holds, and that its programs run from there with their
// own share folder only, never the build or the source tree.

#include "base/SharedFiles.h"
#include "indexdb/IndexDatabase.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/TestPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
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

const QString kPrefix = QStringLiteral("/usr");

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not finish normally
    QString out;
    QString err;
};

ProgramRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(300000);
    const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {code, QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A tree installed by cmake --install into a temporary DESTDIR under the prefix /usr.
class InstalledTree {
public:
    InstalledTree()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root_.path());
        const ProgramRun install = run(QStringLiteral(CORVANE_CMAKE_COMMAND),
                                       {QStringLiteral("--install"), QStringLiteral(CORVANE_BUILD_DIR),
                                        QStringLiteral("--prefix"), kPrefix, QStringLiteral("--strip")},
                                       env);
        ok_ = install.exitCode == 0;
        log_ = install.out + install.err;
    }
    bool ok() const { return ok_; }
    const QString& log() const { return log_; }
    QString path(const QString& relative) const { return root_.path() + kPrefix + u'/' + relative; }
    QString root() const { return root_.path(); }

private:
    QTemporaryDir root_;
    bool ok_ = false;
    QString log_;
};

// The environment of an installed program: a config folder of the test's own, no data
// folder from the caller's environment.
QProcessEnvironment programEnvironment(const QString& configHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.remove(QStringLiteral("CORVANE_DATA_DIR"));
    return env;
}

// The width and height of a PNG file (its IHDR chunk), or {0, 0}.
std::pair<int, int> pngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {0, 0};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {0, 0};
    const auto be32 = [&](int at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16)
               | (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

QString sourceShare()
{
    return QString::fromUtf8(test::kSourceDir) + QStringLiteral("/share/");
}

}  // namespace

TEST(InstalledTree, HoldsTheProgramsAndEverySharedFileButNoBuildTreeMarker)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.ok()) << tree.log().toStdString();

    QStringList programs{QStringLiteral("bin/corvane")};
    if (CORVANE_INSTALLS_DESKTOP)
        programs << QStringLiteral("bin/corvane-prime");
    for (const QString& program : programs)
        EXPECT_TRUE(QFileInfo(tree.path(program)).isExecutable()) << program.toStdString();

    // Every file of the source tree's share/corvane-prime/, byte for byte.
    QDirIterator shipped(sourceShare() + QStringLiteral("corvane-prime"), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (shipped.hasNext()) {
        const QString source = shipped.next();
        const QString relative = QDir(sourceShare()).relativeFilePath(source);
        QFile a(source), b(tree.path(QStringLiteral("share/") + relative));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << relative.toStdString() << " is not installed";
        EXPECT_EQ(a.readAll(), b.readAll()) << relative.toStdString();
        ++count;
    }
    EXPECT_GT(count, 0);

    // The marker that lets a program of the build tree read the source tree stays behind.
    QDirIterator all(tree.root(), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString file = all.next();
        EXPECT_NE(QFileInfo(file).fileName(), QLatin1String(kBuildTreeMarker)) << file.toStdString();
    }
}

TEST(InstalledTree, HoldsTheDesktopEntryAndTheIconInEveryThemeSize)
{
    if (!CORVANE_INSTALLS_DESKTOP)
        GTEST_SKIP() << "built without the desktop program (CORVANE_BUILD_GUI=OFF): no desktop files are installed";
    if (!CORVANE_INSTALLS_ICONS)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) was missing when configuring: no bitmap icons were rendered";
    const InstalledTree tree;
    ASSERT_TRUE(tree.ok()) << tree.log().toStdString();

    for (const char* file :
         {"share/applications/corvane-prime.desktop", "share/metainfo/jp.tallowmere.corvaneprime.metainfo.xml",
          "share/icons/hicolor/scalable/apps/corvane-prime.svg"})
        EXPECT_TRUE(QFileInfo::exists(tree.path(QString::fromLatin1(file)))) << file;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString icon = tree.path(QStringLiteral("share/icons/hicolor/%1x%1/apps/corvane-prime.png").arg(size));
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon.toStdString();
    }
}

// A path of the build machine in an installed program would be a place it may read
// from (a compiled-in share folder) that no other machine has.
TEST(InstalledPrograms, NameNoFolderOfTheBuildMachine)
{
    if (CORVANE_SANITIZED_BUILD)
        GTEST_SKIP() << "a sanitized build names its source files for its reports";
    const InstalledTree tree;
    ASSERT_TRUE(tree.ok()) << tree.log().toStdString();

    // Each folder as a narrow string and as a QStringLiteral keeps it (UTF-16).
    QList<QByteArray> folders;
    for (const QString& folder : {QString::fromUtf8(test::kSourceDir), QStringLiteral(CORVANE_BUILD_DIR)}) {
        for (const QString& spelling : {folder, QFileInfo(folder).canonicalFilePath()}) {
            folders << spelling.toUtf8()
                    << QByteArray(reinterpret_cast<const char*>(spelling.utf16()), spelling.size() * 2);
        }
    }
    const QDir bin(tree.path(QStringLiteral("bin")));
    const QStringList programs = bin.entryList(QDir::Files);
    ASSERT_FALSE(programs.isEmpty());
    for (const QString& program : programs) {
        QFile file(bin.filePath(program));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QByteArray& folder : folders)
            EXPECT_FALSE(bytes.contains(folder))
                << program.toStdString() << " names " << QString::fromUtf8(folder).toStdString();
    }
}

// The installed command line reads the schema of its own share folder: with that file
// gone it has no database, even though the source tree still holds one.
TEST(InstalledCommandLine, OpensTheSampleDayWithItsOwnShareFolderOnly)
{
    const InstalledTree tree;
    ASSERT_TRUE(tree.ok()) << tree.log().toStdString();
    const QString corvane = tree.path(QStringLiteral("bin/corvane"));
    const QString archive = test::sampleArchive("hb");
    ASSERT_FALSE(archive.isEmpty());
    QTemporaryDir work;
    const QProcessEnvironment env = programEnvironment(work.filePath(QStringLiteral("config")));

    const ProgramRun version = run(corvane, {QStringLiteral("--version")}, env);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.contains(QStringLiteral(CORVANE_PROJECT_VERSION))) << version.out.toStdString();

    const QString data = work.filePath(QStringLiteral("data"));
    const ProgramRun opened = run(corvane, {QStringLiteral("--data-dir"), data, QStringLiteral("open"), archive}, env);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(data + u'/' + QLatin1String(kIndexDatabaseFile)));
    const ProgramRun races = run(corvane, {QStringLiteral("--data-dir"), data, QStringLiteral("races")}, env);
    EXPECT_EQ(races.exitCode, 0) << races.err.toStdString();
    EXPECT_TRUE(races.out.startsWith(QStringLiteral("0\t"))) << races.out.toStdString();

    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("share/corvane-prime/qv-schema.sql"))));
    const QString other = work.filePath(QStringLiteral("other"));
    const ProgramRun without = run(corvane, {QStringLiteral("--data-dir"), other, QStringLiteral("open"), archive},
                                   env);
    EXPECT_NE(without.exitCode, 0) << without.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(other + u'/' + QLatin1String(kIndexDatabaseFile)));
}

TEST(InstalledDesktop, StartsOffscreenOnTheSampleDayAndEndsOnSigterm)
{
    if (!CORVANE_INSTALLS_DESKTOP)
        GTEST_SKIP() << "built without the desktop program (CORVANE_BUILD_GUI=OFF)";
    const InstalledTree tree;
    ASSERT_TRUE(tree.ok()) << tree.log().toStdString();
    QTemporaryDir work;
    const QString config = work.filePath(QStringLiteral("config"));
    const QString data = work.filePath(QStringLiteral("data"));
    const QString runtime = work.filePath(QStringLiteral("runtime"));  // the single-instance lock
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment env = programEnvironment(config);
    const ProgramRun opened = run(
        tree.path(QStringLiteral("bin/corvane")),
        {QStringLiteral("--data-dir"), data, QStringLiteral("open"), test::sampleArchive("hb")}, env);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();

    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("CORVANE_DATA_DIR"), data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess desktop;
    test::startWithDefaultSignals(desktop, tree.path(QStringLiteral("bin/corvane-prime")), {}, env);
    ASSERT_TRUE(desktop.waitForStarted());
    // Up when it holds the index database of the day it loaded.
    const QString database = data + u'/' + QLatin1String(kIndexDatabaseFile);
    const bool held = test::waitUntilHolds(desktop, database);
    ASSERT_EQ(desktop.state(), QProcess::Running) << desktop.readAllStandardError().toStdString();
    ASSERT_TRUE(held);

    ASSERT_EQ(::kill(static_cast<pid_t>(desktop.processId()), SIGTERM), 0);
    ASSERT_TRUE(desktop.waitForFinished(60000));
    EXPECT_EQ(desktop.exitStatus(), QProcess::CrashExit) << desktop.readAllStandardError().toStdString();
    EXPECT_EQ(desktop.exitCode(), SIGTERM);
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/Tallowmere/QVP.ini")));  // its close sequence ran
}
