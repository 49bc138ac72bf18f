// corvane-prime: the desktop application.

#include "app/SingleInstance.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Prime"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));

    // Only one copy runs: a second start activates the first and ends; its
    // command-line archive is not passed on.
    corvane::SingleInstance guard;
    if (!guard.tryAcquire()) {
        guard.activateRunningCopy();
        return 0;
    }

    // The version window as the splash screen while the main window is made; it
    // closes (and frees itself) when the main window comes up.
    QPointer<corvane::ui::AboutDialog> splash = corvane::ui::AboutDialog::showSplash();

    int rc = 1;
    {
        corvane::ui::MainWindow window;
        if (splash)
            splash->closeWhenShown(&window);
        QObject::connect(&guard, &corvane::SingleInstance::activationRequested, &window,
                         &corvane::ui::MainWindow::bringToFront);
        // The window is made (folders, settings, database, the archive given as the
        // first argument, the last day) before it is shown.
        if (window.start(app.arguments().mid(1))) {
            window.show();
            rc = app.exec();
        }
    }
    if (splash)
        splash->close();
    guard.release();
    return rc;
}
