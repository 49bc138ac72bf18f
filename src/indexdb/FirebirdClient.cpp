/*
 * Wraps the Firebird C API for databases opened by the embedded engine or through a server, with
 * outcomes reported as Status values. The first attach or create prepares the engine's root
 * folder, and for a local file its lock folder too, once per process through environment
 * variables. Work then goes in a fixed order: attach or create, start a Transaction, prepare a
 * Statement in it, execute or query, commit. Transaction and Statement work through the
 * Connection's handle, so the Connection has to outlive their use. A handle of 0 means that
 * nothing is open, and the destructors close what is still open without reporting errors.
 */
#include "indexdb/FirebirdClient.h"

#include "base/Interruption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <ibase.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

// The handles are held as std::uint32_t and their addresses go straight to the isc_ functions, so
// the two types must have the same size.
static_assert(sizeof(isc_db_handle) == sizeof(std::uint32_t), "FB_API_HANDLE is 32 bits");

namespace corvane::firebird {
namespace {

constexpr unsigned short kDialect = SQL_DIALECT_V6;  // 3
constexpr short kUtf8CharacterSet = 4;               // CS_UTF8

// A status vector starts with the tag isc_arg_gds (1) followed by the error code. A code of 0 is
// success, even when warnings follow it, so both elements have to be tested.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// Turns a status vector into codes, which callers can compare, and one readable message. It has to
// run before the same vector is passed to another API call, which would overwrite it.
Status statusOf(const ISC_STATUS* status)
{
    Status s;
    if (!failed(status))
        return s;
    // The vector is a list of tags, each followed by its values. Stepping over the wrong number of
    // values would make the loop take a value for a tag and run past isc_arg_end.
    s.ok = false;
    // The codes: walk the argument list up to its end.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        switch (kind) {
        case isc_arg_gds:
            s.codes.append(static_cast<std::int64_t>(*p++));
            break;
        case isc_arg_cstring:
            // A counted string takes two elements, its length and its pointer, while the other
            // kinds take one.
            p += 2;
            break;
        case isc_arg_warning:
            // The error part ends where the warnings begin.
            p = nullptr;
            break;
        default:  // string, number, interpreted, sql state, OS codes: one value
            ++p;
            break;
        }
        if (!p)
            break;
    }
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* vector = status;
    // fb_interpret moves the vector pointer on to the next message itself and returns 0 after the
    // last one, so a chain of three errors becomes three parts joined by "; ".
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromUtf8(buffer);
    s.message = lines.join(QStringLiteral("; "));
    return s;
}

