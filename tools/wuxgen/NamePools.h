#pragma once
// Japanese texts for generated days: invented horse, people and race names, comments.
// All texts are full-width and encodable in Shift_JIS.

#include "Rng.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace wuxgen::pools {

// A katakana horse name of 2 to 9 characters that is not in `taken` (added to it).
QString HorseName(Rng& rng, QSet<QString>& taken);
// Sires, dams and their ancestors: katakana, up to 9 characters (not checked for uniqueness).
QString PedigreeName(Rng& rng);
// A jockey name of three full-width characters (surname and initial, or an apprentice
// mark and a surname).
QString JockeyName(Rng& rng);
// A trainer name of four full-width characters (8 bytes).
QString TrainerName(Rng& rng);
QString OwnerName(Rng& rng);
QString BreederName(Rng& rng);

// Named races for a month of the year. SpecialRaceName: a conditions race (…特別,
// …ステークス, …カップ, …トロフィー, …賞); an open or graded race is never a …特別.
QString SpecialRaceName(Rng& rng, int month, bool open = false);
QString JumpRaceName(Rng& rng, bool grandPrix, int month);

QString RaceComment(Rng& rng);
QString NextRaceMemo(Rng& rng);
QString ShortComment(Rng& rng);        // four full-width characters (波乱含み …)
QString MarkLabel(Rng& rng);           // one full-width character
QString TrainingManner(Rng& rng);      // up to three full-width characters
QString TrainingComment(Rng& rng);     // up to 20 full-width characters
QString TrainingNote(Rng& rng);        // up to 12 full-width characters
QString RestReason(Rng& rng);
// Three full-width characters shortening a race name for past-run lines.
QString ShortRaceName(const QString& raceName);

}  // namespace wuxgen::pools
