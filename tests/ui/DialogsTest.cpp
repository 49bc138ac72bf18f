// The dialogs on the offscreen platform: the options dialog, the profile list and
// editor, the progress window. Message boxes, questions and beeps go to a recorder
// that answers the questions.

#include "analysis/ui/ProfileEditorDialog.h"
#include "analysis/ProfileFile.h"
#include "export/KmiFile.h"
#include "racedata/ArchiveLoading.h"
#include "base/TextHelpers.h"
#include "analysis/ui/ProfileListDialog.h"
#include "base/ui/UserPrompt.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/ProgressWindow.h"
#include "MessageLayout.h"
#include "PromptRecorder.h"
#include "base/ui/Skins.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>

#include "WidgetEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace corvane;
using namespace corvane::ui;

namespace {

using test::widgets::app;
using test::widgets::PromptRecorder;

// A double click as the window system delivers it: press, release, double click.
void doubleClick(QWidget* widget, QPoint at)
{
    // A mouse event carries its position twice, relative to the widget and on the screen, and both
    // have to name the same point.
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        // buttons() tells what is still held after the event: nothing after a release, the left
        // button after a press or a double click.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// Runs f on the modal dialog that exec() is about to show, then makes sure it ends.
template <typename Dialog>
void onModal(std::function<void(Dialog&)> f)
{
    // Call this before exec(): the timer fires in the event loop that exec() starts, when the
    // dialog is already the active modal widget. f is captured by value because onModal has
    // returned by then.
    QTimer::singleShot(0, [f] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            // A modal dialog of another kind is closed as well. Left open, it would keep exec()
            // from returning and the test would hang instead of fail.
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        f(*dialog);
        // f is expected to end the dialog itself. If it did not, the failure is recorded and the
        // dialog rejected, so that exec() returns all the same.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
}

// --- options dialog ------------------------------------------------------------------------

Settings filledSettings()
{
    Settings s;
    // The window position, the profile names and niftyWeather have no control in editEveryField.
    // They are set here so that the comparisons also show that the dialog passes such values
    // through unchanged.
    s.mainLeft = 12;
    s.profileNames = {u8("速攻")};
    s.dataDir = QStringLiteral("/data/wux");
    s.historyCount = 7;
    s.restDays = 90;
    s.allIndexRuns = 15;
    s.autoResize = false;
    s.autoResizeMaxWidth = 640;
    s.proxyServer = QStringLiteral("proxy.example");
    s.proxyPort = 8080;
    s.proxyUserId = QStringLiteral("puser");
    s.proxyPassword = QStringLiteral("ppass");
    s.ipatInetId = QStringLiteral("INET1234");
    s.ipatUserId = QStringLiteral("12345678");
    s.ipatPassword = QStringLiteral("9876");
    s.ipatParsNumber = QStringLiteral("5555");
    s.ipatWaitTime = 10'000'000;  // beyond the field's range: kept as it was
    s.ipatAutoVote = true;
    s.niftyWeather = true;
    return s;
}

// Sets every control of the dialog to the values of to.
void editEveryField(OptionsDialog& dialog, const Settings& to)
{
    // The assertion in each of these helpers returns from the lambda only. A missing control is
    // reported by name, the null pointer is not used, and the remaining fields are still set.
    auto text = [&](const char* name, const QString& value) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setText(value);
    };
    auto spin = [&](const char* name, int value) {
        auto* field = dialog.findChild<QSpinBox*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setValue(value);
    };
    auto box = [&](const char* name, bool value) {
        auto* field = dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setChecked(value);
    };
    text("txtDataDir", to.dataDir);
    spin("speHistoryNum", to.historyCount);
    spin("speKyuyoDays", to.restDays);
    spin("speDBMax", to.allIndexRuns);
    box("chkDBResize", to.autoResize);
    spin("speDBWidth", to.autoResizeMaxWidth);
    text("txtProxyServer", to.proxyServer);
    spin("speProxyPort", to.proxyPort);
    text("txtProxyUserID", to.proxyUserId);
    text("txtProxyPassword", to.proxyPassword);
    text("txtIpatInetid", to.ipatInetId);
    text("txtIpatId", to.ipatUserId);
    text("txtIpatPass", to.ipatPassword);
    text("txtIpatPars", to.ipatParsNumber);
    spin("speIpatWaitTime", to.ipatWaitTime);
    box("chkIpatAutoTohyo", to.ipatAutoVote);
}

Settings editedSettings()
{
    // Starts from the filled values and replaces just those that have a control, so the rest must
    // come back from the dialog as they went in.
    Settings e = filledSettings();
    e.dataDir = QStringLiteral("/elsewhere");
    e.historyCount = 3;
    e.restDays = 60;
    e.allIndexRuns = 30;
    e.autoResize = true;
    e.autoResizeMaxWidth = 1024;
    e.proxyServer = QStringLiteral("other.proxy");
    e.proxyPort = 3128;
    e.proxyUserId = QStringLiteral("u2");
    e.proxyPassword = QStringLiteral("p2");
    e.ipatInetId = QStringLiteral("INET9999");
    e.ipatUserId = QStringLiteral("87654321");
    e.ipatPassword = QStringLiteral("1111");
    e.ipatParsNumber = QStringLiteral("2222");
    e.ipatWaitTime = 500;
    e.ipatAutoVote = false;
    return e;
}

}  // namespace

TEST(OptionDialog, FourPagesTheLastTwoHidden)
{
    app();
    OptionsDialog dialog(filledSettings());
    EXPECT_EQ(dialog.windowTitle(), u8("オプション"));
    ASSERT_EQ(dialog.pages()->count(), 4);
    const QStringList captions{u8("データ読込の設定"), u8("表示の設定"), u8("プロキシサーバーの設定"), u8("IPATの設定")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dialog.pages()->tabText(i), captions[i]);
        // Only pages 0 and 1 are visible. The other two are still built, which lets their fields
        // be found and their values survive.
        EXPECT_EQ(dialog.pages()->isTabVisible(i), i < 2) << i;
    }
    auto* folder = dialog.findChild<QWidget*>(QStringLiteral("btnDataDir"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->toolTip(), u8("フォルダを指定"));
}

TEST(OptionDialog, OkCopiesEveryFieldBackCancelChangesNothing)
{
    app();
    // Untouched, every field (hidden pages included) comes back as it was filled.
    EXPECT_EQ(OptionsDialog(filledSettings()).editedSettings(), filledSettings());

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Settings settings = filledSettings();
        // Queued before execute() is called, which blocks until the dialog ends. The edits are the
        // same in both passes, so only the button pressed makes the difference.
        onModal<OptionsDialog>([ok](OptionsDialog& dialog) {
            editEveryField(dialog, editedSettings());
            const char* button = ok ? "btnOK" : "btnCancel";
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        EXPECT_EQ(OptionsDialog::execute(settings), ok);
        // On Cancel the caller's settings must equal the filled ones although every control had
        // been changed, so the dialog may not write to them before OK.
        EXPECT_EQ(settings, ok ? editedSettings() : filledSettings());
    }
}

TEST(OptionDialog, HistoryLengthOffersOneToAHundred)
{
    app();
    OptionsDialog dialog(filledSettings());
    auto* history = dialog.findChild<QSpinBox*>(QStringLiteral("speHistoryNum"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(std::make_pair(history->minimum(), history->maximum()), std::make_pair(1, 100));
    history->setValue(100);
    // The upper end must come back as 100, which shows that the value is not cut again on its way
    // into the settings.
    EXPECT_EQ(dialog.editedSettings().historyCount, 100);
}

TEST(OptionDialog, WidthFieldEnabledOnlyWhileResizeIsTicked)
{
    app();
    OptionsDialog dialog(filledSettings());  // autoResize false
    auto* resize = dialog.findChild<QCheckBox*>(QStringLiteral("chkDBResize"));
    auto* width = dialog.findChild<QSpinBox*>(QStringLiteral("speDBWidth"));
    ASSERT_TRUE(resize && width);
    EXPECT_FALSE(width->isEnabled());
    // Each click flips the box, which starts unticked: the first one enables the width field and
    // the second disables it again.
    resize->click();
    EXPECT_TRUE(width->isEnabled());
    resize->click();
    EXPECT_FALSE(width->isEnabled());
}

// --- profile editor and list -----------------------------------------------------------------

namespace {

class ProfileWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(root.isValid());
        // The folder name ends in a slash, as the data folders in the other window tests do.
        dataFolder = root.path() + "/";
        for (const char* name : {"先行", "差し", "速攻"}) {
            ProfileEditorValues v = newProfileEditorValues();
            v.name = u8(name);
            // 40 is the mark of the files written here. A test that reads 40 back knows the file
            // was left as it was, or that an editor was filled from it.
            v.exceptionValue = 40;
            ASSERT_TRUE(writeProfile(dataFolder, v));
        }
        // 差し, at index 1, is the marked profile, so deleting it and deleting another one are
        // different cases in the tests below.
        menu = ProfileMenu::load({u8("先行"), u8("差し"), u8("速攻")}, u8("差し"), dataFolder);
        ASSERT_EQ(menu.entries().size(), 3);
    }

    // Looks at the disk and not at a list, because a profile can be gone from the list while its
    // file still exists.
    bool fileExists(const QString& name) const { return QFileInfo::exists(profileFilePath(dataFolder, name)); }

    QTemporaryDir root;
    QString dataFolder;
    ProfileMenu menu;
    PromptRecorder prompts;
};

// ticked decides whether the distribution rule is switched on. The weights are set either way, so
// their sum can be tested with the rule off.
ProfileEditorValues weights(const QString& name, std::array<int, 5> distri, bool ticked = false)
{
    ProfileEditorValues v = newProfileEditorValues();
    v.name = name;
    v.distri = distri;
    v.distribution = ticked;
    return v;
}

}  // namespace

TEST_F(ProfileWindows, EditorRefusalsKeepItOpenWithItsContents)
{
    const QString weightRule = u8("重み付けの％の合計は、ちょうど100になるように指定する必要があります。");
    // The weights must add up to 100 even while the rule is off: 5+10+20+30+30 is 95 and refused,
    // 10+10+20+30+30 is 100 and saved. Spaces around the reserved name do not get it past the
    // check.
    struct Case {
        ProfileEditorValues values;
        QString message;  // empty: saved
    } cases[] = {
        {weights(u8("標準"), {20, 20, 20, 20, 20}),
         u8("「標準」を名称として使用することはできません。他の名称に変更してください。")},
        {weights(u8(" 標準 "), {20, 20, 20, 20, 20}),
         u8("「標準」を名称として使用することはできません。他の名称に変更してください。")},
        {weights(u8("a;b"), {20, 20, 20, 20, 20}), u8("名称に「；」を含むことはできません。他の名称に変更してください。")},
        {weights(u8("追込"), {5, 10, 20, 30, 30}), weightRule},  // 95, the rule not ticked
        {weights(u8("追込"), {5, 10, 20, 30, 30}, true), weightRule},
        {weights(u8("追込"), {10, 10, 20, 30, 30}), {}},
    };
    // The case that saves has to stay last. The two refused cases before it use the same name and
    // expect no file, which a profile saved earlier would contradict.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.name.toStdString());
        prompts.prompts.clear();
        ProfileListEditor list(menu, dataFolder);
        ProfileEditorDialog editor(list, ProfileEditorMode::New, c.values);
        // The editor has to be shown first, since its visibility after the click is what tells a
        // refusal from a closed dialog.
        editor.show();
        editor.okButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.texts().isEmpty());
            EXPECT_EQ(editor.result(), QDialog::Accepted);
            EXPECT_TRUE(fileExists(c.values.name));
            EXPECT_EQ(list.selectedName(), c.values.name);
        } else {
            EXPECT_EQ(prompts.texts(), QStringList{c.message});
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.values(), c.values);
            // A refused profile must leave no trace: the list is the one the editor was opened
            // with and nothing was written to disk.
            EXPECT_EQ(list.entries(), menu.entries());
            EXPECT_FALSE(fileExists(c.values.name));
        }
    }
}

