/*
 * Runs in two phases. Worker threads first turn each archive into a DayWork, holding the day's
 * races, the predictions per profile and the past runs its horses carry; each task writes its own
 * slot. When the threads are joined, the calling thread sorts the days, gathers the past runs into
 * one table of results by race key, and figureRace holds each prediction against it. The result of
 * a race is therefore known only as far as its horses appear again in a later archive of the
 * folder. A cancelled run skips the second phase.
 */
#include "backtest/Backtest.h"

#include "backtest/BetHits.h"

#include "analysis/CommentIndex.h"
#include "analysis/RaceEvaluation.h"
#include "base/TextHelpers.h"
#include "export/BetLines.h"
#include "racedata/ArchiveLoading.h"
#include "racedata/RaceDayStore.h"
#include "racedata/RecentFiles.h"
#include "racedata/Records.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {

// Each upper bound belongs to its band: 1400 gives "-1400" and 1401 gives "1401-1800". The
// returned text is the key under which figureRace groups its counts.
QString distanceBandOf(int metres)
{
    if (metres <= 1400)
        return QStringLiteral("-1400");
    if (metres <= 1800)
        return QStringLiteral("1401-1800");
    if (metres <= 2200)
        return QStringLiteral("1801-2200");
    return QStringLiteral("2201-");
}

QString runnerBandOf(int runners)
{
    if (runners <= 8)
        return QStringLiteral("-8");
    if (runners <= 12)
        return QStringLiteral("9-12");
    if (runners <= 16)
        return QStringLiteral("13-16");
    return QStringLiteral("17-");
}

int backtestThreadCount()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue(kBacktestThreadsVariable, &ok);
    // An unset, non-numeric, zero or negative value falls through to the core count. runPool later
    // lowers the number to that of the archives.
    if (ok && fromEnvironment > 0)
        return fromEnvironment;
    return std::max(1, QThread::idealThreadCount());
}

