/*
 * Checks how the stored record lines of a race become indices, marks, ranks, gaps and a confidence
 * grade. The fixtures write races into a RaceDayStore, a race is evaluated by its index, and the
 * returned RaceEvaluation is compared column by column; the index rule and the confidence rule are
 * also called directly, with slots or a header. Profile values are texts that are converted when a
 * rule needs them, so a bad one surfaces as a ConversionError during the evaluation. Evaluating
 * also changes the store, which remembers the current race and its runner lines. Runner positions
 * count from 0, horse numbers from 1.
 */
#include "analysis/RaceEvaluation.h"

#include "fixtures/RunFixtures.h"
#include "base/TextHelpers.h"

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::runs::addRace;
using corvane::test::runs::EntryLine;
using corvane::test::HeaderLine;
using corvane::test::runs::HorseLine;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

const QDate kRaceDate(2026, 11, 29);  // the date of the default header

// A runner whose past runs have the given indices, run 1 (the most recent) first;
// noIndex makes a run without a valid finish.
RunnerLines runnerWith(std::initializer_list<int> latestFirst)
{
    RunnerLines r;
    // Runs are numbered from 1, and a run without an index uses up a number too: {noIndex, 70}
    // puts the 70 at run 2.
    int run = 1;
    for (int index : latestFirst) {
        PastRun block;
        if (index == noIndex)
            block.finish("00");
        else
            block.index(index);
        r.horse.run(run++, block);
    }
    return r;
}

// Today defaults to the race day, so an undated run counts as zero days of rest unless a test
// passes another date.
RaceEvaluation evaluate(RaceDayStore& store, int race = 0, const CustomProfile& profile = {}, QDate today = kRaceDate)
{
    return evaluateRace(store, race, profile, today);
}

// Collects one number per runner in the order of ev.runners, so a whole column is compared in one
// assertion and a failure prints it complete.
std::vector<int> field(const RaceEvaluation& ev, const std::function<int(const RunnerEvaluation&)>& get)
{
    std::vector<int> out;
    for (const RunnerEvaluation& r : ev.runners)
        out.push_back(get(r));
    return out;
}

// The same for texts. One template for both would need its type spelled out at each call, because
// T cannot be deduced from a lambda passed to a std::function<T(...)> parameter.
std::vector<QString> texts(const RaceEvaluation& ev, const std::function<QString(const RunnerEvaluation&)>& get)
{
    std::vector<QString> out;
    for (const RunnerEvaluation& r : ev.runners)
        out.push_back(get(r));
    return out;
}

// --- overall index under the profile options --------------------------------------

struct SlotInput {
    int index;
    // The defaults from here on agree with kToday, so a case spells out only what sets a run apart
    // from today's race.
    int distance = 1600;
    const char* venue = "東京";
    const char* surface = "芝";
};

// Fills the slots from 0 upwards; slot 0 is the oldest run (5走前) and slot 4 the latest. Slots
// beyond the list keep their default state and must not enter the index: {70}, {72}, {5} leaves
// slots 3 and 4 empty. The loop does not check its position, so the list must not be longer than
// RunSlots.
RunSlots slotsOf(std::initializer_list<SlotInput> oldestFirst)
{
    RunSlots runSlots;
    int s = 0;
    for (const SlotInput& input : oldestFirst) {
        RunSlot& slot = runSlots[static_cast<std::size_t>(s++)];
        slot.runIndex = input.index;
        slot.distance = input.distance;
        slot.venueName = QString::fromUtf8(input.venue);
        slot.surface = QString::fromUtf8(input.surface);
    }
    return runSlots;
}

// The distance, course and track options compare each run with these values.
const RaceConditions kToday{QStringLiteral("芝"), 1600, QStringLiteral("東京")};

}  // namespace

