// The main window on the offscreen platform, with a data folder of its own per test:
// loading the sample day (open command, drop), moving between races, the race menu,
// sorting the card, the "展開" toggle, the panels' open states across a restart, the
// skins, the profile menu, the exports of the tools menu with the progress window,
// and the entries that only developer mode shows. Messages, questions and beeps go to
// a recorder, file dialogs to a queue of answers.

#include "app/ui/MainWindow.h"

#include "base/TextHelpers.h"
#include "PromptRecorder.h"
#include "WidgetEvents.h"

#include "analysis/ui/BetPanelsWidget.h"
#include "base/IniFile.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/ImageButton.h"
#include "base/ui/QtTranslation.h"
#include "base/ui/Skins.h"
#include "base/ui/UserPrompt.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/ProgressWindow.h"
#include "export/ExportCatalog.h"
#include "export/HtmlExport.h"
#include "export/IdxFile.h"
#include "export/KmiFile.h"
#include "export/TextOutput.h"
#include "fixtures/TestPaths.h"
#include "analysis/ui/ProfileListDialog.h"
#include "racedata/ArchiveLoading.h"
#include "DayOutput.h"
#include "racecard/ui/RaceCardModel.h"
#include "racecard/ui/RaceCardView.h"
#include "racedata/RaceHeader.h"
#include "base/SjisCodec.h"

#include <QAction>
#include <QAbstractButton>
#include <QClipboard>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;

namespace {


// Drives a real MainWindow through its menus, buttons, keys and drops, and checks the outcome in
// the session's store, the widgets and the files written. Tests share the fixture's temporary
// root: startWindow() builds a window on it, and closeWindow() followed by another startWindow()
// plays a restart, because settings and data stay under that root. Dialogs and prompts are
// answered from queues, so a test fills the queues first, triggers the command, then reads what
// was asked. References taken from a window must not be used after closeWindow() or the next
// startWindow(), which destroy it.
QString samplePath(const char* name = "hb261129.lzh")
{
    return QString::fromUtf8(test::kSourceDir) + QStringLiteral("/samples/") + QLatin1String(name);
}

// Records every file dialog and answers with the queued paths (cancelled when none is left).
struct DialogRecorder {
    // Kept in the order asked, so the size also proves that a command opened no further dialog.
    QList<FileDialogRequest> requests;
    // Taken from the front, and to be filled before the command runs. An answer left over would go
    // to the next dialog, whatever that dialog asks.
    QStringList answers;
    // Declared last so that it is destroyed first, before the two lists its lambda uses. The
    // lambda holds this, so a recorder must stay where it was made.
    ScopedFileDialogHandler scope{[this](QWidget*, const FileDialogRequest& r) {
        requests.append(r);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }};
};

// Every entry of a menu and its submenus whose caption is text.
QAction* findAction(QMenu* menu, const QString& text)
{
    // Depth first in menu order: a match inside a submenu wins over a later entry of the outer
    // menu. The whole caption must match, with its '&' and its dots. Hidden entries are found too,
    // which lets a test tell a hidden entry from a missing one.
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
    }
    // Callers that trigger the result at once rely on the caption being there; the others assert
    // on the pointer first.
    return nullptr;
}

// The race menu's entries without its venue separators.
QList<QAction*> raceEntries(QMenu* menu)
{
    // With the separators dropped, the position in the list is the race's index in the store:
    // entries.at(13) is race 13 however many venue separators come before it.
    QList<QAction*> entries;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            entries << a;
    return entries;
}

// A drop as the window system delivers it: through the window, entered first.
void drop(QWidget* target, const QList<QUrl>& urls)
{
    // Both events only point to this object, so it has to outlive them. It does, because
    // sendEvent() returns after the event has been handled.
    QMimeData mime;
    mime.setUrls(urls);
    // Null until the widget has its native window, so the target must be a top-level widget that
    // has been shown, as startWindow() does.
    QWindow* window = target->windowHandle();
    // A fatal failure leaves this helper only; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(window, nullptr);
    // Qt's widget window picks the drag target on entering. A drop sent without this event would
    // reach no widget, and a test that expects a refusal would pass for the wrong reason.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// Clicks the middle of a column's header section: a section at 100 that is 40 wide is hit at x =
// 120. The position is the one in the viewport, so a scrolled header is hit correctly too, and the
// event goes to the viewport because an item view takes its mouse input there.
void clickHeader(RaceCardView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    click(header->viewport(), at);
}

// Reads the bytes without text mode, so "\r\n" reaches the callers unchanged. A file that cannot
// be opened gives an empty string, the same as an empty file; the callers compare with text that
// is not empty, so a missing file fails their checks.
QString readShiftJis(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return sjis::decode(file.readAll());
}

// While bulk work runs (its pending events let through): whether a progress window
// was seen, whether the main window was hidden then, and an optional press of
// "中止する(&A)" at the first sight of it.
struct ProgressWatch {
    QTimer timer;
    bool seen = false;
    // Starts true and can only fall: one sighting with the main window visible makes it false for
    // good. It is also true when no progress window ever came up, so it means something only
    // together with seen.
    bool mainHidden = true;
    // To be set before the command is triggered, since the timer looks at it at the first sighting
    // only.
    bool pressAbort = false;

    // The lambda holds this and the main window, so the watch must not be moved and the window
    // must outlive it. The timer is a member, so the connection ends with the watch; tests put it
    // in a block of its own to stop watching early.
    explicit ProgressWatch(QWidget* mainWindow)
    {
        // An interval of 0 fires whenever the event loop runs, so the work is sampled each time it
        // lets events through. Work that never did so would leave seen false.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, mainWindow] {
            ProgressWindow* progress = ProgressWindow::current();
            if (!progress)
                return;
            // Comes before seen is set, so the button is pressed once and not at every later tick.
            if (!seen && pressAbort)
                progress->abortButton()->click();
            seen = true;
            mainHidden = mainHidden && !mainWindow->isVisible();
        });
        timer.start();
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    // app() comes first because no widget can exist without the application object. A fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        app();
        ASSERT_TRUE(root.isValid());
    }
    // Runs after a failed assertion as well, so a test need not close its window on every path.
    // The style sheet is cleared last: it outlives the window, and a test that ended in the gold
    // skin would otherwise hand it on to the next test.
    void TearDown() override
    {
        window.reset();
        prompts.checkLayouts();          // in the test's skin
        qApp->setStyleSheet(QString());  // the skin is the application's
    }

    // Keeps every path under the test's root, so tests do not see each other's data or settings.
    // dataFolder() spells out the same data path again; change both together.
    SessionOptions options() const
    {
        SessionOptions o;
        o.dataFolderOverride = root.path() + QStringLiteral("/data/");
        o.programFolder = root.path() + QStringLiteral("/bin/");
        o.configFolder = root.path() + QStringLiteral("/config/");
        o.settingsStorePath = storePath();
        o.deploySettingsFiles = {root.path() + QStringLiteral("/none.ini")};
        return o;
    }
    QString storePath() const { return root.path() + QStringLiteral("/config/QVP.ini"); }
    QString dataFolder() const { return root.path() + QStringLiteral("/data/"); }

    // Call it before startWindow(), as the tests do. Nothing removes the file again, so from then
    // on each window of the test is in developer mode; this is why the loops over both modes run
    // with false first.
    void setDeveloperMode()
    {
        // Opening a file for writing does not create its folder.
        QDir().mkpath(root.path() + QStringLiteral("/bin"));
        QFile file(root.path() + QStringLiteral("/bin/corvane-prime.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Option]\nDeveloperMode=1\n");
    }

    // A new window on the test's data folder, started (and shown).
    MainWindow& startWindow(const QStringList& arguments = {})
    {
        // Destroys the old window before the new one is made. Without this line, make_unique would
        // build the second window while the first still lives on the same data folder and
        // settings.
        window.reset();
        window = std::make_unique<MainWindow>(options());
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // arguments may name an archive, which is then loaded before the window is shown.
        EXPECT_TRUE(window->start(arguments));
        window->show();
        return *window;
    }
    // Closes the window as the user does: the settings are saved.
    void closeWindow()
    {
        // close() delivers a close event, which destroying the window alone would not do. The
        // reset then destroys the hidden window, so references to it end here.
        window->close();
        window.reset();
    }

    // Declared first and so destroyed last: the folder is removed only after the window and the
    // recorders are gone.
    QTemporaryDir root;
    PromptRecorder prompts;
    DialogRecorder dialogs;
    std::unique_ptr<MainWindow> window;
};

