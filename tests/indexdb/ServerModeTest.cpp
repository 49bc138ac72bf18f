// The index database on a real Firebird 3 server: each test starts a server of its own
// on 127.0.0.1 (the firebird3.0-server package's /usr/sbin/firebird, Super mode) with a
// private root folder — its own firebird.conf, security database, lock folder and a
// free port — and goes through the deployment's server location "127.0.0.1/port:path".
// A server installed as a system service is never used: the private server listens on
// another port and shares no configuration, security database or lock file with it (only
// the package's plugins and messages, read-only). Only 127.0.0.1 is contacted.

#include "app/RaceSession.h"
#include "indexdb/DayLog.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/CodeTables.h"

#include "DayOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

using namespace corvane;

namespace {

// --- the private server ---------------------------------------------------------------

constexpr int kStartMilliseconds = 30000;  // until the port answers
constexpr int kStopMilliseconds = 5000;    // after SIGTERM, before SIGKILL
constexpr std::chrono::seconds kTestBound{150};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A port of 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool loopbackPortAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return answered;
}

QString sqlLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// What the package installed.
struct ServerPackage {
    QString server;          // the server program
    QString isql;            // isql-fb, for the security database
    QString folder;          // the install folder: plugins/, intl/, UDF/, firebird.msg, plugins.conf
    QString securityDb;      // the package's security3.fdb (may be unreadable to this user)