// Each case switches options on in a default profile and compares the index as text, with one
// decimal or empty. Where options compete, best value goes before the exclusion and the weights go
// before the distance filter, so the order in which the rule asks for them matters.
TEST(OverallIndexOf, OptionsAndTheirPrecedence)
{
    constexpr int N = noIndex;
    struct Case {
        const char* what;
        std::function<void(CustomProfile&)> options;
        RunSlots runSlots;
        const char* expected;
    };
    // The default exclusion value is 60 and is held against the distance from the lowest run to
    // the next one: of 70, 72 and 5 the 5 lies 70 − 5 = 65 below and is dropped, which leaves
    // 71.0.
    const auto exception = [](CustomProfile& p) { p.exception = true; };
    // The shares are whole percents, so the third lost in 40 ÷ 3 is not made up elsewhere and the
    // weights may add up to less than 100 %.
    const auto weights20 = [](CustomProfile& p) { p.distribution = true; };
    // The default range is 200 m and both ends count: for 1600 m the runs over 1400 and 1800 stay
    // in and 2000 is out, so (60 + 80) ÷ 2 = 70.0.
    const auto distance = [](CustomProfile& p) { p.distance = true; };
    // Course keeps the runs at today's venue. Together with distance a run has to pass both
    // filters: of the four runs in that case only 60 (1400 m, 東京) and 40 (1600 m, 東京) remain,
    // hence 50.0.
    const auto course = [](CustomProfile& p) { p.course = true; };
    const Case cases[] = {
        {"plain average", [](CustomProfile&) {}, slotsOf({{70}, {72}, {5}}), "49.0"},
        {"no run indexed", [](CustomProfile&) {}, slotsOf({{N}, {N}}), ""},
        {"exception drops the one low run", exception, slotsOf({{70}, {72}, {5}}), "71.0"},
        {"exception: 50 − 5 < 60 keeps it", exception, slotsOf({{70}, {50}, {5}}), "41.7"},
        {"exception needs two runs", exception, slotsOf({{N}, {5}}), "5.0"},
        {"best value", [](CustomProfile& p) { p.maxValue = true; }, slotsOf({{70}, {72}, {5}}), "72.0"},
        {"best value before exception", [](CustomProfile& p) { p.maxValue = p.exception = true; },
         slotsOf({{70}, {72}, {5}}), "72.0"},
        // 20 + 40 ÷ 3 = 33 % each: 99 % of the average 90
        {"weights with three runs", weights20, slotsOf({{80}, {N}, {90}, {N}, {100}}), "89.1"},
        {"weights apply 5走前 … 1走前",
         [](CustomProfile& p) {
             p.distribution = true;
             // Distri1 belongs to the latest run in slot 4 and Distri5 to the oldest in slot 0:
             // 100 × 30 % + 100 × 30 % + 50 × 20 % = 70.0. Pairing them in slot order would give
             // 30.0.
             p.distri = {"10", "10", "20", "30", "30"};  // Distri1 … Distri5
         },
         slotsOf({{100}, {100}, {50}, {0}, {0}}), "70.0"},
        {"distance range 200", distance, slotsOf({{60, 1400}, {80, 1800}, {100, 2000}}), "70.0"},
        {"distance: none in range keeps the average", distance, slotsOf({{60, 2000}, {80, 2200}, {100, 2400}}),
         "80.0"},
        {"course", course, slotsOf({{60}, {80, 1600, "中山"}, {100}}), "80.0"},
        {"course: none at the venue keeps the average", course,
         slotsOf({{60, 1600, "中山"}, {80, 1600, "京都"}}), "70.0"},
        {"distance and course", [](CustomProfile& p) { p.distance = p.course = true; },
         slotsOf({{60, 1400}, {80, 1800, "中山"}, {100, 2000}, {40}}), "50.0"},
        {"weights take precedence over distance", [](CustomProfile& p) { p.distribution = p.distance = true; },
         slotsOf({{60, 1400}, {80, 1800}, {100, 2000}}), "79.2"},
        {"track counts today's surface only", [](CustomProfile& p) { p.track = true; },
         slotsOf({{70}, {90, 1600, "東京", "ダ"}}), "70.0"},
        {"without track every surface counts", [](CustomProfile&) {}, slotsOf({{70}, {90, 1600, "東京", "ダ"}}),
         "80.0"},
    };
    for (const Case& c : cases) {
        CustomProfile profile;
        c.options(profile);
        // overallIndexOf marks the slots it used through their included flags, so it needs a copy
        // that it can change.
        RunSlots runSlots = c.runSlots;
        EXPECT_EQ(overallIndexOf(runSlots, readEvaluationSettings(profile), kToday), QString::fromUtf8(c.expected))
            << c.what;
    }
}

