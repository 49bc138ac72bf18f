// RaceSession::bulkLoad: the bulk load of a folder, its archives staged and their days
// evaluated on worker threads, loaded and stored in name order on this thread.

#include "app/BulkLoad.h"
#include "app/RaceSession.h"

#include "base/Clock.h"
#include "base/TextHelpers.h"
#include "racedata/DayFiles.h"

#include <memory>

namespace corvane {
namespace {

// On a worker: the archive staged and, for a race day, every race evaluated as the
// store of the day evaluates it (the active profile, no comment sources, today).
PreparedArchive prepareArchive(const ArchiveLoader& loader, const QString& archivePath, const CustomProfile& profile)
{
    PreparedArchive prepared;
    prepared.staged = loader.stageArchive(archivePath);
    if (!prepared.staged.ok() || prepared.staged.kind != ArchiveKind::RaceDay)
        return prepared;
    RaceDayStore day;
    const ReadDayResult read = readRaceDay(day, prepared.staged.folder());
    if (!read.dayRead || !read.error.isEmpty() || day.raceCount <= 0)
        return prepared;  // the load reads it again and says what is wrong
    PreparedDayRows rows;
    rows.headerLines = day.headerLines;
    rows.entryLines = day.entryLines;
    rows.horseLines = day.horseLines;
    for (int r = 0; r < day.raceCount && r < day.races.size(); ++r) {
        try {
            rows.races.append(evaluateRace(day, r, profile, today()).pastPerformance);
            rows.stopMessages.append(QString());
        } catch (const ConversionError& e) {
            rows.races.append(std::nullopt);
            rows.stopMessages.append(e.message());
        }
    }
    prepared.day = std::move(rows);
    return prepared;
}

}  // namespace

int RaceSession::bulkLoad(const QString& folder)
{
    clearCancel();
    ArchiveLoader& archives = loader();
    const QStringList paths = bulkLoadArchives(folder);
    const QString startTitle = QLatin1String(kApplicationTitle);
    if (paths.isEmpty()) {
        view_.setTitle(startTitle);
        return 0;
    }
    // The staging folders of the workers lie below Temp, where another program's start
    // would remove them as left behind unless this program holds the lock.
    QString problem;
    if (!archives.holdOpenLock(&problem)) {
        view_.showMessage(problem);
        view_.setTitle(startTitle);
        return 0;
    }

    const auto profile = std::make_shared<const CustomProfile>(activeProfile());
    const int threads = bulkLoadThreads_ > 0 ? bulkLoadThreads_ : BulkLoad::defaultThreadCount();
    BulkLoad bulk(threads, 2 * threads);
    bulkLoading_ = true;
    dayReadPending_ = false;
    struct EndOfLoad {
        RaceSession& session;
        ArchiveLoader& archives;
        ~EndOfLoad()
        {
            session.bulkLoading_ = false;
            session.dayReadPending_ = false;
            session.preparedDay_ = nullptr;
            archives.releaseHeldOpenLock();
        }
    } end{*this, archives};

    const int loaded = bulk.run(
        paths, *cancelAwareProgress_,
        [&archives, profile](const QString& path) { return prepareArchive(archives, path, *profile); },
        [this, &archives](PreparedArchive& archive) {
            if (archive.unprepared)
                return archives.loadArchive(archive.staged.archivePath).ok();
            preparedDay_ = archive.day ? &*archive.day : nullptr;
            const LoadOutcome outcome = archives.loadStaged(std::move(archive.staged));
            preparedDay_ = nullptr;
            return outcome.ok();
        },
        [this](int i, int n) { view_.setTitle(QStringLiteral("%1/%2...").arg(i).arg(n)); });
    bulkLoading_ = false;
    if (dayReadPending_) {
        dayReadPending_ = false;
        dayRead();
    }
    view_.setTitle(startTitle);
    return loaded;
}

}  // namespace corvane
