#pragma once
// The HTML exports of `corvane export`:
//   html         the page of the race --race N (the name the save dialog proposes:
//                YYMMDD + venue + race number + ".html")
//   html-venues  one page per venue of the first race day, "qvp" + YYMMDD + "_a.html",
//                "_b.html", ...; -o names the output folder, which must exist
//   html-joined  one page for all venues of the first race day, "qvp" + YYMMDD +
//                ".html"; -o names the output folder, which must exist
// Existing files of the same names are replaced.

#include "cli/ExportCommand.h"

namespace corvane::cli {

int exportHtml(ExportRequest& req);
int exportHtmlVenues(ExportRequest& req);
int exportHtmlJoined(ExportRequest& req);

}  // namespace corvane::cli