// Database parameter block (version 1): tag, one length byte, bytes.
class ParameterBlock {
public:
    ParameterBlock() { bytes_.push_back(static_cast<char>(isc_dpb_version1)); }
    // Refuses a value over 255 bytes, since its length has to fit the single length byte, and then
    // leaves the block unchanged.
    bool add(char tag, const QByteArray& value)
    {
        if (value.size() > 255)
            return false;
        bytes_.push_back(tag);
        bytes_.push_back(static_cast<char>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return true;
    }
    void addFlag(char tag)
    {
        bytes_.push_back(tag);
        bytes_.push_back(0);
    }
    // Writes the value as four bytes, lowest first, whatever the byte order of the machine: the
    // page size 8192 (0x2000) becomes 00 20 00 00.
    void addInt(char tag, int value)
    {
        bytes_.push_back(tag);
        bytes_.push_back(4);
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    const char* data() const { return bytes_.data(); }
    short size() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

// Adds the parameters that attaching and creating have in common. The && chain stops at the first
// value that does not fit, and the caller must then not use the block, which is incomplete. The
// Providers entry ties the connection to one way in, so a local file is not tried through a
// server, nor a server name through the embedded engine.
bool fillAttachmentParameters(ParameterBlock& dpb, const Location& location, const Credentials& credentials,
                              Status* problem)
{
    const bool fits = dpb.add(isc_dpb_user_name, credentials.user.toUtf8())
                      && dpb.add(isc_dpb_password, credentials.password.toUtf8())
                      && dpb.add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"))
                      && dpb.add(isc_dpb_config, location.server ? QByteArrayLiteral("Providers=Remote")
                                                                 : QByteArrayLiteral("Providers=Engine12"));
    // The name is UTF-8 whatever the locale says.
    dpb.addFlag(isc_dpb_utf8_filename);
    if (!fits)
        *problem = Status::failure(QStringLiteral("user name or password longer than 255 bytes"));
    return fits;
}

QByteArray locationBytes(const Location& location)
{
    return location.name.toUtf8();
}

// The client library converts file names between UTF-8 and the character set of the
// process's LC_CTYPE. A Qt application always runs with a UTF-8 LC_CTYPE (QCoreApplication
// switches to one at start); without it (a program without QCoreApplication, a "C"
// locale) a name that is not ASCII cannot be converted, so switch the same way.
void ensureUtf8CharacterType()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0))
        return;
    // The locale of the environment is tried first, and C.UTF-8 is taken only when that one is
    // missing or not UTF-8. Only LC_CTYPE changes, so number and date formats stay as they were.
    if (!std::setlocale(LC_CTYPE, "") || (qstricmp(nl_langinfo(CODESET), "UTF-8") != 0))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

// The client library reads "a:b" as the file b on the server a whatever the provider,
// so a local path must not contain ':'.
bool unusableLocalPath(const Location& location, Status* problem)
{
    if (location.server || !location.name.contains(QLatin1Char(':')))
        return false;
    *problem = Status::failure(location.name
                               + QStringLiteral(": a local database path cannot contain ':' (the client library "
                                                "reads it as a server name)"));
    return true;
}

// All three rights are needed: to list the folder, to create files in it and to enter it. stat
// follows a symbolic link, so a link to a suitable folder counts as well.
bool usableFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && ::access(path.constData(), R_OK | W_OK | X_OK) == 0;
}

// A folder of this user's own for the program's engine files, "/tmp/<name>-<uid>": the
// same for every process of the user, whatever its session (a job started by cron has
// no XDG_RUNTIME_DIR, the desktop has one), since processes that share a database file
// must share its lock folder. Made with mode 0700 and used only when it is a real
// folder owned by this user (nobody else can have planted it). Empty when there is none.
QByteArray ownFolder(const QByteArray& name)
{
    const QByteArray own = QByteArrayLiteral("/tmp/") + name + '-' + QByteArray::number(::getuid());
    ::mkdir(own.constData(), 0700);
    struct stat mine {};
    if (::lstat(own.constData(), &mine) != 0 || !S_ISDIR(mine.st_mode) || mine.st_uid != ::getuid()
        || (::chmod(own.constData(), 0700) != 0))
        return {};
    return own;
}

// Makes link point to target, replacing whatever was there at once (a process doing the
// same meanwhile makes the same link).
bool placeLink(const QByteArray& target, const QByteArray& link)
{
    char current[4096];
    const ssize_t n = ::readlink(link.constData(), current, sizeof current - 1);
    // readlink returns a length and writes no terminating zero, so the comparison takes exactly n
    // bytes. A link that is already right is left untouched.
    if (n >= 0 && QByteArray(current, static_cast<int>(n)) == target)
        return true;
    // symlink cannot overwrite, so the link is built under a name of its own and renamed over the
    // old one, and other processes find either the old link or the new one. The process id keeps
    // concurrent builders apart, and the unlink removes a leftover of an earlier process with the
    // same id.
    const QByteArray building = link + ".new-" + QByteArray::number(::getpid());
    ::unlink(building.constData());
    return ::symlink(target.constData(), building.constData()) == 0
           && ::rename(building.constData(), link.constData()) == 0;
}