// With the value 0 a difference of nothing is enough: 5 − 5 = 0 excludes one of the two equal
// runs. The older one in slot 0 goes, and (5 + 70) ÷ 2 gives 37.5.
TEST(OverallIndexOf, ExceptionEmptiesTheOlderOfTwoEqualLowestRuns)
{
    CustomProfile profile;
    profile.exception = true;
    profile.exceptionValue = "0";
    RunSlots runSlots = slotsOf({{5}, {5}, {70}});
    EXPECT_EQ(overallIndexOf(runSlots, readEvaluationSettings(profile), kToday), "37.5");
    EXPECT_FALSE(runSlots[0].included);
    EXPECT_TRUE(runSlots[1].included);
    EXPECT_TRUE(runSlots[2].included);
    // A slot without a run is not included either, so the flags alone tell which runs made up the
    // index.
    EXPECT_FALSE(runSlots[3].included);
}

// Distance and venue differ from the default header's 1600 m at 東京, so a field that was not read
// would show. The surface comes out as the same short text that the run slots carry.
TEST(RaceConditionsOf, TakesSurfaceDistanceAndVenueOfTheRace)
{
    RaceDayStore store;
    addRace(store, HeaderLine().venue("05").turf(false).distance(1800), {});
    const RaceConditions c = raceConditionsOf(store, 0);
    EXPECT_EQ(c.surface, "ダ");
    EXPECT_EQ(c.distance, 1800);
    EXPECT_EQ(c.venueName, "中山");
}

// --- the evaluation of a race ----------------------------------------------------------

TEST(EvaluateRace, RanksMarksAndTies)
{
    RaceDayStore store;
    addRace(store, HeaderLine(), {
        runnerWith({70}),      // 1: 70.0, latest 70
        runnerWith({70, 90}),  // 2: 80.0, latest 70
        runnerWith({90, 70}),  // 3: 80.0, latest 90
        runnerWith({}),        // 4: no index
        runnerWith({60}),      // 5: 60.0
    });
    const RaceEvaluation ev = evaluate(store);

    // A missing index is shown as an asterisk, so the column has a text for each runner.
    EXPECT_EQ(texts(ev, [](const RunnerEvaluation& r) { return r.overallIndexShown(); }),
              (std::vector<QString>{"70.0", "80.0", "80.0", "*", "60.0"}));
    // equal overall indices: the lower horse number gets the better mark …
    EXPECT_EQ(texts(ev, [](const RunnerEvaluation& r) { return r.mark; }),
              (std::vector<QString>{"▲", "◎", "○", "", "△"}));
    // The array holds horse numbers in mark order, not runner positions. Four runners have an
    // index, so the last three marks stay 0.
    EXPECT_EQ(ev.markedHorseNumbers, (std::array<int, 7>{2, 3, 1, 5, 0, 0, 0}));
    // … the overall rank goes to the better latest index
    EXPECT_EQ(field(ev, [](const RunnerEvaluation& r) { return r.latestIndex; }),
              (std::vector<int>{70, 70, 90, noIndex, 60}));
    // Horses 1 and 2 share the latest index 70 and the lower number ranks first. The horse without
    // an index comes last instead of staying unranked.
    EXPECT_EQ(field(ev, [](const RunnerEvaluation& r) { return r.latestIndexRank; }),
              (std::vector<int>{2, 3, 1, 5, 4}));
    EXPECT_EQ(field(ev, [](const RunnerEvaluation& r) { return r.overallRank; }),
              (std::vector<int>{3, 2, 1, 5, 4}));

    EXPECT_EQ(ev.indexedRunnerCount, 4);
    EXPECT_TRUE(ev.dataSufficient);
    // The gaps follow the mark order 2, 3, 1: 80 − 80 = 0 and then 80 − 70 = 10.
    EXPECT_DOUBLE_EQ(ev.topGap, 0.0);
    EXPECT_DOUBLE_EQ(ev.secondGap, 10.0);
    // ◎ is horse 2, while horse 3 leads by latest index with 90.
    EXPECT_FALSE(ev.topAlsoLatest);
    // The evaluation has made the race the current one in the store and noted its runner lines, 0
    // to 4 with both ends included.
    EXPECT_EQ(store.currentRace, 0);
    EXPECT_EQ(store.firstRunnerLine, 0);
    EXPECT_EQ(store.lastRunnerLine, 4);
}

