/*
 * Builds the toolbar, title area, race card, bet panels and menus, and turns the user's actions
 * into calls on session_. The session is given this window twice at construction and reports
 * through methods such as raceShown(), setProgress() and beginBulk(). raceShown() copies a race
 * from the session's store and evaluation into card_, the labels and the panels, and most later
 * actions work on that card_. start() must succeed before the skin and the window place go into
 * the settings; stopSession() then gathers them when the window closes.
 */
#include "app/ui/MainWindow.h"

#include "base/TextHelpers.h"
#include "app/ui/MainWindowBulkRun.h"

#include "analysis/ui/BetPanelsWidget.h"
#include "analysis/ui/ProfileListDialog.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "app/ui/Pictures.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/ImageButton.h"
#include "base/SharedFiles.h"
#include "base/ui/Skins.h"
#include "base/ui/UserPrompt.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/ProgressWindow.h"
#include "export/Commentary.h"
#include "indexdb/IndexDatabase.h"
#include "racecard/ui/RaceCardView.h"
#include "racedata/RaceHeader.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::ui {
namespace {


// A text as a menu caption: '&' is not a mnemonic there.
QString menuText(QString text)
{
    // "A&B" becomes "A&&B" and is drawn as "A&B"; a single '&' would vanish and underline the B
    // instead.
    return text.replace(u'&', QStringLiteral("&&"));
}

// Room for the largest field: the race card of 18 runners.
constexpr int kLargestField = 18;

// Makes one button for one direction and one skin. The icon size is taken in device-independent
// pixels, so a picture drawn for a dense screen is not shown enlarged.
QToolButton* stepButton(bool next, int skin, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    // Skin 1 alone carries the suffix, giving "btnNext_g" or "btnPrev_g"; a lookup or style rule
    // by object name has to allow for both forms.
    button->setObjectName(QString::fromLatin1(next ? "btnNext" : "btnPrev") + (skin == 1 ? "_g" : ""));
    button->setToolTip(u8(next ? "次のレース" : "前のレース"));
    const QPixmap picture = pictures::raceStepPicture(next, skin);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.deviceIndependentSize().toSize());
    button->setAutoRaise(false);
    // A click leaves the keyboard focus where it was, so the card keeps the keys that start() gave
    // it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// --- construction ----------------------------------------------------------------------------

MainWindow::MainWindow(SessionOptions options, QWidget* parent)
    : QMainWindow(parent), options_(options), session_(*this, *this, std::move(options))
{
    setObjectName(QStringLiteral("frmCorva"));
    setWindowTitle(QStringLiteral("Corvane Prime2"));
    setAcceptDrops(true);
    // The order counts. buildShortcuts() adds actions that buildMenus() creates, and selectSkin()
    // touches the skin entries, the toolbar pictures, the step buttons and the confidence label,
    // so it comes last. As start() has not run yet, the skin set here is not written to the
    // settings.
    buildMenus();
    buildWidgets();
    buildHorseDetail();
    buildShortcuts();
    rebuildRecentMenu();
    rebuildCustomMenu();
    selectSkin(kStandardSkin);
}

MainWindow::~MainWindow()
{
    // A bulk store that began but did not reach endBulk() leaves its progress window open; it is
    // closed here, while the members that closeProgressWindow() works with still exist.
    if (autoProgress_)
        closeProgressWindow(autoProgress_);
}

// Stacks the toolbar, the title area and a body with the card on the left and the bet panels on
// the right; the gauge and the profile text go into the status bar.
void MainWindow::buildWidgets()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(buildToolbar());
    layout->addWidget(buildTitleArea());

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    cardArea_ = new QWidget(central);
    cardArea_->setObjectName(QStringLiteral("pnlCard"));
    // The space for 18 runners is reserved from the start, although the card itself is hidden, so
    // the window does not change shape when the first race appears. fitCardArea() enlarges it for
    // a bigger field.
    cardArea_->setFixedSize(kCardWidth, cardHeight(kLargestField));
    raceCard_ = new RaceCardView(cardArea_);
    raceCard_->setObjectName(QStringLiteral("grdYosou"));
    // The card is placed by hand, not by a layout, so its own row limit decides its height and
    // cardArea_ is sized around it.
    raceCard_->move(0, 0);
    raceCard_->hide();  // until a race has been evaluated
    body->addWidget(cardArea_, 0, Qt::AlignTop);

