#pragma once
// Race evaluation: for one race of the loaded day, every runner's run indices and
// overall index under the active profile, the rest and training adjustments, the
// ranks, the marks ◎ ○ ▲ △ × × ×, whether the data suffice for a recommendation,
// the gaps between the top three, the race's confidence (勝負度) and the development
// forecast.
//
// Orderings are stable and start from horse-number order, so equal values keep the
// lower horse number first. Overall indices are carried as one-decimal texts ("#0.0")
// and each stage reads the text of the stage before it.

#include "analysis/CustomProfile.h"
#include "analysis/Development.h"
#include "analysis/RecommendedBets.h"
#include "analysis/RunIndex.h"
#include "analysis/PastPerformance.h"
#include "racedata/RaceDayStore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace corvane {

inline constexpr int kRunSlotCount = 5;

// One past run as the evaluation uses it. Slots run from the oldest to the most
// recent: slot 0 "5走前" (past run 5) … slot 4 "1走前" (past run 1), the order of the
// race card's columns and of the profile's run weights.
struct RunSlot {
    int run = 0;             // past run 1 … 5
    int runIndex = noIndex;  // shown on the card, "*" for noIndex
    bool included = false;   // takes part in the overall index
    QString surface;         // "芝", "ダ", "障"
    int distance = 0;        // metres
    QString venueName;
    QDate date;              // the run's date; today when the run gives none
};
using RunSlots = std::array<RunSlot, kRunSlotCount>;
QString runSlotCaption(int slot);  // "5走前" … "1走前"

// The results of one runner.
struct RunnerEvaluation {
    QString bracket;        // 枠番, one character
    int horseNumber = 0;    // 1 … n
    QString name;           // the card's part of the name, trimmed
    QString weightCarried;  // "##.0", e.g. "57.0"
    QString jockey;
    RunSlots runSlots;
    QString overallIndex;   // "#0.0"; empty when the runner has none (noIndex)
    QString mark;           // "◎", "○", "▲", "△", "×" or empty
    QString serviceMark1;   // the service's marks: ◎ ○ ▲ △ × 消, or "　"
    QString serviceMark2;
    QString rating;         // the service rating, "%.1f"
    QString ratingRank;     // "1" … or empty when no runner has a rating
    int trainingCode = 0;   // 0 = none, 1 ↑, 2 →, 3 ↓, 4 良, 5 降 (other digits show nothing)
    QString trainingText;
    int latestIndex = noIndex;  // run index of the most recent run that has one
    int latestIndexRank = 0;    // 1 … n
    int overallRank = 0;        // 1 … n
    DevelopmentRank development;    // expected group and position; position 0 = none
    DevelopmentBarCell bar;     // the card's cell of "展開予想"

    bool hasOverallIndex() const { return !overallIndex.isEmpty(); }
    // The overall index as a number, noIndex when none.
    double overallValue() const;
    // As the card shows it: "*" for noIndex.
    QString overallIndexShown() const;
};

// The results of the evaluated race.
struct RaceEvaluation {
    int raceIndex = -1;
    int runnerCount = 0;
    QList<RunnerEvaluation> runners;  // horse-number order

    int indexedRunnerCount = 0;  // runners with an overall index
    bool dataSufficient = false; // at least one indexed and indexed ≥ runners / 2
    // Horse numbers given ◎, ○, ▲, △, ×, ×, ×; 0 where no runner got that mark.
    std::array<int, RaceDayStore::kMarkCount> markedHorseNumbers{};
    // Each runner's profile text (sex, age, coat), indexed by horse number - 1.
    QStringList runnerProfileTexts;

    // Set when dataSufficient (0 and false otherwise; the bet rules read them only then).
    // A gap is the difference of two one-decimal indices, exact to the tenth. When ○ or
    // ▲ does not exist (a small field with fewer than three runners indexed) the gap
    // without its operand is 0: topGap = 0 without ○, secondGap = 0 without ▲.
    double topGap = 0;
    double secondGap = 0;
    bool topAlsoLatest = false;  // ◎ also has latest-index rank 1

    QString confidence;       // "A", "B", "C"; empty when not dataSufficient
    int confidenceLevel = 0;  // the picture: 1 A, 2 B, 3 C, 0 none

    // The development forecast, made for races of at most 18 runners whose header names
    // at least one group; the runners' positions are 0 otherwise.
    bool developmentForecastMade = false;
    DevelopmentForecast development;

