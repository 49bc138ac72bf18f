/*
 * Builds the profile editor's widgets from one table of rules and moves a ProfileEditorValues in
 * and out of them. The constructor creates the widgets, connects their signals and then lets
 * setValues fill them; values() reads them back for the conflict check and for saving. A rule's
 * box and its value row share one index, so the row's enabled state follows the box at the same
 * position. Confirming validates a snapshot against the borrowed list, asks if needed, saves and
 * only then accepts, so a refusal or a failed save leaves the dialog open.
 */
#include "analysis/ui/ProfileEditorDialog.h"

#include "base/TextHelpers.h"
#include "base/ui/UserPrompt.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {


struct OptionCaption {
    ProfileOption option;
    const char* objectName;
    const char* caption;
};

// In the editor's order, top to bottom.
constexpr std::array<OptionCaption, 8> kOptions{{
    {ProfileOption::Distribution, "chkDistribution", "5走前～1走前のそれぞれに対して、重み付けを指定して総合指数を算出(&R)"},
    {ProfileOption::Distance, "chkDistance", "今回走る距離と近い距離の指数を重視して総合指数を算出(&K)"},
    {ProfileOption::Course, "chkCourse", "今回走るコースの指数を重視して総合指数を算出(&S)"},
    {ProfileOption::MaxValue, "chkMaxValue", "最高値を総合指数とする(&T)"},
    {ProfileOption::Interval, "chkInterval", "今回が休養明けの場合、総合指数から一定値を割り引く(&B)"},
    {ProfileOption::Training, "chkTraining", "調教の矢印によって総合指数を加減する(&A)"},
    {ProfileOption::Track, "chkTrack",
     "今回が芝の場合はダートの指数、今回がダートの場合は芝の指数を除外して総合指数を算出(&D)"},
    {ProfileOption::Exception, "chkException", "1走だけ極端に低い指数がある場合、その指数を除外して総合指数を算出(&E)"},
}};

// The enumerator's number is used directly as an index into boxes_ and fields_, which have eight
// entries and are read without a bounds check. A ninth option would need larger arrays as well as
// a row in kOptions.
std::size_t slot(ProfileOption option)
{
    return static_cast<std::size_t>(option);
}

QSpinBox* intField(QWidget* parent, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    // The range also clamps values set from code: 120 set on a 0 to 100 field shows, and is read
    // back as, 100. Qt's own default ends at 99, so 100 % needs this call.
    spin->setRange(minimum, maximum);
    return spin;
}

QDoubleSpinBox* decimalField(QWidget* parent, double minimum, double maximum)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setLocale(QLocale::c());  // "4.0", as the file holds it
    // The spin box rounds to this precision when a value is set, so 4.26 is read back as 4.3.
    spin->setDecimals(1);
    spin->setSingleStep(1.0);
    spin->setRange(minimum, maximum);
    return spin;
}

// The value row of a rule, indented below its box.
QWidget* valueRow(QWidget* parent, QHBoxLayout*& layout)
{
    // The row is a single widget, so disabling it disables its labels and fields together. It owns
    // the layout, which the caller receives through the reference in order to add to it.
    auto* row = new QWidget(parent);
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 0, 0, 0);
    return row;
}

}  // namespace

