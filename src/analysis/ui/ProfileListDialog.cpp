/*
 * Lets the user edit a working list of profiles and hands the result back only through the closing
 * button. Actions change list_ first, and fillList then rebuilds the widget from it; clicks in the
 * widget travel the other way through selectionChanged. The flag filling_ keeps a rebuild from
 * being taken for a click. The editor dialog works on the same list_, so after an accepted edit a
 * refresh is enough.
 */
#include "analysis/ui/ProfileListDialog.h"

#include "base/TextHelpers.h"
#include "analysis/ui/ProfileEditorDialog.h"
#include "base/ui/UserPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {


QPushButton* makeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the list
    // would press one of them.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Both menu_ and list_ start from the caller's menu. Edits go to list_, and menu_ stays as opened
// until closeList passes it to list_.close.
ProfileListDialog::ProfileListDialog(const ProfileMenu& menu, const QString& dataFolder, QWidget* parent)
    : QDialog(parent), menu_(menu), list_(menu, dataFolder),
      runEditor_([](ProfileEditorDialog& editor) { return editor.exec(); })
{
    setObjectName(QStringLiteral("frmCustomList"));
    setWindowTitle(u8("ユーザーカスタマイズ"));
    setModal(true);

    listBox_ = new QListWidget(this);
    listBox_->setObjectName(QStringLiteral("lstCustom"));
    listBox_->setSelectionMode(QAbstractItemView::SingleSelection);
    newButton_ = makeButton(this, "btnNew", "新規追加(&N)");
    editButton_ = makeButton(this, "btnEdit", "編集(&E)");
    deleteButton_ = makeButton(this, "btnDelete", "削除(&D)");
    upButton_ = makeButton(this, "btnUp", "↑上へ(&U)");
    downButton_ = makeButton(this, "btnDown", "↓下へ(&W)");
    closeButton_ = makeButton(this, "btnClose", "閉じる(&C)");

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(u8("ユーザーカスタマイズ一覧："), this));
    left->addWidget(listBox_, 1);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {newButton_, editButton_, deleteButton_, upButton_, downButton_})
        right->addWidget(b);
    right->addStretch(1);
    right->addWidget(closeButton_);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right);

    connect(listBox_, &QListWidget::itemSelectionChanged, this, &ProfileListDialog::selectionChanged);
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // editSelected works from the selection in list_, not from the clicked item. Making the
        // item current first brings list_ up to date through itemSelectionChanged.
        listBox_->setCurrentItem(item);
        editSelected();
    });
    connect(newButton_, &QPushButton::clicked, this, &ProfileListDialog::addNew);
    connect(editButton_, &QPushButton::clicked, this, &ProfileListDialog::editSelected);
    connect(deleteButton_, &QPushButton::clicked, this, &ProfileListDialog::deleteSelected);
    connect(upButton_, &QPushButton::clicked, this, &ProfileListDialog::moveUp);
    connect(downButton_, &QPushButton::clicked, this, &ProfileListDialog::moveDown);
    connect(closeButton_, &QPushButton::clicked, this, &ProfileListDialog::closeList);

    fillList();
}

std::optional<QString> ProfileListDialog::execute(ProfileMenu& menu, const QString& dataFolder, QWidget* parent)
{
    ProfileListDialog window(menu, dataFolder, parent);
    if (window.exec() != QDialog::Accepted || !window.appliedProfile())
        return std::nullopt;
    // The caller's menu is assigned only past the test above, so a rejected window leaves it
    // untouched.
    menu = window.menu();
    return window.appliedProfile();
}

// The list widget shows the working list and its selection.
void ProfileListDialog::fillList()
{
    // Clearing a widget with a selected row emits itemSelectionChanged. Without the flag,
    // selectionChanged would select -1 in list_ and lose the selection before it is restored
    // below.
    filling_ = true;
    listBox_->clear();
    listBox_->addItems(list_.entries());
    if (list_.hasSelection())
        listBox_->setCurrentRow(list_.selected());
    else
        listBox_->setCurrentRow(-1);
    filling_ = false;
    // selectionChanged was muted during the rebuild, so the buttons are updated here.
    updateButtons();
}

void ProfileListDialog::selectionChanged()
{
    if (filling_)
        return;
    const QList<QListWidgetItem*> chosen = listBox_->selectedItems();
    // An empty selection is passed on as -1.
    list_.select(chosen.isEmpty() ? -1 : listBox_->row(chosen.first()));
    updateButtons();
}

void ProfileListDialog::updateButtons()
{
    const bool selected = list_.hasSelection();
    for (QPushButton* b : {editButton_, deleteButton_, upButton_, downButton_})
        b->setEnabled(selected);
}

void ProfileListDialog::runEditor(ProfileEditorMode mode, const ProfileEditorValues& values)
{
    // The editor gets list_ by reference and updates it when it saves; here only the widget is
    // left to refresh.
    ProfileEditorDialog editor(list_, mode, values, this);
    if (runEditor_(editor) == QDialog::Accepted)
        fillList();  // the saved name, selected
}

void ProfileListDialog::addNew()
{
    runEditor(ProfileEditorMode::New, newProfileEditorValues());
}

void ProfileListDialog::editSelected()
{
    if (!list_.hasSelection())
        return;
    QString error;
    const ProfileEditorValues values = list_.selectedValues(&error);
    if (!error.isEmpty()) {  // a file that cannot be read is not edited over
        showError(this, error);
        return;
    }
    runEditor(ProfileEditorMode::Edit, values);
}

void ProfileListDialog::deleteSelected()
{
    if (!list_.hasSelection())
        return;
    if (!askYesCancel(this, profileDeleteQuestion()))
        return;
    list_.removeSelected();
    fillList();
}

void ProfileListDialog::moveUp()
{
    // The button stays enabled at the top of the list, so a move that list_ refuses ends in a beep
    // and no rebuild.
    if (!list_.moveUp()) {
        beep(this);
        return;
    }
    fillList();
}

void ProfileListDialog::moveDown()
{
    if (!list_.moveDown()) {
        beep(this);
        return;
    }
    fillList();
}

void ProfileListDialog::closeList()
{
    QStringList undeleted;
    // Files that could not be deleted come back in undeleted. They are reported, but the window
    // still closes.
    const QString name = list_.close(menu_, &undeleted);
    if (!undeleted.isEmpty())
        showError(this, u8("次のカスタマイズファイルを削除できませんでした。\r\n\r\n") + undeleted.join(QStringLiteral("\r\n")));
    // Set before the signal, so a slot connected to it can already read appliedProfile() and
    // menu().
    applied_ = name;
    emit profileToApply(name);
    accept();
}

}  // namespace corvane::ui
