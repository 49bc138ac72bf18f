/*
 * Exercises the one-copy-per-user lock and the local socket through which a later copy reaches the
 * running one. A test makes several SingleInstance objects of the same name in one process: the
 * first successful tryAcquire() holds the lock, further ones fail until it is released, and
 * activateRunningCopy() or handOverArchive() sends a request and reports whether it was answered.
 * The fixture gives each test a fresh runtime folder, so tests don't meet each other's files.
 * Waiting goes through spinUntil() or spinFor(), because sockets in this thread make progress only
 * while events are processed.
 */
#include "app/SingleInstance.h"

#include "fixtures/EnvGuard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace corvane;
using corvane::test::EnvGuard;

namespace {

// The sockets need an event loop; one application object serves every test of the
// program (created on first use, never destroyed).
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so both must live as long as the object
    // does; plain locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds or timeoutMs pass; true when done.
template <typename Done>
bool spinUntil(Done done, int timeoutMs = 2000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    // exec() would block for as long as nothing calls quit(), so the timer ends it every 5 ms to
    // have done() and the deadline looked at again. done() is asked before the deadline, so a
    // condition that already holds succeeds even with a timeout of 0.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        loop.exec();
    }
    return true;
}

// The condition is never met, so the loop runs for the whole time and the false result is
// expected. Unlike a sleep, this lets sockets deliver data and signals meanwhile.
void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// A pid that certainly belongs to no running process: a child that has exited and
// been reaped.
qint64 deadPid()
{
    // The child leaves by _exit() so that it neither runs the exit handlers nor flushes output
    // buffers copied from the test program. Without waitpid() it would stay a zombie, whose pid
    // still counts as existing.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// Leaves a socket file at path with nobody listening, as a crashed copy does.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Strictly less, so that at least one zero byte of the zero-initialised address remains after
    // the copied path and ends the string.
    ASSERT_LT(size_t(encoded.size()), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, encoded.constData(), encoded.size());
    // bind() creates the socket file and close() does not remove it. As listen() is never called,
    // a later connection to the path is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// Googletest builds a new fixture object for each test, so every test starts with an empty runtime
// folder. The folder goes into the environment in SetUp(), before a test body makes its first
// SingleInstance, because the lock and socket paths depend on it.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(runtime.isValid());
        env.set("XDG_RUNTIME_DIR", runtime.path());
    }

    static constexpr const char* Name = "CorvaneTestMutex";
    QTemporaryDir runtime;
    EnvGuard env;
};

TEST_F(SingleInstanceTest, LaterCopyActivatesTheRunningOne)
{
    SingleInstance first(QString::fromLatin1(Name));
    int activations = 0;
    // The counter is captured by reference and goes up within this process, so a test can compare
    // it as soon as activateRunningCopy() has returned true: by then the activation must have been
    // signalled.
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.holdsLock());
    EXPECT_FALSE(first.activateRunningCopy(200)) << "the running copy never asks itself";

    SingleInstance second(QString::fromLatin1(Name));
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.holdsLock());
    EXPECT_TRUE(QFileInfo::exists(first.serverName())) << "a later copy must leave the running copy's socket alone";
    EXPECT_EQ(activations, 0);

    EXPECT_TRUE(second.activateRunningCopy());
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(second.activateRunningCopy());
    EXPECT_EQ(activations, 2);
}

TEST_F(SingleInstanceTest, ReleasedLockCanBeTakenAgain)
{
    // Held by pointer so that it can be destroyed at a chosen moment, after the lock has passed to
    // another object. The two paths are copied out because they are still checked after that.
    auto first = std::make_unique<SingleInstance>(QString::fromLatin1(Name));
    ASSERT_TRUE(first->tryAcquire());
    const QString lockPath = first->lockFilePath();
    const QString socketPath = first->serverName();
    SingleInstance waiting(QString::fromLatin1(Name));
    ASSERT_FALSE(waiting.tryAcquire());

    first->release();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    EXPECT_FALSE(QFileInfo::exists(socketPath));
    EXPECT_FALSE(waiting.activateRunningCopy(200)) << "nobody is running any more";

    // The same object failed to get the lock above; a failed attempt must leave it able to try
    // again.
    ASSERT_TRUE(waiting.tryAcquire());
    first.reset();  // the destructor of a released object must not touch the new owner's lock
    EXPECT_TRUE(QFileInfo::exists(lockPath));
    SingleInstance later(QString::fromLatin1(Name));
    EXPECT_FALSE(later.tryAcquire());
    EXPECT_TRUE(later.activateRunningCopy());
}

