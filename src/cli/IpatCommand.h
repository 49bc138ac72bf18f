#pragma once
// corvane ipat: the balance, the odds and the vote of online voting, for one race of
// the loaded day.
#include "cli/CliContext.h"

namespace corvane::cli {

int runIpat(CliContext& ctx);

}  // namespace corvane::cli
