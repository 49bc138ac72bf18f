#pragma once
// The external index file (".idx") for the data service's companion programs: the
// overall index of every runner of every loaded race. Shift_JIS, CR LF after every
// line:
//
//   QV指数
//   venue,YYYYMMDD,race number,horse number,horse name,overall index
//   …
//
// one line per runner, races in store order (all loaded days), runners in the order the
// race card shows them after the evaluation (horse-number order); fields as the card
// shows them, no quoting, the index empty where the card shows "*".

#include "export/ExportFiles.h"
#include "export/RaceSource.h"

#include <QString>
#include <QStringList>

namespace corvane {

inline constexpr const char* kIdxExtension = ".idx";
inline constexpr const char* kIdxFilter = "外部指数ファイル(*.idx)|*.idx";
inline constexpr const char* kIdxIndexName = "QV指数";  // the first line

// "qvw" + YYMMDD of race 0 + ".idx".
QString idxFileName(const RaceDayStore& store);

// The lines of one evaluated race (its race card in display order).
QStringList idxRaceLines(const RaceDayStore& store, const RaceEvaluation& evaluation, int restDays);

// Walks every race (forEachRace: cancel flag cleared, gauge, the current race evaluated
// again at the end) and writes the file, also after a cancel (cancelled: the file holds
// the races evaluated before it). A race whose evaluation stops adds no lines. Written
// with the lines written, the index name included (lineCount); Failed with
// "<file>: <reason>", an existing file kept.
ExportOutcome writeIdxFile(RaceSource& source, const QString& path);

}  // namespace corvane
