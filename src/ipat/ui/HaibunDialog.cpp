/*
 * Spreads an amount over a copy of some bet rows and shows what each stake would pay. The
 * constructor builds the widgets, restores the last rule and amount and shows the rows with the
 * stakes they came with. New stakes arise in calculate, which hands amount, rule and odds to
 * ipat::allocateStakes, writes the result into rows_ and has showRows redraw the table and the
 * total. The caller reads stakes() once the dialog is accepted; done stores the settings on either
 * way out.
 */
#include "ipat/ui/HaibunDialog.h"

#include "base/IniFile.h"
#include "ipat/ui/BetGrid.h"
#include "ipat/ui/StoredWindowPlace.h"

#include <QBrush>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace corvane::ui {

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSection = QStringLiteral("frmHaibun");
const QString kIpatSection = QStringLiteral("frmIpat");
const QString kAmountKey = QStringLiteral("Shikin");

// The amount as typed: digits with thousands separators; more than the largest amount
// is taken as the largest amount, anything else that is no amount as 0.
std::int64_t typedAmount(const QString& text)
{
    // The comma-free copy serves the test for the cap: "1,234,567" becomes 1234567. Text with a
    // sign never takes the cap, and whatever is not capped goes to parseAllocationAmount as it was
    // typed, so that function decides what counts as an amount.
    QString digits = text.trimmed();
    digits.remove(u',');
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    if (ok && value > ipat::kMaxAllocationAmount && !digits.startsWith(u'-') && !digits.startsWith(u'+'))
        return ipat::kMaxAllocationAmount;
    return ipat::parseAllocationAmount(text);
}

}  // namespace

// Commas go in from the right, so an insertion does not shift the places still to come. For
// 1234567 the first lands at 4 ("1234,567"), the next at 1 ("1,234,567"). A number of three digits
// starts at 0 and gets none, and the minus sign is put on last so that it is not counted as a
// digit.
QString formattedAmount(std::int64_t yen)
{
    QString digits = QString::number(yen < 0 ? -yen : yen);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return yen < 0 ? u'-' + digits : digits;
}

HaibunDialog::HaibunDialog(const QList<ipat::BetListRow>& rows, QString storePath, QWidget* parent)
    : QDialog(parent), rows_(rows), storePath_(std::move(storePath))
{
    setObjectName(QStringLiteral("frmHaibun"));
    setWindowTitle(u8("資金配分"));
    setModal(true);
    buildWidgets();

    const IniFile store = IniFile::open(storePath_);
    // The three radio buttons share a parent, so Qt lets one be checked at a time and a later true
    // takes over from an earlier one. If rad1 is missing and rad2 is stored as true, rad1 is
    // checked first by its default and then gives way to rad2.
    sameStake_->setChecked(store.readBool(kSection, QStringLiteral("rad1"), true));
    samePayout_->setChecked(store.readBool(kSection, QStringLiteral("rad2"), false));
    sameReturn_->setChecked(store.readBool(kSection, QStringLiteral("rad3"), false));
    // A store with three false values leaves no button checked; rule() would still answer
    // SameStake, so that button is checked to match.
    if (!sameStake_->isChecked() && !samePayout_->isChecked() && !sameReturn_->isChecked())
        sameStake_->setChecked(true);
    amountField_->setText(
        formattedAmount(typedAmount(store.readString(kIpatSection, kAmountKey, QStringLiteral("0")))));
    ruleChanged();
    showRows();

    placeStoredWindow(this, storePath_, kSection, kWidth, kMinimumHeight, kDefaultHeight);
}

void HaibunDialog::buildWidgets()
{
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("grdHaibun"));
    setUpBetGrid(grid_,
                 betRowColumns() << BetGridColumn{"配当", 80, Qt::AlignRight}
                                 << BetGridColumn{"回収率", 78, Qt::AlignRight},
                 false);

    auto* options = new QGroupBox(u8("オプション"), this);
    options->setObjectName(QStringLiteral("grpOption"));
    sameStake_ = new QRadioButton(u8("同じ金額"), options);
    sameStake_->setObjectName(QStringLiteral("rad1"));
    samePayout_ = new QRadioButton(u8("同じ配当"), options);
    samePayout_->setObjectName(QStringLiteral("rad2"));
    sameReturn_ = new QRadioButton(u8("同じ回収率"), options);
    sameReturn_->setObjectName(QStringLiteral("rad3"));
    optionLabel_ = new QLabel(options);
    optionLabel_->setObjectName(QStringLiteral("lblOption"));
    amountField_ = new QLineEdit(options);
    amountField_->setObjectName(QStringLiteral("txtShikin"));
    amountField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern accepts an empty box too. QLineEdit emits editingFinished only for acceptable
    // text, so a pattern that refused it would leave the box empty without amountEdited being
    // called.
    amountField_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,13}")), amountField_));
    amountField_->setFixedWidth(110);
    auto* unit = new QLabel(u8("円"), options);
    calculateButton_ = new QPushButton(u8("この条件で計算(&R)"), options);
    calculateButton_->setObjectName(QStringLiteral("sBitBtn5"));
    // Without autoDefault, Enter in the amount box ends the edit and does not also press a button
    // of the dialog.
    calculateButton_->setAutoDefault(false);

    auto* radios = new QHBoxLayout;
    radios->addWidget(sameStake_);
    radios->addWidget(samePayout_);
    radios->addWidget(sameReturn_);
    radios->addStretch(1);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(optionLabel_);
    amountRow->addWidget(amountField_);
    amountRow->addWidget(unit);
    amountRow->addStretch(1);
    amountRow->addWidget(calculateButton_);
    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->addLayout(radios);
    optionLayout->addLayout(amountRow);

    okButton_ = new QPushButton(u8("&OK"), this);
    okButton_->setObjectName(QStringLiteral("btnGetOdds"));
    okButton_->setAutoDefault(false);
    cancelButton_ = new QPushButton(u8("キャンセル(&C)"), this);
    cancelButton_->setObjectName(QStringLiteral("sBitBtn4"));
    cancelButton_->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* lower = new QHBoxLayout;
    lower->addWidget(options, 1);
    lower->addLayout(buttons);

    bar_ = new QStatusBar(this);
    bar_->setObjectName(QStringLiteral("StatusBar1"));
    bar_->setSizeGripEnabled(false);
    totalPanel_ = new QLabel(bar_);
    totalPanel_->setObjectName(QStringLiteral("pnlTotal"));
    bar_->addWidget(totalPanel_, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 0);
    main->addWidget(grid_, 1);
    main->addLayout(lower);
    main->addWidget(bar_);

    connect(sameStake_, &QRadioButton::toggled, this, &HaibunDialog::ruleChanged);
    connect(samePayout_, &QRadioButton::toggled, this, &HaibunDialog::ruleChanged);
    connect(sameReturn_, &QRadioButton::toggled, this, &HaibunDialog::ruleChanged);
    connect(amountField_, &QLineEdit::editingFinished, this, &HaibunDialog::amountEdited);
    connect(calculateButton_, &QPushButton::clicked, this, &HaibunDialog::calculate);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

