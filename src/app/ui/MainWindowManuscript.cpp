// The manuscript window of the main window: in developer mode a double click on the
// title picture opens it (created on the first opening, then hidden or shown), its
// templates and race list read afresh each time.

#include "app/ui/MainWindow.h"

#include "export/ui/ManuscriptWindow.h"

namespace corvane::ui {

ManuscriptWindow* MainWindow::manuscriptWindow() const
{
    return manuscript_;
}

void MainWindow::openManuscriptWindow()
{
    if (!session_.developerMode())
        return;
    if (!manuscript_)
        manuscript_ = new ManuscriptWindow(
            session_.raceSource(), [this](int raceIndex) { showRace(raceIndex); }, this);
    manuscript_->reload();
    manuscript_->show();
    manuscript_->raise();
    manuscript_->activateWindow();
}

}  // namespace corvane::ui
