#pragma once
// corvane history HORSECODE: a horse's runs stored in the index database.

#include "cli/CliContext.h"

namespace corvane::cli {

// Prints the horse's stored runs, newest first, one a line, tab-separated: date
// (YYYY/MM/DD), surface, index, the first line of the run summary, and "comment" when
// a comment on the run is stored ("-" otherwise). Exit 3 when no run is stored; the
// database is never created by this command.
int runHistory(CliContext& ctx);

}  // namespace corvane::cli
