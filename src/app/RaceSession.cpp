#include "app/RaceSession.h"

#include "analysis/ProfileFile.h"
#include "export/StoreRaceSource.h"
#include "base/AppPaths.h"
#include "base/Clock.h"
#include "racedata/DayFiles.h"
#include "base/TextHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {
namespace {

// The loader's progress: the caller's gauge, with the session's cancel flag.
class SessionProgress : public Progress {
public:
    SessionProgress(Progress& inner, const bool& cancel) : inner_(inner), cancel_(cancel) {}
    void setProgress(int percent, const QString& text) override { inner_.setProgress(percent, text); }
    bool cancelRequested() override { return cancel_ || inner_.cancelRequested(); }
    void processEvents() override { inner_.processEvents(); }
private:
    Progress& inner_;
    const bool& cancel_;
};

// The session's day as a race source: evaluations under the active profile with the
// session's comment sources, and the session's cancel flag.
class SessionRaceSource : public StoreRaceSource {
public:
    SessionRaceSource(RaceSession& session, RaceDayStore& store, const QString& dataFolder, const Settings& settings,
                      const DeploySettings& deploy, Progress& progress)
        : StoreRaceSource(store, dataFolder, deploy, progress), session_(session), settings_(settings)
    {
    }
    int restDays() const override { return settings_.gKyuyoDays; }
    void clearCancel() override
    {
        StoreRaceSource::clearCancel();
        session_.clearCancel();
    }
protected:
    std::array<int, kBetPanelCount> frameIsOpen() const override { return settings_.FrameIsOpen; }

private:
    RaceSession& session_;
    const Settings& settings_;
};

}  // namespace

RaceSession::RaceSession(SessionView& view, Progress& progress, SessionOptions options)
    : view_(view), progress_(progress), options_(std::move(options)),
      cipher_(std::make_unique<CredentialCipher>(deploy_.CredentialKeyText)),
      indexDb_(std::make_unique<IndexDatabase>([this](const QString& m) { view_.showMessage(m); })),
      cancelAwareProgress_(std::make_unique<SessionProgress>(progress, cancelRequested_))
{
}

RaceSession::~RaceSession() = default;  // the index database closes quietly if still open

bool RaceSession::start(const QStringList& arguments)
{
    dataFolder_ = ResolveDataFolder(options_.dataFolderOverride);
    if (dataFolder_.isEmpty()) {
        view_.showMessage(QString::fromUtf8("データフォルダを決められません（ホームフォルダが見つかりません）。"));
        return false;
    }
    if (!CreateDataFolders(dataFolder_)) {
        view_.showMessage(QString::fromUtf8("データフォルダを作成できません: ") + dataFolder_);
        return false;
    }

    QStringList deployWarnings;
    deploy_ = options_.deploySettingsFiles.isEmpty()
                  ? LoadDeploySettings(&deployWarnings)
                  : LoadDeploySettings(options_.deploySettingsFiles, &deployWarnings);
    for (const QString& w : deployWarnings)
        view_.showMessage(w);
    cipher_->setKeyText(deploy_.CredentialKeyText);

    developerMode_ = ReadDeveloperMode(options_.programFolder, options_.configFolder);

    settingsPath_ = options_.settingsStorePath.isEmpty() ? SettingsStorePath() : options_.settingsStorePath;
    QList<SettingsWarning> warnings;
    settings_ = LoadSettings(settingsPath_, *cipher_, dataFolder_, &warnings);
    for (const SettingsWarning& w : warnings)
        view_.showMessage(w.key + QStringLiteral(": ") + w.message);

    recent_.setPath(dataFolder_ + QLatin1String(RecentFiles::kFileName));
    recent_.setLength(settings_.HistoryNum);
    QString recentError;
    if (!recent_.load(&recentError))
        view_.showMessage(recentError);
    view_.recentFilesChanged();

    // The index database; a failure has shown its message and the start goes on
    // (comments then come from the comment file).
    indexDb_->ConnectIndexDatabase(dataFolder_, deploy_);

    auto source = std::make_unique<SessionRaceSource>(*this, store_, dataFolder_, settings_, deploy_,
                                                      *cancelAwareProgress_);
    source->setMessageSink([this](const QString& m) { view_.showMessage(m); });
    source->setBachuSources(bachuSources(&commentIndex_));
    source_ = std::move(source);

    // The profile menu from Custom/Names and the files found; the marked one applied.
    profileMenu_ = ProfileMenu::Load(settings_.CustomNames, settings_.CustomChecked, dataFolder_);
    ApplyProfile(profileMenu_.marked());

    bool loadedFromArgument = false;
    if (!arguments.isEmpty())
        loadedFromArgument = OpenArchive(arguments.first()).ok() && dayLoaded_;

    if (!loadedFromArgument && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHeaderFile))
        && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHorseFile))) {
        const ReadDayResult r = ReadDay(store_, dataFolder_);
        if (!r.error.isEmpty())
            view_.showMessage(r.error);
        if (r.dayRead && store_.RaceCount > 0)
            dayRead();
    }
    return true;
}

