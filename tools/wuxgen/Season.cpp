/*
 * Generates a run of race days chained through their results. For each day writeSeason generates
 * the model, lets carryResults fill the runners' latest past runs from the waiting results, queues
 * the results of the day's own races, then renders, packs and moves the archives. The queue is
 * first in, first out: results that a day's runners cannot hold stay at the front for the next
 * day.
 */
#include "Season.h"

#include "DayGenerator.h"
#include "RecordWriter.h"
#include "Rng.h"

#include <QDir>

#include <algorithm>

namespace wuxgen {

namespace {

// Fills what all runners of a race share; the callers add horse number, finish and popularity.
RaceResult resultBase(const Race& race)
{
    RaceResult r;
    r.venueCode = race.venueCode;
    r.meeting = race.meeting;
    r.day = race.day;
    r.raceNumber = race.raceNumber;
    r.date = race.date;
    r.turf = race.turf;
    r.jump = race.jump;
    r.distance = race.distance;
    r.runners = int(race.runners.size());
    return r;
}

QList<int> shuffled(int n, Rng& rng)
{
    QList<int> order;
    for (int i = 1; i <= n; ++i)
        order << i;
    // Fisher-Yates shuffle: each place from the end swaps with a random one at or before it, so
    // the result holds 1 to n once each. With n of 0 or 1 nothing is drawn.
    for (int i = n - 1; i > 0; --i)
        std::swap(order[i], order[rng.range(0, i)]);
    return order;
}

QByteArray twoDigits(int v)
{
    return QByteArray::number(v).rightJustified(2, '0');
}

}  // namespace

QList<RaceResult> drawResults(const DayModel& day, std::uint64_t seed)
{
    Rng rng(seed);
    QList<RaceResult> results;
    for (const Race& race : day.races) {
        const int n = int(race.runners.size());
        // Both orders come from one generator, so swapping these two draws changes the results of
        // every seed.
        const QList<int> finish = shuffled(n, rng);      // finish[i]: position of horse i + 1
        const QList<int> popularity = shuffled(n, rng);  // likewise
        for (int i = 0; i < n; ++i) {
            RaceResult r = resultBase(race);
            r.horseNumber = race.runners.at(i).horseNumber;
            r.finish = finish.at(i);
            r.popularity = popularity.at(i);
            results << r;
        }
    }
    return results;
}

QList<RaceResult> resultsInOrder(const Race& race, const QList<int>& finishingOrder)
{
    QList<RaceResult> results;
    // For the order {5, 2}, horse 5 gets finish 1 and popularity 5, horse 2 gets finish 2 and
    // popularity 2.
    for (int k = 0; k < finishingOrder.size(); ++k) {
        RaceResult r = resultBase(race);
        r.horseNumber = finishingOrder.at(k);
        r.finish = k + 1;
        r.popularity = finishingOrder.at(k);
        results << r;
    }
    return results;
}

int carryResults(DayModel& day, const QList<RaceResult>& results)
{
    int placed = 0;
    for (Race& race : day.races) {
        for (Runner& runner : race.runners) {
            if (placed == results.size())
                return placed;
            PastRun& run = runner.runs[0];
            // A runner without a past run uses up no result; the next runner that has one takes
            // it.
            if (!run.present)
                continue;
            const RaceResult& r = results.at(placed++);
            run.venueCode = r.venueCode;
            run.meeting = r.meeting;
            run.day = r.day;
            run.raceNumber = r.raceNumber;
            run.date = r.date;
            // The text form is what the past-run line prints, so it is set along with the date.
            run.dateText = r.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            run.turf = r.turf;
            run.jump = r.jump;
            run.distance = r.distance;
            run.runners = r.runners;
            run.horseNumber = r.horseNumber;
            run.popularity = r.popularity;
            run.finishShown = twoDigits(r.finish);
            run.finishEval = twoDigits(r.finish);
        }
    }
    return placed;
}

QDate seasonDate(const QDate& start, int index)
{
    // The start is used as given, even on a weekday. From Saturday 2026-01-03, index 1 is Sunday
    // the 4th and index 2 Saturday the 10th.
    QDate d = start;
    for (int i = 0; i < index; ++i) {
        d = d.addDays(1);
        while (d.dayOfWeek() != Qt::Saturday && d.dayOfWeek() != Qt::Sunday)
            d = d.addDays(1);
    }
    return d;
}

OutputResult writeSeason(const SeasonOptions& options, const QString& dir)
{
    OutputResult out;
    QDir().mkpath(dir);
    const QDate start = options.start.isValid() ? options.start : QDate(2026, 1, 3);
    QList<RaceResult> pending;  // results not yet carried by a day
    for (int d = 0; d < options.days; ++d) {
        GeneratorOptions g;
        // Each day gets its own seed from the season seed and its index: seed 1, day 2 gives
        // 1000003 + 15838 = 1015841.
        g.seed = options.seed * 1000003ull + static_cast<std::uint64_t>(d) * 7919ull;
        g.date = seasonDate(start, d);
        g.venues = options.venues;
        g.racesPerVenue = options.racesPerVenue;
        g.comments = options.comments;
        DayModel day = generateDay(g);
        // Carrying must come before this day's results are queued, or its runners would show
        // today's races as past runs.
        const int placed = carryResults(day, pending);
        pending = pending.mid(placed);
        pending += options.results ? options.results(day, d) : drawResults(day, g.seed ^ 0xA5A5A5A5ull);

        DayFiles files = renderDay(day);
        if (options.edit)
            options.edit(files, d);
        const QString work = dir + QStringLiteral("/.day%1/").arg(d);
        const OutputResult written = writeDayFiles(files, {.comments = options.comments, .pack = true}, work);
        if (!written.ok) {
            out.ok = false;
            out.error = written.error;
            return out;
        }
        for (const QString& a : written.archives) {
            // QFile::rename does not overwrite an existing file, so an archive of the same name
            // has to go first.
            QFile::remove(dir + u'/' + a);
            if (!QFile::rename(work + a, dir + u'/' + a)) {
                out.ok = false;
                out.error = QStringLiteral("archive %1 cannot be moved").arg(a);
                return out;
            }
            out.archives << a;
        }
        QDir(work).removeRecursively();
    }
    return out;
}

}  // namespace wuxgen
