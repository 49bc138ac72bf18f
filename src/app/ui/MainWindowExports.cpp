// The export commands of the main window's "他の形式で出力(&U)..." menu: one entry per
// export of the catalogue (export/ExportCatalog.h), every one run by runExport, which
// asks for its file (with the proposed name, default extension and filter, and before
// replacing an existing file) or folder, runs the export — the bulk ones inside the
// progress window — and reports its outcome.

#include "app/ui/MainWindow.h"

#include "app/ui/MainWindowBulkRun.h"
#include "base/TextHelpers.h"
#include "base/ui/UserPrompt.h"
#include "export/ExportCatalog.h"
#include "racecard/ui/RaceCardView.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace corvane::ui {

namespace {

// A group of the menu whose entries only developer mode shows: so does the separator
// before it.
bool developerGroup(int menuGroup)
{
    const std::span<const ExportEntry> catalog = exportCatalog();
    return std::all_of(catalog.begin(), catalog.end(), [menuGroup](const ExportEntry& e) {
        return e.menuGroup != menuGroup || !e.caption || e.developerOnly;
    });
}

}  // namespace

void MainWindow::addExportEntries()
{
    const ExportEntry* previous = nullptr;
    for (const ExportEntry& entry : exportCatalog()) {
        if (!entry.caption)
            continue;
        if (previous && previous->menuGroup != entry.menuGroup) {
            QAction* separator = exportMenu_->addSeparator();
            if (developerGroup(entry.menuGroup))
                developerActions_ << separator;
        }
        QAction* action = exportMenu_->addAction(u8(entry.caption), this, [this, &entry] { runExport(entry); });
        if (entry.developerOnly)
            developerActions_ << action;
        previous = &entry;
    }
}

void MainWindow::runExport(const ExportEntry& entry)
{
    if ((entry.developerOnly && !session_.developerMode()) || !hasCurrentRace())
        return;
    RaceSource& source = session_.raceSource();
    if (entry.refusal) {
        if (const QString refusal = entry.refusal(source); !refusal.isEmpty()) {
            showInformation(this, refusal);
            return;
        }
    }
    const bool bulk = entry.scope == ExportScope::Day;
    if (bulk)
        session_.clearCancel();

    QString target;
    if (entry.target == ExportTarget::File) {
        const RaceDayStore& store = session_.store();
        const SaveProposal proposal = entry.proposal(store, store.currentRace);
        target = askSavePath(entry.safeProposal ? safeFileName(proposal.fileName) : proposal.fileName,
                             proposal.defaultExtension, proposal.filter, u8(kOverwriteQuestion));
    } else {
        target = askFolder(u8(entry.folderCaption), lastSaveFolder_);
        if (!target.isEmpty())
            lastSaveFolder_ = target;
    }
    if (target.isEmpty())
        return;

    ExportOptions options;
    options.shownCard = &raceCard_->card();
    ExportOutcome outcome;
    if (bulk) {
        BulkRun run(*this);
        outcome = entry.run(source, target, options);
    } else {
        outcome = entry.run(source, target, options);
    }
    reportExport(outcome);
}

void MainWindow::reportExport(const ExportOutcome& outcome)
{
    switch (outcome.status) {
    case ExportOutcome::Status::NothingToOutput:
    case ExportOutcome::Status::Refused: showInformation(this, outcome.message); break;
    case ExportOutcome::Status::Failed:
        if (!outcome.message.isEmpty())
            showError(this, outcome.message);
        break;
    case ExportOutcome::Status::Written:
    case ExportOutcome::Status::Cancelled: break;
    }
}

}  // namespace corvane::ui
