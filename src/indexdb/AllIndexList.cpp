/*
 * Builds the table of stored runs for the runners of one race and answers the window's questions
 * about its cells, hints, text and sizes. showAllIndices must fill the list first: race values,
 * then runners, then their runs, and last the column count that the other methods depend on. Runs
 * are kept newest first while columns go from oldest to newest, and runAt converts between the two
 * for cell and hint. Course and distance are cut from the summary lines by Shift_JIS byte
 * position, not by character.
 */
#include "indexdb/AllIndexList.h"

#include "racedata/RaceHeader.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

constexpr int kRowHeight = 17;
constexpr int kColumnWidth = 37;

const QString& crlf()
{
    static const QString text = QStringLiteral("\r\n");
    return text;
}

// Line n (from 0) of a summary, as Shift_JIS bytes.
QByteArray summaryLine(const QString& summary, int n)
{
    // section gives an empty string when the summary has no line n, so a short summary needs no
    // check of its own.
    return sjis::encodeKnown(summary.section(crlf(), n, n));
}

}  // namespace

// --- AllIndexRuns ------------------------------------------------------------------------------

void AllIndexRuns::append(const StoredRun& run)
{
    // The five lists must grow and shrink together: count() looks at dates alone, and one index is
    // used to read them all.
    dates.append(run.date);
    surfaces.append(run.surface);
    indexTexts.append(run.indexText);
    summaries.append(run.summary);
    comments.append(run.comment);
}

void AllIndexRuns::clear()
{
    dates.clear();
    surfaces.clear();
    indexTexts.clear();
    summaries.clear();
    comments.clear();
}

// --- pieces ---------------------------------------------------------------------------------

int raceDateLimit(const QString& raceDateText)
{
    // Takes the digits by position and ignores the separators: "2024/05/12" becomes 20240512. A
    // text that is too short fails the length check, and full-width digits fail the range check
    // below.
    const QString digits = raceDateText.mid(0, 4) + raceDateText.mid(5, 2) + raceDateText.mid(8, 2);
    if (digits.size() != 8)
        return 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    return digits.toInt();
}

AllIndexRace allIndexRaceOf(const RaceDayStore& store, int raceIndex)
{
    AllIndexRace race;
    // For an index outside the store the defaults stay, with raceIndex −1 as the sign that there
    // is no race.
    if (!store.isRaceIndexValid(raceIndex) || raceIndex >= store.races.size())
        return race;
    const RaceTexts& t = store.race(raceIndex);
    race.raceIndex = raceIndex;
    race.classText = t.classText;
    race.threshold = classThreshold(t.classText);
    race.surfaceText = t.surfaceText;
    // Put together in the same order as runCourse, venue then surface, because cell compares the
    // two as whole strings.
    race.course = sjis::fieldText(sjis::encodeKnown(t.titleLine2), 1, 4) + t.surfaceText;
    race.distance = toIntOrZero(trimmed(t.distanceText));
    race.raceDate = raceDateOf(t.raceDateText);
    race.dateLimit = raceDateLimit(t.raceDateText);
    return race;
}

QString runCourse(const QString& summary)
{
    // Positions count from 1. Four bytes hold two full-width characters and two bytes hold one.
    return sjis::fieldText(summaryLine(summary, 0), 1, 4) + sjis::fieldText(summaryLine(summary, 1), 1, 2);
}

std::optional<int> runDistance(const QString& summary)
{
    int distance = 0;
    // A second line starting "芝1600" has the surface in bytes 1-2 and "1600" in bytes 3-6. Failure
    // is kept apart from a distance of 0 because cell does not filter a run whose distance cannot
    // be read.
    if (!parseInt(sjis::fieldText(summaryLine(summary, 1), 3, 4), &distance))
        return std::nullopt;
    return distance;
}

QString storedRunHint(const QString& summary, const QString& comment)
{
    if (comment.isEmpty())
        return summary;
    return summary + crlf() + QString(30, u'-') + crlf() + comment;
}

IndexGridSizes indexGridResize(int windowWidth, int gridRows, int columns, int minimumExtra, int narrowExtra)
{
    IndexGridSizes sizes;
    sizes.leftGridHeight = kRowHeight * gridRows + 2;
    // With 10 columns and both extras 166, a window 536 wide shows the full 370 pixels; at 535 the
    // grid shrinks to 369 and gains the extra 17 in height.
    if (windowWidth >= kColumnWidth * columns + minimumExtra) {
        sizes.indexGridWidth = kColumnWidth * columns;
        sizes.indexGridHeight = sizes.leftGridHeight;
    } else {
        sizes.indexGridWidth = windowWidth - narrowExtra;
        sizes.indexGridHeight = sizes.leftGridHeight + kRowHeight;
    }
    return sizes;
}

