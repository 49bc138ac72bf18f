#pragma once
// A backtest: every race day of a folder of archives evaluated under one or several
// profiles, with "today" set to each day's race date, and the predictions held against
// the results that the later days carry in their runners' past-run blocks (a runner's
// finishing position and popularity for that date, venue, meeting, day and race).
//
// Nothing is written to the user's data folder or index database: each archive (with
// its companion comment archive) is loaded by the archive loader into a temporary data
// folder of its own and read into memory. The days are loaded and evaluated on a pool of
// threads, one day at a time per thread; the figures are gathered afterwards in date
// order, so they are the same whatever the number of threads.

#include "analysis/CustomProfile.h"
#include "backtest/BacktestFigures.h"
#include "base/Progress.h"
#include "racedata/LhaArchive.h"

#include <QDate>
#include <QList>
#include <QString>

namespace corvane {

struct BacktestOptions {
    QString folder;                 // the archives: "*.lzh" of this folder (not below it)
    QList<CustomProfile> profiles;  // evaluated side by side; empty = the standard profile
    QDate from, to;                 // the days evaluated (inclusive); invalid = no bound
    int threads = 0;                // 0 = backtestThreadCount()
    lha::Limits limits;             // what an archive may unpack to
};

// The environment variable that sets the number of threads when the options do not.
inline constexpr const char kBacktestThreadsVariable[] = "CORVANE_BACKTEST_THREADS";
// CORVANE_BACKTEST_THREADS when it is a positive number, else the cores of the machine.
int backtestThreadCount();

// Runs the backtest. Progress is reported from the calling thread (percent of the days
// loaded and evaluated); a cancel request stops the pool after the days under way and
// gives a result marked cancelled. A folder that cannot be read gives no days.
BacktestResult runBacktest(const BacktestOptions& options, Progress& progress);

}  // namespace corvane
