/*
 * Runs a working session over one data folder: start reads the settings, connects the index
 * database, builds the race source and shows a first day, and stop saves and disconnects. Archives
 * go through one ArchiveLoader, whose hooks come back here to store the day's indices and comments
 * and to show its first race. Loading, storing and showing all work on the same store_, and they
 * share the cancel flag. While bulkLoading_ is set, showing is put off and a cancel does not break
 * into a store. The source exists only after start has built it.
 */
#include "app/RaceSession.h"

#include "app/BulkLoad.h"
#include "analysis/ProfileFile.h"
#include "export/StoreRaceSource.h"
#include "base/AppPaths.h"
#include "base/Clock.h"
#include "base/Interruption.h"
#include "racedata/DayFiles.h"
#include "base/TextHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {
namespace {

// The loader's progress: the caller's gauge, with the session's cancel flag. A SIGINT
// or SIGTERM to the program cancels too (and stays set: the program is ending).
class SessionProgress : public Progress {
public:
    // The flag is held by reference, so a cancel set later is seen at the next poll; the session
    // must outlive this object.
    SessionProgress(Progress& inner, const bool& cancel) : inner_(inner), cancel_(cancel) {}
    void setProgress(int percent, const QString& text) override { inner_.setProgress(percent, text); }
    bool cancelRequested() override { return cancel_ || interruptionRequested() || inner_.cancelRequested(); }
    void processEvents() override { inner_.processEvents(); }
    void beginBulk(const QString& text) override { inner_.beginBulk(text); }
    void endBulk() override { inner_.endBulk(); }
private:
    Progress& inner_;
    const bool& cancel_;
};

// The session's day as a race source: evaluations under the active profile with the
// session's comment sources, and the session's cancel flag.
class SessionRaceSource : public StoreRaceSource {
public:
    // settings_ is kept by reference, so a changed restDays or frameIsOpen is seen without
    // building the source again.
    SessionRaceSource(RaceSession& session, RaceDayStore& store, const QString& dataFolder, const Settings& settings,
                      const DeploySettings& deploy, Progress& progress)
        : StoreRaceSource(store, dataFolder, deploy, progress), session_(session), settings_(settings)
    {
    }
    int restDays() const override { return settings_.restDays; }
    void clearCancel() override
    {
        StoreRaceSource::clearCancel();
        // SessionProgress reads the session's flag as well, so clearing the base alone would leave
        // an earlier cancel standing.
        session_.clearCancel();
    }
protected:
    std::array<int, kBetPanelCount> frameIsOpen() const override { return settings_.frameIsOpen; }

private:
    RaceSession& session_;
    const Settings& settings_;
};

}  // namespace

// The cipher gets the key text of a default deploy_ here; start replaces it once the deploy
// settings are read.
RaceSession::RaceSession(SessionView& view, Progress& progress, SessionOptions options)
    : view_(view), progress_(progress), options_(std::move(options)),
      cipher_(std::make_unique<CredentialCipher>(deploy_.credentialKeyText)),
      indexDb_(std::make_unique<IndexDatabase>([this](const QString& m) { view_.showMessage(m); })),
      cancelAwareProgress_(std::make_unique<SessionProgress>(progress, cancelRequested_))
{
}

RaceSession::~RaceSession() = default;  // the index database closes quietly if still open

