#pragma once
// The main window "Corvane Prime2" (MainWindow): a view of the RaceSession and the hub
// of the program.
//
//   toolbar   the title picture, "データ読込(&D)" (data menu), "レース選択(&R)" (race
//             menu: one checkable entry per race, the shown one marked, the venues
//             between separators), "全指数表示(&I)", "IPAT投票(&P)" (created hidden),
//             "ツール(&T)" (tools menu), "ヘルプ(&H)" (help menu), the customisation
//             button (created hidden) and the logo;
//   titles    the confidence picture, title lines 1 and 2, the short comment with its
//             picture, previous/next race (one pair per skin) and "展開";
//   body      the race card grid and the six bet-type panels;
//   status    the gauge (200 pixels) and the profile panel.
//
// Keys: Ctrl+O opens an archive, Ctrl+Left / PageUp and Ctrl+Right / PageDown step
// through the races, F1 opens the help page, Ctrl+Q closes the window, Alt and a
// toolbar button's letter pops its menu; the race card has the focus at start.
//
// Every message, question and beep goes through UserPrompt, every file dialog through
// FileDialogs, every page opened through DesktopOpen, so tests answer them all.
//
// Bulk work drives the progress window ProgressWindow, which hides the main window while
// it lives and shows it again afterwards: the commands that start bulk work (bulk
// load, the bulk exports) open it around the work; the index database's store of a
// new day, which the session runs inside loading an archive, opens it through its bulk
// scope (Progress::beginBulk / endBulk). "中止する(&A)" sets the session's cancel flag.

#include "app/RaceSession.h"
#include "app/ui/Pictures.h"
#include "racecard/RaceCard.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace corvane {
struct ExportEntry;
struct ExportOutcome;
}  // namespace corvane

