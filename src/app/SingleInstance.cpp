#include "app/SingleInstance.h"

#include "base/AppPaths.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

namespace corvane {

namespace {

// A peer that connects and then neither completes the request nor goes away is
// dropped after this time.
constexpr int requestTimeoutMs = 5000;
// Pause between connection attempts while the running copy is still starting.
constexpr int retryPauseMs = 50;

QByteArray requestBytes() { return QByteArray(SingleInstance::activateRequest); }
QByteArray replyBytes() { return QByteArray(SingleInstance::activateReply); }
QByteArray openBytes() { return QByteArray(SingleInstance::openPrefix); }

// Whether the received start of a request can still become a valid request line.
bool isRequestStart(const QByteArray& received)
{
    const QByteArray open = openBytes();
    return requestBytes().startsWith(received) || open.startsWith(received) || received.startsWith(open);
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Whether the peer of a connected local socket runs as this user.
bool isSameUser(const QLocalSocket* socket)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == getuid();
}

bool isUsableRuntimeFolder(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isWritable() && info.ownerId() == getuid();
}

// The per-user base name: the instance name (reduced to characters that are safe
// in a file name) + "-" + the user id.
QString userBaseName(const QString& instanceName)
{
    QString safe;
    for (const QChar c : instanceName) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
            || c == u'-' || c == u'_' || c == u'.';
        safe += plain ? c : QChar(u'_');
    }
    if (safe.isEmpty())
        safe = QStringLiteral("instance");
    return safe + u'-' + QString::number(getuid());
}

bool fitsSocketAddress(const QString& path)
{
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un{}.sun_path);
}

// Runs the event loop until done() holds or the deadline passes; true when done.
// The short tick keeps the deadline checked while no event arrives.
template <typename Done>
bool waitUntil(Done done, const QDeadlineTimer& deadline)
{
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        loop.exec();
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const QString& instanceName, QObject* parent) : QObject(parent)
{
    const QString folder = runtimeFolder();
    const QString base = userBaseName(instanceName);
    lockFilePath_ = folder + base + QStringLiteral(".lock");
    const QString socketPath = folder + base + QStringLiteral(".socket");
    serverName_ = fitsSocketAddress(socketPath) ? socketPath : base;
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isUsableRuntimeFolder(runtime))
        return withTrailingSlash(runtime);
    const QString config = configFolder();
    if (!config.isEmpty() && QDir().mkpath(config))
        return withTrailingSlash(config);
    return withTrailingSlash(QDir::tempPath());
}

bool SingleInstance::holdsLock() const
{
    return lock_ && lock_->isLocked();
}

bool SingleInstance::tryAcquire()
{
    if (holdsLock())
        return true;
    lock_ = std::make_unique<QLockFile>(lockFilePath_);
    // No age limit: a lock is stale only when the process that wrote it is gone,
    // however long a live copy has been running.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        const QLockFile::LockError error = lock_->error();
        lock_.reset();
        if (error == QLockFile::LockFailedError)
            return false;
        qWarning("SingleInstance: cannot write the lock file %s; starting without the single-copy guard",
                 qPrintable(lockFilePath_));
        return true;
    }

    // We hold the lock, so any socket file under our name was left by a copy that
    // is gone.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    if (!server_->listen(serverName_)) {
        // Still the first copy; a later start just cannot bring this one forward.
        qWarning("SingleInstance: cannot listen on %s: %s", qPrintable(serverName_),
                 qPrintable(server_->errorString()));
        delete server_;
        server_ = nullptr;
    }
    return true;
}

void SingleInstance::release()
{
    if (server_) {
        server_->close();  // removes the socket file
        delete server_;    // and the connections still open
        server_ = nullptr;
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

void SingleInstance::acceptConnections()
{
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        // The socket file is the user's alone; the peer's own credentials are checked
        // as well, in case the file's mode was not honoured.
        if (!isSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] { handleRequest(socket, received.get()); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(requestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            handleRequest(socket, received.get());
    }
}

void SingleInstance::handleRequest(QLocalSocket* socket, QByteArray* received)
{
    if (received->endsWith('\n'))
        return;  // already answered; whatever follows is not read
    // Never read more than one byte beyond the longest request: enough to see that a
    // peer sent too much, without buffering what it sends.
    received->append(socket->read(maxRequestSize + 1 - received->size()));
    const qsizetype end = received->indexOf('\n');
    const bool complete = end == received->size() - 1;
    const bool tooMuch = end >= 0 ? !complete : received->size() >= maxRequestSize;
    if (tooMuch || !isRequestStart(*received)
        || (complete && *received != requestBytes() && !received->startsWith(openBytes()))) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (!complete)
        return;  // wait for the rest

    QString archive;
    if (received->startsWith(openBytes())) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString path = utf8(QByteArrayView(*received).sliced(openBytes().size(), end - openBytes().size()));
        if (!utf8.hasError())
            archive = acceptedArchivePath(path);
    }
    socket->write(replyBytes());
    socket->disconnectFromServer();  // after the reply has been written
    emit activationRequested();
    // From the event loop, not from inside this socket's signal: opening an archive
    // takes a while and may show windows of its own.
    if (!archive.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, archive] { emit openRequested(archive); }, Qt::QueuedConnection);
}

QString SingleInstance::acceptedArchivePath(const QString& path)
{
    // A local path only: no scheme, no relative path, no Qt resource path (":/...").
    if (!path.startsWith(u'/') || hasControlCharacter(path))
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || hasControlCharacter(canonical)
        || !canonical.endsWith(QLatin1String(".lzh"), Qt::CaseInsensitive))
        return {};
    struct stat status {};
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return canonical;
}

QByteArray SingleInstance::handOverRequest(const QString& archivePath)
{
    if (archivePath.isEmpty() || archivePath.contains(u'\n'))
        return requestBytes();
    const QByteArray line = openBytes() + QFileInfo(archivePath).absoluteFilePath().toUtf8() + '\n';
    return line.size() <= maxRequestSize ? line : requestBytes();
}

bool SingleInstance::activateRunningCopy(int timeoutMs)
{
    return sendRequest(requestBytes(), timeoutMs);
}

bool SingleInstance::handOverArchive(const QString& archivePath, int timeoutMs)
{
    return sendRequest(handOverRequest(archivePath), timeoutMs);
}

bool SingleInstance::sendRequest(const QByteArray& request, int timeoutMs)
{
    if (holdsLock())
        return false;
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName_);
        waitUntil([&] { return socket.state() != QLocalSocket::ConnectingState; }, deadline);
        if (socket.state() == QLocalSocket::ConnectedState)
            break;
        const QLocalSocket::LocalSocketError error = socket.error();
        socket.abort();
        const bool notYetListening = error == QLocalSocket::ServerNotFoundError
            || error == QLocalSocket::ConnectionRefusedError;
        if (!notYetListening || deadline.hasExpired())
            return false;
        const QDeadlineTimer pause(std::min<qint64>(retryPauseMs, deadline.remainingTime()));
        waitUntil([] { return false; }, pause);
    }

    socket.write(request);
    const QByteArray expected = replyBytes();
    QByteArray answer;
    waitUntil(
        [&] {
            answer.append(socket.read(expected.size() + 1 - answer.size()));
            return answer.size() >= expected.size() || !expected.startsWith(answer)
                || (socket.state() == QLocalSocket::UnconnectedState && socket.bytesAvailable() == 0);
        },
        deadline);
    socket.abort();
    return answer == expected;
}

}  // namespace corvane