TEST_F(ProfileWindows, EditorOkNeedsANameAndFieldsFollowTheirBoxes)
{
    ProfileListEditor list(menu, dataFolder);
    ProfileEditorDialog editor(list, ProfileEditorMode::New, newProfileEditorValues());
    EXPECT_EQ(editor.windowTitle(), u8("ユーザーカスタマイズ"));
    // A new profile has an empty name. The button follows the field at every change, so clearing
    // the name disables it again.
    EXPECT_FALSE(editor.okButton()->isEnabled());
    editor.nameField()->setText(QStringLiteral("x"));
    EXPECT_TRUE(editor.okButton()->isEnabled());
    editor.nameField()->clear();
    EXPECT_FALSE(editor.okButton()->isEnabled());

    for (ProfileOption o : {ProfileOption::Distribution, ProfileOption::Distance, ProfileOption::Interval,
                            ProfileOption::Training, ProfileOption::Exception}) {
        SCOPED_TRACE(static_cast<int>(o));
        QWidget* fields = editor.valueFields(o);
        ASSERT_NE(fields, nullptr);
        EXPECT_FALSE(fields->isEnabled());
        // The box is clicked twice, which leaves it unticked before the next option's turn. Left
        // ticked, Distribution would conflict with Distance and a message would appear.
        editor.optionBox(o)->click();
        EXPECT_TRUE(fields->isEnabled());
        editor.optionBox(o)->click();
        EXPECT_FALSE(fields->isEnabled());
    }
    // An option without value fields gives a null pointer, so a caller has to test the result, as
    // the exclusive-options test does.
    EXPECT_EQ(editor.valueFields(ProfileOption::Course), nullptr);
    EXPECT_TRUE(prompts.texts().isEmpty());  // each box alone conflicts with nothing
}

