// The export commands of the main window's "他の形式で出力(&U)..." menu: each asks for
// its file (or folder) with the proposed name, default extension and filter, asks
// before replacing an existing file, runs the export core — the bulk ones inside the
// progress window — and reports a failed write.

#include "app/ui/MainWindow.h"

#include "base/TextHelpers.h"
#include "app/ui/MainWindowBulkRun.h"
#include "base/ui/UserPrompt.h"
#include "export/HtmlExport.h"
#include "export/HtmlPage.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/MailMagazine.h"
#include "export/MobileText.h"
#include "export/TextOutput.h"
#include "racecard/ui/RaceCardView.h"

namespace corvane::ui {
namespace {


}  // namespace

void MainWindow::exportRaceText()
{
    if (!hasCurrentRace())
        return;
    const RaceDayStore& store = session_.store();
    const SaveProposal proposal = raceTextSaveProposal(store, store.currentRace);
    const QString path = askSavePath(safeFileName(proposal.fileName), proposal.defaultExtension, proposal.filter,
                                     u8(kOverwriteQuestion));
    if (path.isEmpty())
        return;
    const std::optional<WriteResult> result = corvane::exportRaceText(session_.raceSource(), path, &raceCard_->card());
    if (result)
        reportWrite(result->ok, result->error);
}

void MainWindow::exportBulkRaceText(bool withTables)
{
    if (!hasCurrentRace())
        return;
    session_.clearCancel();
    const SaveProposal proposal = bulkRaceTextSaveProposal(session_.store(), withTables);
    const QString path = askSavePath(safeFileName(proposal.fileName), proposal.defaultExtension, proposal.filter,
                                     u8(kOverwriteQuestion));
    if (path.isEmpty())
        return;
    BulkTextOutcome outcome;
    {
        BulkRun run(*this);
        outcome = corvane::exportBulkRaceText(session_.raceSource(), path, withTables);
    }
    if (!outcome.cancelled)
        reportWrite(outcome.write.ok, outcome.write.error);
}

void MainWindow::exportHtml()
{
    if (!hasCurrentRace())
        return;
    const RaceDayStore& store = session_.store();
    const QString path = askSavePath(safeFileName(htmlSingleRaceFileName(store, store.currentRace)),
                                     u8(kHtmlDefaultExtension), u8(kHtmlFileFilter), u8(kHtmlOverwriteQuestion));
    if (path.isEmpty())
        return;
    RaceSource& source = session_.raceSource();
    const RaceEvaluation* evaluation = source.currentEvaluation();
    const RaceCard& shown = raceCard_->card();
    WriteResult result;
    if (evaluation && !shown.isEmpty() && shown.raceIndex() == evaluation->raceIndex) {
        // The race card table in the order the grid shows it.
        const QString section = htmlRaceSection(store, *evaluation, source.openPanels(), shown);
        result = writeShiftJisText(path, htmlSingleRacePage(section, creditLinkAddress(source.deploy())), true);
    } else {
        result = exportHtmlSingleRace(source, path);
    }
    reportWrite(result.ok, result.error);
}

void MainWindow::exportHtmlBulk(bool joined)
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    session_.clearCancel();
    const QString folder = askFolder(u8(kHtmlFolderCaption), lastSaveFolder_);
    if (folder.isEmpty())
        return;
    lastSaveFolder_ = folder;
    HtmlExportResult result;
    {
        BulkRun run(*this);
        result = joined ? exportHtmlJoinedPage(session_.raceSource(), folder)
                        : exportHtmlVenuePages(session_.raceSource(), folder);
    }
    reportWrite(result.ok, result.error);
}

void MainWindow::exportKmi()
{
    if (!hasCurrentRace())
        return;
    const QString path = askSavePath(u8(kKmiFileName), u8(kKmiExtension), u8(kKmiFilter),
                                     u8(kExportOverwriteQuestion));
    if (path.isEmpty())
        return;
    const BetFileOutcome outcome = writeKmiFile(session_.raceSource(), path);
    if (outcome.status == BetFileOutcome::Status::NothingToOutput)
        showInformation(this, outcome.message);
    else if (outcome.status == BetFileOutcome::Status::Failed)
        reportWrite(false, outcome.message);
}

void MainWindow::exportBulkKmi()
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    RaceSource& source = session_.raceSource();
    if (!allBetPanelsOpen(source.openPanels())) {
        showInformation(this, u8(kBulkKmiNeedsAllPanels));
        return;
    }
    session_.clearCancel();
    const QString path = askSavePath(bulkKmiFileName(session_.store()), u8(kKmiExtension), u8(kBulkKmiFilter),
                                     u8(kExportOverwriteQuestion));
    if (path.isEmpty())
        return;
    BetFileOutcome outcome;
    {
        BulkRun run(*this);
        outcome = writeBulkKmiFile(source, path);
    }
    if (outcome.status == BetFileOutcome::Status::Refused)
        showInformation(this, outcome.message);
    else if (outcome.status == BetFileOutcome::Status::Failed)
        reportWrite(false, outcome.message);
}

void MainWindow::exportIdx()
{
    if (!hasCurrentRace())
        return;
    session_.clearCancel();
    const QString path = askSavePath(idxFileName(session_.store()), u8(kIdxExtension), u8(kIdxFilter),
                                     u8(kExportOverwriteQuestion));
    if (path.isEmpty())
        return;
    IdxFileOutcome outcome;
    {
        BulkRun run(*this);
        outcome = writeIdxFile(session_.raceSource(), path);
    }
    reportWrite(outcome.ok, outcome.error);
}

void MainWindow::exportMailMagazine(bool pc)
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    session_.clearCancel();
    const SaveProposal proposal = mailMagazineSaveProposal(session_.store(), pc);
    const QString path = askSavePath(safeFileName(proposal.fileName), proposal.defaultExtension, proposal.filter,
                                     u8(kOverwriteQuestion));
    if (path.isEmpty())
        return;
    BulkTextOutcome outcome;
    {
        BulkRun run(*this);
        outcome = exportMailMagazineText(session_.raceSource(), path, pc);
    }
    if (!outcome.cancelled)
        reportWrite(outcome.write.ok, outcome.write.error);
}

void MainWindow::exportDeveloperSummary()
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    session_.clearCancel();
    const SaveProposal proposal = developerSummarySaveProposal(session_.store());
    const QString path = askSavePath(safeFileName(proposal.fileName), proposal.defaultExtension, proposal.filter,
                                     u8(kOverwriteQuestion));
    if (path.isEmpty())
        return;
    BulkTextOutcome outcome;
    {
        BulkRun run(*this);
        outcome = corvane::exportDeveloperSummary(session_.raceSource(), path);
    }
    if (!outcome.cancelled)
        reportWrite(outcome.write.ok, outcome.write.error);
}

void MainWindow::exportMobileWeb()
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    session_.clearCancel();
    const SaveProposal proposal = mobileWebSaveProposal(session_.store());
    const QString path = askSavePath(safeFileName(proposal.fileName), proposal.defaultExtension, proposal.filter,
                                     u8(kOverwriteQuestion));
    if (path.isEmpty())
        return;
    MobileWebOutcome outcome;
    {
        BulkRun run(*this);
        outcome = exportMobileWebText(session_.raceSource(), path);
    }
    reportWrite(outcome.write.ok, outcome.write.error);
}

}  // namespace corvane::ui