// The configuration of the program's engine root: the first value of a key wins, so
// ServerMode comes before the installed file's settings.
QByteArray rootConfiguration(const QByteArray& installFolder)
{
    QByteArray text = QByteArrayLiteral(
        "# Made by Corvane Prime for its embedded Firebird engine: every process opens a\n"
        "# database file shared and coordinates through the lock folder.\n"
        "ServerMode = Classic\n");
    const QByteArray installed = installFolder + "/firebird.conf";
    // The include line is written only for a file that can be read. The result depends on the
    // installation alone, so setUpEngineRoot can compare it with the file on disk.
    if (::access(installed.constData(), R_OK) == 0)
        text += "include " + installed + '\n';
    return text;
}

// The root folder FIREBIRD for the engine (see prepareEmbeddedEngine); empty when the
// library's default stays in use.
QString setUpEngineRoot()
{
    const QByteArray set = qgetenv("FIREBIRD");
    if (!set.isEmpty())
        return QFile::decodeName(set);
    const QByteArray install = QByteArrayLiteral(CORVANE_FIREBIRD_INSTALL_DIR);
    // Without the engine plugin in the install folder a private root would be of no use.
    if (install.isEmpty() || ::access((install + "/plugins/libEngine12.so").constData(), R_OK) != 0)
        return {};
    const QByteArray root = ownFolder(QByteArrayLiteral("corvane-firebird"));
    if (root.isEmpty())
        return {};
    // An entry that the installation lacks is skipped, while a link that cannot be made for an
    // existing one gives up the whole root.
    for (const char* entry : {"plugins", "intl", "firebird.msg", "plugins.conf"}) {
        const QByteArray target = install + '/' + entry;
        if (::access(target.constData(), F_OK) == 0 && !placeLink(target, root + '/' + entry))
            return {};
    }
    const QString conf = QFile::decodeName(root + "/firebird.conf");
    const QByteArray wanted = rootConfiguration(install);
    QFile existing(conf);
    // The file is rewritten only when its content differs, so later starts leave it alone.
    // QSaveFile puts the new content in place at commit, so another process starting meanwhile
    // does not read a half-written configuration.
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != wanted) {
        existing.close();
        QSaveFile file(conf);
        if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit())
            return {};
    }
    // Set last, when links and configuration are complete, so the library is never pointed at an
    // unfinished root.
    qputenv("FIREBIRD", root);
    return QFile::decodeName(root);
}

// Written once, inside the call_once of prepareClientLibrary, and therefore to be read only after
// that function has returned.
QString& engineRoot()
{
    static QString root;
    return root;
}

void prepareClientLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { engineRoot() = setUpEngineRoot(); });
}

}  // namespace

// Makes an error of this layer. Its codes stay empty, unlike those of an engine error, which
// statusOf fills from the status vector.
Status Status::failure(const QString& message)
{
    Status s;
    s.ok = false;
    s.message = message;
    return s;
}

// Sorts a setting by its first character after trimming. An empty one gives the default file,
// "/data/a.fdb" is a local file for the embedded engine, and everything else, such as
// "host:/data/a.fdb" or a relative path, is taken as a server's name for the database.
Location Location::fromSetting(const QString& setting, const QString& defaultFile)
{
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty())
        return {defaultFile, false};
    if (trimmed.startsWith(QLatin1Char('/')))
        return {trimmed, false};
    return {trimmed, true};
}

// Chooses the lock folder that processes sharing a database file must agree on, and returns it.
// The choice is made once per process, and later calls return the stored folder. The order is
// FIREBIRD_LOCK, then /tmp/firebird, then a folder of this user's own.
QString prepareEmbeddedEngine()
{
    prepareClientLibrary();
    static std::once_flag once;
    static QString folder;
    std::call_once(once, [] {
        const QByteArray set = qgetenv("FIREBIRD_LOCK");
        if (!set.isEmpty()) {
            folder = QFile::decodeName(set);
            return;
        }
        const QByteArray standard = QByteArrayLiteral("/tmp/firebird");
        struct stat st {};
        const bool exists = ::lstat(standard.constData(), &st) == 0;
        // An existing /tmp/firebird must be usable by this user, and a missing one only needs a
        // /tmp where it can be created. If another user made it without access for this one, uid
        // 1000 goes on to /tmp/firebird-1000. lstat also reports a dangling link as existing, and
        // usableFolder then rejects it.
        if (exists ? usableFolder(standard) : ::access("/tmp", W_OK | X_OK) == 0) {
            folder = QFile::decodeName(standard);
            return;
        }
        const QByteArray own = ownFolder(QByteArrayLiteral("firebird"));
        if (own.isEmpty()) {
            folder = QFile::decodeName(standard);  // the engine reports what it cannot do
            return;
        }
        // The variable is set only for the user's own folder, since the engine has to be told of a
        // place other than the standard one.
        qputenv("FIREBIRD_LOCK", own);
        folder = QFile::decodeName(own);
    });
    return folder;
}

