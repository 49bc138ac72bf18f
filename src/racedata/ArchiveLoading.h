#pragma once
// Turning a data archive into the loaded race day: what the archive holds is
// decided by its members; it is extracted to a staging folder below "Temp", brought
// into the current file layout there, and moved into the data folder only when all
// of that succeeded, so a failed archive leaves the previous day's files whole.

#include "base/FolderLock.h"
#include "base/Progress.h"
#include "racedata/LhaArchive.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RecentFiles.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace corvane {

enum class ArchiveKind { None = 0, Nomination = 1, RaceDay = 2, Comments = 3 };

// The first member (in archive order) with a recognised name decides.
ArchiveKind archiveKindOf(const QList<lha::Member>& members);

// The companion comment archive of an archive name ("hb…"/"hz…" -> "mb…",
// "xd3_hb…"/"xd3_hz…" -> "xd3_mb…"), in the same folder; empty when it has none.
QString companionArchivePath(const QString& archivePath);

// True when a member's name (as safeRelativePath gives it) would land on a file or
// folder the program keeps in the data folder: the folders "Data", "Customize",
// "Temp", "Ipat" and "Genko" and what is below them, and the files "History_QV.ini",
// "kakin.log" and "settei.txt". Compared without regard to case.
bool isReservedMemberPath(const QString& relativePath);

// Removes the staging folders below dataFolder + "Temp" that a load stopped half-way
// (a killed program) left behind. Does nothing while another program holds the
// data folder's open lock. The folders of old files that a load could not put back
// ("replaced-…") are the only copy of those files and stay.
void removeStaleStaging(const QString& dataFolder);

// The archives of a bulk load: every "*.lzh" of the folder (not its sub-folders), in
// name order.
QStringList bulkLoadArchives(const QString& folder);

// True when the file has a line equal to text (a missing file has none).
bool lineExists(const QString& text, const QString& path);

// What the loader asks of its owner.
struct ArchiveHooks {
    std::function<void(const QString& message)> showMessage;        // a message box
    std::function<void()> recentFilesChanged;                        // rebuild the menu
    // A day (comment archive) not yet in its log goes into the index database; false
    // when the store failed (and the failure was shown).
    std::function<bool(const QString& raceDate)> storeDayIndices;
    std::function<bool(const QString& archiveName)> storeComments;
    std::function<void()> showFirstRace;                             // after a day was read
    std::function<void(const QString& title)> setTitle;              // bulk load: "i/n..."
};

struct LoadOutcome {
    // StoreFailed: the day (comments) was loaded and is shown, but could not be stored
    // in the index database.
    enum Status { Loaded, NotDataArchive, ExtractionFailed, MissingDayFile, ReadFailed, StoreFailed };
    Status status = NotDataArchive;
    ArchiveKind kind = ArchiveKind::None;
    QString message;  // what was shown, if anything
    // openArchive: the companion comment archive was there and was refused (its
    // message was shown; a failed store of its comments is not a refusal); the
    // outcome is still the first archive's.
    bool companionFailed = false;
    bool ok() const { return status == Loaded; }
    // The archive's files are in the data folder and were read (stored or not).
    bool dayInPlace() const { return status == Loaded || status == StoreFailed; }
};

// An archive extracted into a staging folder of its own below the data folder's "Temp"
// and brought into the current file layout there, not yet in the data folder; or the
// refusal that stopped it, to be shown when it is loaded.
struct StagedArchive {
    QString archivePath;
    ArchiveKind kind = ArchiveKind::None;
    LoadOutcome::Status status = LoadOutcome::Loaded;  // Loaded: staged; otherwise refused
    QString message;                                   // the refusal's message
    QString extractErrors;                             // an ExtractionFailed's errors
    std::unique_ptr<QTemporaryDir> staging;            // removed with its files when dropped
    bool ok() const { return status == LoadOutcome::Loaded; }
    QString folder() const { return staging ? staging->path() + u'/' : QString(); }
};

// The question before the (hidden) download entry of the data menu; Yes goes on to
// the data-service login, Abort does nothing.
inline constexpr const char* kDownloadNoticeMessage =
    "【ご注意】\r\n\r\n自動ダウンロード機能は定額パック(Aコース、Bコース、Cコース)に\r\n"
    "対応しておりませんので、定額パックをご契約の方は、ブラウザを\r\n"
    "利用してダウンロードしてください。\r\n\r\n自動ダウンロードを継続しますか？";

class ArchiveLoader {
public:
    static const char* const kNotDataArchiveMessage;

    ArchiveLoader(RaceDayStore& store, QString dataFolder, RecentFiles& recent, Progress& progress,
                  ArchiveHooks hooks);

    // Loads one archive.
    LoadOutcome loadArchive(const QString& archivePath);
    // Loads an archive and then, when it was loaded, its companion comment archive
    // when that exists. The outcome is the first archive's (the companion's messages
    // are shown too, and its refusal is flagged).
    LoadOutcome openArchive(const QString& archivePath);
    // Loading in two steps, for the bulk load of a folder: stageArchive extracts and
    // checks an archive without touching the data folder, the store or anything of the
    // loader (so several may run at once on threads; gauge, when given, shows the
    // extraction); loadStaged then does the rest of loadArchive with it on the
    // loader's thread: the move into the data folder, the recent files, reading the
    // day, the store, race 0 shown, or the refusal's message.
    StagedArchive stageArchive(const QString& archivePath, Progress* gauge = nullptr) const;
    LoadOutcome loadStaged(StagedArchive staged);
    // Holds the data folder's open lock until the matching release (loads in between
    // share it), so that another program's load or its clean-up of staging folders
    // never comes between staged archives and their loads.
    bool holdOpenLock(QString* problem) { return acquireOpenLock(problem); }
    void releaseHeldOpenLock() { releaseOpenLock(); }
    // Loads every "*.lzh" of a folder (not its sub-folders) in name order. Returns
    // the number of archives loaded; stops early when cancel is requested.
    int bulkLoad(const QString& folder, const QString& startTitle);

    const QString& extractErrors() const { return extractErrors_; }

    // The sizes an archive may unpack to (none until set).
    void setLimits(const lha::Limits& limits) { limits_ = limits; }

private:
    LoadOutcome fail(LoadOutcome::Status status, ArchiveKind kind, const QString& message);
    LoadOutcome loadLocked(const QString& archivePath);
    LoadOutcome installStaged(StagedArchive staged);
    bool moveIntoDataFolder(const QString& staging, QStringList* problems);
    // Holds the data folder's open lock for the loads of this process (nested loads
    // share it). False when the wait was cancelled or the lock cannot be had.
    bool acquireOpenLock(QString* problem);
    void releaseOpenLock();

    RaceDayStore& store_;
    QString dataFolder_;
    RecentFiles& recent_;
    Progress& progress_;
    ArchiveHooks hooks_;
    QString extractErrors_;
    lha::Limits limits_;
    std::unique_ptr<FolderLock> openLock_;
    int openLockDepth_ = 0;
};

// Converts an .xd3 header or entry file into its .xd2 file (written whole) and
// deletes the .xd3 file. False with the reason when a file cannot be read or written.
bool convertXd3File(const QString& xd3Path, const QString& xd2Path, bool headerFile, QString* error);

}  // namespace corvane
