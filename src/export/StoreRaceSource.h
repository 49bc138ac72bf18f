#pragma once
// A RaceSource over a store and a profile: evaluates races with evaluateRace and
// composes the recommendation text for the open panels. The session builds on it;
// tests and tools use it directly.
//
// Each race is evaluated once and its evaluation kept: the race card, the horse
// detail, every export, print and command of the day reuse it. What an evaluation
// depends on is its key: the day (the store's lines and race texts, and the comment
// sources), the profile's values, today's date and the open panels (the
// recommendation text). Every evaluate() first compares the key with the one the kept
// evaluations were made under and drops them all when any part differs; that is the
// one place where they are dropped. The store's lines are held (shared, not copied)
// while evaluations are kept, so a store whose lines are replaced or written to no
// longer shares them and counts as another day, whoever changed it. A change of what
// the comment sources answer cannot be seen: dayChanged() says so (new sources do too).

#include "analysis/CustomProfile.h"
#include "export/RaceSource.h"
#include "racecard/RaceCard.h"

#include <QDate>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class StoreRaceSource : public RaceSource {
public:
    StoreRaceSource(RaceDayStore& store, QString dataFolder, const DeploySettings& deploy, Progress& progress);

    void setProfile(const CustomProfile& profile) { profile_ = profile; }
    const CustomProfile& profile() const { return profile_; }
    // Panels; by default from frameIsOpen() (every panel open).
    void setOpenPanels(std::optional<OpenBetPanels> panels) { panels_ = panels; }
    void setRestDays(int days) { restDays_ = days; }
    // Other comment sources: no kept evaluation is of them.
    void setPastPerformanceSources(PastPerformanceSources sources)
    {
        sources_ = std::move(sources);
        dayChanged();
    }
    void setMessageSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
    // Today's date for the evaluation; by default the program's clock.
    void setToday(std::optional<QDate> today) { today_ = today; }
    // The store holds another day, or the day's comments were read or stored anew: the
    // kept evaluations are dropped at the next evaluate().
    void dayChanged() { ++dayGeneration_; }
    // Whether evaluations are kept (the default). Without, every evaluate() evaluates
    // afresh, as the reference of the tests and benchmarks.
    void setKeepEvaluations(bool keep) { keepEvaluations_ = keep; }
    // How many times a race was evaluated (not served from the kept evaluations).
    int evaluationsMade() const { return evaluationsMade_; }

    const RaceDayStore& store() const override { return store_; }
    QString dataFolder() const override { return dataFolder_; }
    int restDays() const override { return restDays_; }
    const DeploySettings& deploy() const override { return deploy_; }
    int currentRace() const override { return evaluation_ ? evaluation_->raceIndex : lastRace_; }
    const RaceEvaluation* currentEvaluation() const override { return evaluation_.get(); }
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
    // Everything an evaluation depends on (see the top of this file).
    struct EvaluationKey {
        quint64 dayGeneration = 0;
        QList<QByteArray> headerLines;
        QList<QByteArray> entryLines;
        QList<QByteArray> horseLines;
        QList<RaceTexts> races;
        int raceCount = 0;
        CustomProfile profile;
        QDate today;
        OpenBetPanels panels{};
    };
    EvaluationKey currentKey() const;
    bool isKeyOfStore(const EvaluationKey& key) const;
    // Drops the kept evaluations when the key they were made under is not the current one.
    void dropStaleEvaluations();
    // Evaluates the race; *keep (when given) tells whether the result may be kept.
    std::shared_ptr<const RaceEvaluation> evaluateAfresh(int raceIndex, bool* keep);

    RaceDayStore& store_;
    QString dataFolder_;
    const DeploySettings& deploy_;
    Progress& progress_;
    CustomProfile profile_;
    std::optional<OpenBetPanels> panels_;
    PastPerformanceSources sources_;
    std::function<void(const QString&)> sink_;
    std::optional<QDate> today_;
    std::shared_ptr<const RaceEvaluation> evaluation_;  // the current race's
    std::optional<EvaluationKey> keptKey_;
    std::vector<std::shared_ptr<const RaceEvaluation>> kept_;  // by race index; null: not kept
    quint64 dayGeneration_ = 0;
    bool keepEvaluations_ = true;
    int evaluationsMade_ = 0;
    int lastRace_ = -1;
    int restDays_ = kDefaultRestDays;
    bool cancel_ = false;
    QStringList messages_;
};

}  // namespace corvane