namespace {

constexpr int kUnplaced = kUnplacedFinish;
// Finishing positions of the past-run blocks: 31 fell, 32 disqualified, 33 pulled up
// (ran, placed nowhere); 34 withdrawn and 35 excluded (did not run).
constexpr int kFirstNonFinisher = 31;
// The codes are split by two bounds, so a test for non-starters has to come before the one for
// non-finishers: 34 is also above 31 and would otherwise count as a horse that ran unplaced.
constexpr int kFirstNonStarter = 34;

struct RunResult {
    int finish = 0;
    int popularity = 0;
};

// A past run of a horse of some day: the race it names and how the horse did there.
struct CarriedRun {
    QString raceKey;
    int horseNumber = 0;
    RunResult result;
};

struct RunnerPrediction {
    int horseNumber = 0;
    int rank = 0;   // overall rank, 0 without an overall index
    int mark = -1;  // 0 ◎ … 6 the third ×, -1 none
};

struct RacePrediction {
    bool stopped = false;  // the evaluation stopped on bad data
    QString confidence;
    QList<RunnerPrediction> runners;
    QList<QByteArray> betLines;  // the bet line without its race key: type digit and three horses
};

struct RaceFacts {
    QString key;  // venue, date, meeting, day and race number, as the past-run blocks name them
    QString surface;
    int distance = 0;
    int runnerCount = 0;
};

// A day has three states: left out with a reason; read but outside the period, with races and
// carried runs but no predictions; or read and evaluated. runBacktest tells them apart by
// leftOutReason and by whether predictions is empty.
struct DayWork {
    QString archive;
    QString leftOutReason;  // empty when the day was read
    QDate date;
    QList<RaceFacts> races;
    QList<QList<RacePrediction>> predictions;  // [profile][race]; empty outside the period
    QList<CarriedRun> carried;
};

// The text has to match, character for character, the key that carriedRunsOf builds from a
// past-run block. If the two differ in order or padding, the lookup finds nothing and the race is
// left out as having no known winner.
QString raceKeyOf(const HeaderRecord& header)
{
    namespace h = layout::header;
    return header.text(h::venueCode) + header.text(h::date) + header.text(h::meetingNumber) + header.text(h::meetingDay)
           + header.text(h::raceNumber);
}

QList<CarriedRun> carriedRunsOf(const RaceDayStore& store, const QDate& day)
{
    QList<CarriedRun> runs;
    for (int line = 0; line < store.horseLines.size(); ++line) {
        const HorseRecord horse = store.horse(line);
        for (int run = 1; run <= HorseRecord::kRunCount; ++run) {
            const PastRunBlock block = horse.pastRun(run);
            if (!block.hasDate() || block.venueCode().trimmed().isEmpty())
                continue;
            const QDate date = QDate::fromString(block.date(), QStringLiteral("yyyyMMdd"));
            // A past run lies before the day that lists it; anything else is not a result.
            if (!date.isValid() || date >= day)
                continue;
            CarriedRun c;
            c.raceKey = block.venueCode() + block.date() + block.meetingDayRace();
            c.horseNumber = block.number(layout::pastRun::horseNumber);
            c.result.finish = block.number(layout::pastRun::finishShown);
            c.result.popularity = block.number(layout::pastRun::popularity);
            // Without a horse number the run cannot be matched to a runner, and without a finish
            // it says nothing, so both must be above 0. The codes from 31 up are kept here and
            // told apart in figureRace.
            if (c.horseNumber > 0 && c.result.finish > 0)
                runs.append(c);
        }
    }
    return runs;
}

// Evaluates one race and keeps just what figureRace needs, so that the store and its temporary
// folder can go when the day is done.
RacePrediction predict(RaceDayStore& store, int raceIndex, const CustomProfile& profile, const QDate& today,
                       const PastPerformanceSources& sources)
{
    RacePrediction p;
    try {
        const RaceEvaluation ev = evaluateRace(store, raceIndex, profile, today, sources);
        p.confidence = ev.confidence;
        for (const RunnerEvaluation& r : ev.runners) {
            RunnerPrediction rp;
            rp.horseNumber = r.horseNumber;
            rp.rank = r.hasOverallIndex() ? r.overallRank : 0;
            for (int k = 0; k < RaceDayStore::kMarkCount; ++k) {
                if (ev.markedHorseNumbers[k] == r.horseNumber) {
                    rp.mark = k;
                    break;
                }
            }
            p.runners.append(rp);
        }
        QStringList lines;
        BetLineAxes axes;
        buildBetLines(lines, store, ev, kAllBetPanelsOpen, axes);
        // The first 12 characters are the race key. Once they are cut off, the type digit stands
        // at position 0, where figureRace reads it.
        for (const QString& line : lines)
            p.betLines.append(line.mid(12).toLatin1());
    } catch (const std::exception&) {
        // A field that is not a number stops the evaluation (ConversionError).
        p = RacePrediction{};
        p.stopped = true;
    }
    return p;
}

bool inPeriod(const QDate& date, const BacktestOptions& options)
{
    return (!options.from.isValid() || date >= options.from) && (!options.to.isValid() || date <= options.to);
}

// Despite the name all the lines are kept: they are joined by spaces and runs of white space
// shrink to one, so "a\r\nb" becomes "a b" and the reason fits on one line.
QString firstLine(QString message)
{
    message.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return message.simplified();
}

// Runs on a worker thread with a store, loader and temporary folder of its own, so days do not
// share loading state. Each early return leaves a reason, except the one for a day outside the
// period.
DayWork workDay(const QString& archivePath, const QList<CustomProfile>& profiles, const BacktestOptions& options)
{
    DayWork work;
    work.archive = QFileInfo(archivePath).fileName();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/corvane-backtest-XXXXXX"));
    if (!folder.isValid()) {
        work.leftOutReason = u8("作業フォルダを作成できません: ") + folder.errorString();
        return work;
    }
    // File names are appended to this text directly, so it needs the slash at its end.
    const QString dataFolder = folder.path() + u'/';
    RaceDayStore store;
    RecentFiles recent(dataFolder + QLatin1String(RecentFiles::kFileName));
    NullProgress quiet;
    QStringList messages;
    ArchiveHooks hooks;
    // The loader's messages are collected instead of shown, since this is not the GUI thread; they
    // serve as the reason when the outcome brings no message of its own.
    hooks.showMessage = [&messages](const QString& m) { messages << m; };
    ArchiveLoader loader(store, dataFolder, recent, quiet, hooks);
    loader.setLimits(options.limits);
    const LoadOutcome outcome = loader.openArchive(archivePath);
    if (!outcome.dayInPlace()) {
        work.leftOutReason = firstLine(outcome.message.isEmpty() ? messages.join(u' ') : outcome.message);
        if (work.leftOutReason.isEmpty())
            work.leftOutReason = u8("読み込めませんでした");
        return work;
    }
    if (outcome.kind != ArchiveKind::RaceDay || store.raceCount <= 0) {
        work.leftOutReason = u8("レース当日のデータではありません");
        return work;
    }
    const HeaderRecord first = store.header(0);
    work.date = QDate::fromString(first.text(layout::header::date), QStringLiteral("yyyyMMdd"));
    if (!work.date.isValid()) {
        work.leftOutReason = u8("開催日が読めません");
        return work;
    }
    work.carried = carriedRunsOf(store, work.date);
    for (int r = 0; r < store.raceCount; ++r) {
        RaceFacts facts;
        const HeaderRecord header = store.header(r);
        facts.key = raceKeyOf(header);
        facts.surface = store.race(r).surfaceText;
        facts.distance = header.number(layout::header::distance);
        facts.runnerCount = store.runnerCount(r);
        work.races.append(facts);
    }
    // The check comes after the races and carried runs are taken: a day after the period is not
    // evaluated, but its horses may carry the results of days inside it.
    if (!inPeriod(work.date, options))
        return work;
    // sources holds a pointer to this index, so it has to live until the last predict() call of
    // the day.
    const CommentIndex comments(store.commentLines);
    PastPerformanceSources sources;
    sources.comments = &comments;
    for (const CustomProfile& profile : profiles) {
        QList<RacePrediction> day;
        // Races are appended in store order and days in profile order, because runBacktest later
        // reads predictions by [profile][race] beside work.races.
        for (int r = 0; r < store.raceCount; ++r)
            day.append(predict(store, r, profile, work.date, sources));
        work.predictions.append(day);
    }
    return work;
}

// The archives of the folder that stand for a day: every "*.lzh" in name order, except
// the companion comment archives of others there (the loader takes those with them).
QStringList dayArchives(const QString& folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.lzh")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // entryList ignored case; this sort puts the names in plain character order. The order matters
    // later, as the first of two archives of one day is the one used.
    std::sort(names.begin(), names.end());
    QSet<QString> companions;
    for (const QString& name : names) {
        const QString companion = companionArchivePath(dir.filePath(name));
        if (!companion.isEmpty())
            companions.insert(QFileInfo(companion).fileName());
    }
    QStringList paths;
    for (const QString& name : names) {
        if (!companions.contains(name))
            paths << dir.filePath(name);
    }
    return paths;
}

// Runs work(i) for i = 0 … n-1 on threads; returns false when cancelled (the items under
// way are finished, no new one is started).
template <typename Work>
bool runPool(int n, int threadCount, Progress& progress, Work work)
{
    if (progress.cancelRequested())  // asked before the start: no day is begun
        return false;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    const auto worker = [&] {
        for (;;) {
            if (stop.load())
                break;
            // fetch_add gives each index to exactly one worker. A worker that draws n or more
            // finds nothing left and ends.
            const int i = next.fetch_add(1);
            if (i >= n)
                break;
            // An exception that leaves a thread's function ends the whole process, so the callback
            // has to catch its own, as the one in runBacktest does for std::exception.
            work(i);
            {
                // The count changes under the mutex so that it cannot slip in between the waiting
                // thread's test of done and its wait, which would lose the wake-up.
                std::lock_guard lock(mutex);
                done.fetch_add(1);
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // There are never more threads than items, and at least one: 8 threads for 3 archives become
    // 3, and with no archive a single thread starts and ends at once.
    const int count = std::clamp(threadCount, 1, std::max(1, n));
    for (int t = 0; t < count; ++t)
        threads.emplace_back(worker);
    bool cancelled = false;
    int shown = -1;
    {
        std::unique_lock lock(mutex);
        while (done.load() < n) {
            // The time limit lets events and the cancel request be looked at about ten times a
            // second even while no day finishes.
            finished.wait_for(lock, std::chrono::milliseconds(100));
            const int d = done.load();
            if (d != shown) {
                shown = d;
                // The lock is released around the progress calls, which may take long in a window;
                // workers finishing a day would otherwise wait for it. With 3 of 8 days done, 37
                // percent is reported.
                lock.unlock();
                progress.setProgress(n > 0 ? d * 100 / n : 100, QStringLiteral("%1/%2").arg(d).arg(n) + u8("日"));
                lock.lock();
            }
            lock.unlock();
            progress.processEvents();  // a window's cancel button is pressed here
            const bool cancel = progress.cancelRequested();
            lock.lock();
            if (cancel) {
                cancelled = true;
                stop.store(true);
                break;
            }
        }
    }
    // The lock is gone by now, as its block has ended. Joining while holding it would deadlock
    // with a worker about to count its day.
    for (std::thread& t : threads)
        t.join();
    progress.setProgress(-1, QString());
    return !cancelled;
}

// The position of a bet type's code in kBacktestBetTypeNames, -1 for none.
int betTypeSlot(int code)
{
    switch (code) {
    case WinCode: return 0;
    case PlaceCode: return 1;
    case QuinellaCode: return 2;
    case ExactaCode: return 3;
    case WideCode: return 4;
    case TrioCode: return 5;
    case TrifectaCode: return 6;
    default: return -1;
    }
}

using RaceResults = QHash<int, RunResult>;  // horse number → result

// Adds one race to the figures of one profile. A race is left out whole when its evaluation
// stopped or its winner is unknown; otherwise single runners may still be left out. Results are
// partial, since a horse that has not run again in the archives has none.
void figureRace(ProfileFigures& f, const RaceFacts& race, const RacePrediction& p, const RaceResults& results)
{
    if (p.stopped) {
        ++f.racesLeftOut[QLatin1String(kLeftOutEvaluationStopped)];
        return;
    }
    const int n = race.runnerCount;
    QSet<int> positionsSeen;
    for (auto it = results.begin(); it != results.end(); ++it) {
        if (it.key() >= 1 && it.key() <= n && it->finish < kFirstNonFinisher)
            positionsSeen.insert(it->finish);
    }
    if (!positionsSeen.contains(1)) {
        ++f.racesLeftOut[QLatin1String(kLeftOutWinnerUnknown)];
        return;
    }
    ++f.races;
    // With horses known in places 1, 2 and 3, a runner without a result must have finished behind
    // them and counts as unplaced. If third place is missing, that runner might be the third, so
    // it is left out instead.
    const bool topThreeTaken = positionsSeen.contains(2) && positionsSeen.contains(3);

    // The placing of a horse for the bets: its position, or kUnplaced.
    const auto finishOf = [&](int horse) {
        const auto it = results.constFind(horse);
        if (it == results.constEnd() || it->finish >= kFirstNonFinisher)
            return kUnplaced;
        return it->finish;
    };

    const RunnerPrediction* top = nullptr;
    int topFinish = 0;
    for (const RunnerPrediction& r : p.runners) {
        int finish = 0;
        const auto it = results.constFind(r.horseNumber);
        if (it != results.constEnd()) {
            if (it->finish >= kFirstNonStarter) {
                ++f.runnersLeftOut[QLatin1String(kLeftOutScratched)];
                continue;
            }
            finish = it->finish >= kFirstNonFinisher ? kUnplaced : it->finish;
        } else if (topThreeTaken) {
            finish = kUnplaced;  // the first three are known and it is none of them
        } else {
            ++f.runnersLeftOut[QLatin1String(kLeftOutRunnerUnknown)];
            continue;
        }
        ++f.runners;
        if (r.mark == 0) {
            f.top.add(finish);
            top = &r;
            topFinish = finish;
            // A popularity of 0 is not a known ranking, so only horses known to be second
            // favourite or lower are added.
            if (it != results.constEnd() && it->popularity > 1)
                f.topNotFavourite.add(finish);
        } else if (r.mark == 1) {
            f.second.add(finish);
        } else if (r.mark == 2) {
            f.third.add(finish);
        }
        if (r.rank == 1)
            f.rank1.add(finish);
        if (r.rank >= 1) {
            // The list grows as ranks turn up: a first rank of 3 appends three empty entries and
            // counts in the one at index 2.
            while (f.byRank.size() < r.rank)
                f.byRank.append(PlacingCounts{});
            f.byRank[r.rank - 1].add(finish);
        }
    }

    // The race counts in its group even when the horse marked 0 has no usable finish, so races can
    // be higher than the number of finishes added to top.
    const auto group = [&](QMap<QString, RaceGroupCounts>& groups, const QString& key) {
        RaceGroupCounts& g = groups[key];
        ++g.races;
        if (top)
            g.top.add(topFinish);
    };
    group(f.byConfidence, p.confidence.isEmpty() ? QStringLiteral("none") : p.confidence);
    group(f.bySurface, race.surface.isEmpty() ? QStringLiteral("none") : race.surface);
    group(f.byDistance, distanceBandOf(race.distance));
    group(f.byRunners, runnerBandOf(n));

    // Combinations are counted per line, but races and hits once per bet type: three wide lines of
    // which two hit add 3 combinations, 1 race and 1 hit.
    std::array<bool, kBacktestBetTypeCount> proposed{}, hit{};
    for (const QByteArray& line : p.betLines) {
        const int slot = betTypeSlot(line.isEmpty() ? -1 : line.at(0) - '0');
        if (slot < 0)
            continue;
        proposed[slot] = true;
        ++f.bets[slot].combinations;
        if (betLineHits(line, n, finishOf))
            hit[slot] = true;
    }
    for (int s = 0; s < kBacktestBetTypeCount; ++s) {
        f.bets[s].races += proposed[s] ? 1 : 0;
        f.bets[s].hit += hit[s] ? 1 : 0;
    }
}

}  // namespace

BacktestResult runBacktest(const BacktestOptions& options, Progress& progress)
{
    BacktestResult result;
    const QList<CustomProfile> profiles = options.profiles.isEmpty() ? QList<CustomProfile>{CustomProfile{}}
                                                                     : options.profiles;
    const QStringList archives = dayArchives(options.folder);
    // One slot per archive, written by the task of that archive only.
    std::vector<DayWork> work(static_cast<size_t>(archives.size()));
    const int threads = options.threads > 0 ? options.threads : backtestThreadCount();
    const bool complete = runPool(int(archives.size()), threads, progress, [&](int i) {
        DayWork& slot = work[static_cast<size_t>(i)];
        try {
            slot = workDay(archives.at(i), profiles, options);
        } catch (const std::exception& e) {
            slot = DayWork{};
            slot.archive = QFileInfo(archives.at(i)).fileName();
            slot.leftOutReason = QString::fromUtf8(e.what());
        }
    });
    if (!complete) {
        result.cancelled = true;
        return result;
    }

    // The days in date order; a second archive of the same day is not used.
    QList<const DayWork*> days;
    for (const DayWork& d : work) {
        if (!d.leftOutReason.isEmpty())
            result.daysLeftOut.append({d.archive, d.leftOutReason});
        else
            days.append(&d);
    }
    // A stable sort leaves archives of the same date in name order, so the loop below keeps the
    // first by name and reports the others.
    std::stable_sort(days.begin(), days.end(), [](const DayWork* a, const DayWork* b) { return a->date < b->date; });
    QList<const DayWork*> unique;
    for (const DayWork* d : days) {
        if (!unique.isEmpty() && unique.last()->date == d->date)
            result.daysLeftOut.append({d->archive, u8("同じ開催日の書庫が先にあります: ") + unique.last()->archive});
        else
            unique.append(d);
    }
    result.daysRead = int(unique.size());

    // Each race's results as the later days carry them, the earliest carrier first.
    QHash<QString, RaceResults> results;
    for (const DayWork* d : unique) {
        for (const CarriedRun& c : d->carried) {
            RaceResults& race = results[c.raceKey];
            // The days are visited in date order, so the first entry for a horse comes from the
            // earliest carrier and later copies of the same run are ignored.
            if (!race.contains(c.horseNumber))
                race.insert(c.horseNumber, c.result);
        }
    }

    for (const CustomProfile& profile : profiles) {
        ProfileFigures f;
        f.profile = profile.name;
        result.profiles.append(f);
    }
    // Stands in for a race that no later day mentions; with no positions in it, figureRace leaves
    // the race out as winner unknown.
    const RaceResults none;
    for (const DayWork* d : unique) {
        // Only days outside the period have no predictions, as there is at least one profile. They
        // have already given their results above.
        if (d->predictions.isEmpty())
            continue;
        ++result.daysEvaluated;
        if (!result.firstDay.isValid())
            result.firstDay = d->date;
        result.lastDay = d->date;
        for (int p = 0; p < profiles.size(); ++p) {
            ProfileFigures& f = result.profiles[p];
            for (int r = 0; r < d->races.size(); ++r) {
                const RaceFacts& race = d->races.at(r);
                const auto it = results.constFind(race.key);
                figureRace(f, race, d->predictions.at(p).at(r), it == results.constEnd() ? none : *it);
            }
            // The entry holds running totals up to and including this day: days of 12 and 10
            // counted races give 12 and then 22.
            f.days.append({d->date, f.races, f.top.win, f.top.top3});
        }
    }
    return result;
}

}  // namespace corvane
