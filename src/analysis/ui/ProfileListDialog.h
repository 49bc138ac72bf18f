#pragma once
// The profile list window "ユーザーカスタマイズ": the list "ユーザーカスタマイズ一覧：" and
// the buttons "新規追加(&N)", "編集(&E)", "削除(&D)", "↑上へ(&U)", "↓下へ(&W)" and
// "閉じる(&C)". It works on its own copy of the menu's entries (ProfileListEditor);
// "編集(&E)", "削除(&D)", "↑上へ(&U)" and "↓下へ(&W)" are enabled only while an entry is
// selected, a double click on an entry is "編集(&E)".
//
// "閉じる(&C)" runs ProfileListEditor::close on the window's copy of the menu, emits
// profileToApply with the name to apply (applyProfile) and accepts the dialog; the
// caller takes menu() and applies the name. Closing in any other way rejects the
// dialog and leaves the menu as it was (profile files the editor wrote stay written).

#include "analysis/ProfileList.h"

#include <QDialog>

#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace corvane::ui {

class ProfileEditorDialog;

class ProfileListDialog : public QDialog {
    Q_OBJECT
public:
    ProfileListDialog(const ProfileMenu& menu, const QString& dataFolder, QWidget* parent = nullptr);

    // Shows the window modally. After "閉じる(&C)": menu holds the new entries and mark,
    // and the result is the name of the profile to apply. Otherwise nullopt and menu
    // is unchanged.
    static std::optional<QString> execute(ProfileMenu& menu, const QString& dataFolder, QWidget* parent = nullptr);

    // The window's menu: the one it was opened with, and after "閉じる(&C)" the result.
    const ProfileMenu& menu() const { return menu_; }
    // Set by "閉じる(&C)".
    const std::optional<QString>& appliedProfile() const { return applied_; }
    const ProfileListEditor& list() const { return list_; }

    // How the editor is run: exec() by default. Tests put a function here that fills
    // the editor and presses its buttons; it returns the dialog's result.
    using EditorRunner = std::function<int(ProfileEditorDialog& editor)>;
    void setEditorRunner(EditorRunner runner) { runEditor_ = std::move(runner); }

    QListWidget* listBox() const { return listBox_; }
    QPushButton* newButton() const { return newButton_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* upButton() const { return upButton_; }
    QPushButton* downButton() const { return downButton_; }
    QPushButton* closeButton() const { return closeButton_; }

signals:
    // "閉じる(&C)": the profile to apply; the menu is menu().
    void profileToApply(const QString& name);

private:
    void fillList();
    void selectionChanged();
    void updateButtons();
    void addNew();
    void editSelected();
    void deleteSelected();
    void moveUp();
    void moveDown();
    void closeList();
    void runEditor(ProfileEditorMode mode, const ProfileEditorValues& values);

    ProfileMenu menu_;
    ProfileListEditor list_;
    std::optional<QString> applied_;
    EditorRunner runEditor_;
    bool filling_ = false;
    QListWidget* listBox_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QPushButton* downButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace corvane::ui
