#include "export/StoreRaceSource.h"

#include "base/Clock.h"
#include "base/TextHelpers.h"

#include <algorithm>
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
    if (!keepEvaluations_) {
        keptKey_.reset();
        kept_.clear();
        evaluation_ = evaluateAfresh(raceIndex, nullptr);
        return currentEvaluation();
    }
    dropStaleEvaluations();
    const auto r = static_cast<std::size_t>(raceIndex);
    if (raceIndex >= 0 && r < kept_.size() && kept_[r]) {
        store_.selectRace(raceIndex);  // as the evaluation does: the race becomes current
        evaluation_ = kept_[r];
        return currentEvaluation();
    }
    bool keep = false;
    evaluation_ = evaluateAfresh(raceIndex, &keep);
    if (keep && r < kept_.size())
        kept_[r] = evaluation_;
    return currentEvaluation();
}

std::shared_ptr<const RaceEvaluation> StoreRaceSource::evaluateAfresh(int raceIndex, bool* keep)
{
    // A message on the way (the comment table could not be read) makes the evaluation
    // one not to keep: the next one tries again. An evaluation that stopped is not kept
    // either, so its message is shown again each time.
    bool messageShown = false;
    PastPerformanceSources sources = sources_;
    if (sources_.showMessage) {
        sources.showMessage = [this, &messageShown](const QString& m) {
            messageShown = true;
            sources_.showMessage(m);
        };
    }
    try {
        ++evaluationsMade_;
        auto ev = std::make_shared<RaceEvaluation>(
            evaluateRace(store_, raceIndex, profile_, today_.value_or(today()), sources));
        ev->bets.recommendationText = composeRecommendationText(ev->bets, openPanels());
        if (keep)
            *keep = !messageShown;
        return ev;
    } catch (const ConversionError& e) {
        showMessage(e.message());
    } catch (const std::out_of_range&) {
    }
    return nullptr;
}

StoreRaceSource::EvaluationKey StoreRaceSource::currentKey() const
{
    EvaluationKey key;
    key.dayGeneration = dayGeneration_;
    key.headerLines = store_.headerLines;
    key.entryLines = store_.entryLines;
    key.horseLines = store_.horseLines;
    key.races = store_.races;
    key.raceCount = store_.raceCount;
    key.profile = profile_;
    key.today = today_.value_or(today());
    key.panels = openPanels();
    return key;
}

bool StoreRaceSource::isKeyOfStore(const EvaluationKey& key) const
{
    // The key holds the store's lists, so the store cannot write to them without making
    // copies of its own: the same data means the same lines.
    const auto same = [](const auto& held, const auto& now) {
        return held.constData() == now.constData() && held.size() == now.size();
    };
    return key.dayGeneration == dayGeneration_ && same(key.headerLines, store_.headerLines)
           && same(key.entryLines, store_.entryLines) && same(key.horseLines, store_.horseLines)
           && same(key.races, store_.races) && key.raceCount == store_.raceCount && key.profile == profile_
           && key.today == today_.value_or(today()) && key.panels == openPanels();
}

void StoreRaceSource::dropStaleEvaluations()
{
    if (keptKey_ && isKeyOfStore(*keptKey_))
        return;
    keptKey_ = currentKey();
    kept_.assign(static_cast<std::size_t>(std::max(0, store_.raceCount)), nullptr);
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