TEST_F(ProfileWindows, EditorSameNameQuestion)
{
    // Cancel comes first, because the Yes pass overwrites the file: after it the stored value
    // would be 75 and no longer the 40 that the Cancel pass looks for.
    for (const PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Yes}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "Cancel");
        prompts.prompts.clear();
        prompts.answers = {answer};
        ProfileListEditor list(menu, dataFolder);
        ProfileEditorValues v = weights(u8("差し"), {20, 20, 20, 20, 20});
        // The two passes try to store different values, so a 90 on disk could only come from a
        // Cancel that wrote anyway.
        v.exceptionValue = answer == PromptAnswer::Yes ? 75 : 90;
        ProfileEditorDialog editor(list, ProfileEditorMode::New, v);
        editor.show();
        editor.okButton()->click();
        ASSERT_EQ(prompts.prompts.size(), 1);
        EXPECT_EQ(prompts.prompts[0].kind, UserPrompt::Kind::Question);
        EXPECT_EQ(prompts.prompts[0].text, u8("同名のカスタマイズが存在します。上書きしてもよろしいですか？"));
        const int stored = readProfileEditorValues(dataFolder, u8("差し")).exceptionValue;
        if (answer == PromptAnswer::Yes) {
            EXPECT_EQ(editor.result(), QDialog::Accepted);
            EXPECT_EQ(stored, 75);
            EXPECT_EQ(list.entries(), menu.entries());  // kept in its place
            // Overwriting neither adds an entry nor moves one: the profile keeps index 1 and is
            // selected there.
            EXPECT_EQ(list.selected(), 1);
        } else {
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(stored, 40);
        }
    }
}