// --- the list -------------------------------------------------------------------------------

QStringList AllIndexList::nameHeaders()
{
    return {QStringLiteral("枠"), QStringLiteral("馬"), QStringLiteral("馬　　名")};
}

QString AllIndexList::indexHeader(int column) const
{
    return QString::number(indexColumns - column) + QStringLiteral("前");
}

QStringList AllIndexList::indexHeaders() const
{
    QStringList headers;
    for (int c = 0; c < indexColumns; ++c)
        headers << indexHeader(c);
    return headers;
}

QString AllIndexList::nameCell(int row, int column) const
{
    if (row < 0 || row >= runners.size())
        return QString();
    const AllIndexRunner& r = runners.at(row);
    switch (column) {
    case 0:
        return r.bracket;
    case 1:
        return QString::number(r.horseNumber);
    case 2:
        return r.name;
    default:
        return QString();
    }
}

CellLook AllIndexList::nameLook(int row, int column) const
{
    if (column == 0 && row >= 0 && row < runners.size())
        return bracketLook(runners.at(row).bracket);
    return CellLook{};
}

CellAlignment AllIndexList::nameAlignment(int column)
{
    switch (column) {
    case 0:
        return CellAlignment::Centre;
    case 1:
        return CellAlignment::Right;
    default:
        return CellAlignment::Left;
    }
}

int AllIndexList::runAt(int row, int column) const
{
    if (row < 0 || row >= runners.size() || column < 0 || column >= indexColumns)
        return -1;
    // With 5 columns and a runner with 3 runs, column 4 gives run 0 and column 2 gives run 2,
    // while column 1 would give run 3, which does not exist, so the result is −1.
    const int run = indexColumns - column - 1;
    return run < std::min(indexColumns, runners.at(row).runs.count()) ? run : -1;
}

AllIndexCell AllIndexList::cell(int row, int column, const AllIndexFilters& filters) const
{
    AllIndexCell c;
    const int k = runAt(row, column);
    if (k < 0)
        return c;  // grey, no text
    const AllIndexRuns& runs = runners.at(row).runs;
    // Set before the check for empty text, so a run without an index value can still be identified
    // from its cell.
    c.run = k;
    c.text = runs.indexTexts.at(k);
    if (c.text.isEmpty())
        return c;  // an empty cell, though it stands for a run

    const int v = toIntOrZero(c.text);
    c.background = runIndexBackground(v, race.threshold);  // white below the class threshold

    const QString& summary = runs.summaries.at(k);
    // The missing summary is tested first, so such a run is white whatever its surface.
    if (summary.isEmpty())
        c.textColour = cardcolour::white;
    else if (runs.surfaces.at(k) != race.surfaceText)
        c.textColour = cardcolour::grey;

    // The filters replace the background only; text, run and hint stay available on a filtered
    // cell.
    if (filters.sameCourse && runCourse(summary) != race.course)
        c.background = indexcolour::emptyCell;
    if (filters.nearDistance) {
        const std::optional<int> distance = runDistance(summary);
        // The range is inclusive: for a race over 1600 with range 200, runs over 1400 and 1800
        // stay and one over 1300 is greyed.
        if (distance && std::abs(race.distance - *distance) > filters.distanceRange)
            c.background = indexcolour::emptyCell;
    }

    // The run shown right of this one (the next newer), or today's race for the newest.
    const QDate next = k == 0 ? race.raceDate : runs.dates.at(k - 1);
    // Relies on the newest-first order, which makes the date at k − 1 the later one.
    c.rightBorder = isLongRest(runs.dates.at(k), next, restDays);
    return c;
}

QString AllIndexList::hint(int row, int column) const
{
    const int k = runAt(row, column);
    if (k < 0)
        return QString();
    const AllIndexRuns& runs = runners.at(row).runs;
    return storedRunHint(runs.summaries.at(k), runs.comments.at(k));
}