// A crashed copy leaves its lock file (with its pid) and its socket file behind; the
// next start must become the running copy and be reachable.
TEST_F(SingleInstanceTest, CrashedCopyIsTakenOver)
{
    // Never acquires anything; it only supplies the paths that a copy of this name would use.
    SingleInstance probe(QString::fromLatin1(Name));
    {
        // Write a lock file the way the lock does, then give it a dead pid.
        QLockFile writer(probe.lockFilePath());
        ASSERT_TRUE(writer.tryLock(0));
        QFile file(probe.lockFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray contents = file.readAll();
        file.close();
        // unlock() deletes the lock file, which is why its contents are read before and the file
        // is written anew afterwards.
        writer.unlock();
        const qsizetype lineEnd = contents.indexOf('\n');
        ASSERT_GT(lineEnd, 0);
        // QLockFile puts the pid on the first line. With "4711\n..." lineEnd is 4, so just the
        // bytes 0 to 3 are exchanged and the other lines stay as the lock wrote them.
        contents.replace(0, lineEnd, QByteArray::number(deadPid()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
    }
    // A plain bind() to a path that already exists fails, so this checks that the leftover file
    // does not keep the next copy from being reached.
    leaveStaleSocket(probe.serverName());

    SingleInstance next(QString::fromLatin1(Name));
    int activations = 0;
    QObject::connect(&next, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(next.tryAcquire());
    SingleInstance later(QString::fromLatin1(Name));
    EXPECT_FALSE(later.tryAcquire());
    EXPECT_TRUE(later.activateRunningCopy());
    EXPECT_EQ(activations, 1);
}

// Stands in for the running copy: holds the lock with a plain lock file and records
// what a later copy sends.
TEST_F(SingleInstanceTest, RequestIsOnlyTheFixedWordAndNeedsAnAnswer)
{
    SingleInstance later(QString::fromLatin1(Name));
    QLockFile heldElsewhere(later.lockFilePath());
    ASSERT_TRUE(heldElsewhere.tryLock(0));
    QLocalServer fake;
    ASSERT_TRUE(fake.listen(later.serverName()));
    bool answer = false;
    QByteArray received;
    // The fake server lives in the same thread as the later copy, so these handlers run only while
    // activateRunningCopy() lets events through. The inner lambda takes peer by value, since that
    // local is gone when data arrives, and adds up the pieces because a stream may split the line.
    QObject::connect(&fake, &QLocalServer::newConnection, [&] {
        QLocalSocket* peer = fake.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, [&, peer] {
            received += peer->readAll();
            if (answer && received.endsWith('\n'))
                peer->write(SingleInstance::activateReply);
        });
    });

    ASSERT_FALSE(later.tryAcquire());
    EXPECT_FALSE(later.activateRunningCopy(300)) << "no answer: the running copy did not react";
    EXPECT_EQ(received, QByteArray(SingleInstance::activateRequest)) << "nothing but the request, no arguments";

    // Without this the second comparison would see the request of the first round too.
    received.clear();
    answer = true;
    EXPECT_TRUE(later.activateRunningCopy());
    EXPECT_EQ(received, QByteArray(SingleInstance::activateRequest));
}

TEST_F(SingleInstanceTest, AnythingButTheExactRequestIsIgnored)
{
    SingleInstance running(QString::fromLatin1(Name));
    int activations = 0;
    QObject::connect(&running, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(running.tryAcquire());

    const QByteArray request(SingleInstance::activateRequest);
    // The zero byte is built with the count constructor, as a string literal would end at it. The
    // run of x has no line end at all, so it must be refused without waiting for one. The last
    // entry is maxRequestSize + 11 bytes long: 6 for "open /", then the filler, then 5 for
    // ".lzh\n".
    const QByteArray payloads[] = {
        "hello\n",
        "ACTIVATE\n",
        "activate",  // incomplete, then the peer goes away
        "activate\r\n",
        request + "C:/data/day.lzh\n",
        QByteArray(1, '\0') + request,
        QByteArray(256 * 1024, 'x'),
        "open",                    // incomplete
        "open /tmp/hb261221.lzh",  // no end of line
        "opening /tmp/hb261221.lzh\n",
        "open /tmp/hb261221.lzh\nopen /tmp/hz261221.lzh\n",  // one request per connection
        QByteArray("open /") + QByteArray(SingleInstance::maxRequestSize, 'a') + ".lzh\n",
    };
    for (const QByteArray& payload : payloads) {
        SCOPED_TRACE(payload.left(32).toStdString());
        QLocalSocket peer;
        peer.connectToServer(running.serverName());
        ASSERT_TRUE(spinUntil([&] { return peer.state() == QLocalSocket::ConnectedState; }));
        peer.write(payload);
        // An incomplete payload could still grow into a valid request, so the running copy may go
        // on waiting and the test hangs up itself. "open" has no line end and is short, so it
        // counts as incomplete; "opening ...\n" has its line end and must be cut off by the other
        // side.
        const bool incomplete = request.startsWith(payload)
                                || (payload.startsWith("open") && !payload.contains('\n')
                                    && payload.size() < SingleInstance::maxRequestSize);
        if (incomplete) {
            spinFor(50);
            peer.disconnectFromServer();
        } else {
            EXPECT_TRUE(spinUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
                << "a wrong request is cut off";
        }
        EXPECT_FALSE(peer.readAll().contains("activated"));
        // Leaves time for a late activation to show up. The counter is not reset between payloads,
        // so the single activation at the end can come only from the genuine request.
        spinFor(20);
        EXPECT_EQ(activations, 0);
    }

    SingleInstance later(QString::fromLatin1(Name));
    EXPECT_TRUE(later.activateRunningCopy()) << "the running copy still answers";
    EXPECT_EQ(activations, 1);
}

// A later copy hands over the archive of its command line; the running copy opens
// only an absolute path to an existing "*.lzh" regular file, canonical, and else just
// comes forward.
TEST_F(SingleInstanceTest, HandedOverArchiveIsOpenedOnlyWhenItIsALocalArchive)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // The running copy reports canonical paths, so the expected ones must start from a folder
    // without symbolic links, which the temporary path may contain.
    const QString folder = QFileInfo(files.path()).canonicalFilePath();
    // The same five bytes go into every file, notes.txt included, so the differing outcomes come
    // from the path and the kind of file, not from the contents.
    const auto make = [&](const QString& relative) {
        QFile file(folder + u'/' + relative);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write("-lh5-");
        return file.fileName();
    };
    const QString archive = make(QStringLiteral("hb261221.lzh"));
    const QString upper = make(QStringLiteral("HZ261221.LZH"));
    const QString text = make(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.lzh")));
    ASSERT_TRUE(QFile::link(archive, folder + QStringLiteral("/alias.lzh")));
    ASSERT_TRUE(QFile::link(text, folder + QStringLiteral("/disguised.lzh")));
    // Opening a pipe for reading blocks until somebody writes to it, so the kind of file has to be
    // found out without opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.lzh")).constData(), 0600), 0);
    const QString control[] = {make(QString::fromUtf8("ctl\x01.lzh")), make(QString::fromUtf8("tab\t.lzh")),
                               make(QString::fromUtf8("del\x7f.lzh")), make(QString::fromUtf8("new\nline.lzh"))};
    // The link's own name is harmless; only its target holds the control character, so the
    // resolved path has to be checked as well.
    ASSERT_TRUE(QFile::link(control[0], folder + QStringLiteral("/plain.lzh")));

    // The longest path that still fits the request line ("open " + path + "\n"), and
    // one a byte longer; both real files behind a chain of long folder names.
    QString deep = folder;
    // Each round adds 201 characters, a slash and a name of 200, because file systems commonly
    // limit one name to 255 bytes. The loop leaves room for the file name within the limit.
    while (deep.size() < SingleInstance::maxRequestSize - 300)
        deep += u'/' + QString(200, u'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    // The 6 are the five characters of "open " and the line end, so a path of this length makes a
    // line of exactly maxRequestSize.
    const int longest = SingleInstance::maxRequestSize - 6;
    const auto deepArchive = [&](int length) {
        // The 5 are the slash and ".lzh": the folder, 1, length - folder - 5 and 4 add up to
        // length.
        const QString path = deep + u'/' + QString(length - deep.size() - 5, u'x') + QStringLiteral(".lzh");
        EXPECT_EQ(path.size(), length);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    };
    const QString fits = deepArchive(longest);
    const QString tooLong = deepArchive(longest + 1);

    struct Case {
        const char* name;
        QString path;
        QString opened;  // empty: nothing is opened
    };
    // Dots and links must come out as the canonical archive path. A path starting with ":/" names
    // a resource built into a Qt program, not a file on disk, and a file address is not a path at
    // all.
    const Case cases[] = {
        {"archive", archive, archive},
        {"upper-case extension", upper, upper},
        {"relative to the later copy's folder", QStringLiteral("hb261221.lzh"), archive},
        {"dots in the path", folder + QStringLiteral("/folder.lzh/../hb261221.lzh"), archive},
        {"link to an archive", folder + QStringLiteral("/alias.lzh"), archive},
        {"longest path", fits, fits},
        {"no path", {}, {}},
        {"not an archive", text, {}},
        {"link to a non-archive", folder + QStringLiteral("/disguised.lzh"), {}},
        {"folder", folder + QStringLiteral("/folder.lzh"), {}},
        {"pipe", folder + QStringLiteral("/pipe.lzh"), {}},
        {"missing file", folder + QStringLiteral("/hb261222.lzh"), {}},
        {"file address", QUrl::fromLocalFile(archive).toString(), {}},
        {"resource path", QStringLiteral(":/hb261221.lzh"), {}},
        {"control character", control[0], {}},
        {"tab", control[1], {}},
        {"delete character", control[2], {}},
        {"newline", control[3], {}},
        {"link to a name with a control character", folder + QStringLiteral("/plain.lzh"), {}},
        {"too long", tooLong, {}},
    };

    SingleInstance running(QString::fromLatin1(Name));
    int activations = 0;
    QStringList opened;
    QObject::connect(&running, &SingleInstance::activationRequested, [&] { ++activations; });
    QObject::connect(&running, &SingleInstance::openRequested, [&](const QString& path) {
        EXPECT_EQ(activations, 1) << "the window comes forward first";
        opened << path;
    });
    ASSERT_TRUE(running.tryAcquire());
    SingleInstance later(QString::fromLatin1(Name));
    ASSERT_FALSE(later.tryAcquire());

    const QString previousFolder = QDir::currentPath();
    // The relative case needs this folder as the current one. It is a setting of the whole
    // process, so the old folder is put back after the loop.
    ASSERT_TRUE(QDir::setCurrent(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activations = 0;
        opened.clear();
        EXPECT_TRUE(later.handOverArchive(c.path)) << "the window is activated in any case";
        // The open is queued before the answer; a second request is handled after it.
        EXPECT_TRUE(later.activateRunningCopy());
        // One activation from the hand-over and one from the request after it. By then a queued
        // open has been delivered, so an empty list really means that nothing was opened.
        EXPECT_EQ(activations, 2);
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList {c.opened});
    }
    QDir::setCurrent(previousFolder);
}

// Only this user may connect: the socket file is owner-only wherever it lives.
TEST_F(SingleInstanceTest, SocketIsTheUsersAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    env.set("XDG_CONFIG_HOME", home.path());
    for (const bool runtimeFolder : {true, false}) {
        SCOPED_TRACE(runtimeFolder ? "runtime folder" : "configuration folder");
        if (!runtimeFolder)
            env.unset("XDG_RUNTIME_DIR");
        SingleInstance running(QString::fromLatin1(Name));
        ASSERT_TRUE(running.tryAcquire());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(running.serverName()).constData(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        // The mask 077 covers the group and other bits: mode 0700 gives 0, while 0755 would give
        // 055 and fail.
        EXPECT_EQ(status.st_mode & 077, 0u) << std::oct << status.st_mode;
    }
}

TEST_F(SingleInstanceTest, LockAndSocketLiveInAPerUserFolder)
{
    const QString uid = QString::number(getuid());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The "config" folder is deliberately not created, so the check at the end can show that the
    // fallback makes it.
    env.set("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    const QString configFolder = home.filePath(QStringLiteral("config/Tallowmere/"));
    struct Case {
        const char* name;
        QString runtimeDir;  // empty: unset
        QString expectedFolder;
    };
    // The runtime folder counts only if it is set, exists and is absolute; each other row lacks
    // one of these and must end up in the configuration folder.
    const Case cases[] = {
        {"runtime folder", runtime.path(), runtime.path() + u'/'},
        {"runtime folder unset", {}, configFolder},
        {"runtime folder missing", runtime.filePath(QStringLiteral("gone")), configFolder},
        {"runtime folder relative", QStringLiteral("run/user"), configFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtimeDir.isEmpty())
            env.unset("XDG_RUNTIME_DIR");
        else
            env.set("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(SingleInstance::runtimeFolder(), c.expectedFolder);
        // Made anew in each round, after the environment has changed, and destroyed at its end.
        // For user id 1000 the lock file is named CorvaneTestMutex-1000.lock.
        SingleInstance instance(QString::fromLatin1(Name));
        EXPECT_EQ(instance.lockFilePath(), c.expectedFolder + QStringLiteral("CorvaneTestMutex-") + uid + QStringLiteral(".lock"));
        EXPECT_EQ(instance.serverName(), c.expectedFolder + QStringLiteral("CorvaneTestMutex-") + uid + QStringLiteral(".socket"));
        ASSERT_TRUE(instance.tryAcquire());
        EXPECT_TRUE(QFileInfo::exists(instance.lockFilePath()));
    }
    EXPECT_TRUE(QFileInfo(configFolder).isDir()) << "the fallback folder is created";
}

}  // namespace
