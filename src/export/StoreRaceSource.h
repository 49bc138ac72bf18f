#pragma once
// A RaceSource over a store and a profile: evaluates races with evaluateRace and
// composes the recommendation text for the open panels. The session builds on it;
// tests and tools use it directly.

#include "analysis/CustomProfile.h"
#include "export/RaceSource.h"
#include "racecard/RaceCard.h"

#include <QDate>

#include <optional>

namespace corvane {

class StoreRaceSource : public RaceSource {
public:
    StoreRaceSource(RaceDayStore& store, QString dataFolder, const DeploySettings& deploy, Progress& progress);

    void setProfile(const CustomProfile& profile) { profile_ = profile; }
    const CustomProfile& profile() const { return profile_; }
    // Panels; by default from frameIsOpen() (every panel open).
    void setOpenPanels(std::optional<OpenBetPanels> panels) { panels_ = panels; }
    void setRestDays(int days) { restDays_ = days; }
    void setPastPerformanceSources(PastPerformanceSources sources) { sources_ = std::move(sources); }
    void setMessageSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
    // Today's date for the evaluation; by default the program's clock.
    void setToday(std::optional<QDate> today) { today_ = today; }

    const RaceDayStore& store() const override { return store_; }
    QString dataFolder() const override { return dataFolder_; }
    int restDays() const override { return restDays_; }
    const DeploySettings& deploy() const override { return deploy_; }
    int currentRace() const override { return evaluation_ ? evaluation_->raceIndex : lastRace_; }
    const RaceEvaluation* currentEvaluation() const override { return evaluation_ ? &*evaluation_ : nullptr; }
    const RaceEvaluation* evaluate(int raceIndex) override;
    OpenBetPanels openPanels() const override;
    void showMessage(const QString& message) override;
    Progress& progress() override { return progress_; }
    void clearCancel() override { cancel_ = false; }
    bool cancelRequested() override { return cancel_ || progress_.cancelRequested(); }
    void requestCancel() { cancel_ = true; }

    // The last messages shown (when no sink is set).
    const QStringList& messages() const { return messages_; }

protected:
    // The open/closed state of the six bet-type panels (1 open) when no panels are set.
    virtual std::array<int, kBetPanelCount> frameIsOpen() const { return {1, 1, 1, 1, 1, 1}; }

private:
    RaceDayStore& store_;
    QString dataFolder_;
    const DeploySettings& deploy_;
    Progress& progress_;
    CustomProfile profile_;
    std::optional<OpenBetPanels> panels_;
    PastPerformanceSources sources_;
    std::function<void(const QString&)> sink_;
    std::optional<QDate> today_;
    std::optional<RaceEvaluation> evaluation_;
    int lastRace_ = -1;
    int restDays_ = kDefaultRestDays;
    bool cancel_ = false;
    QStringList messages_;
};

}  // namespace corvane
