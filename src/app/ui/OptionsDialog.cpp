#include "app/ui/OptionsDialog.h"
#include "base/TextHelpers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::ui {
namespace {


QSpinBox* makeSpin(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    return spin;
}

QLineEdit* makeText(QWidget* parent, const char* name, bool secret = false)
{
    auto* text = new QLineEdit(parent);
    text->setObjectName(QString::fromLatin1(name));
    if (secret)
        text->setEchoMode(QLineEdit::Password);
    return text;
}

// A spin box shows its value brought into its range; a field the user left alone
// gives back the value it was filled with.
int spinValue(const QSpinBox* spin, int filled)
{
    const int shown = std::clamp(filled, spin->minimum(), spin->maximum());
    return spin->value() == shown ? filled : spin->value();
}

// A row of label, field and trailing label.
QHBoxLayout* row(QWidget* before, QWidget* field, QWidget* after = nullptr)
{
    auto* layout = new QHBoxLayout;
    if (before)
        layout->addWidget(before);
    layout->addWidget(field);
    if (after)
        layout->addWidget(after);
    layout->addStretch(1);
    return layout;
}

}  // namespace

OptionsDialog::OptionsDialog(const Settings& settings, QWidget* parent) : QDialog(parent), original_(settings)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(u8("オプション"));
    setModal(true);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcOption"));

    // データ読込の設定
    auto* data = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(data);
        layout->addWidget(new QLabel(u8("既存のファイルから読み込み時に最初に開くフォルダ："), data));
        txtDataDir_ = makeText(data, "txtDataDir");
        btnDataDir_ = new QToolButton(data);
        btnDataDir_->setObjectName(QStringLiteral("btnDataDir"));
        btnDataDir_->setText(QStringLiteral("..."));
        btnDataDir_->setToolTip(u8("フォルダを指定"));
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(txtDataDir_, 1);
        folderRow->addWidget(btnDataDir_);
        layout->addLayout(folderRow);
        speHistoryNum_ = makeSpin(data, "speHistoryNum", 0, 99);
        layout->addLayout(row(new QLabel(u8("読み込んだファイルの最大履歴表示数："), data), speHistoryNum_));
        layout->addStretch(1);
    }
    pages_->addTab(data, u8("データ読込の設定"));

    // 表示の設定
    auto* view = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(view);
        speKyuyoDays_ = makeSpin(view, "speKyuyoDays", 0, 9999);
        layout->addLayout(row(new QLabel(u8("前走から"), view), speKyuyoDays_,
                              new QLabel(u8("日以上間隔が空いたら休養明け扱い"), view)));
        speDBMax_ = makeSpin(view, "speDBMax", 1, 999);
        layout->addLayout(row(new QLabel(u8("全指数一覧画面の最大表示数："), view), speDBMax_,
                              new QLabel(u8("走前まで"), view)));
        chkDBResize_ = new QCheckBox(u8("全指数一覧画面を自動リサイズする"), view);
        chkDBResize_->setObjectName(QStringLiteral("chkDBResize"));
        layout->addWidget(chkDBResize_);
        lblDBWidth_ = new QLabel(u8("横幅の最大値(ピクセル)："), view);
        speDBWidth_ = makeSpin(view, "speDBWidth", 100, 9999);
        auto* widthRow = row(lblDBWidth_, speDBWidth_);
        widthRow->insertSpacing(0, 20);
        layout->addLayout(widthRow);
        layout->addStretch(1);
    }
    pages_->addTab(view, u8("表示の設定"));

    // プロキシサーバーの設定
    auto* proxy = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(proxy);
        auto* note = new QLabel(
            u8("プロキシサーバーの設定をしてください。(正常に接続できていれば設定する必要はありません)"), proxy);
        note->setWordWrap(true);
        layout->addWidget(note);
        auto* form = new QFormLayout;
        txtProxyServer_ = makeText(proxy, "txtProxyServer");
        speProxyPort_ = makeSpin(proxy, "speProxyPort", 0, 65535);
        form->addRow(u8("アドレス："), txtProxyServer_);
        form->addRow(u8("ポート："), speProxyPort_);
        layout->addLayout(form);
        auto* auth = new QGroupBox(u8("認証(必要な場合のみ)"), proxy);
        auto* authForm = new QFormLayout(auth);
        txtProxyUserID_ = makeText(auth, "txtProxyUserID");
        txtProxyPassword_ = makeText(auth, "txtProxyPassword", true);
        authForm->addRow(u8("ID："), txtProxyUserID_);
        authForm->addRow(u8("パスワード："), txtProxyPassword_);
        layout->addWidget(auth);
        layout->addStretch(1);
    }
    pages_->addTab(proxy, u8("プロキシサーバーの設定"));

    // IPATの設定
    auto* ipat = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(ipat);
        auto* form = new QFormLayout;
        txtIpatInetid_ = makeText(ipat, "txtIpatInetid");
        txtIpatId_ = makeText(ipat, "txtIpatId");
        txtIpatPass_ = makeText(ipat, "txtIpatPass", true);
        txtIpatPars_ = makeText(ipat, "txtIpatPars", true);
        form->addRow(u8("INET-ID："), txtIpatInetid_);
        form->addRow(u8("加入者番号："), txtIpatId_);
        form->addRow(u8("暗証番号："), txtIpatPass_);
        form->addRow(u8("P-ARS番号："), txtIpatPars_);
        layout->addLayout(form);
        speIpatWaitTime_ = makeSpin(ipat, "speIpatWaitTime", 0, 600000);
        layout->addLayout(row(new QLabel(u8("データ取得時の待ち時間："), ipat), speIpatWaitTime_,
                              new QLabel(u8("ミリ秒"), ipat)));
        chkIpatAutoTohyo_ = new QCheckBox(u8("IPAT自動投票を使用する"), ipat);
        chkIpatAutoTohyo_->setObjectName(QStringLiteral("chkIpatAutoTohyo"));
        layout->addWidget(chkIpatAutoTohyo_);
        layout->addStretch(1);
    }
    pages_->addTab(ipat, u8("IPATの設定"));
    pages_->setTabVisible(2, false);
    pages_->setTabVisible(3, false);
    pages_->setCurrentIndex(0);

    btnOK_ = new QPushButton(u8("&OK"), this);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(u8("キャンセル(&C)"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pages_);
    main->addLayout(buttons);

    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDataDir_, &QToolButton::clicked, this, &OptionsDialog::chooseDataFolder);
    connect(chkDBResize_, &QCheckBox::toggled, this, &OptionsDialog::updateWidthEnabled);

    fill(settings);
}