// Runs the set-up itself if no connection has done so yet, so it can be asked at any time. Empty
// means that the library's default root is in use.
QString engineRootFolder()
{
    prepareClientLibrary();
    return engineRoot();
}

// Acts on the client library of the whole process and not on one Connection, so it belongs after
// the last database work.
void shutdownClientLibrary()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

// --- Connection ---------------------------------------------------------------------

Connection::Connection() = default;

// A destructor has no way to report a failure, so the status is dropped. Callers who need the
// result call detach first.
Connection::~Connection()
{
    if (handle_) {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &handle_);
        handle_ = 0;
    }
}

// Gives the address and not the value, because the API takes handles by pointer. The pointer is
// valid only as long as this Connection exists.
std::uint32_t* Connection::handle()
{
    return &handle_;
}

bool Connection::isAttached() const
{
    return handle_ != 0;
}

// Opens an existing database. The checks that need no library call come first, so a second attach
// or an unusable path fails without touching the current state.
Status Connection::attach(const Location& location, const Credentials& credentials)
{
    if (handle_)
        return Status::failure(QStringLiteral("already attached"));
    Status problem;
    if (unusableLocalPath(location, &problem))
        return problem;
    // The environment variables set here have to be in place before the library is called. The
    // lock folder matters only to the embedded engine, so a server connection does without it.
    if (location.server)
        prepareClientLibrary();
    else
        prepareEmbeddedEngine();
    ensureUtf8CharacterType();
    ParameterBlock dpb;
    if (!fillAttachmentParameters(dpb, location, credentials, &problem))
        return problem;
    const QByteArray name = locationBytes(location);
    ISC_STATUS_ARRAY status;
    // The 0 before the name says that the name ends with a zero byte. The handle is filled in by
    // the call and is cleared again below on failure, which keeps isAttached right.
    isc_attach_database(status, 0, name.constData(), &handle_, dpb.size(), dpb.data());
    // The client library has put its own SIGINT/SIGTERM handlers in (they would shut
    // the engine down under the running work): ours go back.
    reassertInterruptionHandlers();
    if (failed(status)) {
        handle_ = 0;
        return statusOf(status);
    }
    return {};
}

// Makes a new database and stays attached to it, so no attach follows. It takes the same steps as
// attach, with the properties fixed at creation added to the block.
Status Connection::create(const Location& location, const Credentials& credentials)
{
    if (handle_)
        return Status::failure(QStringLiteral("already attached"));
    Status problem;
    if (unusableLocalPath(location, &problem))
        return problem;
    if (location.server)
        prepareClientLibrary();
    else
        prepareEmbeddedEngine();
    ensureUtf8CharacterType();
    ParameterBlock dpb;
    if (!fillAttachmentParameters(dpb, location, credentials, &problem))
        return problem;
    // UTF8 becomes the default character set of the new database, matching the connection's own
    // character set and the UTF-8 conversions in Statement.
    dpb.add(isc_dpb_set_db_charset, QByteArrayLiteral("UTF8"));
    dpb.addInt(isc_dpb_sql_dialect, kDialect);
    dpb.addInt(isc_dpb_page_size, 8192);
    const QByteArray name = locationBytes(location);
    ISC_STATUS_ARRAY status;
    isc_create_database(status, 0, name.constData(), &handle_, dpb.size(), dpb.data(), 0);
    reassertInterruptionHandlers();  // as after an attachment
    if (failed(status)) {
        handle_ = 0;
        return statusOf(status);
    }
    return {};
}

