#pragma once
// The bundled 36-race sample day (samples/hb261129.lzh with its comment archive),
// opened by the archive loader into a temporary data folder as the program opens it,
// with the day's comment index and a race source over it (today the race date, every
// panel open), the first race shown.

#include "analysis/CommentIndex.h"
#include "base/DeploySettings.h"
#include "base/Progress.h"
#include "export/StoreRaceSource.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace bench {

inline const QDate kSampleDay(2026, 11, 29);

inline QString sampleArchive()
{
    return QStringLiteral(CORVANE_SOURCE_DIR "/samples/hb261129.lzh");
}

struct SampleDay {
    QTemporaryDir root;
    QString data;
    QString out;
    corvane::RaceDayStore store;
    corvane::DeploySettings deploy;
    corvane::NullProgress progress;
    std::unique_ptr<corvane::CommentIndex> comments;
    std::unique_ptr<corvane::StoreRaceSource> source;
    QString error;

    // The sources of the past-performance rows: the day's comment file.
    corvane::PastPerformanceSources sources() const
    {
        corvane::PastPerformanceSources s;
        s.comments = comments.get();
        return s;
    }

    bool open(const QString& archive = sampleArchive())
    {
        using namespace corvane;
        if (!QFileInfo::exists(archive)) {
            error = QStringLiteral("needs ") + archive;
            return false;
        }
        data = root.path() + QStringLiteral("/data/");
        out = root.path() + QStringLiteral("/out/");
        QDir().mkpath(data + QStringLiteral("Data"));
        QDir().mkpath(out);
        RecentFiles recent(data + QStringLiteral("History_QV.ini"));
        ArchiveLoader loader(store, data, recent, progress, {});
        const LoadOutcome loaded = loader.openArchive(archive);
        if (!loaded.ok() || store.raceCount != 36 || store.commentLines.isEmpty()) {
            error = QStringLiteral("the sample day did not open: ") + loaded.message;
            return false;
        }
        comments = std::make_unique<CommentIndex>(store.commentLines);
        source = std::make_unique<StoreRaceSource>(store, data, deploy, progress);
        source->setToday(kSampleDay);
        source->setPastPerformanceSources(sources());
        if (!source->evaluate(0)) {
            error = QStringLiteral("race 0 of the sample day did not evaluate");
            return false;
        }
        return true;
    }
};

}  // namespace bench
