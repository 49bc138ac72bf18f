#include "indexdb/IndexDatabase.h"

#include "analysis/CommentIndex.h"
#include "base/SharedFiles.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/DayLog.h"


#include <cmath>

namespace corvane {

using firebird::Statement;
using firebird::Status;
using firebird::Transaction;

namespace {

const char* const kInsertRunSql =
    "INSERT INTO QV_MAIN (UMACODE, YMD, DASHIBA, SHISU, HASHIRA) VALUES (?, ?, ?, ?, ?)";
const char* const kInsertCommentSql = "INSERT INTO QV_COMMENT (UMACODE, YMD, COMMENT) VALUES (?, ?, ?)";
const char* const kSelectCommentSql = "SELECT COMMENT FROM QV_COMMENT WHERE UMACODE = ? AND YMD = ?";
// ORDER BY both key columns, so that the descending key index is read in order.
const char* const kSelectRunsSql =
    "SELECT m.YMD, m.DASHIBA, m.SHISU, m.HASHIRA, c.COMMENT FROM QV_MAIN m "
    "LEFT JOIN QV_COMMENT c ON c.UMACODE = m.UMACODE AND c.YMD = m.YMD "
    "WHERE m.UMACODE = ? AND m.YMD < ? ORDER BY m.UMACODE DESC, m.YMD DESC";

int yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate dateOf(int ymd)
{
    return QDate(ymd / 10000, (ymd / 100) % 100, ymd % 100);
}

// A whole number of the field's text (blanks around allowed), or nullopt.
std::optional<int> wholeNumber(const QString& text)
{
    int value = 0;
    if (!parseInt(trimmed(text), &value))
        return std::nullopt;
    return value;
}

int percentOf(int done, int total)
{
    return total <= 0 ? 100 : static_cast<int>(std::lround(100.0 * done / total));
}

QString textOf(const QVariant& v)
{
    return v.isValid() ? v.toString() : QString();
}

// A row the table's key refused: stored before, by an earlier day or an earlier,
// unfinished store of the same day. Expected, never a failure.
bool isDuplicate(const Status& s)
{
    return s.has(firebird::kUniqueKeyViolation) || s.has(firebird::kNoDuplicates);
}

// Failures of one kind share their error codes (the client's own failures, without
// codes, their text); a full disk fails every row the same way and is shown once.
void noteFailure(QList<Status>* failures, const Status& s)
{
    for (const Status& known : *failures) {
        if (s.codes.isEmpty() ? known.codes.isEmpty() && known.message == s.message : known.codes == s.codes)
            return;
    }
    failures->append(s);
}

// Inserts that go into one write transaction, each standing or failing on its own (the
// engine undoes a failed statement by itself and the transaction goes on). The
// statement is prepared and the transaction started with the first insert; commit()
// ends it, and only then do the inserts since the last commit count as stored.
class WriteBatch {
public:
    WriteBatch(firebird::Connection& connection, Statement& statement, std::function<Status()> prepare,
               QList<Status>* failures)
        : writes_(connection), statement_(statement), prepare_(std::move(prepare)), failures_(failures)
    {
    }

    // Prepares the statement now (a failure is noted once); false when it failed.
    bool prepare()
    {
        if (!prepared_) {
            prepared_ = prepare_();
            if (!prepared_->ok)
                noteFailure(failures_, *prepared_);
        }
        return prepared_->ok;
    }

    enum class Outcome { Pending, Refused, Failed };
    Outcome insert(const QList<QVariant>& parameters)
    {
        if (!prepare())
            return Outcome::Failed;
        if (!writes_.isActive()) {
            const Status started = writes_.start(Transaction::Mode::Write);
            if (!started.ok) {
                noteFailure(failures_, started);
                return Outcome::Failed;
            }
        }
        const Status s = statement_.execute(writes_, parameters);
        if (s.ok) {
            ++pending_;
            return Outcome::Pending;
        }
        if (isDuplicate(s))
            return Outcome::Refused;
        noteFailure(failures_, s);
        return Outcome::Failed;
    }

