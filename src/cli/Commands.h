/*
 * Declares the day loader, which prints why a load failed, and run functions that the command
 * table stores as pointers, hence their common signature.
 */
#pragma once
// The commands of the command-line program.

#include "cli/CliContext.h"
#include "racedata/RaceDayStore.h"

namespace corvane::cli {

bool loadDayOrExplain(CliContext& ctx, RaceDayStore& store);

int runRaces(CliContext& ctx);
int runOpen(CliContext& ctx);
int runLoadFolder(CliContext& ctx);
int runExport(CliContext& ctx);
int runCard(CliContext& ctx);
int runDetail(CliContext& ctx);
int runPrint(CliContext& ctx);

}  // namespace corvane::cli
