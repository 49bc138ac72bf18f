/*
 * Imports the past runs of famous horses from fixed-column Shift_JIS text files into a Firebird
 * table, and reads them back as a grid of index values. On import a file is cut into lines, each
 * line is checked, and its index and four-line summary are computed from byte positions and stored
 * under the horse's name and line number. For the list, the runs of a fixed set of names are
 * fetched in line order and mapped so that the first run stands in the rightmost column. Both
 * directions use one session object, which owns the connection and its prepared statements and
 * exists only while connected.
 */
#include "indexdb/FamousHorses.h"

#include "analysis/RunIndex.h"
#include "base/SharedFiles.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "base/WidthConversion.h"
#include "indexdb/DatabaseFile.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/RaceHeader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace corvane {

using firebird::Statement;
using firebird::Status;
using firebird::Transaction;

namespace {

// The parameters are bound by position, so insertRun must pass its values in this column order.
const char* const kInsertFamousSql = "INSERT INTO MEIBA_MAIN (BAMEI, NUM, SHISU, HASHIRA) VALUES (?, ?, ?, ?)";
// NUM is the line number given at import, so the rows come back in the order of the imported file.
const char* const kSelectFamousSql = "SELECT SHISU, HASHIRA FROM MEIBA_MAIN WHERE BAMEI = ? ORDER BY NUM";

constexpr int kColumnWidth = 37;
constexpr int kFamousGridHeight = 240;

// Field [pos, pos + len) of a line, decoded.
QString text(const QByteArray& line, int pos, int len)
{
    return sjis::fieldText(line, pos, len);
}

QString withoutFullWidthBlanks(QString s)
{
    return s.remove(QChar(0x3000));
}

// "" when the piece is the "none" text, else the piece.
QString unlessNone(const QString& piece, const QString& none)
{
    return piece == none ? QString() : piece;
}

// The first match wins, so the order of the tests matters: a name holding both "G1" and "500"
// gives 460. A name that matches none of them gives 450.
int baseOfRaceName(const QString& raceName)
{
    if (raceName.contains(QLatin1String("G1")))
        return 460;
    if (raceName.contains(QLatin1String("G2")) || raceName.contains(QLatin1String("G3")))
        return 455;
    if (raceName.contains(QLatin1String("500")))
        return 435;
    if (raceName.contains(QStringLiteral("未勝利")) || raceName.contains(QStringLiteral("新馬")))
        return 430;
    return 450;  // オープン
}

bool isBlankLine(const QByteArray& line)
{
    return trimmed(sjis::decode(line)).isEmpty();
}

// Rounds to the nearest whole percent: 1 of 3 gives 33, 2 of 3 gives 67. A total of zero counts as
// finished, which also avoids the division.
int percentOf(int done, int total)
{
    return total <= 0 ? 100 : static_cast<int>(std::lround(100.0 * done / total));
}

}  // namespace

const QStringList& famousHorseNames()
{
    // The order here is the order of the rows in the list, since showFamousHorses makes one row
    // for each name in turn.
    static const QStringList names = {
        QStringLiteral("ディープインパクト"), QStringLiteral("シンボリクリスエス"), QStringLiteral("キングカメハメハ"),
        QStringLiteral("アグネスタキオン"),   QStringLiteral("ジャングルポケット"), QStringLiteral("グラスワンダー"),
        QStringLiteral("スペシャルウィーク"), QStringLiteral("テイエムオペラオー"), QStringLiteral("ナリタトップロード"),
        QStringLiteral("タイキシャトル"),     QStringLiteral("メジロドーベル"),     QStringLiteral("サイレンススズカ"),
        QStringLiteral("タニノギムレット"),
    };
    return names;
}

// --- one line ---------------------------------------------------------------------------------

