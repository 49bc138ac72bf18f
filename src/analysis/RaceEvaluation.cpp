#include "analysis/RaceEvaluation.h"

#include "analysis/FieldText.h"
#include "analysis/NumberTexts.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace corvane {
namespace {

// --- strict conversions that name what they convert ----------------------------

// The field's name is made only when the text is not a number.
template <typename FieldName>
int strictInt(const QString& text, FieldName&& field)
{
    int value = 0;
    if (parseInt(text, &value))
        return value;
    try {
        return strToInt(text);  // raises with the run-time's message
    } catch (const ConversionError& e) {
        throw ConversionError(field() + QStringLiteral(": ") + e.message());
    }
}

template <typename FieldName>
double strictReal(const QString& text, FieldName&& field)
{
    if (!isNumber(text))
        throw ConversionError(QStringLiteral("%1: '%2' is not a valid floating point value").arg(field(), text));
    return toRealOrZero(text);
}

// "東京01R" for messages: venue and race number from the second title line.
QString raceLabelOf(const RaceDayStore& store, int raceIndex)
{
    const QString title = sjis::leftBytes(store.race(raceIndex).titleLine2, 6);
    return title.isEmpty() ? QStringLiteral("RaceIndex %1").arg(raceIndex)
                           : QStringLiteral("%1R (RaceIndex %2)").arg(title).arg(raceIndex);
}

int strictRunnerCount(const RaceDayStore& store, int raceIndex)
{
    return strictInt(store.race(raceIndex).runnerCountText,
                     [&] { return QStringLiteral("RunnerCountText of race ") + raceLabelOf(store, raceIndex); });
}

// --- one-decimal index texts ------------------------------------------------------

// An overall index text in tenths, exact: the texts are written with one decimal.
// The usual form ("-", digits, ".", one digit) is read digit by digit, which gives the
// same tenths as the number rounded.
long long tenthsOf(const QString& oneDecimal)
{
    const QStringView t(oneDecimal);
    const qsizetype n = t.size();
    qsizetype i = n > 0 && t[0] == u'-' ? 1 : 0;
    if (n - i >= 3 && n - i <= 11 && t[n - 2] == u'.') {
        long long tenths = 0;
        bool digits = true;
        for (qsizetype k = i; k < n && digits; ++k) {
            if (k == n - 2)
                continue;
            const char16_t c = t[k].unicode();
            digits = c >= u'0' && c <= u'9';
            tenths = tenths * 10 + (c - u'0');
        }
        if (digits)
            return i == 1 ? -tenths : tenths;
    }
    return std::llround(toRealOrZero(oneDecimal) * 10.0);
}

// formatOneDecimal(double(numerator) / denominator), exactly and without formatting
// a double, for the quotients of the overall index: a sum of run indices by their
// count (1 … 5) or a sum of index × percent by 100. Those quotients have at most two
// decimals or repeat a third, so the rounding digit is the exact hundredths digit and
// "half away from zero" rounds it as formatOneDecimal does. Other denominators, and
// numbers too large for fifteen significant digits to reach the hundredths, go to
// formatOneDecimal.
QString quotientText(long long numerator, long long denominator)
{
    constexpr long long kLargest = 100000000000LL;  // 10^11
    const bool exact = (denominator >= 1 && denominator <= 5) || denominator == 100;
    if (!exact || numerator >= kLargest || numerator <= -kLargest)
        return formatOneDecimal(double(numerator) / double(denominator));
    const long long magnitude = numerator < 0 ? -numerator : numerator;
    const long long hundredths = magnitude * 100 / denominator;  // rounded down
    const long long tenths = hundredths / 10 + (hundredths % 10 >= 5 ? 1 : 0);
    return tenthsText(numerator < 0 ? -tenths : tenths, true);  // no sign when it rounds to zero
}

// Sort key of an overall index, runners without one after every indexed runner.
long long overallKey(const RunnerEvaluation& r)
{
    return r.hasOverallIndex() ? tenthsOf(r.overallIndex) : LLONG_MIN;
}

QString adjusted(const QString& indexText, double change)
{
    return formatOneDecimal(toRealOrZero(indexText) + change);
}

const std::array<QString, RaceDayStore::kMarkCount>& markTexts()
{
    static const std::array<QString, RaceDayStore::kMarkCount> marks = {
        QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("▲"), QStringLiteral("△"),
        QStringLiteral("×"), QStringLiteral("×"), QStringLiteral("×"),
    };
    return marks;
}

// Profile value index (Training1 … Training5) added for a training evaluation code.
int trainingValueIndex(int code)
{
    switch (code) {
    case 1: return 4;  // ↑  Training5
    case 4: return 3;  // 良 Training4
    case 2: return 2;  // →  Training3
    case 5: return 1;  // 降 Training2
    case 3: return 0;  // ↓  Training1
    default: return -1;
    }
}

// The byte of a one-byte field, 0 past the end of the line.
char byteAt(const RawRecord& record, layout::Field f)
{
    const QByteArrayView b = record.raw(f);
    return b.isEmpty() ? '\0' : b[0];
}

// std::stable_sort for the few elements of a race (its runners, a runner's five
// slots): an insertion sort, which is stable and needs no buffer; an element moves
// only past elements that compare greater, so equal elements keep their order.
template <typename Iterator, typename Less>
void stableSortSmall(Iterator first, Iterator last, Less less)
{
    for (Iterator i = first; i != last; ++i) {
        auto value = std::move(*i);
        Iterator j = i;
        for (; j != first && less(value, *(j - 1)); --j)
            *j = std::move(*(j - 1));
        *j = std::move(value);
    }
}

std::vector<int> horseNumberOrder(int n)
{
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

}  // namespace

// --- small texts ----------------------------------------------------------------------

QString runSlotCaption(int slot)
{
    return QStringLiteral("%1走前").arg(kRunSlotCount - slot);
}

double RunnerEvaluation::overallValue() const
{
    return hasOverallIndex() ? toRealOrZero(overallIndex) : double(noIndex);
}

QString RunnerEvaluation::overallIndexShown() const
{
    return hasOverallIndex() ? overallIndex : QStringLiteral("*");
}

const RunnerEvaluation* RaceEvaluation::runner(int horseNumber) const
{
    if (horseNumber < 1 || horseNumber > runners.size())
        return nullptr;
    return &runners.at(horseNumber - 1);
}

const RunnerEvaluation* RaceEvaluation::marked(int k) const
{
    if (k < 0 || k >= RaceDayStore::kMarkCount)
        return nullptr;
    return runner(markedHorseNumbers[static_cast<std::size_t>(k)]);
}

QString trainingEvaluationText(int code)
{
    static const std::array<QString, 5> texts = {
        QStringLiteral("↑"), QStringLiteral("→"), QStringLiteral("↓"), QStringLiteral("良"), QStringLiteral("降"),
    };
    return code >= 1 && code <= 5 ? texts[static_cast<std::size_t>(code - 1)] : QString();
}

int trainingEvaluationCode(const EntryRecord& entry)
{
    for (int block = EntryRecord::kTrainingCount - 1; block >= 0; --block) {
        const layout::Field f = layout::entry::trainings.field(block, layout::training::evaluationCode);
        const QByteArrayView code = entry.raw(f);
        if (code.isEmpty() || static_cast<unsigned char>(code[0]) <= 0x20)
            continue;  // blank
        if (code[0] >= '0' && code[0] <= '9')
            return code[0] - '0';
        return strictInt(entry.text(f),
                         [f] { return QStringLiteral("training evaluation (EntryRecord %1)").arg(f.pos); });
    }
    return 0;
}

QString serviceMarkText(const QString& code)
{
    return serviceMarkText(code.size() == 1 && code.front().unicode() < 0x80 ? char(code.front().unicode()) : '\0');
}

QString serviceMarkText(char code)
{
    static const QString marks[] = {
        QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("▲"), QStringLiteral("△"), QStringLiteral("×"),
    };
    static const QString erased = QStringLiteral("消");
    static const QString none = QStringLiteral("　");
    if (code >= '0' && code <= '4')
        return marks[code - '0'];
    if (code == '9')
        return erased;
    return none;
}

QString composeRunnerProfileText(const EntryRecord& entry, const HorseRecord& horse)
{
    static const fieldtext::CodeCache sexNames(sexName);
    static const fieldtext::CodeCache coatColours(coatColourName);
    fieldtext::TextBuffer text;
    int width = sexNames.putIntoWithWidth(text, entry.raw(layout::entry::sexCode));
    const qsizetype beforeAge = text.size();
    text.putNumber(fieldtext::fieldIntOrZero(entry.raw(layout::entry::age)));
    width += static_cast<int>(text.size() - beforeAge);  // digits and sign: one byte each
    text.putBlanks(6 - width);
    text.putBlanks(6 - coatColours.putIntoWithWidth(text, horse.raw(layout::horse::coatColourCode)));
    return text.toString();
}

// --- profile and race conditions ----------------------------------------------------

EvaluationSettings readEvaluationSettings(const CustomProfile& profile)
{
    const auto who = [&] { return QStringLiteral("profile \"%1\" ").arg(profile.name); };
    EvaluationSettings s;
    s.distribution = profile.distribution;
    s.distance = profile.distance;
    s.course = profile.course;
    s.maxValue = profile.maxValue;
    s.exception = profile.exception;
    s.track = profile.track;
    s.interval = profile.interval;
    s.training = profile.training;

    // Values are converted where their option takes effect under the precedence of the
    // overall index: run weights first, then the distance filter.
    if (s.distribution) {
        for (int i = 0; i < kRunSlotCount; ++i) {
            const int weight = strictInt(profile.distri[static_cast<std::size_t>(i)],
                                         [&] { return who() + QStringLiteral("[Distribution] Distri%1").arg(i + 1); });
            s.slotWeights[static_cast<std::size_t>(kRunSlotCount - 1 - i)] = weight;  // Distri1 weighs "1走前"
        }
    }
    if (s.distance && !s.distribution)
        s.range = strictInt(profile.range, [&] { return who() + QStringLiteral("[Distance] Range"); });
    if (s.exception && !s.maxValue)
        s.exceptionValue = strictInt(profile.exceptionValue, [&] { return who() + QStringLiteral("[Exception] Value"); });
    if (s.interval) {
        s.intervalDays = strictInt(profile.intervalDays, [&] { return who() + QStringLiteral("[Interval] Days"); });
        s.intervalValue = strictReal(profile.intervalValue, [&] { return who() + QStringLiteral("[Interval] Value"); });
    }
    if (s.training) {
        for (int i = 0; i < 5; ++i) {
            s.trainingValue[static_cast<std::size_t>(i)] =
                strictReal(profile.trainingValue[static_cast<std::size_t>(i)],
                           [&] { return who() + QStringLiteral("[Training] Training%1").arg(i + 1); });
        }
    }
    return s;
}

RaceConditions raceConditionsOf(const RaceDayStore& store, int raceIndex)
{
    const RaceTexts& t = store.race(raceIndex);
    RaceConditions c;
    c.surface = t.surfaceText;
    c.distance = toIntOrZero(t.distanceText);
    c.venueName = sjis::leftBytes(t.titleLine2, 4);  // two full-width characters
    return c;
}

// --- overall index ----------------------------------------------------------------------

QString overallIndexOf(RunSlots& runSlots, const EvaluationSettings& settings, const RaceConditions& race)
{
    long long S = 0;
    int K = 0;
    for (RunSlot& slot : runSlots) {
        slot.included = slot.runIndex != noIndex && (!settings.track || slot.surface == race.surface);
        if (slot.included) {
            S += slot.runIndex;
            ++K;
        }
    }

    if (K > 0 && settings.maxValue) {
        int best = INT_MIN;
        for (const RunSlot& slot : runSlots) {
            if (slot.included)
                best = std::max(best, slot.runIndex);
        }
        S = best;
        K = 1;
    } else if (K > 0 && settings.exception) {
        // Ascending by index, empty slots last; equal indices keep the older run first,
        // so of two equal lowest indices the older one is the candidate.
        std::array<int, kRunSlotCount> order{0, 1, 2, 3, 4};
        auto key = [&](int s) { return runSlots[s].included ? runSlots[s].runIndex : INT_MAX; };
        stableSortSmall(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        if (K >= 2) {
            RunSlot& lowest = runSlots[static_cast<std::size_t>(order[0])];
            const int second = runSlots[static_cast<std::size_t>(order[1])].runIndex;
            if (second - lowest.runIndex >= settings.exceptionValue) {
                lowest.included = false;
                S -= lowest.runIndex;
                --K;
            }
        }
    }

    if (K == 0)
        return QString();

    // The first option that applies replaces the value.
    if (settings.distribution) {
        int emptyWeight = 0;
        int included = 0;
        for (int s = 0; s < kRunSlotCount; ++s) {
            if (runSlots[static_cast<std::size_t>(s)].included)
                ++included;
            else
                emptyWeight += settings.slotWeights[static_cast<std::size_t>(s)];
        }
        const int raise = included < kRunSlotCount ? emptyWeight / included : 0;
        long long weighted = 0;  // Σ index × percent
        for (int s = 0; s < kRunSlotCount; ++s) {
            const RunSlot& slot = runSlots[static_cast<std::size_t>(s)];
            if (slot.included)
                weighted += static_cast<long long>(slot.runIndex) * (settings.slotWeights[static_cast<std::size_t>(s)] + raise);
        }
        return quotientText(weighted, 100);
    } else if (settings.distance || settings.course) {
        long long sum = 0;
        int count = 0;
        for (const RunSlot& slot : runSlots) {
            if (!slot.included)
                continue;
            if (settings.distance
                && (slot.distance < race.distance - settings.range || slot.distance > race.distance + settings.range))
                continue;
            if (settings.course && slot.venueName != race.venueName)
                continue;
            sum += slot.runIndex;
            ++count;
        }
        if (count > 0)
            return quotientText(sum, count);
    }
    return quotientText(S, K);
}

// --- confidence -------------------------------------------------------------------------

QString rateConfidence(const RaceDayStore& store, int raceIndex)
{
    const RaceTexts& t = store.race(raceIndex);
    const QString R = sjis::fieldText(sjis::encodeKnown(t.titleLine2), 5, 2);  // race number
    const QString kind = sjis::leftBytes(t.raceKindText, 7);
    auto isOneOf = [](const QString& text, std::initializer_list<QStringView> list) {
        for (QStringView item : list) {
            if (text == item)
                return true;
        }
        return false;
    };

    int s = 0;
    if (isOneOf(R, {u"05", u"07", u"08", u"09"}))
        --s;
    if (isOneOf(t.classText, {u"G2", u"G3", u"Jpn(G2)", u"Jpn(G3)", u"900万", u"1000万", u"新馬", u"1600万"}))
        --s;
    if (toIntOrZero(t.distanceText) >= 2001)
        --s;
    if (kind == QStringLiteral("サラ2歳"))
        --s;
    if (t.weightRuleText == QStringLiteral("ハンデ"))
        --s;
    if (toIntOrZero(t.runnerCountText) <= 8)
        --s;
    if (isOneOf(t.classText, {u"G1", u"Jpn(G1)"}))
        ++s;
    if (kind == QStringLiteral("サラ3歳"))
        ++s;
    if (isOneOf(R, {u"02", u"04", u"12"}))
        ++s;
    if (R == QLatin1String("01") && s >= 1)
        s = 0;

    if (s <= -2)
        return QStringLiteral("C");
    if (s <= 0)
        return QStringLiteral("B");
    return QStringLiteral("A");
}

int confidenceLevelOf(const QString& confidence)
{
    if (confidence == QLatin1String("A"))
        return 1;
    if (confidence == QLatin1String("B"))
        return 2;
    if (confidence == QLatin1String("C"))
        return 3;
    return 0;
}

// --- the evaluation ----------------------------------------------------------------------

RaceEvaluation evaluateRace(RaceDayStore& store, int raceIndex, const CustomProfile& profile, const QDate& today,
                            const PastPerformanceSources& sources)
{
    if (!store.isRaceIndexValid(raceIndex) || raceIndex >= store.races.size())
        throw std::out_of_range("EvaluateRace: race index outside the day");

    // The race becomes current: the store's runner slice is the race's.
    store.selectRace(raceIndex);

    const EvaluationSettings settings = readEvaluationSettings(profile);
    int first = 0;
    for (int q = 0; q < raceIndex; ++q)
        first += std::max(0, strictRunnerCount(store, q));
    const int n = std::max(0, strictRunnerCount(store, raceIndex));
    const RaceTexts& texts = store.race(raceIndex);
    const RaceConditions conditions = raceConditionsOf(store, raceIndex);

    RaceEvaluation ev;
    ev.raceIndex = raceIndex;
    ev.runnerCount = n;

    // Development forecast.
    const DevelopmentSlots tenkai = readDevelopmentSlots(store.header(raceIndex));
    if (n <= 18 && hasDevelopmentGroups(tenkai)) {
        ev.developmentForecastMade = true;
        ev.development = forecastDevelopment(tenkai, n);
    }

    // Each runner: its past-performance row, its texts, its slots and its overall index.
    // The rows read only the date of "now" (for runs without one). A UTC time of day
    // carries it without the local time zone, which would be looked up on every call.
    PastPerformanceContext context = makePastPerformanceContext(store, raceIndex, sources.comments,
                                                                QDateTime(today, QTime(0, 0), Qt::UTC));
    context.storedComments = sources.storedComments;
    context.showMessage = sources.showMessage;
    ev.pastPerformance.resize(n);
    QStringList profileTexts;
    profileTexts.reserve(n);
    std::vector<int> ratings(static_cast<std::size_t>(n));  // tenths of a point
    ev.runners.resize(n);
    for (int k = 0; k < n; ++k) {
        const EntryRecord entry = store.entry(first + k);
        const HorseRecord horse = store.horse(first + k);
        RunnerEvaluation& r = ev.runners[k];
        r.horseNumber = k + 1;
        // Small ASCII fields straight from the bytes; the texts decoded.
        r.bracket = entry.bracket();
        // Trimmed(entry.horseNameShort()); the weight carried as "##.0"
        r.name = sjis::decode(fieldtext::trimmedField(entry.raw(layout::entry::horseNameShort)));
        r.weightCarried = tenthsText(fieldtext::fieldIntOrZero(entry.raw(layout::entry::weightCarried)), false);
        r.jockey = entry.jockey();
        r.serviceMark1 = serviceMarkText(byteAt(entry, layout::entry::serviceMark1));
        r.serviceMark2 = serviceMarkText(byteAt(entry, layout::entry::serviceMark2));
        ratings[static_cast<std::size_t>(k)] = fieldtext::fieldIntOrZero(entry.raw(layout::entry::rating));
        r.rating = tenthsText(ratings[static_cast<std::size_t>(k)], true);  // "%.1f"
        try {
            r.trainingCode = trainingEvaluationCode(entry);
        } catch (const ConversionError& e) {
            throw ConversionError(QStringLiteral("horse %1 of race %2, %3")
                                      .arg(r.horseNumber).arg(raceLabelOf(store, raceIndex), e.message()));
        }
        r.trainingText = trainingEvaluationText(r.trainingCode);
        if (ev.developmentForecastMade) {
            r.development = ev.development.ranks.at(k);
            r.bar = developmentBar(r.development, ev.development.developmentTotal);
        }
        profileTexts.append(composeRunnerProfileText(entry, horse));

        // The row reads the run facts the slots need (surface, distance, venue, date;
        // today for a run without a date) and gets the run-index texts the card shows.
        PastPerformanceRow& row = ev.pastPerformance[k];
        try {
            makePastPerformanceRow(row, horse.line(), entry.line(), context);
        } catch (const ConversionError& e) {
            constexpr layout::Field leading = layout::horse::topTwoByStyle, closing = leading.nth(3);
            throw ConversionError(QStringLiteral("horse %1 of race %2, running-style count (HorseRecord %3-%4): %5")
                                      .arg(QString::number(r.horseNumber), raceLabelOf(store, raceIndex),
                                           QString::number(leading.pos), QString::number(closing.pos + closing.len - 1),
                                           e.message()));
        }
        for (int s = 0; s < kRunSlotCount; ++s) {
            RunSlot& slot = r.runSlots[static_cast<std::size_t>(s)];
            slot.run = kRunSlotCount - s;
            const std::size_t run = static_cast<std::size_t>(slot.run - 1);
            slot.runIndex = computeRunIndex(horse.line(), slot.run);
            slot.surface = row.surface[run];
            slot.distance = row.distance[run];
            slot.venueName = row.venue[run];
            slot.date = row.runDate[run];
            row.indexText[run] = runIndexText(slot.runIndex);
        }
        r.overallIndex = overallIndexOf(r.runSlots, settings, conditions);
    }

    // Adjustments: the rest, then the training evaluation.
    if (settings.interval) {
        const QDate raceDate = QDate::fromString(texts.raceDateText.left(10), QStringLiteral("yyyy/MM/dd"));
        for (RunnerEvaluation& r : ev.runners) {
            const QDate lastRun = r.runSlots[kRunSlotCount - 1].date;  // "1走前", indexed or not
            if (r.hasOverallIndex() && raceDate.isValid() && lastRun.daysTo(raceDate) > settings.intervalDays)
                r.overallIndex = adjusted(r.overallIndex, -settings.intervalValue);
        }
    }
    if (settings.training) {
        for (RunnerEvaluation& r : ev.runners) {
            const int v = trainingValueIndex(r.trainingCode);
            if (r.hasOverallIndex())
                r.overallIndex = adjusted(r.overallIndex, v >= 0 ? settings.trainingValue[static_cast<std::size_t>(v)] : 0.0);
        }
    }

    // Rating ranks: highest rating first; none at all when the highest is 0.0.
    {
        std::vector<int> order = horseNumberOrder(n);
        stableSortSmall(order.begin(), order.end(), [&](int a, int b) {
            return ratings[static_cast<std::size_t>(a)] > ratings[static_cast<std::size_t>(b)];
        });
        if (n > 0 && ev.runners[order.front()].rating != QLatin1String("0.0")) {
            for (int i = 0; i < n; ++i)
                ev.runners[order[static_cast<std::size_t>(i)]].ratingRank = integerText(i + 1);
        }
    }

    // Latest index and its ranks; overall ranks start from the latest-index order.
    std::vector<int> latestOrder = horseNumberOrder(n);
    for (RunnerEvaluation& r : ev.runners) {
        for (int s = kRunSlotCount - 1; s >= 0 && r.latestIndex == noIndex; --s)
            r.latestIndex = r.runSlots[static_cast<std::size_t>(s)].runIndex;
    }
    auto latestKey = [&](int k) { return ev.runners[k].latestIndex == noIndex ? INT_MIN : ev.runners[k].latestIndex; };
    stableSortSmall(latestOrder.begin(), latestOrder.end(), [&](int a, int b) { return latestKey(a) > latestKey(b); });
    for (int i = 0; i < n; ++i)
        ev.runners[latestOrder[static_cast<std::size_t>(i)]].latestIndexRank = i + 1;

    std::vector<long long> keys(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        keys[static_cast<std::size_t>(k)] = overallKey(ev.runners[k]);
    auto byOverall = [&](int a, int b) { return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)]; };
    std::vector<int> overallOrder = latestOrder;
    stableSortSmall(overallOrder.begin(), overallOrder.end(), byOverall);
    for (int i = 0; i < n; ++i)
        ev.runners[overallOrder[static_cast<std::size_t>(i)]].overallRank = i + 1;

    // Marks, from horse-number order: equal indices give the lower horse number the better mark.
    for (const RunnerEvaluation& r : ev.runners)
        ev.indexedRunnerCount += r.hasOverallIndex() ? 1 : 0;
    std::vector<int> markOrder = horseNumberOrder(n);
    stableSortSmall(markOrder.begin(), markOrder.end(), byOverall);
    const int marks = std::min(ev.indexedRunnerCount, RaceDayStore::kMarkCount);
    for (int i = 0; i < marks; ++i) {
        RunnerEvaluation& r = ev.runners[markOrder[static_cast<std::size_t>(i)]];
        r.mark = markTexts()[static_cast<std::size_t>(i)];
        ev.markedHorseNumbers[static_cast<std::size_t>(i)] = r.horseNumber;
    }

    // Sufficiency, gaps, confidence.
    ev.dataSufficient = ev.indexedRunnerCount > 0 && ev.indexedRunnerCount >= n / 2.0;
    if (ev.dataSufficient) {
        const RunnerEvaluation* top = ev.marked(0);
        const RunnerEvaluation* second = ev.marked(1);
        const RunnerEvaluation* third = ev.marked(2);
        if (second)
            ev.topGap = double(tenthsOf(top->overallIndex) - tenthsOf(second->overallIndex)) / 10.0;
        if (second && third)
            ev.secondGap = double(tenthsOf(second->overallIndex) - tenthsOf(third->overallIndex)) / 10.0;
        ev.topAlsoLatest = top->latestIndexRank == 1;
        ev.confidence = rateConfidence(store, raceIndex);
        ev.confidenceLevel = confidenceLevelOf(ev.confidence);
    }
    ev.bets = buildRecommendedBets(ev);  // the "なし" form unless dataSufficient

    ev.runnerProfileTexts = profileTexts;
    return ev;
}

}  // namespace corvane
