#pragma once
// The index database (QV.FDB): every loaded race day leaves its runners' past-run
// indices in QV_MAIN, and the service's comments on runs in QV_COMMENT, so that a
// horse's whole index history can be listed later. The day logs (DayLog.h) remember
// which days and comment archives have been stored.
//
// The database is DataFolder + "Data/QV.FDB", opened by the embedded Firebird engine,
// or the server location of the deployment setting indexDatabaseLocation; it is
// created from share/corvane-prime/qv-schema.sql when it is missing. It stays
// connected from the start of the session to its stop.
//
// Rows: a run is its horse code (UMACODE) and date (YMD). Every day that lists a horse
// offers its last five runs again; the table's key refuses a run stored before, and
// such a refusal is expected and silent, so each run is kept once, as first stored.
// Any other failed insert or commit is a failure of the store: it is shown with the
// database's words (once per kind of failure, not once per row) and the day is not
// logged.
// Inserts are grouped in one transaction per day (per comment archive) instead of one
// per row: with the engine's forced writes every commit writes its pages through to
// the disk, so a day's rows are written once. Each insert still succeeds or fails on
// its own, because the engine undoes a failed statement by itself and the transaction
// goes on. The transaction is committed when the loop ends, after its last item or at
// a cancel, so a cancel loses nothing stored so far.
// A day (comment archive) is written to its log only after all its rows are
// committed. A store stopped half-way (cancelled, failed, or the process killed) leaves
// it unlogged, so the next load of the same archive stores the rest; the rows already
// there are refused by the key as duplicates. The engine's transactions keep a killed
// store to whole committed rows.

#include "analysis/PastPerformance.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "indexdb/FirebirdClient.h"
#include "racedata/RaceDayStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

inline constexpr const char* kIndexDatabaseFile = "Data/QV.FDB";     // below DataFolder
inline constexpr const char* kFamousDatabaseFile = "Data/MEIBA.FDB";  // below DataFolder

inline constexpr const char* kConnectFailedMessage = "データベースの接続に失敗しました。";
inline constexpr const char* kDisconnectFailedMessage = "データベースの終了に失敗しました。";
// A store that failed: this, the day's date or the comment archive's name, and the
// database's words.
inline constexpr const char* kStoreFailedMessage = "データベースへの登録に失敗しました。";
// The text of the progress window of bulk work.
inline constexpr const char* kBulkProgressText = "一括処理中です。しばらくお待ちください...";

// The longest stored comment in Shift_JIS bytes (a longer text is cut, never inside a
// double-byte character).
inline constexpr int kStoredCommentMaxBytes = 999;

// One run as stored in QV_MAIN.
struct IndexRow {
    int horseCode = 0;   // UMACODE: HorseRecord 1-7
    int ymd = 0;         // YMD: the run's date as YYYYMMDD
    QString surface;     // DASHIBA: "芝", "ダ" or "障"
    QString indexText;   // SHISU: the run index as the race card shows it, a number or "*"
    QString summary;     // HASHIRA: the four-line run summary
    bool operator==(const IndexRow&) const = default;
};

// A stored run as the all-index list reads it.
struct StoredRun {
    int ymd = 0;
    QDate date;          // from the eight digits of YMD
    QString surface;
    QString indexText;
    QString summary;
    QString comment;     // the QV_COMMENT row of the same horse and date; empty when none
};

// The runs of one race's rows to store: for every row (horse-number order) each run
// that is present (its venue is not "不明") and whose date the data give (a run whose
// date field is blank has only today's date standing in and is not stored). Rows of
// a horse code that is not positive are left out. raceIndex places the rows' horse
// lines in the store.
QList<IndexRow> indexRowsOf(const QList<PastPerformanceRow>& rows, const RaceDayStore& store, int raceIndex);

// The stored comment of a comment line: "【コメント】" CR LF, the wrapped comment,
// CR LF, "【次走へのメモ】" CR LF, the wrapped memo (an empty one reads "なし"); a text of
// 1000 Shift_JIS bytes or more is cut to its first 999, never splitting a character.
QString storedCommentText(const CommentRecord& line);

// What the store loops ask of their owner.
struct StoreCallbacks {
    // Shows race r (evaluates it, which makes it the current race) and gives one row per
    // runner in horse-number order with the run index texts written; nullopt when the
    // race cannot be evaluated (its runs are then not stored).
    std::function<std::optional<QList<PastPerformanceRow>>(int raceIndex)> showRace;
    // At the end: shows the remembered race again and restores the windows.
    std::function<void(int raceIndex)> showRememberedRace;
};

struct StoreResult {
    bool ran = false;        // the database was connected and the loop ran
    bool logged = false;     // the log line was written (the day or archive counts as stored)
    bool cancelled = false;
    int itemsDone = 0;       // races (comment lines) handled before the end or the cancel
    int inserted = 0;        // rows stored (committed)
    int refused = 0;         // rows stored before (refused by the key), and comment lines
                             // without a horse code and date: never a failure
    int failed = 0;          // rows not stored for any other reason (a failed insert or commit)
    QStringList failures;    // the messages shown for them, one per kind of failure
    bool failedToStore() const { return !failures.isEmpty(); }
};

