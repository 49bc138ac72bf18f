/*
 * Builds the profile menu from remembered names and the profile files on disk, and lets a list
 * window edit a copy of it before handing the result back. A menu is loaded once, a
 * ProfileListEditor copies its entries, and close() writes the edited order back and deletes files
 * that no entry names. The editor's values pass through validateProfileEditor first and then
 * save(), which writes the file at once but changes only the copy. Exact spelling decides whether
 * two entries are the same, while matching files on disk to entries ignores letter case.
 */
#include "analysis/ProfileList.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <numeric>

namespace corvane {

namespace {

QString standardName()
{
    return QString::fromUtf8(kStandardProfileName);
}

bool containsIgnoringCase(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// A name the menu can hold next to the ones it has.
bool acceptable(const QStringList& entries, const QString& name)
{
    // The name rules also refuse "標準", so the fixed first item can never appear a second time
    // among the entries.
    return profileNameMessage(name).isEmpty() && !entries.contains(name);
}

}  // namespace

// --- ProfileMenu -------------------------------------------------------------------------------

ProfileMenu ProfileMenu::load(const QStringList& names, const QString& checked, const QString& dataFolder)
{
    ProfileMenu menu;
    for (const QString& name : names) {
        const QString path = profileFilePath(dataFolder, name);
        if (acceptable(menu.entries_, name) && QFileInfo(path).isFile())
            menu.entries_.append(name);
    }
    // The mark is set before files found on disk join the list, so a checked name known only from
    // such a file leaves "標準" marked.
    menu.mark(checked);

    QStringList found;
    // Names are gathered in a separate list so they can go in front of the remembered ones. When
    // two subfolders hold the same name, the first path gives the entry.
    for (const QString& path : findProfileFiles(dataFolder)) {
        const QString name = profileNameOfFile(path);
        // "標準" and names with ';' cannot be entries
        if (profileNameMessage(name).isEmpty() && !containsIgnoringCase(menu.entries_, name)
            && !containsIgnoringCase(found, name))
            found.append(name);
    }
    menu.entries_ = found + menu.entries_;
    return menu;
}

bool ProfileMenu::contains(const QString& name) const
{
    return name == standardName() || entries_.contains(name);
}

bool ProfileMenu::mark(const QString& name)
{
    // Refusing unknown names keeps marked_ equal to "標準" or an existing entry, which items() needs
    // to show exactly one check.
    if (!contains(name))
        return false;
    marked_ = name;
    return true;
}

void ProfileMenu::setEntries(const QStringList& entries)
{
    entries_.clear();
    for (const QString& name : entries)
        if (acceptable(entries_, name))
            entries_.append(name);
    if (!contains(marked_))
        marked_ = standardName();
}

QList<ProfileMenuItem> ProfileMenu::items() const
{
    using Kind = ProfileMenuItem::Kind;
    QList<ProfileMenuItem> items;
    items.append({Kind::Standard, standardName(), marked_ == standardName()});
    items.append({Kind::Separator, {}, false});
    for (const QString& name : entries_)
        items.append({Kind::Profile, name, marked_ == name});
    items.append({Kind::Separator, {}, false});
    items.append({Kind::Edit, QStringLiteral("ユーザーカスタマイズの編集(&E)..."), false});
    return items;
}

// --- ProfileListEditor ---------------------------------------------------------------------------

ProfileListEditor::ProfileListEditor(const ProfileMenu& menu, QString dataFolder)
    : dataFolder_(std::move(dataFolder)), entries_(menu.entries())
{
}

void ProfileListEditor::select(int row)
{
    selected_ = row >= 0 && row < entries_.size() ? row : -1;
}

QString ProfileListEditor::selectedName() const
{
    return hasSelection() ? entries_.at(selected_) : QString();
}

bool ProfileListEditor::moveUp()
{
    if (selected_ <= 0)
        return false;
    entries_.swapItemsAt(selected_, selected_ - 1);
    --selected_;
    return true;
}

bool ProfileListEditor::moveDown()
{
    // No selection needs its own test: with three entries, -1 would pass the comparison with the
    // last row, 2.
    if (selected_ < 0 || selected_ >= entries_.size() - 1)
        return false;
    entries_.swapItemsAt(selected_, selected_ + 1);
    ++selected_;
    return true;
}

bool ProfileListEditor::removeSelected()
{
    if (!hasSelection())
        return false;
    entries_.removeAt(selected_);
    // The same row number would now point at the following entry, or past the end.
    selected_ = -1;
    return true;
}

ProfileEditorValues ProfileListEditor::selectedValues(QString* error) const
{
    // Without a selection the name is empty, which has no file, so the editor's defaults come
    // back.
    return readProfileEditorValues(dataFolder_, selectedName(), error);
}

bool ProfileListEditor::save(const ProfileEditorValues& values, ProfileEditorMode mode, QString* error)
{
    QString reason;
    // The file is written before the list is touched, so a failure leaves entries and selection as
    // they were.
    if (!writeProfile(dataFolder_, values, &reason)) {
        if (error)
            *error = QStringLiteral("カスタマイズファイルが作成できませんでした。\r\n\r\n") + reason;
        return false;
    }
    const qsizetype same = entries_.indexOf(values.name);
    if (mode == ProfileEditorMode::Edit && hasSelection()) {
        if (same < 0 || same == selected_) {
            entries_[selected_] = values.name;
        } else {
            entries_.removeAt(selected_);
            // Removing a row shifts later ones up: editing row 1 into the name of row 3 selects
            // row 2, while a match at row 0 stays at 0.
            selected_ = static_cast<int>(same < selected_ ? same : same - 1);
        }
        return true;
    }
    if (same >= 0) {
        selected_ = static_cast<int>(same);
    } else {
        entries_.append(values.name);
        selected_ = static_cast<int>(entries_.size() - 1);
    }
    return true;
}

QString ProfileListEditor::close(ProfileMenu& menu, QStringList* undeleted) const
{
    // Remembered first because setEntries() moves the mark to "標準" when its entry is gone.
    const QString wasMarked = menu.marked();
    menu.setEntries(entries_);
    if (!menu.mark(wasMarked))
        menu.mark(standardName());

    for (const QString& path : findProfileFiles(dataFolder_)) {
        // A renamed profile's old file is removed here too, unless the new name differs only in
        // letter case.
        if (containsIgnoringCase(entries_, profileNameOfFile(path)))
            continue;
        if (!QFile::remove(path) && undeleted)
            undeleted->append(path);
    }
    return menu.marked();
}

QString profileDeleteQuestion()
{
    return QStringLiteral("本当にこのカスタマイズを削除してもよろしいですか？");
}

// --- the editor's "&OK" ----------------------------------------------------------------------------

ProfileEditorVerdict validateProfileEditor(const ProfileEditorValues& values, ProfileEditorMode mode,
                                           const ProfileListEditor& list)
{
    using Kind = ProfileEditorVerdict::Kind;
    if (QString message = profileNameMessage(values.name); !message.isEmpty())
        return {Kind::Refuse, message};
    if (std::accumulate(values.distri.begin(), values.distri.end(), 0) != 100)
        return {Kind::Refuse, QStringLiteral("重み付けの％の合計は、ちょうど100になるように指定する必要があります。")};
    if (list.dataFolder().isEmpty() || !QDir().mkpath(profileFolder(list.dataFolder())))
        return {Kind::Refuse, QStringLiteral("カスタマイズファイルが作成できませんでした。")};

    const qsizetype same = list.entries().indexOf(values.name);
    const bool editing = mode == ProfileEditorMode::Edit && list.hasSelection();
    // Saving row 2 under its own name asks nothing, but taking the name of row 0 does.
    if (same >= 0 && !(editing && same == list.selected()))
        return {Kind::AskOverwrite, QStringLiteral("同名のカスタマイズが存在します。上書きしてもよろしいですか？")};
    return {Kind::Accept, {}};
}

}  // namespace corvane
