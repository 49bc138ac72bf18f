/*
 * Builds races from fixture lines and checks what the race card shows for them: colours, borders,
 * sort order, hints and copied text. Most tests go through cardOfRace, which fills a store,
 * evaluates its race 0 and makes the card from both, in that order. Some expected values come from
 * the evaluation itself, so the card is checked for passing them on unchanged. Sorting tests work
 * on copies, because a click reorders the card it is made on. Thresholds, column widths and the
 * training sheet are also tested as plain functions without a card.
 */
#include "racecard/RaceCard.h"
#include "racecard/TrainingSheet.h"

#include "analysis/CommentIndex.h"
#include "fixtures/PastPerformanceFixtures.h"
#include "fixtures/RunFixtures.h"

#include <vector>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::CommentLine;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::EntryLine;
using corvane::test::runs::HorseLine;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

const QDate kRaceDate(2026, 11, 29);  // the date of the default header

// A runner whose past runs are given most recent first.
RunnerLines runner(std::initializer_list<PastRun> latestFirst, EntryLine entry = EntryLine())
{
    RunnerLines r;
    r.entry = entry;
    // The comment in the hint test is filed under this same name; with a different one it would
    // not be found.
    r.horse.set(8, 30, QStringLiteral("テストホース"));
    int run = 1;
    for (const PastRun& block : latestFirst)
        r.horse.run(run++, block);
    return r;
}

PastRun indexed(int index) { return PastRun().index(index); }
// A finish of "00" makes a run that took place but has no index. The card shows it as "*".
PastRun unindexed() { return PastRun().finish("00"); }

// Holds the stages together, so a test can build a second card from the same evaluation or compare
// a cell with its source.
struct Evaluated {
    RaceDayStore store;
    RaceEvaluation evaluation;
    RaceCard card;
};

// restDays is the gap in days from which a border is drawn; 75 is used unless a test is about that
// setting.
Evaluated cardOfRace(const HeaderLine& header, const QList<RunnerLines>& runners, int restDays = 75,
                 const PastPerformanceSources& sources = {})
{
    Evaluated e;
    // The evaluation reads the race from the store and the card reads both, so these three steps
    // cannot change places.
    addRace(e.store, header, runners);
    e.evaluation = evaluateRace(e.store, 0, CustomProfile{}, kRaceDate, sources);
    e.card = RaceCard(e.store, e.evaluation, restDays);
    return e;
}

// Columns run from the oldest run to the latest. With five slots starting at column 5, run 5 is in
// column 5 and run 1 in column 5 + 5 - 1 = 9.
int runColumn(int runsBack) { return CardColumn::FirstRun + kRunSlotCount - runsBack; }  // 1 -> "1前"

// The card is taken by value, so the caller's keeps its order. Clicks act one after another on the
// copy, and a later one starts from the order the earlier one left.
QList<int> sortedBy(RaceCard card, std::initializer_list<int> clicks)
{
    for (int column : clicks)
        card.sortByHeader(column);
    return card.order();
}

}  // namespace

// --- colours ------------------------------------------------------------------------------

TEST(RaceCardColours, ClassThresholds)
{
    // The threshold is the index from which a run cell is coloured in that class. Classes with
    // older and newer names share a value, and an empty class text gets 60 like the lowest
    // classes.
    const std::pair<const char*, int> cases[] = {
        {"500万", 70},    {"900万", 80},    {"1000万", 80},   {"1500万", 90}, {"1600万", 90},
        {"オープン", 100}, {"G3", 100},      {"Jpn(G3)", 100}, {"G2", 110},    {"Jpn(G2)", 110},
        {"G1", 120},      {"Jpn(G1)", 120}, {"新馬", 60},     {"未勝利", 60}, {"", 60},
    };
    for (const auto& [classText, threshold] : cases)
        EXPECT_EQ(classThreshold(QString::fromUtf8(classText)), threshold) << classText;
}