    // Empty when everything is there; else what is missing.
    static QString Find(ServerPackage* found)
    {
        ServerPackage p;
        p.server = QStringLiteral("/usr/sbin/firebird");
        if (!QFileInfo(p.server).isExecutable())
            return QStringLiteral("/usr/sbin/firebird is missing (package firebird3.0-server)");
        p.isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (p.isql.isEmpty())
            return QStringLiteral("isql-fb is missing (package firebird3.0-utils)");
        // /usr/lib/<multiarch>/firebird/3.0, the folder holding the engine plugin.
        const QDir lib(QStringLiteral("/usr/lib"));
        QStringList candidates{QStringLiteral("/usr/lib/firebird/3.0")};
        for (const QString& arch : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            candidates << lib.filePath(arch) + QStringLiteral("/firebird/3.0");
        for (const QString& c : candidates) {
            if (QFileInfo::exists(c + QStringLiteral("/plugins/libEngine12.so"))) {
                p.folder = c;
                break;
            }
        }
        if (p.folder.isEmpty())
            return QStringLiteral("the Firebird 3 plugin folder (…/firebird/3.0/plugins) is missing");
        p.securityDb = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
        *found = p;
        return {};
    }
};

// Kills the server when a test runs past its bound, so that no client call waits on a
// server that stopped answering.
class Watchdog {
public:
    Watchdog(qint64 pid, std::chrono::seconds bound)
        : thread_([this, pid, bound] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, bound, [this] { return finished_; })) {
                  fired_ = true;
                  ::kill(static_cast<pid_t>(pid), SIGKILL);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

class PrivateServer {
public:
    explicit PrivateServer(ServerPackage package) : package_(std::move(package)) {}
    ~PrivateServer() { stop(); }

    // The root folder FIREBIRD of the server; its databases go below served().
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    QString served() const { return dir_.path() + QStringLiteral("/served データ/"); }
    QString location(const QString& path) const
    {
        return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
    }
    QString output() const { return QString::fromUtf8(readAll(root() + QStringLiteral("/server.out"))); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    int port() const { return port_; }

    // Builds the root folder with a security database in which user has password, and
    // starts the server; true once it answers on its port.
    bool start(const QString& user, const QString& password, QString* error)
    {
        if (!dir_.isValid())
            return fail(error, QStringLiteral("no temporary folder"));
        const QString r = root();
        QDir().mkpath(r + QStringLiteral("/lock"));
        QDir().mkpath(r + QStringLiteral("/tmp"));
        QDir().mkpath(served());
        for (const char* name : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"}) {
            const QString target = package_.folder + QLatin1Char('/') + QLatin1String(name);
            if (QFileInfo::exists(target) && !QFile::link(target, r + QLatin1Char('/') + QLatin1String(name)))
                return fail(error, QStringLiteral("cannot link ") + target);
        }
        if (!writeAll(r + QStringLiteral("/databases.conf"), "# no aliases\n"))
            return fail(error, QStringLiteral("cannot write databases.conf"));
        if (!makeSecurityDatabase(user, password, error))
            return false;

        // A server that ends at its start may have lost the port to another program
        // between the choice and the start: again, on another port.
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = freeLoopbackPort();
            if (port_ <= 0)
                return fail(error, QStringLiteral("no free port on 127.0.0.1"));
            if (!writeConfiguration(error))
                return false;
            if (launch(error))
                return true;
        }
        return false;
    }

    // SIGTERM, and SIGKILL when the server has not ended kStopMilliseconds later. The
    // server, in a session of its own, shuts down in a fraction of a second; now and
    // then it misses the signal and would keep running. True when the process has
    // ended; *killed when only SIGKILL ended it.
    bool stop(qint64* milliseconds = nullptr, bool* killed = nullptr)
    {
        if (killed)
            *killed = false;
        if (!running())
            return true;
        QElapsedTimer clock;
        clock.start();
        process_.terminate();
        if (!process_.waitForFinished(kStopMilliseconds)) {
            if (killed)
                *killed = true;
            process_.kill();
            process_.waitForFinished(5000);
        }
        if (milliseconds)
            *milliseconds = clock.elapsed();
        return !running();
    }

private:
    static bool fail(QString* error, const QString& message)
    {
        *error = message;
        return false;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ISC_USER", "ISC_PASSWORD", "FIREBIRD_MSG", "FIREBIRD_TMP", "FIREBIRD_LOCK"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("FIREBIRD"), root());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root() + QStringLiteral("/lock"));
        env.insert(QStringLiteral("FIREBIRD_TMP"), root() + QStringLiteral("/tmp"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));  // file names are UTF-8
        return env;
    }

    bool writeConfiguration(QString* error) const
    {
        const QString r = root();
        const QByteArray conf = QStringLiteral(
                                    "# Private server of one test run.\n"
                                    "RemoteServicePort = %1\n"
                                    "RemoteBindAddress = 127.0.0.1\n"
                                    "ServerMode = Super\n"
                                    "SecurityDatabase = %2/security3.fdb\n"
                                    "TempDirectories = %2/tmp\n"
                                    "AuthServer = Srp\n"
                                    "UserManager = Srp\n"
                                    "UdfAccess = None\n"
                                    "GuardianOption = 0\n")
                                    .arg(port_)
                                    .arg(r)
                                    .toUtf8();
        return writeAll(r + QStringLiteral("/firebird.conf"), conf)
               || fail(error, QStringLiteral("cannot write firebird.conf"));
    }

    bool runIsql(const QStringList& arguments, QString* output) const
    {
        QProcess isql;
        isql.setProcessEnvironment(environment());
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(package_.isql, arguments);
        const bool finished = isql.waitForStarted(10000) && isql.waitForFinished(30000);
        if (!finished)
            isql.kill();
        *output = QString::fromUtf8(isql.readAll());
        return finished && isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
    }

    // A copy of the package's security database (a fresh one where this user cannot read
    // it, or the copy cannot be used) with the user's password set, in embedded mode:
    // the configuration written first names the copy as its own security database.
    bool makeSecurityDatabase(const QString& user, const QString& password, QString* error)
    {
        port_ = 0;
        if (!writeConfiguration(error))
            return false;
        const QString db = root() + QStringLiteral("/security3.fdb");
        const QString script = root() + QStringLiteral("/security.sql");
        const QByteArray setUser = QStringLiteral("CREATE OR ALTER USER %1 PASSWORD %2 USING PLUGIN Srp;\nCOMMIT;\n")
                                       .arg(user, sqlLiteral(password))
                                       .toUtf8();
        QString output;
        if (QFile::copy(package_.securityDb, db)) {
            QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
            if (writeAll(script, setUser)
                && runIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                            QStringLiteral("-i"), script, db},
                           &output))
                return true;
            QFile::remove(db);
        }
        const QByteArray fresh = "CREATE DATABASE " + sqlLiteral(db).toUtf8() + " USER 'SYSDBA';\n" + setUser;
        if (writeAll(script, fresh)
            && runIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script}, &output))
            return true;
        return fail(error, QStringLiteral("the security database cannot be made: ") + output);
    }

    bool launch(QString* error)
    {
        process_.setProgram(package_.server);
        process_.setArguments({});
        process_.setWorkingDirectory(root());
        process_.setProcessEnvironment(environment());
        process_.setStandardOutputFile(root() + QStringLiteral("/server.out"), QIODevice::Append);
        process_.setStandardErrorFile(root() + QStringLiteral("/server.out"), QIODevice::Append);
        process_.setStandardInputFile(QProcess::nullDevice());
        // A session of its own, as a daemon has (started in the test's session, the
        // server misses its SIGTERM often); and it goes with this process, however that
        // ends.
        process_.setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        process_.start();
        if (!process_.waitForStarted(10000))
            return fail(error, package_.server + QStringLiteral(" cannot be started: ") + process_.errorString());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kStartMilliseconds) {
            if (!running())
                return fail(error, QStringLiteral("the server ended at its start: ") + output());
            if (loopbackPortAnswers(port_))
                return true;
            QThread::msleep(25);
        }
        process_.kill();
        process_.waitForFinished(5000);
        return fail(error, QStringLiteral("the server did not answer on port %1 within %2 ms: ")
                               .arg(port_)
                               .arg(kStartMilliseconds)
                           + output());
    }

    ServerPackage package_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// --- the fixture ----------------------------------------------------------------------