// Succeeds without doing anything when nothing is attached, so it can be called twice.
// Transactions have to be ended first, since the engine refuses to detach while one is open.
Status Connection::detach()
{
    if (!handle_)
        return {};
    ISC_STATUS_ARRAY status;
    isc_detach_database(status, &handle_);
    const Status s = statusOf(status);
    handle_ = 0;  // a failed detach leaves nothing usable either
    return s;
}

// Deletes the attached database itself and not just the connection to it. Unlike detach, it
// reports a failure when nothing is attached.
Status Connection::drop()
{
    if (!handle_)
        return Status::failure(QStringLiteral("not attached"));
    ISC_STATUS_ARRAY status;
    isc_drop_database(status, &handle_);
    const Status s = statusOf(status);
    handle_ = 0;
    return s;
}

// --- Transaction ----------------------------------------------------------------------

Transaction::~Transaction()
{
    if (handle_) {
        ISC_STATUS_ARRAY status;
        isc_rollback_transaction(status, &handle_);
        handle_ = 0;
    }
}

Status Transaction::start(Mode mode)
{
    if (handle_)
        return Status::failure(QStringLiteral("transaction already active"));
    if (!connection_.isAttached())
        return Status::failure(QStringLiteral("not attached"));
    // Both modes read the latest committed version of a record, even while another transaction has
    // a newer uncommitted one. With nowait, a conflict with another writer returns an error at
    // once instead of blocking the program.
    static const char kWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                  isc_tpb_nowait};
    static const char kReadOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_nowait};
    const char* tpb = mode == Mode::Write ? kWrite : kReadOnly;
    // The blocks are plain bytes without a terminating zero, so their length comes from sizeof,
    // here 5 bytes each.
    const short size = mode == Mode::Write ? sizeof kWrite : sizeof kReadOnly;
    ISC_STATUS_ARRAY status;
    isc_start_transaction(status, &handle_, 1, connection_.handle(), size, tpb);
    if (failed(status)) {
        handle_ = 0;
        return statusOf(status);
    }
    return {};
}

// After this call the transaction is over whatever the result, and the object can be started
// again.
Status Transaction::commit()
{
    if (!handle_)
        return Status::failure(QStringLiteral("no active transaction"));
    ISC_STATUS_ARRAY status;
    isc_commit_transaction(status, &handle_);
    if (failed(status)) {
        // A failed commit leaves the transaction active, so it is rolled back here. The error is
        // read first and the rollback gets a status vector of its own, so the caller sees why the
        // commit failed.
        const Status s = statusOf(status);
        ISC_STATUS_ARRAY ignored;
        isc_rollback_transaction(ignored, &handle_);
        handle_ = 0;
        return s;
    }
    handle_ = 0;
    return {};
}

Status Transaction::rollback()
{
    if (!handle_)
        return {};
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &handle_);
    handle_ = 0;
    return statusOf(status);
}

// Runs a statement once, without parameters or result rows. A failure leaves the transaction
// active, and the caller decides whether to commit or roll back.
Status Transaction::executeImmediate(const QString& sql)
{
    if (!handle_)
        return Status::failure(QStringLiteral("no active transaction"));
    const QByteArray text = sql.toUtf8();
    ISC_STATUS_ARRAY status;
    isc_dsql_execute_immediate(status, connection_.handle(), &handle_, 0, text.constData(), kDialect, nullptr);
    return statusOf(status);
}

// --- Statement -------------------------------------------------------------------------

namespace {

// Owns an XSQLDA, a C structure with a variable number of column entries at its end, which is why
// it is allocated by XSQLDA_LENGTH. sqln is the room available and sqld the number the engine
// reports. resize discards the old content, so a describe call has to follow it.
struct SqlDa {
    XSQLDA* da = nullptr;
    explicit SqlDa(int n = 1) { resize(n); }
    ~SqlDa() { std::free(da); }
    SqlDa(const SqlDa&) = delete;
    SqlDa& operator=(const SqlDa&) = delete;
    void resize(int n)
    {
        std::free(da);
        n = std::max(n, 1);
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<ISC_SHORT>(n);
    }
};

}  // namespace

