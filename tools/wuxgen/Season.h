#pragma once
// A season of generated race days that carry each other's results: the runners of a
// later day have, as their most recent past run, a race of an earlier day of the season
// with the finishing position and popularity decided for it. A backtest reads the
// results back from those past runs, so a test can plant the outcome it wants (◎ wins
// in exactly these races) and know every figure in advance.

#include "DayModel.h"
#include "DayOutput.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace wuxgen {

// How one runner of one race finished.
struct RaceResult {
    QByteArray venueCode;
    int meeting = 1, day = 1, raceNumber = 1;
    QDate date;
    bool turf = true;
    bool jump = false;
    int distance = 1600;
    int runners = 16;
    int horseNumber = 1;
    int finish = 1;      // 1 … runners, or 31 … 35 (fell … excluded)
    int popularity = 1;  // 1 … runners
};

// A finishing order and a popularity order for every race of the day, drawn by seed.
QList<RaceResult> drawResults(const DayModel& day, std::uint64_t seed);

// The results of the race race of the day in the given finishing order (horse numbers,
// winner first; the popularity order is the horse-number order); horses not named get
// no result.
QList<RaceResult> resultsInOrder(const Race& race, const QList<int>& finishingOrder);

// Writes results into the most recent past run of the day's runners that have one, one
// result per runner, in running order. Returns how many results were placed (those
// after them did not fit).
int carryResults(DayModel& day, const QList<RaceResult>& results);

struct SeasonOptions {
    std::uint64_t seed = 1;
    int days = 10;
    QDate start;  // the first day; the days are its weekend days from there on
    int venues = 3;
    int racesPerVenue = 12;
    bool comments = true;
    // The results a generated day's races get (default: drawResults). They are carried by
    // the days after it, as many as their runners hold.
    std::function<QList<RaceResult>(const DayModel& day, int dayIndex)> results;
    // Called with each day's rendered files before they are written (to spoil a line).
    std::function<void(DayFiles& files, int dayIndex)> edit;
};

// The weekend day number index (0, 1, …) from start on: start, then every Saturday and
// Sunday after it.
QDate seasonDate(const QDate& start, int index);

// Generates the season and packs each day's archives into dir (created when missing).
// ok false with the error when a day cannot be written; archives lists what was written.
OutputResult writeSeason(const SeasonOptions& options, const QString& dir);

}  // namespace wuxgen