TEST_F(ProfileWindows, EditorExclusiveOptionsUntickTheBoxJustTicked)
{
    using O = ProfileOption;
    // The box ticked second is the one that gives way, so Exception and MaxValue are tried in both
    // orders. The last two cases are pairs that may be ticked together.
    struct Case {
        O first, second;
        bool conflict;
    } cases[] = {
        {O::Exception, O::MaxValue, true},
        {O::MaxValue, O::Exception, true},
        {O::Distance, O::Distribution, true},
        {O::Distribution, O::Exception, false},
        {O::MaxValue, O::Training, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.second));
        prompts.prompts.clear();
        ProfileListEditor list(menu, dataFolder);
        ProfileEditorDialog editor(list, ProfileEditorMode::New, newProfileEditorValues());
        // The first click meets no other ticked box and so must raise no message; the one message
        // expected below belongs to the second click.
        editor.optionBox(c.first)->click();
        editor.optionBox(c.second)->click();
        EXPECT_TRUE(editor.optionBox(c.first)->isChecked());
        EXPECT_EQ(editor.optionBox(c.second)->isChecked(), !c.conflict);
        if (c.conflict)
            EXPECT_EQ(prompts.texts(), QStringList{exclusiveOptionMessage({c.first, c.second}, c.second)});
        else
            EXPECT_TRUE(prompts.texts().isEmpty());
        // The value fields have to follow the final state of the box. After a conflict it is
        // unticked again, so they must not stay enabled from the moment it was ticked.
        if (QWidget* fields = editor.valueFields(c.second)) {
            EXPECT_EQ(fields->isEnabled(), !c.conflict);
        }
    }
    // best value while the exclusion is ticked names the exclusion
    ProfileListEditor list(menu, dataFolder);
    ProfileEditorDialog editor(list, ProfileEditorMode::New, newProfileEditorValues());
    prompts.prompts.clear();
    editor.optionBox(O::Exception)->click();
    editor.optionBox(O::MaxValue)->click();
    ASSERT_EQ(prompts.texts().size(), 1);
    // Compared with literal text here, because the loop takes its expected message from the same
    // function and would not notice it naming the wrong option.
    EXPECT_TRUE(prompts.texts()[0].contains(u8("「1走だけ極端に低い指数がある場合、その指数を除外して総合指数を算出」")));
    EXPECT_FALSE(editor.optionBox(O::MaxValue)->isChecked());
}