// --- loading ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, OpenCommandLoadsTheSampleDayAndShowsRaceZero)
{
    MainWindow& w = startWindow();
    // A precondition for the progress checks below: the progress window is expected because the
    // new day is written to this database.
    ASSERT_TRUE(w.session().indexDatabase().isConnected());
    ProgressWatch watch(&w);
    // Queued before the trigger, since the dialog is asked for and answered inside trigger().
    dialogs.answers << samplePath();
    findAction(w.dataMenu(), u8("ファイルから読み込む(&F)..."))->trigger();

    ASSERT_EQ(dialogs.requests.size(), 1);
    // Refers into the recorder's list, so it is good only until another dialog is recorded.
    const FileDialogRequest& open = dialogs.requests.first();
    EXPECT_EQ(open.caption, u8("「出馬表+競走馬」(WUX)データの選択"));
    EXPECT_EQ(open.directory, w.session().settings().dataDir);
    EXPECT_EQ(qtNameFilters(open.filter),
              (QStringList{u8("「出馬表+競走馬」(WUX)データファイル (*hb*.lzh *hz*.lzh *od*.lzh)"),
                           u8("「コメント(出馬用)」(WUX)データ (*mb*.lzh)")}));

    const RaceDayStore& store = w.session().store();
    ASSERT_EQ(store.raceCount, 36);
    EXPECT_EQ(w.titleLine1()->text(), store.race(0).titleLine1);
    EXPECT_EQ(w.titleLine2()->text(), store.race(0).titleLine2);
    EXPECT_FALSE(w.raceCard()->isHidden());
    // The card's data and the model the view draws from are checked separately: a model that was
    // not refreshed would keep its old row count.
    EXPECT_EQ(w.raceCard()->card().rowCount(), store.runnerCount(0));
    EXPECT_EQ(w.raceCard()->model()->rowCount(), store.runnerCount(0));
    EXPECT_TRUE(w.raceButton()->isEnabled());
    EXPECT_TRUE(w.toolsButton()->isEnabled());
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();

    // A new day went into the index database inside the progress window, the main
    // window hidden meanwhile and back afterwards.
    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(watch.mainHidden);
    EXPECT_EQ(ProgressWindow::current(), nullptr);
    EXPECT_TRUE(w.isVisible());

    // The archive is in the recent-files menu, and its entry opens it again.
    ASSERT_TRUE(w.recentMenu()->menuAction()->isEnabled());
    ASSERT_EQ(w.recentMenu()->actions().size(), 1);
    EXPECT_EQ(w.recentMenu()->actions().first()->text(), QStringLiteral("hb261129.lzh"));
}

TEST_F(MainWindowTest, DropOpensOnlyTheFirstFileAndOnlyWithTheLowerCaseExtension)
{
    MainWindow& w = startWindow();
    // A change of the window style leaves dropping working.
    w.setStayOnTop(true);
    // Changing window flags on a shown window makes Qt hide it and may give it a new native
    // window. drop() sends through windowHandle(), so the drops below go to whatever window is
    // there after the change.
    w.setStayOnTop(false);
    EXPECT_FALSE(w.stayOnTop());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const QString upper = root.path() + QStringLiteral("/HB261129.LZH");
    ASSERT_TRUE(QFile::copy(samplePath(), upper));
    // The contents are the sample's own, so only the upper-case extension can be the reason for
    // the refusal.
    drop(&w, {QUrl::fromLocalFile(upper)});
    EXPECT_EQ(w.session().store().raceCount, 0);
    EXPECT_TRUE(w.raceCard()->isHidden());

    drop(&w, {QUrl::fromLocalFile(samplePath()), QUrl::fromLocalFile(upper)});
    const RaceDayStore& store = w.session().store();
    ASSERT_EQ(store.raceCount, 36);
    EXPECT_EQ(w.titleLine2()->text(), store.race(0).titleLine2);
    EXPECT_EQ(w.raceCard()->card().rowCount(), store.runnerCount(0));
    // The recent-files list shows how many archives were opened; the store alone would look the
    // same after loading the day a second time.
    ASSERT_EQ(w.session().recentFiles().entries().size(), 1);  // the second file was not opened
    EXPECT_EQ(QFileInfo(w.session().recentFiles().entries().first()).fileName(), QStringLiteral("hb261129.lzh"));
}

// A dropped path is opened whole, however long: its first 255 characters may name
// another archive.
TEST_F(MainWindowTest, LongDroppedPathIsOpenedWholeNotCutIntoAnotherPath)
{
    MainWindow& w = startWindow();
    const QString shortName = QStringLiteral("/hb261129.lzh");
    QString folder = root.path() + u'/' + QString(100, u'a') + u'/';
    // Pads the folder so that cut has exactly 255 characters. With a root of 20 characters the
    // folder has 122 so far and shortName has 13, so 120 letters are added: 242 + 13 = 255. The
    // count must not be negative, which limits the root to 140 characters. Two folder levels keep
    // each name below the usual limit of 255 for one name.
    folder += QString(255 - folder.size() - shortName.size(), u'b');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString cut = folder + shortName;  // what the first 255 characters name
    // Its first 255 characters are exactly cut, followed by "-2.lzh", 261 in all.
    const QString whole = folder + QStringLiteral("/hb261129.lzh-2.lzh");
    ASSERT_EQ(cut.size(), 255);
    ASSERT_TRUE(QFile::copy(samplePath(), cut));
    ASSERT_TRUE(QFile::copy(samplePath(), whole));

    drop(&w, {QUrl::fromLocalFile(whole)});
    ASSERT_EQ(w.session().store().raceCount, 36);
    // Both files exist and hold the same day, so a shortened path would load without an error and
    // give 36 races as well. Only the recorded path tells which one was opened.
    EXPECT_EQ(w.session().recentFiles().entries(), QStringList{whole});
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();
}

// An archive handed over by a second start is opened only by a started window that
// is not loading already (loading lets events through, the hand-over among them).
TEST_F(MainWindowTest, HandedOverArchiveIsNotLoadedInsideAnotherLoadOrBeforeTheStart)
{
    // The same contents under another name: the store cannot tell the two archives apart, so the
    // checks below go by the recent-files list.
    const QString other = root.path() + QStringLiteral("/hb261130.lzh");
    ASSERT_TRUE(QFile::copy(samplePath(), other));
    {
        // Built by hand because startWindow() would start it. The block ends its life before the
        // test's real window is made on the same folders.
        MainWindow starting(options());
        starting.openHandedOverArchive(samplePath());
        EXPECT_EQ(starting.session().store().raceCount, 0);
        EXPECT_TRUE(starting.session().recentFiles().entries().isEmpty());
    }

    MainWindow& w = startWindow();
    bool handedOverDuringTheLoad = false;
    // Fires as soon as events are let through, which happens inside the load begun by the call
    // below.
    QTimer::singleShot(0, &w, [&] {
        // Proves that the timer fired during the load: the first archive is not in the list yet.
        // Had it fired after the load, the list would hold one entry, the flag would stay false
        // and the test would stop at its assertion instead of passing without testing anything.
        handedOverDuringTheLoad = w.session().recentFiles().entries().isEmpty();
        w.openHandedOverArchive(other);
    });
    w.openHandedOverArchive(samplePath());
    ASSERT_TRUE(handedOverDuringTheLoad);
    EXPECT_EQ(w.session().store().raceCount, 36);
    // One entry means that the archive handed over during the load was dropped, not kept for
    // later.
    ASSERT_EQ(w.session().recentFiles().entries().size(), 1);
    EXPECT_EQ(QFileInfo(w.session().recentFiles().entries().first()).fileName(), QStringLiteral("hb261129.lzh"));

    w.openHandedOverArchive(other);  // idle again
    // Shows that the refusal was due to the running load and not to the file itself. The newest
    // archive comes first in the list.
    ASSERT_EQ(w.session().recentFiles().entries().size(), 2);
    EXPECT_EQ(QFileInfo(w.session().recentFiles().entries().first()).fileName(), QStringLiteral("hb261130.lzh"));
}

