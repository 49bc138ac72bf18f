#pragma once
// The commands of the command-line program.

#include "cli/CliContext.h"
#include "racedata/RaceDayStore.h"

namespace corvane::cli {

bool LoadDayOrExplain(CliContext& ctx, RaceDayStore& store);

int RunRaces(CliContext& ctx);
int RunOpen(CliContext& ctx);
int RunLoadFolder(CliContext& ctx);
int RunExport(CliContext& ctx);
int RunCard(CliContext& ctx);

}  // namespace corvane::cli