    // Commits the open transaction; adds the inserts it held to *inserted, or (a failed
    // commit is rolled back: none of them stays) to *failed.
    void commit(int* inserted, int* failed)
    {
        if (!writes_.isActive())
            return;
        const Status c = writes_.commit();
        if (c.ok) {
            *inserted += pending_;
        } else {
            noteFailure(failures_, c);
            *failed += pending_;
        }
        pending_ = 0;
    }

private:
    Transaction writes_;
    Statement& statement_;
    std::function<Status()> prepare_;
    std::optional<Status> prepared_;
    QList<Status>* failures_;
    int pending_ = 0;  // inserted in the open transaction
};

void countInsert(WriteBatch::Outcome outcome, int* refused, int* failed)
{
    if (outcome == WriteBatch::Outcome::Refused)
        ++*refused;
    else if (outcome == WriteBatch::Outcome::Failed)
        ++*failed;
}

}  // namespace

// The attachment and what lives on it: prepared statements and the read transaction.
struct IndexDatabase::Session {
    firebird::Connection connection;
    Transaction reads{connection};  // read only, read committed: sees every commit
    Statement insertRun;
    Statement insertComment;
    Statement selectComment;
    Statement selectRuns;

    // Statements are prepared on first use.
    Status prepared(Statement& statement, const char* sql)
    {
        if (statement.isPrepared())
            return {};
        if (!reads.isActive()) {
            const Status s = reads.start(Transaction::Mode::ReadOnly);
            if (!s.ok)
                return s;
        }
        return statement.prepare(reads, QString::fromLatin1(sql));
    }

    void releaseStatements()
    {
        insertRun.release();
        insertComment.release();
        selectComment.release();
        selectRuns.release();
    }
};

QList<IndexRow> indexRowsOf(const QList<PastPerformanceRow>& rows, const RaceDayStore& store, int raceIndex)
{
    QList<IndexRow> out;
    const int first = store.isRaceIndexValid(raceIndex) ? store.firstRunner(raceIndex) : -1;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const PastPerformanceRow& row = rows.at(k);
        if (row.horseCode <= 0)
            continue;
        const HorseRecord horse = store.horse(first < 0 ? -1 : first + static_cast<int>(k));
        // The horse line tells whether a run's date is given; rows that do not match
        // the store's line are taken as they are.
        const bool lineMatches = !horse.line().isEmpty() && horse.number(layout::horse::horseCode) == row.horseCode;
        for (int run = 1; run <= kPastRunCount; ++run) {
            const std::size_t slot = static_cast<std::size_t>(run - 1);
            if (!row.isRunPresent(static_cast<int>(slot)))
                continue;
            if (lineMatches && !horse.pastRun(run).hasDate())
                continue;
            const QDate date = row.runDate[slot];
            if (!date.isValid())
                continue;
            out.append({row.horseCode, yyyymmdd(date), row.surface[slot], row.indexText[slot], row.runSummary[slot]});
        }
    }
    return out;
}

QString storedCommentText(const CommentRecord& line)
{
    const QString text = commentHintText(trimmed(line.raceComment()), trimmed(line.nextRaceMemo()));
    if (sjis::width(text) > kStoredCommentMaxBytes)
        return sjis::leftBytes(text, kStoredCommentMaxBytes);
    return text;
}

// --- connection -------------------------------------------------------------------------

IndexDatabase::IndexDatabase(MessageSink showMessage) : showMessage_(std::move(showMessage)) {}

IndexDatabase::~IndexDatabase()
{
    if (session_) {
        session_->releaseStatements();
        session_->reads.commit();
        session_->connection.detach();
    }
}

void IndexDatabase::fail(const QString& message, const Status& status)
{
    lastError_ = status.message;
    if (showMessage_ && !message.isEmpty())
        showMessage_(message);
}

bool IndexDatabase::connect(const QString& dataFolder, const DeploySettings& deploy)
{
    return connect(dataFolder, deploy, ConnectOptions());
}

bool IndexDatabase::connect(const QString& dataFolder, const DeploySettings& deploy,
                                         const ConnectOptions& options)
{
    if (connected_)
        disconnect();
    dataFolder_ = dataFolder;
    location_ = firebird::Location::fromSetting(deploy.indexDatabaseLocation,
                                                dataFolder + QLatin1String(kIndexDatabaseFile));
    OpenDatabaseOptions open;
    open.schemaFile = options.schemaFile.isEmpty() ? sharedFilePath(QLatin1String(kIndexSchemaFile))
                                                   : options.schemaFile;
    open.createIfMissing = options.createIfMissing;
    auto session = std::make_unique<Session>();
    const Status s = openDatabase(session->connection, location_,
                                  {deploy.databaseUser, deploy.databasePassword}, open);
    if (!s.ok) {
        connected_ = false;
        fail(QString::fromUtf8(kConnectFailedMessage), s);
        return false;
    }
    session_ = std::move(session);
    connected_ = true;
    lastError_.clear();
    return true;
}