// The list is held by reference and must outlive the dialog. The widgets belong to their Qt
// parents; the member pointers only give access to them.
ProfileEditorDialog::ProfileEditorDialog(ProfileListEditor& list, ProfileEditorMode mode, const ProfileEditorValues& values,
                       QWidget* parent)
    : QDialog(parent), list_(list), mode_(mode)
{
    setObjectName(QStringLiteral("frmCustom"));
    setWindowTitle(u8("ユーザーカスタマイズ"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(u8("名称"), this));
    nameField_ = new QLineEdit(this);
    nameField_->setObjectName(QStringLiteral("txtName"));
    nameRow->addWidget(nameField_, 1);
    main->addLayout(nameRow);

    // Creation order gives both the order on screen and the default tab order, so a rule is moved
    // by moving its row in kOptions.
    for (const OptionCaption& o : kOptions) {
        auto* box = new QCheckBox(u8(o.caption), this);
        box->setObjectName(QString::fromLatin1(o.objectName));
        boxes_[slot(o.option)] = box;
        main->addWidget(box);

        // Both stay null for a rule without values, and its entry in fields_ then stays null too.
        QHBoxLayout* row = nullptr;
        QWidget* fields = nullptr;
        switch (o.option) {
        case ProfileOption::Distribution:
            fields = valueRow(this, row);
            for (int i = 4; i >= 0; --i) {  // "5走前" first
                row->addWidget(new QLabel(QString::number(i + 1) + u8("走前"), fields));
                // Filling runs backwards while the index keeps its meaning: i = 4 gets the label
                // for the fifth run back and is the first field on screen.
                speDistri_[i] = intField(fields, 0, 100);
                row->addWidget(speDistri_[i]);
                row->addWidget(new QLabel(QStringLiteral("%"), fields));
            }
            break;
        case ProfileOption::Distance:
            fields = valueRow(this, row);
            row->addWidget(new QLabel(u8("重視する距離範囲　今回±"), fields));
            speRange_ = intField(fields, 0, 999);
            row->addWidget(speRange_);
            row->addWidget(new QLabel(QStringLiteral("m"), fields));
            break;
        case ProfileOption::Interval:
            fields = valueRow(this, row);
            speIntervalDays_ = intField(fields, 0, 9999);
            row->addWidget(speIntervalDays_);
            row->addWidget(new QLabel(u8("日以上の休養明けの場合、総合指数から"), fields));
            speIntervalValue_ = decimalField(fields, 0, 9999);
            row->addWidget(speIntervalValue_);
            row->addWidget(new QLabel(u8("を引く"), fields));
            break;
        case ProfileOption::Training: {
            fields = valueRow(this, row);
            // The texts stand in the index order of speTraining_, lowest arrow first; only the
            // loop below reverses them for display.
            static constexpr std::array<const char*, 5> arrows{"↓", "降", "→", "良", "↑"};
            for (int i = 4; i >= 0; --i) {  // "↑" (Training5) first
                row->addWidget(new QLabel(u8(arrows[i]), fields));
                speTraining_[i] = decimalField(fields, -100, 100);
                row->addWidget(speTraining_[i]);
            }
            break;
        }
        case ProfileOption::Exception:
            fields = valueRow(this, row);
            row->addWidget(new QLabel(u8("他の指数に比べて"), fields));
            speException_ = intField(fields, 0, 100);
            row->addWidget(speException_);
            row->addWidget(new QLabel(u8("以上低い指数を除外"), fields));
            break;
        // These rules have no values. As there is no default label, a compiler can warn when a new
        // option has no case here.
        case ProfileOption::Course:
        case ProfileOption::MaxValue:
        case ProfileOption::Track:
            break;
        }
        if (fields) {
            row->addStretch(1);
            fields_[slot(o.option)] = fields;
            main->addWidget(fields);
        }
        // The clicked signal comes from the user's click and not from setChecked. Loading values
        // therefore raises no conflict message, and unticking a box in optionClicked does not call
        // it again.
        connect(box, &QCheckBox::clicked, this, [this, option = o.option](bool checked) {
            optionClicked(option, checked);
        });
    }

    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnOK"));
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    main->addLayout(buttons);

    connect(nameField_, &QLineEdit::textChanged, this,
            [this](const QString& name) { okButton_->setEnabled(profileEditorOkEnabled(name)); });
    connect(okButton_, &QPushButton::clicked, this, &ProfileEditorDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    // This must stay last, because setValues uses the boxes, fields and buttons created above.
    setValues(values);
}

QCheckBox* ProfileEditorDialog::optionBox(ProfileOption option) const
{
    return boxes_[slot(option)];
}

QWidget* ProfileEditorDialog::valueFields(ProfileOption option) const
{
    return fields_[slot(option)];
}

void ProfileEditorDialog::setValues(const ProfileEditorValues& v)
{
    nameField_->setText(v.name);
    // Setting an empty name on an empty field emits no textChanged, so the button state is set
    // here directly.
    okButton_->setEnabled(profileEditorOkEnabled(v.name));
    for (const OptionCaption& o : kOptions)
        boxes_[slot(o.option)]->setChecked(v.flag(o.option));
    // One loop serves two unrelated arrays of five: runs back in distri, arrows in trainingValue.
    for (int i = 0; i < 5; ++i) {
        speDistri_[i]->setValue(v.distri[i]);
        speTraining_[i]->setValue(v.trainingValue[i]);
    }
    speRange_->setValue(v.range);
    speIntervalDays_->setValue(v.intervalDays);
    speIntervalValue_->setValue(v.intervalValue);
    speException_->setValue(v.exceptionValue);
    // setChecked did not go through optionClicked, so the rows still have to be matched to the new
    // ticks.
    updateEnabled();
}

// Rows of unticked rules are read as well, so their numbers are kept although the fields are
// disabled.
ProfileEditorValues ProfileEditorDialog::values() const
{
    ProfileEditorValues v;
    v.name = nameField_->text();
    for (const OptionCaption& o : kOptions)
        v.flag(o.option) = boxes_[slot(o.option)]->isChecked();
    for (int i = 0; i < 5; ++i) {
        v.distri[i] = speDistri_[i]->value();
        v.trainingValue[i] = speTraining_[i]->value();
    }
    v.range = speRange_->value();
    v.intervalDays = speIntervalDays_->value();
    v.intervalValue = speIntervalValue_->value();
    v.exceptionValue = speException_->value();
    return v;
}

void ProfileEditorDialog::optionClicked(ProfileOption option, bool checked)
{
    if (checked) {
        // The box has already changed when the click arrives, so values() includes the new tick.
        const QString message = exclusiveOptionMessage(values().ticked(), option);
        if (!message.isEmpty()) {
            showWarning(this, message);
            boxes_[slot(option)]->setChecked(false);
        }
    }
    // This runs after a refusal too, so the row of a box that was just unticked is disabled.
    updateEnabled();
}

void ProfileEditorDialog::updateEnabled()
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i])
            fields_[i]->setEnabled(boxes_[i]->isChecked());
}

void ProfileEditorDialog::confirm()
{
    if (!profileEditorOkEnabled(nameField_->text()))
        return;
    // The same snapshot is checked and saved, so the saved contents are the ones the user was
    // asked about.
    const ProfileEditorValues v = values();
    const ProfileEditorVerdict verdict = validateProfileEditor(v, mode_, list_);
    switch (verdict.kind) {
    case ProfileEditorVerdict::Kind::Refuse:
        showWarning(this, verdict.message);
        return;
    case ProfileEditorVerdict::Kind::AskOverwrite:
        if (!askYesCancel(this, verdict.message))
            return;
        break;
    case ProfileEditorVerdict::Kind::Accept:
        break;
    }
    QString error;
    // Accepting comes only after a successful save, because the list window refreshes itself on an
    // accepted result.
    if (!list_.save(v, mode_, &error)) {
        showWarning(this, error);
        return;
    }
    accept();
}

}  // namespace corvane::ui
