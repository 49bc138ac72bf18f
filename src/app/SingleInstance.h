#pragma once
// Lets only one copy of the program run per user. The first copy takes a lock file
// ("CorvaneRegalMutex" + the user id) in the user's runtime folder and listens on a
// local socket next to it; a later copy finds the lock taken, asks the running copy
// to bring its window forward (and to open the archive of its command line) and ends.
//
// The request is one UTF-8 line of at most maxRequestSize bytes: "activate\n", or
// "open " + an absolute archive path + "\n". The running copy answers either with
// "activated\n". It opens a handed-over path only when it is an absolute local path
// without control characters, to an existing regular file named "*.lzh" (any case);
// anything else just brings the window forward. The socket is the user's alone (mode
// 0600), and a peer of another user is cut off as well.
//
// A lock left by a crashed copy is taken over when its process no longer exists;
// a socket file left behind is removed, but only by the copy that holds the lock.
//
// Needs a QCoreApplication: the running copy answers from its event loop, and
// activateRunningCopy() waits in a local event loop.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace corvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // What a later copy sends (activateRequest, or openPrefix + path + "\n"), and
    // what the running copy answers. Anything else on the socket is dropped.
    static constexpr char activateRequest[] = "activate\n";
    static constexpr char activateReply[] = "activated\n";
    static constexpr char openPrefix[] = "open ";
    // The longest request line, its newline included.
    static constexpr int maxRequestSize = 4096;

    // instanceName: the base of the lock and socket names (tests use their own).
    explicit SingleInstance(const QString& instanceName = QStringLiteral("CorvaneRegalMutex"),
                            QObject* parent = nullptr);
    ~SingleInstance() override;  // releases

    // True when this is the first copy: the lock is now held (or was already held
    // by this object) and the running copy listens for activation requests. False
    // when another live copy of this user holds it. When the lock file cannot be
    // written at all (a broken folder) the start goes on unguarded: true, with
    // holdsLock() false, so the program is never kept from starting.
    bool tryAcquire();
    bool holdsLock() const;

    // For a later copy: sends the activation request to the running copy and
    // returns whether it answered within timeoutMs. A copy that is still starting
    // (lock taken, not yet listening) is retried until the time is up. False at
    // once when this object holds the lock itself.
    bool activateRunningCopy(int timeoutMs = 3000);
    // The same, and the running copy is asked to open archivePath as well. A relative
    // path is taken from this process's working folder. A path that cannot go on one
    // request line (a newline in it, too long) is not sent: the request is then the
    // plain activation. An empty path is the plain activation too.
    bool handOverArchive(const QString& archivePath, int timeoutMs = 3000);
    // The request line handOverArchive sends for archivePath.
    static QByteArray handOverRequest(const QString& archivePath);

    // The canonical path of an archive another copy may hand over, or an empty string
    // when path is not one (see above).
    static QString acceptedArchivePath(const QString& path);

    // Stops listening and gives the lock up (the lock file and the socket file are
    // removed). Called when the message loop has ended; the destructor does it too.
    void release();

    QString lockFilePath() const { return lockFilePath_; }
    // The name passed to QLocalServer::listen: a full socket path in the runtime
    // folder, or, where that path is too long for a socket address, the bare
    // per-user name (Qt then places it in the temporary folder).
    QString serverName() const { return serverName_; }

    // The per-user folder for the lock and the socket, with a trailing '/':
    // $XDG_RUNTIME_DIR when it is an absolute, writable folder of this user, else
    // configFolder() (created if missing), else the temporary folder.
    static QString runtimeFolder();

signals:
    // Another copy asked the running copy to bring its window to the front.
    void activationRequested();
    // After activationRequested, from the event loop: the later copy handed over this
    // archive (canonical, already checked by acceptedArchivePath).
    void openRequested(const QString& archivePath);

private:
    void acceptConnections();
    void handleRequest(QLocalSocket* socket, QByteArray* received);
    bool sendRequest(const QByteArray& request, int timeoutMs);

    QString lockFilePath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace corvane
