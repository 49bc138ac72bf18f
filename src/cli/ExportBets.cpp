/*
 * Writes the bet-line files and the index file through the export writers and turns each writer's
 * outcome into the request's exit status.
 */
#include "cli/ExportBets.h"

#include "export/IdxFile.h"
#include "export/KmiFile.h"

namespace corvane::cli {

namespace {

int report(const ExportRequest& req, const BetFileOutcome& outcome)
{
    switch (outcome.status) {
    case BetFileOutcome::Status::Written: return req.written();
    case BetFileOutcome::Status::NothingToOutput: return req.nothingToOutput(outcome.message);
    // Refused and Failed share the fail() below; only NothingToOutput keeps a status of its own.
    case BetFileOutcome::Status::Refused:
    case BetFileOutcome::Status::Failed: break;
    }
    return req.fail(outcome.message);
}

}  // namespace

int exportKmi(ExportRequest& req)
{
    return report(req, writeKmiFile(req.source, req.target(QString::fromUtf8(kKmiFileName))));
}

int exportKmiDay(ExportRequest& req)
{
    // Checked before the writer is called, so a closed panel leaves no partial day file behind.
    if (!allBetPanelsOpen(req.source.openPanels()))
        return req.fail(QString::fromUtf8(kBulkKmiNeedsAllPanels));
    return report(req, writeBulkKmiFile(req.source, req.target(bulkKmiFileName(req.source.store()))));
}

int exportIdx(ExportRequest& req)
{
    const IdxFileOutcome outcome = writeIdxFile(req.source, req.target(idxFileName(req.source.store())));
    return outcome.ok ? req.written() : req.fail(outcome.error);
}

}  // namespace corvane::cli
