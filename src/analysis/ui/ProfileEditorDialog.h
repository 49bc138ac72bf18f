#pragma once
// The profile editor "ユーザーカスタマイズ": the name field, the eight rule boxes with
// their value fields (enabled only while the box is ticked), "&OK" (enabled only while
// the name is not empty) and "キャンセル(&C)".
//
// "&OK" runs the checks of validateProfileEditor against the list window's working
// list: a refusal is shown and the editor stays open with its contents; the same-name
// question (Yes / Cancel) saves on Yes and keeps the editor open on Cancel. Saving
// writes the profile file and updates the working list (ProfileListEditor::save); a
// file that cannot be written is reported and the editor stays open.
//
// Ticking a box that conflicts with a ticked one shows exclusiveOptionMessage and
// unticks the box just ticked. Messages go through the prompt handler (UserPrompt.h).

#include "analysis/ProfileList.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace corvane::ui {

class ProfileEditorDialog : public QDialog {
    Q_OBJECT
public:
    // list: the list window's working list, which "&OK" updates. mode New starts from
    // values (newProfileEditorValues()); Edit from the selected profile's values.
    ProfileEditorDialog(ProfileListEditor& list, ProfileEditorMode mode, const ProfileEditorValues& values,
               QWidget* parent = nullptr);

    // What the fields show.
    ProfileEditorValues values() const;
    void setValues(const ProfileEditorValues& values);

    ProfileEditorMode mode() const { return mode_; }
    QLineEdit* nameField() const { return nameField_; }
    QCheckBox* optionBox(ProfileOption option) const;
    // The value fields of a rule (with their labels); null for the rules without values.
    QWidget* valueFields(ProfileOption option) const;
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void optionClicked(ProfileOption option, bool checked);
    void updateEnabled();
    void confirm();

    ProfileListEditor& list_;
    ProfileEditorMode mode_;
    QLineEdit* nameField_ = nullptr;
    std::array<QCheckBox*, 8> boxes_{};
    std::array<QWidget*, 8> fields_{};
    std::array<QSpinBox*, 5> speDistri_{};  // index 0 = 1走前 … 4 = 5走前
    QSpinBox* speRange_ = nullptr;
    QSpinBox* speIntervalDays_ = nullptr;
    QDoubleSpinBox* speIntervalValue_ = nullptr;
    std::array<QDoubleSpinBox*, 5> speTraining_{};  // index 0 = ↓ (Training1) … 4 = ↑ (Training5)
    QSpinBox* speException_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace corvane::ui
