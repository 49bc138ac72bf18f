#pragma once
// The bulk load of a folder of archives in two streams: worker threads stage the
// archives ahead (extract, check, read and evaluate a race day: the work that needs
// nothing of the session), while the calling thread loads them one after the other in
// name order (the move into the data folder, the recent files, the day read into the
// store, the store into the index database on its one connection), exactly as one
// loadArchive after the other would. At most a window of staged archives waits ahead
// of the one being loaded, so memory and the staging folders stay bounded however large
// the folder is.
//
// A cancel is seen between archives: the archive in hand is loaded whole (its day is
// stored and logged), no later one is, and what was staged ahead is dropped.

#include "analysis/PastPerformance.h"
#include "base/Progress.h"
#include "racedata/ArchiveLoading.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

// A race day's rows to store, evaluated on a worker from the staged files.
struct PreparedDayRows {
    // The day they were evaluated from; they stand for a store only when its lines are these.
    QList<QByteArray> headerLines;
    QList<QByteArray> entryLines;
    QList<QByteArray> horseLines;
    // Per race: its rows in horse-number order, or nullopt when its evaluation stopped
    // (the message is in stopMessages at the same place).
    QList<std::optional<QList<PastPerformanceRow>>> races;
    QStringList stopMessages;

    bool standsFor(const RaceDayStore& store) const
    {
        return store.headerLines == headerLines && store.entryLines == entryLines && store.horseLines == horseLines;
    }
};

struct PreparedArchive {
    StagedArchive staged;
    std::optional<PreparedDayRows> day;  // a race day's rows; none for other archives
    bool unprepared = false;             // the worker gave up: load it the ordinary way
};

// The progress of the store of the archive in hand: the gauge and the events go
// through, a cancel is never asked for, so the archive's day is stored whole; the
// bulk load sees the cancel after it.
class CancelAfterArchiveProgress : public Progress {
public:
    explicit CancelAfterArchiveProgress(Progress& inner) : inner_(inner) {}
    void setProgress(int percent, const QString& text) override { inner_.setProgress(percent, text); }
    bool cancelRequested() override { return false; }
    void processEvents() override { inner_.processEvents(); }
    void beginBulk(const QString& text) override { inner_.beginBulk(text); }
    void endBulk() override { inner_.endBulk(); }

private:
    Progress& inner_;
};

class BulkLoad {
public:
    // On a worker thread: stages one archive.
    using Prepare = std::function<PreparedArchive(const QString& archivePath)>;
    // On the calling thread, in order: loads one; true when it was loaded.
    using Load = std::function<bool(PreparedArchive& archive)>;
    // On the calling thread, before archive i of n is waited for and loaded.
    using Before = std::function<void(int i, int n)>;

    // threads: the workers (at least 1); window: staged archives ahead at most (at
    // least threads).
    explicit BulkLoad(int threads, int window = 0);

    // Stages and loads the archives in their order; returns how many were loaded. Stops
    // before the next archive once progress asks to cancel (polled after each loaded
    // archive and while one is waited for, letting events run).
    int run(const QStringList& archivePaths, Progress& progress, const Prepare& prepare, const Load& load,
            const Before& before = {});

    // The number of workers for this machine: its cores, at most kMaxThreads.
    static int defaultThreadCount();
    static constexpr int kMaxThreads = 4;

private:
    int threads_;
    int window_;
};

}  // namespace corvane
