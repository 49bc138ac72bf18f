#pragma once
// Lets only one copy of the program run per user. The first copy takes a lock file
// ("CorvaneRegalMutex" + the user id) in the user's runtime folder and listens on a
// local socket next to it; a later copy finds the lock taken, asks the running copy
// to bring its window forward and ends. The request carries nothing but a fixed
// word: a later copy's command line (an archive path, say) is not passed on.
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
    // What a later copy sends, and what the running copy answers. Exactly these
    // bytes; anything else on the socket is dropped.
    static constexpr char activateRequest[] = "activate\n";
    static constexpr char activateReply[] = "activated\n";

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

private:
    void acceptConnections();
    void handleRequest(QLocalSocket* socket, QByteArray* received);

    QString lockFilePath_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace corvane
