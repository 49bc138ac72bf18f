#pragma once
// Number texts of the evaluation and the race card: run indices, horse numbers,
// ranks, weights, ratings and overall indices are written for every runner of every
// race. The texts of the usual values are made once, when first asked for, and shared
// (a number's text never changes); other values are written when asked for.

#include <QString>

namespace corvane {

// QString::number(value).
QString integerText(int value);

// A whole number of tenths with one decimal, as the one-decimal formats write a value
// with exactly that many tenths: 685 -> "68.5", -12 -> "-1.2", 0 -> "0.0". With
// leadingZero false ("##.0") a value under one has no leading zero: 5 -> ".5",
// 0 -> ".0", -5 -> "-.5".
QString tenthsText(long long tenths, bool leadingZero);

}  // namespace corvane
