#pragma once
// The table of screenshots: one entry per picture. To add a picture, add an entry to
// shotTable() in Shots.cpp: its file name, the screen scale it is taken at, where it
// goes, and a function that shows the window on the stage and returns it.

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QWidget;

namespace corvane::screenshots {

class ShotStage;

// Where a picture goes, below the output root: docs/ (the README's pictures) and/or
// share/corvane-prime/help/ (the help page's, installed with the program).
enum ShotPlace { Docs = 1, Help = 2 };

// What a shot's function shows: the widget to grab; owned ones (a dialog made for the
// shot) are deleted after the grab, the others (the main window, its menus) are hidden
// when they are popups and kept.
struct ShotWindow {
    ShotWindow() = default;
    ShotWindow(QWidget* shown, bool ownedByTheShot) : widget(shown), owned(ownedByTheShot) {}

    QWidget* widget = nullptr;
    bool owned = false;
    QPixmap picture;  // taken already, for windows that live only inside their own modal call
};

struct Shot {
    QString file;       // e.g. "main-window.png"
    int scale = 1;      // QT_SCALE_FACTOR of the process that takes it
    int places = Docs;  // ShotPlace flags
    std::function<ShotWindow(ShotStage& stage)> show;
};

const QList<Shot>& shotTable();

// The folders of places below root, in the order docs/, help/.
QStringList shotFolders(const QString& root, int places);

}  // namespace corvane::screenshots
