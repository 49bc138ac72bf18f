#pragma once
// Whether a bet combination hit: its horses against the finishing positions of the race.
// There are no payouts in the data, so a hit is all a backtest can count.

#include <QByteArrayView>

#include <functional>

namespace corvane {

// A finishing position that places nowhere: did not finish, or not among the places.
inline constexpr int kUnplacedFinish = 99;

// line is a bet line without its race key: the bet type digit (0 単勝, 1 複勝, 3 馬連,
// 4 ワイド, 5 馬単, 6 3連複, 7 3連単) and three two-digit horse numbers, "00" where the type
// uses fewer. finishOf gives a horse's position (kUnplacedFinish when it has none).
// 複勝 pays the first three in fields of eight or more runners, the first two below
// that. Horses that share a position (a dead heat) both hold it: an exacta hits with
// either of two winners first.
bool betLineHits(QByteArrayView line, int runners, const std::function<int(int horseNumber)>& finishOf);

}  // namespace corvane