// Starts on an empty data folder with no archive named. Both calls at the end must come back with
// a beep each, without a menu and without a message.
TEST_F(MainWindowTest, WithoutADayTheCardIsHiddenThePanelsClosedAndTheRaceMenuBeeps)
{
    MainWindow& w = startWindow();
    EXPECT_TRUE(w.raceCard()->isHidden());
    for (int p = 0; p < kBetPanelCount; ++p)
        EXPECT_FALSE(w.betPanels()->isPanelOpen(p)) << p;
    EXPECT_FALSE(w.raceButton()->isEnabled());
    EXPECT_FALSE(w.toolsButton()->isEnabled());
    EXPECT_FALSE(w.recentMenu()->menuAction()->isEnabled());

    w.popRaceMenu();
    w.nextRace();
    EXPECT_EQ(prompts.beeps(), 2);
    EXPECT_TRUE(prompts.texts().isEmpty());
}

// --- races -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, RaceMenuHasOneEntryPerRaceAndShowsTheChosenRace)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    const QList<QAction*> entries = raceEntries(w.raceMenu());
    ASSERT_EQ(entries.size(), 36);
    // A single '&' in an action's text marks its accelerator, so the menu must double it to show
    // it: a caption "A&B" becomes "A&&B". The caption is copied first because replace() changes
    // the string in place.
    EXPECT_EQ(entries.at(13)->text(), QString(store.race(13).menuCaption).replace(u'&', QStringLiteral("&&")));

    entries.at(13)->trigger();
    EXPECT_EQ(store.currentRace, 13);
    EXPECT_EQ(w.titleLine1()->text(), store.race(13).titleLine1);
    EXPECT_EQ(w.titleLine2()->text(), store.race(13).titleLine2);
    EXPECT_EQ(w.raceCard()->card().raceIndex(), 13);
    EXPECT_EQ(w.raceCard()->card().rowCount(), store.runnerCount(13));
    const RaceEvaluation* e = w.session().currentEvaluation();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(w.confidencePicture(), e->confidenceLevel);  // standard skin: pictures 0 … 3
    // A comment of blanks counts as none: trimmed, it is empty and the label is hidden.
    EXPECT_EQ(w.shortComment()->isHidden(), store.race(13).shortComment.trimmed().isEmpty());
    EXPECT_EQ(w.shortComment()->text(), store.race(13).shortComment.trimmed());
    EXPECT_EQ(prompts.beeps(), 0);
}

TEST_F(MainWindowTest, PreviousAndNextMoveOneRaceAndBeepAtTheEnds)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    ASSERT_EQ(store.currentRace, 0);

    // The argument picks the skin whose button is meant, as each skin has its own pair. The click
    // at race 0 has nowhere to go, so it beeps and the race stays.
    w.previousButton(0)->click();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(store.currentRace, 0);

    w.nextButton(0)->click();
    EXPECT_EQ(store.currentRace, 1);
    EXPECT_EQ(w.titleLine2()->text(), store.race(1).titleLine2);

    w.showRace(35);
    w.nextButton(0)->click();
    // The count runs on from the start of the test: one beep at race 0 and one here at race 35,
    // the last of 36. Stepping back to 34 adds none.
    EXPECT_EQ(prompts.beeps(), 2);
    EXPECT_EQ(store.currentRace, 35);
    w.previousButton(0)->click();
    EXPECT_EQ(store.currentRace, 34);
    EXPECT_EQ(w.titleLine2()->text(), store.race(34).titleLine2);
    EXPECT_EQ(prompts.beeps(), 2);
}

// The card keeps its rows, its header and its laid-out texts from race to race: stepping
// through the whole day and back shows at every race the cells, colours and header of a
// card made afresh from that race's evaluation (fields that grow and shrink, the second
// service mark's header, the 19-runner race that scrolls), and leaves each race on the
// screen the same whichever neighbour it was reached from.
TEST_F(MainWindowTest, SteppingThroughTheDayAndBackShowsEachCardAsMadeAfresh)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    ASSERT_GT(store.raceCount, 2);
    RaceCardView* card = w.raceCard();
    // One image for each race, null at first. The way forward fills them in and the way back
    // compares with them.
    QList<QImage> painted(store.raceCount);
    // Run with each race on the screen. A fatal failure inside returns from the lambda only, so
    // the stepping goes on and the trace names the race of each failure.
    const auto checkCard = [&] {
        const RaceEvaluation* evaluation = w.session().currentEvaluation();
        ASSERT_NE(evaluation, nullptr);
        SCOPED_TRACE(testing::Message() << "race " << store.currentRace);
        // Made from the same store, evaluation and rest-days setting as the card on screen, so a
        // difference can only come from what the view or its model kept from the race before.
        const RaceCard fresh(store, *evaluation, w.session().settings().restDays);
        const RaceCardModel* model = card->cardModel();
        ASSERT_EQ(model->rowCount(), fresh.rowCount());
        // The header counts the rows the view has been told of, while rowCount() asks the model
        // directly. After a change from 12 to 16 runners without a row signal the model would say
        // 16 and the header still 12.
        EXPECT_EQ(card->verticalHeader()->count(), fresh.rowCount()) << "the view was not told of every row";
        for (int c = 0; c < kRaceCardColumnCount; ++c)
            EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), fresh.headers()[c]) << c;
        for (int r = 0; r < fresh.rowCount(); ++r) {
            const RaceCardRow& row = fresh.rowAt(r);
            for (int c = 0; c < kRaceCardColumnCount; ++c) {
                const RaceCardCell& cell = row.cells[c];
                const QModelIndex index = model->index(r, c);
                EXPECT_EQ(index.data().toString(), cell.text) << r << "," << c;
                EXPECT_EQ(qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)).color(),
                          toQColor(cell.screen.background))
                    << r << "," << c;
                EXPECT_EQ(qvariant_cast<QBrush>(index.data(Qt::ForegroundRole)).color(), toQColor(cell.screen.text))
                    << r << "," << c;
                EXPECT_EQ(qvariant_cast<QFont>(index.data(Qt::FontRole)).bold(), cell.screen.bold) << r << "," << c;
                EXPECT_EQ(index.data(RaceCardModel::RightBorderRole).toBool(), cell.rightBorder) << r << "," << c;
            }
        }
        // What is on the screen, as the window's updates left it.
        QApplication::processEvents();
        // Takes the window's pixels from the screen and cuts out the card. Rendering the widget
        // anew would paint everything afresh and so hide a region that no update had reached.
        const QRect onWindow(card->mapTo(&w, QPoint(0, 0)), card->size());
        const QImage image = w.screen()->grabWindow(w.winId()).toImage().copy(onWindow);
        // A reference, so the first visit stores its image in the list.
        QImage& earlier = painted[store.currentRace];
        if (earlier.isNull())
            earlier = image;
        else
            EXPECT_TRUE(image == earlier) << "painted otherwise than when reached from the other side";
    };
    checkCard();
    for (int r = 1; r < store.raceCount; ++r) {
        w.nextButton(0)->click();
        ASSERT_EQ(store.currentRace, r);
        checkCard();
    }
    // Begins at the last but one, because the last race is on screen when the loop above ends.
    // With 36 races the way back compares 34 down to 0; race 35 is reached from one side only.
    for (int r = store.raceCount - 2; r >= 0; --r) {
        w.previousButton(0)->click();
        ASSERT_EQ(store.currentRace, r);
        checkCard();
    }
    EXPECT_EQ(prompts.beeps(), 0);
}

TEST_F(MainWindowTest, SortingByWeightThenByOverallIndexBringsBackTheMarkOrder)
{
    MainWindow& w = startWindow({samplePath()});
    RaceCardView* grid = w.raceCard();
    // Reads the card's rows in their current order, so calling it after a header click gives the
    // sorted order.
    const auto marksInOrder = [grid] {
        QStringList marks;
        for (int row = 0; row < grid->card().rowCount(); ++row)
            marks << grid->card().rowAt(row).cells[CardColumn::Mark].text;
        return marks;
    };
    const auto weightsInOrder = [grid] {
        QList<double> weights;
        // A text that is not a number counts as 0 and so belongs at the end of a descending order.
        for (int row = 0; row < grid->card().rowCount(); ++row)
            weights << grid->card().rowAt(row).cells[CardColumn::Weight].text.toDouble();
        return weights;
    };

    clickHeader(grid, CardColumn::Weight);
    const QList<double> weights = weightsInOrder();
    // With greater<> this accepts any order that never rises, so equal weights may stand side by
    // side: 57, 57, 55 passes and 55, 57 does not.
    EXPECT_TRUE(std::is_sorted(weights.begin(), weights.end(), std::greater<>())) << "heaviest first";

    clickHeader(grid, CardColumn::Overall);
    const QStringList marks = marksInOrder();
    // mid(0, 7) on a shorter list would just give fewer marks, so a small field is caught here
    // with a clearer failure.
    ASSERT_GE(marks.size(), 7);
    EXPECT_EQ(marks.mid(0, 7), (QStringList{u8("◎"), u8("○"), u8("▲"), u8("△"), u8("×"), u8("×"), u8("×")}));
}

