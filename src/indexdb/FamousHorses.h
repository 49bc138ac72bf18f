#pragma once
// Famous horses (the window FamousHorsesWindow, "過去有名馬指数一覧"): the index careers of thirteen
// famous horses, kept in the famous-horse database MEIBA.FDB, as data — and the import
// that fills it from one text file per horse.
//
// The famous-horse database is DataFolder + "Data/MEIBA.FDB" (or the deployment
// setting famousDatabaseLocation), created from share/corvane-prime/meiba-schema.sql
// when it is missing. It is connected only while an operation runs.
//
// A famous-horse file: Shift_JIS, one run per line, the most recent run first, named
// after the horse ("ディープインパクト.txt"). Fields by 1-based byte position (length):
//    1 (2) year, two digits        3 (2) month         5 (2) day
//    8 (4) meeting text, bytes 2-3 the venue initial (9-10 "新" = 新潟)
//   13 (12) race name              26 (2) runners      29 (2) horse number
//   32 (2) popularity              35 (2) finishing position, full-width digits or "中"
//   40 (6) jockey                  48 (4) weight carried, in tenths of a kilogram
//   52 (2) surface 芝/ダ/障         52 (8) surface and distance   54 (4) distance
//   60 (2) minutes ("-" none)      62 (2) seconds      64 (1) tenths
//   65 (4) time difference ("----" none)
//   69 (5) last 600 m with its point, e.g. " 34.5" ("----" none)
//   75 (3) body weight ("---" none)
//   79 (11) passing positions, bytes 85-86 and 88-89 the third and fourth corner
// Every value goes into the statements as a parameter.

#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "indexdb/FirebirdClient.h"
#include "indexdb/AllIndexList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

inline constexpr const char* kFamousWindowCaption = "過去有名馬指数一覧";
inline constexpr const char* kFamousMenuCaption = "過去有名馬指数一覧(F)...";
inline constexpr const char* kFamousImportMenuCaption = "●名馬用ファイル読み込み..";
inline constexpr const char* kFamousImportDialogTitle = "名馬用ファイルの読み込み";
inline constexpr const char* kFamousImportFilter = "テキストファイル|*.txt";
inline constexpr const char* kFamousConnectFailedMessage = "名馬用データベースの接続に失敗しました。";
inline constexpr const char* kJumpRaceMessage = "障害レース";

inline constexpr int kFamousHorseCount = 13;
// The famous horses in their row order.
const QStringList& famousHorseNames();

// A line must reach the fourth corner's position (bytes 88-89).
inline constexpr int kFamousLineMinimumBytes = 89;

// One famous horse: its name and two parallel lists ordered by NUM (the most recent
// run first).
struct FamousHorse {
    QString name;
    QStringList indexTexts;  // SHISU
    QStringList summaries;   // HASHIRA
    int count() const { return static_cast<int>(indexTexts.size()); }
};

// --- one line of a famous-horse file -------------------------------------------------------

// The famous-run index of a line: b + r − p − t − c3 − c4 − 10 × d (whole numbers, each
// read by toIntOrMinusOne), with p the finishing position made half-width, r the
// runners, t the last 600 m in tenths (bytes 69-71 and 73), c3 and c4 the third and
// fourth corner, d the time difference, and b from the class in the race name: G1 460,
// G2 455, G3 455, "500" 435, "未勝利" and "新馬" 430, otherwise (open) 450. noIndex when
// p, r, t, c3 or c4 is −1. Dirt adds 15; a jump race has noIndex (*jumpRace set);
// Niigata's 1000 m adds c4 − 40.
int famousRunIndex(const QByteArray& line, bool* jumpRace = nullptr);
// SHISU of a famous run: the index in decimal, "*" for noIndex.
QString famousIndexText(int index);
// The famous-run summary: four trimmed lines joined by CR LF — venue, date, race name,
// runners and position; surface and distance, time, jockey, weight; last 600 m and
// the passing positions; time difference, body weight, horse number, popularity.
QString famousRunSummary(const QByteArray& line);
// The lines of a famous-horse file as the import reads them: broken at CR LF, LF or
// CR; a line end at the end of the file makes no extra line.
QList<QByteArray> famousFileLines(const QByteArray& bytes);
// Why a non-blank line cannot be imported (our own texts), or empty when it can: a
// line shorter than the layout, bytes that are no Shift_JIS text, a date that is none,
// a surface other than 芝, ダ, 障.
QString famousLineProblem(const QByteArray& line);

// --- the famous-horse database --------------------------------------------------------------

struct FamousConnectOptions {
    QString schemaFile;           // empty: the shipped meiba-schema.sql
    bool createIfMissing = true;  // false: a missing database is a failed connection
};