TEST_F(ProfileWindows, ListButtonsFollowTheSelectionAndMovesBeepAtTheEnds)
{
    ProfileListDialog window(menu, dataFolder);
    EXPECT_EQ(window.windowTitle(), u8("ユーザーカスタマイズ"));
    ASSERT_EQ(window.listBox()->count(), 3);
    auto buttonsEnabled = [&] {
        return window.editButton()->isEnabled() && window.deleteButton()->isEnabled() && window.upButton()->isEnabled()
               && window.downButton()->isEnabled();
    };
    // With no row selected there is nothing to edit, delete or move, so these four are off and
    // only the button for a new profile works.
    EXPECT_FALSE(window.editButton()->isEnabled() || window.deleteButton()->isEnabled()
                 || window.upButton()->isEnabled() || window.downButton()->isEnabled());
    EXPECT_TRUE(window.newButton()->isEnabled());

    window.listBox()->setCurrentRow(0);
    EXPECT_TRUE(buttonsEnabled());
    window.upButton()->click();  // first: beep, nothing moves
    EXPECT_EQ(prompts.count(UserPrompt::Kind::Beep), 1);
    // Two moves carry 先行 from row 0 to row 2: first 差し, 先行, 速攻, then 差し, 速攻, 先行. The selection
    // goes along with the entry, which is why the second click moves the same one.
    window.downButton()->click();
    window.downButton()->click();
    EXPECT_EQ(window.list().entries(), (QStringList{u8("差し"), u8("速攻"), u8("先行")}));
    EXPECT_EQ(window.listBox()->currentRow(), 2);
    EXPECT_EQ(window.listBox()->currentItem()->text(), u8("先行"));
    window.downButton()->click();  // last: beep
    EXPECT_EQ(prompts.count(UserPrompt::Kind::Beep), 2);
    // A move that is possible makes no sound, so the count stays at the two beeps from the ends of
    // the list.
    window.upButton()->click();
    EXPECT_EQ(window.list().entries(), (QStringList{u8("差し"), u8("先行"), u8("速攻")}));
    EXPECT_EQ(prompts.count(UserPrompt::Kind::Beep), 2);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST_F(ProfileWindows, ListDeleteAsksAndCloseAppliesTheMarkedProfile)
{
    ProfileListDialog window(menu, dataFolder);
    QStringList applied;
    QObject::connect(&window, &ProfileListDialog::profileToApply, [&](const QString& name) { applied << name; });
    window.listBox()->setCurrentRow(1);  // 差し, the marked one
    // The answers are used in order: the first click on delete is cancelled and leaves three
    // entries, the second is confirmed.
    prompts.answers = {PromptAnswer::Cancel, PromptAnswer::Yes};
    window.deleteButton()->click();
    EXPECT_EQ(window.list().entries().size(), 3);
    window.deleteButton()->click();
    EXPECT_EQ(prompts.texts(), (QStringList{profileDeleteQuestion(), profileDeleteQuestion()}));
    EXPECT_EQ(window.list().entries(), (QStringList{u8("先行"), u8("速攻")}));
    EXPECT_EQ(window.listBox()->count(), 2);
    EXPECT_FALSE(window.deleteButton()->isEnabled());  // nothing selected
    EXPECT_TRUE(fileExists(u8("差し")));             // until 閉じる

    // Only closing with this button makes the deletion final. The marked profile is gone from the
    // list, so the mark falls back to the standard one, and that name is sent out to be applied.
    window.closeButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(applied, QStringList{u8("標準")});
    EXPECT_EQ(window.appliedProfile(), u8("標準"));
    EXPECT_EQ(window.menu().entries(), (QStringList{u8("先行"), u8("速攻")}));
    EXPECT_EQ(window.menu().marked(), u8("標準"));
    EXPECT_FALSE(fileExists(u8("差し")));
}

TEST_F(ProfileWindows, ExecuteChangesTheMenuOnlyThroughClose)
{
    // The pass without the button comes first: it must leave the file of 先行 in place, while the
    // second pass removes it for good.
    for (const bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "閉じる" : "other close");
        // Each pass gets its own copy, so the fixture's menu stays the reference for an unchanged
        // one.
        ProfileMenu shown = menu;
        prompts.answers = {PromptAnswer::Yes};
        onModal<ProfileListDialog>([closeButton](ProfileListDialog& window) {
            window.listBox()->setCurrentRow(0);
            window.deleteButton()->click();
            if (closeButton)
                window.closeButton()->click();
            else
                window.reject();  // Escape, the window frame's close box
        });
        // The result is empty when the window was left any other way. Through the button it names
        // the marked profile, here still 差し, because the deleted 先行 was not the marked one.
        const std::optional<QString> applied = ProfileListDialog::execute(shown, dataFolder);
        if (closeButton) {
            EXPECT_EQ(applied, u8("差し"));
            EXPECT_EQ(shown.entries(), (QStringList{u8("差し"), u8("速攻")}));
            EXPECT_FALSE(fileExists(u8("先行")));
        } else {
            EXPECT_FALSE(applied.has_value());
            EXPECT_EQ(shown.entries(), menu.entries());
            EXPECT_EQ(shown.marked(), u8("差し"));
            EXPECT_TRUE(fileExists(u8("先行")));
        }
    }
}

