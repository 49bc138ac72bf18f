#include "app/BulkLoad.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

BulkLoad::BulkLoad(int threads, int window) : threads_(std::max(1, threads)), window_(std::max(window, threads_)) {}

int BulkLoad::defaultThreadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, kMaxThreads);
}

int BulkLoad::run(const QStringList& archivePaths, Progress& progress, const Prepare& prepare, const Load& load,
                  const Before& before)
{
    const int n = static_cast<int>(archivePaths.size());
    if (n == 0)
        return 0;

    // ready[i] is written by the worker that staged archive i and taken by the calling
    // thread; everything here is guarded by mutex.
    std::vector<std::optional<PreparedArchive>> ready(static_cast<size_t>(n));
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;   // the next archive to stage
    int taken = 0;  // archives taken by the calling thread (loaded, or being loaded)
    bool stop = false;

    const auto worker = [&] {
        for (;;) {
            int i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= n || next < taken + window_; });
                if (stop || next >= n)
                    return;
                i = next++;
            }
            PreparedArchive prepared;
            try {
                prepared = prepare(archivePaths.at(i));
            } catch (...) {
                // Whatever stopped it here stops the ordinary load too, where it is reported.
                prepared = PreparedArchive{};
                prepared.staged.archivePath = archivePaths.at(i);
                prepared.unprepared = true;
            }
            {
                std::lock_guard lock(mutex);
                ready[static_cast<size_t>(i)] = std::move(prepared);
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    const int count = std::min(threads_, n);
    workers.reserve(static_cast<size_t>(count));
    for (int t = 0; t < count; ++t)
        workers.emplace_back(worker);
    // The workers end before this function does, however it ends; what they staged
    // ahead is dropped with the ready (the staging folders go with it).
    struct Join {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        std::vector<std::thread>& workers;
        ~Join()
        {
            {
                std::lock_guard lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& t : workers)
                t.join();
        }
    } join{mutex, changed, stop, workers};

    int loaded = 0;
    for (int i = 0; i < n; ++i) {
        if (progress.cancelRequested())
            break;
        if (before)
            before(i, n);
        progress.processEvents();

        std::optional<PreparedArchive> archive;
        {
            std::unique_lock lock(mutex);
            bool cancel = false;
            while (!ready[static_cast<size_t>(i)] && !cancel) {
                changed.wait_for(lock, std::chrono::milliseconds(20));
                if (ready[static_cast<size_t>(i)])
                    break;
                lock.unlock();
                progress.processEvents();  // the progress window's cancel button is pressed here
                cancel = progress.cancelRequested();
                lock.lock();
            }
            if (!cancel) {
                archive = std::move(ready[static_cast<size_t>(i)]);
                ready[static_cast<size_t>(i)].reset();
                taken = i + 1;
            }
        }
        if (!archive)
            break;  // cancelled while it was staged
        changed.notify_all();
        if (load(*archive))
            ++loaded;
    }
    return loaded;
}

}  // namespace corvane