TEST(EvaluateRace, RunnerTextsAndSlots)
{
    RaceDayStore store;
    RunnerLines first;
    first.entry.bracket("3").name(QStringLiteral("アイウエオカキクケコサシ")).weight("555").jockey(QStringLiteral("武豊太"))
        .serviceMarks("0", "9").sex("2").age("05").training(1, "2").training(3, "1");
    // The blanks in "2026 9 1" where zeros belong keep it from being read as a date, so run 1
    // counts as undated. Run 2 keeps the default date of the fixture.
    first.horse.coat("07").run(1, PastRun().index(80).dateText("2026 9 1")).run(2, PastRun().turf(false).distance(1800));
    RunnerLines second;
    second.entry.serviceMarks(" ", "7").training(1, "4");
    addRace(store, HeaderLine(), {first, second});
    // One day before the race, so a slot date taken from today can be told from the date in the
    // header.
    const QDate today(2026, 11, 28);
    const RaceEvaluation ev = evaluate(store, 0, {}, today);

    const RunnerEvaluation& r = ev.runners[0];
    EXPECT_EQ(r.horseNumber, 1);
    EXPECT_EQ(r.bracket, "3");
    // Nine characters of two bytes each fill the field, so the last three of the twelve given are
    // cut off.
    EXPECT_EQ(r.name, "アイウエオカキクケ");  // the card's 18 bytes
    EXPECT_EQ(r.weightCarried, "55.5");
    EXPECT_EQ(r.jockey, "武豊太");
    EXPECT_EQ(r.serviceMark1, "◎");
    EXPECT_EQ(r.serviceMark2, "消");
    EXPECT_EQ(r.trainingCode, 1);  // block 3 before block 1
    EXPECT_EQ(r.trainingText, "↑");
    // A blank and the code 7 both come out as a full-width blank, not as an empty text.
    EXPECT_EQ(ev.runners[1].serviceMark1, "　");
    EXPECT_EQ(ev.runners[1].serviceMark2, "　");
    EXPECT_EQ(ev.runners[1].trainingText, "良");
    // Both parts are padded to six columns, with a full-width character counting as two: セン5 takes
    // five and gets one blank, 牡3 takes three and gets three.
    EXPECT_EQ(ev.runnerProfileTexts, (QStringList{"セン5 芦毛  ", "牡3   鹿毛  "}));

    // slot 4 is run 1, slot 3 run 2; the blank date of run 1 is today
    EXPECT_EQ(r.runSlots[4].run, 1);
    EXPECT_EQ(r.runSlots[4].runIndex, 80);
    EXPECT_EQ(r.runSlots[4].date, today);
    EXPECT_EQ(r.runSlots[3].surface, "ダ");
    EXPECT_EQ(r.runSlots[3].distance, 1800);
    EXPECT_EQ(r.runSlots[3].venueName, "東京");
    EXPECT_EQ(r.runSlots[3].date, QDate(2026, 10, 4));
    EXPECT_TRUE(r.runSlots[3].included);
    // The horse has two runs, so slot 0 is empty and left out, yet it still has a venue text.
    EXPECT_FALSE(r.runSlots[0].included);
    EXPECT_EQ(r.runSlots[0].venueName, "不明");
    EXPECT_EQ(runSlotCaption(0), "5走前");
    EXPECT_EQ(runSlotCaption(4), "1走前");
}

