#pragma once
// The all-index list (the window "全指数一覧") as data: for every runner of the
// current race all of its runs stored in the index database before the race date,
// newest first, and the grid the window draws of them — headers, cell texts, colours,
// the rest markers, the filters for the same course and a similar distance, the hints
// and the sizes. Drawing is the window's business.
//
// Grid columns of the run grid (grdQV) run from 0 (leftmost, the oldest run shown,
// headed indexColumns + "前") to indexColumns − 1 (rightmost, the newest run, "1前").
// A runner with fewer runs than indexColumns has empty cells on the left.

#include "analysis/RaceEvaluation.h"
#include "analysis/PastPerformance.h"
#include "base/Progress.h"
#include "indexdb/IndexDatabase.h"
#include "racecard/RaceCard.h"
#include "racedata/RaceDayStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

// Texts of the window.
inline constexpr const char* kAllIndexCaptionPrefix = "全指数一覧 - [";
inline constexpr const char* kAllIndexCaptionSuffix = "]";
inline constexpr const char* kAllIndexButtonCaption = "全指数表示";      // toolbar button of the main window
inline constexpr const char* kIndexFilterLabel = "指数フィルター：";
inline constexpr const char* kSameCourseFilterCaption = "今回のコースで抽出";
inline constexpr const char* kSameCourseFilterHint = "今回と同じコースの指数を抽出します";
inline constexpr const char* kDistanceFilterCaption = "距離で抽出";
inline constexpr const char* kDistanceFilterHint = "今回と近い距離の指数を抽出します";
inline constexpr const char* kDistanceRangeLabel = "今回の距離±";
inline constexpr const char* kDistanceRangeUnit = "m以内";
// Shown when the runs of a runner cannot be read; that runner's row stays empty.
inline constexpr const char* kDataSetErrorMessage = "DataSet Error...";

// The spin field of "距離で抽出": 0 … 5000 metres in steps of 100.
inline constexpr int kDistanceRangeMin = 0;
inline constexpr int kDistanceRangeMax = 5000;
inline constexpr int kDistanceRangeStep = 100;
inline constexpr int kDistanceRangeDefault = 200;

// Colours of the index grids (red, green, blue) besides those of the race card.
namespace indexcolour {
inline constexpr RgbColour emptyCell{0xDD, 0xDD, 0xDD};  // a cell without a run, and a filtered run
}

// One runner of the all-index list: five parallel lists, one element per stored run,
// newest first.
struct AllIndexRuns {
    QList<QDate> dates;     // from YMD
    QStringList surfaces;   // DASHIBA
    QStringList indexTexts; // SHISU
    QStringList summaries;  // HASHIRA
    QStringList comments;   // COMMENT of the same horse and date; empty when none

    int count() const { return static_cast<int>(dates.size()); }
    void append(const StoredRun& run);
    void clear();
};

// The filters of the tool row.
struct AllIndexFilters {
    bool sameCourse = false;    // "今回のコースで抽出" down
    bool nearDistance = false;  // "距離で抽出" down
    int distanceRange = kDistanceRangeDefault;  // "今回の距離±" … "m以内"
};

// Today's race as the cells compare against it.
struct AllIndexRace {
    int raceIndex = -1;
    QString classText;    // classText: the colour bands
    int threshold = 60;   // classThreshold(classText)
    QString surfaceText;  // surfaceText: the font of a run
    QString course;       // the first four bytes of titleLine2 (the venue) + surfaceText
    int distance = 0;     // distanceText
    QDate raceDate;       // from raceDateText: the rest marker of the newest run
    int dateLimit = 0;    // raceDateText as YYYYMMDD: only runs before it are listed
};

// One row of the left grid (grdBamei) and the runs of its horse.
struct AllIndexRunner {
    QString bracket;      // 枠番
    int horseNumber = 0;  // 1 … n
    QString name;
    int horseCode = 0;
    AllIndexRuns runs;
};

// A cell of the run grid.
struct AllIndexCell {
    QString text;               // the run's SHISU; empty for a cell without a run
    int run = -1;               // the run shown: 0 = the newest; −1 none
    RgbColour background = indexcolour::emptyCell;
    RgbColour textColour = cardcolour::black;
    bool rightBorder = false;   // a black line one pixel wide on the right edge (a long rest follows)
};

// Sizes of the all-index window when it is shown, and after every resize. Pixels.
struct IndexGridSizes {
    int leftGridHeight = 0;
    int indexGridWidth = 0;
    int indexGridHeight = 0;
};
struct IndexWindowSize {
    int width = 0;
    int height = 0;
};

class AllIndexList {
public:
    AllIndexList() = default;

