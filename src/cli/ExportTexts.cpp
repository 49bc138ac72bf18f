/*
 * Writes the text exports: race texts, mail-magazine lines, the summary, the mobile text and the
 * manuscript pages. Most functions take a proposed file name, let the request turn it into a path,
 * and pass the writer's result to a shared report helper. The manuscript differs: it checks a
 * selection of races, loads templates, fills them and writes into a folder.
 */
#include "cli/ExportTexts.h"

#include "export/MailMagazine.h"
#include "export/Manuscript.h"
#include "export/MobileText.h"
#include "export/TextOutput.h"

#include <QSet>

namespace corvane::cli {

namespace {

int report(const ExportRequest& req, const WriteResult& write)
{
    return write.ok ? req.written() : req.fail(write.error);
}

int reportBulk(const ExportRequest& req, const BulkTextOutcome& outcome)
{
    // Tested before the write result, so a cancelled run is a failure whatever that result holds.
    if (outcome.cancelled)
        return req.fail(QStringLiteral("cancelled, nothing written"));
    return report(req, outcome.write);
}

}  // namespace

int exportText(ExportRequest& req)
{
    const RaceDayStore& store = req.source.store();
    // The name comes from the source's current race, so the requested race must be current by now.
    const QString path = req.target(raceTextSaveProposal(store, req.source.currentRace()).completedName());
    const std::optional<WriteResult> write = exportRaceText(req.source, path);
    // No value means the race could not be evaluated; a failed write has a value, with its own
    // error.
    if (!write)
        return req.fail(QStringLiteral("race %1 could not be evaluated").arg(req.raceIndex));
    return report(req, *write);
}

int exportTextAll(ExportRequest& req)
{
    // The same flag goes to the name and to the writer, so the two agree: true with runner tables,
    // false for bets only.
    const QString path = req.target(bulkRaceTextSaveProposal(req.source.store(), true).completedName());
    return reportBulk(req, exportBulkRaceText(req.source, path, true));
}

int exportTextBets(ExportRequest& req)
{
    const QString path = req.target(bulkRaceTextSaveProposal(req.source.store(), false).completedName());
    return reportBulk(req, exportBulkRaceText(req.source, path, false));
}

int exportMagaPc(ExportRequest& req)
{
    // As with the race texts, one flag picks both name and content: true for the PC form, false
    // for the mobile form.
    const QString path = req.target(mailMagazineSaveProposal(req.source.store(), true).completedName());
    return reportBulk(req, exportMailMagazineText(req.source, path, true));
}

int exportMagaMobile(ExportRequest& req)
{
    const QString path = req.target(mailMagazineSaveProposal(req.source.store(), false).completedName());
    return reportBulk(req, exportMailMagazineText(req.source, path, false));
}

int exportSummary(ExportRequest& req)
{
    const QString path = req.target(developerSummarySaveProposal(req.source.store()).completedName());
    return reportBulk(req, exportDeveloperSummary(req.source, path));
}

int exportMobile(ExportRequest& req)
{
    const QString path = req.target(mobileWebSaveProposal(req.source.store()).completedName());
    const MobileWebOutcome outcome = exportMobileWebText(req.source, path);
    return report(req, outcome.write);  // written also after a cancel, with the races done
}

int exportManuscript(ExportRequest& req)
{
    if (req.select.isEmpty())
        return req.nothingToOutput(QStringLiteral("corvane export: no race selected (--select A[,B[,C]])"));
    // Keeps i within 0 to 2 in the loop below, where it indexes the selection.
    if (req.select.size() > 3)
        return req.fail(QStringLiteral("--select takes at most three races (marked 1, 2 and 3)"));
    ManuscriptSelection selection = kNoManuscriptSelection;
    for (qsizetype i = 0; i < req.select.size(); ++i) {
        const int r = req.select.at(i);
        if (!req.source.store().isRaceIndexValid(r))
            return req.fail(QStringLiteral("--select: no race %1 (0-%2)").arg(r).arg(req.source.store().raceCount - 1));
        // With --select 4,7 race 4 gets mark 1 and race 7 mark 2; the third place keeps its
        // initial value.
        selection[static_cast<std::size_t>(i)] = r;
    }
    // Loaded after the selection is accepted and before anything is written, so a template error
    // leaves the output folder untouched.
    const TemplateLoad load = loadManuscriptTemplates(req.source.dataFolder());
    if (!load.ok)
        return req.fail(load.error);
    const ManuscriptPages pages = fillManuscript(req.source, load.templates, selection);
    const ManuscriptWriteResult written = writeManuscriptPages(req.outPath, pages, req.source.dataFolder());
    if (!written.ok)
        return req.fail(written.error);
    return req.written();
}

}  // namespace corvane::cli
