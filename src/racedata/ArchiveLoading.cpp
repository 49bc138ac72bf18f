#include "racedata/ArchiveLoading.h"

#include "base/TextHelpers.h"
#include "racedata/DayFiles.h"
#include "base/SjisCodec.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include "base/WholeFile.h"
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

const char* const ArchiveLoader::kNotDataArchiveMessage =
    "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいWUXデータをご利用ください。";

namespace {

// Below Temp: the staging folders of the loads and the old files a load replaces, and
// the lock the loads of several programs take in turn.
constexpr const char* kStagingPrefix = "extract-";
constexpr const char* kReplacedPrefix = "replaced-";
constexpr const char* kOpenLockFile = "open.lock";

QString fileNameOf(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return QFileInfo(p).fileName();
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

enum class Flush { Folder, FileSystem };

// Flushes a folder's entries, or everything written to the file system that holds it,
// to the disk; false with errno set.
bool flushToDisk(const QString& folder, Flush what)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = (what == Flush::Folder ? ::fsync(fd) : ::syncfs(fd)) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Up to this many staged files are flushed one by one; more are flushed with their whole
// file system in one step. A flush of the file system also writes out whatever else the
// other programs of the machine have written to it and not yet flushed, which can take
// many times longer than the few files of a race day; one by one, a file costs a flush
// of its own, which only pays for itself while they are few.
constexpr int kFilesFlushedOneByOne = 16;

// Flushes the files of a folder one by one. Writing out every file is started first
// (sync_file_range(2), which does not wait), then each is waited for (fdatasync(2)), so
// that the disk takes them together rather than one after the other. False with the
// file that failed and errno set.
bool flushFilesOneByOne(const QDir& folder, const QStringList& files, QString* failed)
{
    std::vector<int> fds;
    fds.reserve(files.size());
    bool ok = true;
    int error = 0;
    for (const QString& relative : files) {
        const int fd = ::open(QFile::encodeName(folder.filePath(relative)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
            error = errno;
            *failed = relative;
            break;
        }
        fds.push_back(fd);
        // Only a start: whatever goes wrong, the wait below reports it.
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        if (ok && ::fdatasync(fds[i]) != 0) {
            ok = false;
            error = errno;
            *failed = files.at(static_cast<qsizetype>(i));
        }
        ::close(fds[i]);
    }
    errno = error;
    return ok;
}

}  // namespace

bool isReservedMemberPath(const QString& relativePath)
{
    const QString first = relativePath.section(u'/', 0, 0, QString::SectionSkipEmpty);
    for (const char* folder : {"Data", "Customize", "Temp", "Ipat", "Genko"}) {
        if (first.compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* file : {"History_QV.ini", "kakin.log", "settei.txt"}) {
        if (relativePath.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void removeStaleStaging(const QString& dataFolder)
{
    const QString temp = dataFolder + QStringLiteral("Temp/");
    if (!QFileInfo(temp).isDir())
        return;
    FolderLock lock(temp + QLatin1String(kOpenLockFile));
    if (!lock.tryLock())
        return;  // a load of another program is under way (its folders are not stale)
    const QDir dir(temp);
    const QStringList stale =
        dir.entryList({QLatin1String(kStagingPrefix) + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : stale)
        QDir(dir.filePath(name)).removeRecursively();
}

ArchiveKind archiveKindOf(const QList<lha::Member>& members)
{
    for (const lha::Member& m : members) {
        const QString& n = m.name;
        if (n == QLatin1String("wux_tok1.xd2"))
            return ArchiveKind::Nomination;
        if (n == QLatin1String("wux_den1.xd2") || n == QLatin1String("wux_den1.xd3"))
            return ArchiveKind::RaceDay;
        if (n == QLatin1String("wux_com1.xd2") || n == QLatin1String("wux_com1.xd3"))
            return ArchiveKind::Comments;
    }
    return ArchiveKind::None;
}

QString companionArchivePath(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    const QString name = info.fileName();
    const QString lower = name.toLower();
    QString companion;
    if (lower.startsWith(QLatin1String("hb")) || lower.startsWith(QLatin1String("hz")))
        companion = QStringLiteral("mb") + name.mid(2);
    else if (lower.startsWith(QLatin1String("xd3_hb")) || lower.startsWith(QLatin1String("xd3_hz")))
        companion = QStringLiteral("xd3_mb") + name.mid(6);
    if (companion.isEmpty())
        return {};
    return info.dir().filePath(companion);
}

bool lineExists(const QString& text, const QString& path)
{
    QString error;
    const auto lines = dayfiles::readLines(path, &error);
    if (!lines)
        return false;
    for (const QByteArray& line : *lines) {
        if (sjis::decode(line) == text)
            return true;
    }
    return false;
}

bool convertXd3File(const QString& xd3Path, const QString& xd2Path, bool headerFile, QString* error)
{
    const auto lines = dayfiles::readLines(xd3Path, error);
    if (!lines)
        return false;
    QByteArray out;
    out.reserve(lines->size() * 850);
    for (const QByteArray& line : *lines) {
        out += headerFile ? convertXd3HeaderLine(line) : convertXd3EntryLine(line);
        out += "\r\n";
    }
    QString reason;
    if (!writeWholeFile(xd2Path, out, &reason)) {
        if (error)
            *error = xd2Path + QStringLiteral(": ") + reason;
        return false;
    }
    QFile::remove(xd3Path);
    return true;
}

ArchiveLoader::ArchiveLoader(RaceDayStore& store, QString dataFolder, RecentFiles& recent, Progress& progress,
                             ArchiveHooks hooks)
    : store_(store), dataFolder_(std::move(dataFolder)), recent_(recent), progress_(progress),
      hooks_(std::move(hooks))
{
}

LoadOutcome ArchiveLoader::fail(LoadOutcome::Status status, ArchiveKind kind, const QString& message)
{
    if (hooks_.showMessage)
        hooks_.showMessage(message);
    return {status, kind, message};
}

bool ArchiveLoader::acquireOpenLock(QString* problem)
{
    if (openLockDepth_ > 0) {
        ++openLockDepth_;
        return true;
    }
    QDir().mkpath(dataFolder_ + QStringLiteral("Temp"));
    if (!openLock_)
        openLock_ = std::make_unique<FolderLock>(dataFolder_ + QStringLiteral("Temp/") + QLatin1String(kOpenLockFile));
    bool told = false;
    const bool locked = openLock_->lock([&] {
        if (!told) {
            progress_.setProgress(0, u8("他のプログラムの読み込みが終わるのを待っています..."));
            told = true;
        }
        progress_.processEvents();
        return !progress_.cancelRequested();
    });
    if (told)
        progress_.setProgress(-1, QString());
    if (!locked) {
        *problem = openLock_->heldElsewhere() || progress_.cancelRequested()
                       ? u8("他のプログラムがデータフォルダに書庫を\r\n読み込んでいる間に中止しました。")
                       : u8("データフォルダをロックできません: ") + openLock_->errorString();
        return false;
    }
    openLockDepth_ = 1;
    return true;
}

void ArchiveLoader::releaseOpenLock()
{
    if (openLockDepth_ > 0 && --openLockDepth_ == 0)
        openLock_->unlock();
}

LoadOutcome ArchiveLoader::loadArchive(const QString& archivePath)
{
    QString problem;
    if (!acquireOpenLock(&problem))
        return fail(LoadOutcome::ExtractionFailed, ArchiveKind::None, problem);
    const LoadOutcome outcome = loadLocked(archivePath);
    releaseOpenLock();
    return outcome;
}

LoadOutcome ArchiveLoader::loadStaged(StagedArchive staged)
{
    QString problem;
    if (!acquireOpenLock(&problem))
        return fail(LoadOutcome::ExtractionFailed, ArchiveKind::None, problem);
    const LoadOutcome outcome = installStaged(std::move(staged));
    releaseOpenLock();
    return outcome;
}

LoadOutcome ArchiveLoader::loadLocked(const QString& archivePath)
{
    return installStaged(stageArchive(archivePath, &progress_));
}

namespace {

QString extractErrorText(const QList<lha::Error>& errors)
{
    QString text;
    for (const lha::Error& e : errors)
        text += QStringLiteral("\r\n") + QString::number(e.code) + QStringLiteral(" : ") + e.message;
    return text;
}

QString extractionFailedMessage(const QString& errorText)
{
    return u8("データの展開でエラーが発生しました。\r\n") + errorText + QStringLiteral("\r\n\r\n")
           + u8("開発元にお問い合わせください。");
}

}  // namespace

StagedArchive ArchiveLoader::stageArchive(const QString& archivePath, Progress* gauge) const
{
    using namespace dayfiles;
    StagedArchive out;
    out.archivePath = archivePath;
    const lha::Listing listing = lha::listMembers(archivePath);
    const ArchiveKind kind = archiveKindOf(listing.members);
    out.kind = kind;

    const auto refused = [&](LoadOutcome::Status status, const QString& message) {
        out.status = status;
        out.message = message;
        out.staging.reset();
        return std::move(out);
    };
    const auto extractionFailed = [&](const QList<lha::Error>& errors) {
        out.extractErrors = extractErrorText(errors);
        return refused(LoadOutcome::ExtractionFailed, extractionFailedMessage(out.extractErrors));
    };

    if (kind == ArchiveKind::None) {
        if (!listing.errors.isEmpty())
            return extractionFailed(listing.errors);
        return refused(LoadOutcome::NotDataArchive, u8(kNotDataArchiveMessage));
    }

    // Refused before anything is written: members that would land on the program's own
    // files, and members larger than the limits.
    QList<lha::Error> refusals;
    for (const lha::Member& m : listing.members) {
        const QString relative = lha::safeRelativePath(m.name);
        if (!relative.isEmpty() && isReservedMemberPath(relative))
            refusals.append(
                {lha::kReservedName, u8("プログラムのファイルと同じ名前のファイルは\r\n展開しません: ") + m.name});
    }
    refusals += lha::checkLimits(listing.members, limits_);
    if (!refusals.isEmpty())
        return extractionFailed(refusals);

    // Extract into a staging folder of our own below Temp.
    QDir().mkpath(dataFolder_ + QStringLiteral("Temp"));
    out.staging = std::make_unique<QTemporaryDir>(dataFolder_ + QStringLiteral("Temp/") + QLatin1String(kStagingPrefix)
                                                  + QStringLiteral("XXXXXX"));
    if (!out.staging->isValid())
        return extractionFailed({{lha::kWrite, u8("作業フォルダを作成できません: ") + out.staging->errorString()}});
    const QString stage = out.folder();

    QList<lha::Error> errors = lha::extractAll(
        archivePath, stage,
        [&](int percent) {
            if (!gauge)
                return;
            gauge->setProgress(percent, QStringLiteral("%1%").arg(percent));
            gauge->processEvents();
        },
        limits_);
    if (gauge)
        gauge->setProgress(-1, QString());
    if (!errors.isEmpty())
        return extractionFailed(errors);

    // Bring the older generation into the current names, still in the staging folder.
    const auto staged = [&](const char* name) { return stage + QLatin1String(name); };
    const auto replaceBy = [&](const char* from, const char* to) {
        QFile::remove(staged(to));
        return QFile::rename(staged(from), staged(to));
    };
    QString conversionError;
    if (QFileInfo::exists(staged(kHeaderFileXd3))
        && !convertXd3File(staged(kHeaderFileXd3), staged(kHeaderFile), true, &conversionError))
        return extractionFailed({{lha::kWrite, conversionError}});
    if (QFileInfo::exists(staged(kEntryFileXd3))
        && !convertXd3File(staged(kEntryFileXd3), staged(kEntryFile), false, &conversionError))
        return extractionFailed({{lha::kWrite, conversionError}});
    if (QFileInfo::exists(staged(kHorseFileXd3)))
        replaceBy(kHorseFileXd3, kHorseFile);
    if (kind == ArchiveKind::Nomination) {
        if (QFileInfo::exists(staged(kNominationHeaderFile)))
            replaceBy(kNominationHeaderFile, kHeaderFile);
        if (QFileInfo::exists(staged(kNominationEntryFile)))
            replaceBy(kNominationEntryFile, kEntryFile);
    }

    // A race day must bring all of its files: otherwise its new header and entry
    // files would be read with the horse file of an earlier day.
    if (kind == ArchiveKind::RaceDay) {
        for (const char* name : {kHeaderFile, kEntryFile, kHorseFile}) {
            if (!QFileInfo::exists(staged(name)))
                return refused(LoadOutcome::MissingDayFile,
                               u8("書庫ファイルに「") + QLatin1String(name)
                                   + u8("」が含まれておりません。\r\n\r\n正しいWUXデータをご利用ください。"));
        }
    }
    return out;
}

LoadOutcome ArchiveLoader::installStaged(StagedArchive staged)
{
    const ArchiveKind kind = staged.kind;
    if (!staged.ok()) {
        if (staged.status == LoadOutcome::ExtractionFailed)
            extractErrors_ = staged.extractErrors;
        return fail(staged.status, kind, staged.message);
    }
    const QString& archivePath = staged.archivePath;

    QStringList problems;
    if (!moveIntoDataFolder(staged.folder(), &problems)) {
        QList<lha::Error> moveErrors;
        for (const QString& p : problems)
            moveErrors.append({lha::kWrite, p});
        extractErrors_ = extractErrorText(moveErrors);
        return fail(LoadOutcome::ExtractionFailed, kind, extractionFailedMessage(extractErrors_));
    }

    if (kind == ArchiveKind::Nomination || kind == ArchiveKind::RaceDay) {
        QString recentError;
        if (!recent_.add(archivePath, &recentError) && hooks_.showMessage)
            hooks_.showMessage(recentError);
        if (hooks_.recentFilesChanged)
            hooks_.recentFilesChanged();
    }

    const ReadDayResult read = readDay(store_, dataFolder_);
    if (!read.error.isEmpty())
        return fail(LoadOutcome::ReadFailed, kind, read.error);

    bool stored = true;
    if (kind == ArchiveKind::RaceDay && read.dayRead && store_.raceCount > 0) {
        const QString date = store_.race(0).raceDateText.left(10);
        if (!lineExists(date, dataFolder_ + QStringLiteral("Data/DATE.QVDB")) && hooks_.storeDayIndices)
            stored = hooks_.storeDayIndices(date);
    }
    if (kind == ArchiveKind::Comments) {
        const QString name = fileNameOf(archivePath);
        if (!lineExists(name, dataFolder_ + QStringLiteral("Data/COMMENT.QVDB")) && hooks_.storeComments)
            stored = hooks_.storeComments(name);
    }
    if (read.dayRead && hooks_.showFirstRace)
        hooks_.showFirstRace();
    return {stored ? LoadOutcome::Loaded : LoadOutcome::StoreFailed, kind, QString()};
}

bool ArchiveLoader::moveIntoDataFolder(const QString& staging, QStringList* problems)
{
    // All or nothing: the staged files are flushed to the disk together, the files they
    // replace are moved aside first, and on any failure the moved files go back to
    // where they were, so the data folder holds either the old day or the new one.
    const QDir stageDir(staging);
    const QDir dataDir(dataFolder_);
    QStringList files;
    QDirIterator it(staging, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << stageDir.relativeFilePath(it.next());
    std::sort(files.begin(), files.end());

    // Every staged file is on the disk before any of them is moved in, so that a crash
    // after a rename never leaves a name in the data folder for bytes that were lost. A
    // race day's few files are flushed one by one (fdatasync(2)); an archive of many
    // members with one syncfs(2) of the staging folder's file system (the data folder's
    // own), however many members it had.
    if (files.size() <= kFilesFlushedOneByOne) {
        QString failed;
        if (!flushFilesOneByOne(stageDir, files, &failed)) {
            problems->append(u8("ファイルを書き込めません: ") + failed + QStringLiteral(" (") + systemError() + u')');
            return false;
        }
    } else if (!flushToDisk(staging, Flush::FileSystem)) {
        problems->append(u8("ファイルを書き込めません: ") + staging + QStringLiteral(" (") + systemError() + u')');
        return false;
    }

    QTemporaryDir replaced(dataFolder_ + QStringLiteral("Temp/") + QLatin1String(kReplacedPrefix) + QStringLiteral("XXXXXX"));
    if (!replaced.isValid()) {
        problems->append(u8("作業フォルダを作成できません: ") + replaced.errorString());
        return false;
    }
    const QDir asideDir(replaced.path());
    QStringList movedAside;  // old files now in the aside folder
    QStringList movedIn;     // new files now in the data folder

    const auto undo = [&] {
        bool whole = true;
        for (auto i = movedIn.crbegin(); i != movedIn.crend(); ++i)
            whole = renamePath(dataDir.filePath(*i), stageDir.filePath(*i)) && whole;
        for (auto i = movedAside.crbegin(); i != movedAside.crend(); ++i)
            whole = renamePath(asideDir.filePath(*i), dataDir.filePath(*i)) && whole;
        if (!whole) {
            // Never delete an old file that could not be put back.
            replaced.setAutoRemove(false);
            problems->append(u8("元のファイルを戻せませんでした。元のファイルは次のフォルダにあります: ")
                             + replaced.path());
        }
    };

    QStringList folders{QStringLiteral(".")};
    for (const QString& relative : files) {
        const QString to = dataDir.filePath(relative);
        const QString parent = QFileInfo(relative).path();
        if (parent != QLatin1String(".")) {
            if (!dataDir.mkpath(parent) || !asideDir.mkpath(parent)) {
                problems->append(u8("フォルダを作成できません: ") + parent);
                undo();
                return false;
            }
            if (!folders.contains(parent))
                folders << parent;
        }
        const QFileInfo existing(to);
        if (existing.exists() || existing.isSymLink()) {
            if (!existing.isFile() || existing.isSymLink() || !renamePath(to, asideDir.filePath(relative))) {
                problems->append(u8("ファイルを移動できません: ") + relative + QStringLiteral(" (")
                                 + (existing.isFile() && !existing.isSymLink() ? systemError()
                                                                                : u8("ファイルではありません"))
                                 + u')');
                undo();
                return false;
            }
            movedAside << relative;
        }
        // rename(2) puts a file in place in one step; staging lies on the same file system.
        if (!renamePath(stageDir.filePath(relative), to)) {
            problems->append(u8("ファイルを移動できません: ") + relative + QStringLiteral(" (") + systemError() + u')');
            undo();
            return false;
        }
        movedIn << relative;
    }
    for (const QString& folder : folders)
        flushToDisk(dataDir.filePath(folder), Flush::Folder);
    return true;
}

LoadOutcome ArchiveLoader::openArchive(const QString& archivePath)
{
    // One lock over both, so that another program's load never comes in between.
    QString problem;
    if (!acquireOpenLock(&problem))
        return fail(LoadOutcome::ExtractionFailed, ArchiveKind::None, problem);
    LoadOutcome first = loadLocked(archivePath);
    // A refused archive loads no companion: its comments belong to another day than
    // the one that stays loaded.
    const QString companion = companionArchivePath(archivePath);
    if (first.dayInPlace() && !companion.isEmpty() && QFileInfo::exists(companion))
        first.companionFailed = !loadLocked(companion).dayInPlace();
    releaseOpenLock();
    return first;
}

QStringList bulkLoadArchives(const QString& folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.lzh")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::sort(names.begin(), names.end());
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

int ArchiveLoader::bulkLoad(const QString& folder, const QString& startTitle)
{
    const QStringList paths = bulkLoadArchives(folder);
    int loaded = 0;
    const int n = static_cast<int>(paths.size());
    for (int i = 0; i < n; ++i) {
        if (progress_.cancelRequested())
            break;
        if (hooks_.setTitle)
            hooks_.setTitle(QStringLiteral("%1/%2...").arg(i).arg(n));
        progress_.processEvents();
        if (loadArchive(paths.at(i)).ok())
            ++loaded;
    }
    if (hooks_.setTitle)
        hooks_.setTitle(startTitle);
    return loaded;
}

}  // namespace corvane