// Returns false only when there is no usable data folder. Later troubles are shown as messages and
// the start goes on, also when no day is found.
bool RaceSession::start(const QStringList& arguments)
{
    dataFolder_ = resolveDataFolder(options_.dataFolderOverride);
    if (dataFolder_.isEmpty()) {
        view_.showMessage(QString::fromUtf8("データフォルダを決められません（ホームフォルダが見つかりません）。"));
        return false;
    }
    if (!createDataFolders(dataFolder_)) {
        view_.showMessage(QString::fromUtf8("データフォルダを作成できません: ") + dataFolder_);
        return false;
    }
    removeStaleStaging(dataFolder_);

    QStringList deployWarnings;
    deploy_ = options_.deploySettingsFiles.isEmpty()
                  ? loadDeploySettings(&deployWarnings)
                  : loadDeploySettings(options_.deploySettingsFiles, &deployWarnings);
    for (const QString& w : deployWarnings)
        view_.showMessage(w);
    // Must come before loadSettings, which is handed this cipher.
    cipher_->setKeyText(deploy_.credentialKeyText);

    developerMode_ = readDeveloperMode(options_.programFolder, options_.configFolder);

    settingsPath_ = options_.settingsStorePath.isEmpty() ? settingsStorePath() : options_.settingsStorePath;
    QList<SettingsWarning> warnings;
    settings_ = loadSettings(settingsPath_, *cipher_, dataFolder_, &warnings);
    for (const SettingsWarning& w : warnings)
        view_.showMessage(w.key + QStringLiteral(": ") + w.message);

    recent_.setPath(dataFolder_ + QLatin1String(RecentFiles::kFileName));
    // The length comes from the settings, so the recent files are set up only after those are
    // loaded.
    recent_.setLength(settings_.historyCount);
    QString recentError;
    if (!recent_.load(&recentError))
        view_.showMessage(recentError);
    view_.recentFilesChanged();

    // The index database; a failure has shown its message and the start goes on
    // (comments then come from the comment file).
    indexDb_->connect(dataFolder_, deploy_);

    auto source = std::make_unique<SessionRaceSource>(*this, store_, dataFolder_, settings_, deploy_,
                                                      *cancelAwareProgress_);
    source->setMessageSink([this](const QString& m) { view_.showMessage(m); });
    // The address of commentIndex_ stays valid across days, because dayRead assigns a new index
    // into the same member.
    source->setPastPerformanceSources(pastPerformanceSources(&commentIndex_));
    source_ = std::move(source);

    // The profile menu from Custom/Names and the files found; the marked one applied.
    profileMenu_ = ProfileMenu::load(settings_.profileNames, settings_.checkedProfile, dataFolder_);
    // Has to follow the assignment of source_, which applyProfile dereferences. No day is loaded
    // yet at this point, so no race is shown by it.
    applyProfile(profileMenu_.marked());

    bool loadedFromArgument = false;
    if (!arguments.isEmpty()) {
        const LoadOutcome opened = openArchive(arguments.first());
        // Both are needed: the archive's day is in place and dayRead found races in it. Otherwise
        // the day already in the data folder is tried below.
        loadedFromArgument = opened.dayInPlace() && dayLoaded_;
    }

    if (!loadedFromArgument && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHeaderFile))
        && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHorseFile))) {
        const ReadDayResult r = readDay(store_, dataFolder_);
        if (!r.error.isEmpty())
            view_.showMessage(r.error);
        // A day without races is left alone: dayRead is not called and dayLoaded_ stays as it was.
        if (r.dayRead && store_.raceCount > 0)
            dayRead();
    }
    return true;
}

bool RaceSession::stop()
{
    // The menu holds the current entries and mark, so they are copied back before the settings are
    // written.
    settings_.profileNames = profileMenu_.entries();
    settings_.checkedProfile = profileMenu_.marked();
    QString error;
    QList<SettingsWarning> warnings;
    const bool saved = saveSettings(settingsPath_, settings_, *cipher_, &error, &warnings);
    for (const SettingsWarning& w : warnings)
        view_.showMessage(w.key + QStringLiteral(": ") + w.message);
    if (!saved)
        view_.showMessage(error);
    // Disconnects also when saving failed; the result is true only if both worked.
    const bool closed = indexDb_->disconnect();
    return saved && closed;
}

