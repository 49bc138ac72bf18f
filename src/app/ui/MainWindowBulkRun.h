#pragma once
// The progress window around a bulk command of the main window: opened (the main
// window hidden) unless one is open already, closed at the end of the command (the
// main window shown again).

#include "app/ui/MainWindow.h"
#include "app/ui/ProgressWindow.h"

#include <QPointer>

namespace corvane::ui {

class MainWindow::BulkRun {
public:
    explicit BulkRun(MainWindow& window) : window_(window)
    {
        if (!ProgressWindow::current())
            progress_ = window_.openProgressWindow();
    }
    ~BulkRun() { window_.closeProgressWindow(progress_); }
    BulkRun(const BulkRun&) = delete;
    BulkRun& operator=(const BulkRun&) = delete;

private:
    MainWindow& window_;
    QPointer<ProgressWindow> progress_;
};

}  // namespace corvane::ui
