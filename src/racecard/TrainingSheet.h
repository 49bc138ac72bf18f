#pragma once
// The training sheet of a runner: the hint of the race card's column "調", made from
// its entry line (short training comment and fast-workout counts, the three training
// blocks, the training partner and the reason for the rest before this race).

#include "racedata/Records.h"

#include <QString>

namespace corvane {

// Lines joined by CR LF:
//   name + "[" + comment + "]" + "　追切本数： コース" + a + "本/坂路" + b + "本/プール" + c + "本"
//   (the name alone without a short training comment),
//   "①" / "②" / "③" + the text of each training block that is not blank,
//   the training partner ("調教②の併せ　" / "調教③の併せ　" + text) when not empty,
//   "(今回の休養理由：" + reason + ")" when a reason is given.
QString trainingSheetText(const EntryRecord& entry);

// One training block as the sheet shows it (without its circled number), trimmed.
QString trainingBlockText(const TrainingBlock& block);

}  // namespace corvane