// Built at first use because it takes the data folder and limits that start sets. It is kept from
// then on, so the limits are those of the first call.
ArchiveLoader& RaceSession::loader()
{
    if (!loader_) {
        ArchiveHooks hooks;
        hooks.showMessage = [this](const QString& m) { view_.showMessage(m); };
        hooks.recentFilesChanged = [this] { view_.recentFilesChanged(); };
        // A bulk load shows race 0 of the last day read once, at its end.
        hooks.showFirstRace = [this] {
            // bulkLoading_ is read when the hook runs, so the same loader serves single and bulk
            // loads.
            if (bulkLoading_)
                dayReadPending_ = true;
            else
                dayRead();
        };
        hooks.setTitle = [this](const QString& t) { view_.setTitle(t); };
        hooks.storeDayIndices = [this](const QString&) { return storeDayIndices(); };
        hooks.storeComments = [this](const QString& archiveName) { return storeComments(archiveName); };
        loader_ = std::make_unique<ArchiveLoader>(store_, dataFolder_, recent_, *cancelAwareProgress_,
                                                  std::move(hooks));
        // The cast to qint64 comes before the shift: 4096 MB becomes 4294967296 bytes, which a
        // 32-bit int could not hold.
        loader_->setLimits({qint64(deploy_.archiveMemberLimitMb) << 20, qint64(deploy_.archiveTotalLimitMb) << 20});
    }
    return *loader_;
}

LoadOutcome RaceSession::openArchive(const QString& path)
{
    return loader().openArchive(path);
}

LoadOutcome RaceSession::loadArchive(const QString& path)
{
    return loader().loadArchive(path);
}

int RaceSession::bulkLoadOneByOne(const QString& folder)
{
    // A cancel left from an earlier operation would otherwise still stand when this load begins.
    clearCancel();
    return loader().bulkLoad(folder, QLatin1String(kApplicationTitle));
}

// The comments pointer is passed on as it is, so the index it points to must outlive the use of
// the sources.
PastPerformanceSources RaceSession::pastPerformanceSources(const CommentIndex* comments)
{
    PastPerformanceSources sources;
    sources.comments = comments;
    sources.storedComments = indexDb_->commentLookup();
    sources.showMessage = [this](const QString& m) { view_.showMessage(m); };
    return sources;
}

StoreCallbacks RaceSession::storeCallbacks()
{
    // A copy of the profile, shared by both callbacks, so the races of one store are evaluated
    // alike even if another profile is applied while events run.
    const auto profile = std::make_shared<CustomProfile>(activeProfile());

    StoreCallbacks c;
    // The stored rows need the run indices, surfaces, dates and summaries, not the run
    // comments: the evaluation runs without comment sources. In a bulk load a worker has
    // evaluated the day already, the same way.
    const PreparedDayRows* prepared = preparedDay_ && preparedDay_->standsFor(store_) ? preparedDay_ : nullptr;
    // Gives a race's rows, or nullopt when its evaluation stopped. The prepared rows are held by a
    // plain pointer, so these callbacks must not be used after preparedDay_ has gone.
    c.showRace = [this, profile, prepared](int raceIndex) -> std::optional<QList<PastPerformanceRow>> {
        if (prepared && raceIndex < prepared->races.size()) {
            // The worker's evaluation did not move this store, so the race is selected here by
            // hand. A stopped race shows its message now, on this thread.
            store_.selectRace(raceIndex);
            if (!prepared->races.at(raceIndex))
                view_.showMessage(prepared->stopMessages.at(raceIndex));
            return prepared->races.at(raceIndex);
        }
        try {
            return evaluateRace(store_, raceIndex, *profile, today()).pastPerformance;
        } catch (const ConversionError& e) {
            view_.showMessage(e.message());
            return std::nullopt;
        }
    };
    c.showRememberedRace = [this, profile](int raceIndex) {
        // The remembered index may not exist in the day now in the store, for example race 11
        // after a day of fewer races.
        if (!store_.isRaceIndexValid(raceIndex))
            return;
        if (bulkLoading_) {
            store_.selectRace(raceIndex);  // race 0 is shown at the end of the bulk load
            return;
        }
        try {
            // The rows are dropped: the call is made for the race it leaves current in store_.
            // When it raises, the race is at least selected.
            evaluateRace(store_, raceIndex, *profile, today());
        } catch (const ConversionError&) {
            store_.selectRace(raceIndex);  // its message was shown when the race was stored
        }
    };
    return c;
}

