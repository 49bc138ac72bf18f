/*
 * Builds a tabbed dialog that edits a set of program settings and hands them back as a whole. The
 * caller goes through execute, which constructs the dialog, runs it modally and overwrites the
 * caller's settings only when it was accepted. Inside, the constructor creates the pages and ends
 * with fill, which copies the settings into the fields; editedSettings later makes the opposite
 * trip. Two of the pages depend on class-wide flags that the main window sets from the deployment,
 * and these must be set before a dialog is constructed to have an effect on it.
 */
#include "app/ui/OptionsDialog.h"
#include "base/TextHelpers.h"
#include "racedata/RecentFiles.h"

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
    // The range has to be in place before fill sets a value: a new QSpinBox runs from 0 to 99 and
    // would cut a larger setting down to 99.
    spin->setRange(minimum, maximum);
    return spin;
}

QLineEdit* makeText(QWidget* parent, const char* name, bool secret = false)
{
    auto* text = new QLineEdit(parent);
    text->setObjectName(QString::fromLatin1(name));
    // Password echo masks only the display; text() still returns the characters typed, so
    // editedSettings reads these fields like the others.
    if (secret)
        text->setEchoMode(QLineEdit::Password);
    return text;
}

// A spin box shows its value brought into its range; a field the user left alone
// gives back the value it was filled with.
int spinValue(const QSpinBox* spin, int filled)
{
    // Repeats the clamping that setValue did in fill, to know what the box showed at the start.
    // With a range of 0 to 9999 and a stored 12000 the box shows 9999: left at 9999 it yields
    // 12000 again, changed to 90 it yields 90. An accepted dialog therefore doesn't alter an
    // out-of-range setting nobody touched.
    const int shown = std::clamp(filled, spin->minimum(), spin->maximum());
    return spin->value() == shown ? filled : spin->value();
}

// A row of label, field and trailing label.
QHBoxLayout* row(QWidget* before, QWidget* field, QWidget* after = nullptr)
{
    // The layout is created without a parent; the caller has to add it to a page's layout, which
    // then takes ownership.
    auto* layout = new QHBoxLayout;
    if (before)
        layout->addWidget(before);
    layout->addWidget(field);
    if (after)
        layout->addWidget(after);
    // The stretch takes up the spare width, so the field and its labels stay together at the left.
    layout->addStretch(1);
    return layout;
}

}  // namespace