bool OptionsDialog::execute(Settings& settings, QWidget* parent)
{
    OptionsDialog dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.editedSettings();
    return true;
}

void OptionsDialog::fill(const Settings& s)
{
    txtDataDir_->setText(s.dataDir);
    speHistoryNum_->setValue(s.historyCount);
    speKyuyoDays_->setValue(s.restDays);
    speDBMax_->setValue(s.allIndexRuns);
    chkDBResize_->setChecked(s.autoResize);
    speDBWidth_->setValue(s.autoResizeMaxWidth);
    txtProxyServer_->setText(s.proxyServer);
    speProxyPort_->setValue(s.proxyPort);
    txtProxyUserID_->setText(s.proxyUserId);
    txtProxyPassword_->setText(s.proxyPassword);
    txtIpatInetid_->setText(s.ipatInetId);
    txtIpatId_->setText(s.ipatUserId);
    txtIpatPass_->setText(s.ipatPassword);
    txtIpatPars_->setText(s.ipatParsNumber);
    speIpatWaitTime_->setValue(s.ipatWaitTime);
    chkIpatAutoTohyo_->setChecked(s.ipatAutoVote);
    updateWidthEnabled();
}

Settings OptionsDialog::editedSettings() const
{
    Settings s = original_;
    s.dataDir = txtDataDir_->text();
    s.historyCount = spinValue(speHistoryNum_, original_.historyCount);
    s.restDays = spinValue(speKyuyoDays_, original_.restDays);
    s.allIndexRuns = spinValue(speDBMax_, original_.allIndexRuns);
    s.autoResize = chkDBResize_->isChecked();
    s.autoResizeMaxWidth = spinValue(speDBWidth_, original_.autoResizeMaxWidth);
    s.proxyServer = txtProxyServer_->text();
    s.proxyPort = spinValue(speProxyPort_, original_.proxyPort);
    s.proxyUserId = txtProxyUserID_->text();
    s.proxyPassword = txtProxyPassword_->text();
    s.ipatInetId = txtIpatInetid_->text();
    s.ipatUserId = txtIpatId_->text();
    s.ipatPassword = txtIpatPass_->text();
    s.ipatParsNumber = txtIpatPars_->text();
    s.ipatWaitTime = spinValue(speIpatWaitTime_, original_.ipatWaitTime);
    s.ipatAutoVote = chkIpatAutoTohyo_->isChecked();
    return s;
}

void OptionsDialog::chooseDataFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, u8("フォルダを選択してください"), txtDataDir_->text());
    if (!folder.isEmpty())
        txtDataDir_->setText(folder);
}

void OptionsDialog::updateWidthEnabled()
{
    const bool on = chkDBResize_->isChecked();
    lblDBWidth_->setEnabled(on);
    speDBWidth_->setEnabled(on);
}

}  // namespace corvane::ui
