// corvane-prime: the desktop application.

#include "app/SingleInstance.h"
#include "app/ui/RaceListWindow.h"

#include <QApplication>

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

    corvane::ui::RaceListWindow window;
    QObject::connect(&guard, &corvane::SingleInstance::activationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    window.show();
    window.start(app.arguments().mid(1));
    const int rc = app.exec();
    guard.release();
    return rc;
}