bool IndexDatabase::disconnect()
{
    if (!connected_ || !session_)
        return true;
    session_->releaseStatements();
    session_->reads.commit();
    const Status s = session_->connection.detach();
    session_.reset();
    connected_ = false;
    if (!s.ok) {
        fail(QString::fromUtf8(kDisconnectFailedMessage), s);
        return false;
    }
    return true;
}

Transaction* IndexDatabase::readTransaction()
{
    if (!connected_ || !session_)
        return nullptr;
    if (!session_->reads.isActive()) {
        const Status s = session_->reads.start(Transaction::Mode::ReadOnly);
        if (!s.ok) {
            lastError_ = s.message;
            return nullptr;
        }
    }
    return &session_->reads;
}

// --- inserts ------------------------------------------------------------------------------

std::function<Status()> IndexDatabase::runPreparation()
{
    return [this] { return session_->prepared(session_->insertRun, kInsertRunSql); };
}

IndexDatabase::InsertCounts IndexDatabase::insertRunBatch(const QList<IndexRow>& rows, QList<Status>* failures)
{
    InsertCounts counts;
    if (rows.isEmpty())
        return counts;
    WriteBatch batch(session_->connection, session_->insertRun, runPreparation(), failures);
    for (const IndexRow& r : rows)
        countInsert(batch.insert({r.horseCode, r.ymd, r.surface, r.indexText, r.summary}), &counts.refused,
                    &counts.failed);
    batch.commit(&counts.inserted, &counts.failed);
    return counts;
}

int IndexDatabase::insertRuns(const QList<IndexRow>& rows, int* refused)
{
    if (refused)
        *refused = 0;
    if (!connected_ || !session_)
        return -1;
    QList<Status> failures;
    const InsertCounts counts = insertRunBatch(rows, &failures);
    if (refused)
        *refused = counts.refused + counts.failed;
    if (!failures.isEmpty()) {
        lastError_ = failures.last().message;
        return -1;
    }
    return counts.inserted;
}

bool IndexDatabase::insertComment(int horseCode, int ymd, const QString& comment)
{
    if (!connected_ || !session_)
        return false;
    Status s = session_->prepared(session_->insertComment, kInsertCommentSql);
    Transaction writes(session_->connection);
    if (s.ok)
        s = writes.start(Transaction::Mode::Write);
    if (s.ok)
        s = session_->insertComment.execute(writes, {horseCode, ymd, comment});
    if (s.ok)
        s = writes.commit();
    if (!s.ok)
        lastError_ = s.message;
    return s.ok;
}

// --- the store loops ------------------------------------------------------------------

bool IndexDatabase::logStored(const QString& text, const char* logFile)
{
    QString error;
    const bool appended = appendLogLine(text, dataFolder_ + QLatin1String(logFile), &error) == LogAppend::Appended;
    if (!error.isEmpty())
        lastError_ = error;
    return appended;
}

QStringList IndexDatabase::reportStoreFailures(const QList<Status>& failures, const QString& subject)
{
    QStringList shown;
    for (const Status& s : failures) {
        lastError_ = s.message;
        shown << QString::fromUtf8(kStoreFailedMessage) + QStringLiteral("\r\n") + subject + QStringLiteral("\r\n\r\n")
                     + s.message;
        if (showMessage_)
            showMessage_(shown.last());
    }
    return shown;
}

StoreResult IndexDatabase::storeDayIndices(const RaceDayStore& store, const StoreCallbacks& callbacks,
                                           Progress& progress)
{
    StoreResult result;
    if (!connected_ || !session_ || store.raceCount <= 0 || store.races.isEmpty())
        return result;
    result.ran = true;
    const int remembered = store.currentRace;
    const QString date = store.race(0).raceDateText.left(10);
    const QString progressText = QString::fromUtf8(kBulkProgressText);
    const BulkScope bulk(progress, progressText);
    progress.setProgress(0, progressText);

    // The whole day goes in one transaction: it is committed when the loop ends, after
    // the last race or at a cancel, so a cancel keeps the races stored so far.
    QList<Status> failures;
    WriteBatch batch(session_->connection, session_->insertRun, runPreparation(), &failures);
    for (int r = 0; r < store.raceCount && r < store.races.size(); ++r) {
        progress.processEvents();
        if (progress.cancelRequested()) {
            result.cancelled = true;
            break;
        }
        const std::optional<QList<PastPerformanceRow>> rows = callbacks.showRace ? callbacks.showRace(r) : std::nullopt;
        if (rows) {
            for (const IndexRow& row : indexRowsOf(*rows, store, r))
                countInsert(batch.insert({row.horseCode, row.ymd, row.surface, row.indexText, row.summary}),
                            &result.refused, &result.failed);
        }
        ++result.itemsDone;
        progress.setProgress(percentOf(r + 1, store.raceCount), progressText);
    }
    batch.commit(&result.inserted, &result.failed);

    if (!result.cancelled)
        progress.setProgress(100, progressText);
    // Logged only when all of the day is in: a race that could not be evaluated has
    // shown its message and is left out for good, a failure or a cancel is not.
    if (!result.cancelled && failures.isEmpty())
        result.logged = logStored(date, kDayLogFile);
    if (callbacks.showRememberedRace)
        callbacks.showRememberedRace(remembered);
    progress.setProgress(-1, QString());
    result.failures = reportStoreFailures(failures, date);
    return result;
}

