#pragma once
// `corvane export` of the bet-list files and the external index file:
//   kmi      the current race's bet lines for the open panels ("kaime.kmi");
//            exit 3 with the message when there is nothing to output
//   kmi-day  the bet lines of the first race day loaded ("qvw" + YYMMDD + ".kmi");
//            exit 1 with the message unless every panel is open
//   idx      the overall index of every runner of every race ("qvw" + YYMMDD + ".idx")

#include "cli/ExportCommand.h"

namespace corvane::cli {

int exportKmi(ExportRequest& req);
int exportKmiDay(ExportRequest& req);
int exportIdx(ExportRequest& req);

}  // namespace corvane::cli