struct Statement::Impl {
    isc_db_handle* db = nullptr;
    isc_stmt_handle handle = 0;
    SqlDa in;
    SqlDa out;
    std::vector<XSQLVAR> describedIn;  // the parameters as described, before values are put in
    std::vector<std::vector<char>> outBuffers;
    std::vector<short> outNulls;

    bool prepared() const { return handle != 0; }

    void free()
    {
        if (handle) {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &handle, DSQL_drop);
            handle = 0;
        }
    }

    // Gives each result column a buffer and a null indicator and enters their addresses in the
    // descriptor. The vectors must not be resized afterwards, or fetches would write to freed
    // memory.
    void setUpOutput()
    {
        const int n = out.da->sqld;
        outBuffers.assign(static_cast<std::size_t>(n), {});
        outNulls.assign(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = out.da->sqlvar[i];
            const short type = v.sqltype & ~1;
            std::size_t size = 0;
            switch (type) {
            // A VARYING value starts with a 2-byte length that sqllen does not count: for a sqllen
            // of 200 the buffer has 202 bytes.
            case SQL_VARYING: size = static_cast<std::size_t>(v.sqllen) + 2; break;
            case SQL_TEXT: size = static_cast<std::size_t>(v.sqllen); break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // An integer type with a scale is a decimal number: 12.34 is held as 1234 with
                // scale -2. Read as an integer it would lose its point, so it falls through and
                // the engine is asked to deliver text.
                if (v.sqlscale == 0) {
                    size = type == SQL_SHORT ? 2 : type == SQL_LONG ? 4 : 8;
                    break;
                }
                [[fallthrough]];
            default:
                // Anything else is read as text.
                v.sqltype = SQL_VARYING | 1;
                v.sqlsubtype = kUtf8CharacterSet;
                v.sqllen = 255;
                v.sqlscale = 0;
                size = 257;
                break;
            }
            // The lowest bit of sqltype marks a column as nullable. With it set on every column,
            // the engine reports nulls through the indicator, which currentRow reads.
            v.sqltype |= 1;
            outBuffers[static_cast<std::size_t>(i)].assign(std::max<std::size_t>(size, 1), 0);
            v.sqldata = outBuffers[static_cast<std::size_t>(i)].data();
            v.sqlind = &outNulls[static_cast<std::size_t>(i)];
        }
    }

    // Copies the fetched row out of the buffers, which the next fetch overwrites. A null becomes
    // an invalid QVariant. Values are taken with memcpy because the char buffers promise no
    // alignment for wider types.
    Row currentRow() const
    {
        Row row;
        const int n = out.da->sqld;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const XSQLVAR& v = out.da->sqlvar[i];
            if (outNulls[static_cast<std::size_t>(i)] < 0) {
                row.append(QVariant());
                continue;
            }
            const char* data = v.sqldata;
            switch (v.sqltype & ~1) {
            case SQL_VARYING: {
                short length = 0;
                std::memcpy(&length, data, 2);
                row.append(QString::fromUtf8(data + 2, length));
                break;
            }
            case SQL_TEXT: {
                QString text = QString::fromUtf8(data, v.sqllen);
                // CHAR columns arrive padded with blanks to their full length. Trimming removes
                // the padding, and with it any blanks at the end of the stored text.
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                row.append(text);
                break;
            }
            case SQL_SHORT: {
                std::int16_t x = 0;
                std::memcpy(&x, data, 2);
                // SMALLINT is widened to the type used for INTEGER, so callers meet only qint32
                // and qint64 for whole numbers.
                row.append(static_cast<qint32>(x));
                break;
            }
            case SQL_LONG: {
                std::int32_t x = 0;
                std::memcpy(&x, data, 4);
                row.append(static_cast<qint32>(x));
                break;
            }
            case SQL_INT64: {
                std::int64_t x = 0;
                std::memcpy(&x, data, 8);
                row.append(static_cast<qint64>(x));
                break;
            }
            default:
                row.append(QVariant());
                break;
            }
        }
        return row;
    }
};