// Ratings are stored in tenths, 685 for 68.5. Once one runner has a rating the unrated ones are
// ranked too: 70.0 is first, the lower horse number leads the two at 68.5, and 0.0 comes fourth.
// With nothing but zeros the rank texts stay empty.
TEST(EvaluateRace, RatingRanksOnlyWhenSomeoneHasARating)
{
    RaceDayStore store;
    QList<RunnerLines> rated(4);
    rated[0].entry.rating("685");
    rated[1].entry.rating("700");
    rated[2].entry.rating("685");
    addRace(store, HeaderLine(), rated);
    addRace(store, HeaderLine(), QList<RunnerLines>(3));  // all "000"

    const RaceEvaluation withRatings = evaluate(store, 0);
    EXPECT_EQ(texts(withRatings, [](const RunnerEvaluation& r) { return r.rating; }),
              (std::vector<QString>{"68.5", "70.0", "68.5", "0.0"}));
    EXPECT_EQ(texts(withRatings, [](const RunnerEvaluation& r) { return r.ratingRank; }),
              (std::vector<QString>{"2", "1", "3", "4"}));
    EXPECT_EQ(texts(evaluate(store, 1), [](const RunnerEvaluation& r) { return r.ratingRank; }),
              (std::vector<QString>{"", "", ""}));
}

// Exactly half is enough: 8 of 16 passes and 7 does not.
TEST(EvaluateRace, DataSufficientWithHalfTheFieldIndexed)
{
    for (const auto& [indexed, sufficient] : {std::pair{7, false}, std::pair{8, true}}) {
        RaceDayStore store;
        QList<RunnerLines> runners;
        // Runner k has horse number k + 1 and index 60 + k, so the best horse's number equals
        // indexed. With 7 indexed the marks run from 7 down to 1 and leave no zero.
        for (int k = 0; k < 16; ++k)
            runners.append(k < indexed ? runnerWith({60 + k}) : runnerWith({}));
        addRace(store, HeaderLine(), runners);
        const RaceEvaluation ev = evaluate(store);
        EXPECT_EQ(ev.indexedRunnerCount, indexed);
        EXPECT_EQ(ev.dataSufficient, sufficient) << indexed;
        // the marks go to the seven best either way
        EXPECT_EQ(ev.markedHorseNumbers, (std::array<int, 7>{indexed, indexed - 1, indexed - 2, indexed - 3,
                                                              indexed - 4, indexed - 5, indexed - 6}));
        // Too little data empties the grade and sets its level to 0, although the header alone
        // would rate a B, level 2.
        EXPECT_EQ(ev.confidence, sufficient ? "B" : "");
        EXPECT_EQ(ev.confidenceLevel, sufficient ? 2 : 0);
        if (sufficient) {
            EXPECT_DOUBLE_EQ(ev.topGap, 1.0);
            EXPECT_TRUE(ev.topAlsoLatest);
        }
    }
}

