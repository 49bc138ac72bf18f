// The data menu's download entry: shown only where the deployment enables the data
// service ([DataService] Enabled=1, which also shows the options' proxy page). It asks
// the notice question, then the pay-per-download login leads to the download dialog,
// whose first bought file is opened here like an archive chosen from the menu.

#include "app/ui/MainWindow.h"

#include "app/ui/OptionsDialog.h"
#include "base/ui/UserPrompt.h"
#include "download/ui/DataLoginDialog.h"
#include "download/ui/FlatRateLoginDialog.h"
#include "racedata/ArchiveLoading.h"

#include <QAction>

namespace corvane::ui {

void MainWindow::setUpDownload()
{
    const bool enabled = session_.deploy().dataServiceEnabled == 1;
    actDownload_->setVisible(enabled);
    actDownloadSeparator_->setVisible(enabled);
    OptionsDialog::setProxyPageShown(enabled);
}

void MainWindow::downloadArchives()
{
    if (!askYesCancel(this, QString::fromUtf8(kDownloadNoticeMessage)))
        return;
    DataLoginDialog login(
        session_,
        [this](const QString& path, bool withCompanion) {
            if (withCompanion)
                openArchive(path);
            else
                afterLoad(session_.loadArchive(path));
        },
        this);
    login.exec();
}

void MainWindow::showFlatRateLogin()
{
    FlatRateLoginDialog dialog(this);
    dialog.exec();
}

}  // namespace corvane::ui
