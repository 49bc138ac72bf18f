/*
 * Maps each race onto its slice of the day's flat runner lines by summing the runner counts of the
 * races before it.
 */
#include "racedata/RaceDayStore.h"

#include "base/TextHelpers.h"

namespace corvane {

int RaceDayStore::runnerCount(int raceIndex) const
{
    if (raceIndex < 0 || raceIndex >= races.size())
        return 0;
    return qMax(0, toIntOrZero(races.at(raceIndex).runnerCountText));
}

int RaceDayStore::firstRunner(int raceIndex) const
{
    int first = 0;
    for (int q = 0; q < raceIndex && q < races.size(); ++q)
        first += runnerCount(q);
    return first;
}

void RaceDayStore::selectRace(int raceIndex)
{
    currentRace = raceIndex;
    firstRunnerLine = firstRunner(raceIndex);
    // With no runners, last is first minus 1, so a first-to-last loop does nothing.
    lastRunnerLine = firstRunnerLine + runnerCount(raceIndex) - 1;
}

}  // namespace corvane
