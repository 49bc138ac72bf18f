#pragma once
// The version window "バージョン情報": borderless, the program's picture and the
// version text "Version 10.2". At start it is the splash screen: shown and painted at
// once, closed by a click and freed as soon as the main window comes up (or it loses
// activation). From the help menu it is shown modally and a click closes it.

#include <QDialog>
#include <QPointer>

namespace corvane::ui {

inline constexpr const char kVersionText[] = "Version 10.2";

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The splash screen: a new window, shown and painted; it frees itself when
    // clicked, when it loses activation, or when mainWindow is shown.
    static AboutDialog* showSplash(QWidget* mainWindow = nullptr);
    // Watches mainWindow: the splash closes as soon as it is shown.
    void closeWhenShown(QWidget* mainWindow);

    // "バージョン情報(&A)...": shown modally until clicked.
    static void showModal(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool splash_ = false;
    QPointer<QWidget> mainWindow_;
};

}  // namespace corvane::ui
