#include "app/ui/RaceListWindow.h"

#include "racedata/DayFiles.h"

#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace corvane::ui {

RaceListWindow::RaceListWindow(QString dataFolder, QWidget* parent)
    : QMainWindow(parent), dataFolder_(std::move(dataFolder))
{
    setWindowTitle(QStringLiteral("Corvane Prime2"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    title1_ = new QLabel(central);
    title2_ = new QLabel(central);
    QFont titleFont = title2_->font();
    titleFont.setBold(true);
    title2_->setFont(titleFont);
    list_ = new QListWidget(central);
    layout->addWidget(title1_);
    layout->addWidget(title2_);
    layout->addWidget(list_);
    setCentralWidget(central);
    resize(640, 720);
    connect(list_, &QListWidget::currentRowChanged, this, &RaceListWindow::showRace);
    reload();
}

bool RaceListWindow::reload()
{
    const ReadDayResult r = ReadDay(store_, dataFolder_);
    list_->clear();
    if (!r.dayRead) {
        statusBar()->showMessage(r.error.isEmpty() ? tr("No race day in %1").arg(dataFolder_) : r.error);
        return false;
    }
    for (int i = 0; i < store_.RaceCount; ++i)
        list_->addItem(store_.race(i).MenuCaption);
    statusBar()->showMessage(dataFolder_);
    list_->setCurrentRow(0);
    return true;
}

void RaceListWindow::showRace(int raceIndex)
{
    if (!store_.isRaceIndexValid(raceIndex))
        return;
    store_.selectRace(raceIndex);
    title1_->setText(store_.race(raceIndex).TitleLine1);
    title2_->setText(store_.race(raceIndex).TitleLine2);
}

}  // namespace corvane::ui