struct RecordingView : SessionView {
    QStringList messages;
    void showMessage(const QString& m) override { messages << m; }
};

class ServerMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServerPackage package;
        const QString missing = ServerPackage::Find(&package);
        if (!missing.isEmpty())
            GTEST_SKIP() << "no Firebird server to run: " << missing.toStdString();
        server_ = std::make_unique<PrivateServer>(package);
        QString error;
        ASSERT_TRUE(server_->start(deploy_.databaseUser, deploy_.databasePassword, &error)) << error.toStdString();
        watchdog_ = std::make_unique<Watchdog>(server_->pid(), kTestBound);
    }

    void TearDown() override
    {
        if (!server_)
            return;
        const bool overran = watchdog_ && watchdog_->fired();
        watchdog_.reset();
        EXPECT_FALSE(overran) << "the test ran past " << kTestBound.count() << " s; the server was killed";
        qint64 ms = 0;
        bool killed = false;
        EXPECT_TRUE(server_->stop(&ms, &killed)) << "the server did not end";
        EXPECT_FALSE(loopbackPortAnswers(server_->port()));
        if (killed)
            std::cerr << "note: the server ended only on SIGKILL, " << ms << " ms after SIGTERM\n";
        if (HasFailure())
            std::cerr << "server output:\n" << server_->output().toStdString() << '\n';
    }

    // The deployment as shipped (user "sysdba", password "plumbline"), on the server.
    DeploySettings serverDeploy(const QString& path) const
    {
        DeploySettings d = deploy_;
        d.indexDatabaseLocation = server_->location(path);
        return d;
    }

    DeploySettings deploy_;
    std::unique_ptr<PrivateServer> server_;
    std::unique_ptr<Watchdog> watchdog_;
};

// The runs a day leaves in QV_MAIN, read from its horse lines: one per horse and date of
// every run with a known venue and a full date.
QSet<QPair<int, int>> expectedRuns(const RaceDayStore& store)
{
    QSet<QPair<int, int>> runs;
    for (const QByteArray& line : store.horseLines) {
        const HorseRecord horse(line);
        for (int run = 1; run <= HorseRecord::kRunCount; ++run) {
            const PastRunBlock b = horse.pastRun(run);
            if (venueName(b.venueCode()) != QString("不明") && b.hasDate())
                runs.insert({horse.number(1, 7), b.date().toInt()});
        }
    }
    return runs;
}

QSet<QPair<int, int>> storedRuns(IndexDatabase& db, const RaceDayStore& store, int* rows)
{
    QSet<QPair<int, int>> runs;
    QSet<int> codes;
    for (const QByteArray& line : store.horseLines)
        codes.insert(HorseRecord(line).number(1, 7));
    *rows = 0;
    for (int code : codes) {
        const auto stored = db.runsBefore(code, 99999999);
        EXPECT_TRUE(stored.has_value()) << db.lastError().toStdString();
        for (const StoredRun& r : stored.value_or(QList<StoredRun>{})) {
            runs.insert({code, r.ymd});
            ++*rows;
        }
    }
    return runs;
}

}  // namespace

