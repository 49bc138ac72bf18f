// The IPAT button "IPAT投票": shown only where the deployment enables online voting
// ([Ipat] Enabled=1, which also shows the options' IPAT page). It opens the IPAT window
// on the current race's bet lines, with the account of the settings; without an
// INET-ID it says where to set one, and without a bet line it opens nothing.
//
// At start the Ipat folder loses the vote pages a crash may have left behind: they
// hold the account's subscriber number, PIN and P-ARS number.

#include "app/ui/MainWindow.h"

#include "app/ui/OptionsDialog.h"
#include "app/ui/Pictures.h"
#include "base/ui/ImageButton.h"
#include "base/ui/UserPrompt.h"
#include "export/BetLines.h"
#include "ipat/IpatCommands.h"
#include "ipat/ui/IpatWindow.h"

#include <QDir>
#include <QToolButton>

namespace corvane::ui {

namespace {

QString ipatFolder(const RaceSession& session)
{
    return session.dataFolder() + QStringLiteral("Ipat/");
}

}  // namespace

void MainWindow::setUpIpat()
{
    const bool enabled = session_.deploy().ipatEnabled == 1;
    ipatButton_->setVisible(enabled);
    OptionsDialog::setIpatPageShown(enabled);
    connect(ipatButton_, &QToolButton::clicked, this, &MainWindow::showIpatWindow, Qt::UniqueConnection);
    ipat::cleanIpatFolder(ipatFolder(session_), true);
}

void MainWindow::showIpatWindow()
{
    const Settings& settings = session_.settings();
    if (settings.ipatInetId.isEmpty()) {
        showWarning(this, QString::fromUtf8(
                              "INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの設定をしてください。"));
        return;
    }
    const RaceEvaluation* evaluation = session_.currentEvaluation();
    if (!evaluation || !session_.dayLoaded())
        return;
    QStringList lines;
    BetLineAxes axes;
    buildBetLines(lines, session_.raceSource(), axes);
    if (lines.isEmpty())
        return;

    const QString folder = ipatFolder(session_);
    QDir().mkpath(folder + QStringLiteral("tmpl"));
    const RaceTexts& race = session_.store().race(evaluation->raceIndex);
    IpatWindowSetup setup = raceWindowSetup(race, *evaluation, lines, axes);
    setup.account.inetId = settings.ipatInetId;
    setup.account.subscriberNumber = settings.ipatUserId;
    setup.account.pin = settings.ipatPassword;
    setup.account.parsNumber = settings.ipatParsNumber;
    setup.account.waitMilliseconds = settings.ipatWaitTime;
    setup.account.automaticVote = settings.ipatAutoVote;
    const DeploySettings& deploy = session_.deploy();
    setup.endpoints = {deploy.ipatMemberServer, deploy.ipatInformationServer, deploy.caBundle};
    setup.folder = folder;
    setup.storePath = session_.settingsPath();
    setup.pictureA = pictures::confidenceImage(pictures::confidenceImageIndex(skin_, 1));
    setup.pictureB = pictures::confidenceImage(pictures::confidenceImageIndex(skin_, 2));

    IpatWindow window(std::move(setup), this);
    window.exec();
}

}  // namespace corvane::ui
