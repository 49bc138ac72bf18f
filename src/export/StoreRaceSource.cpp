#include "export/StoreRaceSource.h"

#include "base/Clock.h"
#include "base/TextHelpers.h"

#include <stdexcept>

namespace corvane {

StoreRaceSource::StoreRaceSource(RaceDayStore& store, QString dataFolder, const DeploySettings& deploy,
                                 Progress& progress)
    : store_(store), dataFolder_(std::move(dataFolder)), deploy_(deploy), progress_(progress)
{
}

const RaceEvaluation* StoreRaceSource::evaluate(int raceIndex)
{
    evaluation_.reset();
    lastRace_ = raceIndex;
    try {
        RaceEvaluation ev = evaluateRace(store_, raceIndex, profile_, today_.value_or(today()), sources_);
        ev.bets.recommendationText = composeRecommendationText(ev.bets, openPanels());
        evaluation_ = std::move(ev);
    } catch (const ConversionError& e) {
        showMessage(e.message());
    } catch (const std::out_of_range&) {
        return nullptr;
    }
    return currentEvaluation();
}

OpenBetPanels StoreRaceSource::openPanels() const
{
    return panels_.value_or(openBetPanelsOf(frameIsOpen()));
}

void StoreRaceSource::showMessage(const QString& message)
{
    if (sink_)
        sink_(message);
    else
        messages_ << message;
}

}  // namespace corvane
