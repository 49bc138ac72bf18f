/*
 * Checks the rules that turn an evaluated race into suggested bets, and the panel and summary
 * texts made from them. The inputs of the rules (field size, partners, marks, gaps) are built by
 * hand, so a threshold can be met or missed on its own; the last test goes from stored race lines
 * through evaluateRace to the same rules. Limits on the gaps are applied in tenths, because raw
 * double differences can miss them. Without sufficient data fixed なし texts take the place of the
 * bets, and the summary shrinks to one message.
 */
#include "analysis/RecommendedBets.h"

#include "analysis/RaceEvaluation.h"
#include "fixtures/RunFixtures.h"

#include <vector>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

// An evaluated race as the bet rules see it.
BetRuleInputs race(int runners, int indexed, std::array<int, 7> marks, double topGap, double secondGap,
                   bool topAlsoLatest = false)
{
    BetRuleInputs in;
    in.runnerCount = runners;
    // The number of horses that can be combined with ◎, called K below: ten indexed runners give
    // 6, four give 3.
    in.partnerCount = partnerCountOf(indexed);
    // Dividing by 2.0 matters for odd fields: 7 of 15 misses 7.5, while integer division would let
    // it pass. The first condition keeps out a race without runners, where 0 ≥ 0 would hold.
    in.dataSufficient = indexed > 0 && indexed >= runners / 2.0;
    in.markedHorseNumbers = marks;
    in.topGap = topGap;
    in.secondGap = secondGap;
    in.topAlsoLatest = topAlsoLatest;
    return in;
}

// ◎7 ○3 ▲12 △1 ×9,15,4 in a field of 16, ten indexed.
BetRuleInputs sixteenRunners(double topGap = 2.5, double secondGap = 4.0, bool topAlsoLatest = false)
{
    // Ten indexed runners reach the cap of six partners, so all seven marks hold horses. The
    // default gaps stay under the limits: 2.5 is less than 3, and 2.5 + 4.0 is less than 10.
    return race(16, 10, {7, 3, 12, 1, 9, 15, 4}, topGap, secondGap, topAlsoLatest);
}

// The first empty text ends the list, so the rules must fill their slots from the front without
// holes; a pair behind a hole would not be seen.
template <std::size_t N>
std::vector<QString> filled(const std::array<QString, N>& slotList)
{
    std::vector<QString> out;
    for (const QString& s : slotList) {
        if (s.isEmpty())
            break;
        out.push_back(s);
    }
    return out;
}

// Starts with all panels closed and opens one. The panel must be a valid position, as it is not
// checked here.
OpenBetPanels onlyPanel(int panel)
{
    OpenBetPanels open{};
    open[static_cast<std::size_t>(panel)] = true;
    return open;
}

}  // namespace

// --- gaps in tenths ---------------------------------------------------------------------

