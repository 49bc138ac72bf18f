// corvane-prime: the desktop application.

#include "app/ui/RaceListWindow.h"

#include <QApplication>
#include <QDir>

namespace {

QString dataFolderFromEnvironment()
{
    QString dir = qEnvironmentVariable("CORVANE_DATA_DIR");
    if (dir.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_DATA_HOME");
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/Corvane Prime/");
    }
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane Prime"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    corvane::ui::RaceListWindow window(dataFolderFromEnvironment());
    window.show();
    return app.exec();
}