    QString caption;      // "全指数一覧 - [" + title part of raceCaption + "]"
    int indexColumns = 0; // columns of the run grid: the most runs of a runner, at most allIndexRuns
    AllIndexRace race;
    int restDays = kDefaultRestDays;  // the rest marker
    QList<AllIndexRunner> runners;  // horse-number order
    int failedQueries = 0;          // runners whose runs could not be read

    int rowCount() const { return static_cast<int>(runners.size()); }
    // The run grid is hidden when no runner has a stored run.
    bool indexGridShown() const { return indexColumns > 0; }

    // Header of the left grid: "枠", "馬", "馬　　名".
    static QStringList nameHeaders();
    // Header of run-grid column c: (indexColumns − c) + "前".
    QString indexHeader(int column) const;
    QStringList indexHeaders() const;

    // The left grid's cell (row 0 = the first runner): text and look; the bracket
    // column takes the bracket colours, the others black on white.
    QString nameCell(int row, int column) const;
    CellLook nameLook(int row, int column) const;
    static CellAlignment nameAlignment(int column);  // data rows; the header row is centred

    // The run of run-grid column c of a row: its index in the runner's lists (0 = the
    // newest), or −1 when the cell is empty.
    int runAt(int row, int column) const;
    // A run-grid cell with its colours under the filters. Cells are right-aligned,
    // the header centred.
    AllIndexCell cell(int row, int column, const AllIndexFilters& filters) const;
    // The hint of a run-grid cell: the run's HASHIRA, then, when the run has a comment,
    // CR LF, thirty "-", CR LF and the comment. Empty for an empty cell.
    QString hint(int row, int column) const;

    // The list as text: one line per runner, "\n"-ended, TAB-separated: horse number,
    // name, then the SHISU of the runs shown, newest first.
    QString tabText() const;

    // The sizes when the window is shown (showAllIndices, step 5): nullopt when the
    // window keeps its size (autoResize off).
    std::optional<IndexWindowSize> shownWindowSize(bool dbResize, int dbWidth) const;
    // The resize rule, run when shown and on every resize of the window.
    IndexGridSizes gridSizes(int windowWidth) const;
};

// The user's limits of the list: the rest-day count whose rests get a border, and the
// most stored runs shown per runner.
inline constexpr int kDefaultAllIndexRuns = 20;  // the most stored runs of a first start
struct AllIndexLimits {
    int restDays = kDefaultRestDays;
    int maxColumns = kDefaultAllIndexRuns;
};

// Reads the stored runs of a horse before a date (YYYYMMDD), newest first; nullopt
// when the query failed.
using StoredRunsQuery = std::function<std::optional<QList<StoredRun>>(int horseCode, int yyyymmddLimit)>;

// The all-index list of the evaluated race (evaluation.raceIndex of store): the runners
// of its past-performance rows, each with the runs query gives for its horse code below
// the race date, letting pending events run before each runner. query empty: the
// database is not connected and no runner has runs. A failing query shows
// "DataSet Error..." and leaves that runner empty. indexColumns is the largest row
// count, at most limits.maxColumns.
AllIndexList showAllIndices(const RaceDayStore& store, const RaceEvaluation& evaluation,
                            const StoredRunsQuery& query, const AllIndexLimits& limits, Progress& progress,
                            const std::function<void(const QString&)>& showMessage = {});
// The same over the index database (its runsBefore while it is connected).
AllIndexList showAllIndices(const RaceDayStore& store, const RaceEvaluation& evaluation, IndexDatabase& database,
                            const AllIndexLimits& limits, Progress& progress,
                            const std::function<void(const QString&)>& showMessage = {});

// Today's race of the store as the cells compare against it.
AllIndexRace allIndexRaceOf(const RaceDayStore& store, int raceIndex);
// raceDateText ("YYYY/MM/DD…") as YYYYMMDD; 0 when it holds no date.
int raceDateLimit(const QString& raceDateText);

// The course of a stored run: the first four bytes of the first line of its HASHIRA
// (the venue) followed by the first two bytes of its second line (the surface).
QString runCourse(const QString& summary);
// The distance of a stored run: bytes 3-6 of the second line of its HASHIRA; nullopt
// when they are not a number.
std::optional<int> runDistance(const QString& summary);

// The hint of a stored run: the summary and, when there is a comment, CR LF, thirty
// "-", CR LF and the comment.
QString storedRunHint(const QString& summary, const QString& comment);

// The resize rule shared with the famous-horse window: the left grid 17 × rows + 2
// high; the run grid 37 × columns wide and as high when the window is at least
// 37 × columns + minimumExtra wide, otherwise window width − narrowExtra wide and 17
// pixels higher (room for its scroll bar).
IndexGridSizes indexGridResize(int windowWidth, int gridRows, int columns, int minimumExtra, int narrowExtra);

}  // namespace corvane
