#pragma once
// The allocation dialog "資金配分" (frmHaibun): an amount spread over the rows selected
// in the IPAT list by one of three rules (rad1 "同じ金額", rad2 "同じ配当", rad3
// "同じ回収率"), every stake rounded to 100 yen; the table grdHaibun shows each row's
// stake, payout and return rate (red below 100 %), the status bar the total.
//
// It works on a copy of the rows: nothing reaches the list before "&OK", which hands the
// stakes back in the order of the rows. The rule (frmHaibun rad1-rad3), the amount
// (frmIpat Shikin, whole yen) and the place (frmHaibun Left, Top, Height) are stored
// whenever it closes.

#include "ipat/BetList.h"
#include "ipat/StakeAllocation.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;

namespace corvane::ui {

class HaibunDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 694;
    static constexpr int kMinimumHeight = 285;
    static constexpr int kDefaultHeight = 285;

    HaibunDialog(const QList<ipat::BetListRow>& rows, QString storePath, QWidget* parent = nullptr);

    // The stakes of the rows as the table shows them, in row order.
    QList<int> stakes() const;
    ipat::AllocationRule rule() const;
    std::int64_t amount() const;  // the amount box as whole yen
    int totalStake() const;

    void calculate();  // "この条件で計算(&R)"
    void done(int result) override;

private:
    void buildWidgets();
    void showRows();
    void ruleChanged();
    void amountEdited();

    QList<ipat::BetListRow> rows_;
    QString storePath_;
    bool stored_ = false;

    QTableWidget* grid_ = nullptr;
    QRadioButton* sameStake_ = nullptr;
    QRadioButton* samePayout_ = nullptr;
    QRadioButton* sameReturn_ = nullptr;
    QLineEdit* amountField_ = nullptr;
    QLabel* optionLabel_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QStatusBar* bar_ = nullptr;
    QLabel* totalPanel_ = nullptr;
};

// The amount box's display "###,##0" of whole yen.
QString formattedAmount(std::int64_t yen);

}  // namespace corvane::ui
