#include "racedata/DayFiles.h"

#include "racedata/RaceHeader.h"

#include <QFile>
#include <QFileInfo>

namespace corvane::dayfiles {

QList<QByteArray> SplitLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = content.size();
        qsizetype stop = end;
        if (stop > start && content.at(stop - 1) == '\r')
            --stop;
        lines.append(content.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

std::optional<QList<QByteArray>> ReadLines(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return SplitLines(file.readAll());
}

}  // namespace corvane::dayfiles

namespace corvane {

ReadDayResult ReadDay(RaceDayStore& store, const QString& dataFolder)
{
    using namespace dayfiles;
    ReadDayResult result;
    const auto path = [&](const char* name) { return dataFolder + QLatin1String(name); };

    if (QFileInfo::exists(path(kCommentFileXd3))) {
        QFile::remove(path(kCommentFile));
        QFile::rename(path(kCommentFileXd3), path(kCommentFile));
    }
    if (QFileInfo::exists(path(kCommentFile))) {
        if (auto lines = ReadLines(path(kCommentFile), &result.error)) {
            store.CommentLines = std::move(*lines);
            result.commentsRead = true;
        } else {
            return result;
        }
    }

    if (!QFileInfo::exists(path(kHeaderFile)) || !QFileInfo::exists(path(kEntryFile))
        || !QFileInfo::exists(path(kHorseFile)))
        return result;

    // Read all three before touching the store, so that a file that cannot be read
    // leaves the previous day whole.
    auto headers = ReadLines(path(kHeaderFile), &result.error);
    if (!headers)
        return result;
    auto entries = ReadLines(path(kEntryFile), &result.error);
    if (!entries)
        return result;
    auto horses = ReadLines(path(kHorseFile), &result.error);
    if (!horses)
        return result;

    store.HeaderLines = std::move(*headers);
    store.EntryLines = std::move(*entries);
    store.HorseLines = std::move(*horses);
    store.RaceCount = static_cast<int>(store.HeaderLines.size());
    store.Races.clear();
    store.Races.reserve(store.RaceCount);
    for (int i = 0; i < store.RaceCount; ++i)
        ParseHeader(store, store.HeaderLines.at(i), i);
    store.CurrentRace = 0;
    store.selectRace(0);
    result.dayRead = true;
    return result;
}

}  // namespace corvane