TEST_F(MainWindowTest, DevelopmentButtonSwapsTheMarkColumnsForTheForecast)
{
    MainWindow& w = startWindow({samplePath()});
    RaceCardView* grid = w.raceCard();
    EXPECT_TRUE(grid->isColumnHidden(CardColumn::Development));
    EXPECT_EQ(w.developmentButton()->toolTip(), u8("展開予想を表示"));

    w.developmentButton()->click();
    EXPECT_EQ(grid->columnWidth(CardColumn::Development), 84);
    // Relies on the columns from ServiceMark1 to Training standing next to each other in the enum.
    // A column inserted between them is checked here too.
    for (int c = CardColumn::ServiceMark1; c <= CardColumn::Training; ++c)
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;

    w.developmentButton()->click();
    EXPECT_TRUE(grid->isColumnHidden(CardColumn::Development));
    // A hidden column reports a width of 0, so a width of 21 also proves that the column is shown
    // again.
    for (int c = CardColumn::ServiceMark1; c <= CardColumn::Training; ++c)
        EXPECT_EQ(grid->columnWidth(c), 21) << c;
}

// --- settings across a restart ------------------------------------------------------------------

TEST_F(MainWindowTest, AClosedPanelStaysClosedAfterARestart)
{
    {
        MainWindow& w = startWindow({samplePath()});
        for (int p = 0; p < kBetPanelCount; ++p)
            ASSERT_TRUE(w.betPanels()->isPanelOpen(p)) << p;
        w.betPanels()->headerButton(ExactaPanel)->click();
        EXPECT_FALSE(w.betPanels()->isPanelOpen(ExactaPanel));
        EXPECT_FALSE(w.session().raceSource().openPanels()[ExactaPanel]);  // the exports follow at once
        closeWindow();
    }
    const IniFile store = IniFile::open(storePath());
    // The default of -1 keeps a missing key apart from a stored 0, so the check fails if the state
    // was never written. The index in the key is the panel's number, 2 for ExactaPanel.
    EXPECT_EQ(store.readInteger(QStringLiteral("Main"), QStringLiteral("FrameIsOpen[2]"), -1), 0);

    MainWindow& again = startWindow();  // the last day is read from the data folder
    ASSERT_TRUE(again.session().dayLoaded());
    EXPECT_FALSE(again.raceCard()->isHidden());
    for (int p = 0; p < kBetPanelCount; ++p)
        EXPECT_EQ(again.betPanels()->isPanelOpen(p), p != ExactaPanel) << p;
}

// A start without a day closes the panels for want of bets, and that must not become
// the user's choice: the day loaded later shows them as the user left them (all open
// on a first start), and closing the window meanwhile keeps them in the settings.
TEST_F(MainWindowTest, PanelStatesOfAStartWithoutADayAreNotTheUsersChoice)
{
    {
        MainWindow& w = startWindow();
        w.openArchive(samplePath());
        ASSERT_TRUE(w.session().dayLoaded());
        // The window started without a day and so with closed panels; loading has to open them all
        // again.
        for (int p = 0; p < kBetPanelCount; ++p)
            EXPECT_TRUE(w.betPanels()->isPanelOpen(p)) << p;
        EXPECT_FALSE(w.betPanels()->labelTexts(WinPlacePanel).first().join(QString()).isEmpty());
        w.betPanels()->headerButton(ExactaPanel)->click();
        closeWindow();
    }
    // The next start finds no day; closing it keeps the choice.
    for (const char* file : {"wux_den1.xd2", "wux_uma.xd2"})
        QFile::remove(dataFolder() + QLatin1String(file));
    // With the two data files gone the start finds no day, while the settings still hold the
    // closed panel. The window is not bound to a name because only its start and its close matter
    // here.
    startWindow();
    ASSERT_FALSE(window->session().dayLoaded());
    closeWindow();
    const IniFile store = IniFile::open(storePath());
    // Checks every key, since each panel was closed on the screen at that moment: storing what was
    // shown would have written 0 for all of them.
    for (int p = 0; p < kBetPanelCount; ++p)
        EXPECT_EQ(store.readInteger(QStringLiteral("Main"), QStringLiteral("FrameIsOpen[%1]").arg(p), -1),
                  p == ExactaPanel ? 0 : 1)
            << p;

    MainWindow& again = startWindow();
    again.openArchive(samplePath());
    for (int p = 0; p < kBetPanelCount; ++p)
        EXPECT_EQ(again.betPanels()->isPanelOpen(p), p != ExactaPanel) << p;
}

// A field larger than eighteen: the card area and the window grow with the card, so
// the last runner is on the window, not cut off below the area.
TEST_F(MainWindowTest, RaceOfNineteenRunnersShowsEveryRunner)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    // Stays -1 if no race is large enough, so the assertion below fails before the value is used
    // as an index. The loop stops at the first race found.
    int large = -1;
    for (int r = 0; r < store.raceCount && large < 0; ++r)
        if (store.runnerCount(r) >= 19)
            large = r;
    ASSERT_GE(large, 0) << "the sample day has a race of 19 runners";
    // Taken while race 0 is shown, before the large field makes the window grow. It is the measure
    // for both the growth and the return.
    const QSize regular = w.size();
    w.showRace(large);
    QApplication::processEvents();

    RaceCardView* card = w.raceCard();
    const int rows = card->cardModel()->rowCount();
    ASSERT_EQ(rows, store.runnerCount(large));
    QWidget* area = w.findChild<QWidget*>(QStringLiteral("pnlCard"));
    ASSERT_NE(area, nullptr);
    // The last row decides: if its name cell lies within the area, the rows above it do too.
    const QRect last = card->cellRect(rows - 1, CardColumn::Name);
    const QRect onArea(card->mapTo(area, last.topLeft()), last.size());
    EXPECT_TRUE(area->rect().contains(onArea)) << "the last row is cut off";
    // The area could itself reach beyond the window, so the same cell is mapped one step further
    // and checked against the window.
    EXPECT_TRUE(w.rect().contains(QRect(area->mapTo(&w, onArea.topLeft()), onArea.size())));
    EXPECT_GT(w.height(), regular.height());

    w.showRace(0);  // back to a regular field: back to the regular size
    // Layout changes may be applied through posted events, so these are handled before the size is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(w.size(), regular);
}

TEST_F(MainWindowTest, SkinSwitchChangesTheStyleSheetAndIsSaved)
{
    MainWindow& w = startWindow({samplePath()});
    const QString standard = skinStyleSheet(kStandardSkin);
    const QString gold = skinStyleSheet(kGoldSkin);
    ASSERT_FALSE(standard.isEmpty());
    ASSERT_FALSE(gold.isEmpty());
    EXPECT_EQ(qApp->styleSheet(), standard);
    // Read before the switch; the gold skin is expected to show the same level with its own
    // picture.
    const int level = w.session().currentEvaluation()->confidenceLevel;

    QAction* goldEntry = findAction(w.skinMenu(), QStringLiteral("&Gold"));
    ASSERT_NE(goldEntry, nullptr);
    goldEntry->trigger();
    EXPECT_EQ(w.skin(), kGoldSkin);
    EXPECT_EQ(qApp->styleSheet(), gold);
    EXPECT_TRUE(goldEntry->isChecked());
    EXPECT_FALSE(findAction(w.skinMenu(), u8("標準(&S)"))->isChecked());
    // Each skin has its own pair of buttons and all of them exist at once, so the switch must hide
    // one pair and show the other.
    EXPECT_TRUE(w.previousButton(kStandardSkin)->isHidden());
    EXPECT_FALSE(w.previousButton(kGoldSkin)->isHidden());
    EXPECT_FALSE(w.nextButton(kGoldSkin)->isHidden());
    // The gold pictures follow the standard ones, 0 to 3: level 2 is picture 2 in the standard
    // skin and 6 in the gold one.
    EXPECT_EQ(w.confidencePicture(), 4 + level);
    closeWindow();

    // Reads the file after the window has closed, and -1 again stands for a missing key.
    EXPECT_EQ(IniFile::open(storePath()).readInteger(QStringLiteral("Main"), QStringLiteral("gSkinNum"), -1), 1);
    MainWindow& again = startWindow();
    EXPECT_EQ(again.skin(), kGoldSkin);
    EXPECT_EQ(qApp->styleSheet(), gold);
    EXPECT_TRUE(again.nextButton(kStandardSkin)->isHidden());
}