int famousRunIndex(const QByteArray& line, bool* jumpRace)
{
    // Cleared first, so that the caller's flag is right on the early returns as well.
    if (jumpRace)
        *jumpRace = false;
    const int p = toIntOrMinusOne(toHalfWidth(text(line, 35, 2)));
    const int r = toIntOrMinusOne(text(line, 26, 2));
    // Byte 72, the decimal point, is skipped: " 35.4" in bytes 69 to 73 is joined to " 354", a
    // value in tenths.
    const int t = toIntOrMinusOne(text(line, 69, 3) + text(line, 73, 1));
    const int c3 = toIntOrMinusOne(text(line, 85, 2));
    const int c4 = toIntOrMinusOne(text(line, 88, 2));
    const int d = toIntOrMinusOne(text(line, 65, 4));
    // This comes before the surface test, so a jump race with one of these fields unreadable gives
    // noIndex without setting the flag.
    if (p == -1 || r == -1 || t == -1 || c3 == -1 || c4 == -1)
        return noIndex;

    // For a "G1" race with r = 18, p = 1, t = 354, c3 = c4 = 2 and d = 0 this is 460 + 18 - 1 -
    // 354 - 2 - 2 - 0 = 119; on "ダ" the next step makes it 134.
    int index = baseOfRaceName(text(line, 13, 12)) + r - p - t - c3 - c4 - 10 * d;
    const QString surface = text(line, 52, 2);
    if (surface == QStringLiteral("ダ")) {
        index += 15;
    } else if (surface == QStringLiteral("障")) {
        // The return value is the same as for an unreadable line, so only this flag tells the
        // caller that the run was a jump race.
        if (jumpRace)
            *jumpRace = true;
        return noIndex;
    }
    // Adding c4 back cancels its subtraction above, so these runs lose a flat 40 instead: with c4
    // = 2 the index changes by -38.
    if (text(line, 9, 2) == QStringLiteral("新") && text(line, 54, 4) == QLatin1String("1000"))
        index += c4 - 40;
    return index;
}

QString famousIndexText(int index)
{
    return index == noIndex ? QStringLiteral("*") : QString::number(index);
}

// Builds four lines from the fixed byte fields and joins them with CR LF. Each line is trimmed, so
// a piece left out at either end leaves no blank, but an empty line still keeps its place among
// the four.
QString famousRunSummary(const QByteArray& line)
{
    const QString blank = QStringLiteral(" ");

    // A horse that did not finish has "中" in the position field, which the suffix turns into "中着";
    // that is replaced by the proper word.
    QString position = toHalfWidth(text(line, 35, 2)) + QStringLiteral("着");
    if (position == QStringLiteral("中着"))
        position = QStringLiteral("中止");
    const QString line1 = venueFromInitial(text(line, 8, 4)) + text(line, 1, 2) + u'.' + text(line, 3, 2) + u'.'
                          + text(line, 5, 2) + blank + trimmed(withoutFullWidthBlanks(text(line, 13, 12))) + blank
                          + trimmed(text(line, 26, 2)) + QStringLiteral("頭") + blank + position;

    // Minutes, seconds and tenths stand next to each other in bytes 60 to 64, so " 1345" becomes
    // "1.34.5". The points are put in before the comparison, so a field of dashes must match the
    // dashed text with its points.
    const QString time = unlessNone(trimmed(text(line, 60, 2)) + u'.' + text(line, 62, 2) + u'.' + text(line, 64, 1),
                                    QStringLiteral("-.--.-"));
    // Weight carried in tenths; a field that is not a number gives −1 tenths, shown as
    // nothing.
    const int weightTenths = toIntOrMinusOne(text(line, 48, 4));
    const QString weight = weightTenths < 0 ? QString() : formatOneDecimalNoLead(weightTenths / 10.0);
    const QString line2 = text(line, 52, 8) + blank + time + blank + withoutFullWidthBlanks(text(line, 40, 6))
                          + blank + weight;

    const QString last600 = text(line, 69, 5);
    const QString line3 = (trimmed(last600) == QLatin1String("----") ? QString() : last600) + blank
                          + text(line, 79, 11);

    const QString difference = text(line, 65, 4);
    // The unit is appended before the comparison in the pieces below, which is why the texts for
    // "none" carry it too.
    const QString line4 = (trimmed(difference) == QLatin1String("----") ? QString() : difference) + blank
                          + unlessNone(text(line, 75, 3) + u'k', QStringLiteral("---k")) + blank
                          + unlessNone(normalizedInt(text(line, 29, 2)) + QStringLiteral("ｹﾞ"), QStringLiteral("0ｹﾞ"))
                          + blank
                          + unlessNone(normalizedInt(text(line, 32, 2)) + QStringLiteral("人"), QStringLiteral("0人"));

    return QStringList{trimmed(line1), trimmed(line2), trimmed(line3), trimmed(line4)}.join(QStringLiteral("\r\n"));
}

