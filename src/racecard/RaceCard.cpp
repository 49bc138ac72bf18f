/*
 * Turns the evaluation of one race into a grid of ready-to-paint cells and answers questions about
 * that grid. The constructor keeps the runners, their past performances and their entry lines and
 * fills the cells; hints, sorting and text export then read from what it stored. Rows, runners,
 * past performances and entry lines are parallel lists addressed by horse number − 1, so runner k
 * has to carry horse number k + 1. Sorting leaves those lists alone and only produces another list
 * of horse numbers, which the tab-separated export follows.
 */
#include "racecard/RaceCard.h"

#include "analysis/NumberTexts.h"
#include "analysis/RunIndex.h"
#include "racecard/TrainingSheet.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace corvane {
namespace {

// One shared empty row stands in for a runner without past performances. It is static so that
// callers can bind a reference to it just as they do to a stored row.
const PastPerformanceRow& noPastPerformanceRow()
{
    static const PastPerformanceRow row;
    return row;
}

// One sort key per runner; the order sorts by it ascending, stable.
QList<int> stableOrder(const QList<int>& order, const std::function<long long(const RunnerEvaluation&)>& key,
                       const QList<RunnerEvaluation>& runners)
{
    // The keys are worked out once per horse before sorting, not again in each comparison.
    std::vector<std::pair<long long, int>> keyed;
    keyed.reserve(static_cast<std::size_t>(order.size()));
    for (int horseNumber : order)
        keyed.emplace_back(key(runners.at(horseNumber - 1)), horseNumber);
    // Only the keys are compared, so horses with equal keys stay in the order they came in.
    // Comparing the whole pairs would fall back to the horse number and lose the previous sorting.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<int> sorted;
    sorted.reserve(order.size());
    for (const auto& k : keyed)
        sorted.append(k.second);
    return sorted;
}

}  // namespace

// --- columns ----------------------------------------------------------------------------

std::array<int, kRaceCardColumnCount> columnWidths(bool developmentShown)
{
    // Both layouts add up to 567 pixels: the four columns of 21 that disappear release exactly the
    // 84 that the forecast takes. A width changed in one layout has to be balanced in the other.
    std::array<int, kRaceCardColumnCount> w = {20, 21, 117, 33, 43, 37, 37, 37, 37, 37, 43, 21, 21, 21, 21, 21, 0};
    if (developmentShown) {
        for (int c = CardColumn::ServiceMark1; c <= CardColumn::Training; ++c)
            w[static_cast<std::size_t>(c)] = 0;
        w[CardColumn::Development] = 84;
    }
    return w;
}

CellAlignment columnAlignment(int column)
{
    switch (column) {
    case CardColumn::Bracket:
    case CardColumn::Mark:
    case CardColumn::ServiceMark1:
    case CardColumn::ServiceMark2:
    case CardColumn::Training:
        return CellAlignment::Centre;
    case CardColumn::HorseNumber:
    case CardColumn::Weight:
    case CardColumn::Overall:
    case CardColumn::RatingRank:
        return CellAlignment::Right;
    default:
        // The five run columns are right-aligned; name, jockey and forecast fall through to the
        // left.
        return CardColumn::isRun(column) ? CellAlignment::Right : CellAlignment::Left;
    }
}

// --- colours ----------------------------------------------------------------------------

CellLook bracketLook(const QString& bracket)
{
    using namespace cardcolour;
    static const std::array<CellLook, 8> looks = {{
        {white, black, false},   // 1 black on white
        {black, white, false},   // 2 white on black
        {red, white, false},     // 3 white on red
        {blue, white, false},    // 4 white on blue
        {yellow, black, false},  // 5 black on yellow
        {green, white, false},   // 6 white on green
        {orange, black, false},  // 7 black on orange
        {pink, black, false},    // 8 black on pink
    }};
    // The length is tested first because front() needs a non-empty string. "3" gives index 2,
    // white on red; "0", "9" or a longer text gets the default look.
    if (bracket.size() == 1 && bracket.front() >= u'1' && bracket.front() <= u'8')
        return looks[static_cast<std::size_t>(bracket.front().unicode() - u'1')];
    return CellLook{};
}

int classThreshold(const QString& classText)
{
    struct Entry {
        const char16_t* classText;
        int threshold;
    };
    static const Entry table[] = {
        {u"500万", 70},    {u"900万", 80},   {u"1000万", 80},  {u"1500万", 90},   {u"1600万", 90},
        {u"オープン", 100}, {u"G3", 100},     {u"Jpn(G3)", 100}, {u"G2", 110},      {u"Jpn(G2)", 110},
        {u"G1", 120},      {u"Jpn(G1)", 120},
    };
    for (const Entry& e : table) {
        // The whole text has to match, so a class text with an extra blank already falls to 60.
        if (QStringView(e.classText) == classText)
            return e.threshold;
    }
    return 60;
}