TEST_F(ServerMode, ADayLoadedThroughTheSessionIsStoredOnTheServerAndReadByEveryClient)
{
    QTemporaryDir work;
    const QString data = work.path() + QStringLiteral("/data/");
    const QString config = work.path() + QStringLiteral("/config/");
    const QString serverDb = server_->served() + QStringLiteral("QV.FDB");

    // A generated day with its comment archive.
    wuxgen::GeneratorOptions g;
    g.seed = 514;
    g.venues = 1;
    g.racesPerVenue = 4;
    const auto generated = wuxgen::generateAndWrite(g, {.comments = true, .pack = true}, work.path() + "/src/");
    ASSERT_TRUE(generated.ok) << generated.error.toStdString();
    const QString archive = work.path() + "/src/" + wuxgen::raceDayArchiveName(generated.date);
    ASSERT_TRUE(QFile::exists(archive));

    // The deployment file names the server location.
    QDir().mkpath(config);
    ASSERT_TRUE(writeAll(config + "deploy.ini",
                         "[Database]\nIndexDatabaseLocation=" + server_->location(serverDb).toUtf8() + "\n"));
    SessionOptions options;
    options.dataFolderOverride = data;
    options.programFolder = work.path() + "/bin/";
    options.configFolder = config;
    options.settingsStorePath = config + "QVP.ini";
    options.deploySettingsFiles = {config + "deploy.ini"};

    RecordingView view;
    NullProgress progress;
    RaceSession session(view, progress, options);
    ASSERT_TRUE(session.start());
    IndexDatabase& db = session.indexDatabase();
    ASSERT_TRUE(db.isConnected()) << db.lastError().toStdString();
    EXPECT_EQ(db.location(), server_->location(serverDb));
    // The server made the database; nothing was made in the local data folder.
    EXPECT_TRUE(QFile::exists(serverDb));
    EXPECT_FALSE(QFile::exists(data + kIndexDatabaseFile));

    ASSERT_TRUE(session.openArchive(archive).ok());
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    const RaceDayStore& store = session.store();
    ASSERT_EQ(store.raceCount, 4);
    EXPECT_EQ(readAll(data + kDayLogFile), store.race(0).raceDateText.left(10).toLatin1() + "\r\n");

    // Read back through the session's connection: every run once, and each comment as
    // the first comment line of its horse and date composes it.
    const QSet<QPair<int, int>> expected = expectedRuns(store);
    ASSERT_GT(expected.size(), 40);
    int rows = 0;
    EXPECT_EQ(storedRuns(db, store, &rows), expected);
    EXPECT_EQ(rows, expected.size());
    QHash<QPair<int, int>, QString> firstComments;
    for (const QByteArray& bytes : store.commentLines) {
        const CommentRecord line(bytes);
        const QPair<int, int> key{line.horseCode().trimmed().toInt(), line.date().trimmed().toInt()};
        if (!firstComments.contains(key))
            firstComments.insert(key, storedCommentText(line));
    }
    ASSERT_GT(firstComments.size(), 5);
    for (auto it = firstComments.cbegin(); it != firstComments.cend(); ++it)
        EXPECT_EQ(db.storedComments(it.key().first, it.key().second), QStringList{it.value()});

    // A second client reads the same rows while the session stays attached: the server
    // shares the database, which the embedded engine never does.
    {
        IndexDatabase other;
        IndexDatabase::ConnectOptions noCreate;
        noCreate.createIfMissing = false;
        ASSERT_TRUE(other.connect(work.path() + "/other/", serverDeploy(serverDb), noCreate))
            << other.lastError().toStdString();
        int otherRows = 0;
        EXPECT_EQ(storedRuns(other, store, &otherRows), expected);
        EXPECT_EQ(otherRows, rows);
        EXPECT_TRUE(other.disconnect());
    }

    EXPECT_TRUE(session.stop());
    EXPECT_FALSE(db.isConnected());
}

TEST_F(ServerMode, AConnectionTheServerRefusesIsReportedAndCreatesNothing)
{
    const QString serverDb = server_->served() + QStringLiteral("QV.FDB");
    struct Case {
        const char* what;
        DeploySettings deploy;
    } cases[] = {
        {"wrong password", serverDeploy(serverDb)},
        {"unknown user", serverDeploy(serverDb)},
        {"folder missing on the server", serverDeploy(server_->served() + "missing/QV.FDB")},
        {"no server on the port", serverDeploy(serverDb)},
    };
    cases[0].deploy.databasePassword = QStringLiteral("not-plumbline");
    cases[1].deploy.databaseUser = QStringLiteral("nobody");
    cases[3].deploy.indexDatabaseLocation = QStringLiteral("127.0.0.1/%1:%2").arg(freeLoopbackPort()).arg(serverDb);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList messages;
        IndexDatabase db([&](const QString& m) { messages << m; });
        QTemporaryDir data;
        EXPECT_FALSE(db.connect(data.path() + "/", c.deploy));
        EXPECT_FALSE(db.isConnected());
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(kConnectFailedMessage)});
        EXPECT_FALSE(db.lastError().isEmpty());
        EXPECT_FALSE(QFile::exists(serverDb));
        EXPECT_FALSE(QFile::exists(data.path() + "/" + kIndexDatabaseFile));
    }

    // Asked not to create, a missing database stays missing; then the right account
    // creates it on the server.
    IndexDatabase db;
    QTemporaryDir data;
    IndexDatabase::ConnectOptions noCreate;
    noCreate.createIfMissing = false;
    EXPECT_FALSE(db.connect(data.path() + "/", serverDeploy(serverDb), noCreate));
    EXPECT_FALSE(QFile::exists(serverDb));
    ASSERT_TRUE(db.connect(data.path() + "/", serverDeploy(serverDb))) << db.lastError().toStdString();
    EXPECT_TRUE(QFile::exists(serverDb));
    EXPECT_EQ(db.insertRuns({{1234567, 20261101, "芝", "85", "東京26.11.01 ①～"}}), 1);
    const auto runs = db.runsBefore(1234567, 20261102);
    ASSERT_TRUE(runs.has_value()) << db.lastError().toStdString();
    ASSERT_EQ(runs->size(), 1);
    EXPECT_EQ(runs->at(0).summary, QString("東京26.11.01 ①～"));
    EXPECT_TRUE(db.disconnect());
}
