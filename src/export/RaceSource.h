#pragma once
// What the exports need of the program: the loaded day, the evaluation of any race
// (which makes it the current race), the open bet-type panels, the rest-day count, messages
// and the progress/cancel interface. The session implements it; tests can too.

#include "analysis/RaceEvaluation.h"
#include "analysis/RecommendedBets.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "racedata/RaceDayStore.h"

#include <QString>

#include <functional>

namespace corvane {

class RaceSource {
public:
    virtual ~RaceSource() = default;
    virtual const RaceDayStore& store() const = 0;
    virtual QString dataFolder() const = 0;
    // A runner whose last run lies more than this many days back counts as rested.
    virtual int restDays() const = 0;
    virtual const DeploySettings& deploy() const = 0;
    // The race shown now (-1 when none).
    virtual int currentRace() const = 0;
    // The evaluation of the race shown now; nullptr when none (or it stopped).
    virtual const RaceEvaluation* currentEvaluation() const = 0;
    // Evaluates race r and makes it the current race, with the recommendation text
    // composed for the open panels; nullptr when the evaluation stopped (its message
    // has been shown).
    virtual const RaceEvaluation* evaluate(int raceIndex) = 0;
    virtual OpenBetPanels openPanels() const = 0;
    virtual void showMessage(const QString& message) = 0;
    virtual Progress& progress() = 0;
    // The cancel flag of bulk work: cleared at the start of each bulk operation.
    virtual void clearCancel() = 0;
    virtual bool cancelRequested() = 0;
};

// A bulk export's walk over the races of the day: remembers the current race, clears
// the cancel flag, evaluates each race in turn (perRace gets the race index and its
// evaluation; a race whose evaluation stopped is skipped), advances the gauge, lets
// pending events run and stops when cancel is requested; at the end the remembered
// race is evaluated again. Returns false when it was cancelled.
bool forEachRace(RaceSource& source, const std::function<void(int raceIndex, const RaceEvaluation&)>& perRace);

}  // namespace corvane