RgbColour runIndexBackground(int x, int threshold)
{
    // The highest step is tested first, since a value that passes it passes the lower ones too.
    // With threshold 80, an index of 95 misses 100, reaches 90 and becomes light yellow.
    if (x >= threshold + 20)
        return cardcolour::lightRed;
    if (x >= threshold + 10)
        return cardcolour::lightYellow;
    if (x >= threshold)
        return cardcolour::lightCyan;
    return cardcolour::white;
}

int serviceMarkSortWeight(const QString& mark)
{
    static const std::pair<QString, int> weights[] = {
        {QStringLiteral("◎"), 10}, {QStringLiteral("○"), 9}, {QStringLiteral("▲"), 8},
        {QStringLiteral("△"), 7},  {QStringLiteral("×"), 6}, {QStringLiteral("消"), -1},
    };
    for (const auto& [text, weight] : weights) {
        if (mark == text)
            return weight;
    }
    // An unknown mark weighs as much as none: below ×, but above 消.
    return 0;
}

bool isLongRest(const QDate& run, const QDate& next, int restDays)
{
    // The limit itself counts: with 75 days, a run on 1 March followed by one on 15 May is a long
    // rest. If either date is invalid there is no line.
    return run.isValid() && next.isValid() && next.toJulianDay() - run.toJulianDay() >= restDays;  // run.daysTo(next)
}

// --- hints and pages ------------------------------------------------------------------

QString runCellHint(const PastPerformanceRow& row, int run)
{
    // Runs count from 1 and the arrays from 0. The number is not checked here, so the caller has
    // to pass a run within the arrays.
    const std::size_t i = static_cast<std::size_t>(run - 1);
    const QString& comment = row.runComment[i];
    if (comment.isEmpty())
        return row.runSummary[i];
    return row.runSummary[i] + QStringLiteral("\r\n------------------------------\r\n") + comment;
}

QString raceResultsPagePath(const RaceDayStore& store, int raceIndex)
{
    // The race index has to be valid already. The result is a relative path whose middle parts are
    // joined without separators.
    const RaceTexts& t = store.race(raceIndex);
    return QStringLiteral("race/") + t.raceDateText.left(4) + standardVenueCode(store.header(raceIndex).venueCode())
           + t.meetingDayCode + t.raceNumberText + u'/';
}

// --- the card -------------------------------------------------------------------------

