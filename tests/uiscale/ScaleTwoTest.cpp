// The windows at screen scale 2 (QT_SCALE_FACTOR=2, as on a high-resolution screen):
// every picture the program draws itself — the toolbar images, the confidence badge,
// the title picture and the logo, the short comment's picture, the previous/next race
// buttons, the version window's picture — holds twice the pixels of its size in the
// layout, so it is drawn sharp, and keeps that size, so no button or label grows or
// clips it. A picture drawn at one pixel a unit would be blown up and blurred; a size
// taken from its pixels would double the buttons.
//
// The screen scale is fixed when the application starts, so this is a program of its
// own: its one application starts at scale 2.

#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindow.h"
#include "base/ui/ImageButton.h"
#include "base/ui/UserPrompt.h"
#include "fixtures/TestPaths.h"
#include "ui/WidgetEvents.h"

#include <QDir>
#include <QEnterEvent>
#include <QIcon>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Sizes in the failure messages as "W×H".
void PrintTo(const QSize& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

using namespace corvane;
using namespace corvane::ui;

namespace {

QApplication& appAtScaleTwo()
{
    if (!QCoreApplication::instance())
        qputenv("QT_SCALE_FACTOR", "2");
    return test::widgets::app();
}

// What a label shows is sharp at scale 2 and fits it.
void expectSharpPicture(const QLabel* label)
{
    SCOPED_TRACE(label->objectName().toStdString());
    const QPixmap picture = label->pixmap();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.devicePixelRatio(), 2.0);
    const QSize size = picture.deviceIndependentSize().toSize();
    EXPECT_EQ(picture.size(), size * 2);
    EXPECT_GE(label->contentsRect().width(), size.width());
    EXPECT_GE(label->contentsRect().height(), size.height());
}

// A button's picture: drawn from twice its icon size in pixels, at the icon size.
void expectSharpIcon(const QToolButton* button, const QSize& iconSize)
{
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->iconSize(), iconSize);
    const QList<QSize> pixels = button->icon().availableSizes();
    EXPECT_TRUE(pixels.contains(iconSize * 2))
        << "pictures of " << pixels.size() << " sizes, none of " << iconSize.width() * 2 << " pixels";
    const QPixmap shown = button->icon().pixmap(button->iconSize(), 2.0);
    EXPECT_EQ(shown.size(), iconSize * 2);
}

class ScaleTwoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(appAtScaleTwo().devicePixelRatio(), 2.0) << "QT_SCALE_FACTOR=2 must be set before the application";
        ASSERT_TRUE(root.isValid());
    }
    void TearDown() override
    {
        window.reset();
        qApp->setStyleSheet(QString());
    }

    // The main window on the sample day, shown.
    MainWindow& startOnSampleDay()
    {
        SessionOptions o;
        o.dataFolderOverride = root.path() + QStringLiteral("/data/");
        o.programFolder = root.path() + QStringLiteral("/bin/");
        o.configFolder = root.path() + QStringLiteral("/config/");
        o.settingsStorePath = root.path() + QStringLiteral("/config/QVP.ini");
        o.deploySettingsFiles = {root.path() + QStringLiteral("/none.ini")};
        window = std::make_unique<MainWindow>(o);
        const QString sample = QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh");
        EXPECT_TRUE(window->start({sample}));
        window->show();
        EXPECT_TRUE(test::widgets::waitUntil([this] { return window->isVisible(); }, 60000));
        return *window;
    }

    QTemporaryDir root;
    ScopedPromptHandler prompts{[](QWidget*, const UserPrompt&) { return PromptAnswer::Ok; }};
    std::unique_ptr<MainWindow> window;
};

TEST_F(ScaleTwoTest, MainWindowPicturesHoldTwiceThePixelsAtTheirOwnSize)
{
    MainWindow& w = startOnSampleDay();
    ASSERT_TRUE(w.session().dayLoaded());
    w.showRace(10);  // 東京11R: confidence A and a short comment
    ASSERT_FALSE(w.shortComment()->isHidden());

    for (const QLabel* label : {w.titlePicture(), w.logo(), w.confidenceLabel(), w.shortCommentPicture()})
        expectSharpPicture(label);
    EXPECT_EQ(w.confidenceLabel()->pixmap().deviceIndependentSize().toSize(), w.confidenceLabel()->size());

    const QSize toolbarIcon(32, 32);
    for (const ImageButton* button : {w.dataButton(), w.raceButton(), w.allIndexButton(), w.ipatButton(),
                                      w.toolsButton(), w.helpButton(), w.customButton()})
        expectSharpIcon(button, toolbarIcon);
    for (int skin = 0; skin < 2; ++skin) {
        for (const QToolButton* button : {w.previousButton(skin), w.nextButton(skin)}) {
            const QSize iconSize = button->icon().availableSizes().value(0) / 2;
            ASSERT_FALSE(iconSize.isEmpty());
            expectSharpIcon(button, iconSize);
        }
    }

    // The highlighted toolbar image (under the pointer) is as sharp as the normal one.
    ImageButton* data = w.dataButton();
    const qint64 normal = data->icon().cacheKey();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(data->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(data, &enter);
    ASSERT_NE(data->icon().cacheKey(), normal);
    expectSharpIcon(data, toolbarIcon);

    // The window is drawn with twice its pixels, as the screenshots take it.
    const QPixmap grabbed = w.grab();
    EXPECT_EQ(grabbed.devicePixelRatio(), 2.0);
    EXPECT_EQ(grabbed.size(), w.size() * 2);
}

TEST_F(ScaleTwoTest, VersionWindowPictureHoldsTwiceThePixelsAtItsOwnSize)
{
    AboutDialog about;
    about.show();
    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    int pictures = 0;
    for (const QLabel* label : labels) {
        if (label->pixmap().isNull())
            continue;
        ++pictures;
        expectSharpPicture(label);
        EXPECT_EQ(label->pixmap().deviceIndependentSize().toSize(), QSize(380, 210));
    }
    EXPECT_EQ(pictures, 1);
}

}  // namespace