StoreResult IndexDatabase::storeComments(const RaceDayStore& store, const QString& archiveName,
                                         const StoreCallbacks& callbacks, Progress& progress)
{
    StoreResult result;
    if (!connected_ || !session_)
        return result;
    result.ran = true;
    const int remembered = store.currentRace;
    const QString progressText = QString::fromUtf8(kBulkProgressText);
    const BulkScope bulk(progress, progressText);
    progress.setProgress(0, progressText);

    // All of the archive's comments go in one transaction, each insert standing or
    // failing on its own; it is committed when the loop ends, cancelled or not.
    QList<Status> failures;
    WriteBatch batch(
        session_->connection, session_->insertComment,
        [this] { return session_->prepared(session_->insertComment, kInsertCommentSql); }, &failures);
    batch.prepare();
    const int count = static_cast<int>(store.commentLines.size());
    for (int i = 0; i < count; ++i) {
        progress.processEvents();
        if (progress.cancelRequested()) {
            result.cancelled = true;
            break;
        }
        const CommentRecord line(store.commentLines.at(i));
        const std::optional<int> code = wholeNumber(line.horseCode());
        const std::optional<int> ymd = wholeNumber(line.date());
        if (!code || !ymd)
            ++result.refused;  // a line without a run to file it under
        else
            countInsert(batch.insert({*code, *ymd, storedCommentText(line)}), &result.refused, &result.failed);
        ++result.itemsDone;
        progress.setProgress(percentOf(i + 1, count), progressText);
    }
    batch.commit(&result.inserted, &result.failed);

    if (!result.cancelled && failures.isEmpty())
        result.logged = logStored(archiveName, kCommentLogFile);
    if (callbacks.showRememberedRace)
        callbacks.showRememberedRace(remembered);
    progress.setProgress(-1, QString());
    result.failures = reportStoreFailures(failures, archiveName);
    return result;
}

// --- reading ----------------------------------------------------------------------------

std::optional<QStringList> IndexDatabase::storedComments(int horseCode, int ymd)
{
    Transaction* reads = readTransaction();
    if (!reads)
        return std::nullopt;
    Status s = session_->prepared(session_->selectComment, kSelectCommentSql);
    QList<firebird::Row> rows;
    if (s.ok)
        s = session_->selectComment.query(*reads, {horseCode, ymd}, &rows);
    if (!s.ok) {
        lastError_ = s.message;
        reads->rollback();  // the next query starts a new one
        return std::nullopt;
    }
    QStringList comments;
    for (const firebird::Row& row : rows)
        comments << textOf(row.value(0));
    return comments;
}

StoredCommentLookup IndexDatabase::commentLookup()
{
    if (!connected_)
        return {};
    return [this](int horseCode, int ymd) { return storedComments(horseCode, ymd); };
}

std::optional<QList<StoredRun>> IndexDatabase::runsBefore(int horseCode, int yyyymmddLimit)
{
    Transaction* reads = readTransaction();
    if (!reads)
        return std::nullopt;
    Status s = session_->prepared(session_->selectRuns, kSelectRunsSql);
    QList<firebird::Row> rows;
    if (s.ok)
        s = session_->selectRuns.query(*reads, {horseCode, yyyymmddLimit}, &rows);
    if (!s.ok) {
        lastError_ = s.message;
        reads->rollback();  // the next query starts a new one
        return std::nullopt;
    }
    QList<StoredRun> runs;
    runs.reserve(rows.size());
    for (const firebird::Row& row : rows) {
        StoredRun run;
        run.ymd = row.value(0).toInt();
        run.date = dateOf(run.ymd);
        run.surface = textOf(row.value(1));
        run.indexText = textOf(row.value(2));
        run.summary = textOf(row.value(3));
        run.comment = textOf(row.value(4));
        runs.append(run);
    }
    return runs;
}

}  // namespace corvane