RaceCard::RaceCard(const RaceDayStore& store, const RaceEvaluation& evaluation, int restDays)
{
    // Returning here leaves the members at their defaults: race index −1 and no rows, which is
    // what isEmpty() reports.
    if (!store.isRaceIndexValid(evaluation.raceIndex) || evaluation.raceIndex >= store.races.size())
        return;
    raceIndex_ = evaluation.raceIndex;
    // Copied Qt lists share their data until one side writes, so keeping them is cheap, and hints
    // and sorting work without the evaluation object.
    runners_ = evaluation.runners;
    pastPerformance_ = evaluation.pastPerformance;
    const RaceTexts& race = store.race(raceIndex_);
    // The order has to follow the CardColumn enumeration, because headers are looked up by column
    // number.
    headers_ = {
        QStringLiteral("枠"),   QStringLiteral("馬"),   QStringLiteral("馬　　名"), QStringLiteral("斤量"),
        QStringLiteral("騎手"), QStringLiteral("5前"),  QStringLiteral("4前"),     QStringLiteral("3前"),
        QStringLiteral("2前"),  QStringLiteral("1前"),  QStringLiteral("総合"),    QStringLiteral("印"),
        QStringLiteral("ブ"),   race.markColumnLabel, QStringLiteral("レ"),      QStringLiteral("調"),
        QStringLiteral("展開予想"),
    };

    const int n = static_cast<int>(runners_.size());
    const int first = store.firstRunner(raceIndex_);
    // Cuts out this race's lines so that entry k belongs to runner k. mid() returns fewer lines
    // when the store's list ends early, which hint() allows for.
    entryLines_ = store.entryLines.mid(first, n);
    const int threshold = classThreshold(race.classText);
    const int topHorse = evaluation.markedHorseNumbers[0];

    // Built once, at the first card made, and reused by later ones.
    static const std::array<CellAlignment, kRaceCardColumnCount> alignments = [] {
        std::array<CellAlignment, kRaceCardColumnCount> a{};
        for (int col = 0; col < kRaceCardColumnCount; ++col)
            a[static_cast<std::size_t>(col)] = columnAlignment(col);
        return a;
    }();

    rows_.resize(n);
    order_.reserve(n);
    for (int k = 0; k < n; ++k) {
        const RunnerEvaluation& r = runners_.at(k);
        // The past-performance list may be shorter than the runners; the rest then get the empty
        // row.
        const PastPerformanceRow& b = k < pastPerformance_.size() ? pastPerformance_.at(k) : noPastPerformanceRow();
        RaceCardRow& row = rows_[k];
        row.horseNumber = r.horseNumber;
        order_.append(r.horseNumber);
        auto& c = row.cells;
        for (int col = 0; col < kRaceCardColumnCount; ++col)
            c[static_cast<std::size_t>(col)].alignment = alignments[static_cast<std::size_t>(col)];

        c[CardColumn::Bracket].text = r.bracket;
        c[CardColumn::Bracket].screen = bracketLook(r.bracket);
        c[CardColumn::HorseNumber].text = integerText(r.horseNumber);
        c[CardColumn::Name].text = r.name;
        c[CardColumn::Weight].text = r.weightCarried;
        c[CardColumn::Jockey].text = r.jockey;

        for (int s = 0; s < kRunSlotCount; ++s) {
            const RunSlot& slot = r.runSlots[static_cast<std::size_t>(s)];
            // slot.run counts back from the latest run, so run 1 becomes index 0 and the run that
            // followed index i sits at i − 1.
            const std::size_t run = static_cast<std::size_t>(slot.run - 1);
            RaceCardCell& cell = c[static_cast<std::size_t>(CardColumn::FirstRun + s)];
            // A prepared index text takes precedence; the number is formatted only when there is
            // none.
            cell.text = b.indexText[run].isEmpty() ? runIndexText(slot.runIndex) : b.indexText[run];
            // The value of the cell's text: "*" counts as 0.
            cell.screen.background = runIndexBackground(slot.runIndex == noIndex ? 0 : slot.runIndex, threshold);
            // A slot without a run summary is written in white and so vanishes on a white
            // background. A run on another surface than today's is greyed.
            if (b.runSummary[run].isEmpty())
                cell.screen.text = cardcolour::white;
            else if (b.surface[run] != race.surfaceText)
                cell.screen.text = cardcolour::grey;
            // The run and the next one: the run after it, or today's race after "1前".
            const QDate next = run == 0 ? b.raceDate : b.runDate[run - 1];
            // For "2前" (index 1) the next date is runDate[0]; for "1前" it is the date of today's
            // race.
            cell.rightBorder = isLongRest(b.runDate[run], next, restDays);
            // Paper keeps the background but takes black text, so the white and grey of the screen
            // do not carry over.
            cell.print = CellLook{cell.screen.background, cardcolour::black, false};
        }

        RaceCardCell& overall = c[CardColumn::Overall];
        overall.text = r.overallIndexShown();
        overall.screen.bold = true;
        // A top horse of 0 means there is none, and then no runner is shown in red.
        overall.screen.text = topHorse != 0 && r.horseNumber == topHorse ? cardcolour::red : cardcolour::green;

        c[CardColumn::Mark].text = r.mark;
        c[CardColumn::ServiceMark1].text = r.serviceMark1;
        c[CardColumn::ServiceMark2].text = r.serviceMark2;

        RaceCardCell& rating = c[CardColumn::RatingRank];
        rating.text = r.ratingRank;
        // Rank 1 ends up bold and red, ranks 2 and 3 bold in black.
        rating.screen.bold = toIntOrZero(r.ratingRank) <= 3;
        if (r.ratingRank == QLatin1String("1"))
            rating.screen.text = cardcolour::red;

        RaceCardCell& training = c[CardColumn::Training];
        training.text = r.trainingText;
        // Codes 1 to 5 become pictures 0 to 4; any other code leaves the cell without a picture.
        training.picture = r.trainingCode >= 1 && r.trainingCode <= 5 ? r.trainingCode - 1 : -1;

        row.bar = r.bar;
        c[CardColumn::Development].text = r.bar.text;

        // On paper as on screen; the run cells were given theirs above.
        for (int col = 0; col < kRaceCardColumnCount; ++col) {
            // Copying the run cells as well would overwrite their black print text with the screen
            // colours.
            if (!CardColumn::isRun(col))
                c[static_cast<std::size_t>(col)].print = c[static_cast<std::size_t>(col)].screen;
        }
    }
}

const RaceCardCell& RaceCard::cell(int horseNumber, int column) const
{
    // Neither argument is checked first, unlike in hint(): the horse must be on the card and the
    // column within the grid.
    return runner(horseNumber).cells.at(static_cast<std::size_t>(column));
}

