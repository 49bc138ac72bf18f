// The ordered two-stream pipeline of the bulk load, with stand-in work: archives are
// loaded in their order whatever order the workers finish in, never more than the
// window is staged ahead, and a cancel drops what was staged ahead.

#include "app/BulkLoad.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace corvane;

namespace {

QStringList archiveNames(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("a%1.lzh").arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

struct CancelAfterLoads : Progress {
    std::atomic<int> loads{0};
    int cancelAfter = -1;
    void setProgress(int, const QString&) override {}
    bool cancelRequested() override { return cancelAfter >= 0 && loads.load() >= cancelAfter; }
};

}  // namespace

TEST(BulkLoadPipeline, LoadsInOrderWithABoundedWindowWhateverOrderTheWorkersFinishIn)
{
    const QStringList names = archiveNames(40);
    constexpr int kWindow = 6;
    std::mutex mutex;
    int prepared = 0;
    int loadedSoFar = 0;
    int mostAhead = 0;
    QStringList order;
    CancelAfterLoads progress;
    BulkLoad bulk(4, kWindow);
    const int loaded = bulk.run(
        names, progress,
        [&](const QString& path) {
            // Later archives finish sooner: the workers' results arrive out of order.
            const int i = static_cast<int>(names.indexOf(path));
            std::this_thread::sleep_for(std::chrono::milliseconds((40 - i) % 5));
            std::lock_guard lock(mutex);
            ++prepared;
            mostAhead = std::max(mostAhead, prepared - loadedSoFar);
            PreparedArchive a;
            a.staged.archivePath = path;
            return a;
        },
        [&](PreparedArchive& a) {
            std::lock_guard lock(mutex);
            order << a.staged.archivePath;
            ++loadedSoFar;
            return true;
        });
    EXPECT_EQ(loaded, 40);
    EXPECT_EQ(order, names);
    EXPECT_LE(mostAhead, kWindow + 1);  // the window, and the one being loaded
}

TEST(BulkLoadPipeline, ACancelLoadsNoFurtherArchiveAndDropsTheStagedOnesWithTheirFolders)
{
    QTemporaryDir root;
    const QStringList names = archiveNames(30);
    std::mutex mutex;
    QStringList stagingFolders;
    CancelAfterLoads progress;
    progress.cancelAfter = 3;
    QStringList order;
    bool unpreparedSeen = false;
    BulkLoad bulk(3, 4);
    const int loaded = bulk.run(
        names, progress,
        [&](const QString& path) {
            if (path == names.at(1))
                throw std::runtime_error("a worker that gives up");
            PreparedArchive a;
            a.staged.archivePath = path;
            a.staged.staging = std::make_unique<QTemporaryDir>(root.path() + QStringLiteral("/extract-XXXXXX"));
            std::lock_guard lock(mutex);
            stagingFolders << a.staged.staging->path();
            return a;
        },
        [&](PreparedArchive& a) {
            order << a.staged.archivePath;
            unpreparedSeen = unpreparedSeen || (a.staged.archivePath == names.at(1) && a.unprepared);
            ++progress.loads;
            return true;
        });
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(order, names.mid(0, 3));
    EXPECT_TRUE(unpreparedSeen) << "the archive whose worker gave up was not handed on as unprepared";
    EXPECT_LE(stagingFolders.size(), 3 + 4);  // the loaded ones and the window ahead of them
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "staged archives were left behind";
}
