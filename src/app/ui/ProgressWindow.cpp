/*
 * Shows the progress of a long job in a non-modal window and keeps the main window hidden for as
 * long as this one exists. openFor() creates the window or reuses the registered one;
 * setProgress() updates it, and processEvents() lets it repaint and take clicks. The abort button
 * only records and signals the wish. Closing deletes the window, which unregisters it and brings
 * the main window back.
 */
#include "app/ui/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::ui {
namespace {

// Returns a reference so that callers can assign the pointer; it does not own the window.
ProgressWindow*& currentWindow()
{
    static ProgressWindow* window = nullptr;
    return window;
}

}  // namespace

WindowHiddenWhileAlive::WindowHiddenWhileAlive(QWidget* window) : window_(window)
{
    if (window_)
        window_->hide();
}

WindowHiddenWhileAlive::~WindowHiddenWhileAlive()
{
    // showNormal() also undoes a maximised or minimised state, so the window returns at its normal
    // size.
    if (window_)
        window_->showNormal();
}

ProgressWindow::ProgressWindow(QWidget* mainWindow)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Corvane Prime"));
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // close() frees the object, so it must live on the heap and pointers to it must not be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window is hidden: closing this one must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    lblMessage_ = new QLabel(QString::fromUtf8("一括処理中です。しばらくお待ちください..."), this);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("gauProgress"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setFormat(QStringLiteral("%p%"));
    gauge_->setTextVisible(true);
    gauge_->setMinimumWidth(300);
    lblItem_ = new QLabel(this);
    lblItem_->setObjectName(QStringLiteral("lblItem"));
    abortButton_ = new QPushButton(QString::fromUtf8("中止する(&A)"), this);
    abortButton_->setObjectName(QStringLiteral("btnAbort"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMessage_);
    layout->addWidget(gauge_);
    layout->addWidget(lblItem_);
    layout->addWidget(abortButton_, 0, Qt::AlignHCenter);

    connect(abortButton_, &QPushButton::clicked, this, &ProgressWindow::requestCancel);

    // The first window stays registered; a further one neither replaces it nor, in the destructor,
    // clears it.
    if (!currentWindow())
        currentWindow() = this;
    if (mainWindow)
        hidden_ = std::make_unique<WindowHiddenWhileAlive>(mainWindow);
}

ProgressWindow::~ProgressWindow()
{
    if (currentWindow() == this)
        currentWindow() = nullptr;
    hidden_.reset();  // the main window comes back
}

ProgressWindow* ProgressWindow::openFor(QWidget* mainWindow)
{
    // If a window is already open, mainWindow is ignored.
    ProgressWindow* window = currentWindow();
    if (!window)
        window = new ProgressWindow(mainWindow);
    window->show();
    window->raise();
    return window;
}

ProgressWindow* ProgressWindow::current()
{
    return currentWindow();
}

void ProgressWindow::setProgress(int percent, const QString& text)
{
    // A negative percent resets the display and drops the text; 130 would show as 100.
    if (percent < 0) {
        gauge_->setValue(0);
        lblItem_->clear();
        return;
    }
    gauge_->setValue(std::clamp(percent, 0, 100));
    lblItem_->setText(text);
}

void ProgressWindow::processEvents()
{
    QApplication::processEvents();
}

int ProgressWindow::percent() const
{
    return gauge_->value();
}

void ProgressWindow::requestCancel()
{
    // Set before the signal, so that connected slots already see it.
    cancelRequested_ = true;
    emit cancelClicked();
}

// QDialog's handler calls reject() and ignores the event if the dialog is still visible; with the
// empty reject() below, even close() would leave it open.
void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // Only the work closes the window (close()); a close from the window system while
    // the loop runs would free the window under it.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();  // not QDialog's, which would go through reject()
}

void ProgressWindow::reject()
{
    // Escape does not close the window either.
}

}  // namespace corvane::ui