TEST_F(MainWindowTest, ChoosingAProfileMovesTheCheckMark)
{
    // The profile must exist before the window starts. Its file name without the extension is the
    // caption expected in the menu.
    QDir().mkpath(dataFolder() + QStringLiteral("Customize"));
    QFile profile(dataFolder() + u8("Customize/最高値.ctm"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(sjis::encodeKnown(u8("[MaxValue]\r\nEnabled=1\r\n")));
    // Writes the buffered bytes to disk; the QFile object lives to the end of the test, so its
    // destructor would come too late for the window's start.
    profile.close();

    MainWindow& w = startWindow({samplePath()});
    QAction* standard = findAction(w.customMenu(), u8("標準"));
    QAction* best = findAction(w.customMenu(), u8("最高値"));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(standard->isChecked());
    EXPECT_FALSE(best->isChecked());
    EXPECT_TRUE(w.profilePanel()->text().isEmpty());

    best->trigger();
    // The entries are looked up again after each choice, so the test does not depend on the menu
    // keeping its QAction objects when the check mark moves.
    EXPECT_TRUE(findAction(w.customMenu(), u8("最高値"))->isChecked());
    EXPECT_FALSE(findAction(w.customMenu(), u8("標準"))->isChecked());
    EXPECT_EQ(w.profilePanel()->text(), u8("ユーザーカスタマイズ [最高値] が選択されています"));
    EXPECT_EQ(w.session().store().currentRace, 0);  // the race on screen was evaluated again

    findAction(w.customMenu(), u8("標準"))->trigger();
    EXPECT_TRUE(findAction(w.customMenu(), u8("標準"))->isChecked());
    EXPECT_FALSE(findAction(w.customMenu(), u8("最高値"))->isChecked());
    EXPECT_TRUE(w.profilePanel()->text().isEmpty());
}

// --- exports ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, TextExportWritesTheRaceAndAsksBeforeReplacingAFile)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    QAction* command = findAction(w.exportMenu(), u8("テキスト形式で出力(&T)..."));
    ASSERT_NE(command, nullptr);
    // The recorder returns this path as it stands, without an extension. The file is then expected
    // under the name with ".txt", which shows that the ending is added even though no real dialog
    // ran.
    const QString chosen = root.path() + QStringLiteral("/race");  // the dialog adds ".txt"
    const QString written = chosen + QStringLiteral(".txt");

    dialogs.answers << chosen;
    command->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1);
    const SaveProposal proposal = raceTextSaveProposal(store, 0);
    EXPECT_EQ(dialogs.requests.first().kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(dialogs.requests.first().fileName, proposal.fileName);
    EXPECT_EQ(dialogs.requests.first().defaultExtension, QStringLiteral(".txt"));
    EXPECT_EQ(dialogs.requests.first().filter, u8("テキスト ファイル(*.txt)|*.txt"));
    const QString text = readShiftJis(written);
    EXPECT_TRUE(text.startsWith(store.race(0).titleLine1 + QStringLiteral("\r\n") + store.race(0).titleLine2))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(kRaceTableHeading)));

    // The file exists: Cancel keeps it, Yes replaces it.
    {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Contents that the export would never write, so it is plain afterwards whether the file
        // was replaced.
        file.write("kept");
    }
    dialogs.answers << written;
    // No answer is queued for the question, and the recorder's reply then leaves the file as it
    // was.
    command->trigger();
    ASSERT_EQ(prompts.texts(), QStringList{QString::fromUtf8(kOverwriteQuestion)});
    EXPECT_EQ(readShiftJis(written), QStringLiteral("kept"));

    // This path already ends in ".txt", and the file found afterwards shows that the ending is not
    // added a second time.
    dialogs.answers << written;
    prompts.answers << PromptAnswer::Yes;
    command->trigger();
    EXPECT_EQ(readShiftJis(written), text);
}

TEST_F(MainWindowTest, IndexFileExportRunsInTheProgressWindowAndStopsOnAbort)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    QAction* command = findAction(w.exportMenu(), u8("FenwaryＱＪシリーズ用外部指数ファイルを出力(&I)..."));
    ASSERT_NE(command, nullptr);
    // Any race but 0, so that returning to the race shown before can be told from falling back to
    // the first.
    w.showRace(5);

    const QString path = root.path() + QStringLiteral("/day.idx");
    {
        ProgressWatch watch(&w);
        dialogs.answers << path;
        command->trigger();
        EXPECT_TRUE(watch.seen);
        EXPECT_TRUE(watch.mainHidden);
    }
    EXPECT_EQ(dialogs.requests.last().fileName, idxFileName(store));
    EXPECT_EQ(dialogs.requests.last().filter, QString::fromUtf8(kIdxFilter));
    int runners = 0;
    // Adds up the runners of the whole day, because the file covers every race and not just the
    // one on screen.
    for (int r = 0; r < store.raceCount; ++r)
        runners += store.runnerCount(r);
    const QStringList lines = readShiftJis(path).split(QStringLiteral("\r\n"));
    // Splitting at "\r\n" gives one empty part after the final line end: an index name and 3
    // runners would make 1 + 3 + 1 = 5 parts.
    ASSERT_EQ(lines.size(), 1 + runners + 1);  // the index name, one line per runner, the final line end
    EXPECT_EQ(lines.first(), QString::fromUtf8(kIdxIndexName));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ProgressWindow::current(), nullptr);
    EXPECT_EQ(store.currentRace, 5);  // the race shown before is shown again

    // "中止する(&A)" before the first race: the file holds the index name only.
    {
        // A new watch, because the button is pressed only while seen is still false.
        ProgressWatch watch(&w);
        watch.pressAbort = true;
        dialogs.answers << path;
        prompts.answers << PromptAnswer::Yes;  // replace the file
        command->trigger();
        EXPECT_TRUE(watch.seen);
    }
    EXPECT_EQ(readShiftJis(path), QString::fromUtf8(kIdxIndexName) + QStringLiteral("\r\n"));
    EXPECT_EQ(store.currentRace, 5);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, ExportMenuListsTheCatalogueEntriesOfTheMode)
{
    // Normal mode has to come first: the developer setting stays on disk once it is written.
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal mode");
        if (developer)
            setDeveloperMode();
        MainWindow& w = startWindow();
        QStringList shown;  // the visible entries, "-" for a separator
        for (QAction* a : w.exportMenu()->actions()) {
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        QStringList expected;
        for (const ExportEntry& entry : exportCatalog()) {
            // Entries without a caption are left out of the comparison, and those for developers
            // are expected in that mode only.
            if (entry.caption && (developer || !entry.developerOnly))
                expected << u8(entry.caption);
        }
        // Joined into one string so that separators can be judged by their neighbours. If
        // everything between two separators is hidden, the result is like "a|-|-|b", which
        // contains "|-|-|"; a good layout looks like "a|-|b".
        const QString layout = shown.join(u'|');
        EXPECT_FALSE(layout.startsWith(QStringLiteral("-|")) || layout.endsWith(QStringLiteral("|-"))
                     || layout.contains(QStringLiteral("|-|-|")))
            << "a separator at an end or next to another: " << layout.toStdString();
        // Without the separators the order of the captions is compared as well, not just their
        // presence.
        shown.removeAll(QStringLiteral("-"));
        EXPECT_EQ(shown.join(u'|').toStdString(), expected.join(u'|').toStdString());
        closeWindow();
    }
}