// CR, LF and CR LF each end one line. Blank lines are kept, so an index plus one is the line's
// number in the file: "a", CR LF, CR LF, "b" gives "a", "" and "b". Cutting the bytes before
// decoding cannot split a character, because neither CR nor LF occurs as the second byte of a
// Shift_JIS character.
QList<QByteArray> famousFileLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end still counts, while a line end at the very end of the file
    // adds no empty line.
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

// Returns the reason for refusing a line, or an empty text when it can be imported. The length is
// checked before the fields are read at their fixed positions.
QString famousLineProblem(const QByteArray& line)
{
    if (sjis::decode(line).contains(QChar(QChar::ReplacementCharacter)))
        return QStringLiteral("Shift_JISの文字でないバイトがあります");
    if (line.size() < kFamousLineMinimumBytes)
        return QStringLiteral("行が短すぎます（%1バイト、%2バイト必要です）").arg(line.size()).arg(kFamousLineMinimumBytes);
    const QByteArray date = line.left(6);
    // The digits are checked apart because toInt also accepts signs and blanks. "000229" passes,
    // since 2000 was a leap year; "010229" is refused.
    const bool digits = std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A two-digit year: the leap years of 19yy and 20yy agree except for 00, taken as 2000.
    if (!digits || !QDate(2000 + date.mid(0, 2).toInt(), date.mid(2, 2).toInt(), date.mid(4, 2).toInt()).isValid())
        return QStringLiteral("日付（1-6バイト目）が正しくありません");
    const QString surface = text(line, 52, 2);
    // famousRunIndex treats any surface other than "ダ" and "障" as needing no adjustment, so an
    // unknown one has to be stopped here.
    if (surface != QStringLiteral("芝") && surface != QStringLiteral("ダ") && surface != QStringLiteral("障"))
        return QStringLiteral("馬場（52-53バイト目）が「芝」「ダ」「障」のどれでもありません");
    return QString();
}

// --- the database -----------------------------------------------------------------------------

struct FamousHorses::Session {
    // Declared before the statements so that it is destroyed after them, as they belong to this
    // connection.
    firebird::Connection connection;
    Statement insert;
    Statement select;

    // Prepares a statement on first use and keeps it for the rest of the session. The short
    // read-only transaction serves only the preparation; it is ended even when that fails, and the
    // status returned is that of the preparation, not of the commit.
    Status prepared(Statement& statement, const char* sql)
    {
        if (statement.isPrepared())
            return {};
        Transaction t(connection);
        Status s = t.start(Transaction::Mode::ReadOnly);
        if (s.ok)
            s = statement.prepare(t, QString::fromLatin1(sql));
        t.commit();
        return s;
    }
};

FamousHorses::FamousHorses() = default;

FamousHorses::~FamousHorses()
{
    disconnect();
}

