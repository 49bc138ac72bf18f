// The download feature through its real dialogs on the offscreen platform, against the
// fake data service: the data-menu entry and the proxy page follow the deployment; the
// notice, the login (a wrong password first, stored anyway), the download dialog's
// list, the purchase and the bought day loaded into the main window. The login's and
// the flat-rate form's own rules without a service.

#include "app/CredentialCipher.h"
#include "app/ui/MainWindow.h"
#include "app/ui/OptionsDialog.h"
#include "base/IniFile.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "base/ui/UserPrompt.h"
#include "download/ui/DataLoginDialog.h"
#include "download/ui/FlatRateLoginDialog.h"
#include "fixtures/FakeDataService.h"
#include "racedata/ArchiveLoading.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "ModalDriver.h"
#include "PromptRecorder.h"
#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test;

namespace {

using test::widgets::app;
using test::widgets::ModalDriver;
using test::widgets::PromptRecorder;

// Compares the whole text, mnemonic and trailing dots included, and gives null when nothing
// matches, so callers assert on the result before using it.
QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Members are destroyed in reverse order: the service goes before files_, the folder it serves,
// and both temporary folders outlast everything that works in them. Keep that order when adding
// members.
class DownloadDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        // The archives must be in the folder before the service is created on it. The two names
        // returned here are the rows the purchase test expects in the download list. A failed
        // assertion in SetUp keeps the test body from running.
        ASSERT_EQ(writeDayArchives(files_.path(), 21, 2), (QStringList{"hb261129.lzh", "mb261129.lzh"}));
        service_ = std::make_unique<FakeDataService>(FakeServiceOptions{.filesDir = files_.path()});
        ASSERT_TRUE(service_->started()) << service_->startError().toStdString();
    }

    // Also writes the deployment file it names, so it needs the started service from SetUp. The on
    // and off cases use separate file names, which lets one test ask for both.
    SessionOptions options(bool enabled) const
    {
        const QString deploy = root_.path()
                               + (enabled ? QStringLiteral("/deploy-on.ini") : QStringLiteral("/deploy-off.ini"));
        QFile f(deploy);
        // The text is certain to be on disk only once f is closed by its destructor at the return,
        // which is still before a caller can start a session with the result.
        if (f.open(QIODevice::WriteOnly))
            f.write(enabled ? service_->deployIni().toUtf8() : QByteArray("[DataService]\nEnabled=0\n"));
        // Every path lies under root_, so a test neither reads nor changes settings outside its
        // temporary folder.
        SessionOptions o;
        o.dataFolderOverride = root_.path() + QStringLiteral("/data/");
        o.programFolder = root_.path() + QStringLiteral("/bin/");
        o.configFolder = root_.path() + QStringLiteral("/config/");
        o.settingsStorePath = storePath();
        o.deploySettingsFiles = {deploy};
        return o;
    }
    QString storePath() const { return root_.path() + QStringLiteral("/config/QVP.ini"); }

    QTemporaryDir root_, files_;
    std::unique_ptr<FakeDataService> service_;
    PromptRecorder prompts_;
};

const QString kEntry = QString::fromUtf8("FenwaryOnLineからダウンロードして読み込む(&D)...");

}  // namespace

TEST_F(DownloadDialogsTest, EntryAndProxyPageAreShownOnlyWhereTheServiceIsEnabled)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "as delivered");
        MainWindow w(options(enabled));
        ASSERT_TRUE(w.start());
        QAction* entry = findAction(w.dataMenu(), kEntry);
        ASSERT_NE(entry, nullptr);
        // The entry is in the menu in both cases and only its visibility differs, which is why
        // finding it is asserted without regard to the flag.
        EXPECT_EQ(entry->isVisible(), enabled);
        OptionsDialog dialog(w.session().settings(), &w);
        EXPECT_EQ(dialog.pages()->isTabVisible(2), enabled);
        EXPECT_FALSE(dialog.pages()->isTabVisible(3));
        w.session().stop();
    }
    // The switch is static and so outlives the dialogs and the fixture. The loop ends with the
    // enabled case, and the page is turned off again for tests that run later in the same process.
    OptionsDialog::setProxyPageShown(false);
}