class IndexDatabase {
public:
    using MessageSink = std::function<void(const QString&)>;

    explicit IndexDatabase(MessageSink showMessage = {});
    ~IndexDatabase();  // disconnects quietly
    IndexDatabase(const IndexDatabase&) = delete;
    IndexDatabase& operator=(const IndexDatabase&) = delete;

    struct ConnectOptions {
        QString schemaFile;           // empty: the shipped qv-schema.sql
        bool createIfMissing = true;  // false: a missing database is a failed connection
    };

    // Connects the database of dataFolder (with its trailing '/') or the server
    // location of deploy.indexDatabaseLocation, as deploy.databaseUser with
    // deploy.databasePassword, character set UTF8. On failure shows
    // "データベースの接続に失敗しました。" and isConnected() is false.
    bool connect(const QString& dataFolder, const DeploySettings& deploy);
    bool connect(const QString& dataFolder, const DeploySettings& deploy,
                              const ConnectOptions& options);
    // Closes the open statements and the connection; on failure shows
    // "データベースの終了に失敗しました。". Does nothing when not connected.
    bool disconnect();
    bool isConnected() const { return connected_; }
    // The client library's words for the last failure (connect, disconnect, a query).
    const QString& lastError() const { return lastError_; }
    // The database in use: its file path or server location.
    QString location() const { return location_.name; }

    // Stores the indices of every runner of the loaded day: for r = 0 … raceCount − 1,
    // polling the cancel flag and letting events run first, shows race r, inserts the
    // race's runs and moves the gauge to (r + 1) / raceCount. When every race went in
    // without a failure and no cancel came, appends race 0's date (the first ten
    // characters of its raceDateText) to "DATE.QVDB". Then shows the remembered race
    // (currentRace at the start) again, and then each kind of failure once. The caller
    // clears its cancel flag first. When the database is not connected nothing is
    // stored and nothing logged, so the day is stored at a later load.
    StoreResult storeDayIndices(const RaceDayStore& store, const StoreCallbacks& callbacks, Progress& progress);

    // Stores the day's commentLines as comments (storedCommentText), in file order; the
    // gauge counts the lines. When all went in without a failure and no cancel came,
    // appends archiveName to "COMMENT.QVDB". Then shows the remembered race again and
    // each kind of failure once. Not connected: nothing happens.
    StoreResult storeComments(const RaceDayStore& store, const QString& archiveName,
                              const StoreCallbacks& callbacks, Progress& progress);

    // The COMMENT of every QV_COMMENT row of the horse and date; nullopt when the query
    // failed (or the database is not connected). Matches StoredCommentLookup.
    std::optional<QStringList> storedComments(int horseCode, int yyyymmdd);
    // storedComments bound to this database, for the evaluation's past-performance rows;
    // empty (no function) while not connected, so the rows read the comment file.
    StoredCommentLookup commentLookup();

    // All QV_MAIN rows of the horse whose YMD is below yyyymmddLimit, each with its
    // comment, newest first; nullopt when the query failed or not connected.
    std::optional<QList<StoredRun>> runsBefore(int horseCode, int yyyymmddLimit);

    // Inserts runs in one transaction, each on its own; returns the number stored
    // (the ones not stored are counted in *refused). -1 when an insert failed other
    // than as a run stored before, the commit failed or no transaction could be had
    // (lastError() says why).
    int insertRuns(const QList<IndexRow>& rows, int* refused = nullptr);
    // Inserts one comment (as given; the caller cuts it). False when refused.
    bool insertComment(int horseCode, int yyyymmdd, const QString& comment);

private:
    struct Session;
    struct InsertCounts {
        int inserted = 0;  // committed
        int refused = 0;   // stored before
        int failed = 0;    // failed otherwise, or lost with a failed commit
    };
    // Inserts rows in one transaction, each on its own; every failure other than a
    // refused duplicate goes to *failures (one entry per kind).
    InsertCounts insertRunBatch(const QList<IndexRow>& rows, QList<firebird::Status>* failures);
    // Prepares the run insert on first use.
    std::function<firebird::Status()> runPreparation();
    // Appends text to the log file below the data folder; true when it was appended.
    bool logStored(const QString& text, const char* logFile);
    // Shows each failure with the database's words; returns the messages shown.
    QStringList reportStoreFailures(const QList<firebird::Status>& failures, const QString& subject);
    void fail(const QString& message, const firebird::Status& status);
    firebird::Transaction* readTransaction();

    MessageSink showMessage_;
    QString dataFolder_;
    firebird::Location location_;
    bool connected_ = false;
    QString lastError_;
    std::unique_ptr<Session> session_;
};

}  // namespace corvane