// Ends an earlier session first. The new one is built aside and becomes session_ only once the
// database is open, so after a failure the object is simply not connected and lastError_ holds the
// reason.
bool FamousHorses::connect(const QString& dataFolder, const DeploySettings& deploy, const ConnectOptions& options)
{
    disconnect();
    location_ = firebird::Location::fromSetting(deploy.famousDatabaseLocation,
                                                dataFolder + QLatin1String(kFamousDatabaseFile));
    OpenDatabaseOptions open;
    open.schemaFile = options.schemaFile.isEmpty() ? sharedFilePath(QLatin1String(kFamousSchemaFile))
                                                   : options.schemaFile;
    open.createIfMissing = options.createIfMissing;
    auto session = std::make_unique<Session>();
    const Status s = openDatabase(session->connection, location_, {deploy.databaseUser, deploy.databasePassword}, open);
    if (!s.ok) {
        lastError_ = s.message;
        return false;
    }
    session_ = std::move(session);
    lastError_.clear();
    return true;
}

// Releases the statements before detaching the connection they were prepared on. The session is
// given up even if the detach fails, so a second call finds nothing to do and returns true.
bool FamousHorses::disconnect()
{
    if (!session_)
        return true;
    session_->insert.release();
    session_->select.release();
    const Status s = session_->connection.detach();
    session_.reset();
    if (!s.ok)
        lastError_ = s.message;
    return s.ok;
}

bool FamousHorses::isConnected() const
{
    return session_ != nullptr;
}

// Stores one run in a transaction of its own, so a refused row does not undo those stored before
// it. A key violation is reported as AlreadyStored, apart from other failures, but it sets
// lastError_ as well.
FamousHorses::Insert FamousHorses::insertRun(const QString& horseName, int num, const QString& indexText,
                                                 const QString& summary)
{
    if (!session_)
        return Insert::Failed;
    Status s = session_->prepared(session_->insert, kInsertFamousSql);
    Transaction writes(session_->connection);
    if (s.ok)
        s = writes.start(Transaction::Mode::Write);
    if (s.ok)
        s = session_->insert.execute(writes, {horseName, num, indexText, summary});
    if (s.ok)
        s = writes.commit();
    if (s.ok)
        return Insert::Stored;
    // The message is taken from the first failing step, before the rollback, whose own result is
    // not looked at.
    lastError_ = s.message;
    if (writes.isActive())
        writes.rollback();
    return s.has(firebird::kUniqueKeyViolation) || s.has(firebird::kNoDuplicates) ? Insert::AlreadyStored
                                                                                  : Insert::Failed;
}

// A horse without rows gives a value with empty lists; nullopt means that there is no session or
// that the query failed.
std::optional<FamousHorse> FamousHorses::runsOf(const QString& horseName)
{
    if (!session_)
        return std::nullopt;
    Status s = session_->prepared(session_->select, kSelectFamousSql);
    Transaction reads(session_->connection);
    if (s.ok)
        s = reads.start(Transaction::Mode::ReadOnly);
    QList<firebird::Row> rows;
    if (s.ok)
        s = session_->select.query(reads, {horseName}, &rows);
    // Ends the transaction after a failed query too; the rows are already in the local list by
    // then.
    if (reads.isActive())
        reads.commit();
    if (!s.ok) {
        lastError_ = s.message;
        return std::nullopt;
    }
    FamousHorse horse;
    horse.name = horseName;
    for (const firebird::Row& row : rows) {
        // An entry is added to both lists for every row, with an empty text for a missing value,
        // so one run number fits both.
        horse.indexTexts << (row.value(0).isValid() ? row.value(0).toString() : QString());
        horse.summaries << (row.value(1).isValid() ? row.value(1).toString() : QString());
    }
    return horse;
}

// --- the list ---------------------------------------------------------------------------------

QString FamousList::nameHeader()
{
    return QStringLiteral("馬　　名");
}

// Counts down from left to right: with five columns, column 0 is headed "5前" and column 4 "1前".
QString FamousList::indexHeader(int column) const
{
    return QString::number(famousColumns - column) + QStringLiteral("前");
}

QStringList FamousList::indexHeaders() const
{
    QStringList headers;
    for (int c = 0; c < famousColumns; ++c)
        headers << indexHeader(c);
    return headers;
}

