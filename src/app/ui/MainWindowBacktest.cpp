// The backtest window of the main window: "予想成績の検証(&V)..." of the tools menu opens
// it (created on the first opening, then shown again with the profile menu's entries
// of the moment). Its runs go through the progress window, whose "中止する(&A)" stops
// them, with the archive limits of the deployment.

#include "app/ui/MainWindow.h"

#include "app/ui/MainWindowBulkRun.h"
#include "app/ui/ProgressWindow.h"
#include "backtest/ui/BacktestWindow.h"
#include "base/TextHelpers.h"

#include <QAction>
#include <QMenu>

namespace corvane::ui {

void MainWindow::addBacktestEntry()
{
    QAction* action = toolsMenu_->addAction(u8("予想成績の検証(&V)..."), this, &MainWindow::showBacktest);
    action->setObjectName(QStringLiteral("mnuBacktest"));
}

BacktestWindow* MainWindow::backtestWindow() const
{
    return backtest_;
}

void MainWindow::showBacktest()
{
    if (!backtest_) {
        backtest_ = new BacktestWindow(
            session_.dataFolder(),
            [this](const BacktestOptions& given) {
                BacktestOptions options = given;
                const DeploySettings& deploy = session_.deploy();
                options.limits = {qint64(deploy.archiveMemberLimitMb) << 20, qint64(deploy.archiveTotalLimitMb) << 20};
                session_.clearCancel();
                BulkRun run(*this);
                ProgressWindow* progress = ProgressWindow::current();
                if (!progress) {
                    BacktestResult none;
                    none.cancelled = true;
                    return none;
                }
                progress->clearCancel();
                return runBacktest(options, *progress);
            },
            this);
    }
    backtest_->setProfileNames(session_.profileMenu().entries());
    backtest_->show();
    backtest_->raise();
    backtest_->activateWindow();
}

}  // namespace corvane::ui
