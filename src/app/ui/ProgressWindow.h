#pragma once
// The progress window of bulk work "Corvane Prime": the text "一括処理中です。しばらく
// お待ちください...", a percentage gauge and "中止する(&A)", which sets the cancel flag.
// It implements Progress, so any bulk operation of the core runs with it.
//
// One at a time: openFor() creates the window on demand (or returns the one shown),
// shows it modelessly and hides the main window; closing the window frees it, and
// when it is destroyed the main window is shown normally again. Current() is the
// window while it lives, null otherwise.
//
// Only the work closes the window (close()): it has no close box, and a close asked
// by the window system or Escape is ignored, so the window is never freed under the
// running loop. The cancel flag is set only by "中止する(&A)".

#include "base/Progress.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane::ui {

// Hides a window for its own life and shows it again normally (restored, not
// minimised) when destroyed, unless the window is gone by then.
class WindowHiddenWhileAlive {
public:
    explicit WindowHiddenWhileAlive(QWidget* window);
    ~WindowHiddenWhileAlive();
    WindowHiddenWhileAlive(const WindowHiddenWhileAlive&) = delete;
    WindowHiddenWhileAlive& operator=(const WindowHiddenWhileAlive&) = delete;

private:
    QPointer<QWidget> window_;
};

class ProgressWindow : public QDialog, public Progress {
    Q_OBJECT
public:
    // mainWindow (may be null) is hidden while this window lives. The window has no
    // parent, is freed when closed and never ends the application when it closes.
    explicit ProgressWindow(QWidget* mainWindow = nullptr);
    ~ProgressWindow() override;

    // The window shown, created (gauge at 0) and shown when there is none.
    static ProgressWindow* openFor(QWidget* mainWindow);
    static ProgressWindow* current();

    // Progress: percent 0 … 100 moves the gauge and shows text below it; percent < 0
    // resets the gauge to 0 and clears the text.
    void setProgress(int percent, const QString& text) override;
    bool cancelRequested() override { return cancelRequested_; }
    void processEvents() override;

    // Cleared at the start of each bulk run.
    void clearCancel() { cancelRequested_ = false; }
    int percent() const;

    QPushButton* abortButton() const { return abortButton_; }

signals:
    // "中止する(&A)" was pressed; the main window sets its CancelRequested.
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void requestCancel();

    std::unique_ptr<WindowHiddenWhileAlive> hidden_;
    QLabel* lblMessage_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    QLabel* lblItem_ = nullptr;
    QPushButton* abortButton_ = nullptr;
    bool cancelRequested_ = false;
};

}  // namespace corvane::ui