    betPanels_ = new BetPanelsWidget(central);
    betPanels_->setObjectName(QStringLiteral("frameBar"));
    connect(betPanels_, &BetPanelsWidget::panelToggled, this, &MainWindow::panelToggled);
    auto* panels = new QVBoxLayout;
    panels->addWidget(betPanels_);
    // The stretch takes the spare height, which keeps the panels together at the top when some of
    // them are closed.
    panels->addStretch(1);
    body->addLayout(panels, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("gauData"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);
    gauge_->setFixedWidth(200);
    gauge_->setFixedHeight(14);
    profilePanel_ = new QLabel(this);
    profilePanel_->setObjectName(QStringLiteral("lblProfile"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(gauge_);
    statusBar()->addWidget(profilePanel_, 1);
}

// The buttons are made here, but the menus they pop belong to buildMenus(). The click handlers
// read the menu pointers at the time of the click, so the two methods do not depend on each
// other's order.
QWidget* MainWindow::buildToolbar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnlToolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);

    titlePicture_ = new QLabel(bar);
    titlePicture_->setObjectName(QStringLiteral("Image1"));
    // A QLabel has no clicked signal. The presses on this picture, the logo, the second title line
    // and the short comment are caught in eventFilter() instead.
    titlePicture_->installEventFilter(this);
    row->addWidget(titlePicture_);
    row->addSpacing(8);

    // Each button takes two pictures, number image and the one kToolbarButtonCount further on. The
    // pictures must therefore form two runs in the same button order: the button with image 2 uses
    // 2 and 2 + kToolbarButtonCount.
    const auto button = [&](const char* name, const char* caption, int image) {
        auto* b = new ImageButton(u8(caption), pictures::toolbarImage(image),
                                  pictures::toolbarImage(image + pictures::kToolbarButtonCount), bar);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(72);
        row->addWidget(b);
        return b;
    };
    // Alt and the letter in parentheses press the button (and pop its menu).
    dataButton_ = button("btnData", "データ読込(&D)", 0);
    raceButton_ = button("btnYosou", "レース選択(&R)", 1);
    allIndexButton_ = button("btnDB", "全指数表示(&I)", 2);
    ipatButton_ = button("btnIPAT", "IPAT投票(&P)", 3);
    toolsButton_ = button("btnTools", "ツール(&T)", 4);
    helpButton_ = button("sSpeedButton7", "ヘルプ(&H)", 5);
    customButton_ = new ImageButton(QString(), pictures::customButtonImage(0), pictures::customButtonImage(1), bar);
    customButton_->setObjectName(QStringLiteral("btnCustom"));
    customButton_->setToolTip(u8("ユーザーカスタマイズ"));
    row->addWidget(customButton_);
    row->addStretch(1);

    logo_ = new QLabel(bar);
    logo_->setObjectName(QStringLiteral("imgLogo0"));
    logo_->setToolTip(u8("Corvaneのサポートページへ"));
    logo_->setCursor(Qt::PointingHandCursor);
    logo_->installEventFilter(this);
    row->addWidget(logo_);

    connect(dataButton_, &QToolButton::clicked, this, [this] { popMenuAtCursor(dataMenu_, dataButton_); });
    connect(raceButton_, &QToolButton::clicked, this, &MainWindow::popRaceMenu);
    connect(allIndexButton_, &QToolButton::clicked, this, &MainWindow::showAllIndices);
    connect(toolsButton_, &QToolButton::clicked, this, [this] { popMenuAtCursor(toolsMenu_, toolsButton_); });
    connect(helpButton_, &QToolButton::clicked, this, [this] { popMenuAtCursor(helpMenu_, helpButton_); });
    connect(customButton_, &QToolButton::clicked, this, [this] { popMenuAtCursor(customMenu_, customButton_); });

    // "IPAT投票" is created hidden; the deployment may show it (MainWindowIpat.cpp).
    // "全指数表示" is enabled while a day is loaded.
    allIndexButton_->setEnabled(false);
    ipatButton_->setVisible(false);
    ipatButton_->setEnabled(false);
    customButton_->setVisible(false);
    // Reading a day enables these.
    raceButton_->setEnabled(false);
    toolsButton_->setEnabled(false);
    return bar;
}

// A grid of three columns: the confidence badge spans all three rows on the left, the titles and
// the short comment share the stretching middle column, and the step buttons and the development
// switch sit on the right.
QWidget* MainWindow::buildTitleArea()
{
    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("pnlTitle"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);

    confidenceLabel_ = new QLabel(area);
    confidenceLabel_->setObjectName(QStringLiteral("imgSyobudo"));
    confidenceLabel_->setFixedSize(pictures::kConfidenceImageSize, pictures::kConfidenceImageSize);
    grid->addWidget(confidenceLabel_, 0, 0, 3, 1, Qt::AlignVCenter);

    titleLine1_ = new QLabel(area);
    titleLine1_->setObjectName(QStringLiteral("lblTitle1"));
    titleLine2_ = new QLabel(area);
    titleLine2_->setObjectName(QStringLiteral("lblTitle2"));
    titleLine2_->installEventFilter(this);
    grid->addWidget(titleLine1_, 0, 1);
    grid->addWidget(titleLine2_, 1, 1);

    auto* comment = new QHBoxLayout;
    comment->setSpacing(4);
    shortCommentPicture_ = new QLabel(area);
    shortCommentPicture_->setObjectName(QStringLiteral("imgComment"));
    shortCommentPicture_->setPixmap(pictures::commentPicture());
    shortComment_ = new QLabel(area);
    shortComment_->setObjectName(QStringLiteral("lblComment"));
    shortComment_->installEventFilter(this);
    // Both parts of the comment stay hidden until raceShown() meets a race whose comment is not
    // blank.
    shortCommentPicture_->hide();
    shortComment_->hide();
    comment->addWidget(shortCommentPicture_);
    comment->addWidget(shortComment_);
    comment->addStretch(1);
    grid->addLayout(comment, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* steps = new QHBoxLayout;
    steps->setSpacing(2);
    // A pair is made for each skin and wired to the same two slots, so a change of skin just
    // switches which pair is visible. enableDayButtons() also enables the hidden pairs, and
    // selectSkin() need not care about their state.
    for (int s = 0; s < kSkinCount; ++s) {
        previousButtons_[s] = stepButton(false, s, area);
        nextButtons_[s] = stepButton(true, s, area);
        steps->addWidget(previousButtons_[s]);
        steps->addWidget(nextButtons_[s]);
        connect(previousButtons_[s], &QToolButton::clicked, this, &MainWindow::previousRace);
        connect(nextButtons_[s], &QToolButton::clicked, this, &MainWindow::nextRace);
        previousButtons_[s]->setEnabled(false);
        nextButtons_[s]->setEnabled(false);
    }
    grid->addLayout(steps, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    developmentButton_ = new QToolButton(area);
    developmentButton_->setObjectName(QStringLiteral("btnTenkai"));
    developmentButton_->setText(u8("展開"));
    developmentButton_->setToolTip(u8("展開予想を表示"));
    developmentButton_->setCheckable(true);
    developmentButton_->setFocusPolicy(Qt::NoFocus);
    developmentButton_->setMinimumWidth(48);
    // The toggled signal also fires when the check mark is set from code, so setDevelopmentShown()
    // is reached both by a click and by a call of setChecked().
    connect(developmentButton_, &QToolButton::toggled, this, &MainWindow::setDevelopmentShown);
    grid->addWidget(developmentButton_, 2, 2, Qt::AlignRight);
    return area;
}

// Creates the menus once. The recent, race and profile menus are made empty here and filled again
// and again by rebuildRecentMenu(), syncRaceMenu() and rebuildCustomMenu().
void MainWindow::buildMenus()
{
    // Data menu.
    dataMenu_ = new QMenu(this);
    dataMenu_->setObjectName(QStringLiteral("popData"));
    actDownload_ = dataMenu_->addAction(u8("FenwaryOnLineからダウンロードして読み込む(&D)..."), this,
                                       &MainWindow::downloadArchives);
    actDownloadSeparator_ = dataMenu_->addSeparator();
    actDownload_->setVisible(false);  // created hidden; nothing shows it
    actDownloadSeparator_->setVisible(false);
    actOpen_ = dataMenu_->addAction(u8("ファイルから読み込む(&F)..."), this, &MainWindow::openFromDialog);
    actOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu_ = new QMenu(u8("最近読み込んだ出馬表+競走馬ファイル(&R)..."), dataMenu_);
    recentMenu_->setObjectName(QStringLiteral("popRecent"));
    actRecent_ = dataMenu_->addMenu(recentMenu_);
    actBulkLoadSeparator_ = dataMenu_->addSeparator();
    actBulkLoad_ = dataMenu_->addAction(u8("●DB作成用WUXデータ一括読み込み(&A)..."), this, &MainWindow::bulkLoad);
    // An action in this list is hidden at the end of this method and shown again by
    // applyDeveloperMode(). A new entry for developers needs nothing more than to be added to the
    // list before that.
    developerActions_ << actBulkLoadSeparator_ << actBulkLoad_;

    // Race menu: filled when a day is read.
    raceMenu_ = new QMenu(this);
    raceMenu_->setObjectName(QStringLiteral("popMenu"));

    // Tools menu.
    toolsMenu_ = new QMenu(this);
    toolsMenu_->setObjectName(QStringLiteral("popTools"));
    toolsMenu_->addAction(u8("設定(&O)..."), this, &MainWindow::showOptions);
    customMenu_ = new QMenu(u8("ユーザーカスタマイズ(&C)..."), toolsMenu_);
    customMenu_->setObjectName(QStringLiteral("popCustom"));
    toolsMenu_->addMenu(customMenu_);
    skinMenu_ = new QMenu(u8("スキン(&K)"), toolsMenu_);
    skinMenu_->setObjectName(QStringLiteral("popSkin"));
    skinGroup_ = new QActionGroup(this);
    skinGroup_->setExclusive(true);
    for (int s = 0; s < kSkinCount; ++s) {
        actSkin_[s] = skinMenu_->addAction(skinMenuCaption(s));
        actSkin_[s]->setCheckable(true);
        skinGroup_->addAction(actSkin_[s]);
        // s is captured by value, as the loop variable is gone when the entry is chosen. The
        // triggered signal comes from the user's choice and not from setChecked(), so selectSkin()
        // can mark the entry without calling itself.
        connect(actSkin_[s], &QAction::triggered, this, [this, s] { selectSkin(s); });
    }
    toolsMenu_->addMenu(skinMenu_);
    actFamousList_ = toolsMenu_->addAction(u8("過去有名馬指数一覧(F)..."));
    actFamousList_->setVisible(false);  // created hidden; the deployment's [Features] FamousHorses shows it
    buildIndexWindows();
    toolsMenu_->addSeparator();
    addPrintEntries();
    addBacktestEntry();

    exportMenu_ = new QMenu(u8("他の形式で出力(&U)..."), toolsMenu_);
    exportMenu_->setObjectName(QStringLiteral("popOutput"));
    addExportEntries();
    toolsMenu_->addMenu(exportMenu_);
    toolsMenu_->addSeparator();
    actStayOnTop_ = toolsMenu_->addAction(u8("常に手前に表示(&T)"));
    actStayOnTop_->setCheckable(true);
    // Qt has flipped the check mark by the time triggered arrives, so the wanted state is worked
    // out from stayOnTop_, and setStayOnTop() sets the mark to match it afterwards.
    connect(actStayOnTop_, &QAction::triggered, this, [this] { setStayOnTop(!stayOnTop_); });

    // Help menu.
    helpMenu_ = new QMenu(this);
    helpMenu_->setObjectName(QStringLiteral("popHelp"));
    actHelp_ = helpMenu_->addAction(u8("ヘルプを表示(&H)"), this, &MainWindow::showHelp);
    actHelp_->setShortcut(QKeySequence(Qt::Key_F1));
    pagesMenu_ = new QMenu(u8("ホームページ(&W)..."), helpMenu_);
    pagesMenu_->setObjectName(QStringLiteral("popPages"));
    // The address is looked up at the click and not stored here, because the menus are built
    // before start() has started the session. The same holds for the page entries below.
    pagesMenu_->addAction(u8("各競馬場のお天気(&W)"), this, [this] {
        const DeploySettings& d = session_.deploy();
        openPage(session_.settings().niftyWeather ? d.weatherNiftyPage : d.weatherBiglobePage);
    });
    pagesMenu_->addAction(u8("Tallowmere(&A)"), this, [this] { openPage(session_.deploy().homePage); });
    pagesMenu_->addAction(u8("FenwaryOnLine(&O)"), this, [this] { openPage(session_.deploy().dataServicePage); });
    pagesMenu_->addAction(u8("ソフトの購入・サポート(&B)"), this, [this] { openPage(session_.deploy().supportPage); });
    helpMenu_->addMenu(pagesMenu_);
    helpMenu_->addSeparator();
    helpMenu_->addAction(u8("バージョン情報(&A)..."), this, &MainWindow::showVersion);

    for (QAction* a : developerActions_)
        a->setVisible(false);
}

// Binds the keys that must work without an open menu. The actions without a menu entry are owned
// by the window and exist just to carry their keys.
void MainWindow::buildShortcuts()
{
    // The menus pop up from the toolbar, so their entries' keys work only as actions
    // of the window itself.
    addAction(actOpen_);
    addAction(actHelp_);
    // Several keys share one action, such as Ctrl+Left and Page Up for the previous race; the
    // action is returned so that the caller can connect it.
    const auto windowAction = [this](const QList<QKeySequence>& keys) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        addAction(action);
        return action;
    };
    connect(windowAction({QKeySequence(Qt::CTRL | Qt::Key_Left), QKeySequence(Qt::Key_PageUp)}), &QAction::triggered,
            this, &MainWindow::previousRace);
    connect(windowAction({QKeySequence(Qt::CTRL | Qt::Key_Right), QKeySequence(Qt::Key_PageDown)}), &QAction::triggered,
            this, &MainWindow::nextRace);
    connect(windowAction({QKeySequence(Qt::CTRL | Qt::Key_Q)}), &QAction::triggered, this, &QWidget::close);
}

// --- start and stop --------------------------------------------------------------------------

bool MainWindow::start(const QStringList& arguments)
{
    // A repeated call after a successful start reports success and leaves the session and the
    // window as they are.
    if (started_)
        return true;
    // The settings are read after this call, not before. On failure started_ stays false, which
    // makes stopSession() return at once.
    if (!session_.start(arguments))
        return false;  // nothing to save at close
    // Set before the steps below because selectSkin() tests it: from here on a chosen skin is
    // stored in the settings and the window is measured again.
    started_ = true;
    Settings& settings = session_.settings();
    applyDeveloperMode();
    applyIndexWindowFeatures();
    setUpDownload();
    setUpIpat();
    betPanels_->setOpenStates(settings.frameIsOpen);
    selectSkin(validSkin(settings.skin));
    rebuildRecentMenu();
    rebuildCustomMenu();
    updateProfilePanel();
    syncRaceMenu();
    // The arguments may already have loaded a day. If not, the panels are closed for display
    // alone, and raceShown() brings back the user's states with the first race.
    if (!session_.dayLoaded()) {
        raceCard_->hide();
        parkPanels();
    }
    // The size comes before the place, since centring in placeWindow() uses the final width and
    // height.
    fixWindowSize();
    placeWindow();
    raceCard_->setFocus(Qt::OtherFocusReason);  // the keys move through the card
    return true;
}

// Shows or hides what belongs to developer mode. The cursor over the second title line is just a
// hint: titleLine2Clicked() tests the mode itself.
void MainWindow::applyDeveloperMode()
{
    const bool developer = session_.developerMode();
    for (QAction* a : developerActions_)
        a->setVisible(developer);
    statusBar()->setSizeGripEnabled(developer);
    titleLine2_->setCursor(developer ? Qt::PointingHandCursor : Qt::ArrowCursor);
    raceCard_->setDeveloperMode(developer);
}

void MainWindow::fixWindowSize()
{
    // Resizable in developer mode, of fixed size otherwise; either way with room for
    // the largest card and all six panels open.
    const std::array<int, kBetPanelCount> states = betPanels_->openStates();
    QSize size;
    {
        const QSignalBlocker quiet(betPanels_);  // the settings keep the panels' real states
        betPanels_->setAllPanelsOpen(true);
        ensurePolished();  // the skin's paddings and fonts count
        // A layout keeps its size hints until told otherwise. It is invalidated and activated here
        // so that sizeHint() below counts the panels just opened.
        centralWidget()->layout()->invalidate();
        centralWidget()->layout()->activate();
        size = sizeHint().expandedTo(minimumSizeHint());
        // The real states return while the signal blocker is still alive; it ends with this block,
        // so panelToggled() hears of neither change.
        betPanels_->setOpenStates(states);
    }
    if (session_.developerMode()) {
        // An earlier setFixedSize() may have left a maximum behind, which has to be lifted before
        // the window can be resized freely.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(size);
        // Grows the window where it is below the minimum and otherwise keeps the user's size,
        // width and height apart: with a minimum width of 1000, a window of 900 becomes 1000 and
        // one of 1200 stays.
        resize(this->size().expandedTo(size));
    } else {
        setFixedSize(size);
    }
}

void MainWindow::placeWindow()
{
    const Settings& settings = session_.settings();
    // A saved place counts when both coordinates are there. Zero is a valid coordinate, because
    // what is tested is whether a value exists.
    if (settings.mainLeft && settings.mainTop) {
        move(*settings.mainLeft, *settings.mainTop);
        return;
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The screen's own offset is included, so this works on a second screen: one starting at x
    // 1920 and 1920 wide puts a window of width 1000 at 1920 + 960 - 500 = 2380.
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
}

void MainWindow::stopSession()
{
    // Nothing is stored unless start() succeeded, since the window would then overwrite settings
    // it had not shown. stopped_ keeps a second close event from stopping the session again.
    if (!started_ || stopped_)
        return;
    stopped_ = true;
    Settings& settings = session_.settings();
    settings.mainLeft = x();
    settings.mainTop = y();
    // Parked panels are closed just because no race is shown; storing that would lose the states
    // the user had chosen.
    if (!panelsParked_)
        settings.frameIsOpen = betPanels_->openStates();
    settings.skin = skin_;
    storeIndexWindowPlaces();
    saveHorseDetailPosition();
    // The session stops last, as the place, panel states and skin have to be in its settings
    // before they are saved.
    session_.stop();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    stopSession();  // settings saved, index database disconnected; closing is always allowed
    event->accept();
}

// --- session view ----------------------------------------------------------------------------

QWidget* MainWindow::messageParent()
{
    // During bulk work the main window may be hidden, so a message belongs to the progress window.
    // With neither on screen the result is null and the message gets no parent.
    if (ProgressWindow* progress = ProgressWindow::current())
        return progress;
    return isVisible() ? this : nullptr;
}

void MainWindow::showMessage(const QString& message)
{
    // What the session shows are its failures: a refused or unreadable archive, a
    // failed write, the index database's errors, settings that could not be read.
    showError(messageParent(), message);
}

void MainWindow::recentFilesChanged()
{
    rebuildRecentMenu();
}

// Without a progress window the text is dropped; the caption of the main window is left alone.
void MainWindow::setTitle(const QString& title)
{
    // The bulk load's "i/n...": the window shown while the main window is hidden.
    if (ProgressWindow* progress = ProgressWindow::current())
        progress->setWindowTitle(title);
}

// Shows one race of the store. An index out of range stops after the menu has been synchronised
// and leaves the former race on view. confidenceLevel_ and card_ have to be set before the badge
// is drawn and the card area is fitted, as those steps read them.
void MainWindow::raceShown(int raceIndex)
{
    syncRaceMenu();
    const RaceDayStore& store = session_.store();
    if (!store.isRaceIndexValid(raceIndex))
        return;
    const RaceTexts& race = store.race(raceIndex);
    titleLine1_->setText(race.titleLine1);
    titleLine2_->setText(race.titleLine2);
    const QString comment = race.shortComment.trimmed();
    shortComment_->setText(comment);
    shortComment_->setVisible(!comment.isEmpty());
    shortCommentPicture_->setVisible(!comment.isEmpty());

    if (panelsParked_) {
        // The first race of a day loaded after a start without one: the panels as the
        // user left them (all open on a first start).
        panelsParked_ = false;
        // Putting back the saved states must not be taken for the user toggling panels, which
        // panelToggled() would write to the settings.
        const QSignalBlocker quiet(betPanels_);
        betPanels_->setOpenStates(session_.settings().frameIsOpen);
    }
    const RaceEvaluation* evaluation = session_.currentEvaluation();
    // The session may still hold the evaluation of another race; without comparing the index, that
    // race's bets would appear under this race's title.
    if (evaluation && evaluation->raceIndex == raceIndex) {
        card_ = RaceCard(store, *evaluation, session_.settings().restDays);
        betPanels_->showBets(evaluation->bets);
        confidenceLevel_ = evaluation->confidenceLevel;
        // Voting needs a pick: the button is off while the win pick is the text kNoBet.
        ipatButton_->setEnabled(evaluation->bets.winPick != QString::fromUtf8(kNoBet));
    } else {
        // The evaluation stopped (its message was shown): the card stays incomplete.
        card_ = RaceCard();
        betPanels_->clearBets();
        confidenceLevel_ = 0;
        ipatButton_->setEnabled(false);
    }
    raceCard_->setCard(card_);
    // fitCardArea() takes the number of runners from card_ and the resulting size from raceCard_,
    // so it has to follow setCard().
    fitCardArea();
    raceCard_->show();
    updateConfidencePicture();
    enableDayButtons();
    indexWindowsFollowRace();
    refreshHorseDetail();
}

// --- progress --------------------------------------------------------------------------------

ProgressWindow* MainWindow::openProgressWindow()
{
    // Noted before openFor(), because afterwards a window exists in either case. If one was open
    // already, it is reused, its cancel button is not connected a second time and the index
    // windows are not hidden again.
    const bool existed = ProgressWindow::current() != nullptr;
    ProgressWindow* window = ProgressWindow::openFor(isVisible() ? this : nullptr);
    if (!existed)
        connect(window, &ProgressWindow::cancelClicked, this, [this] { session_.requestCancel(); });
    if (!existed)
        hideIndexWindowsForBulk(true);
    return window;
}

// Undoes openProgressWindow(). The window is deleted on return, and the index windows come back
// after that; null is accepted and does nothing.
void MainWindow::closeProgressWindow(ProgressWindow* window)
{
    if (!window)
        return;
    window->close();
    delete window;  // at once: the main window comes back and Current() is cleared
    hideIndexWindowsForBulk(false);
}

// Sends progress to the progress window when there is one, else to the gauge in the status bar.
void MainWindow::setProgress(int percent, const QString& text)
{
    if (ProgressWindow* progress = ProgressWindow::current()) {
        progress->setProgress(percent, QString());  // the window shows the bulk text itself
        return;
    }
    // The value is kept within 0 to 100, so 120 shows as 100. A negative percent empties the
    // gauge: -1 becomes 0, and the two lines below also take the text away.
    gauge_->setValue(qBound(0, percent, 100));
    gauge_->setTextVisible(percent >= 0 && !text.isEmpty());
    gauge_->setFormat(percent >= 0 ? text : QString());
}

// Opens a progress window and notes it in autoProgress_ for endBulk(). If one is already up, for
// example from a bulk load, nothing is opened or noted here and closing it is left to whoever
// opened it.
void MainWindow::beginBulk(const QString&)
{
    // The store of a new day into the index database, inside loading an archive.
    if (!ProgressWindow::current())
        autoProgress_ = openProgressWindow();
}

void MainWindow::endBulk()
{
    if (autoProgress_)
        closeProgressWindow(autoProgress_);
}

// Without a progress window there is no cancel button either, so the answer is false.
bool MainWindow::cancelRequested()
{
    ProgressWindow* progress = ProgressWindow::current();
    return progress && progress->cancelRequested();
}

void MainWindow::processEvents()
{
    // User input is let through too, which is how a click on the cancel button gets noticed during
    // long work. It also means that other actions can arrive in the middle of a load.
    QApplication::processEvents();
}

// --- data menu -------------------------------------------------------------------------------

void MainWindow::openFromDialog()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.caption = u8("「出馬表+競走馬」(WUX)データの選択");
    request.directory = openDialogFolder();
    // Captions and patterns alternate, parted by '|', and ';' separates the patterns of one entry.
    request.filter = u8("「出馬表+競走馬」(WUX)データファイル|*hb*.lzh;*hz*.lzh;*od*.lzh|"
                        "「コメント(出馬用)」(WUX)データ|*mb*.lzh");
    // An empty path means that no file was chosen.
    const QString path = runFileDialog(this, request);
    if (!path.isEmpty())
        openArchive(path);
}

QString MainWindow::openDialogFolder()
{
    // The saved folder of the archives, else the data folder's "WUX" (made on first
    // use), else the home folder: the dialog never starts in a folder that is not there.
    const QString saved = session_.settings().dataDir;
    // The saved folder may have been removed or be on a drive that is gone, so it is tested and
    // not just taken.
    if (!saved.isEmpty() && QFileInfo(saved).isDir())
        return saved;
    // The two parts are joined as they stand, so dataFolder() has to end with a separator for
    // "WUX" to lie inside it.
    const QString wux = session_.dataFolder() + QStringLiteral("WUX");
    // mkpath() also succeeds when the folder exists already, so the first use and later ones take
    // the same way.
    if (QDir().mkpath(wux) && QFileInfo(wux).isDir())
        return wux;
    return QDir::homePath();
}

void MainWindow::openArchive(const QString& path)
{
    afterLoad(session_.openArchive(path));
}

// Brings the window in line after a load, whatever its result. The four statuses named below
// enable the buttons, three of them although something went wrong; with another status the buttons
// stay as they were.
void MainWindow::afterLoad(const LoadOutcome& outcome)
{
    syncRaceMenu();
    switch (outcome.status) {
    case LoadOutcome::Loaded:
    case LoadOutcome::StoreFailed:
    case LoadOutcome::MissingDayFile:
    case LoadOutcome::ReadFailed: enableDayButtons(); break;
    default: break;
    }
}

void MainWindow::bulkLoad()
{
    // A settings file named in the options takes precedence over the usual one. The starting
    // folder is read straight from that file, with the data folder's "WUX" as the fallback when
    // the key is absent.
    const QString storePath =
        options_.settingsStorePath.isEmpty() ? settingsStorePath() : options_.settingsStorePath;
    const IniFile store = IniFile::open(storePath);
    const QString start =
        store.readString(QStringLiteral("Data"), QStringLiteral("Dir"), session_.dataFolder() + QStringLiteral("WUX"));
    const QString folder = askFolder(u8("WUXデータのあるフォルダを選択してください"), start);
    if (folder.isEmpty())
        return;
    {
        // The inner block ends run before the menu and the buttons below are refreshed, so they
        // are updated when the bulk state is over.
        BulkRun run(*this);
        session_.bulkLoad(folder);
    }
    syncRaceMenu();
    enableDayButtons();
}

void MainWindow::rebuildRecentMenu()
{
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    const RecentFiles& recent = session_.recentFiles();
    const QStringList captions = recent.menuCaptions();
    const QStringList paths = recent.entries();
    for (int i = 0; i < paths.size(); ++i) {
        // Each entry keeps its own copy of the path. The list can change while the menu exists,
        // and an index captured here could then open a different archive from the one in the
        // caption.
        const QString path = paths.at(i);
        // value() gives an empty caption where the caption list is shorter than the list of paths,
        // while at() would read past its end.
        recentMenu_->addAction(menuText(captions.value(i)), this, [this, path] { openArchive(path); });
    }
    actRecent_->setEnabled(!paths.isEmpty());
}

// --- races -----------------------------------------------------------------------------------

void MainWindow::syncRaceMenu()
{
    // One entry per race, the races of a venue between separators; the race shown is
    // the one marked.
    const RaceDayStore& store = session_.store();
    // The entries stay while the day's captions are the ones they were built from.
    bool sameDay = raceMenuSource_.size() == store.raceCount;
    // The sizes were compared first, which keeps at(i) in range, and the loop ends at the first
    // caption that differs.
    for (int i = 0; sameDay && i < store.raceCount; ++i)
        sameDay = raceMenuSource_.at(i) == store.race(i).menuCaption;
    QStringList captions;
    if (!sameDay) {
        raceMenuSource_.clear();
        for (int i = 0; i < store.raceCount; ++i) {
            raceMenuSource_ << store.race(i).menuCaption;
            captions << menuText(store.race(i).menuCaption);
        }
    }
    // captions stays empty when the day is the same, so sameDay has to be tested as well;
    // otherwise that empty list would look like a change and clear the menu.
    if (!sameDay && raceMenuCaptions_ != captions) {
        raceMenuCaptions_ = captions;
        // clear() removes the entries but not the action groups, which are children of the menu
        // and would pile up with each new day.
        qDeleteAll(raceMenu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
        raceMenu_->clear();
        auto* group = new QActionGroup(raceMenu_);
        group->setExclusive(true);
        QString venue;
        for (int i = 0; i < captions.size(); ++i) {
            const QString raceVenue = store.header(i).venueCode();
            // A separator goes in where the venue code changes: for races at venues A, A, B it
            // stands before the third entry. Testing i > 0 keeps one from heading the menu.
            if (i > 0 && raceVenue != venue)
                raceMenu_->addSeparator();
            venue = raceVenue;
            QAction* entry = raceMenu_->addAction(captions.at(i), this, [this, i] { showRace(i); });
            entry->setCheckable(true);
            // The race index is stored in the entry because separators shift positions: after one
            // separator, race 2 is the fourth action.
            entry->setData(i);
            group->addAction(entry);
        }
    }
    // This runs even when the entries were kept, as a step to another race of the same day changes
    // nothing but the mark.
    for (QAction* entry : raceMenu_->actions())
        if (!entry->isSeparator())
            entry->setChecked(session_.dayLoaded() && entry->data().toInt() == store.currentRace);
}

// Here the list of all indices alone depends on a loaded day. The other buttons are enabled
// regardless; popRaceMenu(), previousRace() and nextRace() beep when there is nothing to show.
void MainWindow::enableDayButtons()
{
    allIndexButton_->setEnabled(session_.dayLoaded());
    raceButton_->setEnabled(true);
    toolsButton_->setEnabled(true);
    for (int s = 0; s < kSkinCount; ++s) {
        previousButtons_[s]->setEnabled(true);
        nextButtons_[s]->setEnabled(true);
    }
}

void MainWindow::popMenuAtCursor(QMenu* menu, QWidget* button)
{
    // Clicked: where the pointer is; pressed with its Alt key: under the button.
    if (auto* imageButton = qobject_cast<ImageButton*>(button))
        imageButton->holdHighlightWhileShown(menu);
    // A pointer outside the button means that the key was used. For a button 72 by 24 at (100,
    // 50), a pointer at (400, 300) maps to (300, 250), which is outside, and the menu opens at
    // (100, 73), the button's lower left corner.
    const QPoint cursor = QCursor::pos();
    if (button && !button->rect().contains(button->mapFromGlobal(cursor)))
        menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
    else
        menu->popup(cursor);
}

void MainWindow::popRaceMenu()
{
    if (raceMenu_->actions().isEmpty()) {
        beep(this);
        return;
    }
    popMenuAtCursor(raceMenu_, raceButton_);
}

// Only asks the session; the labels, card and panels are updated in raceShown() and not here.
void MainWindow::showRace(int raceIndex)
{
    session_.showRace(raceIndex);
}

// Guards the clicks that read the store at currentRace. A loaded day alone is not enough, since
// the index itself must be valid too.
bool MainWindow::hasCurrentRace() const
{
    const RaceDayStore& store = session_.store();
    return session_.dayLoaded() && store.isRaceIndexValid(store.currentRace);
}

void MainWindow::previousRace()
{
    const RaceDayStore& store = session_.store();
    // Index 0 is the first race and a negative one is no race; both beep, and stepping does not
    // wrap round to the last race.
    if (store.raceCount <= 0 || store.currentRace <= 0) {
        beep(this);
        return;
    }
    showRace(store.currentRace - 1);
}

void MainWindow::nextRace()
{
    const RaceDayStore& store = session_.store();
    // With 12 races the last index is 11: from 10 the step goes to 11, while 11 + 1 reaches 12 and
    // beeps. From -1 it leads to race 0.
    if (store.raceCount <= 0 || store.currentRace + 1 >= store.raceCount) {
        beep(this);
        return;
    }
    showRace(store.currentRace + 1);
}

void MainWindow::setDevelopmentShown(bool shown)
{
    // The nested call finds the button already in the wanted state and so goes no deeper. The card
    // is then told the same value twice.
    if (developmentButton_->isChecked() != shown)
        developmentButton_->setChecked(shown);  // comes back here through toggled
    raceCard_->setDevelopmentShown(shown);
}

// Builds the card again from the same evaluation after a setting has changed. It does nothing
// unless the session's evaluation belongs to the race on display.
void MainWindow::rebuildCard(bool keepOrder)
{
    const RaceEvaluation* evaluation = session_.currentEvaluation();
    if (!evaluation || card_.isEmpty() || evaluation->raceIndex != card_.raceIndex())
        return;
    // The order comes from the card in the view, and it has to be read before setCard() replaces
    // that card.
    const QList<int> order = raceCard_->card().order();
    card_ = RaceCard(session_.store(), *evaluation, session_.settings().restDays);
    // An order with a different number of rows would not fit the new card, so the card then keeps
    // its initial order.
    if (keepOrder && order.size() == card_.rowCount())
        card_.setOrder(order);
    raceCard_->setCard(card_);
}

void MainWindow::panelToggled(int panel, bool open)
{
    // Keeps the user's choice in the settings at once. A panel number outside the array is
    // ignored, as it would write past its end.
    if (panel >= 0 && panel < kBetPanelCount)
        session_.settings().frameIsOpen[static_cast<std::size_t>(panel)] = open ? 1 : 0;
}

// Closes the panels while there is no race to show. The signals are blocked so that the settings
// keep the user's states, and panelsParked_ tells raceShown() to restore them and stopSession()
// not to store the closed ones.
void MainWindow::parkPanels()
{
    const QSignalBlocker quiet(betPanels_);
    betPanels_->setAllPanelsOpen(false);
    panelsParked_ = true;
}

void MainWindow::fitCardArea()
{
    // The card area holds the largest regular field at least and grows with a larger
    // one as far as the screen has room; beyond that the card scrolls.
    const int runners = card_.rowCount();
    int limit = std::max(kLargestField, runners);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen && runners > kLargestField) {
        // The height of the whole window, frame included, less the card area: this much is needed
        // whatever the number of runners.
        const int aroundCard = frameGeometry().height() - cardArea_->height();
        const int room = screen->availableGeometry().height() - aroundCard;
        // Counts the rows that fit. If cardHeight(0) were 40 and kCardRowHeight 20, a room of 440
        // would give (440 - 40) / 20 = 20 rows, so 24 runners scroll; with 700 the 33 rows are cut
        // to 24. limit exceeds 18 here, so the bounds of clamp() are in order.
        limit = std::clamp((room - cardHeight(0)) / kCardRowHeight, kLargestField, limit);
    }
    raceCard_->setRowLimit(limit);
    // The area does not shrink below the size for 18 runners, so small fields leave the window as
    // it is.
    const QSize area = raceCard_->size().expandedTo(QSize(kCardWidth, cardHeight(kLargestField)));
    // Most steps between races end here, which saves measuring the whole window again.
    if (cardArea_->size() == area)
        return;
    cardArea_->setFixedSize(area);
    // Before the start has succeeded there is no final size to correct; start() fixes size and
    // place itself.
    if (!started_)
        return;
    fixWindowSize();
    if (screen) {
        // Grown past the bottom of the screen: moved up as far as needed.
        const QRect available = screen->availableGeometry();
        const QRect frame = frameGeometry();
        // A bottom at 1100 on a screen ending at 1040 moves the window up by 60. max() stops it at
        // the top edge, so the title bar stays reachable when the window is taller than the
        // screen.
        if (frame.bottom() > available.bottom())
            move(x(), std::max(available.top(), y() - (frame.bottom() - available.bottom())));
    }
}

void MainWindow::updateConfidencePicture()
{
    // The picture depends on the skin as well as on the level, which is why both selectSkin() and
    // raceShown() end up here.
    confidencePicture_ = pictures::confidenceImageIndex(skin_, confidenceLevel_);
    // Drawing a badge costs more than the rest of showing a race: each is drawn once for
    // the screen's pixel ratio and shown again from then on, and the label is left alone
    // when it shows that one already.
    if (confidencePicture_ < 0 || confidencePicture_ >= pictures::kConfidenceImageCount) {
        // An index outside the table has no slot to be stored in, so its picture goes to the label
        // directly.
        confidenceLabel_->setPixmap(pictures::confidenceImage(confidencePicture_));
        return;
    }
    // This is a reference to the stored slot, so the assignment below fills the store itself and
    // not a copy.
    QPixmap& picture = confidencePictures_[static_cast<std::size_t>(confidencePicture_)];
    // A picture drawn for another pixel ratio would look blurred or have the wrong size, so it is
    // drawn again in the same slot.
    if (picture.isNull() || picture.devicePixelRatio() != qGuiApp->devicePixelRatio())
        picture = pictures::confidenceImage(confidencePicture_);
    if (confidenceLabel_->pixmap().cacheKey() != picture.cacheKey())
        confidenceLabel_->setPixmap(picture);
}

// --- tools menu ------------------------------------------------------------------------------

void MainWindow::showOptions()
{
    Settings& settings = session_.settings();
    // The dialog works on the session's own settings. A false result skips the updates below.
    if (!OptionsDialog::execute(settings, this))
        return;
    session_.recentFiles().setLength(settings.historyCount);
    rebuildRecentMenu();
    // true keeps the order in which the rows are shown now.
    rebuildCard(true);  // the long-rest lines follow restDays
}

void MainWindow::rebuildCustomMenu()
{
    // As in the race menu, the old action group is a child of the menu and outlives clear().
    qDeleteAll(customMenu_->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    customMenu_->clear();
    const QList<ProfileMenuItem> items = session_.profileMenu().items();
    auto* group = new QActionGroup(customMenu_);
    group->setExclusive(true);
    for (const ProfileMenuItem& item : items) {
        switch (item.kind) {
        case ProfileMenuItem::Kind::Standard:
        case ProfileMenuItem::Kind::Profile: {
            const QString name = item.caption;
            QAction* a = customMenu_->addAction(menuText(name));
            a->setCheckable(true);
            a->setChecked(item.checked);
            group->addAction(a);
            // The standard entry and the user's profiles take the same way, each handing over its
            // unescaped caption as the name. It is captured by value because items no longer
            // exists at the click.
            connect(a, &QAction::triggered, this, [this, name] { chooseProfile(name); });
            break;
        }
        case ProfileMenuItem::Kind::Separator: customMenu_->addSeparator(); break;
        case ProfileMenuItem::Kind::Edit:
            customMenu_->addAction(item.caption, this, &MainWindow::editProfiles);
            break;
        }
    }
}

void MainWindow::updateProfilePanel()
{
    profilePanel_->setText(session_.profileStatusText());
}

void MainWindow::chooseProfile(const QString& name)
{
    session_.applyProfile(name);  // marks the entry also when the file was refused
    // The marks are taken anew from the session's state and not from the click, so the menu and
    // the status text agree with it.
    rebuildCustomMenu();
    updateProfilePanel();
}

void MainWindow::editProfiles()
{
    const std::optional<QString> apply = ProfileListDialog::execute(session_.profileMenu(), session_.dataFolder(), this);
    // No value means that there is nothing to apply. The menu is rebuilt in either case, as the
    // list of profiles may have been edited.
    if (apply)
        session_.applyProfile(*apply);
    rebuildCustomMenu();
    updateProfilePanel();
}

void MainWindow::selectSkin(int skin)
{
    // The number can come from a settings file, and below it is an index into actSkin_, so it is
    // brought into range first.
    skin_ = validSkin(skin);
    // The constructor calls this before the session has started; storing its standard skin then
    // would replace the user's choice before start() reads it.
    if (started_)
        session_.settings().skin = skin_;
    qApp->setStyleSheet(skinStyleSheet(skin_));
    titlePicture_->setPixmap(pictures::titlePicture(skin_));
    logo_->setPixmap(pictures::logoPicture(skin_));
    logo_->show();
    actSkin_[skin_]->setChecked(true);
    for (int s = 0; s < kSkinCount; ++s) {
        previousButtons_[s]->setVisible(s == skin_);
        nextButtons_[s]->setVisible(s == skin_);
    }
    updateConfidencePicture();
    // Another style sheet brings other fonts and paddings, so the fixed size has to be measured
    // again.
    if (started_)
        fixWindowSize();
}

void MainWindow::setStayOnTop(bool on)
{
    stayOnTop_ = on;
    // Read before the flag changes, because setWindowFlag() hides a visible window; afterwards the
    // answer would be false and the window would stay away.
    const bool visible = isVisible();
    // Changing the flag recreates the native window: show it again and keep the drop
    // registration.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setAcceptDrops(true);
    if (visible)
        show();
    actStayOnTop_->setChecked(on);
}

void MainWindow::bringToFront()
{
    if (ProgressWindow* progress = ProgressWindow::current()) {
        // Bulk work runs: the main window stays hidden until it ends.
        progress->raise();
        progress->activateWindow();
        return;
    }
    // Clears just the minimised bit, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::openHandedOverArchive(const QString& path)
{
    // Loading lets events through: not while the window is still starting, bulk work or
    // a dialog runs, or an earlier handed-over archive is still loading.
    static bool opening = false;
    // A request refused here is dropped and not kept for later.
    if (opening || !started_ || ProgressWindow::current() || QApplication::activeModalWidget())
        return;
    // The flag covers the whole load, during which the event loop can deliver a second request;
    // that one then returns at once.
    opening = true;
    openArchive(path);
    opening = false;
}

// --- help menu -------------------------------------------------------------------------------

void MainWindow::openPage(const QString& address)
{
    // An address that is not configured makes the menu entry or click do nothing.
    if (!address.isEmpty())
        openUrl(QUrl(address));
}

void MainWindow::showHelp()
{
    const QString page = sharedFilePath(QStringLiteral("help/index.html"));
    if (!QFileInfo::exists(page)) {
        showError(this, u8("ヘルプファイルが見つかりません。"));
        return;
    }
    openUrl(QUrl::fromLocalFile(page));
}

void MainWindow::showVersion()
{
    AboutDialog::showModal(this);
}

// --- drops and clicks ------------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is accepted while dragging; the test of the file name is left to dropEvent().
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Only the first file counts, and only with the extension ".lzh" written in lower case.
    // Its path is taken whole whatever its length: a path cut short may name another
    // file, which would then be opened in its place.
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.isEmpty())
        return;
    // A URL that is not a local file gives an empty path, which then fails the test of the
    // extension below.
    const QString path = urls.first().toLocalFile();
    if (QFileInfo(path).fileName().endsWith(QLatin1String(".lzh"), Qt::CaseSensitive))
        openArchive(path);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers the first press of a double click as an ordinary press, so titlePictureClicked()
    // has already run once when this is reached.
    if (event->type() == QEvent::MouseButtonDblClick && watched == titlePicture_) {
        openManuscriptWindow();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast is valid because the event type has just been tested. Returning true below ends
        // the event here, so the label itself does not get it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == logo_ && mouse->button() == Qt::LeftButton) {
            openPage(session_.deploy().supportPage);
            return true;
        }
        if (watched == titlePicture_ && mouse->button() == Qt::LeftButton) {
            titlePictureClicked();
            return true;
        }
        if (watched == titleLine2_ && mouse->button() == Qt::LeftButton) {
            titleLine2Clicked();
            return true;
        }
        // Unlike the labels above, this one takes each mouse button, because the button selects
        // the text to be copied.
        if (watched == shortComment_) {
            shortCommentPressed(mouse->button());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::titlePictureClicked()
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    const RaceDayStore& store = session_.store();
    QGuiApplication::clipboard()->setText(raceCaption(store, store.currentRace, true));
    // The clipboard gives no visible sign, so the sound tells the user that the text was copied.
    beep(this);
}

void MainWindow::titleLine2Clicked()
{
    if (!session_.developerMode() || !hasCurrentRace())
        return;
    const RaceDayStore& store = session_.store();
    // Site and page path are joined as they stand, so one of them has to supply the '/' between
    // them.
    openPage(session_.deploy().raceResultsSite + raceResultsPagePath(store, store.currentRace));
}

void MainWindow::shortCommentPressed(Qt::MouseButton button)
{
    if (!session_.developerMode() || card_.isEmpty())
        return;
    // Left is preset and the tests replace it for the right and middle buttons; another button,
    // such as a back button, leaves without touching the clipboard.
    CommentaryButton which = CommentaryButton::Left;
    if (button == Qt::RightButton)
        which = CommentaryButton::Right;
    else if (button == Qt::MiddleButton)
        which = CommentaryButton::Middle;
    else if (button != Qt::LeftButton)
        return;
    // The text is made from the view's card and not from card_, so it follows the order of rows on
    // the screen.
    QGuiApplication::clipboard()->setText(commentaryClipboardText(raceCard_->card(), which));
    beep(this);
}

// --- dialogs of the exports ------------------------------------------------------------------

QString MainWindow::askSavePath(const QString& proposedName, const QString& defaultExtension, const QString& filter,
                               const QString& overwriteQuestion)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.directory = lastSaveFolder_;
    request.fileName = proposedName;
    request.defaultExtension = defaultExtension;
    request.filter = filter;
    const QString path = runFileDialog(this, request);
    if (path.isEmpty())
        return {};
    // Remembered before the question about overwriting, so the next dialog starts in this folder
    // even if the user declines.
    lastSaveFolder_ = QFileInfo(path).absolutePath();
    // Declining returns the same empty path as cancelling the dialog, so callers have one case to
    // test: empty means that nothing is to be written.
    if (QFileInfo::exists(path) && !askYesCancel(this, overwriteQuestion))
        return {};
    return path;
}

QString MainWindow::askFolder(const QString& caption, const QString& start)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.caption = caption;
    request.directory = start;
    return runFileDialog(this, request);
}

}  // namespace corvane::ui