Statement::Statement() : d_(std::make_unique<Impl>()) {}

Statement::~Statement()
{
    d_->free();
}

bool Statement::isPrepared() const
{
    return d_->prepared();
}

void Statement::release()
{
    d_->free();
}

// Replaces any statement prepared before, so one object can serve several texts in turn. When a
// step fails, the new handle is freed, and isPrepared is false afterwards.
Status Statement::prepare(Transaction& transaction, const QString& sql)
{
    d_->free();
    if (!transaction.isActive())
        return Status::failure(QStringLiteral("no active transaction"));
    d_->db = transaction.connection().handle();
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, d_->db, &d_->handle);
    if (failed(status)) {
        d_->handle = 0;
        return statusOf(status);
    }
    const QByteArray text = sql.toUtf8();
    d_->out.resize(1);
    isc_dsql_prepare(status, transaction.handle(), &d_->handle, 0, text.constData(), kDialect, d_->out.da);
    if (failed(status)) {
        const Status s = statusOf(status);
        d_->free();
        return s;
    }
    // The first describe has room for one column only. A SELECT of two columns reports sqld 2
    // against sqln 1, so the descriptor is enlarged and filled by a second call. The parameters
    // below are handled in the same way.
    if (d_->out.da->sqld > d_->out.da->sqln) {
        d_->out.resize(d_->out.da->sqld);
        isc_dsql_describe(status, &d_->handle, 1, d_->out.da);
        if (failed(status)) {
            const Status s = statusOf(status);
            d_->free();
            return s;
        }
    }
    d_->setUpOutput();

    d_->in.resize(1);
    isc_dsql_describe_bind(status, &d_->handle, 1, d_->in.da);
    if (!failed(status) && d_->in.da->sqld > d_->in.da->sqln) {
        d_->in.resize(d_->in.da->sqld);
        isc_dsql_describe_bind(status, &d_->handle, 1, d_->in.da);
    }
    if (failed(status)) {
        const Status s = statusOf(status);
        d_->free();
        return s;
    }
    // bindParameters overwrites type, length and scale with those of the values sent, so the
    // original description is kept for the next execution.
    d_->describedIn.assign(d_->in.da->sqlvar, d_->in.da->sqlvar + d_->in.da->sqld);
    return {};
}

namespace {

// The values of one execution, kept alive while the call runs.
struct BoundValues {
    std::vector<QByteArray> texts;
    std::vector<std::int64_t> numbers;
    std::vector<short> nulls;
};

// Points the input descriptor at the given values. Their number must match the statement's
// placeholders exactly, otherwise nothing is bound. The vectors get their full size before any
// address is taken, since growing them later would move the elements.
Status bindParameters(XSQLDA* da, const std::vector<XSQLVAR>& described, const QList<QVariant>& parameters,
                      BoundValues& values)
{
    const int n = da->sqld;
    if (parameters.size() != n)
        return Status::failure(QStringLiteral("%1 parameters given, %2 expected").arg(parameters.size()).arg(n));
    values.texts.assign(static_cast<std::size_t>(n), {});
    values.numbers.assign(static_cast<std::size_t>(n), 0);
    values.nulls.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        XSQLVAR& v = da->sqlvar[i];
        // Starts again from the description, so that a null in this run is not sent with the type
        // a value had in the previous run.
        v = described[k];
        const QVariant& p = parameters.at(i);
        v.sqlind = &values.nulls[k];
        if (!p.isValid() || p.isNull()) {
            values.nulls[k] = -1;
            v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
            // Null needs no data, but the engine wants a buffer of the described size.
            values.texts[k] = QByteArray(std::max<int>(v.sqllen, 1) + 2, '\0');
            v.sqldata = values.texts[k].data();
            continue;
        }
        switch (p.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Whole numbers of every width travel as 64-bit integers, and the engine converts them
            // to the type of the column.
            values.numbers[k] = p.toLongLong();
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = 8;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqldata = reinterpret_cast<char*>(&values.numbers[k]);
            break;
        default:
            // Everything else is sent as UTF-8 text, so a double goes as its decimal text and is
            // converted by the engine. SQL_TEXT takes its length from sqllen and needs no length
            // prefix: "*" is sent with sqllen 1.
            values.texts[k] = p.toString().toUtf8();
            // sqllen is a signed 16-bit number, so 32767 bytes is the longest text it can
            // describe.
            if (values.texts[k].size() > 32767)
                return Status::failure(QStringLiteral("parameter %1 longer than 32767 bytes").arg(i + 1));
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = static_cast<ISC_SHORT>(values.texts[k].size());
            v.sqlscale = 0;
            v.sqlsubtype = kUtf8CharacterSet;
            v.sqldata = values.texts[k].data();
            break;
        }
    }
    return {};
}

}  // namespace

