#pragma once
// The profile list: the tools menu's "ユーザーカスタマイズ(&C)..." entries (ProfileMenu),
// the list window's working copy of it (ProfileListEditor) and the editor's "&OK"
// checks (validateProfileEditor).
//
// The menu holds "標準", a separator, the profile names in the user's order, a
// separator and "ユーザーカスタマイズの編集(&E)...". Exactly one entry is marked: "標準"
// or one of the profile names. The menu never holds "標準" as a profile name, a name
// twice, or a name that cannot be a profile file's name (see ProfileFile.h).
// Captions are the names as they are; a view that treats '&' as a mnemonic escapes it.

#include "analysis/ProfileFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

struct ProfileMenuItem {
    enum class Kind { Standard, Profile, Separator, Edit };
    Kind kind = Kind::Separator;
    QString caption;  // empty for a separator
    bool checked = false;
};

class ProfileMenu {
public:
    // Only "標準", marked.
    ProfileMenu() = default;

    // The menu at start-up from Custom/Names and Custom/Checked:
    //  1. an entry for each name of names, in order, whose profile file exists;
    //  2. the entry equal to checked is marked, else "標準";
    //  3. each "*.ctm" file of the profile folder and its subfolders whose name matches
    //     no entry (letter case ignored) gets an entry; these come before the entries
    //     of step 1, in the order of their paths.
    // The caller then applies marked().
    static ProfileMenu load(const QStringList& names, const QString& checked, const QString& dataFolder);

    // The profile names between the separators, in menu order.
    const QStringList& entries() const { return entries_; }
    // The marked entry's name ("標準" or one of entries()).
    const QString& marked() const { return marked_; }

    // "標準" or one of the entries.
    bool contains(const QString& name) const;
    // Moves the mark to the entry (after choosing it, whether or not applyProfile
    // refused it). False, and nothing changes, when there is no such entry.
    bool mark(const QString& name);
    // Replaces the profile entries; the mark stays where its entry remains, else it
    // goes to "標準". Names the menu cannot hold are left out.
    void setEntries(const QStringList& entries);

    // The whole menu, top to bottom.
    QList<ProfileMenuItem> items() const;

private:
    QStringList entries_;
    QString marked_ = QString::fromUtf8(kStandardProfileName);
};

enum class ProfileEditorMode { New, Edit };

// The list window "ユーザーカスタマイズ" working on its own copy of the menu's entries.
// Nothing reaches the menu, and no file is deleted, until close(); profile files the
// editor writes (save) are written at once.
class ProfileListEditor {
public:
    ProfileListEditor(const ProfileMenu& menu, QString dataFolder);

    const QString& dataFolder() const { return dataFolder_; }
    const QStringList& entries() const { return entries_; }

    // The selected row, -1 for none. select() with a row outside the list clears it.
    int selected() const { return selected_; }
    void select(int row);
    // "編集(&E)", "削除(&D)", "↑上へ(&U)" and "↓下へ(&W)" are enabled only then.
    bool hasSelection() const { return selected_ >= 0; }
    QString selectedName() const;

    // "↑上へ(&U)" / "↓下へ(&W)": moves the selected entry one place and keeps it
    // selected. False (beep) when it is first / last or nothing is selected.
    bool moveUp();
    bool moveDown();

    // "削除(&D)", after the user confirmed profileDeleteQuestion(): removes the selected
    // entry; nothing stays selected. The file stays until close(). False when nothing
    // is selected.
    bool removeSelected();

    // "編集(&E)": the editor's contents for the selected profile, read from its file with
    // the editor's defaults (a missing file gives every default).
    ProfileEditorValues selectedValues(QString* error = nullptr) const;

    // The editor's "&OK" after validateProfileEditor accepted (or the user answered Yes
    // to its question): writes the file of values.name, then
    //  - Edit: the selected entry becomes the name (a rename keeps its place; the old
    //    file goes at close). When another entry already has the name, that entry is
    //    kept and selected and the edited one is removed from the list.
    //  - New: an entry with exactly this name is kept in its place and selected;
    //    otherwise the name is appended and selected.
    // Edit mode without a selection counts as New. When the file cannot be written the
    // list is unchanged and *error is "カスタマイズファイルが作成できませんでした。",
    // a blank line and the reason.
    bool save(const ProfileEditorValues& values, ProfileEditorMode mode, QString* error = nullptr);

    // "閉じる(&C)": replaces the menu's profile entries by the list's, marks the entry
    // marked before if it remains (else "標準"), deletes every "*.ctm" file of the
    // profile folder and its subfolders whose name matches no list entry (letter case
    // ignored) and returns the name of the profile to apply (the marked one).
    // Files that could not be deleted are added to *undeleted.
    QString close(ProfileMenu& menu, QStringList* undeleted = nullptr) const;

private:
    QString dataFolder_;
    QStringList entries_;
    int selected_ = -1;
};

// "本当にこのカスタマイズを削除してもよろしいですか？" (Yes / Cancel)
QString profileDeleteQuestion();

struct ProfileEditorVerdict {
    enum class Kind {
        Accept,        // save
        Refuse,        // show message; the editor stays open with its contents
        AskOverwrite,  // ask message (Yes / Cancel); Yes: save, Cancel: the editor stays open
    };
    Kind kind = Kind::Accept;
    QString message;
};

// The editor's "&OK" checks, in order:
//  1. profileNameMessage: "標準" (trimmed), ';', then names that cannot be file names;
//  2. the five weights must add up to exactly 100, whether or not the rule is ticked:
//     "重み付けの％の合計は、ちょうど100になるように指定する必要があります。";
//  3. the profile folder is created when missing; failing that:
//     "カスタマイズファイルが作成できませんでした。";
//  4. another entry of the list with exactly this name (New mode: any entry; Edit mode:
//     an entry other than the selected one): AskOverwrite with
//     "同名のカスタマイズが存在します。上書きしてもよろしいですか？".
ProfileEditorVerdict validateProfileEditor(const ProfileEditorValues& values, ProfileEditorMode mode,
                                           const ProfileListEditor& list);

}  // namespace corvane
