/*
 * Each row of the bet list selects a table of RaceOdds by its bet type and looks its horses up
 * there, and the result goes back to the list under the same row index.
 */
#include "ipat/ListOdds.h"

#include "export/BetLines.h"

namespace corvane::ipat {

void fillOdds(BetList& list, const RaceOdds& odds)
{
    list.clearOdds();
    for (int i = 0; i < list.size(); ++i) {
        const BetListRow& row = list.rows()[i];
        if (!list.hasBetType(row.betTypeCode))
            continue;
        const int a = row.horses[0];
        const int b = row.horses[1];
        // Stays empty when the page is absent; a page that is present can still give kNoOdds or
        // kScratched, which are values too.
        std::optional<int> value;
        switch (row.betTypeCode) {
        case WinCode:
            if (odds.winPlace)
                value = odds.winPlace->at(a).win;
            break;
        case PlaceCode:
            if (odds.winPlace)
                value = odds.winPlace->at(a).placeLower;
            break;
        case QuinellaCode:
            if (odds.quinella)
                value = odds.quinella->at(a, b);
            break;
        case WideCode:
            if (odds.wide)
                value = odds.wide->lower.at(a, b);
            break;
        case ExactaCode:
            if (odds.exacta)
                value = odds.exacta->at(a, b);
            break;
        case TrioCode:
            for (const TrioAxisPage& page : odds.trioAxes) {
                // A trio 3-7-12 on the page of axis 7 reads pairs.at(3, 12). The test below asks
                // whether the page covers the row, so even kNoOdds ends the search.
                value = trioAxisOdds(row.horses, page.axisHorse, page.pairs);
                if (value)
                    break;
            }
            break;
        case TrifectaCode:
            for (const TrifectaAxisPage& page : odds.trifectaAxes) {
                // Axis horse and position must both match: 5-2-9 is covered by horse 2 in position
                // 2, not by horse 2 in position 1.
                value = trifectaAxisOdds(row.horses, page.axisHorse, page.axisPosition, page.ordered);
                if (value)
                    break;
            }
            break;
        default: break;
        }
        list.setOdds(i, value);
    }
    list.recalculate();
}

}  // namespace corvane::ipat
