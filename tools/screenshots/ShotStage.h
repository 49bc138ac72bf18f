#pragma once
// The stage of the screenshots: a temporary data folder, settings and profile folder
// of their own (the user's are never touched), the main window started on the sample
// day (samples/hb261129.lzh with its comment archive), every message answered on
// stderr instead of a message box, and the grab of a window into a PNG file.

#include "app/ui/MainWindow.h"
#include "base/ui/UserPrompt.h"

#include <QPixmap>
#include <QTemporaryDir>

#include <memory>

namespace corvane::screenshots {

class ShotStage {
public:
    explicit ShotStage(QString sampleArchive);
    ~ShotStage();

    // The main window, started and shown on the sample day at its first call; null
    // (and the reason on stderr) when it could not start.
    ui::MainWindow* mainWindow();
    const QString& dataFolder() const { return dataFolder_; }

    // Lets the window be laid out and painted, then saves widget->grab() (as many
    // pixels as the screen scale gives) as path. False, with the reason on stderr,
    // when the picture is empty or cannot be written.
    static bool save(QWidget* widget, const QString& path);
    static bool save(const QPixmap& picture, const QString& path);
    // Lets pending events run for a moment (layouts, paints, the index store).
    static void settle(int milliseconds = 50);

private:
    QString sampleArchive_;
    QTemporaryDir root_;
    QString dataFolder_;
    ui::ScopedPromptHandler prompts_;
    std::unique_ptr<ui::MainWindow> window_;
    bool tried_ = false;
};

}  // namespace corvane::screenshots
