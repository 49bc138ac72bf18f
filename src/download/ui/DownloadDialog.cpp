/*
 * Shows the files on offer, passes the user's ticks and folder to a DataDownload, and serves as
 * that object's DownloadPrompt for messages, questions, the gauge and the idle step. authenticate
 * has to succeed before the dialog is run, because it fills the member text and the list. Events
 * are processed during a purchase on the same thread, so busy_ keeps the dialog from closing or
 * offering OK until buy is through. Each way of closing ends in done, which saves the folder and
 * closes the download.
 */
#include "download/ui/DownloadDialog.h"

#include "app/RaceSession.h"
#include "base/TextHelpers.h"
#include "base/ui/UserPrompt.h"
#include "download/DataAccount.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::ui {

// Does nothing without a parent. The halves are taken separately in integers: a parent at left 100
// and 801 wide with a dialog 470 wide gives 100 + 400 - 235 = 265.
void centreOverParent(QWidget* dialog)
{
    const QWidget* parent = dialog->parentWidget();
    if (!parent)
        return;
    const QRect p = parent->frameGeometry();
    dialog->move(p.left() + p.width() / 2 - dialog->width() / 2, p.top() + p.height() / 2 - dialog->height() / 2);
}

DownloadDialog::DownloadDialog(RaceSession& session, Loader loader, QWidget* parent)
    : QDialog(parent), session_(session), loader_(std::move(loader))
{
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(u8("データのダウンロード"));

    memberLabel_ = new QLabel(this);
    memberLabel_->setObjectName(QStringLiteral("lblMember"));
    dirField_ = new QLineEdit(this);
    dirField_->setObjectName(QStringLiteral("txtDir"));
    dirButton_ = new QToolButton(this);
    dirButton_->setObjectName(QStringLiteral("btnDir"));
    dirButton_->setText(QStringLiteral("..."));
    dirButton_->setToolTip(u8("フォルダを指定"));
    listLabel_ = new QLabel(u8("ダウンロードしたいファイルにチェックをしてOKボタンを押してください。"), this);
    listLabel_->setObjectName(QStringLiteral("lblList"));
    auto* note = new QLabel(u8("『コメント(出馬用)』データは、前走のレース後コメントを参照したい場合にのみ使われます。"
                               "ダウンロードしなくても予想は可能です。"),
                            this);
    note->setObjectName(QStringLiteral("sLabel1"));
    note->setWordWrap(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("sListView1"));
    list_->setRootIsDecorated(false);
    list_->setSortingEnabled(false);
    list_->setHeaderLabels({u8("ファイル名"), u8("種別"), u8("価格(税込)"), u8("パス")});
    list_->header()->setSectionsClickable(false);
    list_->setColumnWidth(0, 125);
    list_->setColumnWidth(1, 200);
    list_->setColumnWidth(2, 80);
    list_->setColumnHidden(3, true);
    list_->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);

    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("lblDownFile"));
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("sGauge1"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setFormat(QStringLiteral("%p%"));
    gauge_->hide();

    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    okButton_->setDefault(true);
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    abortButton_ = new QPushButton(u8("中止(&A)"), this);
    abortButton_->setObjectName(QStringLiteral("btnAbort"));
    abortButton_->hide();

    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(new QLabel(u8("保存先："), this));
    dirRow->addWidget(dirField_, 1);
    dirRow->addWidget(dirButton_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(abortButton_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* main = new QVBoxLayout(this);
    main->addWidget(memberLabel_);
    main->addLayout(dirRow);
    main->addWidget(listLabel_);
    main->addWidget(list_, 1);
    main->addWidget(note);
    main->addWidget(fileLabel_);
    main->addWidget(gauge_);
    main->addLayout(buttons);
    resize(470, 420);
    centreOverParent(this);

    const DataAccount account = readDataAccount(session_.settingsPath(), session_.dataFolder());
    dirField_->setText(account.dir);

    const Settings& s = session_.settings();
    // DownloadPrompt is a private base, so the conversion has to be made here, inside the class;
    // make_unique would have no access to it.
    download_ = std::make_unique<DataDownload>(session_.dataFolder(),
                                               dataServiceConfig(session_.deploy(), s.proxyServer, s.proxyPort,
                                                                 s.proxyUserId, s.proxyPassword),
                                               static_cast<DownloadPrompt&>(*this));

    // A row's position in the list serves as its index in download_->rows(). This holds only while
    // the list stays unsorted and is filled in that order.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        download_->setChecked(list_->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        updateOk();
    });
    connect(dirField_, &QLineEdit::textChanged, this, &DownloadDialog::updateOk);
    connect(dirButton_, &QToolButton::clicked, this, &DownloadDialog::chooseFolder);
    connect(okButton_, &QPushButton::clicked, this, &DownloadDialog::buy);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // The click only leaves a flag; idle reports it at its next call, and the transfer is ended
    // from there.
    connect(abortButton_, &QPushButton::clicked, this, [this] { abortRequested_ = true; });
}