TEST_F(MainWindowTest, BetFileExportsReportAFailureARefusalAndNothingToOutput)
{
    setDeveloperMode();
    MainWindow& w = startWindow({samplePath()});
    QAction* single = findAction(w.exportMenu(), u8("FenwaryQJシリーズ用買い目ファイルを出力(&G)..."));
    QAction* bulk = findAction(w.exportMenu(), u8("FenwaryQJシリーズ用買い目ファイルを一括出力(&B)..."));
    ASSERT_TRUE(single && bulk);
    // Finds the first race with bet lines. If there is none, race ends equal to raceCount and the
    // assertion below stops the test before the index is used.
    int race = 0;
    for (; race < w.session().store().raceCount; ++race) {
        // The evaluation may be null, so it is checked before its bets are read.
        const RaceEvaluation* evaluation = w.session().raceSource().evaluate(race);
        if (evaluation && evaluation->bets.hasProposal())
            break;
    }
    ASSERT_LT(race, w.session().store().raceCount) << "a race with bet lines";
    w.showRace(race);

    // A file that cannot be written: an error naming it.
    const QString unreachable = root.path() + QStringLiteral("/no such folder/kaime.kmi");
    // The folder is never created, so the file cannot be opened for writing.
    dialogs.answers << unreachable;
    single->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().fileName, u8(kKmiFileName));
    ASSERT_EQ(prompts.prompts.size(), 1);
    EXPECT_EQ(prompts.prompts.last().kind, UserPrompt::Kind::Error);
    EXPECT_TRUE(prompts.prompts.last().text.startsWith(unreachable + QStringLiteral(": ")))
        << prompts.prompts.last().text.toStdString();

    // The bulk file with a panel closed: refused before any dialog.
    w.betPanels()->headerButton(ExactaPanel)->click();
    bulk->trigger();
    // Still the one dialog from the single export above, so the bulk export was refused before it
    // asked for a path.
    EXPECT_EQ(dialogs.requests.size(), 1);
    ASSERT_EQ(prompts.prompts.size(), 2);
    EXPECT_EQ(prompts.prompts.last().kind, UserPrompt::Kind::Information);
    EXPECT_EQ(prompts.prompts.last().text, u8(kBulkKmiNeedsAllPanels));

    // Every panel closed: no bet lines, the file is not written.
    for (int p = 0; p < kBetPanelCount; ++p) {
        // A header click toggles its panel, and ExactaPanel is closed already. Without this check
        // the loop would open it again.
        if (w.betPanels()->isPanelOpen(p))
            w.betPanels()->headerButton(p)->click();
    }
    const QString path = root.path() + QStringLiteral("/kaime.kmi");
    dialogs.answers << path;
    single->trigger();
    // Here the dialog does come up and gets its path; the message follows only after that.
    EXPECT_EQ(dialogs.requests.size(), 2);
    ASSERT_EQ(prompts.prompts.size(), 3);
    EXPECT_EQ(prompts.prompts.last().kind, UserPrompt::Kind::Information);
    EXPECT_EQ(prompts.prompts.last().text, u8(kKmiNothingToOutput));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MainWindowTest, VenuePagesGoIntoTheChosenFolderWhichTheNextSaveDialogStartsIn)
{
    setDeveloperMode();
    MainWindow& w = startWindow({samplePath()});
    const QString folder = root.path() + QStringLiteral("/pages");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        ProgressWatch watch(&w);
        dialogs.answers << folder;
        findAction(w.exportMenu(), u8("●HTML形式で一括出力/場別(&M)..."))->trigger();
        EXPECT_TRUE(watch.seen);
    }
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.requests.first().caption, u8(kHtmlFolderCaption));
    // Taken from the same store the export uses, so the loop expects one page for each venue of
    // the day, whatever day the sample holds.
    const QList<VenueGroup> groups = venueGroups(w.session().store());
    ASSERT_FALSE(groups.isEmpty());
    for (const VenueGroup& group : groups)
        EXPECT_TRUE(QFile::exists(folder + u'/' + htmlVenueFileName(w.session().store(), group.letter)));
    EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(u'\n').toStdString();

    // No answer is queued, so nothing is written. The request is recorded all the same, and the
    // folder it starts in is what counts here.
    findAction(w.exportMenu(), u8("テキスト形式で出力(&T)..."))->trigger();  // cancelled
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests.last().directory.toStdString(), folder.toStdString());
}

// --- entries, pictures, splash ---------------------------------------------------------------

TEST_F(MainWindowTest, DeveloperEntriesAreShownOnlyInDeveloperMode)
{
    // Each item holds the getter of a menu and not the menu itself, because the loop below makes a
    // new window for each mode and a stored QMenu would belong to a destroyed one.
    const QList<std::pair<QMenu* (MainWindow::*)() const, const char*>> developerEntries = {
        {&MainWindow::dataMenu, "●DB作成用WUXデータ一括読み込み(&A)..."},
        {&MainWindow::exportMenu, "●簡易買い目出力/開発者用(&K)..."},
        {&MainWindow::exportMenu, "●HTML形式で一括出力/場別(&M)..."},
        {&MainWindow::exportMenu, "●HTML形式で一括出力/全場結合(&L)..."},
        {&MainWindow::exportMenu, "●メルマガ(PC)"},
        {&MainWindow::exportMenu, "●メルマガ(携帯)"},
        {&MainWindow::exportMenu, "●Fenwary携帯Web用"},
        {&MainWindow::exportMenu, "FenwaryQJシリーズ用買い目ファイルを一括出力(&B)..."},
    };
    const QList<std::pair<QMenu* (MainWindow::*)() const, const char*>> alwaysShown = {
        {&MainWindow::dataMenu, "ファイルから読み込む(&F)..."},
        {&MainWindow::exportMenu, "テキスト形式で出力(&T)..."},
        {&MainWindow::exportMenu, "HTML形式で出力(&H)..."},
        {&MainWindow::exportMenu, "FenwaryQJシリーズ用買い目ファイルを出力(&G)..."},
        {&MainWindow::exportMenu, "FenwaryＱＪシリーズ用外部指数ファイルを出力(&I)..."},
    };
    // These entries must exist and yet be invisible in both modes.
    const QList<std::pair<QMenu* (MainWindow::*)() const, const char*>> createdHidden = {
        {&MainWindow::dataMenu, "FenwaryOnLineからダウンロードして読み込む(&D)..."},
        {&MainWindow::toolsMenu, "過去有名馬指数一覧(F)..."},
    };
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal mode");
        if (developer)
            setDeveloperMode();
        MainWindow& w = startWindow();
        EXPECT_EQ(w.developerMode(), developer);
        for (const auto& [menu, caption] : developerEntries) {
            QAction* a = findAction((w.*menu)(), u8(caption));
            // Keeps the two cases apart: null means that the entry was never made, while a hidden
            // entry is still found and is judged by isVisible().
            ASSERT_NE(a, nullptr) << caption;
            EXPECT_EQ(a->isVisible(), developer) << caption;
        }
        for (const auto& [menu, caption] : alwaysShown) {
            QAction* a = findAction((w.*menu)(), u8(caption));
            ASSERT_NE(a, nullptr) << caption;
            EXPECT_TRUE(a->isVisible()) << caption;
        }
        for (const auto& [menu, caption] : createdHidden) {
            QAction* a = findAction((w.*menu)(), u8(caption));
            ASSERT_NE(a, nullptr) << caption;
            EXPECT_FALSE(a->isVisible()) << caption;
        }
        EXPECT_TRUE(w.ipatButton()->isHidden());
        EXPECT_TRUE(w.customButton()->isHidden());
        closeWindow();
    }
}

TEST_F(MainWindowTest, DeveloperClicksCopyTheRaceCaptionAndOpenTheResultsPage)
{
    QList<QUrl> opened;
    // Catches the addresses instead of opening them and reports success. The list is declared
    // before the opener, so it outlives the lambda that refers to it.
    ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal mode");
        if (developer)
            setDeveloperMode();
        MainWindow& w = startWindow({samplePath()});
        const RaceDayStore& store = w.session().store();
        w.showRace(10);
        // The clipboard belongs to the application and not to the window, so it may still hold
        // text from before. The list of addresses is cleared for the same reason.
        QGuiApplication::clipboard()->clear();
        opened.clear();
        // The recorder counts over the whole test and so over both windows; only the difference
        // belongs to the clicks below.
        const int beepsBefore = prompts.beeps();

        click(w.titlePicture(), QPoint(5, 5));
        click(w.titleLine2(), QPoint(5, 5));
        if (!developer) {
            EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(prompts.beeps(), beepsBefore);
            closeWindow();
            // In normal mode the same two clicks must have no effect at all; the checks after this
            // point are for developer mode.
            continue;
        }
        EXPECT_EQ(QGuiApplication::clipboard()->text(), raceCaption(store, 10, true));
        EXPECT_EQ(prompts.beeps(), beepsBefore + 1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), QUrl(w.session().deploy().raceResultsSite + raceResultsPagePath(store, 10)));
        closeWindow();
    }
}

