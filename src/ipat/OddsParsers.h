#pragma once
// The odds tables of a race and the parsers of the information server's odds pages.
//
// Odds are integers in tenths (odds x 10, rounded half up): 15.7 is 157. kNoOdds (-1)
// means no odds, kScratched (-2) a scratched horse ("取消"). Horses are 1-18; a table
// answers kNoOdds outside that range and ignores writes there.
//
// The parsers take a saved page as it came (Shift_JIS, EUC-JP or ISO-2022-JP) and read
// its table rows by their markers. They never trust the page: a row or cell whose horse
// number is not a number 1-18 is skipped, columns past the last column head are
// ignored, and a cell whose closing marker is missing ends the page there, keeping
// what was read before it.

#include <QByteArrayView>

#include <array>
#include <optional>

namespace corvane::ipat {

inline constexpr int kMaxHorses = 18;
inline constexpr int kNoOdds = -1;
inline constexpr int kScratched = -2;

// Odds by two horses: [first][second]. Quinella, wide and trio-axis tables are
// symmetric, exacta and trifecta-axis tables are not.
class OddsTable {
public:
    OddsTable() { values_.fill(kNoOdds); }
    int at(int first, int second) const;
    void set(int first, int second, int tenths);
    bool operator==(const OddsTable&) const = default;

private:
    std::array<int, kMaxHorses * kMaxHorses> values_;
};

struct WinPlaceOdds {
    int win = kNoOdds;
    int placeLower = kNoOdds;
    int placeUpper = kNoOdds;
    bool operator==(const WinPlaceOdds&) const = default;
};

class WinPlaceTable {
public:
    WinPlaceOdds at(int horse) const;
    void set(int horse, const WinPlaceOdds& odds);
    bool operator==(const WinPlaceTable&) const = default;

private:
    std::array<WinPlaceOdds, kMaxHorses> values_{};
};

struct WideTables {
    OddsTable lower;
    OddsTable upper;
    bool operator==(const WideTables&) const = default;
};

// The page of 単勝 and 複勝: per horse row the horse cell and four cells (skipped, win,
// place lower, place upper). A win cell "取消" marks all three values scratched, any
// other text that is no number leaves all three without odds.
WinPlaceTable parseWinPlacePage(QByteArrayView page);

// The pair grid of 馬連 (page 3) and of 3連複 around one axis horse (page 6): column
// heads name the first horse, entry heads the second; symmetric.
enum class PairPage { Quinella, TrioAxis };
OddsTable parsePairPage(QByteArrayView page, PairPage kind);

// The ワイド grid: each entry has two cells, the lower and the upper odds.
WideTables parseWidePage(QByteArrayView page);

// The ordered grid of 馬単 (page 5) and of 3連単 for one axis slot (page 7): the column
// head is the first horse, the entry head the second; only [first][second] is set.
OddsTable parseOrderedPage(QByteArrayView page);

// The odds of a trio (horses in written order) from the pair table of an axis page: the
// two horses other than the axis; nullopt when the axis is none of the three.
std::optional<int> trioAxisOdds(const std::array<int, 3>& horses, int axis, const OddsTable& pairs);
// The odds of a trifecta from the ordered table of the axis slot (axis, position): the
// two other horses in finishing order; nullopt unless the axis stands at that position.
std::optional<int> trifectaAxisOdds(const std::array<int, 3>& horses, int axis, int position, const OddsTable& ordered);

}  // namespace corvane::ipat
