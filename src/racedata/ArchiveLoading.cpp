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

#include <cstdio>

namespace corvane {

const char* const ArchiveLoader::kNotDataArchiveMessage =
    "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいWUXデータをご利用ください。";

namespace {


QString fileNameOf(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return QFileInfo(p).fileName();
}

}  // namespace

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

LoadOutcome ArchiveLoader::loadArchive(const QString& archivePath)
{
    using namespace dayfiles;
    const lha::Listing listing = lha::listMembers(archivePath);
    const ArchiveKind kind = archiveKindOf(listing.members);

    const auto extractionFailed = [&](const QList<lha::Error>& errors) {
        extractErrors_.clear();
        for (const lha::Error& e : errors)
            extractErrors_ += QStringLiteral("\r\n") + QString::number(e.code) + QStringLiteral(" : ") + e.message;
        return fail(LoadOutcome::ExtractionFailed, kind,
                    u8("データの展開でエラーが発生しました。\r\n") + extractErrors_ + QStringLiteral("\r\n\r\n")
                        + u8("開発元にお問い合わせください。"));
    };

    if (kind == ArchiveKind::None) {
        if (!listing.errors.isEmpty())
            return extractionFailed(listing.errors);
        return fail(LoadOutcome::NotDataArchive, kind, u8(kNotDataArchiveMessage));
    }

    // Extract into a staging folder of our own below Temp.
    QDir().mkpath(dataFolder_ + QStringLiteral("Temp"));
    QTemporaryDir staging(dataFolder_ + QStringLiteral("Temp/extract-XXXXXX"));
    if (!staging.isValid())
        return extractionFailed({{lha::kWrite, u8("作業フォルダを作成できません: ") + staging.errorString()}});
    const QString stage = staging.path() + u'/';

    const QString gaugeName = fileNameOf(archivePath);
    QList<lha::Error> errors = lha::extractAll(archivePath, stage, [&](int percent) {
        progress_.setProgress(percent, QStringLiteral("%1%").arg(percent));
        progress_.processEvents();
    });
    progress_.setProgress(-1, QString());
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
                return fail(LoadOutcome::MissingDayFile, kind,
                            u8("書庫ファイルに「") + QLatin1String(name)
                                + u8("」が含まれておりません。\r\n\r\n正しいWUXデータをご利用ください。"));
        }
    }

    QStringList problems;
    if (!moveIntoDataFolder(stage, &problems)) {
        QList<lha::Error> moveErrors;
        for (const QString& p : problems)
            moveErrors.append({lha::kWrite, p});
        return extractionFailed(moveErrors);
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
    const QDir stageDir(staging);
    const QDir dataDir(dataFolder_);
    QDirIterator it(staging, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = stageDir.relativeFilePath(from);
        const QString to = dataDir.filePath(relative);
        const QString parent = QFileInfo(relative).path();
        if (parent != QLatin1String(".") && !dataDir.mkpath(parent)) {
            problems->append(u8("フォルダを作成できません: ") + parent);
            continue;
        }
        // rename(2) replaces an existing file in one step; staging lies on the same file system.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            problems->append(u8("ファイルを移動できません: ") + relative + QStringLiteral(" (")
                             + QString::fromLocal8Bit(std::strerror(errno)) + u')');
    }
    return problems->isEmpty();
}

LoadOutcome ArchiveLoader::openArchive(const QString& archivePath)
{
    const LoadOutcome first = loadArchive(archivePath);
    const QString companion = companionArchivePath(archivePath);
    if (!companion.isEmpty() && QFileInfo::exists(companion))
        loadArchive(companion);
    return first;
}

int ArchiveLoader::bulkLoad(const QString& folder, const QString& startTitle)
{
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.lzh")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::sort(names.begin(), names.end());
    int loaded = 0;
    const int n = static_cast<int>(names.size());
    for (int i = 0; i < n; ++i) {
        if (progress_.cancelRequested())
            break;
        if (hooks_.setTitle)
            hooks_.setTitle(QStringLiteral("%1/%2...").arg(i).arg(n));
        progress_.processEvents();
        if (loadArchive(dir.filePath(names.at(i))).ok())
            ++loaded;
    }
    if (hooks_.setTitle)
        hooks_.setTitle(startTitle);
    return loaded;
}

}  // namespace corvane
