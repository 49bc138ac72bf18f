#pragma once
// corvane all-index and corvane famous: the all-index list of a race and the
// famous-horse lists.

#include "cli/CliContext.h"

namespace corvane::cli {

// corvane all-index [--race N]: the all-index list of race N (default 0) of the loaded
// day, one line per runner, TAB-separated: horse number, name, then the stored run
// indices before the race date, newest first (at most allIndexRuns).
int runAllIndex(CliContext& ctx);

// corvane famous import FILE...: imports famous-horse files (one line per file on
// stdout: the horse, rows stored, rows already there, lines refused); exit 1 when a
// file or a line could not be imported.
// corvane famous list: the thirteen famous horses, TAB-separated: name, then the
// stored indices, the most recent first. The database is not created by listing.
int runFamous(CliContext& ctx);

}  // namespace corvane::cli
