#pragma once
// Bet lines: the current race's recommended bets expanded into single combinations,
// one BetLine per combination. A BetLine is exactly 19 ASCII digits:
//
//   1-2 venue code, 3-10 race date YYYYMMDD, 11-12 race number   (the raceKey)
//   13  BetTypeCode: 0 単勝, 1 複勝, 3 馬連, 4 ワイド, 5 馬単, 6 3連複, 7 3連単
//   14-15, 16-17, 18-19 the horse numbers, two digits each, "00" where the bet
//       type uses fewer horses
//
// No stake. The same list feeds the bet-list files (.kmi) and the IPAT voting list;
// the odds retrieval of that list reads the two axis arrays the expansion leaves.

#include "analysis/RaceEvaluation.h"
#include "analysis/RecommendedBets.h"
#include "racedata/RaceDayStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

class RaceSource;

inline constexpr int kBetLineLength = 19;

// The bet type digit of a BetLine. There is no code 2 (bracket quinella is not handled).
enum BetTypeCode : int {
    WinCode = 0,       // 単勝, one horse
    PlaceCode = 1,     // 複勝, one horse
    QuinellaCode = 3,  // 馬連, two horses as the pair text gives them
    WideCode = 4,      // ワイド, two horses as the pair text gives them
    ExactaCode = 5,    // 馬単, two horses, the first-place horse first
    TrioCode = 6,      // 3連複, three horses, ascending
    TrifectaCode = 7,  // 3連単, three horses in finishing order
};

// One entry of trifectaAxisSlots: the axis horse and the finishing position (1 … 3) it
// is fixed to in the formation.
struct TrifectaAxisSlot {
    int horseNumber = 0;
    int position = 0;
    bool operator==(const TrifectaAxisSlot&) const = default;
};

// What an expansion leaves for the odds retrieval: the trio axis horses (one odds page
// each) and the trifecta axis slots. Emptied at the start of every expansion and filled
// only by the trio and trifecta steps, for the open panels.
//   trio kind 0, 1 → [r1];  2 → [r1, r2, r3];  3 → [r1, r2]
//   trifecta kind 0, 1, 5 → (r1, 1);  2 → (r1, 1) (r1, 2) (r1, 3);  3, 4 → (r1, 1) (r1, 2)
struct BetLineAxes {
    QList<int> trioAxisHorses;
    QList<TrifectaAxisSlot> trifectaAxisSlots;
    bool operator==(const BetLineAxes&) const = default;
};

// Appends the BetLines of the evaluated race to lines (which is not cleared: the bulk
// file gathers many races in one list) and rewrites axes. The race key is that of the
// evaluated race's header (evaluation.raceIndex); the horses come from its
// markedHorseNumbers (r1 … r7; a rank without a runner gives "00") and its Bets.
//
// Order: nothing when winPick is "なし" (or no proposal was built); then, per open panel,
//   panel 0: the win line (two when winPick is "a,b": a, then b), then the place line;
//   panel 1: the quinella pairs;  panel 3: the wide pairs;  panel 2: the exacta pairs
//     (wide before exacta; each list ends at its first empty slot);
//   panel 4: the trio formation, each line's horses sorted ascending;
//   panel 5: the trifecta formation in finishing order.
// A formation kind outside its range adds nothing. Nothing is checked against
// scratched runners, duplicates or the field size.
void buildBetLines(QStringList& lines, const RaceDayStore& store, const RaceEvaluation& evaluation,
                   const OpenBetPanels& openPanels, BetLineAxes& axes);
// The same for the current race of a source with its open panels; nothing when no race
// has been evaluated.
void buildBetLines(QStringList& lines, RaceSource& source, BetLineAxes& axes);
// For callers that do not need the axes (the bet-list files).
void buildBetLines(QStringList& lines, RaceSource& source);

// The expansions of the formations, as rank positions (0 = r1 … 6 = r7) in line order:
// the 3-element combinations of the trio table and the finishing orders of the
// trifecta table. Empty for a kind outside the table (trio 0 … 3, trifecta 0 … 5).
using RankTriple = std::array<int, 3>;
QList<RankTriple> trioFormationRanks(int kind);
QList<RankTriple> trifectaFormationRanks(int kind);

}  // namespace corvane
