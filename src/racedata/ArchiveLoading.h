#pragma once
// Turning a data archive into the loaded race day: what the archive holds is
// decided by its members; it is extracted to a staging folder below "Temp", brought
// into the current file layout there, and moved into the data folder only when all
// of that succeeded, so a failed archive leaves the previous day's files whole.

#include "base/Progress.h"
#include "racedata/LhaArchive.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RecentFiles.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

enum class ArchiveKind { None = 0, Nomination = 1, RaceDay = 2, Comments = 3 };

// The first member (in archive order) with a recognised name decides.
ArchiveKind archiveKindOf(const QList<lha::Member>& members);

// The companion comment archive of an archive name ("hb…"/"hz…" -> "mb…",
// "xd3_hb…"/"xd3_hz…" -> "xd3_mb…"), in the same folder; empty when it has none.
QString companionArchivePath(const QString& archivePath);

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
    bool ok() const { return status == Loaded; }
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
    // Loads an archive and then its companion comment archive when that exists.
    // The outcome is the first archive's (the companion's messages are shown too).
    LoadOutcome openArchive(const QString& archivePath);
    // Loads every "*.lzh" of a folder (not its sub-folders) in name order. Returns
    // the number of archives loaded; stops early when cancel is requested.
    int bulkLoad(const QString& folder, const QString& startTitle);

    const QString& extractErrors() const { return extractErrors_; }

private:
    LoadOutcome fail(LoadOutcome::Status status, ArchiveKind kind, const QString& message);
    bool moveIntoDataFolder(const QString& staging, QStringList* problems);

    RaceDayStore& store_;
    QString dataFolder_;
    RecentFiles& recent_;
    Progress& progress_;
    ArchiveHooks hooks_;
    QString extractErrors_;
};

// Converts an .xd3 header or entry file into its .xd2 file (written whole) and
// deletes the .xd3 file. False with the reason when a file cannot be read or written.
bool convertXd3File(const QString& xd3Path, const QString& xd2Path, bool headerFile, QString* error);

}  // namespace corvane