bool RaceSession::stop()
{
    settings_.CustomNames = profileMenu_.entries();
    settings_.CustomChecked = profileMenu_.marked();
    QString error;
    QList<SettingsWarning> warnings;
    const bool saved = SaveSettings(settingsPath_, settings_, *cipher_, &error, &warnings);
    for (const SettingsWarning& w : warnings)
        view_.showMessage(w.key + QStringLiteral(": ") + w.message);
    if (!saved)
        view_.showMessage(error);
    const bool closed = indexDb_->DisconnectIndexDatabase();
    return saved && closed;
}

ArchiveLoader& RaceSession::loader()
{
    if (!loader_) {
        ArchiveHooks hooks;
        hooks.showMessage = [this](const QString& m) { view_.showMessage(m); };
        hooks.recentFilesChanged = [this] { view_.recentFilesChanged(); };
        hooks.showFirstRace = [this] { dayRead(); };
        hooks.setTitle = [this](const QString& t) { view_.setTitle(t); };
        hooks.storeDayIndices = [this](const QString&) { storeDayIndices(); };
        hooks.storeComments = [this](const QString& archiveName) { storeComments(archiveName); };
        loader_ = std::make_unique<ArchiveLoader>(store_, dataFolder_, recent_, *cancelAwareProgress_,
                                                  std::move(hooks));
    }
    return *loader_;
}

LoadOutcome RaceSession::OpenArchive(const QString& path)
{
    return loader().OpenArchive(path);
}

LoadOutcome RaceSession::LoadArchive(const QString& path)
{
    return loader().LoadArchive(path);
}

int RaceSession::BulkLoad(const QString& folder)
{
    clearCancel();
    return loader().BulkLoad(folder, QLatin1String(kApplicationTitle));
}

BachuSources RaceSession::bachuSources(const CommentIndex* comments)
{
    BachuSources sources;
    sources.comments = comments;
    sources.storedComments = indexDb_->commentLookup();
    sources.showMessage = [this](const QString& m) { view_.showMessage(m); };
    return sources;
}

StoreCallbacks RaceSession::storeCallbacks()
{
    const auto profile = std::make_shared<CustomProfile>(activeProfile());

    StoreCallbacks c;
    // The stored rows need the run indices, surfaces, dates and summaries, not the run
    // comments: the evaluation runs without comment sources.
    c.showRace = [this, profile](int raceIndex) -> std::optional<QList<TBachu>> {
        try {
            return EvaluateRace(store_, raceIndex, *profile, Today()).Bachu;
        } catch (const ConversionError& e) {
            view_.showMessage(e.message());
            return std::nullopt;
        }
    };
    c.showRememberedRace = [this, profile](int raceIndex) {
        if (!store_.isRaceIndexValid(raceIndex))
            return;
        try {
            EvaluateRace(store_, raceIndex, *profile, Today());
        } catch (const ConversionError&) {
            store_.selectRace(raceIndex);  // its message was shown when the race was stored
        }
    };
    return c;
}

void RaceSession::storeDayIndices()
{
    if (!indexDb_->DatabaseConnected())
        return;
    clearCancel();
    indexDb_->StoreDayIndices(store_, storeCallbacks(), *cancelAwareProgress_);
}

void RaceSession::storeComments(const QString& archiveName)
{
    if (!indexDb_->DatabaseConnected())
        return;
    clearCancel();
    indexDb_->StoreComments(store_, archiveName, storeCallbacks(), *cancelAwareProgress_);
}

void RaceSession::dayRead()
{
    dayLoaded_ = store_.RaceCount > 0;
    commentIndex_ = CommentIndex(store_.CommentLines);
    if (dayLoaded_)
        ShowRace(0);
}

bool RaceSession::ShowRace(int raceIndex)
{
    if (!source_ || !store_.isRaceIndexValid(raceIndex))
        return false;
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
    return *source_;
}

const CustomProfile& RaceSession::activeProfile() const
{
    static const CustomProfile standard;
    return source_ ? static_cast<const StoreRaceSource&>(*source_).profile() : standard;
}

ProfileApplyOutcome RaceSession::ApplyProfile(const QString& name)
{
    const ProfileApplyOutcome outcome = corvane::ApplyProfile(dataFolder_, name);
    profileMenu_.mark(name);
    if (!outcome.applied) {
        view_.showMessage(outcome.message);
        return outcome;
    }
    static_cast<StoreRaceSource&>(*source_).setProfile(outcome.profile);
    profileStatus_ = outcome.statusText;
    if (dayLoaded_ && store_.isRaceIndexValid(store_.CurrentRace) && currentEvaluation())
        ShowRace(store_.CurrentRace);
    return outcome;
}

}  // namespace corvane
