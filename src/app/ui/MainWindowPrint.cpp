// The print entries of the main window's tools menu: "印刷(&P)..." prints the race card
// of the current race as the window shows it (its row order and column layout) with its
// title; "テキスト一括印刷(&B)..." prints the race texts of every loaded race with their
// runner tables (a bulk walk inside the progress window, then the preview). Both open
// the print preview first (export/ui/PrintPreview.h); the pages are those of
// export/ui/PrintPages.h, the same `corvane print` writes.

#include "app/ui/MainWindow.h"

#include "app/ui/MainWindowBulkRun.h"
#include "base/TextHelpers.h"
#include "export/ui/PrintPages.h"
#include "export/ui/PrintPreview.h"
#include "racecard/ui/RaceCardView.h"

#include <QAction>
#include <QMenu>

namespace corvane::ui {

void MainWindow::addPrintEntries()
{
    QAction* card = toolsMenu_->addAction(u8("印刷(&P)..."), this, &MainWindow::printRaceCard);
    card->setObjectName(QStringLiteral("mnuPrint"));
    QAction* texts = toolsMenu_->addAction(u8("テキスト一括印刷(&B)..."), this, &MainWindow::printAllTexts);
    texts->setObjectName(QStringLiteral("mnuPrintAll"));
}

void MainWindow::printRaceCard()
{
    if (!hasCurrentRace())
        return;
    const std::optional<print::CardPrint> job = print::currentCardPrint(session_.raceSource(), &raceCard_->card(),
                                                                        columnWidths(raceCard_->developmentShown()));
    if (!job)
        return;
    showPrintPreview(this, job->printout.jobName,
                     [&job](QPagedPaintDevice& device) { return print::paintCardPages(device, *job); });
}

void MainWindow::printAllTexts()
{
    if (!hasCurrentRace())
        return;
    session_.clearCancel();
    std::optional<print::TextPrint> job;
    {
        BulkRun run(*this);
        job = print::bulkTextPrint(session_.raceSource());
    }
    if (!job)
        return;
    showPrintPreview(this, job->jobName,
                     [&job](QPagedPaintDevice& device) { return print::paintTextPages(device, *job); });
}

}  // namespace corvane::ui