namespace corvane::ui {

class AllIndexWindow;
class BacktestWindow;
class BetPanelsWidget;
class FamousHorsesWindow;
class HorseDetailWindow;
class ImageButton;
class ManuscriptWindow;
class RaceCardView;
class ProgressWindow;

class MainWindow : public QMainWindow, public SessionView, public Progress {
    Q_OBJECT
public:
    explicit MainWindow(SessionOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start sequence (FormCreate after the widgets): the session's start
    // (folders, developer switch, settings, recent files, database, the archive of
    // the first argument, the last day), then the developer-mode entries, the window
    // position, the panels' open states and the skin. Without a loaded day the race
    // card is hidden and all six panels are closed. False when the session could not
    // start (its message has been shown).
    bool start(const QStringList& arguments = {});
    // The stop sequence of closing the window (position, panels and skin into the
    // settings, the session's stop: settings saved, index database disconnected),
    // without closing it; for the end after a signal. Runs once, and not before start.
    void stop() { stopSession(); }

    RaceSession& session() { return session_; }
    bool developerMode() const { return session_.developerMode(); }

    // SessionView
    void showMessage(const QString& message) override;
    void recentFilesChanged() override;
    void raceShown(int raceIndex) override;
    void setTitle(const QString& title) override;

    // Progress: the progress window while one is open, else the status-bar gauge.
    void setProgress(int percent, const QString& text) override;
    bool cancelRequested() override;
    void processEvents() override;
    void beginBulk(const QString& text) override;
    void endBulk() override;

    int skin() const { return skin_; }
    bool stayOnTop() const { return stayOnTop_; }
    // The index of the confidence picture list shown (4 × skin + level).
    int confidencePicture() const { return confidencePicture_; }

    // Elements.
    QLabel* titlePicture() const { return titlePicture_; }
    QLabel* logo() const { return logo_; }
    QLabel* titleLine1() const { return titleLine1_; }
    QLabel* titleLine2() const { return titleLine2_; }
    QLabel* shortComment() const { return shortComment_; }
    QLabel* shortCommentPicture() const { return shortCommentPicture_; }
    QLabel* confidenceLabel() const { return confidenceLabel_; }
    RaceCardView* raceCard() const { return raceCard_; }
    BetPanelsWidget* betPanels() const { return betPanels_; }
    ImageButton* dataButton() const { return dataButton_; }
    ImageButton* raceButton() const { return raceButton_; }
    ImageButton* allIndexButton() const { return allIndexButton_; }
    ImageButton* ipatButton() const { return ipatButton_; }
    ImageButton* toolsButton() const { return toolsButton_; }
    ImageButton* helpButton() const { return helpButton_; }
    ImageButton* customButton() const { return customButton_; }
    QToolButton* previousButton(int skin) const { return previousButtons_[skin == 1 ? 1 : 0]; }
    QToolButton* nextButton(int skin) const { return nextButtons_[skin == 1 ? 1 : 0]; }
    QToolButton* developmentButton() const { return developmentButton_; }
    QProgressBar* gauge() const { return gauge_; }
    QLabel* profilePanel() const { return profilePanel_; }
    HorseDetailWindow* horseDetailWindow() const { return horseDetail_; }

    QMenu* dataMenu() const { return dataMenu_; }
    QMenu* recentMenu() const { return recentMenu_; }
    QMenu* raceMenu() const { return raceMenu_; }
    QMenu* toolsMenu() const { return toolsMenu_; }
    QMenu* customMenu() const { return customMenu_; }
    QMenu* skinMenu() const { return skinMenu_; }
    QMenu* exportMenu() const { return exportMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* pagesMenu() const { return pagesMenu_; }
    ManuscriptWindow* manuscriptWindow() const;  // null until first opened
    BacktestWindow* backtestWindow() const;      // null until first opened

public slots:
    // Data menu.
    void openFromDialog();            // "ファイルから読み込む(&F)..."
    void openArchive(const QString& path);
    void bulkLoad();                  // "●DB作成用WUXデータ一括読み込み(&A)..."
    void downloadArchives();          // "FenwaryOnLineからダウンロードして読み込む(&D)..."
    void showFlatRateLogin();         // the flat-rate course login; no menu entry opens it

    // "IPAT投票" (MainWindowIpat.cpp): the IPAT window on the current race's bet lines.
    void showIpatWindow();

    // Races.
    void popRaceMenu();  // "レース選択": the race menu, or a beep when it is empty
    void showRace(int raceIndex);
    void previousRace();  // beeps at the first race
    void nextRace();      // beeps at the last race
    void setDevelopmentShown(bool shown);  // "展開"
    // The detail window on a runner of the current race (MainWindowDetail.cpp): its list
    // refilled, the horse selected and, when show is set, the window brought up.
    void showHorseDetail(int horseNumber, bool show);

    // Tools menu.
    void showOptions();  // "設定(&O)..."
    void chooseProfile(const QString& name);
    void editProfiles();  // "ユーザーカスタマイズの編集(&E)..."
    void selectSkin(int skin);
    void setStayOnTop(bool on);  // "常に手前に表示(&T)"

    // Printing (MainWindowPrint.cpp): "印刷(&P)..." and "テキスト一括印刷(&B)...".
    void printRaceCard();
    void printAllTexts();
    // Developer mode: the manuscript window (MainWindowManuscript.cpp).
    void openManuscriptWindow();
    // "予想成績の検証(&V)...": the backtest window (MainWindowBacktest.cpp).
    void showBacktest();

    // Help menu.
    void showHelp();  // "ヘルプを表示(&H)"
    void showVersion();  // "バージョン情報(&A)..."

    // Another copy was started: the window comes to the front, restored.
    void bringToFront();
    // Another copy handed over an archive (a checked, existing "*.lzh" file): opened as
    // one chosen in the open dialog, unless the window is busy (still starting, bulk
    // work, a dialog, another handed-over archive loading); then it is dropped.
    void openHandedOverArchive(const QString& path);

public:
    // Exports ("他の形式で出力(&U)..."): an entry of the export catalogue, for the current
    // race, when developer mode shows the entry. Asks for the entry's file (save dialog
    // with its proposal, Yes / Cancel before replacing a file) or folder (folder dialog),
    // runs it — a bulk entry inside the progress window — and reports the outcome:
    // nothing to output and a refusal as information, a failed write as an error. A
    // refusal (kmi-day: a bet-type panel closed) is shown before the dialog.
    void runExport(const ExportEntry& entry);

    // The all-index and famous-horse windows (MainWindowIndexWindows.cpp).
    AllIndexWindow* allIndexWindow() const { return allIndexWindow_; }
    FamousHorsesWindow* famousHorsesWindow() const { return famousWindow_; }
    QAction* famousListAction() const { return actFamousList_; }
    QAction* famousImportAction() const { return actFamousImport_; }
    void showAllIndices();    // "全指数表示": the all-index window of the race shown
    void showFamousHorses();  // "過去有名馬指数一覧(F)..."
    void importFamousFile();  // "●名馬用ファイル読み込み..": file dialog, then the import

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BulkRun;

    void buildWidgets();
    void buildMenus();
    void setUpDownload();  // the download entry and the proxy page follow [DataService] Enabled
    // The IPAT button and page follow [Ipat] Enabled; vote pages left behind are removed.
    void setUpIpat();
    void buildShortcuts();  // Ctrl+O, Ctrl+Left/Right, PageUp/PageDown, Ctrl+Q, F1
    QWidget* buildToolbar();
    QWidget* buildTitleArea();
    void applyDeveloperMode();
    void placeWindow();
    void fixWindowSize();

    QString openDialogFolder();  // where "ファイルから読み込む(&F)..." starts
    void afterLoad(const LoadOutcome& outcome);
    void enableDayButtons();
    void syncRaceMenu();
    void rebuildRecentMenu();
    void rebuildCustomMenu();
    void updateProfilePanel();
    void updateConfidencePicture();
    void rebuildCard(bool keepOrder);
    void panelToggled(int panel, bool open);
    void parkPanels();   // all closed for want of a day; the settings keep the user's states
    void fitCardArea();  // room for every runner of the card shown
    void popMenuAtCursor(QMenu* menu, QWidget* button);
    void openPage(const QString& address);

    // The save dialog of an export: the chosen path, or empty when cancelled or when
    // the user refused to replace an existing file.
    QString askSavePath(const QString& proposedName, const QString& defaultExtension, const QString& filter,
                        const QString& overwriteQuestion);
    QString askFolder(const QString& caption, const QString& start);
    void addExportEntries();  // the export menu's entries, from the export catalogue
    void addPrintEntries();   // the tools menu's print entries
    void addBacktestEntry();  // "予想成績の検証(&V)..." (MainWindowBacktest.cpp)
    void reportExport(const ExportOutcome& outcome);
    bool hasCurrentRace() const;
    QWidget* messageParent();

    ProgressWindow* openProgressWindow();
    void closeProgressWindow(ProgressWindow* window);

    void titlePictureClicked();
    void titleLine2Clicked();
    void shortCommentPressed(Qt::MouseButton button);
    void stopSession();
    // The detail window (MainWindowDetail.cpp): made with the widgets, refreshed on the
    // first row's horse after each evaluation while it is open, its position saved.
    void buildHorseDetail();
    void refreshHorseDetail();
    void saveHorseDetailPosition();

    void buildIndexWindows();         // the windows, their entries and the button
    void applyIndexWindowFeatures();  // at start: the FamousHorses entry, the stored widths
    void indexWindowsFollowRace();    // an open all-index window shows the race shown
    void hideIndexWindowsForBulk(bool hide);
    void storeIndexWindowPlaces();  // into the settings, at close

    SessionOptions options_;
    RaceSession session_;
    bool started_ = false;
    bool stopped_ = false;
    int skin_ = 0;
    bool stayOnTop_ = false;
    int confidenceLevel_ = 0;
    int confidencePicture_ = 0;
    std::array<QPixmap, pictures::kConfidenceImageCount> confidencePictures_;  // drawn when first shown
    bool panelsParked_ = false;  // closed by parkPanels until a race is shown
    RaceCard card_;
    QPointer<ProgressWindow> autoProgress_;  // opened by the store of a new day
    QString lastSaveFolder_;

    // toolbar
    QLabel* titlePicture_ = nullptr;
    ImageButton* dataButton_ = nullptr;
    ImageButton* raceButton_ = nullptr;
    ImageButton* allIndexButton_ = nullptr;
    ImageButton* ipatButton_ = nullptr;
    ImageButton* toolsButton_ = nullptr;
    ImageButton* helpButton_ = nullptr;  // sSpeedButton7
    ImageButton* customButton_ = nullptr;
    QLabel* logo_ = nullptr;
    // titles
    QLabel* confidenceLabel_ = nullptr;
    QLabel* titleLine1_ = nullptr;
    QLabel* titleLine2_ = nullptr;
    QLabel* shortCommentPicture_ = nullptr;
    QLabel* shortComment_ = nullptr;
    std::array<QToolButton*, 2> previousButtons_{};  // btnPrev, btnPrev_g
    std::array<QToolButton*, 2> nextButtons_{};  // btnNext, btnNext_g
    QToolButton* developmentButton_ = nullptr;
    // body
    QWidget* cardArea_ = nullptr;
    RaceCardView* raceCard_ = nullptr;
    BetPanelsWidget* betPanels_ = nullptr;
    // status bar
    QProgressBar* gauge_ = nullptr;
    QLabel* profilePanel_ = nullptr;
    HorseDetailWindow* horseDetail_ = nullptr;
    bool horseDetailPlaced_ = false;

    // menus
    QMenu* dataMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* raceMenu_ = nullptr;  // the race menu
    QMenu* toolsMenu_ = nullptr;
    QMenu* customMenu_ = nullptr;
    QMenu* skinMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* pagesMenu_ = nullptr;
    QStringList raceMenuCaptions_;  // the race menu's entries as built
    QStringList raceMenuSource_;    // the day's race captions they were built from
    QAction* actOpen_ = nullptr;
    QAction* actHelp_ = nullptr;
    QAction* actDownload_ = nullptr;
    QAction* actDownloadSeparator_ = nullptr;
    QAction* actRecent_ = nullptr;
    QAction* actBulkLoadSeparator_ = nullptr;
    QAction* actBulkLoad_ = nullptr;
    QAction* actFamousList_ = nullptr;
    std::array<QAction*, 2> actSkin_{};
    QActionGroup* skinGroup_ = nullptr;
    QAction* actStayOnTop_ = nullptr;
    QList<QAction*> developerActions_;
    AllIndexWindow* allIndexWindow_ = nullptr;
    FamousHorsesWindow* famousWindow_ = nullptr;
    QAction* actFamousImport_ = nullptr;
    bool allIndexPlaced_ = false;
    bool famousPlaced_ = false;
    bool allIndexHiddenForBulk_ = false;
    QPointer<ManuscriptWindow> manuscript_;
    QPointer<BacktestWindow> backtest_;
};

}  // namespace corvane::ui
