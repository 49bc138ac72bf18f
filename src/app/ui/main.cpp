// corvane-prime: the desktop application.

#include "app/SingleInstance.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"
#include "base/Interruption.h"
#include "base/ui/QtTranslation.h"
#include "indexdb/FirebirdClient.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>

int main(int argc, char** argv)
{
    // Before any thread starts: SIGINT and SIGTERM are taken by a thread of their own
    // and wake the event loop through the wake descriptor.
    corvane::installInterruptionHandling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Prime"));
    // The desktop entry of the installed program: the window manager shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane-prime"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    // Qt's own texts (file dialogs, standard buttons) in Japanese, whatever the locale.
    corvane::ui::installJapaneseQtTranslation(app);

    // Only one copy runs: a second start activates the first, hands it the archive of
    // its command line (a file manager starts "corvane-prime DAY.lzh") and ends.
    corvane::SingleInstance guard;
    if (!guard.tryAcquire()) {
        guard.handOverArchive(app.arguments().value(1));
        return 0;
    }

    // The version window as the splash screen while the main window is made; it
    // closes (and frees itself) when the main window comes up.
    QPointer<corvane::ui::AboutDialog> splash = corvane::ui::AboutDialog::showSplash();

    // A signal ends the event loop (and every dialog's); bulk work running inside it
    // sees the signal as a cancel and returns first.
    QSocketNotifier interruption(corvane::interruptionWakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(&interruption, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(1); });

    int rc = 1;
    {
        corvane::ui::MainWindow window;
        if (splash)
            splash->closeWhenShown(&window);
        QObject::connect(&guard, &corvane::SingleInstance::activationRequested, &window,
                         &corvane::ui::MainWindow::bringToFront);
        QObject::connect(&guard, &corvane::SingleInstance::openRequested, &window,
                         &corvane::ui::MainWindow::openHandedOverArchive);
        // The window is made (folders, settings, database, the archive given as the
        // first argument, the last day) before it is shown.
        if (window.start(app.arguments().mid(1)) && !corvane::interruptionRequested()) {
            window.show();
            rc = app.exec();
        }
        if (corvane::interruptionRequested())
            window.stop();  // the close sequence: settings saved, database disconnected
    }
    if (splash)
        splash->close();
    guard.release();
    if (corvane::interruptionRequested()) {
        corvane::firebird::shutdownClientLibrary();
        corvane::endByInterruption();
    }
    return rc;
}
