#pragma once
// The options dialog "オプション": four pages over the frmOption values of the settings
// record, of which the last two (proxy server and IPAT) are shown only where the
// deployment enables their feature; hidden, they keep the values they were filled with. "&OK" gives the record with every field copied back,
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

    // Whether the dialogs made from now on show the proxy page: where the deployment
    // enables the data service, whose requests go through that proxy. Hidden by default.
    static void setProxyPageShown(bool shown);
    // Whether they show the IPAT page: where the deployment enables online voting.
    static void setIpatPageShown(bool shown);

private:
    void fill(const Settings& settings);
    void chooseDataFolder();
    void updateWidthEnabled();

    static inline bool proxyPageShown_ = false;
    static inline bool ipatPageShown_ = false;
    Settings original_;
    QTabWidget* pages_ = nullptr;
    // データ読込の設定
    QLineEdit* dataFolderField_ = nullptr;
    QToolButton* dataFolderButton_ = nullptr;
    QSpinBox* historyCountSpin_ = nullptr;
    // 表示の設定
    QSpinBox* restDaysSpin_ = nullptr;
    QSpinBox* allIndexRunsSpin_ = nullptr;
    QCheckBox* autoResizeCheck_ = nullptr;
    QLabel* autoResizeWidthLabel_ = nullptr;
    QSpinBox* autoResizeWidthSpin_ = nullptr;
    // プロキシサーバーの設定 (hidden)
    QLineEdit* proxyServerField_ = nullptr;
    QSpinBox* proxyPortSpin_ = nullptr;
    QLineEdit* proxyUserField_ = nullptr;
    QLineEdit* proxyPasswordField_ = nullptr;
    // IPATの設定 (hidden)
    QLineEdit* ipatInetIdField_ = nullptr;
    QLineEdit* ipatUserIdField_ = nullptr;
    QLineEdit* ipatPasswordField_ = nullptr;
    QLineEdit* ipatParsNumberField_ = nullptr;
    QSpinBox* ipatWaitTimeSpin_ = nullptr;
    QCheckBox* ipatAutoVoteCheck_ = nullptr;

    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace corvane::ui