// Widgets are created with a parent and are deleted with the dialog, so nothing here needs an
// explicit delete. The signals are connected before fill runs, and fill comes last because it
// writes to fields on all four pages.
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
        dataFolderField_ = makeText(data, "txtDataDir");
        dataFolderButton_ = new QToolButton(data);
        dataFolderButton_->setObjectName(QStringLiteral("btnDataDir"));
        dataFolderButton_->setText(QStringLiteral("..."));
        dataFolderButton_->setToolTip(u8("フォルダを指定"));
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(dataFolderField_, 1);
        folderRow->addWidget(dataFolderButton_);
        layout->addLayout(folderRow);
        // The limits are those of the recent-file list itself, so the box can't offer a length
        // outside them.
        historyCountSpin_ = makeSpin(data, "speHistoryNum", RecentFiles::kMinLength, RecentFiles::kMaxLength);
        layout->addLayout(row(new QLabel(u8("読み込んだファイルの最大履歴表示数："), data), historyCountSpin_));
        layout->addStretch(1);
    }
    pages_->addTab(data, u8("データ読込の設定"));

    // 表示の設定
    auto* view = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(view);
        restDaysSpin_ = makeSpin(view, "speKyuyoDays", 0, 9999);
        layout->addLayout(row(new QLabel(u8("前走から"), view), restDaysSpin_,
                              new QLabel(u8("日以上間隔が空いたら休養明け扱い"), view)));
        allIndexRunsSpin_ = makeSpin(view, "speDBMax", 1, 999);
        layout->addLayout(row(new QLabel(u8("全指数一覧画面の最大表示数："), view), allIndexRunsSpin_,
                              new QLabel(u8("走前まで"), view)));
        autoResizeCheck_ = new QCheckBox(u8("全指数一覧画面を自動リサイズする"), view);
        autoResizeCheck_->setObjectName(QStringLiteral("chkDBResize"));
        layout->addWidget(autoResizeCheck_);
        autoResizeWidthLabel_ = new QLabel(u8("横幅の最大値(ピクセル)："), view);
        autoResizeWidthSpin_ = makeSpin(view, "speDBWidth", 100, 9999);
        auto* widthRow = row(autoResizeWidthLabel_, autoResizeWidthSpin_);
        // Indents the row by 20 pixels to show that the width belongs to the check box above it.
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
        proxyServerField_ = makeText(proxy, "txtProxyServer");
        proxyPortSpin_ = makeSpin(proxy, "speProxyPort", 0, 65535);
        form->addRow(u8("アドレス："), proxyServerField_);
        form->addRow(u8("ポート："), proxyPortSpin_);
        layout->addLayout(form);
        auto* auth = new QGroupBox(u8("認証(必要な場合のみ)"), proxy);
        auto* authForm = new QFormLayout(auth);
        proxyUserField_ = makeText(auth, "txtProxyUserID");
        proxyPasswordField_ = makeText(auth, "txtProxyPassword", true);
        authForm->addRow(u8("ID："), proxyUserField_);
        authForm->addRow(u8("パスワード："), proxyPasswordField_);
        layout->addWidget(auth);
        layout->addStretch(1);
    }
    pages_->addTab(proxy, u8("プロキシサーバーの設定"));

    // IPATの設定
    auto* ipat = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(ipat);
        auto* form = new QFormLayout;
        ipatInetIdField_ = makeText(ipat, "txtIpatInetid");
        ipatUserIdField_ = makeText(ipat, "txtIpatId");
        ipatPasswordField_ = makeText(ipat, "txtIpatPass", true);
        ipatParsNumberField_ = makeText(ipat, "txtIpatPars", true);
        form->addRow(u8("INET-ID："), ipatInetIdField_);
        form->addRow(u8("加入者番号："), ipatUserIdField_);
        form->addRow(u8("暗証番号："), ipatPasswordField_);
        form->addRow(u8("P-ARS番号："), ipatParsNumberField_);
        layout->addLayout(form);
        // The upper limit of 600000 milliseconds is ten minutes.
        ipatWaitTimeSpin_ = makeSpin(ipat, "speIpatWaitTime", 0, 600000);
        layout->addLayout(row(new QLabel(u8("データ取得時の待ち時間："), ipat), ipatWaitTimeSpin_,
                              new QLabel(u8("ミリ秒"), ipat)));
        ipatAutoVoteCheck_ = new QCheckBox(u8("IPAT自動投票を使用する"), ipat);
        ipatAutoVoteCheck_->setObjectName(QStringLiteral("chkIpatAutoTohyo"));
        layout->addWidget(ipatAutoVoteCheck_);
        layout->addStretch(1);
    }
    pages_->addTab(ipat, u8("IPATの設定"));
    // The numbers 2 and 3 are positions in the order of the addTab calls above, counted from 0;
    // inserting or moving a page means changing them too. A hidden page keeps its fields, which
    // are still filled and read back, so its settings survive an accepted dialog unchanged.
    pages_->setTabVisible(2, proxyPageShown_);
    pages_->setTabVisible(3, ipatPageShown_);
    pages_->setCurrentIndex(0);

    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    // Makes Enter press OK when no other button has the focus.
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* main = new QVBoxLayout(this);
    main->addWidget(pages_);
    main->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(dataFolderButton_, &QToolButton::clicked, this, &OptionsDialog::chooseDataFolder);
    connect(autoResizeCheck_, &QCheckBox::toggled, this, &OptionsDialog::updateWidthEnabled);

    fill(settings);
}