DownloadDialog::~DownloadDialog() = default;

// On failure the list stays unfilled and the caller is expected not to show the dialog. The folder
// passed on is the one the constructor read from the stored account.
bool DownloadDialog::authenticate(const QString& provider, const QString& userId, const QString& password)
{
    if (!download_->authenticate(provider, userId, password, dirField_->text()))
        return false;
    memberLabel_->setText(download_->memberText());
    fillList();
    return true;
}

void DownloadDialog::fillList()
{
    // Without the block, setting the check states would raise itemChanged, and its handler would
    // write each state back to download_ and run updateOk while the list is half built.
    const QSignalBlocker block(list_);
    list_->clear();
    for (int i = 0; i < download_->rows().size(); ++i) {
        const CatalogueEntry& e = download_->rows()[i];
        auto* item = new QTreeWidgetItem(list_, {e.fileName, e.kindLabel, e.priceText + u8("円"), e.folderAddress});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, download_->isChecked(i) ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    listLabel_->setText(download_->listText());
    // Needed here because the blocked signals have not run it for the new rows.
    updateOk();
}

void DownloadDialog::updateOk()
{
    // The folder field stays editable during a purchase and its changes lead here; the busy_ test
    // keeps such an edit from enabling OK again.
    okButton_->setEnabled(!busy_ && download_->canBuy(dirField_->text()));
}

void DownloadDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, u8("WUXデータの保存先フォルダを指定してください"),
                                                             dirField_->text());
    // An empty result means the choice was cancelled, and the previous folder stays.
    if (!folder.isEmpty())
        dirField_->setText(folder);
}

void DownloadDialog::buy()
{
    // Set before the purchase because events are handled while it runs: done and updateOk both
    // look at busy_. Clearing abortRequested_ keeps an abort of an earlier purchase from
    // cancelling this one at its first idle step.
    busy_ = true;
    abortRequested_ = false;
    okButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    const DataDownload::BuyOutcome outcome = download_->buy(dirField_->text());
    // Has to be cleared before fillList and accept: updateOk would otherwise leave OK disabled,
    // and done would refuse to close.
    busy_ = false;
    abortButton_->hide();
    cancelButton_->setEnabled(true);
    fileLabel_->clear();
    fillList();
    if (outcome.status != DataDownload::BuyStatus::Done)
        return;  // the dialog stays, with the rows not yet bought
    hide();
    // The loader may be an empty function, hence the test. It receives only the first path, and
    // runs before accept, so the folder is saved after it returns.
    if (!outcome.firstPath.isEmpty() && loader_)
        loader_(outcome.firstPath, DataDownload::opensWithCompanion(QFileInfo(outcome.firstPath).fileName()));
    accept();
}

// QDialog sends accept, reject, Escape and the window's close button through here, so the busy_
// test covers ways of closing that disabling the cancel button does not.
void DownloadDialog::done(int result)
{
    if (busy_)
        return;  // closing waits for the transfer (the abort button ends it)
    // closed_ is set before the work, so a further call skips the saving and the closing. A folder
    // that cannot be saved is reported, but the dialog still closes.
    if (!closed_) {
        closed_ = true;
        QString error;
        if (!writeDataDir(session_.settingsPath(), dirField_->text(), &error))
            showError(this, error);
        download_->close();
    }
    QDialog::done(result);
}

void DownloadDialog::showMessage(const QString& text)
{
    // During authentication the dialog is not visible yet, so the message belongs to the parent
    // window instead.
    showInformation(isVisible() ? this : parentWidget(), text);
}

bool DownloadDialog::askYesNo(const QString& text)
{
    return askYesCancel(isVisible() ? this : parentWidget(), text);
}

void DownloadDialog::downloadStarted(const QString& fileName)
{
    gauge_->show();
    abortButton_->show();
    fileLabel_->setText(fileName + u8("をダウンロード中..."));
    list_->repaint();
}

void DownloadDialog::setGauge(int percent)
{
    // QProgressBar ignores a value outside its range, so the gauge would stand still; clamped, 120
    // shows as 100.
    gauge_->setValue(qBound(0, percent, 100));
}

bool DownloadDialog::idle()
{
    // Events come first, so that a click on the abort button waiting in the queue sets the flag
    // before it is read. False asks for the transfer to be cancelled.
    QApplication::processEvents();
    return !abortRequested_;
}

}  // namespace corvane::ui
