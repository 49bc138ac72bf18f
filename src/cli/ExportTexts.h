#pragma once
// The text exports of `corvane export`:
//   text         the race text of --race N with its runner table
//   text-all     the race texts of every race, with tables
//   text-bets    the race texts of every race, bets only
//   maga-pc      the mail-magazine lines, PC form
//   maga-mobile  the mail-magazine lines, mobile form
//   summary      the developer summary mail
//   mobile       the mobile web text
//   manuscript   the manuscript pages of the races --select A[,B[,C]] (the RaceIndexes
//                marked 1, 2 and 3) from the templates in DataFolder/Genko/; -o names
//                the output folder (created when missing)

#include "cli/ExportCommand.h"

namespace corvane::cli {

int exportText(ExportRequest& req);
int exportTextAll(ExportRequest& req);
int exportTextBets(ExportRequest& req);
int exportMagaPc(ExportRequest& req);
int exportMagaMobile(ExportRequest& req);
int exportSummary(ExportRequest& req);
int exportMobile(ExportRequest& req);
int exportManuscript(ExportRequest& req);

}  // namespace corvane::cli