// A missing runner must not be taken for one with index 0: for 72 alone the top gap is 0.0, not
// 72.0, and for 80 and 70 the second gap is 0.0, not 70.0.
TEST(EvaluateRace, GapsWithoutSecondOrThirdAreZero)
{
    struct Case {
        QList<RunnerLines> runners;
        double topGap, secondGap;
    };
    const Case cases[] = {
        {{runnerWith({72}), runnerWith({})}, 0.0, 0.0},
        {{runnerWith({70}), runnerWith({}), runnerWith({80}), runnerWith({})}, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        RaceDayStore store;
        addRace(store, HeaderLine(), c.runners);
        const RaceEvaluation ev = evaluate(store);
        // Both fields have just half of their runners indexed, 1 of 2 and 2 of 4, which still
        // counts as sufficient.
        ASSERT_TRUE(ev.dataSufficient);
        EXPECT_DOUBLE_EQ(ev.topGap, c.topGap);
        EXPECT_DOUBLE_EQ(ev.secondGap, c.secondGap);
        EXPECT_TRUE(ev.topAlsoLatest);
    }

    // a gap is exact to the tenth: 73.1 − 70.1 is 3.0, not 2.99…
    CustomProfile profile;
    profile.training = true;
    // The values are not ordered by training code: code 2 (→) reads element 2 and code 3 (↓) reads
    // element 0. Horse 2 thus gets 70 + 3.1 = 73.1 and horse 1 gets 70 + 0.1 = 70.1.
    profile.trainingValue[2] = "3.1";  // →
    profile.trainingValue[0] = "0.1";  // ↓
    RaceDayStore store;
    RunnerLines steady = runnerWith({70}), down = runnerWith({70});
    steady.entry.training(1, "2");
    down.entry.training(1, "3");
    addRace(store, HeaderLine(), {down, steady});
    const RaceEvaluation ev = evaluate(store, 0, profile);
    EXPECT_EQ(ev.runners[1].overallIndex, "73.1");
    // Compared without tolerance, since EXPECT_DOUBLE_EQ would accept a result a few units in the
    // last place away from 3.0.
    EXPECT_EQ(ev.topGap, 3.0);
}

// The rest runs from the latest start to the race day. Exactly 180 days cost nothing, and the
// 181st takes 5.0 off the index.
TEST(EvaluateRace, IntervalDeductsAfterMoreThanDaysOfRest)
{
    CustomProfile profile;
    profile.interval = true;  // 180 days, 5.0
    struct Case {
        const char* what;
        PastRun run1;
        std::optional<PastRun> run2;
        // Replaces a blank run date; the race date itself still comes from the header.
        QDate today;
        const char* expected;
    };
    const auto daysBefore = [](int days) {
        const QDate d = kRaceDate.addDays(-days);
        return PastRun().index(70).date(d.year(), d.month(), d.day());
    };
    // In the last case run 1 has no index but is still the latest start, so its 181 days cost 5.0.
    // Run 2 supplies the 70, but its default date, 2026-10-04, is only 56 days before the race and
    // would cost nothing.
    const Case cases[] = {
        {"181 days", daysBefore(181), {}, kRaceDate, "65.0"},
        {"180 days", daysBefore(180), {}, kRaceDate, "70.0"},
        {"no date counts as today, 200 days before the race", PastRun().index(70).dateText("        "), {}, kRaceDate.addDays(-200), "65.0"},
        {"no date: today is the race day", PastRun().index(70).dateText("        "), {}, kRaceDate, "70.0"},
        {"run 1 without an index still dates the rest", daysBefore(181).finish("00"), PastRun().index(70), kRaceDate,
         "65.0"},
    };
    for (const Case& c : cases) {
        RaceDayStore store;
        RunnerLines r;
        r.horse.run(1, c.run1);
        if (c.run2)
            r.horse.run(2, *c.run2);
        addRace(store, HeaderLine(), {r, runnerWith({})});
        const RaceEvaluation ev = evaluate(store, 0, profile, c.today);
        EXPECT_EQ(ev.runners[0].overallIndex, c.expected) << c.what;
        EXPECT_FALSE(ev.runners[1].hasOverallIndex()) << c.what;  // no adjustment without an index
    }
}

// The last training block that is not blank decides: "145" takes the 5 of block 3, so 70 − 4 =
// 66.0, and "14 " takes the 4 of block 2. A code without a text, such as 7, is kept in
// trainingCode but leaves the index alone.
TEST(EvaluateRace, TrainingAdjustsByTheLatestEvaluation)
{
    CustomProfile profile;
    profile.training = true;  // ↑ +8, 良 +4, → 0, 降 −4, ↓ −8
    struct Case {
        const char* blocks;  // evaluation bytes of training blocks 1, 2, 3
        int code;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"   ", 0, "", "70.0"}, {"1  ", 1, "↑", "78.0"}, {"14 ", 4, "良", "74.0"}, {"145", 5, "降", "66.0"},
        {"3  ", 3, "↓", "62.0"}, {"2  ", 2, "→", "70.0"}, {"7  ", 7, "", "70.0"},
    };
    for (const Case& c : cases) {
        RaceDayStore store;
        RunnerLines r = runnerWith({70});
        // Training blocks count from 1, the characters of the case from 0. Blanks are written too,
        // so each block has a defined content.
        for (int b = 0; b < 3; ++b)
            r.entry.training(b + 1, QString(QLatin1Char(c.blocks[b])));
        addRace(store, HeaderLine(), {r});
        const RaceEvaluation ev = evaluate(store, 0, profile);
        EXPECT_EQ(ev.runners[0].trainingCode, c.code) << c.blocks;
        EXPECT_EQ(ev.runners[0].trainingText, QString::fromUtf8(c.text)) << c.blocks;
        EXPECT_EQ(ev.runners[0].overallIndex, c.expected) << c.blocks;
    }
}

