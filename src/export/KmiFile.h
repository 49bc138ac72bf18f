#pragma once
// The bet-list files (".kmi") read by the data service's companion programs
// ("FenwaryQJシリーズ"): one BetLine per line, every line ended by CR LF, nothing else.
//
//   single race: the current race's bet lines for the open panels, "kaime.kmi";
//   bulk (developer mode): the bet lines of the first race day loaded — the leading run
//     of races that share race 0's date — with every panel open, "qvw" + YYMMDD + ".kmi".
//
// The save dialog and the overwrite question are the caller's: these functions write
// to the path they are given, whole or not at all.

#include "export/ExportFiles.h"
#include "export/RaceSource.h"

#include <QString>
#include <QStringList>

namespace corvane {

// The save dialogs.
inline constexpr const char* kKmiFileName = "kaime.kmi";
inline constexpr const char* kKmiExtension = ".kmi";
inline constexpr const char* kKmiFilter = "FenwaryQJシリーズ 買い目ファイル(*.kmi)|*.kmi";
inline constexpr const char* kBulkKmiFilter = "買い目一括ファイル(*.kmi)|*.kmi";

// Messages.
inline constexpr const char* kKmiNothingToOutput =
    "出力する内容がありません。出力したい馬券が非表示になっている場合は\r\n表示してください。";
inline constexpr const char* kBulkKmiNeedsAllPanels =
    "買い目の一括出力をするには、すべての買い目を表示した状態にする必要があります。\r\n\r\n処理を中止します。";

// "qvw" + YYMMDD + extension, YYMMDD being characters 3-4, 6-7 and 9-10 of race 0's
// raceDateText ("2026/11/29(日)" → "qvw261129.kmi"); "qvw" + extension for an empty day.
QString qvwDayFileName(const RaceDayStore& store, const QString& extension);
QString bulkKmiFileName(const RaceDayStore& store);  // qvwDayFileName(store, ".kmi")

// The file's content: every line followed by CR LF; empty for no lines.
QString kmiText(const QStringList& betLines);

// The outcomes of the bet-list files: Written with the lines written (lineCount), the
// bulk file also when empty or cancelled (cancelled: it holds the races finished before);
// Failed with "<file>: <reason>", an existing file kept.

// The single-race file: the current race's bet lines for the open panels. With no
// lines (no recommendation, or the panels of its bets closed) nothing is written and
// the outcome is NothingToOutput with kKmiNothingToOutput.
ExportOutcome writeKmiFile(RaceSource& source, const QString& path);

// True when the bulk file may be made: every bet-type panel open. Otherwise the caller
// shows kBulkKmiNeedsAllPanels and stops (before asking for a file).
bool allBetPanelsOpen(const OpenBetPanels& panels);

// The bulk walk: clears the cancel flag, remembers the current race, and for each race
// in store order lets pending events run, stops on cancel, evaluates the race (which
// makes it current), stops at the first race whose date (the first ten characters of
// raceDateText) differs from the race before it — that race adds nothing — and appends
// its bet lines; the gauge follows (i + 1) / raceCount, reaches 100 unless cancelled,
// and the remembered race is evaluated again. A race whose evaluation stops adds nothing.
QStringList bulkBetLines(RaceSource& source, bool* cancelled = nullptr);

// The bulk file: Refused with kBulkKmiNeedsAllPanels unless every panel is open;
// otherwise bulkBetLines written whatever its length (an empty list gives an empty
// file), also after a cancel.
ExportOutcome writeBulkKmiFile(RaceSource& source, const QString& path);

}  // namespace corvane
