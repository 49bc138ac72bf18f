#pragma once
// The odds of a race's saved pages written into the bet list. The session reads the
// saved pages that exist, parses each (OddsParsers) into a RaceOdds and hands it here;
// a page that is missing leaves its rows without odds.

#include "ipat/BetList.h"
#include "ipat/OddsParsers.h"

#include <QList>

#include <optional>

namespace corvane::ipat {

struct TrioAxisPage {
    int axisHorse = 0;
    OddsTable pairs;
};

struct TrifectaAxisPage {
    int axisHorse = 0;
    int axisPosition = 0;
    OddsTable ordered;
};

struct RaceOdds {
    std::optional<WinPlaceTable> winPlace;  // page 0
    std::optional<OddsTable> quinella;      // page 3
    std::optional<WideTables> wide;         // page 4
    std::optional<OddsTable> exacta;        // page 5
    QList<TrioAxisPage> trioAxes;           // pages 6, in the order of the axis horses
    QList<TrifectaAxisPage> trifectaAxes;   // pages 7, in the order of the axis slots
};

// Clears every row's odds, then, for each bet type the filled list held: 単勝 the win
// odds, 複勝 the lower place odds, 馬連 / ワイド (lower) / 馬単 the entry of its two
// horses; 3連複 and 3連単 rows take the odds of the first axis page that covers them.
// Ends with the list's recalculation.
void fillOdds(BetList& list, const RaceOdds& odds);

}  // namespace corvane::ipat
