#include "racedata/RaceDayStore.h"

#include "base/TextHelpers.h"

namespace corvane {

int RaceDayStore::runnerCount(int raceIndex) const
{
    if (raceIndex < 0 || raceIndex >= Races.size())
        return 0;
    return qMax(0, ToIntOrZero(Races.at(raceIndex).RunnerCountText));
}

int RaceDayStore::firstRunner(int raceIndex) const
{
    int first = 0;
    for (int q = 0; q < raceIndex && q < Races.size(); ++q)
        first += runnerCount(q);
    return first;
}

void RaceDayStore::selectRace(int raceIndex)
{
    CurrentRace = raceIndex;
    FirstRunnerLine = firstRunner(raceIndex);
    LastRunnerLine = FirstRunnerLine + runnerCount(raceIndex) - 1;
}

}  // namespace corvane