TEST_F(MainWindowTest, HelpOpensTheShippedHelpPage)
{
    QList<QUrl> opened;
    ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    MainWindow& w = startWindow();
    findAction(w.helpMenu(), u8("ヘルプを表示(&H)"))->trigger();
    findAction(w.helpMenu(), u8("ソフトの購入・サポート(&B)"))->trigger();
    click(w.logo(), QPoint(5, 5));
    // Three commands, three addresses in the order of the calls. The menu entry for support and
    // the logo are expected to lead to the same page.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_TRUE(opened.at(0).isLocalFile());
    EXPECT_TRUE(opened.at(0).toLocalFile().endsWith(QStringLiteral("help/index.html")));
    // The file must really be there, since a path with the right ending could still lead nowhere.
    EXPECT_TRUE(QFileInfo::exists(opened.at(0).toLocalFile()));
    EXPECT_EQ(opened.at(1), QUrl(w.session().deploy().supportPage));
    EXPECT_EQ(opened.at(2), QUrl(w.session().deploy().supportPage));
}

TEST_F(MainWindowTest, ToolbarButtonsHighlightWhileThePointerIsOverThem)
{
    MainWindow& w = startWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Corvane Prime2"));
    const QList<std::pair<ImageButton*, const char*>> buttons = {
        {w.dataButton(), "データ読込(&D)"}, {w.raceButton(), "レース選択(&R)"}, {w.allIndexButton(), "全指数表示(&I)"},
        {w.ipatButton(), "IPAT投票(&P)"},   {w.toolsButton(), "ツール(&T)"},    {w.helpButton(), "ヘルプ(&H)"}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), u8(caption));

    ImageButton* data = w.dataButton();
    // The key changes when another icon is set, so comparing keys shows a change of picture
    // without comparing pixels.
    const qint64 normal = data->icon().cacheKey();
    // Sent by hand, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(data->mapToGlobal(QPoint(5, 5))));
    QApplication::sendEvent(data, &enter);
    EXPECT_TRUE(data->isHighlighted());
    EXPECT_NE(data->icon().cacheKey(), normal);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(data, &leave);
    EXPECT_FALSE(data->isHighlighted());
}

// The menu takes the pointer, so the button sees no leave: its closing ends the
// highlight, however it closes.
TEST_F(MainWindowTest, ToolbarHighlightEndsWhenTheButtonsMenuCloses)
{
    MainWindow& w = startWindow();
    ImageButton* data = w.dataButton();
    QMenu* menu = w.dataMenu();
    // One list with the way to close and the name for the failure message. The last way runs the
    // open command, whose dialog is cancelled because no answer is queued.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"Escape", [&] { QTest::keyClick(menu, Qt::Key_Escape); }},
        {"click elsewhere",
         [&] { sendMouse(menu, QEvent::MouseButtonPress, QPoint(-40, -40), Qt::LeftButton, Qt::LeftButton); }},
        {"entry chosen",
         [&] {
             menu->setActiveAction(findAction(menu, u8("ファイルから読み込む(&F)...")));
             QTest::keyClick(menu, Qt::Key_Return);
         }},
    };
    for (const auto& [how, close] : closings) {
        // With the real pointer over the button the highlight could rightly stay on after the menu
        // closes, and the final check would mean nothing.
        QCursor::setPos(w.mapToGlobal(QPoint(w.width() / 2, w.height() - 5)));  // away from the toolbar
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(data->mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(data, &enter);
        data->click();
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); })) << how;
        EXPECT_TRUE(data->isHighlighted()) << how;
        close();
        ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); })) << how;
        EXPECT_FALSE(data->isHighlighted()) << how;
    }
}

TEST_F(MainWindowTest, SplashClosesWhenTheMainWindowComesUp)
{
    // Not startWindow(), because the splash has to come between the making of the window and its
    // start.
    window = std::make_unique<MainWindow>(options());
    // A QPointer becomes null when its object is deleted, so the wait at the end checks that the
    // splash is destroyed and not merely hidden.
    QPointer<AboutDialog> splash = AboutDialog::showSplash(window.get());
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(splash->windowTitle(), u8("バージョン情報"));
    EXPECT_NE(splash->findChild<QLabel*>(QStringLiteral("lblVersion")), nullptr);
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 10.2"));
    ASSERT_TRUE(window->start());
    window->show();
    EXPECT_TRUE(waitUntil([&] { return splash.isNull(); }));
}

// --- language and keyboard -------------------------------------------------------------------

// The message box a prompt would show, as the default handler builds it.
struct ShownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Builds the box without showing it, so nothing blocks, and reads the icon and captions from it.
ShownBox shownBox(const UserPrompt& prompt)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(nullptr, prompt);
    ShownBox shown{box->icon(), {}};
    for (QAbstractButton* b : box->buttons())
        shown.buttons << b->text();
    // The order of the buttons depends on the platform's layout, so tests compare a sorted list.
    // Sorting goes by character code, which puts "はい" before "キャンセル".
    shown.buttons.sort();
    return shown;
}

TEST_F(MainWindowTest, SaveDialogAndReplaceQuestionSpeakJapanese)
{
    // Installed before any dialog is made, because standard captions are translated when their
    // widgets are built.
    ASSERT_TRUE(installJapaneseQtTranslation(app())) << "qtbase_ja in the Qt translations folder";
    MainWindow& w = startWindow({samplePath()});
    const QString written = root.path() + QStringLiteral("/race.txt");
    QFile(written).open(QIODevice::WriteOnly);  // there: the export asks before replacing it

    QString title;
    QStringList buttons;
    // Takes the place of the fixture's recorder up to the end of the test. It builds the dialog
    // the program would show, reads its title and buttons without running it, and answers with the
    // existing file, so the replace question must follow.
    ScopedFileDialogHandler real([&](QWidget* parent, const FileDialogRequest& request) {
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, request);
        title = dialog->windowTitle();
        // The button box is there to be found only if the dialog is built from Qt's own widgets.
        // Without one the list stays empty and the count below fails.
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
        return written;
    });
    findAction(w.exportMenu(), u8("テキスト形式で出力(&T)..."))->trigger();

    EXPECT_EQ(title, u8("名前を付けて保存"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.at(0).startsWith(u8("保存")) || buttons.at(1).startsWith(u8("保存")))
        << buttons.join(u' ').toStdString();
    EXPECT_TRUE(buttons.contains(u8("キャンセル"))) << buttons.join(u' ').toStdString();

    ASSERT_EQ(prompts.prompts.size(), 1);
    const ShownBox question = shownBox(prompts.prompts.first());
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, (QStringList{u8("はい"), u8("キャンセル")}));
}

TEST_F(MainWindowTest, RefusedArchiveShowsTheCriticalIconAndKeepsTheDay)
{
    MainWindow& w = startWindow({samplePath()});
    // Any race but 0 will do: the refusal must keep not only the loaded day but also the race on
    // screen.
    w.showRace(5);
    // A real LHA archive that holds no race-day file.
    const QString packed = root.path() + QStringLiteral("/pack/");
    QDir().mkpath(packed);
    // An empty file is enough, since only the names in the archive are to be wrong. The temporary
    // QFile closes it at the end of the statement.
    QFile(packed + QStringLiteral("readme.txt")).open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(
        wuxgen::packWithJlha(packed, packed + QStringLiteral("hb991231.lzh"), {QStringLiteral("readme.txt")}, &error))
        << error.toStdString();

    dialogs.answers << packed + QStringLiteral("hb991231.lzh");
    findAction(w.dataMenu(), u8("ファイルから読み込む(&F)..."))->trigger();

    ASSERT_EQ(prompts.texts(), QStringList{QString::fromUtf8(ArchiveLoader::kNotDataArchiveMessage)});
    EXPECT_EQ(prompts.prompts.first().kind, UserPrompt::Kind::Error);
    const ShownBox shown = shownBox(prompts.prompts.first());
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(w.session().store().raceCount, 36);
    EXPECT_EQ(w.raceCard()->card().raceIndex(), 5);
}