// Turns a grid position into a run number, or -1 where there is nothing to show. With five
// columns, column 4 is run 0 and column 0 is run 4, so a horse with three runs leaves columns 0
// and 1 empty. cell() and hint() both go through here and thus agree on the run.
int FamousList::runAt(int row, int column) const
{
    if (row < 0 || row >= horses.size() || column < 0 || column >= famousColumns)
        return -1;
    const int run = famousColumns - column - 1;
    return run < horses.at(row).count() ? run : -1;
}

FamousCell FamousList::cell(int row, int column) const
{
    FamousCell c;
    const int k = runAt(row, column);
    if (k < 0)
        return c;
    c.run = k;
    c.text = horses.at(row).indexTexts.at(k);
    const int v = toIntOrZero(c.text);
    // Tested from the highest limit down, so 134 falls through to the second colour.
    if (v >= 140)
        c.background = cardcolour::lightRed;
    else if (v >= 130)
        c.background = cardcolour::lightYellow;
    else if (v >= 120)
        c.background = cardcolour::lightCyan;
    return c;
}

QString FamousList::hint(int row, int column) const
{
    const int k = runAt(row, column);
    return k < 0 ? QString() : horses.at(row).summaries.at(k);
}

QString FamousList::tabText() const
{
    // Read through the cells the window shows, from the rightmost (the most recent run)
    // leftwards, so that the text and the window cannot tell different stories.
    QString text;
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells{horses.at(row).name};
        for (int column = famousColumns - 1; column >= 0; --column) {
            const FamousCell c = cell(row, column);
            // Positions without a run are skipped rather than padded, so a horse with few runs
            // gives a shorter line.
            if (c.run >= 0)
                cells << c.text;
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

// Gives no size when resizing is switched off. With ten columns the grid is 370 wide: a dbWidth of
// 600 gives a window of 496 by 289, while one of 400 is kept and gives 400 by 306, 17 pixels
// higher.
std::optional<IndexWindowSize> FamousList::shownWindowSize(bool dbResize, int dbWidth) const
{
    if (!dbResize)
        return std::nullopt;
    const int gridWidth = kColumnWidth * famousColumns;
    if (dbWidth < gridWidth + 126)
        return IndexWindowSize{dbWidth, kFamousGridHeight + 66};
    return IndexWindowSize{gridWidth + 126, kFamousGridHeight + 49};
}

IndexGridSizes FamousList::gridSizes(int windowWidth) const
{
    // The grid fits when the window has the 125 pixels beside it that the shown size
    // gives it (grid width + 126); a wider comparison would give a fitting grid the
    // scroll bar's room below it.
    return indexGridResize(windowWidth, rowCount() + 1, famousColumns, 125, 125);
}

FamousList showFamousHorses(const QString& dataFolder, const DeploySettings& deploy,
                            const FamousMessageSink& showMessage, const FamousHorses::ConnectOptions& options)
{
    const auto show = [&](const char* message) {
        if (showMessage)
            showMessage(QString::fromUtf8(message));
    };
    FamousList list;
    // All names are entered before connecting, so the list has its full set of rows even when the
    // database cannot be opened.
    for (const QString& name : famousHorseNames())
        list.horses.append(FamousHorse{name, {}, {}});

    FamousHorses db;
    if (!db.connect(dataFolder, deploy, options)) {
        show(kConnectFailedMessage);
        return list;
    }
    list.connected = true;
    // A failed query leaves that horse with its name and no runs, and the loop goes on with the
    // next one.
    for (FamousHorse& horse : list.horses) {
        const std::optional<FamousHorse> runs = db.runsOf(horse.name);
        if (!runs) {
            ++list.failedQueries;
            show(kDataSetErrorMessage);
            continue;
        }
        horse = *runs;
        // Grows to the longest run list, which sets the width of the grid for every row.
        list.famousColumns = std::max(list.famousColumns, horse.count());
    }
    if (!db.disconnect())
        show(kDisconnectFailedMessage);
    return list;
}

// --- the import -------------------------------------------------------------------------------

FamousImportResult importFamousFile(const QString& path, const QString& dataFolder, const DeploySettings& deploy,
                                    Progress& progress, const FamousMessageSink& showMessage,
                                    const FamousHorses::ConnectOptions& options)
{
    const auto show = [&](const QString& message) {
        if (showMessage)
            showMessage(message);
    };
    FamousImportResult result;
    const QFileInfo info(path);
    // Only the last suffix is cut off, and what remains is the name the runs are stored under; it
    // must equal an entry of famousHorseNames for the list to show them.
    result.horseName = info.completeBaseName();

    FamousHorses db;
    if (!db.connect(dataFolder, deploy, options)) {
        show(QString::fromUtf8(kFamousConnectFailedMessage));
        return result;
    }
    result.connected = true;

    QFile file(path);
    // A file name such as ".txt" leaves an empty horse name; it is refused without trying to open
    // the file.
    if (result.horseName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        show(QStringLiteral("名馬用ファイル「%1」を読み込めません。%2")
                 .arg(info.fileName(), result.horseName.isEmpty() ? QStringLiteral("ファイル名が馬名になりません。")
                                                                  : file.errorString()));
        db.disconnect();
        return result;
    }
    const QList<QByteArray> lines = famousFileLines(file.readAll());
    file.close();
    result.fileRead = true;
    result.lines = static_cast<int>(lines.size());

    QStringList refused;
    const QString progressText = info.fileName();
    progress.setProgress(0, progressText);
    for (int i = 0; i < result.lines; ++i) {
        progress.processEvents();
        const QByteArray& line = lines.at(i);
        // Blank lines are passed over without being counted as bad, but they still use up a line
        // number.
        if (!isBlankLine(line)) {
            const QString problem = famousLineProblem(line);
            if (!problem.isEmpty()) {
                result.badLines.append(i + 1);
                refused << QStringLiteral("%1行目：%2").arg(i + 1).arg(problem);
            } else {
                bool jump = false;
                const int index = famousRunIndex(line, &jump);
                // The run is still stored, with "*" as its index; the flag only adds to the count
                // and shows the message.
                if (jump) {
                    ++result.jumpRaces;
                    show(QString::fromUtf8(kJumpRaceMessage));
                }
                // The line number serves as NUM, so importing an unchanged file again offers the
                // same pairs of name and number.
                switch (db.insertRun(result.horseName, i + 1, famousIndexText(index), famousRunSummary(line))) {
                case FamousHorses::Insert::Stored:
                    ++result.stored;
                    break;
                case FamousHorses::Insert::AlreadyStored:
                    ++result.alreadyStored;
                    break;
                case FamousHorses::Insert::Failed:
                    ++result.failed;
                    break;
                }
            }
        }
        progress.setProgress(percentOf(i + 1, result.lines), progressText);
    }
    progress.setProgress(-1, QString());

    // Refused lines are gathered into one message after the loop, so a file with many of them does
    // not interrupt the import at each.
    if (!refused.isEmpty()) {
        show(QStringLiteral("名馬用ファイル「%1」の次の行は読み込めませんでした（ほかの行は読み込みました）。\r\n")
                 .arg(info.fileName())
             + refused.join(QStringLiteral("\r\n")));
    }
    if (!db.disconnect())
        show(QString::fromUtf8(kDisconnectFailedMessage));
    return result;
}

// With creation switched off, a missing database ends as a failed connection: the message is shown
// and the list holds the names without runs.
FamousList listFamousHorses(const QString& dataFolder, const DeploySettings& deploy,
                            const FamousMessageSink& showMessage)
{
    FamousConnectOptions options;
    options.createIfMissing = false;  // listing never creates the database; the import does
    return showFamousHorses(dataFolder, deploy, showMessage, options);
}

}  // namespace corvane
