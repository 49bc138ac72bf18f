#pragma once
// The speed index of one past run (RunIndex), and the few facts of a past run that
// the race evaluation reads. Both work on the raw horse line: the fields are small
// ASCII codes and numbers, read straight from the bytes.

#include "racedata/Records.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace corvane {

// No run index, no overall index; shown as "*".
inline constexpr int noIndex = -9999;

// Run index of past run `run` (1 = most recent … 5 = oldest) of a HorseRecord line,
// or noIndex when the run has none (no valid finish, not at a JRA venue, a jump race,
// an unmeasured last 600 m or under 30.0 s, an unweighed horse). Pure.
int computeRunIndex(const QByteArray& horseLine, int run);
inline int computeRunIndex(const HorseRecord& horse, int run) { return computeRunIndex(horse.line(), run); }

// What the evaluation needs of one past run.
struct PastRunFacts {
    int runIndex = noIndex;
    QString surface;    // surfaceName of the run's jump and turf flags: "障", "芝" or "ダ"
    int distance = 0;   // metres (the forgiving number of the distance field)
    QString venueName;  // venueName of the venue code; "不明" for an absent run
    QDate date;         // invalid when the run gives no date (a blank in it, or not a date)
};
PastRunFacts readPastRunFacts(const QByteArray& horseLine, int run);

// A run index as the race card shows it: "*" for noIndex.
QString runIndexText(int index);

}  // namespace corvane
