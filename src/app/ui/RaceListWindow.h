#pragma once
// The main window in its first form: the races of the loaded day, the title lines of
// the race chosen, opening archives from a file dialog or by dropping them.

#include "app/RaceSession.h"

#include <QMainWindow>

class QListWidget;
class QLabel;
class QProgressBar;

namespace corvane::ui {

class RaceListWindow : public QMainWindow, public SessionView, public Progress {
    Q_OBJECT
public:
    explicit RaceListWindow(SessionOptions options = {}, QWidget* parent = nullptr);
    ~RaceListWindow() override;

    // The start sequence of the session (with the command-line arguments).
    bool start(const QStringList& arguments);
    RaceSession& session() { return session_; }
    QListWidget* raceList() const { return list_; }
    QString title2() const;

    // SessionView
    void showMessage(const QString& message) override;
    void raceShown(int raceIndex) override;
    void setTitle(const QString& title) override { setWindowTitle(title); }
    // Progress
    void setProgress(int percent, const QString& text) override;
    void processEvents() override;

    // When false, messages are only collected (tests on the offscreen platform).
    void setMessageBoxesShown(bool shown) { messageBoxes_ = shown; }
    const QStringList& messages() const { return messages_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void openFromDialog();
    void fillRaceList();

    RaceSession session_;
    QListWidget* list_ = nullptr;
    QLabel* title1_ = nullptr;
    QLabel* title2_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    bool messageBoxes_ = true;
    bool filling_ = false;
    QStringList messages_;
};

}  // namespace corvane::ui