TEST_F(MainWindowTest, KeysMoveBetweenRacesAndAltLettersPopTheToolbarMenus)
{
    MainWindow& w = startWindow({samplePath()});
    w.activateWindow();
    // Key events for shortcuts need an active window, so the test stops here if the platform does
    // not give one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), w.raceCard()) << "the card takes the focus at start";
    const RaceDayStore& store = w.session().store();

    // The steps build on each other, and race is the index expected after the key: 0, then 1, 2,
    // 1, 0 and 0 again. Moving a step changes what the following ones must expect.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int race;
    } steps[] = {
        {Qt::Key_Right, Qt::ControlModifier, 1}, {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_PageUp, Qt::NoModifier, 1},     {Qt::Key_Left, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::NoModifier, 0},  // the first race: a beep
    };
    for (const auto& step : steps) {
        QTest::keyClick(w.focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(store.currentRace, step.race) << QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_EQ(w.raceCard()->card().raceIndex(), step.race);
    }
    // Checked after the whole series, so it also shows that none of the moves that succeeded
    // beeped.
    EXPECT_EQ(prompts.beeps(), 1);

    const std::pair<QMenu* (MainWindow::*)() const, Qt::Key> menus[] = {{&MainWindow::dataMenu, Qt::Key_D},
                                                                        {&MainWindow::raceMenu, Qt::Key_R},
                                                                        {&MainWindow::toolsMenu, Qt::Key_T},
                                                                        {&MainWindow::helpMenu, Qt::Key_H}};
    for (const auto& [menu, letter] : menus) {
        QTest::keyClick(w.focusWidget(), letter, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([&] { return (w.*menu)()->isVisible(); }))
            << QKeySequence(letter).toString().toStdString();
        (w.*menu)()->close();
        // The menu must be gone before the next letter is sent, or the open popup would take the
        // key.
        EXPECT_TRUE(waitUntil([&] { return !(w.*menu)()->isVisible(); }));
        // The offscreen platform gives the focus back to no window when a popup closes
        // (a desktop gives it back to the main window).
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    QTest::keyClick(w.focusWidget(), Qt::Key_O, Qt::ControlModifier);  // the open dialog (cancelled)
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().kind, FileDialogRequest::Kind::Open);

    QList<QUrl> opened;
    ScopedUrlOpener opener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    QTest::keyClick(w.focusWidget(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toLocalFile().endsWith(QStringLiteral("help/index.html")));

    // Comes last because it closes the window; no key could be sent to it after that.
    QTest::keyClick(w.focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowTest, RaceMenuMarksTheShownRaceAndSeparatesTheVenues)
{
    MainWindow& w = startWindow({samplePath()});
    const RaceDayStore& store = w.session().store();
    // The first race, one in the middle and the last.
    for (const int race : {0, 13, 35}) {
        w.showRace(race);
        QStringList marked;
        for (QAction* entry : raceEntries(w.raceMenu()))
            if (entry->isChecked())
                marked << entry->text();
        // Compares the whole list, so a mark left on the race shown before fails just as a missing
        // one does.
        EXPECT_EQ(marked, QStringList{QString(store.race(race).menuCaption).replace(u'&', QStringLiteral("&&"))});
    }
    raceEntries(w.raceMenu()).at(20)->trigger();
    EXPECT_TRUE(raceEntries(w.raceMenu()).at(20)->isChecked());

    // A separator exactly where the venue changes.
    QStringList venues;
    int race = 0;
    // Remembers whether a separator came right before the current entry, and is cleared after each
    // race.
    bool separatorBefore = false;
    for (QAction* a : w.raceMenu()->actions()) {
        if (a->isSeparator()) {
            separatorBefore = true;
            continue;
        }
        const QString venue = store.header(race).venueCode();
        // For venues A, A, B the expected values are false, false and true. The test for race > 0
        // comes first, so last() is not called on the empty list.
        EXPECT_EQ(separatorBefore, race > 0 && venue != venues.last()) << race;
        venues << venue;
        separatorBefore = false;
        ++race;
    }
    EXPECT_EQ(race, 36);
    venues.removeDuplicates();
    EXPECT_GT(venues.size(), 1) << "the sample day has more than one venue";
}

// The letter after each '&' (not "&&") of the captions, upper case.
QStringList acceleratorLetters(const QStringList& captions)
{
    // For "A&&B(&c)" the result is the single letter C: the doubled '&' is passed over and the
    // letter after the single one is made upper case. An '&' at the very end has no letter after
    // it and is ignored.
    QStringList letters;
    for (const QString& caption : captions) {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) != u'&')
                continue;
            if (caption.at(i + 1) != u'&')
                letters << caption.at(i + 1).toUpper();
            // Skips the second character of the pair. Without this step the second '&' of "&&D"
            // would be read as marking D.
            ++i;
        }
    }
    return letters;
}

// Takes hidden entries too, and the captions of submenus but not their contents, because letters
// compete only within one menu. A separator without text adds no letter.
QStringList menuCaptions(QMenu* menu)
{
    QStringList captions;
    for (const QAction* a : menu->actions())
        captions << a->text();
    return captions;
}

TEST_F(MainWindowTest, NoTwoEntriesOfAWindowOrMenuShareAnAcceleratorLetter)
{
    setDeveloperMode();  // every entry there is
    MainWindow& w = startWindow({samplePath()});
    // Made with the window as its parent but destroyed at the end of the test, before the window,
    // so it is not deleted twice.
    ProfileListDialog profiles(w.session().profileMenu(), dataFolder(), &w);

    std::map<std::string, QStringList> windows;
    // findChildren() also goes into the dialog above, as it is a child of the main window.
    // Comparing window() keeps its buttons out of the main window's list.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->window() == &w)
            windows["main window"] << b->text();
    for (QPushButton* b : profiles.findChildren<QPushButton*>())
        windows["profile list"] << b->text();
    for (QMenu* menu : {w.dataMenu(), w.recentMenu(), w.raceMenu(), w.toolsMenu(), w.customMenu(), w.skinMenu(),
                        w.exportMenu(), w.helpMenu(), w.pagesMenu()})
        windows[menu->objectName().toStdString()] = menuCaptions(menu);
    // Guards against a search that finds too few buttons, since an empty list would have no
    // letters to clash.
    ASSERT_GE(windows["profile list"].size(), 6);

    for (const auto& [name, captions] : windows) {
        const QStringList letters = acceleratorLetters(captions);
        QStringList unique = letters;
        unique.removeDuplicates();
        EXPECT_EQ(letters.size(), unique.size()) << name << ": " << letters.join(u' ').toStdString();
    }
    // Makes sure that the buttons' letters were really collected; without any, the loop above
    // would pass for the main window too.
    EXPECT_EQ(acceleratorLetters(windows["main window"]).size(), 6);  // the toolbar buttons
}

TEST_F(MainWindowTest, OpenDialogStartsInAFolderThatExists)
{
    const struct {
        const char* name;
        bool savedExists;
        bool wuxBlocked;   // a file named WUX where the folder would go
        QString expected;  // "saved", "wux" or "home"
    } cases[] = {
        {"saved folder", true, false, QStringLiteral("saved")},
        {"WUX made on first use", false, false, QStringLiteral("wux")},
        {"home when WUX cannot be made", false, true, QStringLiteral("home")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without the data of the one before, including a WUX folder it may have
        // made.
        QDir(dataFolder()).removeRecursively();
        MainWindow& w = startWindow();
        // The folders are prepared after the start, so nothing the start creates can disturb the
        // case.
        const QString wux = dataFolder() + QStringLiteral("WUX");
        const QString saved = root.path() + QStringLiteral("/archives");
        QDir(wux).removeRecursively();
        if (c.savedExists)
            QDir().mkpath(saved);
        else
            QDir(saved).removeRecursively();
        // A folder cannot be made where a file of that name exists, which forces the fall back to
        // the home folder.
        if (c.wuxBlocked)
            QFile(wux).open(QIODevice::WriteOnly);
        // Set in the running session. In the second and third case the folder it names has just
        // been removed.
        w.session().settings().dataDir = saved;

        // The recorder lives for the whole test, so requests of earlier cases would spoil the
        // count.
        dialogs.requests.clear();
        findAction(w.dataMenu(), u8("ファイルから読み込む(&F)..."))->trigger();
        ASSERT_EQ(dialogs.requests.size(), 1);
        const QString start = dialogs.requests.first().directory;
        const QString expected = c.expected == QStringLiteral("saved") ? saved
                                 : c.expected == QStringLiteral("wux") ? wux
                                                                       : QDir::homePath();
        EXPECT_EQ(start, expected);
        EXPECT_TRUE(QFileInfo(start).isDir());
        closeWindow();
        // Removes the blocking file of the third case. Where WUX is a folder this does nothing.
        QFile::remove(wux);
    }
}

}  // namespace