class FamousHorses {
public:
    FamousHorses();
    ~FamousHorses();  // disconnects quietly
    FamousHorses(const FamousHorses&) = delete;
    FamousHorses& operator=(const FamousHorses&) = delete;

    using ConnectOptions = FamousConnectOptions;
    // Connects the database of dataFolder (with its trailing '/') or of
    // deploy.famousDatabaseLocation, as the deployment's database user. Shows nothing;
    // the callers word their messages.
    bool connect(const QString& dataFolder, const DeploySettings& deploy, const FamousConnectOptions& options = {});
    bool disconnect();
    bool isConnected() const;
    const QString& lastError() const { return lastError_; }
    QString location() const { return location_.name; }

    enum class Insert { Stored, AlreadyStored, Failed };
    // Inserts one row in its own transaction.
    Insert insertRun(const QString& horseName, int num, const QString& indexText, const QString& summary);
    // SHISU and HASHIRA of the horse's rows ordered by NUM; nullopt when the query failed.
    std::optional<FamousHorse> runsOf(const QString& horseName);

private:
    struct Session;
    firebird::Location location_;
    QString lastError_;
    std::unique_ptr<Session> session_;
};

// --- the famous-horse list ------------------------------------------------------------------

struct FamousCell {
    QString text;   // SHISU; empty for a cell without a run
    int run = -1;   // the row shown: 0 = the most recent (NUM order); −1 none
    RgbColour background = cardcolour::white;
};

class FamousList {
public:
    int famousColumns = 0;      // the most runs of a horse
    QList<FamousHorse> horses;  // the 13, in list order
    bool connected = false;     // false: the connection failed and no runs were read
    int failedQueries = 0;

    int rowCount() const { return static_cast<int>(horses.size()); }
    bool indexGridShown() const { return famousColumns > 0; }
    static QString nameHeader();  // "馬　　名"
    QString indexHeader(int column) const;  // (famousColumns − column) + "前"
    QStringList indexHeaders() const;

    int runAt(int row, int column) const;
    // 120-129 light cyan, 130-139 light yellow, 140 and above light red, otherwise white.
    FamousCell cell(int row, int column) const;
    QString hint(int row, int column) const;  // the run's HASHIRA

    // One line per horse, "\n"-ended, TAB-separated: name, then SHISU in NUM order
    // (the most recent first).
    QString tabText() const;

    // Both grids are 240 pixels high when shown; nullopt when the window keeps its size
    // (autoResize off: the resize rule alone).
    std::optional<IndexWindowSize> shownWindowSize(bool dbResize, int dbWidth) const;
    IndexGridSizes gridSizes(int windowWidth) const;
};

using FamousMessageSink = std::function<void(const QString&)>;

// The famous-horse list: the 13 names, then, when the database connects, each horse's
// rows; "データベースの接続に失敗しました。" and only the names when it does not. A failing
// query shows "DataSet Error..." and leaves that horse empty; a failing disconnect shows
// "データベースの終了に失敗しました。".
FamousList showFamousHorses(const QString& dataFolder, const DeploySettings& deploy, const FamousMessageSink& showMessage,
                            const FamousConnectOptions& options = {});

// The famous-horse list as the famous-horse window and "corvane famous list" both show
// it: showFamousHorses over an existing database (a missing one is a failed connection
// and is not created by listing).
FamousList listFamousHorses(const QString& dataFolder, const DeploySettings& deploy,
                            const FamousMessageSink& showMessage);

struct FamousImportResult {
    bool connected = false;   // the database connected
    bool fileRead = false;
    QString horseName;        // BAMEI: the file's name without folder and extension
    int lines = 0;            // lines of the file, blank ones included
    int stored = 0;
    int alreadyStored = 0;    // a row of this name and line number was there: kept as it was
    int failed = 0;           // inserts that failed otherwise
    QList<int> badLines;      // line numbers (from 1) refused by famousLineProblem
    int jumpRaces = 0;        // lines stored with "*" as jump races

    bool ok() const { return connected && fileRead && badLines.isEmpty() && failed == 0; }
};

// Imports one famous-horse file: every non-blank line i (from 0) whose layout holds
// becomes the row BAMEI = the file's base name, NUM = i + 1 (blank lines keep their
// numbers), SHISU = famousIndexText(famousRunIndex), HASHIRA = famousRunSummary, each in
// its own transaction. A jump race shows "障害レース". Rows stored before are kept.
// Refused lines are named in one message; the other lines are stored. The gauge runs
// over the lines and is reset at the end. A failed connection shows
// "名馬用データベースの接続に失敗しました。" and nothing is read.
FamousImportResult importFamousFile(const QString& path, const QString& dataFolder, const DeploySettings& deploy,
                                    Progress& progress, const FamousMessageSink& showMessage,
                                    const FamousConnectOptions& options = {});

}  // namespace corvane
