#pragma once
// The download dialog "データのダウンロード" (frmDownload): the user's membership, the
// save folder, the check-box list of the files on offer with their prices, and the
// purchase of the ticked files with its gauge. Authentication runs before the dialog
// is shown (authenticate); a failure has been told and the dialog is discarded.
// The transfer runs on curl's multi interface with the window's events let through, so
// the window keeps painting and its abort button works while a file downloads.

#include "download/DataDownload.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {
class RaceSession;
}

namespace corvane::ui {

class DownloadDialog : public QDialog, private DownloadPrompt {
    Q_OBJECT
public:
    // Hands a bought file to the loader: its path and whether its companion comes with
    // it (the hb / hz day archives).
    using Loader = std::function<void(const QString& path, bool withCompanion)>;

    DownloadDialog(RaceSession& session, Loader loader, QWidget* parent = nullptr);
    ~DownloadDialog() override;

    bool authenticate(const QString& provider, const QString& userId, const QString& password);

    void done(int result) override;

private:
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text) override;
    void downloadStarted(const QString& fileName) override;
    void setGauge(int percent) override;
    bool idle() override;

    void fillList();
    void updateOk();
    void chooseFolder();
    void buy();

    RaceSession& session_;
    Loader loader_;
    std::unique_ptr<DataDownload> download_;
    bool busy_ = false;
    bool abortRequested_ = false;
    bool closed_ = false;

    QLabel* memberLabel_ = nullptr;
    QLineEdit* dirField_ = nullptr;
    QToolButton* dirButton_ = nullptr;
    QLabel* listLabel_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* abortButton_ = nullptr;
};

// Centres a dialog over its parent window (integer halves, as the program's dialogs do).
void centreOverParent(QWidget* dialog);

}  // namespace corvane::ui
