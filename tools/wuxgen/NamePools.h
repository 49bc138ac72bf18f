#pragma once
// Japanese texts for generated days: invented horse, people and race names, comments.
// All texts are full-width and encodable in Shift_JIS.

#include "Rng.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace wuxgen::pools {

// A katakana horse name of 2 to 9 characters that is not in `taken` (added to it).
QString horseName(Rng& rng, QSet<QString>& taken);
// Sires, dams and their ancestors: katakana, up to 9 characters (not checked for uniqueness).
QString pedigreeName(Rng& rng);
// A jockey name of three full-width characters (surname and initial, or an apprentice
// mark and a surname).
QString jockeyName(Rng& rng);
// A trainer name of four full-width characters (8 bytes).
QString trainerName(Rng& rng);
QString ownerName(Rng& rng);
QString breederName(Rng& rng);

// Named races for a month of the year. specialRaceName: a conditions race (…特別,
// …ステークス, …カップ, …トロフィー, …賞); an open or graded race is never a …特別.
QString specialRaceName(Rng& rng, int month, bool open = false);
QString jumpRaceName(Rng& rng, bool grandPrix, int month);

QString raceComment(Rng& rng);
QString nextRaceMemo(Rng& rng);
QString shortComment(Rng& rng);        // four full-width characters (波乱含み …)
QString markLabel(Rng& rng);           // one full-width character
QString trainingManner(Rng& rng);      // up to three full-width characters
QString trainingComment(Rng& rng);     // up to 20 full-width characters
QString trainingNote(Rng& rng);        // up to 12 full-width characters
QString restReason(Rng& rng);
// Three full-width characters shortening a race name for past-run lines.
QString shortRaceName(const QString& raceName);

}  // namespace wuxgen::pools