TEST(GapTenths, DifferencesOfOneDecimalIndicesAreExact)
{
    // Raw double differences that miss (or overshoot) the thresholds they are meant to meet.
    ASSERT_LT(64.1 - 54.1, 10.0);
    // The assertions are fatal because they state the premise: if the raw differences met the
    // limits, the cases below would prove little.
    ASSERT_LT(64.1 - 61.1, 3.0);
    ASSERT_GT(64.4 - 59.4, 5.0);
    struct Case {
        double gap;
        int tenths;
    };
    // The gap has to be rounded, not cut off: 64.1 − 54.1 lies just under 10 and would be cut to
    // 99 tenths instead of 100.
    const Case cases[] = {{64.1 - 54.1, 100}, {64.1 - 61.1, 30}, {64.4 - 59.4, 50}, {80.1 - 70.1, 100},
                          {75.4 - 70.3, 51},  {68.2 - 68.1, 1},  {2.5, 25},         {0.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(gapTenths(c.gap), c.tenths) << c.gap;
}

// Feeds the inexact differences through the rules themselves, so a rule that compared the raw
// double with its limit would fail here.
TEST(BuildRecommendedBets, ThresholdsMetByExactGaps)
{
    // topGap 64.1 − 54.1 = 10: one win horse, no ○-▲ pairs, the axis formations.
    const RecommendedBets top = buildRecommendedBets(sixteenRunners(64.1 - 54.1, 2.0, true));
    EXPECT_EQ(top.winPick, "7");
    // ◎ with each of the six partners. A close top in this field would add ○-▲ as a seventh pair.
    EXPECT_EQ(filled(top.quinellaPairs).size(), 6u);
    EXPECT_EQ(top.trioFormation, 0);
    EXPECT_EQ(top.trifectaFormation, 5);

    // topGap 64.1 − 61.1 = 3: the single win pick.
    EXPECT_EQ(buildRecommendedBets(sixteenRunners(64.1 - 61.1)).winPick, "7");

    // topGap + secondGap = (72.1 − 67.1) + (67.1 − 62.1) = 10: the first three quinella pairs.
    ASSERT_LT((72.1 - 67.1) + (67.1 - 62.1), 10.0);
    // Each gap is 5.0, and their sum reaches the limit of 10 only once the rounding error is
    // removed. If it missed, the third wide pair would be 3-12 instead of 1-7.
    const RecommendedBets spread = buildRecommendedBets(sixteenRunners(72.1 - 67.1, 67.1 - 62.1));
    EXPECT_EQ(filled(spread.widePairs), (std::vector<QString>{"3-7", "7-12", "1-7"}));

    // topGap 64.4 − 59.4 = 5 is not more than 5; 75.4 − 70.3 = 5.1 is.
    EXPECT_EQ(trifectaFormationOf(16, 6, 64.4 - 59.4, false), 2);
    EXPECT_EQ(trifectaFormationOf(16, 6, 75.4 - 70.3, false), 3);
}

// --- the rules ------------------------------------------------------------------------------

TEST(BuildRecommendedBets, CloseTopInALargeField)
{
    const RecommendedBets b = buildRecommendedBets(sixteenRunners());
    // ◎ leads by 2.5, which is less than 3, so ○ joins the win pick.
    EXPECT_EQ(b.winPick, "7,3");
    EXPECT_EQ(b.placePick, "7");
    // Pairs are listed in the order of the marks but written with the smaller number first: ◎7
    // with △1 becomes 1-7. The last one is ○-▲.
    EXPECT_EQ(filled(b.quinellaPairs), (std::vector<QString>{"3-7", "7-12", "1-7", "7-9", "7-15", "4-7", "3-12"}));
    // The order of finish counts here, so ◎ stands first even before a smaller number. The close
    // top also adds ○ and ▲ ahead of ◎, 3-7 and 12-7.
    EXPECT_EQ(filled(b.exactaPairs),
              (std::vector<QString>{"7-3", "7-12", "7-1", "7-9", "7-15", "7-4", "3-7", "12-7"}));
    // 2.5 + 4.0 stays under 10, so the three best marks are paired among themselves.
    EXPECT_EQ(filled(b.widePairs), (std::vector<QString>{"3-7", "7-12", "3-12"}));
    EXPECT_EQ(b.trioFormation, 2);
    EXPECT_EQ(b.trioLabel, "[ボックス]");
    // A box of five horses holds 5 × 4 × 3 ÷ 6 = 10 combinations.
    EXPECT_EQ(b.trioText, "7-3-12-1-9 (10点)");
    EXPECT_EQ(b.trifectaFormation, 2);
    EXPECT_EQ(b.trifectaLabel, "[軸1頭マルチ]");
    // The axis may take any of the three places and four partners fill the other two: 3 × 4 × 3 =
    // 36.
    EXPECT_EQ(b.trifectaText, "7軸－3,12,1,9 (36点)");
    EXPECT_TRUE(b.recommendationText.isEmpty());
    EXPECT_TRUE(b.hasProposal());

    // a top more than 5 ahead in a field over 12 makes the trifecta 1st-or-2nd
    const RecommendedBets wider = buildRecommendedBets(sixteenRunners(5.5));
    EXPECT_EQ(wider.trifectaFormation, 3);
    // The axis comes first or second and five partners fill the rest: 2 × 5 × 4 = 40.
    EXPECT_EQ(wider.trifectaText, "7軸－3,12,1,9,15 (40点)");
    EXPECT_EQ(wider.trifectaLabel, "[軸1頭1,2着流し]");
}

// A lead of at least 10 counts as clear only when ◎ also leads by latest index. Then the bets are
// built around ◎ alone: the ○-▲ pairs and the reversed exactas are gone.
TEST(BuildRecommendedBets, ClearTopAlsoFirstByLatestIndex)
{
    const RecommendedBets b = buildRecommendedBets(sixteenRunners(12.0, 4.0, true));
    EXPECT_EQ(b.winPick, "7");
    EXPECT_EQ(filled(b.quinellaPairs), (std::vector<QString>{"3-7", "7-12", "1-7", "7-9", "7-15", "4-7"}));
    EXPECT_EQ(filled(b.exactaPairs), (std::vector<QString>{"7-3", "7-12", "7-1", "7-9", "7-15", "7-4"}));
    EXPECT_EQ(filled(b.widePairs), (std::vector<QString>{"3-7", "7-12", "1-7"}));  // 12 + 4 ≥ 10
    EXPECT_EQ(b.trioFormation, 0);
    EXPECT_EQ(b.trioLabel, "[軸1頭流し]");
    // Two of the five partners join the axis, in no order: 5 × 4 ÷ 2 = 10.
    EXPECT_EQ(b.trioText, "7軸－3,12,1,9,15 (10点)");
    EXPECT_EQ(b.trifectaFormation, 5);
    EXPECT_EQ(b.trifectaLabel, "[軸1頭1着流し]");
    // The axis is fixed in first place, and the six partners take second and third in order: 6 × 5
    // = 30.
    EXPECT_EQ(b.trifectaText, "7軸－3,12,1,9,15,4 (30点)");
}

TEST(BuildRecommendedBets, SmallFieldsNameMissingMarksAsZero)
{
    // 8 runners, 4 indexed: three partners; the × marks hold 0.
    const std::array<int, 7> four{5, 2, 8, 1, 0, 0, 0};
    const RecommendedBets close = buildRecommendedBets(race(8, 4, four, 1.0, 2.0));
    EXPECT_EQ(close.winPick, "5,2");
    // One pair for each of the three partners. The top is close, yet ○-▲ is not added in this
    // field, while the wide bets do contain it as 2-8.
    EXPECT_EQ(filled(close.quinellaPairs), (std::vector<QString>{"2-5", "5-8", "1-5"}));
    EXPECT_EQ(filled(close.exactaPairs), (std::vector<QString>{"5-2", "5-8", "5-1"}));
    EXPECT_EQ(filled(close.widePairs), (std::vector<QString>{"2-5", "5-8", "2-8"}));
    EXPECT_EQ(close.trioFormation, 3);
    EXPECT_EQ(close.trioText, "5-2-8-1 (4点)");
    EXPECT_EQ(close.trifectaFormation, 4);
    // The empty fourth partner is written as 0 and counted in the points: 2 × 4 × 3 = 24.
    EXPECT_EQ(close.trifectaText, "5軸－2,8,1,0 (24点)");

    const RecommendedBets clear = buildRecommendedBets(race(8, 4, four, 10.0, 2.0, true));
    EXPECT_EQ(clear.trioFormation, 1);
    // Four partners taken two at a time, the 0 included: 4 × 3 ÷ 2 = 6.
    EXPECT_EQ(clear.trioText, "5軸－2,8,1,0 (6点)");
    EXPECT_EQ(clear.trifectaFormation, 1);
    // With the axis first, the same four partners give 4 × 3 = 12.
    EXPECT_EQ(clear.trifectaText, "5軸－2,8,1,0 (12点)");

    // 10 runners: with 5 indexed (K = 4) h5 is a real runner and the five-partner
    // formations are out of reach; with 6 indexed (K = 5) they are not.
    const std::array<int, 7> six{4, 9, 2, 7, 10, 3, 0};
    struct Case {
        int indexed;
        double topGap;
        bool latest;
        int trio, trifecta;
        const char* trifectaText;
    };
    // The trio keeps its small-field kinds 3 and 1 even with K = 5, because it needs 12 runners
    // for the others. The trifecta changes with K here, as its own limit lies between 8 and 9
    // runners.
    const Case cases[] = {
        {5, 1.0, false, 3, 4, "4軸－9,2,7,10 (24点)"},
        {5, 10.0, true, 1, 1, "4軸－9,2,7,10 (12点)"},
        {6, 1.0, false, 3, 2, "4軸－9,2,7,10 (36点)"},
        {6, 10.0, true, 1, 0, "4軸－9,2,7,10,3 (20点)"},
    };
    for (const Case& c : cases) {
        std::array<int, 7> marks = six;
        // The marks are written for six indexed runners; with five the sixth mark must be 0 to fit
        // K = 4.
        if (c.indexed == 5)
            marks[5] = 0;
        const RecommendedBets b = buildRecommendedBets(race(10, c.indexed, marks, c.topGap, 3.0, c.latest));
        // One pair per partner, so K = indexed − 1 pairs and no ○-▲.
        EXPECT_EQ(filled(b.quinellaPairs).size(), static_cast<std::size_t>(c.indexed - 1)) << c.indexed;
        EXPECT_EQ(b.trioFormation, c.trio) << c.indexed << " " << c.topGap;
        EXPECT_EQ(b.trifectaFormation, c.trifecta) << c.indexed << " " << c.topGap;
        EXPECT_EQ(b.trifectaText, QString::fromUtf8(c.trifectaText)) << c.indexed << " " << c.topGap;
    }
}

// The marks, the gaps and the latest index would all support bets; 7 of 16 runners indexed is the
// only thing against them.
TEST(BuildRecommendedBets, NotDataSufficientSaysNone)
{
    const RecommendedBets b = buildRecommendedBets(race(16, 7, {1, 2, 3, 4, 5, 6, 7}, 20.0, 20.0, true));
    EXPECT_EQ(b, noRecommendedBets());
    EXPECT_FALSE(b.hasProposal());
    EXPECT_EQ(b.winPick, "なし");
    EXPECT_EQ(b.placePick, "なし");
    EXPECT_EQ(filled(b.quinellaPairs), std::vector<QString>{"なし"});
    EXPECT_EQ(filled(b.exactaPairs), std::vector<QString>{"なし"});
    EXPECT_EQ(filled(b.widePairs), std::vector<QString>{"なし"});
    EXPECT_EQ(b.trioLabel, "なし");
    EXPECT_EQ(b.trifectaLabel, "なし");
    EXPECT_TRUE(b.trioText.isEmpty());
    EXPECT_TRUE(b.trifectaText.isEmpty());
    // A value of its own is needed, because kind 0 is a real formation.
    EXPECT_EQ(b.trioFormation, kNoFormation);
    EXPECT_EQ(b.trifectaFormation, kNoFormation);

    // every panel shows "なし" in its first label
    EXPECT_EQ(betPanelTexts(b, WinPlacePanel).front().front(), "単勝：なし");
    // The other panels show the word alone, without a caption such as 単勝 in front.
    for (int panel = QuinellaPanel; panel <= TrifectaPanel; ++panel)
        EXPECT_EQ(betPanelTexts(b, panel).front().front(), "なし") << panel;
}

TEST(PartnerCountOf, IndexedRunnersLessOneUpToSix)
{
    // No indexed runner gives 0, not −1. The cap of 6 fits the seven marks, one of which is ◎
    // itself.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {4, 3}, {6, 5}, {7, 6}, {16, 6}};
    for (const auto& [indexed, partners] : cases)
        EXPECT_EQ(partnerCountOf(indexed), partners) << indexed;
}

// --- formation tables ---------------------------------------------------------------------

TEST(TrioFormationOf, Table)
{
    struct Case {
        int n, k;
        double topGap;
        bool latest;
        int kind;
    };
    // Two questions pick the kind: is the top clear (10 or more ahead and first by latest index),
    // and is the race large (12 or more runners and K at least 5)? Both give 0, clear alone 1,
    // large alone 2, neither 3. From {12, 5, 10.0, true}, a gap of 9.9 leads to 2, and 11 runners
    // or K = 4 lead to 1.
    const Case cases[] = {
        {12, 5, 10.0, true, 0},  {16, 6, 15.0, true, 0},
        {11, 6, 10.0, true, 1},  {12, 4, 10.0, true, 1},
        {12, 5, 9.9, true, 2},   {16, 6, 15.0, false, 2},
        {11, 6, 9.9, true, 3},   {12, 4, 2.0, false, 3},  {2, 0, 0.0, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trioFormationOf(c.n, c.k, c.topGap, c.latest), c.kind)
            << "n " << c.n << " K " << c.k << " gap " << c.topGap << " latest " << c.latest;
}

TEST(TrifectaFormationOf, Table)
{
    struct Case {
        int n, k;
        double topGap;
        bool latest;
        int kind;
    };
    // K below 5 or a field of 8 leaves kind 1 for a clear top and kind 4 otherwise. Beyond that a
    // clear top gives 0 up to 12 runners and 5 from 13 on. Without one, kind 3 needs 13 runners
    // and more than 5 points of lead, and the rest is kind 2: at 13 runners 5.1 gives 3 and 5.0
    // gives 2.
    const Case cases[] = {
        // clear top, also first by latest index
        {13, 5, 10.0, true, 5}, {12, 5, 10.0, true, 0}, {9, 5, 10.0, true, 0},
        {8, 6, 10.0, true, 1},  {16, 4, 10.0, true, 1},
        // top more than 5 ahead in a field over 12 (or a clear top without the latest)
        {13, 5, 5.1, false, 3}, {13, 4, 5.1, false, 4}, {16, 6, 12.0, false, 3},
        // otherwise
        {13, 5, 5.0, false, 2}, {12, 5, 9.9, true, 2},  {9, 5, 8.0, false, 2},
        {8, 6, 1.0, false, 4},  {16, 4, 1.0, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trifectaFormationOf(c.n, c.k, c.topGap, c.latest), c.kind)
            << "n " << c.n << " K " << c.k << " gap " << c.topGap << " latest " << c.latest;
}

// --- panels and summary texts ----------------------------------------------------------------

TEST(BetPanelTexts, RowsOfEachPanel)
{
    const RecommendedBets b = buildRecommendedBets(sixteenRunners());
    EXPECT_EQ(betPanelTexts(b, WinPlacePanel), (QList<QStringList>{{"単勝：7,3"}, {"複勝：7"}}));
    // Seven pairs are spread over two rows of four, and the unused eighth label is an empty text,
    // so the rows keep their length.
    EXPECT_EQ(betPanelTexts(b, QuinellaPanel),
              (QList<QStringList>{{"3-7", "7-12", "1-7", "7-9"}, {"7-15", "4-7", "3-12", ""}}));
    EXPECT_EQ(betPanelTexts(b, ExactaPanel),
              (QList<QStringList>{{"7-3", "7-12", "7-1", "7-9"}, {"7-15", "7-4", "3-7", "12-7"}}));
    EXPECT_EQ(betPanelTexts(b, WidePanel), (QList<QStringList>{{"3-7", "7-12", "3-12"}}));
    EXPECT_EQ(betPanelTexts(b, TrioPanel), (QList<QStringList>{{"[ボックス]"}, {"7-3-12-1-9 (10点)"}}));
    EXPECT_EQ(betPanelTexts(b, TrifectaPanel), (QList<QStringList>{{"[軸1頭マルチ]"}, {"7軸－3,12,1,9 (36点)"}}));
    // Panels run from 0 to 5; a position past the end gives no rows.
    EXPECT_TRUE(betPanelTexts(b, 6).isEmpty());

    const QStringList captions{"単勝・複勝", "馬連", "馬単", "ワイド", "3連複", "3連単"};
    for (int panel = 0; panel < kBetPanelCount; ++panel)
        EXPECT_EQ(betPanelCaption(panel), captions[panel]);
}

TEST(ComposeRecommendationText, LongAndShortForms)
{
    const RecommendedBets b = buildRecommendedBets(sixteenRunners());
    // The line break stands in front of each line, and shorter captions are padded with blanks on
    // the left to line up their colons.
    const QString lines = QStringLiteral(
        "\r\n  単勝：7,3  複勝：7"
        "\r\n  馬連：3-7  7-12  1-7  7-9  7-15  4-7  3-12"
        "\r\n  馬単：7-3  7-12  7-1  7-9  7-15  7-4  3-7  12-7"
        "\r\nワイド：3-7  7-12  3-12"
        "\r\n 3連複：[ボックス] 7-3-12-1-9 (10点)"
        "\r\n 3連単：[軸1頭マルチ] 7軸－3,12,1,9 (36点)");
    // This is the long form with one closing line break added.
    EXPECT_EQ(composeRecommendationText(b, kAllBetPanelsOpen), lines + "\r\n");
    EXPECT_EQ(composeRecommendationTextVariant(b, kAllBetPanelsOpen, RecommendationForm::Long), lines);
    // The short form drops the padding and one of the two blanks between win and place; the blanks
    // between pairs stay.
    EXPECT_EQ(composeRecommendationTextVariant(b, kAllBetPanelsOpen, RecommendationForm::Short),
              QStringLiteral("\r\n単勝：7,3 複勝：7"
                             "\r\n馬連：3-7  7-12  1-7  7-9  7-15  4-7  3-12"
                             "\r\n馬単：7-3  7-12  7-1  7-9  7-15  7-4  3-7  12-7"
                             "\r\nワイド：3-7  7-12  3-12"
                             "\r\n3連複：[ボックス] 7-3-12-1-9 (10点)"
                             "\r\n3連単：[軸1頭マルチ] 7軸－3,12,1,9 (36点)"));

    // closed panels are left out; none open gives nothing at all
    EXPECT_EQ(composeRecommendationText(b, onlyPanel(WidePanel)), "\r\nワイド：3-7  7-12  3-12\r\n");
    EXPECT_EQ(composeRecommendationText(b, {true, false, false, false, false, true}),
              "\r\n  単勝：7,3  複勝：7\r\n 3連単：[軸1頭マルチ] 7軸－3,12,1,9 (36点)\r\n");
    // With no panel open the closing line break is dropped too, so the text is really empty.
    EXPECT_EQ(composeRecommendationText(b, OpenBetPanels{}), "");
    EXPECT_EQ(composeRecommendationTextVariant(b, OpenBetPanels{}, RecommendationForm::Long), "");
}

TEST(ComposeRecommendationText, NoProposalWhateverThePanels)
{
    const RecommendedBets none = noRecommendedBets();
    // The message does not depend on the panels: it appears even with all of them closed, where a
    // race with bets gives an empty text.
    for (const OpenBetPanels& open : {kAllBetPanelsOpen, onlyPanel(WidePanel), OpenBetPanels{}}) {
        EXPECT_EQ(composeRecommendationText(none, open), "\r\nデータ充足率が規定に満たないため推奨馬券はありません\r\n");
        EXPECT_EQ(composeRecommendationTextVariant(none, open, RecommendationForm::Long),
                  "\r\nデータ充足率が規定に満たないため推奨馬券はありません");
        EXPECT_EQ(composeRecommendationTextVariant(none, open, RecommendationForm::Short),
                  "\r\nデータ充足率に満たず推奨馬券なし");
    }
}

TEST(OpenBetPanelsOf, ZeroOrLessIsClosed)
{
    // Any number above 0 opens its panel, so 2 counts as open and −1 as closed.
    EXPECT_EQ(openBetPanelsOf({1, 0, 2, -1, 1, 0}), (OpenBetPanels{true, false, true, false, true, false}));
}

// --- in the evaluation --------------------------------------------------------------------

TEST(EvaluateRace, FillsTheRecommendedBets)
{
    // noIndex leaves the horse without any run.
    auto runner = [](int index) {
        RunnerLines r;
        if (index != noIndex)
            r.horse.run(1, PastRun().index(index));
        return r;
    };
    // ◎2 (90) ○3 (80) ▲1 (70), horse 4 without an index: 3 of 4 indexed.
    RaceDayStore store;
    addRace(store, HeaderLine(), {runner(70), runner(90), runner(80), runner(noIndex)});
    // 16 runners, 7 indexed: not sufficient.
    QList<RunnerLines> thin;
    for (int k = 0; k < 16; ++k)
        thin.append(runner(k < 7 ? 60 + k : noIndex));
    addRace(store, HeaderLine().race(2), thin);

    const RaceEvaluation ev = evaluateRace(store, 0, CustomProfile{}, QDate(2026, 11, 29));
    ASSERT_TRUE(ev.dataSufficient);
    // Ties both ways together: the bets stored by evaluateRace must equal those built from the
    // inputs that betRuleInputsOf takes from its result.
    EXPECT_EQ(ev.bets, buildRecommendedBets(betRuleInputsOf(ev)));
    EXPECT_EQ(ev.bets.winPick, "2");  // 90 − 80 ≥ 3
    EXPECT_EQ(filled(ev.bets.quinellaPairs), (std::vector<QString>{"2-3", "1-2"}));
    // Three indexed runners leave two partners, so there is no horse for a third pair with ◎.
    EXPECT_EQ(filled(ev.bets.widePairs), (std::vector<QString>{"2-3", "1-2"}));  // 10 + 10 ≥ 10
    // The top is clear but the field is small, so four partners are named and the two missing ones
    // appear as 0; the points still count four.
    EXPECT_EQ(ev.bets.trioText, "2軸－3,1,0,0 (6点)");
    EXPECT_TRUE(ev.bets.recommendationText.isEmpty());  // composed by the owner of the panels

    const RaceEvaluation none = evaluateRace(store, 1, CustomProfile{}, QDate(2026, 11, 29));
    ASSERT_FALSE(none.dataSufficient);
    EXPECT_EQ(none.bets, noRecommendedBets());
}
