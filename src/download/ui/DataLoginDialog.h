#pragma once
// The pay-per-download login "ユーザー認証 - [従量制]" (frmNinsyo): provider, user ID and
// password, remembered in the settings store (the password through the credential
// cipher). OK stores the entered values first, whatever the authentication then says,
// and on success opens the download dialog in its place.

#include "download/ui/DownloadDialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {
class RaceSession;
}

namespace corvane::ui {

class DataLoginDialog : public QDialog {
    Q_OBJECT
public:
    DataLoginDialog(RaceSession& session, DownloadDialog::Loader loader, QWidget* parent = nullptr);

private:
    void updateOk();
    void authenticate();

    RaceSession& session_;
    DownloadDialog::Loader loader_;
    bool busy_ = false;  // authenticating: a second OK while events run is ignored
    QComboBox* providerBox_ = nullptr;
    QLineEdit* idField_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The security-software note of the login dialogs.
QString securitySoftwareNote();

}  // namespace corvane::ui
