#pragma once
// The text file of the data service's mobile web site ("●Fenwary携帯Web用"): one
// block per race with its title, surface, distance and confidence, the recommended
// bets of the open panels and a narrow runner table, lines ended by "<br />".

#include "export/TextOutput.h"

#include <QString>
#include <QStringList>

namespace corvane {

// mobileBetText of a race's proposal for the open panels: the no-proposal text when
// winPick is "なし", else per open panel its lines (馬連 and 馬単 four pairs a line).
QString mobileBetText(const RecommendedBets& bets, const OpenBetPanels& openPanels);

// mobileRaceBlock of an evaluated race and its card (display order): appends the
// race's block to items, or nothing when no runner was ranked (◎ is 0).
void mobileRaceBlock(const RaceDayStore& store, const RaceEvaluation& evaluation, const RaceCard& card,
                     const OpenBetPanels& openPanels, QStringList& items);

inline constexpr const char kMobileTextFilter[] = "テキストファイル(*.txt)|*.txt";
// "qv_ktai" + YYMMDD of race 0 + ".idx" (default extension ".txt").
SaveProposal mobileWebSaveProposal(const RaceDayStore& store);

// The blocks of every loaded race but the jump races ("障") and the races nobody was
// ranked in, each followed by CR LF; cancelled tells whether the walk stopped early.
QString mobileWebText(RaceSource& source, bool* cancelled = nullptr);
// Written also after a cancel (cancelled), with the races done until then.
ExportOutcome exportMobileWebText(RaceSource& source, const QString& path);

}  // namespace corvane