TEST(EvaluateRace, ForecastOnlyUpToEighteenRunners)
{
    for (const auto& [runners, forecast] : {std::pair{18, true}, std::pair{19, false}}) {
        RaceDayStore store;
        QList<RunnerLines> lines;
        for (int k = 0; k < runners; ++k)
            lines.append(runnerWith({50 + k}));
        addRace(store, HeaderLine().set(790, 2, "01").set(802, 2, "30"), lines);
        const RaceEvaluation ev = evaluate(store);
        EXPECT_EQ(ev.developmentForecastMade, forecast);
        // Position 0 tells that the runner has no place in a forecast.
        EXPECT_EQ(ev.runners[0].development.position, forecast ? 1 : 0);
        EXPECT_EQ(ev.runners[0].bar.shown, forecast);
        EXPECT_EQ(ev.indexedRunnerCount, runners);  // everything else is evaluated
        // Runner k has the index 50 + k, so ◎ goes to the last horse, number 18 or 19.
        EXPECT_EQ(ev.markedHorseNumbers[0], runners);
    }
    // A small field is not enough by itself: with only the header text at 792 set, no forecast is
    // made even for a single runner.
    RaceDayStore noGroups;
    addRace(noGroups, HeaderLine().set(792, 2, "01"), {runnerWith({50})});
    EXPECT_FALSE(evaluate(noGroups).developmentForecastMade);
}

// Track narrows the runs to today's surface, which is jumps here. The flat runs with 70 and 80
// drop out and the jump run that remains brings no index, so there is no runner to mark.
TEST(EvaluateRace, JumpRaceWithTrackHasNoIndexedRunner)
{
    RaceDayStore store;
    RunnerLines jumper;
    jumper.horse.run(1, PastRun().jump(true)).run(2, PastRun().index(70));
    addRace(store, HeaderLine().jump(true), {jumper, runnerWith({80})});
    CustomProfile track;
    track.track = true;
    const RaceEvaluation ev = evaluate(store, 0, track);
    EXPECT_EQ(ev.indexedRunnerCount, 0);
    EXPECT_FALSE(ev.dataSufficient);
    EXPECT_EQ(ev.markedHorseNumbers, (std::array<int, 7>{}));
    EXPECT_EQ(evaluate(store).indexedRunnerCount, 2);  // the flat runs count without Track
}

// An unreadable text ends the whole evaluation, so no half-filled result comes back. The message
// leads to the text: record fields are named by race, horse and position, profile values by
// section and key. Positions and numbered keys count from 1: replace(565, …) is EntryRecord 566
// and distri[2] is Distri3.
TEST(EvaluateRace, ConversionErrorsNameTheFieldAndLeaveNoMarks)
{
    struct Case {
        const char* what;
        std::function<void(RaceDayStore&, CustomProfile&)> breakIt;
        int race;
        const char* messagePart;
    };
    // The entry lines of all races lie in one list, so race 1 starts after the three lines of race
    // 0 and its horse 2 is entryLines[4]. An unreadable runner count in race 0 therefore stops
    // race 1 as well.
    const Case cases[] = {
        {"runner count", [](RaceDayStore& s, CustomProfile&) { s.races[1].runnerCountText = "3a"; }, 1,
         "RunnerCountText of race 東京01R (RaceIndex 1): '3a'"},
        {"runner count of an earlier race", [](RaceDayStore& s, CustomProfile&) { s.races[0].runnerCountText = "  "; },
         1, "(RaceIndex 0)"},
        {"training code", [](RaceDayStore& s, CustomProfile&) { s.entryLines[4].replace(565, 1, "x"); }, 1,
         "horse 2 of race 東京01R (RaceIndex 1), training evaluation (EntryRecord 566): 'x'"},
        {"interval value", [](RaceDayStore&, CustomProfile& p) { p.interval = true; p.intervalValue = "abc"; }, 1,
         "[Interval] Value: 'abc'"},
        {"interval days", [](RaceDayStore&, CustomProfile& p) { p.interval = true; p.intervalDays = "1.5"; }, 1,
         "[Interval] Days"},
        {"a weight", [](RaceDayStore&, CustomProfile& p) { p.distribution = true; p.distri[2] = "2x"; }, 1,
         "[Distribution] Distri3"},
        {"exception value", [](RaceDayStore&, CustomProfile& p) { p.exception = true; p.exceptionValue = ""; }, 1,
         "[Exception] Value"},
        {"a training value", [](RaceDayStore&, CustomProfile& p) { p.training = true; p.trainingValue[4] = "+"; }, 1,
         "[Training] Training5"},
        {"range", [](RaceDayStore&, CustomProfile& p) { p.distance = true; p.range = "x"; }, 1, "[Distance] Range"},
    };
    for (const Case& c : cases) {
        RaceDayStore store;
        addRace(store, HeaderLine(), {runnerWith({70}), runnerWith({60}), runnerWith({50})});
        addRace(store, HeaderLine(), {runnerWith({70}), runnerWith({60}), runnerWith({50})});
        // Shows that the store evaluates before anything is broken, and leaves currentRace at 0,
        // so the check at the end of the loop can see what the failing call changed.
        ASSERT_EQ(evaluate(store, 0).markedHorseNumbers[0], 1);

        CustomProfile profile;
        c.breakIt(store, profile);
        // Reaching ADD_FAILURE means that the bad text was accepted. An exception of another type
        // is not caught here and fails the test too.
        try {
            evaluateRace(store, c.race, profile, kRaceDate);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << c.what << ": " << e.what();
        }
        // The requested race has become the current one although the call threw.
        EXPECT_EQ(store.currentRace, c.race) << c.what;
    }
}

