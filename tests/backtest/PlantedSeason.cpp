/*
 * Writes a season in which the finishing orders are chosen from the program's own evaluation, and
 * counts the expected figures along the way. The results callback renders day 0 to a temporary
 * folder, reads it back and evaluates each race, so that it knows the ◎ before it decides where
 * that horse finishes. The edit callback then damages one record of day 1. Both run inside
 * writeSeason(), and the results callback fills the returned season by reference.
 */
#include "PlantedSeason.h"

#include "DayGenerator.h"
#include "DayOutput.h"
#include "RecordWriter.h"
#include "Season.h"

#include "analysis/RaceEvaluation.h"
#include "racedata/DayFiles.h"
#include "racedata/RaceDayStore.h"

#include <QTemporaryDir>

namespace corvane::test {

PlantedSeason writePlantedSeason(const QString& folder)
{
    PlantedSeason season;
    season.folder = folder;
    wuxgen::SeasonOptions options;
    options.seed = 4242;
    options.days = 3;
    options.start = QDate(2026, 4, 4);
    options.results = [&season](const wuxgen::DayModel& day, int dayIndex) {
        season.races += int(day.races.size());
        if (!season.firstDay.isValid())
            season.firstDay = day.date;
        // Overwritten on each call, so it ends as the last day only because the days arrive in
        // order.
        season.lastDay = day.date;
        QList<wuxgen::RaceResult> results;
        if (dayIndex != 0)
            return results;
        QTemporaryDir files;
        const wuxgen::OutputResult written = wuxgen::writeDayFiles(wuxgen::renderDay(day), {.comments = false},
                                                                   files.path());
        RaceDayStore store;
        if (!written.ok || !readDay(store, files.path() + u'/').dayRead) {
            season.error = QStringLiteral("day 0 cannot be read back");
            return results;
        }
        for (int r = 0; r < store.raceCount && season.planted < kPlantedRaces; ++r) {
            const RaceEvaluation ev = evaluateRace(store, r, CustomProfile{}, day.date);
            const int top = ev.markedHorseNumbers[0];
            if (top == 0 || !ev.dataSufficient)
                continue;
            // Read before planted is incremented, so the counts 0 to 6 give the seven wins.
            const bool topWins = season.planted < kPlantedTopWins;
            QList<int> order;
            for (const RunnerEvaluation& runner : ev.runners)
                if (runner.horseNumber != top)
                    order << runner.horseNumber;
            // Index 3 is fourth place: with ◎ 5 and the others 1, 2, 3, 4 the order becomes 1, 2,
            // 3, 5, 4.
            order.insert(topWins ? 0 : std::min<qsizetype>(3, order.size()), top);
            ++season.planted;
            season.topWins += topWins ? 1 : 0;
            if (top != 1) {
                ++season.topNotFavourite;
                season.topNotFavouriteWins += topWins ? 1 : 0;
            }
            // Whole list items are compared, so winner 1 is not found in a pick of 11.
            if (ev.bets.winPick.split(u',').contains(QString::number(order.first())))
                ++season.winBetHits;
            // The index r serves both the store and the model, which must hold the races in the
            // same order.
            results += wuxgen::resultsInOrder(day.races.at(r), order);
        }
        return results;
    };
    // Training block 3's evaluation byte (entry byte 566) of the first runner of day 1.
    options.edit = [](wuxgen::DayFiles& files, int dayIndex) {
        if (dayIndex == 1 && !files.entry.isEmpty())
            files.entry[0][565] = 'x';
    };
    const wuxgen::OutputResult written = wuxgen::writeSeason(options, folder);
    if (!written.ok)
        season.error = written.error;
    return season;
}

}  // namespace corvane::test
