/*
 * Collects provider, user ID and password and passes them to a DownloadDialog, which does the
 * authentication itself. The constructor builds the widgets, fills them from the stored account
 * and connects the signals last; after that updateOk keeps the OK button in step with the three
 * inputs. authenticate stores the account, then either runs the download dialog in place of this
 * one or returns to the form with the entries intact for another try.
 */
#include "download/ui/DataLoginDialog.h"

#include "app/RaceSession.h"
#include "base/TextHelpers.h"
#include "base/ui/UserPrompt.h"
#include "download/DataAccount.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace corvane::ui {

QString securitySoftwareNote()
{
    return u8("セキュリティソフトをお使いの方でうまくダウンロードができない場合はセキュリティソフトを切って、"
              "再度お試しください。");
}

DataLoginDialog::DataLoginDialog(RaceSession& session, DownloadDialog::Loader loader, QWidget* parent)
    : QDialog(parent), session_(session), loader_(std::move(loader))
{
    setObjectName(QStringLiteral("frmNinsyo"));
    setWindowTitle(u8("ユーザー認証 - [従量制]"));

    providerBox_ = new QComboBox(this);
    providerBox_->setObjectName(QStringLiteral("cmbProvider"));
    providerBox_->addItems(providerNames());
    idField_ = new QLineEdit(this);
    idField_->setObjectName(QStringLiteral("txtID"));
    passwordField_ = new QLineEdit(this);
    passwordField_->setObjectName(QStringLiteral("txtPass"));
    passwordField_->setEchoMode(QLineEdit::Password);
    messageLabel_ = new QLabel(u8("認証中です。しばらくお待ちください..."), this);
    messageLabel_->setObjectName(QStringLiteral("lblMes"));
    messageLabel_->hide();
    auto* note = new QLabel(securitySoftwareNote(), this);
    note->setObjectName(QStringLiteral("sLabel4"));
    note->setWordWrap(true);
    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    okButton_->setDefault(true);
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(u8("プロバイダ："), providerBox_);
    form->addRow(u8("ユーザーID："), idField_);
    form->addRow(u8("パスワード："), passwordField_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(messageLabel_);
    main->addWidget(note);
    main->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
    // Centring reads the dialog's width and height, so it has to follow the sizing.
    centreOverParent(this);

    const DataAccount account = readDataAccount(session_.settingsPath(), session_.dataFolder());
    // A stored index outside the list becomes -1, which selects nothing; the current text is then
    // empty and OK stays disabled.
    providerBox_->setCurrentIndex(account.provider >= 0 && account.provider < providerBox_->count() ? account.provider
                                                                                                    : -1);
    idField_->setText(account.userId);
    // A password that cannot be decrypted leaves its field empty and the dialog still opens. The
    // message goes to the parent because this dialog is not on screen yet.
    try {
        passwordField_->setText(session_.cipher().decryptCredential(account.storedPassword));
    } catch (const CipherError& e) {
        showError(parentWidget(), e.message());
    }
    // Called directly because the signals are connected only below, so filling the fields has not
    // triggered it.
    updateOk();

    connect(providerBox_, &QComboBox::currentIndexChanged, this, &DataLoginDialog::updateOk);
    connect(idField_, &QLineEdit::textChanged, this, &DataLoginDialog::updateOk);
    connect(passwordField_, &QLineEdit::textChanged, this, &DataLoginDialog::updateOk);
    connect(okButton_, &QPushButton::clicked, this, &DataLoginDialog::authenticate);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void DataLoginDialog::updateOk()
{
    okButton_->setEnabled(!providerBox_->currentText().isEmpty() && !idField_->text().isEmpty()
                          && !passwordField_->text().isEmpty());
}

void DataLoginDialog::authenticate()
{
    if (busy_)
        return;
    // The rollback sets busy_ back to false on each way out, including the return after a
    // successful login.
    const QScopedValueRollback<bool> busy(busy_, true);
    messageLabel_->show();
    okButton_->setCursor(Qt::WaitCursor);
    repaint();
    QApplication::processEvents();

    // The ID and password are copied once, so the stored pair and the authenticated pair stay the
    // same even if a field changes in between.
    const QString provider = providerBox_->currentText();
    const QString userId = idField_->text();
    const QString password = passwordField_->text();
    // Stored before the authentication, whatever its outcome.
    QString error;
    // Failing to encrypt or write the account is reported but does not stop the login.
    try {
        if (!writeDataAccount(session_.settingsPath(), providerBox_->currentIndex(), userId,
                              session_.cipher().encryptCredential(password), &error))
            showError(this, error);
    } catch (const CipherError& e) {
        showError(this, e.message());
    }

    // It gets this dialog's parent rather than this dialog, which is hidden while the other one
    // runs.
    auto download = std::make_unique<DownloadDialog>(session_, loader_, parentWidget());
    if (download->authenticate(provider, userId, password)) {
        okButton_->unsetCursor();
        hide();
        // The result of exec is not examined: once authenticated, this dialog ends as accepted
        // even if the download dialog was cancelled.
        download->exec();
        download.reset();
        accept();
        return;
    }
    okButton_->unsetCursor();
    messageLabel_->hide();
}

}  // namespace corvane::ui
