#pragma once
// Recommended bets: from the marks and gaps of the evaluated race, a proposal for each
// JRA bet type — win and place, quinella, exacta, wide, trio and trifecta — held as
// short texts of horse numbers. The proposal is shown in the six bet-type panels beside
// the race card, composed into a summary text for printing and the text outputs, and
// expanded into single combinations by the bet lines.
//
// Notation: h1 … h7 are the marked horse numbers (◎ ○ ▲ △ × × ×); a mark without a
// runner holds 0 and is written "0". n = runners, K = partnerCount = indexed runners − 1,
// at most 6: the marked runners paired with ◎. A pair text is two horse numbers joined
// by "-", without leading zeros.
//
// Gaps are differences of one-decimal indices, so every gap threshold is compared in
// whole tenths (gapTenths), never on the raw double: 80.1 − 70.1 is a gap of exactly 10.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

struct RaceEvaluation;

inline constexpr int kQuinellaSlotCount = 8;
inline constexpr int kExactaSlotCount = 8;
inline constexpr int kWideSlotCount = 3;
inline constexpr int kMaxPartnerCount = 6;
inline constexpr int kNoFormation = -1;  // the formation kind of a race without a proposal

// The text of "no proposal" in winPick, placePick, the first pair slots and the labels.
inline constexpr const char kNoBet[] = "なし";

// The current race's proposal. In a race that is not dataSufficient winPick, placePick,
// the first slots of the three pair lists, trioLabel and trifectaLabel hold "なし",
// the formations are kNoFormation and everything else is empty.
struct RecommendedBets {
    QString winPick;    // 単勝: h1, or h1 + "," + h2, or "なし"
    QString placePick;  // 複勝: h1, or "なし"
    std::array<QString, kQuinellaSlotCount> quinellaPairs;  // 馬連, smaller number first; the first empty slot ends the list
    std::array<QString, kExactaSlotCount> exactaPairs;      // 馬単, the horse to finish first named first
    std::array<QString, kWideSlotCount> widePairs;          // ワイド
    int trioFormation = kNoFormation;                       // 3連複 kind 0 … 3
    QString trioLabel;
    QString trioText;
    int trifectaFormation = kNoFormation;                   // 3連単 kind 0 … 5
    QString trifectaLabel;
    QString trifectaText;
    // The composed summary (long form) for the panels open at the evaluation; see
    // composeRecommendationText. buildRecommendedBets leaves it empty.
    QString recommendationText;

    // False for "なし" (and for bets never built): nothing to show, output or vote.
    bool hasProposal() const;
    bool operator==(const RecommendedBets&) const = default;
};

// What the bet rules read of an evaluated race.
struct BetRuleInputs {
    bool dataSufficient = false;
    int runnerCount = 0;   // n
    int partnerCount = 0;  // K
    std::array<int, 7> markedHorseNumbers{};  // h1 … h7
    double topGap = 0;     // ◎ − ○, one decimal
    double secondGap = 0;  // ○ − ▲, one decimal
    bool topAlsoLatest = false;
};

// K = V − 1, at most 6 (0 when no runner is indexed).
int partnerCountOf(int indexedRunnerCount);
BetRuleInputs betRuleInputsOf(const RaceEvaluation& evaluation);

// A gap (a difference of one-decimal indices) in whole tenths, rounded to the nearest:
// the exact difference of the two texts even when the double carries 9.999….
int gapTenths(double gap);

// The formation kinds. Pure; the bet lines call them again when they expand the
// formations and get the kinds of the evaluation.
//   trio: 0 axis with five (topGap ≥ 10 and topAlsoLatest, n ≥ 12 and K ≥ 5),
//         1 axis with four (topGap ≥ 10 and topAlsoLatest otherwise),
//         2 box of five (n ≥ 12 and K ≥ 5 otherwise), 3 box of four.
int trioFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest);
//   trifecta: with topGap ≥ 10 and topAlsoLatest: 5 (n > 12, K ≥ 5), 0 (8 < n ≤ 12,
//   K ≥ 5), else 1; else with topGap > 5 and n > 12: 3 (K ≥ 5), else 4; else 2 (n > 8,
//   K ≥ 5), else 4.
int trifectaFormationOf(int runnerCount, int partnerCount, double topGap, bool topAlsoLatest);

// The "なし" proposal of a race that is not dataSufficient.
RecommendedBets noRecommendedBets();
// The proposal of a race (the "なし" form unless dataSufficient), without
// recommendationText, which needs the open panels.
RecommendedBets buildRecommendedBets(const BetRuleInputs& inputs);
RecommendedBets buildRecommendedBets(const RaceEvaluation& evaluation);

// --- the six bet-type panels ------------------------------------------------------------

inline constexpr int kBetPanelCount = 6;
enum BetTypePanel {
    WinPlacePanel = 0,  // 単勝・複勝
    QuinellaPanel = 1,  // 馬連
    ExactaPanel = 2,    // 馬単
    WidePanel = 3,      // ワイド
    TrioPanel = 4,      // 3連複
    TrifectaPanel = 5,  // 3連単
};
inline constexpr std::array<const char*, kBetPanelCount> kBetPanelCaptions = {
    "単勝・複勝", "馬連", "馬単", "ワイド", "3連複", "3連単",
};
QString betPanelCaption(int panel);

// Which panels are open, in panel order. A closed panel's bet type is neither shown
// nor output.
using OpenBetPanels = std::array<bool, kBetPanelCount>;
inline constexpr OpenBetPanels kAllBetPanelsOpen{true, true, true, true, true, true};
// From the settings' frameIsOpen values: a value of 0 or less is closed.
OpenBetPanels openBetPanelsOf(const std::array<int, kBetPanelCount>& frameIsOpen);

// The label texts of one panel, row by row:
//   0: {"単勝：" + winPick}, {"複勝：" + placePick}
//   1, 2: the eight pair slots in two rows of four (slots 1-4, 5-8)
//   3: the three pair slots in one row
//   4, 5: {label}, {horse text}
// Empty slots are empty texts. An empty list for a panel outside 0 … 5.
QList<QStringList> betPanelTexts(const RecommendedBets& bets, int panel);

// --- the summary text ----------------------------------------------------------------------

// The long form kept in recommendationText: one line per open panel, each begun by
// "\r\n", and a final "\r\n" when any panel is open; the no-recommendation sentence
// when there is no proposal.
QString composeRecommendationText(const RecommendedBets& bets, const OpenBetPanels& openPanels);

enum class RecommendationForm { Long, Short };
// The texts' form: the long form without the final "\r\n", or the short form with the
// short labels and the short no-recommendation sentence.
QString composeRecommendationTextVariant(const RecommendedBets& bets, const OpenBetPanels& openPanels,
                                         RecommendationForm form);

}  // namespace corvane
