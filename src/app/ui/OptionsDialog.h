#pragma once
// The options dialog "オプション": four pages over the frmOption values of the settings
// record, of which the last two (proxy server and IPAT) are hidden and keep the values
// they were filled with. "&OK" gives the record with every field copied back,
// "キャンセル(&C)" changes nothing.
//
// After a successful Execute the caller applies the record: the recent-files list
// length and its menu, the race card and (when open) the all-index window's grid.

#include "app/Settings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace corvane::ui {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(const Settings& settings, QWidget* parent = nullptr);

    // Shows the dialog modally; on "&OK" settings becomes the edited record and the
    // result is true, otherwise settings is left as it was.
    static bool execute(Settings& settings, QWidget* parent = nullptr);

    // The record the dialog was filled with, every field of the four pages copied back
    // from the controls (a field left as filled keeps its value exactly, also one
    // outside the control's range).
    Settings editedSettings() const;

    QTabWidget* pages() const { return pages_; }

private:
    void fill(const Settings& settings);
    void chooseDataFolder();
    void updateWidthEnabled();

    Settings original_;
    QTabWidget* pages_ = nullptr;
    // データ読込の設定
    QLineEdit* txtDataDir_ = nullptr;
    QToolButton* btnDataDir_ = nullptr;
    QSpinBox* speHistoryNum_ = nullptr;
    // 表示の設定
    QSpinBox* speKyuyoDays_ = nullptr;
    QSpinBox* speDBMax_ = nullptr;
    QCheckBox* chkDBResize_ = nullptr;
    QLabel* lblDBWidth_ = nullptr;
    QSpinBox* speDBWidth_ = nullptr;
    // プロキシサーバーの設定 (hidden)
    QLineEdit* txtProxyServer_ = nullptr;
    QSpinBox* speProxyPort_ = nullptr;
    QLineEdit* txtProxyUserID_ = nullptr;
    QLineEdit* txtProxyPassword_ = nullptr;
    // IPATの設定 (hidden)
    QLineEdit* txtIpatInetid_ = nullptr;
    QLineEdit* txtIpatId_ = nullptr;
    QLineEdit* txtIpatPass_ = nullptr;
    QLineEdit* txtIpatPars_ = nullptr;
    QSpinBox* speIpatWaitTime_ = nullptr;
    QCheckBox* chkIpatAutoTohyo_ = nullptr;

    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace corvane::ui
