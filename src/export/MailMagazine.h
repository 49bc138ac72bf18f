#pragma once
// The developer-mode texts of the mail-magazine service: one line per race with the
// confidence and the recommended bets, in a PC form and a short mobile form, and the
// developer summary — a ready mail with each race's quinella pairs and, for the named
// races, their indices and trifecta.

#include "export/TextOutput.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// mailMagazineText(race, PC flag) of an evaluated race, ended by CR LF.
//   PC:     titleLine2 + " (勝負度：" + confidence + ")" + the long variant of the
//           recommendation text;
//   mobile: the first 7 bytes of titleLine2 (venue, race number, "R") + " 勝負度" +
//           confidence + the short variant.
QString composeMailMagazineText(const RaceDayStore& store, const RecommendedBets& bets, int raceIndex,
                                const OpenBetPanels& openPanels, bool pc);
// The same for race r, evaluated first unless it is the current one; nullopt when
// the evaluation stopped.
std::optional<QString> mailMagazineText(RaceSource& source, int raceIndex, bool pc);

// "●メルマガ(PC)" / "●メルマガ(携帯)": YYMMDD + "maga_pc" or "maga_ketai" (+ ".txt").
SaveProposal mailMagazineSaveProposal(const RaceDayStore& store, bool pc);
// Every loaded race's line, each followed by an empty line; nullopt when cancelled.
std::optional<QString> bulkMailMagazineText(RaceSource& source, bool pc);
// A cancelled run writes nothing.
ExportOutcome exportMailMagazineText(RaceSource& source, const QString& path, bool pc);

// --- developer summary ------------------------------------------------------------------

// The race line's quinella list: the first seven quinella pairs (to the first empty
// slot); in fields of 9 or more runners "a-b" joined by " ", in smaller fields each
// pair's two numbers run together, every pair preceded by " ".
QString summaryQuinellaList(const RecommendedBets& bets, int runnerCount);

// The race line of a race with a proposal: the race number (bytes 5-6 of titleLine2
// as an integer) + "R " + the quinella list + " (" + confidence + ")".
QString summaryRaceLine(const RaceDayStore& store, int raceIndex, const RecommendedBets& bets);

// The summary of every loaded race as its lines (without line ends):
//   the mail header (From, To, Bcc, Subject, an empty line);
//   per venue and date a heading "venue YYYY/M/D(曜)";
//   per race with a proposal "<race number>R <quinella list> (<confidence>)";
//   "---以下特別レースのみ指数&3連単買い目掲載---", the block of the named races
//   (their 3連単 and one line per runner, each race followed by an empty line) as one
//   item ending with a line end, and "--//".
// nullopt when cancelled.
std::optional<QStringList> developerSummaryLines(RaceSource& source);
// "●簡易買い目出力/開発者用(&K)...": YYMMDD of race 0 + "k" (+ ".txt").
SaveProposal developerSummarySaveProposal(const RaceDayStore& store);
// Writes the summary, each line ended by CR LF; a cancelled run writes nothing.
ExportOutcome exportDeveloperSummary(RaceSource& source, const QString& path);

}  // namespace corvane