TEST_F(ProfileWindows, ListNewAndDoubleClickOpenTheEditor)
{
    ProfileListDialog window(menu, dataFolder);
    window.show();
    QList<std::pair<ProfileEditorMode, QString>> opened;
    // Stands in for running the editor modally: it fills in the name and presses OK at once, so no
    // event loop is needed. Its return value tells the list window whether the editor was
    // accepted.
    window.setEditorRunner([&](ProfileEditorDialog& editor) {
        // Recorded before the name is changed, to show what the editor was opened with: nothing
        // for a new profile, the entry's name for an edit.
        opened.append({editor.mode(), editor.values().name});
        if (editor.mode() == ProfileEditorMode::New)
            editor.nameField()->setText(u8("逃げ"));
        else
            editor.nameField()->setText(editor.values().name + u8("改"));
        editor.okButton()->click();
        return editor.result();
    });

    window.newButton()->click();
    EXPECT_EQ(window.list().entries().last(), u8("逃げ"));
    EXPECT_EQ(window.listBox()->currentItem()->text(), u8("逃げ"));
    EXPECT_TRUE(fileExists(u8("逃げ")));

    QListWidget* box = window.listBox();
    // The rectangle is in viewport coordinates and item views take their mouse events on the
    // viewport, so the double click is sent there and not to the list box.
    const QRect rect = box->visualItemRect(box->item(2));
    doubleClick(box->viewport(), rect.center());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], std::make_pair(ProfileEditorMode::New, QString()));
    EXPECT_EQ(opened[1], std::make_pair(ProfileEditorMode::Edit, u8("速攻")));
    // Renaming keeps the place: 速攻改 stands at index 2 where 速攻 was, and the new 逃げ stays at the
    // end.
    EXPECT_EQ(window.list().entries(), (QStringList{u8("先行"), u8("差し"), u8("速攻改"), u8("逃げ")}));
    EXPECT_EQ(box->currentRow(), 2);
    // The value 40 was not set in this test, so it can only have come from the file of the profile
    // under its old name.
    EXPECT_EQ(readProfileEditorValues(dataFolder, u8("速攻改")).exceptionValue, 40);  // loaded from its file
}

// --- progress window ---------------------------------------------------------------------------