TEST(RaceCardColours, RunCellsOfATurfRace)
{
    // 1000万 (T = 80): runs 1 … 4 at 100, 95, 80, 79; run 5 without an index. Run 2 on
    // dirt; the second horse has a single run and four absent ones.
    const Evaluated e = cardOfRace(HeaderLine().raceClass("10000").turf(true),
                               {runner({indexed(100), indexed(80).turf(false), indexed(80), indexed(79), unindexed()}),
                                runner({indexed(60)})});
    // The colour expected for run 2 rests on this adjustment: its raw index is 80, which would be
    // cyan, and 95 is yellow.
    ASSERT_EQ(e.evaluation.runners[0].runSlots[3].runIndex, 95);  // dirt adds 15

    struct Case {
        int horse, runsBack;
        const char* text;
        RgbColour background, textColour;
    };
    using namespace cardcolour;
    // Against a threshold of 80, the index 100 is red, 95 yellow and 80 itself cyan, while 79
    // stays white. Grey text marks the run on the other surface. A "*" is black for a run without
    // an index but white on white, so unseen, for an absent run.
    const Case cases[] = {
        {1, 1, "100", lightRed, black},  {1, 2, "95", lightYellow, grey}, {1, 3, "80", lightCyan, black},
        {1, 4, "79", white, black},      {1, 5, "*", white, black},       {2, 1, "60", white, black},
        {2, 2, "*", white, white},       {2, 5, "*", white, white},
    };
    for (const Case& c : cases) {
        const RaceCardCell& cell = e.card.cell(c.horse, runColumn(c.runsBack));
        SCOPED_TRACE(testing::Message() << "horse " << c.horse << ", " << c.runsBack << "前");
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.screen, (CellLook{c.background, c.textColour, false}));
        // The background is the same on paper, but the text colour is not carried over. The "*" of
        // an absent run, unseen on screen, is therefore printed.
        EXPECT_EQ(cell.print, (CellLook{c.background, black, false}));  // paper: always black text
        EXPECT_EQ(cell.alignment, CellAlignment::Right);
    }
    // The evaluation lists runs latest first, the reverse of the card's columns.
    EXPECT_EQ(e.evaluation.pastPerformance[0].indexText, (PastPerformanceRow::PerRun<QString>{"100", "95", "80", "79", "*"}));
}

TEST(RaceCardColours, OverallRatingAndBracketCells)
{
    // The best rating belongs to horse 1 and the best index to horse 2, so the two highlights
    // cannot be mixed up. Horse 4 has no runs and hence no overall figure.
    const Evaluated e = cardOfRace(HeaderLine(), {
        runner({indexed(70)}, EntryLine().bracket("1").rating("700")),
        runner({indexed(90)}, EntryLine().bracket("2").rating("650")),
        runner({indexed(80)}, EntryLine().bracket("7").rating("600")),
        runner({}, EntryLine().bracket("8").rating("550")),
    });
    using namespace cardcolour;
    // The highest overall figure is red and the others are green, including the "*" of the horse
    // without one.
    const std::vector<CellLook> overall = {{white, green, true}, {white, red, true}, {white, green, true},
                                           {white, green, true}};
    // The best rating is red. The flag at the end is set for the first three ratings and clear for
    // the fourth.
    const std::vector<CellLook> rating = {{white, red, true}, {white, black, true}, {white, black, true},
                                          {white, black, false}};
    // Bracket 2 needs white text on its black background. Unlike run cells, bracket cells look the
    // same on paper, so that text stays white there too.
    const std::vector<CellLook> bracket = {{white, black, false}, {black, white, false}, {orange, black, false},
                                           {pink, black, false}};
    // Horses are numbered from 1, the expected looks from 0.
    for (int h = 1; h <= 4; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(e.card.cell(h, CardColumn::Overall).screen, overall[h - 1]);
        EXPECT_EQ(e.card.cell(h, CardColumn::RatingRank).screen, rating[h - 1]);
        EXPECT_EQ(e.card.cell(h, CardColumn::Bracket).screen, bracket[h - 1]);
        EXPECT_EQ(e.card.cell(h, CardColumn::Bracket).print, bracket[h - 1]);
    }
    EXPECT_EQ(e.card.cell(4, CardColumn::Overall).text, "*");
}