QString RaceCard::hint(int horseNumber, int column) const
{
    // A horse number outside the card gives no hint, so callers need not test it.
    if (horseNumber < 1 || horseNumber > rows_.size())
        return QString();
    const PastPerformanceRow& b = horseNumber <= pastPerformance_.size() ? pastPerformance_.at(horseNumber - 1) : noPastPerformanceRow();
    if (column == CardColumn::Name)
        return b.profileText;
    // "1前" is slot 4 and therefore run 5 − 4 = 1.
    if (CardColumn::isRun(column))
        return runCellHint(b, kRunSlotCount - CardColumn::runSlot(column));  // "5前" is run 5
    if (column == CardColumn::RatingRank)
        return runners_.at(horseNumber - 1).rating;
    // The entry line is parsed only now. value() yields an empty line when the list is too short,
    // where at() would require the element to exist.
    if (column == CardColumn::Training)
        return trainingSheetText(EntryRecord(entryLines_.value(horseNumber - 1)));
    return QString();
}

QList<int> RaceCard::sortOrder(int column) const
{
    using Key = std::function<long long(const RunnerEvaluation&)>;
    Key key;
    switch (column) {
    case CardColumn::Bracket:
    case CardColumn::HorseNumber:
        key = [](const RunnerEvaluation& r) { return r.horseNumber; };
        break;
    case CardColumn::Weight:  // heaviest first
        // Tenths as whole numbers keep half kilos apart: 57 becomes −570 and 55.5 becomes −555, so
        // 57 comes first.
        key = [](const RunnerEvaluation& r) { return -std::llround(toRealOrZero(r.weightCarried) * 10.0); };
        break;
    case CardColumn::Overall:
    case CardColumn::Mark:
        // The mark column sorts by the overall rank, not by the mark shown.
        key = [](const RunnerEvaluation& r) { return r.overallRank; };
        break;
    case CardColumn::ServiceMark1:
        // Negated because the sort ascends: ◎ gives −10 and leads, no mark gives 0, and 消 gives 1
        // and comes last.
        key = [](const RunnerEvaluation& r) { return -serviceMarkSortWeight(r.serviceMark1); };
        break;
    case CardColumn::ServiceMark2:
        key = [](const RunnerEvaluation& r) { return -serviceMarkSortWeight(r.serviceMark2); };
        break;
    case CardColumn::RatingRank:
        key = [](const RunnerEvaluation& r) { return toIntOrZero(r.ratingRank); };
        break;
    default:
        if (CardColumn::isRun(column)) {  // highest first, "*" last
            const std::size_t slot = static_cast<std::size_t>(CardColumn::runSlot(column));
            // The slot is captured by value because the key is called after this block has ended.
            key = [slot](const RunnerEvaluation& r) {
                const int index = r.runSlots[slot].runIndex;
                // An index of 95 gives −95 and precedes 80 with −80; a missing index gets the
                // largest key there is.
                return index == noIndex ? LLONG_MAX : -static_cast<long long>(index);
            };
        }
        break;
    }
    // An empty function means that the column has no sort key.
    if (!key)
        return order_;  // "馬　　名", "騎手", "調", "展開予想"
    // Sorting starts from the current order, so the column clicked before decides between equal
    // keys.
    return stableOrder(order_, key, runners_);
}

std::optional<QString> RaceCard::clipboardText(int horseNumber, int column) const
{
    // No value means that nothing is to be copied, which differs from a cell whose text is empty.
    if (horseNumber < 1 || horseNumber > rows_.size())
        return std::nullopt;
    const auto& c = runner(horseNumber).cells;
    switch (column) {
    case CardColumn::Bracket:
        return c[CardColumn::HorseNumber].text + QStringLiteral("　") + c[CardColumn::Name].text;
    case CardColumn::HorseNumber:
        return c[CardColumn::Name].text;
    // Only the "5前" column offers the five texts, oldest run first; the other run columns fall to
    // the default.
    case CardColumn::FirstRun: {
        QStringList indices;
        for (int col = CardColumn::FirstRun; col <= CardColumn::LastRun; ++col)
            indices << c[static_cast<std::size_t>(col)].text;
        return indices.join(QStringLiteral("⇒"));
    }
    case CardColumn::Overall:
        return c[CardColumn::Overall].text;
    default:
        return std::nullopt;
    }
}

QString RaceCard::tabText() const
{
    constexpr int kTextColumns = CardColumn::Training + 1;  // "展開予想" is a picture
    QString text;
    // Takes a function from column to text, so that header and rows share the same separators.
    auto line = [&](const auto& cellText) {
        for (int col = 0; col < kTextColumns; ++col) {
            if (col > 0)
                text += u'\t';
            text += cellText(col);
        }
        text += u'\n';
    };
    line([&](int col) { return headers_[static_cast<std::size_t>(col)]; });
    // Follows the display order, so the text matches the card as currently sorted.
    for (int horseNumber : order_)
        line([&](int col) { return runner(horseNumber).cells[static_cast<std::size_t>(col)].text; });
    return text;
}

}  // namespace corvane