TEST_F(DownloadDialogsTest, WrongPasswordIsStoredAndTheBoughtDayIsLoaded)
{
    MainWindow w(options(true));
    ASSERT_TRUE(w.start());
    w.show();
    QAction* entry = findAction(w.dataMenu(), kEntry);
    ASSERT_NE(entry, nullptr);

    // Two answers for three prompts: the message about the failed login comes between these
    // questions and has no answer of its own listed here.
    prompts_.answers = {PromptAnswer::Yes, PromptAnswer::Yes};  // the notice, the total
    QStringList rowTexts;
    QString memberText;
    // Starts as true so that the check for false further down also fails when the download step
    // never ran.
    bool okEnabledBeforeTick = true;
    // The steps are passed to the driver's constructor and so exist before it does. They capture
    // this pointer by reference and see the address assigned just before the entry is triggered.
    ModalDriver* driverPtr = nullptr;
    QString storedAfterWrongPassword;
    // Builds one login step per password. The password is captured by value because the parameter
    // is gone when the step runs; the test's locals are captured by reference and outlive the
    // driver.
    const auto login = [&](const char* password) {
        return [&, password](QWidget* dialog) {
            // Read at the start of the second attempt, before its own password is typed, so the
            // value can only come from the failed first one.
            if (QLatin1String(password) == QLatin1String("gpass"))
                storedAfterWrongPassword = IniFile::open(storePath())
                                               .readString(QStringLiteral("Data"), QStringLiteral("Password"));
            auto* provider = dialog->findChild<QComboBox*>(QStringLiteral("cmbProvider"));
            provider->setCurrentIndex(0);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtID"))->setText(QStringLiteral("bguest"));
            dialog->findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QString::fromLatin1(password));
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            driverPtr->allowSameDialog();  // after a failure the same dialog is up again
        };
    };
    // The steps run in this order and are matched by dialog object name; the login stands twice
    // because the first attempt fails.
    ModalDriver driver({
        {QStringLiteral("frmNinsyo"), login("wrong")},
        {QStringLiteral("frmNinsyo"), login("gpass")},
        {QStringLiteral("frmDownload"),
         [&](QWidget* dialog) {
             memberText = dialog->findChild<QLabel*>(QStringLiteral("lblMember"))->text();
             auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("sListView1"));
             auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
             // Must be read before the loop ticks any row.
             okEnabledBeforeTick = ok->isEnabled();
             for (int i = 0; i < list->topLevelItemCount(); ++i) {
                 QTreeWidgetItem* item = list->topLevelItem(i);
                 rowTexts << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
                 // Ticking both rows gives 105 + 315 = 420, the total in the third prompt.
                 item->setCheckState(0, Qt::Checked);
             }
             dialog->findChild<QLineEdit*>(QStringLiteral("txtDir"))->setText(root_.path() + QStringLiteral("/wux"));
             ok->click();
         }},
    });
    driverPtr = &driver;
    // The modal dialogs run inside this call, so all captured values are ready when it returns.
    entry->trigger();

    EXPECT_EQ(driver.seen(), 3);
    // Stops the test before the indexing below can run past the list. The exact count is checked
    // afterwards, with the texts printed to show which prompt was extra.
    ASSERT_GE(prompts_.prompts.size(), 3);
    EXPECT_EQ(prompts_.prompts[0].text, QString::fromUtf8(kDownloadNoticeMessage));
    EXPECT_EQ(prompts_.prompts[1].text, u8("認証できませんでした。ユーザーIDとパスワードをお確かめください。"));
    EXPECT_EQ(
        prompts_.prompts[2].text,
        u8("チェックされたファイルの合計金額は420円(税込)になります。\r\n\r\nダウンロードしてもよろしいですか？"));
    EXPECT_EQ(prompts_.prompts.size(), 3) << prompts_.texts().join(u'\n').toStdString();
    // The store holds the password encrypted, so it is compared after decryption with the default
    // key.
    CredentialCipher cipher(QString::fromLatin1(kDefaultCredentialKeyText));
    EXPECT_EQ(cipher.decryptCredential(storedAfterWrongPassword), QStringLiteral("wrong"));
    EXPECT_EQ(memberText, u8("bguestはBIGLOBEゲストとして認証されています"));
    EXPECT_FALSE(okEnabledBeforeTick);
    EXPECT_EQ(rowTexts,
              (QStringList{u8("mb261129.lzh|コメント(出馬用)|105円"), u8("hb261129.lzh|出馬表+競走馬|315円")}));

    // The bought day (the lowest row, with its companion) is the loaded day.
    EXPECT_EQ(w.session().store().raceCount, 6);
    EXPECT_TRUE(QFileInfo::exists(root_.path() + QStringLiteral("/wux/mb261129.lzh")));
    // If the log can't be opened the text is empty, and the count below fails with 0 instead of 2.
    const QString log = sjis::decode([&] {
        QFile f(root_.path() + QStringLiteral("/data/kakin.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    EXPECT_EQ(log.count(QStringLiteral("bguest@BIGLOBE")), 2);
    // The dialog's close stored its folder and removed the settings file.
    EXPECT_FALSE(QFileInfo::exists(root_.path() + QStringLiteral("/data/settei.txt")));
    const IniFile store = IniFile::open(storePath());
    EXPECT_EQ(store.readString(QStringLiteral("Data"), QStringLiteral("Dir")), root_.path() + QStringLiteral("/wux"));
    EXPECT_EQ(store.readString(QStringLiteral("Data"), QStringLiteral("UserID")), QStringLiteral("bguest"));
    w.close();
}

TEST_F(DownloadDialogsTest, LoginKeepsOkDisabledUntilEveryValueIsThere)
{
    MainWindow w(options(true));
    ASSERT_TRUE(w.start());
    QString error;
    // Loaded before it is changed so that saving keeps the entries already there. The dialog is
    // created only after the save and must pick these values up.
    IniFile store(storePath());
    ASSERT_TRUE(store.load(&error));
    store.writeInteger(QStringLiteral("Data"), QStringLiteral("Provider"), 1);
    store.writeString(QStringLiteral("Data"), QStringLiteral("UserID"), QStringLiteral("nmember"));
    ASSERT_TRUE(store.save(&error));

    DataLoginDialog dialog(w.session(), {}, &w);
    auto* provider = dialog.findChild<QComboBox*>(QStringLiteral("cmbProvider"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    EXPECT_EQ(provider->currentText(), QStringLiteral("@nifty"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtID"))->text(), QStringLiteral("nmember"));
    // Provider and user ID are filled from the store, so the empty password alone holds the button
    // back.
    EXPECT_FALSE(ok->isEnabled());
    dialog.findChild<QLineEdit*>(QStringLiteral("txtPass"))->setText(QStringLiteral("x"));
    EXPECT_TRUE(ok->isEnabled());
    // Index -1 clears the selection while both text fields stay filled, so this isolates the
    // provider's part in the rule.
    provider->setCurrentIndex(-1);
    EXPECT_FALSE(ok->isEnabled());
    w.session().stop();
}

TEST_F(DownloadDialogsTest, FlatRateFormFollowsTheProvider)
{
    FlatRateLoginDialog dialog;
    auto* provider = dialog.findChild<QComboBox*>(QStringLiteral("cmbProvider"));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("lblMes"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("txtUserName"));
    auto* card = dialog.findChild<QLineEdit*>(QStringLiteral("bit1"));
    EXPECT_FALSE(ok->isEnabled());
    struct Case {
        // Shown and enabled are separate because they vary independently: BitCash hides the user
        // field but leaves it enabled, OCN shows it disabled.
        const char* provider;
        bool userShown, userEnabled, cardShown;
        const char* message;
    };
    const Case cases[] = {
        {"BitCash", false, true, true, "BitCashのひらがなIDを各行4文字ずつ計16文字ご入力ください。"},
        {"OCN", true, false, false, "WebMoney、OCN の場合はユーザーID・パスワードの設定は必要ありません。"},
        {"Fenwary", true, true, false, "Fenwaryのログインに使用しているID・パスワードをご入力ください。"},
        {"So-net", true, true, false,
         "上記で選択した月額コースのログインに使用しているプロバイダのユーザーID・パスワードをご入力ください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider);
        provider->setCurrentText(QString::fromUtf8(c.provider));
        // The dialog is never shown, so isVisible() would be false for every child. isHidden()
        // tells whether the field itself was hidden.
        EXPECT_EQ(!user->isHidden(), c.userShown);
        EXPECT_EQ(user->isEnabled(), c.userEnabled);
        EXPECT_EQ(!card->isHidden(), c.cardShown);
        EXPECT_EQ(message->text(), QString::fromUtf8(c.message));
        // No ID, password or card text is entered in any case, so choosing a provider is enough to
        // enable the button.
        EXPECT_TRUE(ok->isEnabled());
    }
}