// --- borders --------------------------------------------------------------------------------

TEST(RaceCardBorders, LongRestsAfterARunGetALine)
{
    // The rest is drawn on the right edge of the earlier run, which is where the gap lies as time
    // runs left to right. A rest of exactly 75 days gets a line and 74 does not.
    struct Case {
        int restAfterRun2, restBeforeToday;  // days from run 2 to run 1, from run 1 to the race
        bool after2, after1;                 // lines right of "2前" and "1前"
    };
    const Case cases[] = {{75, 10, true, false}, {74, 10, false, false}, {10, 75, false, true}, {10, 74, false, false}};
    for (const Case& c : cases) {
        // Dates are counted back from the race day, so the two rests can be varied independently.
        const QDate run1 = kRaceDate.addDays(-c.restBeforeToday);
        const QDate run2 = run1.addDays(-c.restAfterRun2);
        const Evaluated e = cardOfRace(HeaderLine(), {runner({PastRun().date(run1.year(), run1.month(), run1.day()),
                                                          PastRun().date(run2.year(), run2.month(), run2.day())})});
        SCOPED_TRACE(testing::Message() << c.restAfterRun2 << " / " << c.restBeforeToday);
        EXPECT_EQ(e.card.cell(1, runColumn(2)).rightBorder, c.after2);
        EXPECT_EQ(e.card.cell(1, runColumn(1)).rightBorder, c.after1);
        EXPECT_FALSE(e.card.cell(1, runColumn(3)).rightBorder);  // absent run 3
    }
}

TEST(RaceCardBorders, FollowTheSetting)
{
    // From 1 to 29 November is 28 days: a setting of 28 draws the line and 29 does not. The
    // setting belongs to the card, so a second card is made from the same evaluation.
    const Evaluated e = cardOfRace(HeaderLine(), {runner({PastRun().date(2026, 11, 1)})}, 28);
    EXPECT_TRUE(e.card.cell(1, runColumn(1)).rightBorder);
    EXPECT_FALSE(RaceCard(e.store, e.evaluation, 29).cell(1, runColumn(1)).rightBorder);
}

// --- sorting --------------------------------------------------------------------------------