TEST(ProgressWindow, CancelButtonSetsTheFlagAndTheMainWindowComesBack)
{
    app();
    QWidget mainWindow;
    // Minimised on purpose, so that the checks at the end show the window being restored and not
    // merely shown again.
    mainWindow.showMinimized();
    ProgressWindow* progress = ProgressWindow::openFor(&mainWindow);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(ProgressWindow::current(), progress);
    EXPECT_EQ(ProgressWindow::openFor(&mainWindow), progress);  // one at a time
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(progress->isModal());
    // The main window is hidden while the progress window is open. Its coming back belongs to
    // closing the progress window, which is tested last.
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Corvane Prime"));
    EXPECT_EQ(progress->abortButton()->text(), u8("中止する(&A)"));

    int clicked = 0;
    QObject::connect(progress, &ProgressWindow::cancelClicked, [&] { ++clicked; });
    // A bulk loop through the Progress interface: the click arrives while it lets
    // pending events run.
    Progress& bulk = *progress;
    // A timer of zero does not fire at once but when events are next handled, so the click reaches
    // the window from inside processEvents(), as a user's would.
    QTimer::singleShot(0, progress->abortButton(), &QPushButton::click);
    int items = 0;
    // The limit of 1000 ends the loop even if the click is never delivered, and the check after it
    // then fails instead of hanging. The remainder by 101 keeps the percentage within 0..100.
    while (!bulk.cancelRequested() && items < 1000) {
        bulk.setProgress(items % 101, QStringLiteral("item"));
        bulk.processEvents();
        ++items;
    }
    EXPECT_TRUE(bulk.cancelRequested());
    EXPECT_EQ(clicked, 1);
    // Values outside 0..100 are brought to the nearer end: -1 shows as 0 and 150 as 100.
    bulk.setProgress(-1, {});
    EXPECT_EQ(progress->percent(), 0);
    bulk.setProgress(150, {});
    EXPECT_EQ(progress->percent(), 100);

    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching freed memory.
    QPointer<ProgressWindow> watched(progress);
    progress->close();
    // Deferred deletions wait for an event loop, and none is running here, so they are carried out
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());  // closing frees it
    EXPECT_EQ(ProgressWindow::current(), nullptr);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(mainWindow.isMinimized());
}

