#pragma once
// A generated season with planted outcomes: three days of three venues with twelve
// races each. The races of day 0 that have a ◎ (as the evaluation under the standard
// profile gives it, evaluated here on the day's own files) are the planted ones: in the
// first seven ◎ wins, in the next thirteen ◎ finishes fourth; the rest of the field
// finishes in horse-number order, popularity = horse number. Day 1 carries the results
// (day 2 what did not fit). No other race of the season gets a result, and one runner
// of day 1's first race has a training code that is not a digit, so that race's
// evaluation stops. The figures a backtest must give are counted here, from the
// evaluation and the plan alone.

#include <QDate>
#include <QString>
#include <QStringList>

namespace corvane::test {

struct PlantedSeason {
    QString folder;           // the archives
    int races = 0;            // races of the season
    int planted = 0;          // races with a planted result (20)
    int topWins = 0;          // of them, ◎ won (7)
    int topNotFavourite = 0;  // ◎ whose popularity is not 1 (its horse number is not 1)
    int topNotFavouriteWins = 0;
    int winBetHits = 0;  // races whose 単勝 proposal names the winner
    int stopped = 1;     // races whose evaluation stops on bad data
    QDate firstDay, lastDay;
    QString error;  // empty when the season was written
};

inline constexpr int kPlantedRaces = 20;
inline constexpr int kPlantedTopWins = 7;

PlantedSeason writePlantedSeason(const QString& folder);

}  // namespace corvane::test
