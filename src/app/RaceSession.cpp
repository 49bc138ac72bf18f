#include "app/RaceSession.h"

#include "app/AppPaths.h"
#include "racedata/DayFiles.h"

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

}  // namespace

RaceSession::RaceSession(SessionView& view, Progress& progress, SessionOptions options)
    : view_(view), progress_(progress), options_(std::move(options)),
      cipher_(std::make_unique<CredentialCipher>(deploy_.CredentialKeyText)),
      cancelAwareProgress_(std::make_unique<SessionProgress>(progress, cancelRequested_))
{
}

RaceSession::~RaceSession() = default;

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

    // The index database connects here.

    bool loadedFromArgument = false;
    if (!arguments.isEmpty())
        loadedFromArgument = OpenArchive(arguments.first()).ok() && dayLoaded_;

    if (!loadedFromArgument && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHeaderFile))
        && QFileInfo::exists(dataFolder_ + QLatin1String(dayfiles::kHorseFile))) {
        const ReadDayResult r = ReadDay(store_, dataFolder_);
        if (!r.error.isEmpty())
            view_.showMessage(r.error);
        if (r.dayRead && store_.RaceCount > 0) {
            dayLoaded_ = true;
            ShowRace(0);
        }
    }
    return true;
}

bool RaceSession::stop()
{
    QString error;
    QList<SettingsWarning> warnings;
    const bool saved = SaveSettings(settingsPath_, settings_, *cipher_, &error, &warnings);
    for (const SettingsWarning& w : warnings)
        view_.showMessage(w.key + QStringLiteral(": ") + w.message);
    if (!saved)
        view_.showMessage(error);
    // The index database disconnects here.
    return saved;
}

ArchiveLoader& RaceSession::loader()
{
    if (!loader_) {
        ArchiveHooks hooks;
        hooks.showMessage = [this](const QString& m) { view_.showMessage(m); };
        hooks.recentFilesChanged = [this] { view_.recentFilesChanged(); };
        hooks.showFirstRace = [this] {
            dayLoaded_ = store_.RaceCount > 0;
            if (dayLoaded_)
                ShowRace(0);
        };
        hooks.setTitle = [this](const QString& t) { view_.setTitle(t); };
        // storeDayIndices / storeComments: the index database's steps for a new day.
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

void RaceSession::ShowRace(int raceIndex)
{
    if (!store_.isRaceIndexValid(raceIndex))
        return;
    store_.selectRace(raceIndex);
    view_.raceShown(raceIndex);
}

}  // namespace corvane
