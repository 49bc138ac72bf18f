#pragma once
// Past-performance rows (馬柱): for one runner of the race being evaluated, its last
// five runs as the four-line summaries of the race card's run cells, the facts of each
// run that the evaluation and the index database read, the service's comment on each
// run and the horse's profile text.
//
// Runs are counted 1 … 5 as in HorseRecord::pastRun (1 = the most recent); the arrays
// of PastPerformanceRow are indexed 0 … 4 (element 0 = run 1).

#include "analysis/CommentIndex.h"
#include "analysis/HintWrap.h"
#include "racedata/Records.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace corvane {

class RaceDayStore;

inline constexpr int kPastRunCount = HorseRecord::kRunCount;

// The row of one runner of the current race.
struct PastPerformanceRow {
    template <typename T>
    using PerRun = std::array<T, kPastRunCount>;

    PerRun<QString> runSummary;    // runSummary; empty for an absent run
    PerRun<QString> runComment;    // the service's comment on the run; usually empty
    PerRun<QString> surface;       // "芝", "ダ" or "障"
    PerRun<int> distance{};        // metres
    PerRun<int> first600{};        // tenths of a second
    PerRun<QString> passingOrder;  // corners 1 to 4 and the course position
    PerRun<QString> indexText;     // the run index as the race card shows it; the evaluation writes it
    PerRun<QString> venue;         // venueName; "不明" marks an absent run
    QDate raceDate;                // today's race, from raceDateText (invalid when it holds no date)
    PerRun<QDate> runDate;         // the run's date; today (the date of "now") when the data give none
    QString horseName;             // HorseRecord::horseName, trimmed
    int bracket = 0;               // EntryRecord::bracket
    QString profileText;           // horseProfileText
    int horseCode = 0;             // HorseRecord::horseCode

    bool isRunPresent(int slot) const;  // slot 0 … 4: the venue is known
};

// Answer of the index database's comment table for one run: the COMMENT of every row
// whose UMACODE is horseCode and whose YMD is the run date as YYYYMMDD. std::nullopt
// when the query failed.
using StoredCommentLookup = std::function<std::optional<QStringList>(int horseCode, int yyyymmdd)>;

// Shown when a comment query fails; the run's comment stays empty and the row is built on.
inline constexpr const char* kCommentQueryErrorMessage = "DataSet Error...(at pMakeBachu)";

// What a row needs besides the runner's own lines.
struct PastPerformanceContext {
    QString titleLine2;    // the current race's titleLine2 (bytes 1-4: today's venue)
    QString surfaceText;   // the current race's surfaceText
    QString raceDateText;  // the current race's raceDateText ("YYYY/MM/DD(曜)")
    // The day's comment file, indexed once per day; null = no comment lines.
    const CommentIndex* comments = nullptr;
    // The current date and time; its date stands for a run whose date field holds a blank.
    QDateTime now;
    // Set while the index database is connected: the run comments then come from its
    // comment table only and the comment file is not consulted.
    StoredCommentLookup storedComments;
    // Shows a message to the user (the database error); may be empty.
    std::function<void(const QString&)> showMessage;
};

// The context of race raceIndex of the store.
PastPerformanceContext makePastPerformanceContext(const RaceDayStore& store, int raceIndex, const CommentIndex* comments,
                              const QDateTime& now);

// Builds the row of one runner from its horse line and entry line. The running-style
// counts of the profile (HorseRecord 665-672) are whole numbers in the data; one that
// is not raises ConversionError, which stops the evaluation.
PastPerformanceRow makePastPerformanceRow(const QByteArray& horseLine, const QByteArray& entryLine, const PastPerformanceContext& context);
// The same row built into row, which must be a default-constructed PastPerformanceRow (the
// evaluation builds each runner's row where it keeps it). On ConversionError the row
// is left partly built.
void makePastPerformanceRow(PastPerformanceRow& row, const QByteArray& horseLine, const QByteArray& entryLine, const PastPerformanceContext& context);

// --- the pieces of a row (run = 1 … 5) ---------------------------------------------------

// The four lines of a run's summary joined by CR LF (also for an absent run: the row
// leaves absent runs empty).
QString runSummary(const HorseRecord& horse, int run);
// The race's label in the summary's first line: short name, class or grade.
QString raceLabel(const HorseRecord& horse, int run);
// Corners 1 to 4 (corner 4 as the last corner) and the course position, e.g.
// " 5- 4- 3- 2最内".
QString passingOrderText(const HorseRecord& horse, int run);
// The time difference shown after the opponent's name: tenths as "#0.0", negated for
// a winner; empty when blank or "998".
QString timeDifferenceText(const HorseRecord& horse, int run);
// The run's date; the date of now when the field holds a blank (or is no valid date).
QDate runDate(const HorseRecord& horse, int run, const QDateTime& now);
// The date of raceDateText (year 1-4, month 6-7, day 9-10); invalid when it holds none.
QDate raceDateOf(const QString& raceDateText);

// The four profile lines shown over the horse's name. Raises ConversionError as
// makePastPerformanceRow does.
QString horseProfileText(const HorseRecord& horse, const EntryRecord& entry, const QString& titleLine2,
                         const QString& surfaceText);

}  // namespace corvane
