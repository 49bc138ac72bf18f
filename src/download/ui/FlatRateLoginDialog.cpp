/*
 * Builds the flat-rate form and rearranges it whenever another provider is chosen. The constructor
 * creates the account fields and the four card fields once, in the state that fits no selection.
 * From then on providerChanged shows, hides or enables them and changes the guidance, deciding by
 * the text of the provider box alone.
 */
#include "download/ui/FlatRateLoginDialog.h"

#include "base/TextHelpers.h"
#include "download/ui/DataLoginDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane::ui {

FlatRateLoginDialog::FlatRateLoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNinsyoTeigaku"));
    setWindowTitle(u8("ユーザー認証 - [定額制]"));

    providerBox_ = new QComboBox(this);
    providerBox_->setObjectName(QStringLiteral("cmbProvider"));
    // providerChanged compares these texts exactly, so a name changed here has to be changed there
    // too; otherwise its provider falls into the general case.
    providerBox_->addItems(
        {u8("BIGLOBE"), u8("@nifty"), u8("So-net"), u8("OCN"), u8("WebMoney"), u8("BitCash"), u8("Fenwary")});
    // Filling an empty combo box selects its first item; -1 undoes this, so the form opens with no
    // provider and OK disabled.
    providerBox_->setCurrentIndex(-1);
    courseA_ = new QRadioButton(u8("&Aコース"), this);
    courseA_->setObjectName(QStringLiteral("radA"));
    // The two radio buttons share a parent, which makes them exclusive: checking one clears the
    // other.
    courseA_->setChecked(true);
    courseB_ = new QRadioButton(u8("&Bコース"), this);
    courseB_->setObjectName(QStringLiteral("radB"));
    idLabel_ = new QLabel(u8("ユーザーID："), this);
    idLabel_->setObjectName(QStringLiteral("lblID"));
    passwordLabel_ = new QLabel(u8("パスワード："), this);
    passwordLabel_->setObjectName(QStringLiteral("lblPass"));
    userField_ = new QLineEdit(this);
    userField_->setObjectName(QStringLiteral("txtUserName"));
    passwordField_ = new QLineEdit(this);
    passwordField_->setObjectName(QStringLiteral("txtPass"));
    passwordField_->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u8("コース："), this), 0, 0);
    auto* courses = new QHBoxLayout;
    courses->addWidget(courseA_);
    courses->addWidget(courseB_);
    grid->addLayout(courses, 0, 1);
    grid->addWidget(idLabel_, 1, 0);
    grid->addWidget(userField_, 1, 1);
    grid->addWidget(passwordLabel_, 2, 0);
    grid->addWidget(passwordField_, 2, 1);
    // The card rows follow the account rows in the grid: i = 0 gives label number 1 in row 3, i =
    // 3 gives number 4 in row 6. Four fields of at most 4 characters make up the 16 the BitCash
    // guidance asks for.
    for (int i = 0; i < 4; ++i) {
        cardLabels_[i] = new QLabel(u8("カード番号%1：").arg(i + 1), this);
        cardLabels_[i]->setObjectName(QStringLiteral("lblBit%1").arg(i + 1));
        cardFields_[i] = new QLineEdit(this);
        cardFields_[i]->setObjectName(QStringLiteral("bit%1").arg(i + 1));
        cardFields_[i]->setMaxLength(4);
        grid->addWidget(cardLabels_[i], 3 + i, 0);
        grid->addWidget(cardFields_[i], 3 + i, 1);
        cardLabels_[i]->hide();
        cardFields_[i]->hide();
    }
    messageLabel_ = new QLabel(
        u8("選択した月額コースのログインに使用しているプロバイダのユーザーID・パスワードをご入力ください。"), this);
    messageLabel_->setObjectName(QStringLiteral("lblMes"));
    messageLabel_->setWordWrap(true);
    auto* note = new QLabel(securitySoftwareNote(), this);
    note->setWordWrap(true);
    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u8("プロバイダ："), this));
    top->addWidget(providerBox_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(grid);
    main->addWidget(messageLabel_);
    main->addWidget(note);
    main->addLayout(buttons);
    // The card rows are hidden at this point and do not count in the size hint. The size is not
    // fixed, so the window can grow when they appear.
    resize(sizeHint().expandedTo(QSize(380, 0)));
    centreOverParent(this);

    // Connected after the box is filled and reset, so the handler does not run during
    // construction.
    connect(providerBox_, &QComboBox::currentTextChanged, this, &FlatRateLoginDialog::providerChanged);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void FlatRateLoginDialog::providerChanged()
{
    const QString text = providerBox_->currentText();
    const bool bitCash = text == QLatin1String("BitCash");
    const bool noAccount = text == QLatin1String("WebMoney") || text == QLatin1String("OCN");
    // The casts give the list a single element type, which the loop needs to deduce it from both
    // labels and fields.
    for (QWidget* w : {static_cast<QWidget*>(idLabel_), static_cast<QWidget*>(passwordLabel_),
                       static_cast<QWidget*>(userField_), static_cast<QWidget*>(passwordField_)})
        w->setVisible(!bitCash);
    // For WebMoney and OCN the account fields stay visible but disabled. Text already typed is
    // kept and can be edited again after switching to a provider with an account.
    userField_->setEnabled(!noAccount);
    passwordField_->setEnabled(!noAccount);
    for (int i = 0; i < 4; ++i) {
        cardLabels_[i]->setVisible(bitCash);
        cardFields_[i]->setVisible(bitCash);
    }
    if (bitCash)
        messageLabel_->setText(u8("BitCashのひらがなIDを各行4文字ずつ計16文字ご入力ください。"));
    else if (noAccount)
        messageLabel_->setText(u8("WebMoney、OCN の場合はユーザーID・パスワードの設定は必要ありません。"));
    else
        messageLabel_->setText(
            u8("上記で選択した月額コースのログインに使用しているプロバイダのユーザーID・パスワードをご入力ください。"));
    // Fenwary is neither a card nor an accountless provider, so the general text has just been
    // set; it is replaced here.
    if (text == QLatin1String("Fenwary")) {
        messageLabel_->setText(u8("Fenwaryのログインに使用しているID・パスワードをご入力ください。"));
        okButton_->setEnabled(true);
    } else {
        // The text is empty only while nothing is selected, so choosing any provider enables OK,
        // whether or not the fields are filled.
        okButton_->setEnabled(!text.isEmpty());
    }
}

}  // namespace corvane::ui
