#pragma once
// corvane download: the data service's catalogue and paid downloads.
#include "cli/CliContext.h"

namespace corvane::cli {

int runDownload(CliContext& ctx);

}  // namespace corvane::cli
