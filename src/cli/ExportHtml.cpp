/*
 * Exports one race as an HTML file or a race day into an existing folder; the two day exports
 * share a helper and differ only in the writer they pass.
 */
#include "cli/ExportHtml.h"

#include "export/HtmlExport.h"

namespace corvane::cli {

namespace {

using BulkExport = HtmlExportResult (*)(RaceSource&, const QString&);

// The folder is checked before run is called, so a bad -o ends as kUsage without any page written.
int exportBulk(ExportRequest& req, BulkExport run)
{
    if (!req.outIsFolder) {
        req.ctx.err << "corvane export: " << req.format << ": -o must name an existing folder" << Qt::endl;
        return kUsage;
    }
    const HtmlExportResult result = run(req.source, req.outPath);
    if (!result.ok)
        return req.fail(result.error);
    return req.written();
}

}  // namespace

int exportHtml(ExportRequest& req)
{
    const QString path = req.target(htmlSingleRaceFileName(req.source.store(), req.raceIndex));
    const WriteResult result = exportHtmlSingleRace(req.source, path);
    return result.ok ? req.written() : req.fail(result.error);
}

int exportHtmlVenues(ExportRequest& req) { return exportBulk(req, &exportHtmlVenuePages); }

int exportHtmlJoined(ExportRequest& req) { return exportBulk(req, &exportHtmlJoinedPage); }

}  // namespace corvane::cli