// Converting the whole profile up front would break this test: a value may hold any text as long
// as its rule is not applied.
TEST(EvaluateRace, UnusedProfileValuesAreNotConverted)
{
    RaceDayStore store;
    addRace(store, HeaderLine(), {runnerWith({70})});
    CustomProfile profile;
    profile.intervalValue = "abc";  // the option is off
    profile.maxValue = profile.exception = true;
    profile.exceptionValue = "x";   // best value leaves the exclusion unused
    EXPECT_EQ(evaluate(store, 0, profile).runners[0].overallIndex, "70.0");
}

// Facts of the header and the field size add or take points, and the sum picks the grade. By the
// tallies noted in the cases +1 gives A, −1 gives B and −3 gives C.
TEST(RateConfidence, ScoresTheHeaderFacts)
{
    struct Case {
        const char* what;
        HeaderLine header;
        int runners;
        const char* expected;
    };
    const Case cases[] = {
        // default: 東京 1R サラ2歳 未勝利 馬齢 1600 m: −1
        {"two-year-olds", HeaderLine(), 16, "B"},
        // 11R サラ3歳 G1 2400 m: +1 +1 −1
        {"G1 of three-year-olds", HeaderLine().race(11).kind("2").raceClass("00004").grade("0").distance(2400), 16, "A"},
        {"the same in race 01 is capped", HeaderLine().race(1).kind("2").raceClass("00004").grade("0").distance(2400),
         16, "B"},
        // 05R, 1000万, ハンデ, 8 runners, サラ3歳以上 (begins with サラ3歳): −4 +1
        {"handicap small field", HeaderLine().race(5).kind("3").raceClass("10000").weightRule("02"), 8, "C"},
        {"twelfth race of older horses", HeaderLine().race(12).kind("4").raceClass("05000"), 16, "A"},
        // 02R 新馬 サラ2歳: +1 −1 −1
        {"newcomers in race 02", HeaderLine().race(2).raceClass("00001"), 16, "B"},
        {"Jpn G1", HeaderLine().race(11).kind("4").raceClass("00004").grade("0").jpn(true), 16, "A"},
        {"Jpn G3 over 2001 m", HeaderLine().race(10).kind("4").raceClass("00004").grade("2").jpn(true).distance(2001),
         16, "C"},
    };
    for (const Case& c : cases) {
        RaceDayStore store;
        // Runners without runs are enough here. Unlike the confidence of an evaluation, the direct
        // call does not turn empty when indices are missing.
        addRace(store, c.header, QList<RunnerLines>(c.runners));
        EXPECT_EQ(rateConfidence(store, 0), c.expected) << c.what;
    }
    // The better grade has the smaller level, and 0 means no grade.
    EXPECT_EQ(confidenceLevelOf("A"), 1);
    EXPECT_EQ(confidenceLevelOf("C"), 3);
    EXPECT_EQ(confidenceLevelOf(""), 0);
}