// The result may refer to the caller's local object, so it must not be kept beyond the store call.
Progress& RaceSession::storeProgress(Progress& cancelAfterArchive)
{
    return bulkLoading_ ? cancelAfterArchive : *cancelAwareProgress_;
}

// Without a connection the load counts as good unless the database is required; then it is counted
// as a failure and the hook returns false.
bool RaceSession::storeWithoutDatabase()
{
    if (!indexDatabaseRequired_)
        return true;  // the day is stored at a load after the database connects again
    ++storeFailures_;
    return false;
}

bool RaceSession::storeDayIndices()
{
    if (!indexDb_->isConnected())
        return storeWithoutDatabase();
    CancelAfterArchiveProgress cancelAfterArchive(*cancelAwareProgress_);
    // A single load starts with a clean flag, so an old cancel does not stop its store. In a bulk
    // load the flag must stay, since the cancel is hidden from the store and has to be seen after
    // it.
    if (!bulkLoading_)
        clearCancel();
    if (!indexDb_->storeDayIndices(store_, storeCallbacks(), storeProgress(cancelAfterArchive)).failedToStore())
        return true;
    ++storeFailures_;
    return false;
}

bool RaceSession::storeComments(const QString& archiveName)
{
    if (!indexDb_->isConnected())
        return storeWithoutDatabase();
    CancelAfterArchiveProgress cancelAfterArchive(*cancelAwareProgress_);
    if (!bulkLoading_)
        clearCancel();
    if (!indexDb_->storeComments(store_, archiveName, storeCallbacks(), storeProgress(cancelAfterArchive))
             .failedToStore())
        return true;
    // storeFailures_ counts failed passes: this one and storeDayIndices each add their own.
    ++storeFailures_;
    return false;
}

// The order matters: the comment index is replaced and the old evaluations are dropped before race
// 0 is evaluated, or it could be shown with the former day's comments. A day without races clears
// dayLoaded_ and shows nothing.
void RaceSession::dayRead()
{
    dayLoaded_ = store_.raceCount > 0;
    commentIndex_ = CommentIndex(store_.commentLines);
    // Another day or other comments (in the comment file or stored in the database):
    // no evaluation of before is kept.
    if (source_)
        static_cast<StoreRaceSource&>(*source_).dayChanged();
    if (dayLoaded_)
        showRace(0);
}

bool RaceSession::showRace(int raceIndex)
{
    if (!source_ || !store_.isRaceIndexValid(raceIndex))
        return false;
    // Evaluated before the view is told, so the view can ask for the evaluation. It is told even
    // when there is none; only the return value tells the difference.
    const bool evaluated = source_->evaluate(raceIndex) != nullptr;
    view_.raceShown(raceIndex);
    return evaluated;
}

const RaceEvaluation* RaceSession::currentEvaluation() const
{
    return source_ ? source_->currentEvaluation() : nullptr;
}

RaceSource& RaceSession::raceSource()
{
    // Call only after start has built the source; there is no null check here.
    return *source_;
}

const CustomProfile& RaceSession::activeProfile() const
{
    // Static, so the reference returned before start has built a source stays valid.
    static const CustomProfile standard;
    return source_ ? static_cast<const StoreRaceSource&>(*source_).profile() : standard;
}

ProfileApplyOutcome RaceSession::applyProfile(const QString& name)
{
    // The qualified name calls the free function; unqualified it would find this method.
    const ProfileApplyOutcome outcome = corvane::applyProfile(dataFolder_, name);
    // Marked even when applying fails: stop then saves the chosen name, while the profile applied
    // before stays in force.
    profileMenu_.mark(name);
    if (!outcome.applied) {
        view_.showMessage(outcome.message);
        return outcome;
    }
    static_cast<StoreRaceSource&>(*source_).setProfile(outcome.profile);
    profileStatus_ = outcome.statusText;
    // Shows the current race again under the new profile, but only if a day is loaded and an
    // evaluation is at hand; otherwise the profile takes effect at the next showRace.
    if (dayLoaded_ && store_.isRaceIndexValid(store_.currentRace) && currentEvaluation())
        showRace(store_.currentRace);
    return outcome;
}

}  // namespace corvane
