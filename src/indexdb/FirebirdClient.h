#pragma once
// A small C++ face of the Firebird client library (libfbclient, its ISC API): one
// attachment, its transactions and prepared statements with positional parameters.
// Every value travels as a parameter; statement texts are fixed by the program.
//
// Texts are UTF-8 on the wire: every attachment is made with the connection
// character set UTF8, and databases are created with UTF8 as their default set.
//
// Where the database is:
//   - a local file path ("/…/Data/QV.FDB"): opened by the embedded engine (the
//     Engine12 provider inside this process; no server runs);
//   - a server location ("host:path", "host/port:path"): opened through the Remote
//     provider on that server.
// The provider is chosen by the location and passed with the attachment, so a local
// path is never sent to a server and a server location never reaches the engine.

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

namespace corvane::firebird {

// The outcome of one client call: the error text as the client library words it
// (its lines joined by "; ") and its error codes (ISC codes, in order).
struct Status {
    bool ok = true;
    QString message;
    QList<std::int64_t> codes;

    bool has(std::int64_t code) const { return codes.contains(code); }
    static Status failure(const QString& message);
};

// ISC codes a caller tells apart.
inline constexpr std::int64_t kUniqueKeyViolation = 335544665;  // isc_unique_key_violation
inline constexpr std::int64_t kNoDuplicates = 335544349;        // isc_no_dup
inline constexpr std::int64_t kIoError = 335544344;             // isc_io_error
inline constexpr std::int64_t kIoOpenError = 335544734;         // isc_io_open_err

struct Location {
    QString name;         // the path, or the server location as given
    bool server = false;  // true: through the Remote provider

    // A setting that starts with '/' names a local file; any other non-empty setting
    // names a server location ("host:path", "host/port:path"). An empty setting means
    // the local file defaultFile.
    static Location fromSetting(const QString& setting, const QString& defaultFile);
    QString display() const { return name; }
};

struct Credentials {
    QString user;
    QString password;
};

// Makes the embedded engine usable for the current user before its first use. The
// engine keeps its lock files in /tmp/firebird unless FIREBIRD_LOCK names another
// folder; a folder made there by another user (root, for one) is closed to everyone
// else, so when it cannot be used FIREBIRD_LOCK is set to a folder of this user's
// own, /tmp/firebird-<uid> (mode 0700), the same for all the user's processes. A
// FIREBIRD_LOCK set by the user is kept. Returns the lock folder in use.
//
// Several processes share one database file: the engine runs with ServerMode Classic,
// where each process opens the file shared and the processes coordinate through the
// lock tables of the lock folder (so every process on a file must use the same lock
// folder, as the choice above does for one user). ServerMode is read only from the
// firebird.conf of the engine's root folder, not from an attachment's parameters, so
// the environment variable FIREBIRD is pointed at a root folder of this program's own
// (/tmp/corvane-firebird-<uid>, mode 0700):
// its firebird.conf sets ServerMode and includes the installed firebird.conf for every
// other setting; plugins/, intl/, firebird.msg and plugins.conf link to the installed
// ones. The client library reads its configuration once, at its first call, so this
// runs before any attachment (local or server) of the process. A FIREBIRD set by the
// user is kept (its firebird.conf decides), and without an installed engine folder the
// engine keeps its default (Super: a database file is opened by one process at a time).
QString prepareEmbeddedEngine();

// The root folder FIREBIRD in use after prepareEmbeddedEngine(); empty when the
// client library's own default is in use.
QString engineRootFolder();

// Ends the client library's work: detaches what is still attached and stops the
// embedded engine's threads. For the end of a process that was asked to stop by a
// signal; no client call may follow.
void shutdownClientLibrary();

class Transaction;

class Connection {
public:
    Connection();
    ~Connection();  // detaches quietly
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Status attach(const Location& location, const Credentials& credentials);
    // Creates the database (page size 8192, SQL dialect 3, default character set UTF8)
    // and stays attached to it. Fails when the file exists.
    Status create(const Location& location, const Credentials& credentials);
    Status detach();
    // Deletes the attached database (used when a new one could not be set up).
    Status drop();
    bool isAttached() const;

    std::uint32_t* handle();

private:
    std::uint32_t handle_ = 0;
};

class Transaction {
public:
    enum class Mode {
        Write,     // read committed, record versions, no wait on a locked record
        ReadOnly,  // read committed, read only: keeps no old record versions alive
    };
    explicit Transaction(Connection& connection) : connection_(connection) {}
    ~Transaction();  // rolls back an active transaction quietly
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Status start(Mode mode);
    Status commit();
    Status rollback();
    bool isActive() const { return handle_ != 0; }

    // A statement without parameters or results (the schema's DDL).
    Status executeImmediate(const QString& sql);

    Connection& connection() { return connection_; }
    std::uint32_t* handle() { return &handle_; }

private:
    Connection& connection_;
    std::uint32_t handle_ = 0;
};

// One row of a result: per column an int (qint32 or qint64) or a QString; a null
// value is an invalid QVariant.
using Row = QList<QVariant>;

class Statement {
public:
    Statement();
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares sql with '?' parameters; prepared within transaction, usable in any
    // later transaction of the same connection.
    Status prepare(Transaction& transaction, const QString& sql);
    bool isPrepared() const;
    void release();  // frees the statement (before its connection detaches)

    // Runs the statement with the parameters: int, qint64 or QString values, an
    // invalid QVariant for null. A failed statement changes nothing (the engine undoes
    // a failed statement by itself and the transaction goes on).
    Status execute(Transaction& transaction, const QList<QVariant>& parameters);
    // Runs a query and collects all its rows.
    Status query(Transaction& transaction, const QList<QVariant>& parameters, QList<Row>* rows);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace corvane::firebird
