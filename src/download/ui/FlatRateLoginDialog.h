#pragma once
// The flat-rate course login "ユーザー認証 - [定額制]" (frmNinsyoTeigaku): a form
// without a login of its own. The provider decides which entries are shown (a BitCash
// card takes four short fields, WebMoney and OCN need no account) and the guidance
// text; OK does nothing and nothing entered is checked or stored.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane::ui {

class FlatRateLoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit FlatRateLoginDialog(QWidget* parent = nullptr);

private:
    void providerChanged();

    QComboBox* providerBox_ = nullptr;
    QRadioButton* courseA_ = nullptr;
    QRadioButton* courseB_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QLabel* passwordLabel_ = nullptr;
    QLineEdit* userField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QLabel* cardLabels_[4] = {};
    QLineEdit* cardFields_[4] = {};
    QLabel* messageLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace corvane::ui
