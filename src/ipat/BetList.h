#pragma once
// The IPAT bet list as data: one row per bet line of the race, with its stake and odds,
// the totals, and the edits the window offers (delete rows, change stakes). The window
// shows the rows' texts; the vote encodes them (VoteEntries).
//
// Stakes are whole yen; a row's stake text is the byte 0x5C followed by the amount
// ("\100"), which Japanese fonts show as the yen sign.

#include "ipat/OddsParsers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane::ipat {

inline constexpr int kDefaultStake = 100;
// The largest stake one vote entry can carry: stake / 100 as four hexadecimal digits.
inline constexpr int kMaxRowStake = 0xFFFF * 100;

// "単勝", "複勝", "馬連", "ワイド", "馬単", "3連複", "3連単"; "不明" for other codes.
QString betTypeName(int betTypeCode);
// How many horses a bet type names (0 for unknown codes) and the separator of its
// combination text ("-", or ">" for the ordered types 馬単 and 3連単).
int betTypeHorseCount(int betTypeCode);
QChar betTypeSeparator(int betTypeCode);

struct BetListRow {
    int number = 0;  // given when the list was filled; kept when other rows are deleted
    int betTypeCode = -1;
    std::array<int, 3> horses{};  // in written order; 0 past the bet type's horse count
    // No value: an empty cell. kNoOdds (-1) until the next recalculation, kScratched,
    // or the odds in tenths.
    std::optional<int> oddsTenths;
    int stake = kDefaultStake;
    bool voted = false;  // "済" after an accepted vote

    QString betTypeName() const;
    // Horses as two characters each, a leading zero shown as a blank (" 7", "12"),
    // joined by the bet type's separator; "不明" for an unknown bet type.
    QString combinationText() const;
    QString oddsText() const;    // "#0.0", "取消" or empty
    QString stakeText() const;   // "\100"
    QString payoutText() const;  // "\" + odds x stake, empty without odds
    // True when the row has odds that can be allocated over (not empty, not scratched).
    bool hasOdds() const { return oddsTenths && *oddsTenths >= 0; }
};

enum class OddsColour { Default, Red, Green, Blue };
// Red for odds of 1.0 up to 9.9, green for 10.0 up to 49.9, blue for 100.0 and more,
// the default colour otherwise (50.0 up to 99.9, below 1.0, no odds).
OddsColour oddsColour(const std::optional<int>& oddsTenths);

// A typed stake: decimal digits only, longer than two characters, ending in "00", and
// a positive amount up to kMaxRowStake ("100", "0100", "1200"; not "150", "99", "abc",
// "-100", "1e3").
std::optional<int> parseStakeText(const QString& text);

class BetList {
public:
    // Fills the list from bet lines (19 digits each). The race key is that of the first
    // line; lines that are not 19 digits or belong to another race are left out. Rows are
    // numbered from 1, every stake is 100. Sets the bet-type flags.
    void fill(const QStringList& betLines);

    // After an edit or an odds fill: no-odds markers become empty cells, the total is
    // summed again.
    void recalculate();

    // Deletes the rows at these positions (0-based, any order); the remaining rows keep
    // their numbers.
    void deleteRows(QList<int> positions);

    // Sets the stake of the rows at these positions to the typed amount; false (nothing
    // changed) when parseStakeText refuses it.
    bool changeStake(const QList<int>& positions, const QString& typed);
    void setStake(int position, int stake);
    void setOdds(int position, std::optional<int> oddsTenths);
    void clearOdds();
    void markVoted();

    const QList<BetListRow>& rows() const { return rows_; }
    qsizetype size() const { return rows_.size(); }
    const QString& raceKey() const { return raceKey_; }
    int totalStake() const { return totalStake_; }
    // Whether the filled list held a bet type (kept when its rows are deleted: the odds
    // retrieval fetches its page all the same).
    bool hasBetType(int betTypeCode) const;

    QString pointsText() const;  // "合計点数： " + rows + "点"
    QString amountText() const;  // "合計金額： " + total stake + "円"

    // A selection the allocation can work on: at least two rows, every one with odds.
    bool canAllocate(const QList<int>& positions) const;

    static const QString& stakeRefusedMessage();

private:
    QList<BetListRow> rows_;
    QString raceKey_;
    std::array<bool, 8> betTypes_{};
    int totalStake_ = 0;
};

}  // namespace corvane::ipat
