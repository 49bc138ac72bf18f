// The all-index and famous-horse windows of the main window: "全指数表示" (enabled while
// a day is loaded) opens the all-index window for the race shown, and an open window
// follows every race shown; the tools entry "過去有名馬指数一覧(F)..." (shown only when
// the deployment's [Features] FamousHorses is 1) opens the famous-horse window; the
// developer-mode entry "●名馬用ファイル読み込み.." imports a famous-horse file. Bulk work
// hides an open all-index window and shows it again afterwards; the windows' places
// go into the settings when the main window closes.

#include "app/ui/MainWindow.h"

#include "base/TextHelpers.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/ImageButton.h"
#include "base/ui/UserPrompt.h"
#include "indexdb/AllIndexList.h"
#include "indexdb/FamousHorses.h"
#include "indexdb/ui/AllIndexWindow.h"
#include "indexdb/ui/FamousHorsesWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <optional>

namespace corvane::ui {

namespace {

// The first time a window is shown: at its stored place, else centred on the screen.
void placeOnce(QWidget* window, bool* placed, const std::optional<int>& left, const std::optional<int>& top)
{
    if (*placed)
        return;
    *placed = true;
    if (left && top) {
        window->move(*left, *top);
        return;
    }
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

}  // namespace

void MainWindow::buildIndexWindows()
{
    allIndexWindow_ = new AllIndexWindow(this);
    famousWindow_ = new FamousHorsesWindow(this);
    connect(actFamousList_, &QAction::triggered, this, &MainWindow::showFamousHorses);
    actFamousImport_ = toolsMenu_->addAction(u8(kFamousImportMenuCaption), this, &MainWindow::importFamousFile);
    developerActions_ << actFamousImport_;
}

void MainWindow::applyIndexWindowFeatures()
{
    actFamousList_->setVisible(session_.deploy().famousHorsesEntry == 1);
    const Settings& s = session_.settings();
    allIndexWindow_->resize(s.allIndexWidth, allIndexWindow_->height());
    famousWindow_->resize(s.famousWidth, famousWindow_->height());
}

void MainWindow::showAllIndices()
{
    const RaceEvaluation* evaluation = session_.currentEvaluation();
    if (!session_.dayLoaded() || !evaluation)
        return;
    const Settings& s = session_.settings();
    AllIndexList list = corvane::showAllIndices(session_.store(), *evaluation, session_.indexDatabase(),
                                                {s.restDays, s.allIndexRuns}, *this,
                                                [this](const QString& m) { showError(messageParent(), m); });
    allIndexWindow_->showList(std::move(list), s.autoResize, s.autoResizeMaxWidth);
    placeOnce(allIndexWindow_, &allIndexPlaced_, s.allIndexLeft, s.allIndexTop);
}

void MainWindow::showFamousHorses()
{
    const Settings& s = session_.settings();
    FamousList list = listFamousHorses(session_.dataFolder(), session_.deploy(),
                                       [this](const QString& m) { showError(messageParent(), m); });
    if (!list.connected)
        return;  // the failed connection was shown
    famousWindow_->showList(std::move(list), s.autoResize, s.autoResizeMaxWidth);
    placeOnce(famousWindow_, &famousPlaced_, s.famousLeft, s.famousTop);
}

void MainWindow::importFamousFile()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.caption = u8(kFamousImportDialogTitle);
    request.filter = u8(kFamousImportFilter);
    const QString path = runFileDialog(this, request);
    if (path.isEmpty())
        return;
    corvane::importFamousFile(path, session_.dataFolder(), session_.deploy(), *this, [this](const QString& m) {
        if (m == u8(kJumpRaceMessage))
            showInformation(messageParent(), m);
        else
            showError(messageParent(), m);
    });
    if (famousWindow_->isVisible())
        showFamousHorses();
}

void MainWindow::indexWindowsFollowRace()
{
    if (allIndexWindow_->isVisible())
        showAllIndices();
}

void MainWindow::hideIndexWindowsForBulk(bool hide)
{
    if (hide) {
        allIndexHiddenForBulk_ = allIndexWindow_->isVisible();
        allIndexWindow_->hide();
    } else if (allIndexHiddenForBulk_) {
        allIndexHiddenForBulk_ = false;
        showAllIndices();
    }
}

void MainWindow::storeIndexWindowPlaces()
{
    Settings& s = session_.settings();
    if (allIndexPlaced_) {
        s.allIndexLeft = allIndexWindow_->x();
        s.allIndexTop = allIndexWindow_->y();
        s.allIndexWidth = allIndexWindow_->width();
    }
    if (famousPlaced_) {
        s.famousLeft = famousWindow_->x();
        s.famousTop = famousWindow_->y();
        s.famousWidth = famousWindow_->width();
    }
}

}  // namespace corvane::ui
