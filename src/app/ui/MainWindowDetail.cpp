// The horse detail window of the main window: a click on a horse name of the race card
// opens it on that horse; while it is open every evaluation refreshes it on the card's
// first row without bringing it up; its position is kept under Uma.

#include "app/ui/MainWindow.h"

#include "racecard/ui/HorseDetailWindow.h"
#include "racecard/ui/RaceCardView.h"

namespace corvane::ui {

void MainWindow::buildHorseDetail()
{
    horseDetail_ = new HorseDetailWindow(this);
    horseDetail_->hide();
    connect(raceCard_, &RaceCardView::horseNameClicked, this, [this](int horse) { showHorseDetail(horse, true); });
}

void MainWindow::showHorseDetail(int horseNumber, bool show)
{
    const RaceEvaluation* evaluation = session_.currentEvaluation();
    if (!evaluation)
        return;
    horseDetail_->setDeveloperMode(session_.developerMode(), session_.deploy().raceResultsSite);
    if (show && !horseDetailPlaced_) {
        const Settings& settings = session_.settings();
        horseDetail_->restorePosition(settings.horseDetailLeft, settings.horseDetailTop);
        horseDetailPlaced_ = true;
    }
    horseDetail_->showHorse(session_.store(), *evaluation, horseNumber, show);
}

void MainWindow::refreshHorseDetail()
{
    if (!horseDetail_ || !horseDetail_->isVisible() || card_.isEmpty())
        return;
    showHorseDetail(card_.rowAt(0).horseNumber, false);
}

void MainWindow::saveHorseDetailPosition()
{
    if (!horseDetailPlaced_)
        return;  // never shown: the saved position stays as it was
    Settings& settings = session_.settings();
    settings.horseDetailLeft = horseDetail_->x();
    settings.horseDetailTop = horseDetail_->y();
    settings.horseDetailWidth = horseDetail_->width();
    settings.horseDetailHeight = horseDetail_->height();
}

}  // namespace corvane::ui
