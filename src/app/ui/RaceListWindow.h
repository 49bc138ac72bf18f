#pragma once
// The main window in its first form: the races of the day in the data folder.

#include "racedata/RaceDayStore.h"

#include <QMainWindow>

class QListWidget;
class QLabel;

namespace corvane::ui {

class RaceListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RaceListWindow(QString dataFolder, QWidget* parent = nullptr);
    // Reads the day of the data folder and lists its races; false (and a message in
    // the status line) when the folder holds no complete day.
    bool reload();
    const RaceDayStore& store() const { return store_; }
    QListWidget* raceList() const { return list_; }
private:
    void showRace(int raceIndex);
    QString dataFolder_;
    RaceDayStore store_;
    QListWidget* list_ = nullptr;
    QLabel* title1_ = nullptr;
    QLabel* title2_ = nullptr;
};

}  // namespace corvane::ui
