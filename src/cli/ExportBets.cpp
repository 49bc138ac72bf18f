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
    case BetFileOutcome::Status::Refused:
    case BetFileOutcome::Status::Failed: break;
    }
    return req.fail(outcome.message);
}

}  // namespace

int ExportKmi(ExportRequest& req)
{
    return report(req, WriteKmiFile(req.source, req.target(QString::fromUtf8(kKmiFileName))));
}

int ExportKmiDay(ExportRequest& req)
{
    if (!AllBetPanelsOpen(req.source.openPanels()))
        return req.fail(QString::fromUtf8(kBulkKmiNeedsAllPanels));
    return report(req, WriteBulkKmiFile(req.source, req.target(BulkKmiFileName(req.source.store()))));
}

int ExportIdx(ExportRequest& req)
{
    const IdxFileOutcome outcome = WriteIdxFile(req.source, req.target(IdxFileName(req.source.store())));
    return outcome.ok ? req.written() : req.fail(outcome.error);
}

}  // namespace corvane::cli