// The gauge draws its percentage in the skin's one text colour over the trough and over
// the chunk alike (the style sheet gives it a border, so Qt does not switch colours over
// the chunk): the text must read against the trough's colour and every stop of the
// chunk's gradient, with the WCAG contrast of at least 4.5 : 1.
namespace {

// The body of the rule whose selector line is exactly `selector`.
QString ruleBody(const QString& sheet, const QString& selector)
{
    // The line break before and the brace after make the selector match as a whole, so
    // QProgressBar does not find QProgressBar::chunk. A rule on the very first line of the sheet
    // would not be found.
    const qsizetype start = sheet.indexOf(QLatin1Char('\n') + selector + QStringLiteral(" {"));
    if (start < 0)
        return {};
    const qsizetype open = sheet.indexOf(QLatin1Char('{'), start);
    // The text strictly between the braces: with the opening one at 10 and the closing one at 25,
    // the 14 characters from position 11.
    return sheet.mid(open + 1, sheet.indexOf(QLatin1Char('}'), open) - open - 1);
}

// The #rrggbb colours of a property of a rule body (several for a gradient).
QList<QColor> propertyColours(const QString& body, const QString& property)
{
    QList<QColor> colours;
    // The character required before the property keeps color from matching inside
    // background-color, and the colon after it keeps background from matching there too. The value
    // must end in a semicolon and may run over several lines.
    const QRegularExpression declaration(QStringLiteral("(?:^|[;\\s])") + property + QStringLiteral("\\s*:([^;]*);"));
    const QRegularExpressionMatch m = declaration.match(body);
    if (!m.hasMatch())
        return colours;
    // Only six-digit colours are collected. One written as a name or as rgb() is left out, and the
    // size checks in the test then fail rather than pass over it.
    const QRegularExpression hex(QStringLiteral("#[0-9a-fA-F]{6}"));
    for (auto it = hex.globalMatch(m.captured(1)); it.hasNext();)
        colours << QColor(it.next().captured(0));
    return colours;
}

double relativeLuminance(const QColor& c)
{
    // Undoes the sRGB transfer curve, which is a straight line up to 0.04045 and a power above it,
    // because luminance has to be summed from linear light. The three weights below add up to 1,
    // so white gives 1 and black 0.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(ProgressWindow, GaugeTextReadsOnTroughAndChunkOfEverySkin)
{
    app();
    // The formula itself: black on white is 21 : 1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);

    for (int skin = 0; skin < kSkinCount; ++skin) {
        SCOPED_TRACE(skinFileStem(skin).toStdString());
        const QString sheet = skinStyleSheet(skin);
        ASSERT_FALSE(sheet.isEmpty());
        const QList<QColor> text = propertyColours(ruleBody(sheet, QStringLiteral("QProgressBar")),
                                                   QStringLiteral("color"));
        // Exactly one text colour and one trough colour are required, since an empty list would
        // let the contrast loop below pass without testing that colour.
        ASSERT_EQ(text.size(), 1);
        QList<QColor> grounds = propertyColours(ruleBody(sheet, QStringLiteral("QProgressBar")),
                                                QStringLiteral("background"));
        ASSERT_EQ(grounds.size(), 1);
        const QList<QColor> chunk = propertyColours(ruleBody(sheet, QStringLiteral("QProgressBar::chunk")),
                                                    QStringLiteral("background"));
        ASSERT_FALSE(chunk.isEmpty());
        grounds << chunk;
        for (const QColor& ground : grounds)
            EXPECT_GE(contrastRatio(text.front(), ground), 4.5)
                << text.front().name().toStdString() << " on " << ground.name().toStdString();

        // The colour read is the one the gauge of the progress window wears.
        qApp->setStyleSheet(sheet);
        ProgressWindow window;
        auto* gauge = window.findChild<QProgressBar*>(QStringLiteral("gauProgress"));
        ASSERT_NE(gauge, nullptr);
        // The window is not shown in this test, and a style sheet reaches a widget's palette only
        // when it is polished, so that is asked for explicitly.
        window.ensurePolished();
        gauge->ensurePolished();
        EXPECT_EQ(gauge->palette().color(QPalette::Text), text.front());
        // The style sheet belongs to the whole application, which later tests share, so it is
        // taken off again.
        qApp->setStyleSheet(QString());
    }
}

// --- message boxes ---------------------------------------------------------------------------

// Every long message, as its box shows it at the default size (MessageLayout.h).
TEST(MessageBox, LongMessagesBreakOnlyBetweenWords)
{
    app();
    // The path ends in thirty letters with nothing to break at, and a space in a folder name gives
    // the earlier part a tempting place to break.
    const QString longPath = QStringLiteral("/home/user/.local/share/Corvane Prime/WUX/2026/11/") + QString(30, u'x');
    const QStringList messages = {
        QString::fromUtf8(kDownloadNoticeMessage),
        QString::fromUtf8(kKmiNothingToOutput),
        QString::fromUtf8(kBulkKmiNeedsAllPanels),
        exclusiveOptionMessage({ProfileOption::Distribution, ProfileOption::Distance, ProfileOption::Course,
                                ProfileOption::Exception},
                               ProfileOption::MaxValue),
        exclusiveOptionMessage({ProfileOption::MaxValue}, ProfileOption::Exception),
        u8("重み付けの％の合計は、ちょうど100になるように指定する必要があります。"),
        u8("同名のカスタマイズが存在します。上書きしてもよろしいですか？"),
        u8("同名のファイルが存在します。上書きしてもよろしいですか？"),
        u8("データフォルダを決められません（ホームフォルダが見つかりません）。"),
        u8("データフォルダを作成できません: ") + longPath,
        u8("他のプログラムがデータフォルダに書庫を\r\n読み込んでいる間に中止しました。"),
        u8("プログラムのファイルと同じ名前のファイルは\r\n展開しません: History_QV.ini"),
        u8("元のファイルを戻せませんでした。元のファイルは次のフォルダにあります: ") + longPath,
        u8("wux_den1.xd2 が途中で切れています（出走馬 16 頭、出馬表 12 行）。"),
        u8("名馬用ファイル「meiba.txt」の次の行は読み込めませんでした（ほかの行は読み込みました）。\r\n3: 馬場（52-53バイト目）が「芝」「ダ」「障」のどれでもありません"),
        u8("カスタマイズファイル(*.ctm)が見つかりませんでした。\r\n\r\nこのカスタマイズは無効です。"),
        u8("FenwaryOnLineの設定ファイルが\r\n許可されていない接続先を指定しているため、認証を中止しました。\r\n\r\n"
           "[Fenwary] Host=https://collector.example/"),
        u8("なんらかの理由でユーザーIDまたはパスワードが\r\n取得できませんでした。"),
    };
    for (const QString& message : messages) {
        const QStringList faults = corvane::test::widgets::messageLayoutFaults(message);
        EXPECT_TRUE(faults.isEmpty()) << message.toStdString() << "\n" << faults.join(u'\n').toStdString();
    }
}
