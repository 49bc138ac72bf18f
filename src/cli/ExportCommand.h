#pragma once
// `corvane export FORMAT ...`: the contract for scripts and tests.
//
//   corvane [--data-dir DIR] export FORMAT [--race N] [--profile NAME] [--panels LIST]
//           [--select A[,B[,C]]] -o PATH
//   corvane export --list-formats
//
// The day of the data folder is read, the profile applied (--profile NAME, "標準" for
// the standard profile; by default the active profile of the settings), race N (the
// raceIndex of `corvane races`, default 0) evaluated as the current race, and the
// format's entry of the export catalogue (export/ExportCatalog.h) run. -o PATH is the
// file to write; when PATH is an existing folder the file gets the name the save dialog
// would propose. For the per-venue and joined HTML pages (html-venues, html-joined) PATH
// is the output folder, which must exist; for the manuscript pages of the races
// --select A[,B[,C]] (the RaceIndexes marked 1, 2 and 3) it is the output folder, made
// when missing.
//
// --list-formats prints the format names of the catalogue, one a line, in menu order.
//
// Exit status: 0 written (also after a cancel that leaves the races done), 3 nothing to
// output (kmi: no bet lines; manuscript: no race selected), 1 a failure (kmi-day: a
// bet-type panel closed), 2 bad usage.

#include "cli/CliContext.h"

namespace corvane::cli {

int runExport(CliContext& ctx);

}  // namespace corvane::cli
