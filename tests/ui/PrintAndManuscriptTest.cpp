// The publishing side of the main window on the offscreen platform, on the sample day:
// the print entries' preview (its pages), the manuscript window opened by a double
// click on the title picture (its pages saved, its refusal of marks it cannot use) and
// the clipboard texts of the short-comment label. Prompts, opened pages and started
// editors go to recorders.

#include "app/ui/MainWindow.h"

#include "WidgetEvents.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"
#include "export/Commentary.h"
#include "export/Manuscript.h"
#include "export/ui/ManuscriptWindow.h"
#include "export/ui/PrintPreview.h"
#include "fixtures/TestPaths.h"
#include "racecard/ui/RaceCardView.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {

// The archive lies in the source tree, found through the compiled-in source folder, so the tests
// do not depend on the working directory.
QString samplePath()
{
    return QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/hb261129.lzh");
}

// Gives an empty string when the file cannot be opened, so a page that was not written fails the
// caller's text checks.
QString readShiftJis(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? sjis::decode(file.readAll()) : QString();
}

// Each test gets its own temporary folder with bin, config and data below it. The window is not
// made in SetUp: a test first writes the settings and templates it needs, then calls startWindow.
// The recorders live as long as the fixture, so they also catch what a window does while it starts
// or closes.
class PublishingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any widget, as Qt needs the application object first. The fatal check after
        // it keeps the test body from running without a folder.
        app();
        ASSERT_TRUE(root.isValid());
    }
    // The window goes while the prompt and URL recorders and the temporary folder are still there.
    void TearDown() override { window.reset(); }

    // Every path handed to the session lies below the temporary folder. Nothing in this fixture
    // writes none.ini, so the deploy settings name a file that does not exist.
    SessionOptions options() const
    {
        SessionOptions o;
        o.dataFolderOverride = dataFolder();
        o.programFolder = root.path() + QStringLiteral("/bin/");
        o.configFolder = root.path() + QStringLiteral("/config/");
        o.settingsStorePath = root.path() + QStringLiteral("/config/QVP.ini");
        o.deploySettingsFiles = {root.path() + QStringLiteral("/none.ini")};
        return o;
    }
    // Ends in a slash because its users append folder and file names directly.
    QString dataFolder() const { return root.path() + QStringLiteral("/data/"); }

    // Writes into the folder that options() names as the program folder. The tests call it before
    // startWindow, so the file is there when the window is made; it is closed, and thus on disk,
    // when this function returns.
    void setDeveloperMode()
    {
        // QFile creates no folders, so opening the ini file would fail without this.
        QDir().mkpath(root.path() + QStringLiteral("/bin"));
        QFile file(root.path() + QStringLiteral("/bin/corvane-prime.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Option]\nDeveloperMode=1\n");
    }

    // The reference holds until the next startWindow or window.reset().
    MainWindow& startWindow()
    {
        // Without this the new window would be built while the old one still lives, since the
        // assignment below destroys the old one only after the new one is complete.
        window.reset();
        window = std::make_unique<MainWindow>(options());
        EXPECT_TRUE(window->start({samplePath()}));
        window->show();
        return *window;
    }

    // The caption must match in full, with the & of its shortcut and the dots. Gives null when no
    // entry has it, so callers assert before they trigger it.
    QAction* toolsEntry(const char* caption)
    {
        for (QAction* a : window->toolsMenu()->actions())
            if (a->text() == u8(caption))
                return a;
        return nullptr;
    }

    // The page templates, each holding every placeholder it may be given.
    void writeTemplates()
    {
        QDir().mkpath(dataFolder() + QLatin1String(kManuscriptTemplateFolder));
        for (const char* name : kManuscriptPageNames) {
            QFile file(dataFolder() + QLatin1String(kManuscriptTemplateFolder) + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The page's own name replaces %1, which later shows that each saved page came from
            // its own template. The $...$ marks stay for the export to fill.
            file.write(sjis::encodeKnown(u8("<html>%1\r\n$title1_a$ $title1_b$|$title2_a$|$title3_a$\r\n"
                                            "$gen_a$\r\n$gen_b$\r\n$gen_c$\r\n</html>\r\n")
                                             .arg(QLatin1String(name))));
        }
    }

    // The four events Qt sends for a real double click: the second press arrives as
    // MouseButtonDblClick. The last argument is the set of buttons still held, so it is empty on a
    // release.
    void doubleClickTitlePicture()
    {
        QLabel* picture = window->titlePicture();
        const QPoint at(5, 5);
        sendMouse(picture, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(picture, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        sendMouse(picture, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(picture, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Types the marks into the manuscript window's selection column: row -> text.
    static void typeMarks(ManuscriptWindow* manuscript, const QList<std::pair<int, QString>>& marks)
    {
        // All rows are emptied first, so marks typed for an earlier case cannot add to this one's.
        QTableWidget* list = manuscript->raceList();
        for (int row = 0; row < list->rowCount(); ++row)
            list->item(row, 3)->setText(QString());
        for (const auto& [row, text] : marks)
            list->item(row, 3)->setText(text);
    }

    QTemporaryDir root;
    QList<UserPrompt> prompts;
    // Runs for every prompt and answers Ok at once, so no message box stops a test. Beeps arrive
    // here too, as prompts of kind Beep.
    ScopedPromptHandler promptScope{[this](QWidget*, const UserPrompt& p) {
        prompts << p;
        return PromptAnswer::Ok;
    }};
    QList<QUrl> opened;
    // Returning true reports the address as opened, though it is only recorded.
    ScopedUrlOpener openerScope{[this](const QUrl& url) {
        opened << url;
        return true;
    }};
    std::unique_ptr<MainWindow> window;
};

// Counts only since prompts was last cleared, so tests clear it just before the action they
// measure.
int beepsOf(const QList<UserPrompt>& prompts)
{
    return static_cast<int>(std::count_if(prompts.begin(), prompts.end(),
                                          [](const UserPrompt& p) { return p.kind == UserPrompt::Kind::Beep; }));
}

// --- printing ----------------------------------------------------------------------------

TEST_F(PublishingTest, PrintPreviewShowsTheRaceCardAndEveryRaceText)
{
    MainWindow& w = startWindow();
    w.showRace(10);
    struct Seen {
        int pages = -1;
        QString jobName;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    QList<Seen> seen;
    // Runs once per preview and adds two entries, first as opened and then in landscape. A size of
    // 2 after a trigger therefore means that exactly one preview opened.
    ScopedPreviewHandler preview([&seen](QPrintPreviewDialog& dialog) {
        Seen s;
        s.pages = previewPageCount(dialog);
        s.jobName = dialog.printer()->docName();
        seen << s;
        // Landscape: the same card, repainted in the other orientation.
        dialog.printer()->setPageOrientation(QPageLayout::Landscape);
        Seen l;
        l.pages = previewPageCount(dialog);
        l.orientation = QPageLayout::Landscape;
        seen << l;
    });

    QAction* card = toolsEntry("印刷(&P)...");
    ASSERT_NE(card, nullptr);
    card->trigger();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].jobName, QStringLiteral("Corvane"));
    EXPECT_EQ(seen[0].pages, 1);  // eighteen runners and the title fit on one page
    EXPECT_EQ(seen[1].pages, 1);

    // The handler stays installed, so without this the second preview's entries would land at 2
    // and 3 instead of 0 and 1.
    seen.clear();
    QAction* texts = toolsEntry("テキスト一括印刷(&B)...");
    ASSERT_NE(texts, nullptr);
    texts->trigger();
    ASSERT_EQ(seen.size(), 2);
    // Thirty-six race texts of some thirty lines each take many pages; the race shown
    // before the walk over the day is shown again.
    EXPECT_GT(seen[0].pages, 10);
    EXPECT_GT(seen[1].pages, seen[0].pages);  // a landscape page holds fewer lines
    EXPECT_EQ(w.session().store().currentRace, 10);
    EXPECT_TRUE(w.isVisible());
}

// --- the manuscript window ------------------------------------------------------------------

TEST_F(PublishingTest, ManuscriptWindowOpensOnlyInDeveloperMode)
{
    // With the templates in place, their absence cannot be why the window stays closed; only the
    // developer setting is left out.
    writeTemplates();
    startWindow();
    doubleClickTitlePicture();
    EXPECT_EQ(window->manuscriptWindow(), nullptr);
}

TEST_F(PublishingTest, ManuscriptSavesThePagesOfTheMarkedRacesAndShowsTheRaceAgain)
{
    setDeveloperMode();
    writeTemplates();
    MainWindow& w = startWindow();
    // Race 5 is not among the rows marked below (10, 11 and 3), so finding it current at the end
    // shows that it was restored and not merely the last one exported.
    w.showRace(5);
    QStringList edited;
    // The launcher is static and outlasts the window. The setter returns the previous one, which
    // is put back after the click because this lambda refers to the local list.
    const EditorLauncher before = ManuscriptWindow::setEditorLauncher([&edited](const QString&, const QString& file) {
        edited << file;
        return true;
    });

    doubleClickTitlePicture();
    ManuscriptWindow* manuscript = w.manuscriptWindow();
    ASSERT_NE(manuscript, nullptr);
    EXPECT_TRUE(manuscript->isVisible());
    const RaceDayStore& store = w.session().store();
    ASSERT_EQ(manuscript->raceList()->rowCount(), store.raceCount);
    EXPECT_TRUE(manuscript->templatePane(0)->toPlainText().contains(QStringLiteral("$title1_a$")));

    // Three accepted spellings: a plain digit, a full-width one and one between blanks. Row 10
    // gets mark 1, and its text is looked for on every page below.
    typeMarks(manuscript, {{10, QStringLiteral("1")}, {11, u8("２")}, {3, QStringLiteral(" 3 ")}});
    prompts.clear();
    manuscript->outputButton()->click();
    ManuscriptWindow::setEditorLauncher(before);

    const QString out = dataFolder() + QLatin1String(kDefaultManuscriptOutputFolder);
    // Filled in the order of kManuscriptPageNames, so the comparison with edited checks the order
    // of the editor starts as well as the files.
    QStringList expected;
    for (const char* name : kManuscriptPageNames) {
        const QString page = readShiftJis(out + QLatin1String(name));
        SCOPED_TRACE(name);
        // Fails for a page that is missing, which reads as empty, and for one made from another
        // page's template.
        ASSERT_TRUE(page.contains(QLatin1String(name)));
        // Every caption filled, and the fragments on the race pages (the index page has none).
        EXPECT_FALSE(page.contains(QStringLiteral("$title"))) << page.toStdString();
        if (QLatin1String(name) != QLatin1String("index.html")) {
            EXPECT_FALSE(page.contains(u'$')) << page.toStdString();
        }
        EXPECT_TRUE(page.contains(manuscript->raceList()->item(10, 1)->text()));
        expected << QDir(out).absoluteFilePath(QLatin1String(name));
    }
    // The main race's page has the long comment, the others the short one.
    EXPECT_TRUE(readShiftJis(out + QStringLiteral("race01.html")).contains(u8("は総合指数1位(")));
    EXPECT_TRUE(readShiftJis(out + QStringLiteral("jrace01.html")).contains(u8("総合指数トップ")));
    EXPECT_EQ(edited, expected);
    ASSERT_FALSE(opened.isEmpty());
    // absolutePath on both sides removes the trailing slash, which would otherwise make equal
    // folders differ.
    EXPECT_EQ(QDir(opened.last().toLocalFile()).absolutePath(), QDir(out).absolutePath());
    EXPECT_EQ(beepsOf(prompts), 1);
    EXPECT_EQ(store.currentRace, 5);
    EXPECT_EQ(w.titleLine2()->text(), store.race(5).titleLine2);
}

TEST_F(PublishingTest, ManuscriptRefusesMarksItCannotUse)
{
    setDeveloperMode();
    writeTemplates();
    MainWindow& w = startWindow();
    w.showRace(7);
    doubleClickTitlePicture();
    ManuscriptWindow* manuscript = w.manuscriptWindow();
    ASSERT_NE(manuscript, nullptr);

    const QString duplicate = u8(kManuscriptDuplicateMark);
    const QString bad = u8(kManuscriptBadMark);
    // Marks count by value, so "2" and "２" are duplicates. 0 and 4 lie just outside the 1 to 3
    // accepted in the test above, and "12" is refused whole, not read as its first digit.
    const struct {
        QList<std::pair<int, QString>> marks;
        QString message;
    } cases[] = {
        {{{2, QStringLiteral("1")}, {9, QStringLiteral("1")}}, duplicate},
        {{{2, QStringLiteral("2")}, {9, u8("２")}}, duplicate},
        {{{2, QStringLiteral("1")}, {9, QStringLiteral("4")}}, bad},
        {{{2, QStringLiteral("0")}}, bad},
        {{{2, QStringLiteral("12")}}, bad},
        {{{2, QStringLiteral("x")}}, bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks.last().second.toStdString());
        prompts.clear();
        typeMarks(manuscript, c.marks);
        // Called directly instead of through the button, to get the outcome. One window serves all
        // cases, so each refusal must also leave it usable for the next.
        const ExportOutcome outcome = manuscript->output();
        EXPECT_EQ(outcome.status, ExportOutcome::Status::Refused);
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_EQ(prompts.first().kind, UserPrompt::Kind::Warning);
        EXPECT_EQ(prompts.first().text, c.message);
        EXPECT_EQ(w.session().store().currentRace, 7);
        // The folder itself is absent, so the marks are refused before anything is written.
        EXPECT_FALSE(QDir(dataFolder() + QLatin1String(kDefaultManuscriptOutputFolder)).exists());
    }
}

// --- the short comment's clipboard texts ---------------------------------------------------------

TEST_F(PublishingTest, ShortCommentButtonsCopyTheCommentaryInDeveloperModeOnly)
{
    // Normal mode must come first: the ini file written for developer mode stays in the folder for
    // the rest of the test.
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal mode");
        if (developer)
            setDeveloperMode();
        MainWindow& w = startWindow();
        w.showRace(10);
        QLabel* label = w.shortComment();
        ASSERT_EQ(label->objectName(), QStringLiteral("lblComment"));
        const std::pair<Qt::MouseButton, CommentaryButton> buttons[] = {
            {Qt::LeftButton, CommentaryButton::Left},
            {Qt::RightButton, CommentaryButton::Right},
            {Qt::MiddleButton, CommentaryButton::Middle},
        };
        for (const auto& [mouse, which] : buttons) {
            // Otherwise the text copied by the previous button could pass for this one's.
            QGuiApplication::clipboard()->clear();
            prompts.clear();
            sendMouse(label, QEvent::MouseButtonPress, QPoint(3, 3), mouse, mouse);
            sendMouse(label, QEvent::MouseButtonRelease, QPoint(3, 3), mouse, Qt::NoButton);
            const QString copied = QGuiApplication::clipboard()->text();
            if (!developer) {
                EXPECT_TRUE(copied.isEmpty());
                EXPECT_EQ(beepsOf(prompts), 0);
                continue;
            }
            // The expected text comes from the same function for the same card, so this checks
            // which text each button copies; the contents are checked after the loop.
            EXPECT_EQ(copied, commentaryClipboardText(w.raceCard()->card(), which));
            EXPECT_EQ(beepsOf(prompts), 1);
        }
        // The middle button is last in the list, so its text is still on the clipboard here.
        // Reordering the buttons would break the next check.
        if (developer) {
            // The middle button's text is the two boxes without a comment.
            EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(u8("★★コメント\r\n")));
            const QString left = commentaryClipboardText(w.raceCard()->card(), CommentaryButton::Left);
            EXPECT_TRUE(left.contains(w.raceCard()->card().rowAt(0).cells[CardColumn::Name].text));
        }
        window.reset();
    }
}

}  // namespace
