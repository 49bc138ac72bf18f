#pragma once
// The figures of a backtest: for each profile, how its predictions of a season of race
// days fared against the results that the later days' past-run blocks carry. Plain
// counts (rates are derived where they are shown), so that figures add up, compare
// exactly and can be shown by a window, printed as a table or written as JSON.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace corvane {

// How often a group of runners finished first, in the first two and in the first three.
struct PlacingCounts {
    int runners = 0;
    int win = 0;
    int top2 = 0;
    int top3 = 0;
    void add(int finish)
    {
        ++runners;
        win += finish == 1 ? 1 : 0;
        top2 += finish >= 1 && finish <= 2 ? 1 : 0;
        top3 += finish >= 1 && finish <= 3 ? 1 : 0;
    }
    bool operator==(const PlacingCounts&) const = default;
};

// The races of one group (a confidence level, a surface, ...) and how their ◎ fared.
struct RaceGroupCounts {
    int races = 0;
    PlacingCounts top;  // ◎ of these races
    bool operator==(const RaceGroupCounts&) const = default;
};

// The seven bet types in the order of the bet-type panels.
inline constexpr int kBacktestBetTypeCount = 7;
inline constexpr std::array<const char*, kBacktestBetTypeCount> kBacktestBetTypeNames = {
    "単勝", "複勝", "馬連", "馬単", "ワイド", "3連複", "3連単",
};

// Races with a proposal of a bet type, and those where one of its combinations hit.
struct BetHitCounts {
    int races = 0;
    int hit = 0;
    int combinations = 0;  // single combinations proposed
    bool operator==(const BetHitCounts&) const = default;
};

// The running totals after one race day, for the chart over time.
struct BacktestDayPoint {
    QDate date;
    int races = 0;    // races of the season used up to this day
    int topWins = 0;  // ◎ wins up to this day
    int topTop3 = 0;  // ◎ in the first three up to this day
    bool operator==(const BacktestDayPoint&) const = default;
};

// Why races and runners were left out (keys below).
inline constexpr const char kLeftOutWinnerUnknown[] = "winner_never_seen_again";
inline constexpr const char kLeftOutEvaluationStopped[] = "evaluation_stopped_by_bad_data";
inline constexpr const char kLeftOutRunnerUnknown[] = "runner_never_seen_again";
inline constexpr const char kLeftOutScratched[] = "scratched";

struct ProfileFigures {
    QString profile;  // the profile's name ("標準" for the standard one)

    int races = 0;                      // races used: evaluated, and the result of their winner known
    int runners = 0;                    // runners of those races whose placing is known
    QMap<QString, int> racesLeftOut;    // reason → races
    QMap<QString, int> runnersLeftOut;  // reason → runners of the races used

    PlacingCounts top;     // ◎
    PlacingCounts second;  // ○
    PlacingCounts third;   // ▲
    PlacingCounts rank1;   // the runner ranked first by overall index

    QMap<QString, RaceGroupCounts> byConfidence;  // "A", "B", "C", "none" (data not sufficient)
    QMap<QString, RaceGroupCounts> bySurface;     // "芝", "ダ", "障"
    QMap<QString, RaceGroupCounts> byDistance;    // "-1400", "1401-1800", "1801-2200", "2201-"
    QMap<QString, RaceGroupCounts> byRunners;     // "-8", "9-12", "13-16", "17-"

    std::array<BetHitCounts, kBacktestBetTypeCount> bets{};  // in kBacktestBetTypeNames order

    PlacingCounts topNotFavourite;  // ◎ that was not the most popular runner

    // Calibration: the runners of each overall rank (index 0 = rank 1) and their wins.
    QList<PlacingCounts> byRank;

    QList<BacktestDayPoint> days;  // one point per evaluated race day, in date order

    bool operator==(const ProfileFigures&) const = default;
};

// A race day that could not be used, with the reason and the archive.
struct LeftOutDay {
    QString archive;  // file name
    QString reason;   // the loader's message, or why the day was not used
    bool operator==(const LeftOutDay&) const = default;
};

struct BacktestResult {
    QDate firstDay, lastDay;  // of the days evaluated
    int daysRead = 0;         // race days read (also those outside the period, which give results)
    int daysEvaluated = 0;    // race days inside the period
    QList<LeftOutDay> daysLeftOut;
    QList<ProfileFigures> profiles;  // in the order the profiles were given
    bool cancelled = false;          // stopped on request: nothing is figured

    bool operator==(const BacktestResult&) const = default;
};

// Bands of the groups.
QString distanceBandOf(int metres);
QString runnerBandOf(int runners);

}  // namespace corvane