TEST(RaceCardSort, HeaderClicks)
{
    // horse: weight, runs (latest first), service marks, rating
    const Evaluated e = cardOfRace(HeaderLine(), {
        runner({indexed(70)}, EntryLine().weight("550").serviceMarks("9", "2").rating("500")),
        runner({indexed(90)}, EntryLine().weight("570").serviceMarks("0", " ").rating("700")),
        runner({indexed(60), indexed(100)}, EntryLine().weight("560").serviceMarks("3", " ").rating("650")),
        runner({}, EntryLine().weight("580").serviceMarks(" ", "4").rating("600")),
        runner({indexed(75)}, EntryLine().weight("570").serviceMarks("1", "2").rating("000")),
    });
    // A new card is in horse number order, the starting point for each case below.
    ASSERT_EQ(e.card.order(), (QList<int>{1, 2, 3, 4, 5}));

    struct Case {
        std::initializer_list<int> clicks;
        QList<int> order;
    };
    using C = CardColumn;
    // Weight goes first in many cases to disturb the order, which shows whether the second click
    // does something. Training, name, jockey and development leave the rows as they are; number
    // and bracket bring back the original order. Ties keep the order they had.
    const Case cases[] = {
        {{C::Weight}, {4, 2, 5, 3, 1}},  // heaviest first; 2 and 5 keep their order
        {{C::Weight, C::Overall}, {2, 3, 5, 1, 4}},
        {{C::Weight, C::Mark}, {2, 3, 5, 1, 4}},
        {{C::Weight, C::Training}, {4, 2, 5, 3, 1}},
        {{C::Weight, C::Name}, {4, 2, 5, 3, 1}},
        {{C::Weight, C::Jockey}, {4, 2, 5, 3, 1}},
        {{C::Weight, C::Development}, {4, 2, 5, 3, 1}},
        {{C::Weight, C::HorseNumber}, {1, 2, 3, 4, 5}},
        {{C::Weight, C::Bracket}, {1, 2, 3, 4, 5}},
        {{C::ServiceMark1}, {2, 5, 3, 4, 1}},  // ◎ ○ △ none 消
        {{C::ServiceMark2}, {1, 5, 4, 2, 3}},  // ▲ ▲ × none none
        {{C::RatingRank}, {2, 3, 4, 1, 5}},
        {{runColumn(1)}, {2, 5, 1, 3, 4}},  // "*" last
        {{runColumn(2)}, {3, 1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        QStringList clicks;
        // Turns the column numbers into headings so that a failure names the columns clicked.
        for (int column : c.clicks)
            clicks << e.card.headers()[static_cast<std::size_t>(column)];
        EXPECT_EQ(sortedBy(e.card, c.clicks), c.order) << clicks.join(" then ").toStdString();
    }

    // 総合 after 斤量 is the mark order again; the evaluation's results do not move.
    RaceCard card = e.card;
    card.sortByHeader(C::Weight);
    card.sortByHeader(C::Overall);
    QStringList marks;
    // rowAt goes by position on screen and runner by horse number. After sorting these differ:
    // horse 2 is first on screen, but runner(2) still finds it.
    for (int i = 0; i < card.rowCount(); ++i)
        marks << card.rowAt(i).cells[C::Mark].text;
    // The marks go down the overall ranking. Horse 4 has no runs and gets none, so it comes last
    // with an empty text.
    EXPECT_EQ(marks, (QStringList{"◎", "○", "▲", "△", ""}));
    EXPECT_EQ(card.runner(2).cells[C::Mark].text, "◎");
    // Marked horses stand in order of rank, and unused places are 0, which is not a horse number.
    EXPECT_EQ(e.evaluation.markedHorseNumbers, (std::array<int, 7>{2, 3, 5, 1, 0, 0, 0}));
}

TEST(RaceCardSort, ServiceMarkWeights)
{
    // No mark weighs 0 and 消 weighs -1, so a horse without a mark comes before one that is ruled
    // out.
    const std::pair<const char*, int> cases[] = {
        {"◎", 10}, {"○", 9}, {"▲", 8}, {"△", 7}, {"×", 6}, {"　", 0}, {"消", -1},
    };
    for (const auto& [mark, weight] : cases)
        EXPECT_EQ(serviceMarkSortWeight(QString::fromUtf8(mark)), weight) << mark;
}

// --- hints ----------------------------------------------------------------------------------

TEST(RaceCardHints, RunCellsNameAndRating)
{
    // A comment is matched to a run by date and horse name. The default run is dated 2026-10-04
    // and gets this one; the run of 1 September has none.
    const CommentIndex comments({CommentLine().date("20261004").horseName("テストホース").comment("直線で伸びた").bytes()});
    PastPerformanceSources sources;
    // The sources hold just a pointer, so the index must exist while the race is evaluated.
    sources.comments = &comments;
    const Evaluated e = cardOfRace(HeaderLine(), {runner({PastRun(), PastRun().date(2026, 9, 1)}, EntryLine().rating("685"))},
                               75, sources);
    const PastPerformanceRow& row = e.evaluation.pastPerformance[0];
    // Both parts must have text first. Were either empty, the combined hint below could match
    // without showing anything.
    ASSERT_FALSE(row.runSummary[0].isEmpty());
    ASSERT_FALSE(row.runComment[0].isEmpty());

    // The hint is the run's summary, a ruled line and the comment. Without a comment the line goes
    // too and the summary stands alone.
    EXPECT_EQ(e.card.hint(1, runColumn(1)),
              row.runSummary[0] + "\r\n------------------------------\r\n" + commentHintText("直線で伸びた", ""));
    EXPECT_TRUE(e.card.hint(1, runColumn(1)).startsWith("東京26.10.04 "));
    EXPECT_EQ(e.card.hint(1, runColumn(2)), row.runSummary[1]);  // no comment on run 2
    EXPECT_EQ(e.card.hint(1, runColumn(3)), "");                 // absent run
    EXPECT_EQ(e.card.hint(1, CardColumn::Name), row.profileText);
    EXPECT_TRUE(row.profileText.startsWith("牡3歳　鹿毛"));
    // The rating field has no decimal point; its last digit is tenths, so "685" reads 68.5.
    EXPECT_EQ(e.card.hint(1, CardColumn::RatingRank), "68.5");
    // The remaining columns have no hint. Runs 4 and 5 (columns 6 and 5) are absent and not listed
    // here.
    for (int column : {0, 1, 3, 4, 10, 11, 12, 13, 16})
        EXPECT_EQ(e.card.hint(1, column), "") << column;
}

TEST(RaceCardHints, TrainingSheet)
{
    // Times are padded to 52 characters because the fields after them are read by position.
    // Counting two places for a full-width character, the mark before the remark falls on place
    // 77: 1 becomes [↑], and the 4 in the other block becomes [良化].
    const QString block1 = QStringLiteral("1美Ｗ　良20261125") + QStringLiteral("66.5-51.2-37.8-12.4").leftJustified(52)
                           + QStringLiteral("7一杯  1  動き良好");
    const QString block3 = QStringLiteral("5栗東坂路        ") + QStringLiteral("52.1-38.0-12.6").leftJustified(52)
                           + QStringLiteral(" 馬なり4");
    // The workout blocks are 117 long and stand end to end: 256, 373 and 490 are ①, ② and ③. The
    // second is left empty. The counts at 767 are three characters each: "  3", "012" and "000"
    // give 3, 12 and 0.
    const EntryLine full = EntryLine()
                               .set(743, 24, "好気配")
                               .set(767, 9, "  3012000")
                               .set(256, 117, block1)
                               .set(490, 117, block3)
                               .set(607, 1, "3")
                               .set(608, 86, "ヒカリ（古馬１勝）と併入")
                               .set(776, 60, " 放牧 ");
    // The empty second block leaves no line, and ③ keeps its number. Blanks around the reason for
    // the rest are trimmed.
    const QString fullSheet = QStringLiteral("テストホース[好気配]　追切本数： コース3本/坂路12本/プール0本")
                              + "\r\n①[追切]美Ｗ　良26/11/25/ " + QStringLiteral("66.5-51.2-37.8-12.4").leftJustified(52)
                              + "(7) 一杯  [↑]動き良好"
                              + "\r\n③　　　　栗東坂路" + QStringLiteral("52.1-38.0-12.6").leftJustified(52)
                              + "馬なり[良化]"
                              + "\r\n調教③の併せ　ヒカリ（古馬１勝）と併入"
                              + "\r\n(今回の休養理由：放牧)";
    // Parts without data add nothing, so a default entry gives the bare name. The partner line is
    // headed with the number from 607, except for 単走, which stands alone. In the last case the 9
    // is on place 77 and gives [前回].
    const std::pair<EntryLine, QString> cases[] = {
        {full, fullSheet},
        {EntryLine(), "テストホース"},
        {EntryLine().set(607, 1, "2").set(608, 86, "僚馬と併入"), "テストホース\r\n調教②の併せ　僚馬と併入"},
        {EntryLine().set(607, 1, "1").set(608, 86, " 単走 "), "テストホース\r\n単走"},
        {EntryLine().set(373, 117, QStringLiteral("0").leftJustified(76) + "9"), "テストホース\r\n②[前回]"},
    };
    for (const auto& [entry, sheet] : cases)
        EXPECT_EQ(trainingSheetText(EntryRecord(entry.bytes())), sheet);

    const Evaluated e = cardOfRace(HeaderLine(), {runner({}, full)});
    // The card shows the sheet's text unchanged as the hint of the training column.
    EXPECT_EQ(e.card.hint(1, CardColumn::Training), fullSheet);
}

// --- texts, clicks and layouts ------------------------------------------------------------

TEST(RaceCard, TextFormClipboardAndPage)
{
    const Evaluated e = cardOfRace(HeaderLine().markLabel("特"), {
        runner({indexed(96)}, EntryLine().bracket("1").name("アルファ").serviceMarks("0", "9").training(3, "1")),
        runner({}, EntryLine().bracket("2").name("ベータ").weight("585")),
    });
    // Tabs separate the columns and each row ends with a line break. An empty service mark is a
    // full-width space, while an empty evaluation mark is no text at all.
    EXPECT_EQ(e.card.tabText(),
              "枠\t馬\t馬　　名\t斤量\t騎手\t5前\t4前\t3前\t2前\t1前\t総合\t印\tブ\t特\tレ\t調\n"
              "1\t1\tアルファ\t57.0\t騎手名\t*\t*\t*\t*\t96\t96.0\t◎\t◎\t消\t\t↑\n"
              "2\t2\tベータ\t58.5\t騎手名\t*\t*\t*\t*\t*\t*\t\t　\t　\t\t\n");
    // Pictures are numbered from 0, so having none must be -1.
    EXPECT_EQ(e.card.cell(1, CardColumn::Training).picture, 0);
    EXPECT_EQ(e.card.cell(2, CardColumn::Training).picture, -1);

    RaceCard card = e.card;
    card.sortByHeader(CardColumn::Weight);
    // The text follows the rows as sorted: at 58.5 against 57.0 horse 2 comes first.
    EXPECT_TRUE(card.tabText().endsWith("\t調\n2\t2\tベータ\t58.5\t騎手名\t*\t*\t*\t*\t*\t*\t\t　\t　\t\t\n"
                                        "1\t1\tアルファ\t57.0\t騎手名\t*\t*\t*\t*\t96\t96.0\t◎\t◎\t消\t\t↑\n"));

    // What is copied depends on the column: number and name, the name alone, the run indexes from
    // oldest to latest, or the cell's text. The name column gives no text at all, which differs
    // from an empty one.
    EXPECT_EQ(e.card.clipboardText(1, CardColumn::Bracket), "1　アルファ");
    EXPECT_EQ(e.card.clipboardText(1, CardColumn::HorseNumber), "アルファ");
    EXPECT_EQ(e.card.clipboardText(1, CardColumn::FirstRun), "*⇒*⇒*⇒*⇒96");
    EXPECT_EQ(e.card.clipboardText(2, CardColumn::Overall), "*");
    EXPECT_EQ(e.card.clipboardText(1, CardColumn::Name), std::nullopt);

    // 東京 (code "04") 5回8日 1R
    EXPECT_EQ(raceResultsPagePath(e.store, 0), "race/202605050801/");
}

TEST(RaceCard, ColumnLayoutsOfTheDevelopmentToggle)
{
    const auto hidden = columnWidths(false);
    const auto shown = columnWidths(true);
    // Four columns of 21 give way to one of 84, which is 4 x 21, so the card's total width does
    // not change with the toggle.
    for (int c = CardColumn::ServiceMark1; c <= CardColumn::Training; ++c) {
        EXPECT_EQ(hidden[static_cast<std::size_t>(c)], 21);
        EXPECT_EQ(shown[static_cast<std::size_t>(c)], 0);
    }
    EXPECT_EQ(hidden[CardColumn::Development], 0);
    EXPECT_EQ(shown[CardColumn::Development], 84);
    // Columns to the left keep their widths, so nothing there moves when the toggle is used.
    for (int c = 0; c < CardColumn::ServiceMark1; ++c)
        EXPECT_EQ(hidden[static_cast<std::size_t>(c)], shown[static_cast<std::size_t>(c)]);
}
