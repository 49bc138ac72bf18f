#pragma once
// corvane backtest: how the predictions of a folder of race days fared.

#include "cli/CliContext.h"

namespace corvane::cli {

// corvane backtest FOLDER [--profile NAME]... [--from YYYY-MM-DD] [--to YYYY-MM-DD]
// [--threads N] [--json | --html OUT.html]: the backtest figures per profile as a text
// table, as JSON or as an HTML report.
int runBacktest(CliContext& ctx);

}  // namespace corvane::cli