QString AllIndexList::tabText() const
{
    QString text;
    for (const AllIndexRunner& r : runners) {
        QStringList cells{QString::number(r.horseNumber), r.name};
        // The same cap as in runAt keeps the text to the runs the grid shows, though in the
        // opposite order. A runner without runs still gets a line with number and name.
        const int shown = std::min(indexColumns, r.runs.count());
        for (int k = 0; k < shown; ++k)
            cells << r.runs.indexTexts.at(k);
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

std::optional<IndexWindowSize> AllIndexList::shownWindowSize(bool dbResize, int dbWidth) const
{
    if (!dbResize)
        return std::nullopt;
    const int gridHeight = kRowHeight * rowCount() + 19;
    const int gridWidth = kColumnWidth * indexColumns;
    IndexWindowSize size;
    // For 16 runners and 10 columns the grid is 291 high and 370 wide, so 537 is the limit. A
    // dbWidth of 500 gives 520 × 397, and 600 gives 537 × 380. The narrow case is 17 higher, one
    // row, matching the taller grid of indexGridResize.
    if (dbWidth < gridWidth + 167) {
        size.height = gridHeight + 106;
        size.width = std::max(dbWidth, 520);
    } else {
        // 352 + 167 is 519, so this choice never goes below the 520 used in the other branch.
        size.width = gridWidth > 352 ? gridWidth + 167 : 520;
        size.height = gridHeight + 89;
    }
    return size;
}

IndexGridSizes AllIndexList::gridSizes(int windowWidth) const
{
    // One row is added for the header, which rowCount() leaves out.
    return indexGridResize(windowWidth, rowCount() + 1, indexColumns, 166, 166);
}

// --- showAllIndices -------------------------------------------------------------------------

AllIndexList showAllIndices(const RaceDayStore& store, const RaceEvaluation& evaluation,
                            const StoredRunsQuery& query, const AllIndexLimits& limits, Progress& progress,
                            const std::function<void(const QString&)>& showMessage)
{
    AllIndexList list;
    list.restDays = limits.restDays;
    const int raceIndex = evaluation.raceIndex;
    // Without a valid race the list has no runners and no columns, so indexGridShown() is false.
    if (!store.isRaceIndexValid(raceIndex))
        return list;
    list.caption = QString::fromUtf8(kAllIndexCaptionPrefix)
                   + raceCaptionParts(raceCaptionInputOf(store, raceIndex)).title
                   + QString::fromUtf8(kAllIndexCaptionSuffix);
    list.race = allIndexRaceOf(store, raceIndex);

    list.runners.reserve(evaluation.pastPerformance.size());
    for (qsizetype k = 0; k < evaluation.pastPerformance.size(); ++k) {
        const PastPerformanceRow& row = evaluation.pastPerformance.at(k);
        AllIndexRunner runner;
        runner.bracket = row.bracket > 0 ? QString::number(row.bracket) : QString();
        // The number comes from the position, so the past-performance rows must be in horse-number
        // order without gaps.
        runner.horseNumber = static_cast<int>(k) + 1;
        runner.name = row.horseName;
        runner.horseCode = row.horseCode;
        list.runners.append(runner);
    }

    int columns = 0;
    if (query) {
        for (AllIndexRunner& runner : list.runners) {
            // The list is still a local here, so events handled between two queries cannot reach
            // it half filled.
            progress.processEvents();
            const std::optional<QList<StoredRun>> runs = query(runner.horseCode, list.race.dateLimit);
            // A failure costs only this runner its runs: it is counted, reported if there is a
            // callback, and the loop goes on. Several failures give several messages.
            if (!runs) {
                ++list.failedQueries;
                if (showMessage)
                    showMessage(QString::fromUtf8(kDataSetErrorMessage));
                continue;
            }
            for (const StoredRun& run : *runs)
                runner.runs.append(run);
            columns = std::max(columns, runner.runs.count());
        }
    }
    // If the longest history has 27 runs and the limit is 20, there are 20 columns; the older runs
    // stay in the lists but runAt does not reach them. A negative limit ends up as 0, which hides
    // the grid.
    list.indexColumns = std::max(0, std::min(columns, limits.maxColumns));
    return list;
}

AllIndexList showAllIndices(const RaceDayStore& store, const RaceEvaluation& evaluation, IndexDatabase& database,
                            const AllIndexLimits& limits, Progress& progress,
                            const std::function<void(const QString&)>& showMessage)
{
    StoredRunsQuery query;
    // Left empty when there is no connection, which makes the other overload skip the reading loop
    // instead of counting a failure for each runner. The captured reference is used only during
    // this call.
    if (database.isConnected())
        query = [&database](int horseCode, int limit) { return database.runsBefore(horseCode, limit); };
    return showAllIndices(store, evaluation, query, limits, progress, showMessage);
}

}  // namespace corvane
