/*
 * Starts one real main window in a temporary folder and turns it, and the windows opened from it,
 * into PNG files. mainWindow() does the start at its first call and hands out the same window
 * afterwards. settle() runs the event loop while layouts and stores finish, and the widget form of
 * save() ends in the pixmap form, which writes the file. Prompts stay redirected to stderr for as
 * long as the stage lives.
 */
#include "ShotStage.h"

#include "app/ui/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace corvane::screenshots {
namespace {

void tell(const QString& text)
{
    std::fprintf(stderr, "corvane-screenshots: %s\n", text.toUtf8().constData());
}

// A question is answered with Cancel and any other prompt with Ok, so a run does not wait for a
// user. Beeps leave no line on stderr.
ui::PromptAnswer answerOnStderr(QWidget*, const ui::UserPrompt& prompt)
{
    if (prompt.kind != ui::UserPrompt::Kind::Beep)
        tell(QStringLiteral("message: ") + QString(prompt.text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return prompt.kind == ui::UserPrompt::Kind::Question ? ui::PromptAnswer::Cancel : ui::PromptAnswer::Ok;
}

}  // namespace

ShotStage::ShotStage(QString sampleArchive) : sampleArchive_(std::move(sampleArchive)), prompts_(answerOnStderr)
{
    dataFolder_ = root_.path() + QStringLiteral("/data/");
}

// Members are destroyed in reverse order of declaration, so the prompt handler and the folder
// still exist while the window closes and goes.
ShotStage::~ShotStage()
{
    if (window_)
        window_->close();  // the stop sequence; the folder goes with root_
}

ui::MainWindow* ShotStage::mainWindow()
{
    if (tried_)
        return window_.get();
    // Set before anything can fail: a failed start is not tried again, and later calls return null
    // at once.
    tried_ = true;
    if (!root_.isValid()) {
        tell(QStringLiteral("no temporary folder: ") + root_.errorString());
        return nullptr;
    }
    SessionOptions options;
    options.dataFolderOverride = dataFolder_;
    options.programFolder = root_.path() + QStringLiteral("/bin/");
    options.configFolder = root_.path() + QStringLiteral("/config/");
    options.settingsStorePath = root_.path() + QStringLiteral("/config/QVP.ini");
    options.deploySettingsFiles = {root_.path() + QStringLiteral("/none.ini")};  // the built-in defaults
    auto window = std::make_unique<ui::MainWindow>(options);
    if (!QFileInfo::exists(sampleArchive_)) {
        tell(QStringLiteral("no sample archive ") + sampleArchive_);
        return nullptr;
    }
    if (!window->start({sampleArchive_}) || !window->session().dayLoaded()) {
        tell(QStringLiteral("the sample day did not load from ") + sampleArchive_);
        return nullptr;
    }
    window->show();
    // The store of the new day into the index database shows the progress window,
    // which hides the main window until it closes.
    QElapsedTimer clock;
    clock.start();
    // After 60 seconds the wait ends and the window is taken as it is.
    while ((ui::ProgressWindow::current() || !window->isVisible()) && clock.elapsed() < 60000)
        settle(20);
    settle();
    window_ = std::move(window);
    return window_.get();
}

void ShotStage::settle(int milliseconds)
{
    QEventLoop loop;
    // The timer ends the nested loop, so the call returns even when no other event arrives.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ShotStage::save(QWidget* widget, const QString& path)
{
    widget->ensurePolished();
    settle();
    return save(widget->grab(), path);
}

bool ShotStage::save(const QPixmap& picture, const QString& path)
{
    if (picture.isNull()) {
        tell(QStringLiteral("nothing to grab for ") + path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Windows are opaque: three bytes a pixel and the strongest compression keep the files small.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB888);
    if (!image.save(path, "PNG", 0)) {
        tell(QStringLiteral("cannot write ") + path);
        return false;
    }
    std::fprintf(stdout, "%s\t%dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

}  // namespace corvane::screenshots