// Read only in the constructor: a dialog already open keeps the pages it has, the next one follows
// the new value.
void OptionsDialog::setProxyPageShown(bool shown)
{
    proxyPageShown_ = shown;
}

void OptionsDialog::setIpatPageShown(bool shown)
{
    ipatPageShown_ = shown;
}

bool OptionsDialog::execute(Settings& settings, QWidget* parent)
{
    OptionsDialog dialog(settings, parent);
    // Cancel, Escape and closing the window all end in a result other than Accepted, and the
    // caller's settings stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.editedSettings();
    return true;
}

// The counterpart of editedSettings: a setting added to the dialog needs a line in both, otherwise
// it is shown but not saved, or overwritten with an empty field.
void OptionsDialog::fill(const Settings& s)
{
    dataFolderField_->setText(s.dataDir);
    historyCountSpin_->setValue(s.historyCount);
    restDaysSpin_->setValue(s.restDays);
    allIndexRunsSpin_->setValue(s.allIndexRuns);
    autoResizeCheck_->setChecked(s.autoResize);
    autoResizeWidthSpin_->setValue(s.autoResizeMaxWidth);
    proxyServerField_->setText(s.proxyServer);
    proxyPortSpin_->setValue(s.proxyPort);
    proxyUserField_->setText(s.proxyUserId);
    proxyPasswordField_->setText(s.proxyPassword);
    ipatInetIdField_->setText(s.ipatInetId);
    ipatUserIdField_->setText(s.ipatUserId);
    ipatPasswordField_->setText(s.ipatPassword);
    ipatParsNumberField_->setText(s.ipatParsNumber);
    ipatWaitTimeSpin_->setValue(s.ipatWaitTime);
    ipatAutoVoteCheck_->setChecked(s.ipatAutoVote);
    // Needed besides the toggled connection: the check box starts unchecked, so setting it to
    // false emits no signal and the width field would stay enabled.
    updateWidthEnabled();
}

Settings OptionsDialog::editedSettings() const
{
    // Starting from the settings the dialog was given carries along those it has no field for,
    // such as the window positions.
    Settings s = original_;
    s.dataDir = dataFolderField_->text();
    s.historyCount = spinValue(historyCountSpin_, original_.historyCount);
    s.restDays = spinValue(restDaysSpin_, original_.restDays);
    s.allIndexRuns = spinValue(allIndexRunsSpin_, original_.allIndexRuns);
    s.autoResize = autoResizeCheck_->isChecked();
    s.autoResizeMaxWidth = spinValue(autoResizeWidthSpin_, original_.autoResizeMaxWidth);
    s.proxyServer = proxyServerField_->text();
    s.proxyPort = spinValue(proxyPortSpin_, original_.proxyPort);
    s.proxyUserId = proxyUserField_->text();
    s.proxyPassword = proxyPasswordField_->text();
    s.ipatInetId = ipatInetIdField_->text();
    s.ipatUserId = ipatUserIdField_->text();
    s.ipatPassword = ipatPasswordField_->text();
    s.ipatParsNumber = ipatParsNumberField_->text();
    s.ipatWaitTime = spinValue(ipatWaitTimeSpin_, original_.ipatWaitTime);
    s.ipatAutoVote = ipatAutoVoteCheck_->isChecked();
    return s;
}

void OptionsDialog::chooseDataFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, u8("フォルダを選択してください"), dataFolderField_->text());
    // The result is empty when the folder choice is cancelled; the path in the field then stays.
    if (!folder.isEmpty())
        dataFolderField_->setText(folder);
}

// Disabling blocks input only: the width keeps its value and is still read by editedSettings, so
// it is there again when the box is next ticked.
void OptionsDialog::updateWidthEnabled()
{
    const bool on = autoResizeCheck_->isChecked();
    autoResizeWidthLabel_->setEnabled(on);
    autoResizeWidthSpin_->setEnabled(on);
}

}  // namespace corvane::ui