// Runs the prepared statement and discards any result. It can be repeated with new parameters
// without preparing again.
Status Statement::execute(Transaction& transaction, const QList<QVariant>& parameters)
{
    if (!d_->prepared())
        return Status::failure(QStringLiteral("statement not prepared"));
    if (!transaction.isActive())
        return Status::failure(QStringLiteral("no active transaction"));
    BoundValues values;
    const Status bound = bindParameters(d_->in.da, d_->describedIn, parameters, values);
    if (!bound.ok)
        return bound;
    ISC_STATUS_ARRAY status;
    isc_dsql_execute(status, transaction.handle(), &d_->handle, 1, d_->in.da->sqld > 0 ? d_->in.da : nullptr);
    const Status s = statusOf(status);
    if (s.ok && d_->out.da->sqld > 0) {
        // A query run without reading its rows: close its cursor again.
        ISC_STATUS_ARRAY ignored;
        // DSQL_close ends only the cursor and keeps the statement prepared, whereas DSQL_drop in
        // Impl::free gives up the statement. With the cursor left open, the next execution would
        // fail.
        isc_dsql_free_statement(ignored, &d_->handle, DSQL_close);
    }
    return s;
}

// Runs the statement and collects its whole result in memory. The list is emptied first, so it
// never holds rows of an earlier query after a failure.
Status Statement::query(Transaction& transaction, const QList<QVariant>& parameters, QList<Row>* rows)
{
    rows->clear();
    if (!d_->prepared())
        return Status::failure(QStringLiteral("statement not prepared"));
    if (!transaction.isActive())
        return Status::failure(QStringLiteral("no active transaction"));
    BoundValues values;
    const Status bound = bindParameters(d_->in.da, d_->describedIn, parameters, values);
    if (!bound.ok)
        return bound;
    ISC_STATUS_ARRAY status;
    isc_dsql_execute(status, transaction.handle(), &d_->handle, 1, d_->in.da->sqld > 0 ? d_->in.da : nullptr);
    if (failed(status))
        return statusOf(status);
    // A statement without result columns has been executed by now and has nothing to fetch, so it
    // succeeds with an empty list.
    if (d_->out.da->sqld == 0)
        return {};
    Status result;
    for (;;) {
        const ISC_STATUS fetched = isc_dsql_fetch(status, &d_->handle, 1, d_->out.da);
        // isc_dsql_fetch returns 0 for a row and 100 after the last one. Any other value is an
        // error, and the rows read so far are dropped so that a partial result is not taken for a
        // complete one.
        if (fetched == 100)
            break;
        if (fetched != 0) {
            result = statusOf(status);
            rows->clear();
            break;
        }
        rows->append(d_->currentRow());
    }
    ISC_STATUS_ARRAY ignored;
    // Done after an error too, so the statement can be executed again. The separate status vector
    // keeps the outcome of closing apart from the result.
    isc_dsql_free_statement(ignored, &d_->handle, DSQL_close);
    return result;
}

}  // namespace corvane::firebird
