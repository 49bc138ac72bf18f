/*
 * Puts the program's picture and version text in a borderless window that works in two ways.
 * showSplash() makes a modeless one that frees itself when closed, while showModal() runs one on
 * the stack until a click accepts it. The flag splash_, set in showSplash() alone, decides what a
 * click does and whether losing activation closes the window.
 */
#include "app/ui/AboutDialog.h"

#include "app/ui/Pictures.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvane::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf8("バージョン情報"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgAbout"));
    picture->setPixmap(pictures::splashPicture());
    auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->setSpacing(4);
    layout->addWidget(picture);
    layout->addWidget(version);
    setFixedSize(sizeHint());
}

AboutDialog* AboutDialog::showSplash(QWidget* mainWindow)
{
    auto* splash = new AboutDialog;
    splash->splash_ = true;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // The splash may be the one window open when it closes; without this, that could count as the
    // last window closing and end the application.
    splash->setAttribute(Qt::WA_QuitOnClose, false);
    splash->setModal(false);
    splash->show();
    splash->repaint();  // painted at once, before the main window is made
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (mainWindow)
        splash->closeWhenShown(mainWindow);
    return splash;
}

void AboutDialog::closeWhenShown(QWidget* mainWindow)
{
    // One window is watched at a time, so the filter comes off the earlier one first; null just
    // stops the watching.
    if (mainWindow_)
        mainWindow_->removeEventFilter(this);
    mainWindow_ = mainWindow;
    if (mainWindow_)
        mainWindow_->installEventFilter(this);
}

void AboutDialog::showModal(QWidget* parent)
{
    AboutDialog about(parent);
    about.exec();
}

void AboutDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (splash_)
        close();
    else
        accept();
}

bool AboutDialog::event(QEvent* event)
{
    if (splash_ && event->type() == QEvent::WindowDeactivate && isVisible())
        close();
    return QDialog::event(event);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainWindow_ && event->type() == QEvent::Show)
        close();
    return QDialog::eventFilter(watched, event);
}

}  // namespace corvane::ui
