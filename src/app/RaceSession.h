#pragma once
// The state that belongs to the main window, in one core object: the loaded race
// day, the settings, the deployment settings, the credential cipher, the recent
// files, the cancel flag, and the start and stop sequences. The desktop window is a
// view of it; the command line drives the same object.

#include "analysis/RaceEvaluation.h"
#include "analysis/ProfileFile.h"
#include "analysis/ProfileList.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "app/CredentialCipher.h"
#include "app/Settings.h"
#include "indexdb/IndexDatabase.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RecentFiles.h"
#include "export/RaceSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvane {

struct PreparedDayRows;

// What the session asks of whoever shows it.
class SessionView {
public:
    virtual ~SessionView() = default;
    virtual void showMessage(const QString& message) = 0;  // a message box / a line on stderr
    virtual void recentFilesChanged() {}
    virtual void raceShown(int raceIndex) {}
    virtual void setTitle(const QString& title) {}
};

struct SessionOptions {
    QString dataFolderOverride;  // --data-dir
    QString programFolder;       // empty: the running program's folder
    QString configFolder;        // empty: the per-user config folder
    QString settingsStorePath;   // empty: the per-user store
    QStringList deploySettingsFiles;  // empty: the standard search
};

class RaceSession {
public:
    static constexpr const char* kApplicationTitle = "Corvane Prime";

    RaceSession(SessionView& view, Progress& progress, SessionOptions options = {});
    ~RaceSession();

    // The start sequence: folders, developer switch, settings, recent files, database,
    // the archive of the command line (first argument), the last day of the data
    // folder. False when no data folder can be determined or created.
    bool start(const QStringList& arguments = {});
    // The stop sequence: settings saved, the index database disconnected. False (and
    // the message shown) when the settings cannot be written or the database cannot be
    // closed.
    bool stop();

    const QString& dataFolder() const { return dataFolder_; }
    // The settings store's file (valid after start()).
    const QString& settingsPath() const { return settingsPath_; }
    bool developerMode() const { return developerMode_; }
    // True when the start found the last day's files and read it (the race card is shown).
    bool dayLoaded() const { return dayLoaded_; }

    RaceDayStore& store() { return store_; }
    const RaceDayStore& store() const { return store_; }
    Settings& settings() { return settings_; }
    const DeploySettings& deploy() const { return deploy_; }
    CredentialCipher& cipher() { return *cipher_; }
    RecentFiles& recentFiles() { return recent_; }
    // The index database, connected by start() (a failure is shown and the start goes on).
    IndexDatabase& indexDatabase() { return *indexDb_; }
    // Where an evaluation's past-performance rows find the run comments: the comment
    // table while the index database is connected (its failures shown as messages),
    // else the day's comment file given as comments.
    PastPerformanceSources pastPerformanceSources(const CommentIndex* comments = nullptr);

    // Loading archives (with the companion comment archive for openArchive). A day or
    // comment archive that could not be stored in the index database is loaded and
    // shown; its loadArchive outcome is StoreFailed (its failure was shown) and it
    // counts in storeFailures().
    LoadOutcome openArchive(const QString& path);
    LoadOutcome loadArchive(const QString& path);
    // Loads every archive of a folder in name order; the title shows the progress and is
    // restored. Worker threads extract the archives ahead and evaluate their days while
    // this thread loads and stores one after the other (app/BulkLoad.h); a cancel is
    // seen between archives, so the archive in hand is stored whole. The data folder's
    // open lock is held for the whole load.
    int bulkLoad(const QString& folder);
    // The same load with each archive loaded by loadArchive on this thread alone (its
    // store polls the cancel between races). bulkLoad gives the same day logs, recent
    // files, database rows and loaded day as this; the benchmark and the tests compare
    // the two.
    int bulkLoadOneByOne(const QString& folder);
    // The workers of bulkLoad (0, the default: BulkLoad::defaultThreadCount()).
    void setBulkLoadThreads(int threads) { bulkLoadThreads_ = threads; }
    // Stores into the index database that failed so far (loadArchive's StoreFailed,
    // also for a companion comment archive).
    int storeFailures() const { return storeFailures_; }
    // Whether a day (comment archive) to store while the index database is not
    // connected fails its load. The desktop goes on without the database (false, the
    // default); the command line, whose job the store is, sets true. The connect
    // failure was shown by start().
    void setIndexDatabaseRequired(bool required) { indexDatabaseRequired_ = required; }

    // Shows race r: evaluates it under the active profile (the recommendation text
    // composed for the open panels) and tells the view. False when the evaluation
    // stopped (its message was shown; the card stays incomplete until another race is
    // shown) or there is no such race.
    bool showRace(int raceIndex);
    // The evaluation of the race shown; nullptr when none.
    const RaceEvaluation* currentEvaluation() const;
    // The loaded day for the exports: evaluating a race through it makes it the
    // current race. Valid after start().
    RaceSource& raceSource();

    // Makes a profile active ("標準" the standard one), marks it in the profile menu
    // (also when its file is missing), and evaluates the current race again. The
    // outcome says whether it was applied; a refusal has been shown.
    ProfileApplyOutcome applyProfile(const QString& name);
    const CustomProfile& activeProfile() const;
    // Status-bar text of the active profile (empty for "標準").
    const QString& profileStatusText() const { return profileStatus_; }
    ProfileMenu& profileMenu() { return profileMenu_; }

    // The cancel flag of bulk work: set by the progress window, cleared at the start
    // of each bulk operation, polled between items.
    void requestCancel() { cancelRequested_ = true; }
    void clearCancel() { cancelRequested_ = false; }
    bool cancelRequested() const { return cancelRequested_; }

private:
    ArchiveLoader& loader();
    // The index database's steps for a day (comment archive) not yet in its day log;
    // false when the store failed (its failure shown) or could not run because the
    // database is required and not connected.
    bool storeDayIndices();
    bool storeComments(const QString& archiveName);
    bool storeWithoutDatabase();
    StoreCallbacks storeCallbacks();
    // The progress of a store: the session's, or during bulkLoad one that leaves the
    // cancel to the loop between archives.
    Progress& storeProgress(Progress& cancelAfterArchive);
    // After a day (or its comments) was read: the comment index, then race 0 shown.
    void dayRead();

    SessionView& view_;
    Progress& progress_;
    SessionOptions options_;
    QString dataFolder_;
    QString settingsPath_;
    bool developerMode_ = false;
    bool dayLoaded_ = false;
    bool cancelRequested_ = false;
    bool indexDatabaseRequired_ = false;
    int storeFailures_ = 0;
    // While bulkLoad loads an archive: the rows its worker evaluated (used when they
    // stand for the day read), and whether a bulk load is under way.
    const PreparedDayRows* preparedDay_ = nullptr;
    bool bulkLoading_ = false;
    bool dayReadPending_ = false;  // a day was read during the bulk load: dayRead at its end
    int bulkLoadThreads_ = 0;
    RaceDayStore store_;
    Settings settings_;
    DeploySettings deploy_;
    std::unique_ptr<CredentialCipher> cipher_;
    RecentFiles recent_;
    std::unique_ptr<IndexDatabase> indexDb_;
    std::unique_ptr<ArchiveLoader> loader_;
    std::unique_ptr<Progress> cancelAwareProgress_;
    std::unique_ptr<RaceSource> source_;
    CommentIndex commentIndex_;
    ProfileMenu profileMenu_;
    QString profileStatus_;
};

}  // namespace corvane