    // The past-performance rows (馬柱), row k for horse number k + 1, with the run-index
    // texts the card shows (indexText[run - 1]: the number or "*").
    QList<PastPerformanceRow> pastPerformance;

    // The recommended bets, built from the fields above by the bet rules when
    // dataSufficient, the "なし" form otherwise. Their recommendationText depends on the
    // bet-type panels open, which the evaluation does not know: evaluateRace leaves it
    // empty and the owner of the panel state composes it
    // (composeRecommendationText(Bets, openBetPanelsOf(settings.frameIsOpen))).
    RecommendedBets bets;

    const RunnerEvaluation* runner(int horseNumber) const;
    // The runner that received mark k (0 ◎ … 6 the third ×), or null.
    const RunnerEvaluation* marked(int k) const;
};

// The profile's evaluation values as numbers. Only the values of the options that take
// effect are converted; a value that is not a number raises ConversionError naming the
// profile and its key.
struct EvaluationSettings {
    bool distribution = false;
    std::array<int, kRunSlotCount> slotWeights{};  // percent per slot: [0] Distri5 ("5走前") … [4] Distri1
    bool distance = false;
    int range = 0;
    bool course = false;
    bool maxValue = false;
    bool exception = false;
    int exceptionValue = 0;
    bool track = false;
    bool interval = false;
    int intervalDays = 0;
    double intervalValue = 0;
    bool training = false;
    std::array<double, 5> trainingValue{};  // [0] Training1 (↓) … [4] Training5 (↑)
};
EvaluationSettings readEvaluationSettings(const CustomProfile& profile);

// Today's race as the filters see it.
struct RaceConditions {
    QString surface;    // surfaceText: "芝", "ダ", "障"
    int distance = 0;   // distanceText
    QString venueName;  // the first four bytes of titleLine2
};
RaceConditions raceConditionsOf(const RaceDayStore& store, int raceIndex);

// A runner's overall index from its slots (run indices and run facts filled in): sets
// each slot's included flag and returns the index text ("#0.0"), empty for noIndex.
// The adjustments (rest, training) are not part of it.
QString overallIndexOf(RunSlots& runSlots, const EvaluationSettings& settings, const RaceConditions& race);

// Training evaluation code of an entry: the evaluation byte of training block 3, else
// 2, else 1, whichever is first not blank; 0 when all are blank. Raises
// ConversionError for a byte that is not a digit.
int trainingEvaluationCode(const EntryRecord& entry);
QString trainingEvaluationText(int code);  // "↑", "→", "↓", "良", "降"; empty otherwise
// The service's mark of a code: "0" ◎, "1" ○, "2" ▲, "3" △, "4" ×, "9" 消, else "　".
QString serviceMarkText(const QString& code);
QString serviceMarkText(char code);
// Sex and age padded to 6 bytes, then the coat colour padded to 6 bytes.
QString composeRunnerProfileText(const EntryRecord& entry, const HorseRecord& horse);

// Where the past-performance rows find the service's comments on the runs: the day's
// comment file, indexed once per loaded day, or, while the index database is connected,
// its comment table (the file is then not consulted). With neither, no run has a comment.
struct PastPerformanceSources {
    const CommentIndex* comments = nullptr;
    StoredCommentLookup storedComments;
    std::function<void(const QString&)> showMessage;  // the comment table's error message
};

// Evaluates race raceIndex (0 ≤ raceIndex < raceCount) under profile and makes it the
// current race of the store (currentRace and the runner slice are written); the marks
// and the runners' profile texts are the result's. Run dates that are not given count as
// today. Each runner's past-performance row is built on the way (comments from sources).
// The recommended bets come without their recommendationText (see RaceEvaluation::Bets).
//
// A runner count (of this race or of a race before it, which places the slice), a
// training evaluation code or a running-style count of a horse's profile that is not a
// number, or a profile value that is not a number, stops the evaluation with
// ConversionError; the message names the field. The
// store then has the race selected with no marks and no runner profile texts, and the
// caller drops any earlier evaluation result. std::out_of_range for a race index
// outside the day.
RaceEvaluation evaluateRace(RaceDayStore& store, int raceIndex, const CustomProfile& profile,
                            const QDate& today, const PastPerformanceSources& sources = {});

// Confidence of a race from its header facts alone: "A", "B" or "C". Pure.
QString rateConfidence(const RaceDayStore& store, int raceIndex);
// The picture level of a confidence: 1 "A", 2 "B", 3 "C", 0 otherwise.
int confidenceLevelOf(const QString& confidence);

}  // namespace corvane
