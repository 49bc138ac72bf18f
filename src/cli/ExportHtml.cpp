#include "cli/ExportHtml.h"

#include "export/HtmlExport.h"

namespace corvane::cli {

namespace {

using BulkExport = HtmlExportResult (*)(RaceSource&, const QString&);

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

int ExportHtml(ExportRequest& req)
{
    const QString path = req.target(HtmlSingleRaceFileName(req.source.store(), req.raceIndex));
    const WriteResult result = ExportHtmlSingleRace(req.source, path);
    return result.ok ? req.written() : req.fail(result.error);
}

int ExportHtmlVenues(ExportRequest& req) { return exportBulk(req, &ExportHtmlVenuePages); }

int ExportHtmlJoined(ExportRequest& req) { return exportBulk(req, &ExportHtmlJoinedPage); }

}  // namespace corvane::cli
