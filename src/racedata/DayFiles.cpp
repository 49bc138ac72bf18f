/*
 * Loads a race day's data files into a RaceDayStore as raw byte lines and has its races built from
 * the header lines. readDay handles the comment file first and then hands over to readRaceDay,
 * which collects and checks the three race-day files in local lists and moves them into the store
 * only once no refusal is possible. Both get their lines through readLines, which cuts a whole
 * file up with splitLines.
 */
#include "racedata/DayFiles.h"

#include "base/TextHelpers.h"
#include "racedata/Records.h"

#include "racedata/RaceHeader.h"

#include <QFile>
#include <QFileInfo>

namespace corvane::dayfiles {

QList<QByteArray> splitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = content.size();
        // With "ab\r\ncd" the first pass has end 3 and stop 2, giving "ab", and the next starts at
        // 4. The stop > start test keeps an empty line from looking at the byte before it, which
        // for a leading '\n' would be index -1.
        qsizetype stop = end;
        if (stop > start && content.at(stop - 1) == '\r')
            --stop;
        lines.append(content.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::optional<QList<QByteArray>> readLines(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return splitLines(file.readAll());
}

}  // namespace corvane::dayfiles

namespace corvane {

ReadDayResult readDay(RaceDayStore& store, const QString& dataFolder)
{
    using namespace dayfiles;
    ReadDayResult result;
    const auto path = [&](const char* name) { return dataFolder + QLatin1String(name); };

    if (QFileInfo::exists(path(kCommentFileXd3))) {
        // QFile::rename does not overwrite an existing file, so the old comment file has to go
        // first.
        QFile::remove(path(kCommentFile));
        QFile::rename(path(kCommentFileXd3), path(kCommentFile));
    }
    if (QFileInfo::exists(path(kCommentFile))) {
        if (auto lines = readLines(path(kCommentFile), &result.error)) {
            store.commentLines = std::move(*lines);
            result.commentsRead = true;
        } else {
            // An unreadable comment file ends the whole call: the race-day files are not tried and
            // dayRead stays false.
            return result;
        }
    }

    const ReadDayResult day = readRaceDay(store, dataFolder);
    result.dayRead = day.dayRead;
    // Nothing is lost by overwriting error, since a failed comment read has already returned.
    result.error = day.error;
    return result;
}

ReadDayResult readRaceDay(RaceDayStore& store, const QString& dataFolder)
{
    using namespace dayfiles;
    ReadDayResult result;
    const auto path = [&](const char* name) { return dataFolder + QLatin1String(name); };
    // A missing file returns with dayRead false and error empty, which is how a caller tells it
    // from a failed read.
    if (!QFileInfo::exists(path(kHeaderFile)) || !QFileInfo::exists(path(kEntryFile))
        || !QFileInfo::exists(path(kHorseFile)))
        return result;

    // Read all three before touching the store, so that a file that cannot be read
    // leaves the previous day whole.
    auto headers = readLines(path(kHeaderFile), &result.error);
    if (!headers)
        return result;
    auto entries = readLines(path(kEntryFile), &result.error);
    if (!entries)
        return result;
    auto horses = readLines(path(kHorseFile), &result.error);
    if (!horses)
        return result;

    // A day whose files were cut (a full disk, a broken download) is refused as a
    // whole: its runners would be shown without names, and rated.
    const auto refuse = [&](const char* name, const QString& what) {
        result.error = u8("「") + QLatin1String(name) + u8("」") + what
                       + u8("\r\n\r\n正しいWUXデータをご利用ください。");
        return result;
    };
    if (headers->isEmpty())
        return refuse(kHeaderFile, u8("が空です。"));
    // The runner counts as the store reads them (one that is not a number counts 0).
    qint64 runners = 0;
    // Headers giving 16 and 18 runners need at least 34 entry lines and 34 horse lines; surplus
    // lines pass. A negative count adds 0 rather than hiding missing lines of another race.
    for (const QByteArray& line : *headers)
        runners += qMax(0, toIntOrZero(HeaderRecord(line).runnerCount()));
    if (entries->size() < runners)
        return refuse(kEntryFile, u8("が途中で切れています（出走馬 %1 頭、出馬表 %2 行）。").arg(runners).arg(entries->size()));
    if (horses->size() < runners)
        return refuse(kHorseFile, u8("が途中で切れています（出走馬 %1 頭、競走馬 %2 行）。").arg(runners).arg(horses->size()));

    store.headerLines = std::move(*headers);
    store.entryLines = std::move(*entries);
    store.horseLines = std::move(*horses);
    // Counted from the store's list because headers has been moved from; it is at least 1, as an
    // empty header file was refused above, so race 0 exists for selectRace.
    store.raceCount = static_cast<int>(store.headerLines.size());
    store.races.clear();
    store.races.reserve(store.raceCount);
    for (int i = 0; i < store.raceCount; ++i)
        parseHeader(store, store.headerLines.at(i), i);
    store.currentRace = 0;
    store.selectRace(0);
    result.dayRead = true;
    return result;
}

}  // namespace corvane