ipat::AllocationRule HaibunDialog::rule() const
{
    if (samePayout_->isChecked())
        return ipat::AllocationRule::SamePayout;
    if (sameReturn_->isChecked())
        return ipat::AllocationRule::SameReturn;
    return ipat::AllocationRule::SameStake;
}

std::int64_t HaibunDialog::amount() const
{
    return typedAmount(amountField_->text());
}

QList<int> HaibunDialog::stakes() const
{
    QList<int> result;
    for (const ipat::BetListRow& row : rows_)
        result << row.stake;
    return result;
}

int HaibunDialog::totalStake() const
{
    int total = 0;
    for (const ipat::BetListRow& row : rows_)
        total += row.stake;
    return total;
}

void HaibunDialog::ruleChanged()
{
    optionLabel_->setText(samePayout_->isChecked() ? u8("配当金額：") : u8("合計資金："));
}

// Rewrites the box with the value that will be used, so a capped or unreadable entry shows at
// once. setText does not emit editingFinished, so this does not trigger itself again.
void HaibunDialog::amountEdited()
{
    amountField_->setText(formattedAmount(amount()));
}

void HaibunDialog::calculate()
{
    amountEdited();
    QList<int> odds;
    // A row without odds passes 0 and is not left out, since the stakes come back by index and
    // must line up with rows_.
    for (const ipat::BetListRow& row : rows_)
        odds << (row.hasOdds() ? *row.oddsTenths : 0);
    const QList<int> stakes = ipat::allocateStakes(amount(), rule(), odds);
    for (int i = 0; i < rows_.size() && i < stakes.size(); ++i)
        rows_[i].stake = stakes[i];
    showRows();
}

void HaibunDialog::showRows()
{
    const int count = static_cast<int>(rows_.size());
    grid_->setRowCount(count);
    // The total is needed before the loop because each row's rate is measured against it: changing
    // one stake changes the rates of the others too.
    const int total = totalStake();
    for (int r = 0; r < count; ++r) {
        const ipat::BetListRow& row = rows_[r];
        showBetRow(grid_, r, row);
        // The payout read back as whole yen, as the cell shows it.
        const std::int64_t payout = row.hasOdds() ? static_cast<std::int64_t>(
                                        std::trunc(static_cast<double>(*row.oddsTenths) * row.stake / 10.0))
                                                  : 0;
        // With odds of 35 tenths and a stake of 300 the payout is 35 × 300 / 10 = 1050 yen, set
        // against the sum of the stakes and not against the row's own 300.
        setBetGridText(grid_, r, 6, ipat::returnRateText(payout, total));
        QTableWidgetItem* rate = grid_->item(r, 6);
        // Cells are reused from one redraw to the next, so a row that is back at par must lose the
        // red it may have had; an empty variant restores the default colour.
        if (ipat::returnRateBelowPar(payout, total))
            rate->setForeground(QBrush(QColor(0xFF, 0x00, 0x00)));
        else
            rate->setData(Qt::ForegroundRole, QVariant());
    }
    totalPanel_->setText(u8("合計金額： ") + shownWithYen(QStringLiteral("\\")) + QString::number(total));
}

// Accept, reject and the title bar's close button all end here, so a cancelled dialog stores its
// settings as well. stored_ keeps a second call from writing again, and the place is read before
// QDialog::done hides the window.
void HaibunDialog::done(int result)
{
    if (!stored_) {
        stored_ = true;
        const QPoint at = pos();
        const int h = height();
        const bool r1 = sameStake_->isChecked(), r2 = samePayout_->isChecked(), r3 = sameReturn_->isChecked();
        const std::int64_t yen = amount();
        updateSettingsStore(storePath_, [&](IniFile& store) {
            store.writeInteger(kSection, QStringLiteral("Left"), at.x());
            store.writeInteger(kSection, QStringLiteral("Top"), at.y());
            store.writeInteger(kSection, QStringLiteral("Height"), h);
            store.writeBool(kSection, QStringLiteral("rad1"), r1);
            store.writeBool(kSection, QStringLiteral("rad2"), r2);
            store.writeBool(kSection, QStringLiteral("rad3"), r3);
            store.writeString(kIpatSection, kAmountKey, QString::number(yen));
        });
    }
    QDialog::done(result);
}

}  // namespace corvane::ui
