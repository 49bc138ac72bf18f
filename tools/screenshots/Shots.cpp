/*
 * Prepares the windows that the screenshot program grabs and lists them in one table. Each entry's
 * function first brings the shared main window to a known skin, race and column setting, then
 * opens a menu, dialog or tool window where one is wanted and returns it as a ShotWindow. The
 * owned flag of that result tells the caller whether to delete the widget after the grab, and an
 * empty result means the shot failed. Profiles and loaded days stay with the stage, so an entry
 * can affect later ones of the same scale and their order counts.
 */
#include "Shots.h"

#include "ShotStage.h"

#include "analysis/ProfileFile.h"
#include "analysis/ProfileList.h"
#include "analysis/ui/BetPanelsWidget.h"
#include "analysis/ui/ProfileEditorDialog.h"
#include "analysis/ui/ProfileListDialog.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/Pictures.h"
#include "app/ui/ProgressWindow.h"
#include "backtest/ui/BacktestWindow.h"
#include "export/BetLines.h"
#include "indexdb/ui/AllIndexWindow.h"
#include "ipat/ui/HaibunDialog.h"
#include "ipat/ui/IpatWindow.h"
#include "racecard/ui/HorseDetailWindow.h"
#include "base/ui/Skins.h"
#include "export/ui/PrintPreview.h"
#include "base/SjisCodec.h"
#include "racedata/RaceDayStore.h"

#include "Season.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>

namespace corvane::screenshots {
namespace {

// The race the main window shows: 東京11R of the sample day, a full field with
// every kind of mark, picture and bet.
constexpr int kShownRace = 10;
// The runner of that race the horse detail window shows.
constexpr int kShownHorse = 3;

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The main window on the shown race, in a skin, with or without the development columns.
ShotWindow mainWindow(ShotStage& stage, int skin, bool development = false)
{
    ui::MainWindow* window = stage.mainWindow();
    if (!window)
        return {};
    // Skin, race and columns are set on every call because the shots of one process share this
    // window. After the development shot, for example, the next call unchecks the button again.
    window->selectSkin(skin);
    window->showRace(kShownRace);
    window->developmentButton()->setChecked(development);
    return {window, false};
}

// A menu of the main window (standard skin), popped up beside it.
ShotWindow menuOf(ShotStage& stage, QMenu* (ui::MainWindow::*menu)() const)
{
    // The check comes first because stage.mainWindow() is dereferenced below and is null after a
    // failed start.
    if (!mainWindow(stage, ui::kStandardSkin).widget)
        return {};
    QMenu* shown = (stage.mainWindow()->*menu)();
    // popup() returns at once, where exec() would wait for a choice. The menu belongs to the main
    // window, so it is returned as not owned and the caller hides it after the grab.
    shown->popup(stage.mainWindow()->geometry().topLeft());
    return {shown, false};
}

// Two profiles beside the standard one, so that the profile windows have something to show.
void addSampleProfiles(ShotStage& stage)
{
    RaceSession& session = stage.mainWindow()->session();
    // Several shots call this on the same session. Once the menu has entries the profiles are not
    // saved a second time.
    if (!session.profileMenu().entries().isEmpty())
        return;
    // The folder is made before the list editor saves into it.
    QDir().mkpath(profileFolder(stage.dataFolder()));
    ProfileListEditor list(session.profileMenu(), stage.dataFolder());
    ProfileEditorValues distance = newProfileEditorValues();
    distance.name = u8("距離重視");
    distance.distance = true;
    distance.range = 200;
    distance.interval = true;
    QString error;
    // A failed save is reported but does not stop the shot, which then goes on with fewer
    // profiles.
    if (!list.save(distance, ProfileEditorMode::New, &error))
        std::fprintf(stderr, "corvane-screenshots: %s\n", qPrintable(error));
    ProfileEditorValues recent = newProfileEditorValues();
    recent.name = u8("近走重視");
    recent.distribution = true;
    recent.distri = {40, 25, 15, 10, 10};
    recent.training = true;
    if (!list.save(recent, ProfileEditorMode::New, &error))
        std::fprintf(stderr, "corvane-screenshots: %s\n", qPrintable(error));
    // The main window takes over what closing the list returns, so the session's menu and the
    // chosen profile follow the two saves.
    stage.mainWindow()->chooseProfile(list.close(session.profileMenu()));
}

// The all-index window after two stored days of the same horses: two generated days a
// week apart, the second carrying the first's runs, so every runner has six runs.
ShotWindow allIndexAfterTwoDays(ShotStage& stage)
{
    // Seed and start date are fixed, so that each run asks for the same two days.
    wuxgen::SeasonOptions season;
    season.seed = 11;
    season.days = 2;
    season.start = QDate(2026, 11, 22);
    season.venues = 1;
    // The data folder is data/ below the temporary root, so this path leads to season/ beside it.
    // It is outside the data folder but is still removed together with the root.
    const QString folder = stage.dataFolder() + QStringLiteral("../season/");
    const wuxgen::OutputResult written = wuxgen::writeSeason(season, folder);
    if (!written.ok) {
        std::fprintf(stderr, "corvane-screenshots: %s\n", qPrintable(written.error));
        return {};
    }
    ui::MainWindow* window = stage.mainWindow();
    QStringList days;
    // Only archives whose names start with hb are opened as days; the others in the list are
    // passed over. A relative name is taken to lie in the season folder.
    for (const QString& archive : written.archives)
        if (QFileInfo(archive).fileName().startsWith(QLatin1String("hb")))
            days << (QFileInfo(archive).isAbsolute() ? archive : folder + archive);
    // The days are opened in the order of their names, and the store read below is that of the
    // session after the last one. With names such as hb261129.lzh, which carry year, month and
    // day, text order is date order.
    days.sort();
    for (const QString& day : days)
        window->openArchive(day);
    const RaceDayStore& store = window->session().store();
    // Finds the race with the most runners. The strict comparison keeps the earlier race on a tie:
    // counts of 12, 16 and 16 give index 1. Without races the index stays 0.
    int fullest = 0;
    for (int race = 0; race < store.raceCount; ++race)
        if (store.runnerCount(race) > store.runnerCount(fullest))
            fullest = race;
    window->showRace(fullest);
    // The window is opened before its pointer is asked for. It is returned as not owned, so the
    // caller does not delete it.
    window->showAllIndices();
    return {window->allIndexWindow(), false};
}

// The backtest window run on a small generated season (one venue, six days that carry
// each other's results) under the standard profile and the two sample profiles.
ShotWindow backtestOfSeason(ShotStage& stage)
{
    wuxgen::SeasonOptions season;
    season.seed = 23;
    season.days = 6;
    season.start = QDate(2026, 9, 5);
    season.venues = 1;
    // This season goes without comments, unlike the one above, which leaves that option at its
    // default.
    season.comments = false;
    // Like the other generated season, this one goes beside the data folder and disappears with
    // the temporary root.
    const QString folder = stage.dataFolder() + QStringLiteral("../backtest-season/");
    const wuxgen::OutputResult written = wuxgen::writeSeason(season, folder);
    if (!written.ok) {
        std::fprintf(stderr, "corvane-screenshots: %s\n", qPrintable(written.error));
        return {};
    }
    // The profiles must exist before they are ticked by name below.
    addSampleProfiles(stage);
    ui::MainWindow* window = stage.mainWindow();
    window->showBacktest();
    ui::BacktestWindow* backtest = window->backtestWindow();
    // The last two names must stay the same as those given in addSampleProfiles().
    backtest->setTickedProfiles({u8("標準"), u8("距離重視"), u8("近走重視")});
    backtest->setFolder(folder);
    // Profiles and folder are set before the run because they are its input.
    backtest->run();
    backtest->resize(1180, 760);
    return {backtest, false};
}

// The IPAT window on the shown race's bet lines, with the win and place odds of a saved
// page (no server is asked), the first two rows selected.
ShotWindow ipatWindowOfRace(ShotStage& stage)
{
    ui::MainWindow* window = stage.mainWindow();
    RaceSession& session = window->session();
    QStringList lines;
    BetLineAxes axes;
    // Fills both lines and axes, which the window setup below needs together.
    buildBetLines(lines, session.raceSource(), axes);
    const RaceEvaluation* evaluation = session.currentEvaluation();
    // A race without bets or evaluation gives an empty result, which the caller reports as nothing
    // to show.
    if (lines.isEmpty() || !evaluation)
        return {};
    const RaceTexts& race = session.store().race(evaluation->raceIndex);
    ui::IpatWindowSetup setup = ui::raceWindowSetup(race, *evaluation, lines, axes);
    setup.account.inetId = QStringLiteral("SAMPLE01");
    // Both addresses name this machine, so a request made by mistake would not leave it.
    setup.endpoints = {QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"), {}};
    // The page, like the other files of this window, is kept under the temporary data folder and
    // not in a folder of the user.
    setup.folder = stage.dataFolder() + QStringLiteral("Ipat/");
    setup.storePath = session.settingsPath();
    setup.pictureA = ui::pictures::confidenceImage(ui::pictures::confidenceImageIndex(ui::kStandardSkin, 1));
    setup.pictureB = ui::pictures::confidenceImage(ui::pictures::confidenceImageIndex(ui::kStandardSkin, 2));

    // One win price for each of the 18 rows made below: horse 1 gets 3.4 and horse 18 gets 27.3.
    // The loop indexes this array directly, so its limit and the number of texts must change
    // together.
    static const char* const wins[] = {"3.4", "12.6",  "5.8",  "24.1", "8.2",  "41.7", "2.9", "66.3", "15.0",
                                       "9.7", "120.5", "31.2", "7.1",  "18.4", "52.0", "4.6", "88.8", "27.3"};
    // A small page in the form of an odds table. The win price differs from row to row, while the
    // two place prices are 1.4 and 2.3 throughout.
    QString page = QStringLiteral("<HTML><BODY><TABLE>\r\n");
    for (int horse = 1; horse <= 18; ++horse)
        page += QStringLiteral(
                    "<TR class=\"bgccffcc\"><TH class=\"bgccffcc\">%1</TH><TD class=\"name\">-</TD>"
                    "<TD class=\"odds\">%2</TD><TD class=\"odds\">1.4</TD><TD class=\"odds\">2.3</TD></TR>\r\n")
                    .arg(horse)
                    .arg(QLatin1String(wins[horse - 1]));
    page += QStringLiteral("</TABLE></BODY></HTML>\r\n");
    QDir().mkpath(setup.folder);
    // The name is the first 12 characters of the first bet line followed by 0.htm, so the page is
    // tied to the race of those lines. It is written before the window is created.
    QFile file(setup.folder + lines.first().left(12) + QStringLiteral("0.htm"));
    if (file.open(QIODevice::WriteOnly))
        file.write(sjis::encode(page).bytes);
    file.close();

    auto* ipat = new ui::IpatWindow(std::move(setup), window);
    // Not modal, so that the main window is not blocked while this one is on the screen.
    ipat->setModal(false);
    ipat->show();
    // Lets the events queued by the opening run first, so that the selection is made on a window
    // that has settled.
    ShotStage::settle();
    // The grid is found by its object name. Rows 0 and 1 are selected over the full width, as both
    // ends of the range count; without such a grid the shot is taken with no selection.
    if (auto* grid = ipat->findChild<QTableWidget*>(QStringLiteral("grdIpat")))
        grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, grid->columnCount() - 1), true);
    return {ipat, true};
}

// The allocation dialog on three rows with odds, the same payout for 10,000 yen.
ShotWindow haibunOfThreeRows(ShotStage& stage)
{
    QList<ipat::BetListRow> rows;
    // Row number, horse and odds in tenths: 29 stands for 2.9. The odds are those the same horses
    // have in the page of ipatWindowOfRace(). An equal payout from 10,000 yen would take stakes of
    // 4,250, 2,125 and 3,625 yen before any rounding, each returning 12,325.
    const int odds[][3] = {{1, 7, 29}, {2, 3, 58}, {3, 1, 34}};
    for (const auto& [number, horse, tenths] : odds) {
        ipat::BetListRow row;
        row.number = number;
        row.betTypeCode = WinCode;
        // A win bet names one horse, so the other two places stay 0.
        row.horses = {horse, 0, 0};
        row.oddsTenths = tenths;
        rows << row;
    }
    // The dialog's settings file is beside the data folder, inside the temporary root.
    auto* dialog = new ui::HaibunDialog(rows, stage.dataFolder() + QStringLiteral("../haibun.ini"), stage.mainWindow());
    // The rule and the amount are entered as a user would do it, and before calculate(), which
    // works from them.
    if (auto* rule = dialog->findChild<QRadioButton*>(QStringLiteral("rad3")))
        rule->setChecked(true);
    if (auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("txtShikin")))
        amount->setText(QStringLiteral("10000"));
    dialog->calculate();
    dialog->setModal(false);
    dialog->show();
    // Made only for this shot, so the caller deletes it after the grab, although it also has the
    // main window as parent.
    return {dialog, true};
}

// For dialogs that need nothing more than to be shown. The result is marked as owned, so the
// dialog must come from new and nobody else may delete it.
template <typename Dialog>
ShotWindow shown(Dialog* dialog)
{
    dialog->show();
    return {dialog, true};
}

}  // namespace

const QList<Shot>& shotTable()
{
    // Built at the first call and shared afterwards. Building it opens no window, so the parent
    // process can read names and scales from it without a stage. Shots of one scale are taken in
    // this order on one stage, while another scale runs in a process of its own.
    static const QList<Shot> table{
        {QStringLiteral("main-window.png"), 1, Docs | Help,
         [](ShotStage& s) { return mainWindow(s, ui::kStandardSkin); }},
        {QStringLiteral("main-window-gold.png"), 1, Docs | Help, [](ShotStage& s) { return mainWindow(s, 1); }},
        {QStringLiteral("main-window-development.png"), 1, Help,
         [](ShotStage& s) { return mainWindow(s, ui::kStandardSkin, true); }},
        {QStringLiteral("data-menu.png"), 1, Help, [](ShotStage& s) { return menuOf(s, &ui::MainWindow::dataMenu); }},
        {QStringLiteral("tools-menu.png"), 1, Help, [](ShotStage& s) { return menuOf(s, &ui::MainWindow::toolsMenu); }},
        {QStringLiteral("export-menu.png"), 1, Help,
         [](ShotStage& s) { return menuOf(s, &ui::MainWindow::exportMenu); }},
        {QStringLiteral("options-dialog.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             // This check opens the other dialog entries too. It resets the main window and also
             // guards the lines below, which dereference s.mainWindow().
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return shown(new ui::OptionsDialog(s.mainWindow()->session().settings(), s.mainWindow()));
         }},
        {QStringLiteral("profile-list.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             addSampleProfiles(s);
             return shown(
                 new ui::ProfileListDialog(s.mainWindow()->session().profileMenu(), s.dataFolder(), s.mainWindow()));
         }},
        {QStringLiteral("profile-editor.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             addSampleProfiles(s);
             // The list the editor checks against lives as long as the editor.
             auto* list = new ProfileListEditor(s.mainWindow()->session().profileMenu(), s.dataFolder());
             // The profile is selected before selectedValues() is read, as the editor starts with
             // the values of the selected entry.
             list->select(static_cast<int>(list->entries().indexOf(u8("近走重視"))));
             auto* editor = new ui::ProfileEditorDialog(*list, ProfileEditorMode::Edit, list->selectedValues(),
                                                        s.mainWindow());
             // destroyed is emitted by the QObject base, after the dialog's own destructor has
             // run, so the list is still there for all of the editor's code.
             QObject::connect(editor, &QObject::destroyed, [list] { delete list; });
             return shown(editor);
         }},
        {QStringLiteral("progress-window.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             // Has no parent, so the caller's delete is what ends it.
             auto* progress = new ui::ProgressWindow(nullptr);
             progress->show();
             progress->setProgress(45, QStringLiteral("45%"));
             return {progress, true};
         }},
        {QStringLiteral("about-dialog.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return shown(new ui::AboutDialog(s.mainWindow()));
         }},
        {QStringLiteral("horse-detail.png"), 1, Docs | Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             // The detail window is opened first and only then asked for. It stays with the main
             // window and is not deleted after the grab.
             s.mainWindow()->showHorseDetail(kShownHorse, true);
             ui::HorseDetailWindow* detail = s.mainWindow()->horseDetailWindow();
             // Wide enough for the whole run table (it scrolls sideways at the narrowest width).
             detail->resize(940, detail->maximumHeight());
             return {detail, false};
         }},
        {QStringLiteral("print-preview.png"), 1, Docs | Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             // The preview lives only inside its own modal call: the picture is taken there.
             ShotWindow taken;
             // The handler writes into taken, which is declared before it and so outlives it. The
             // widget stays null: the caller sees that the picture is set and saves it directly.
             // If the handler is not called, both are empty and the shot counts as failed.
             ui::ScopedPreviewHandler handler([&taken](QPrintPreviewDialog& dialog) {
                 dialog.resize(820, 1040);
                 dialog.show();
                 if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) {
                     // The pages are laid out anew before they are fitted to the resized view.
                     view->updatePreview();
                     view->fitInView();
                 }
                 // Waits ten times the usual 50 ms, to give the preview time to draw its page
                 // before the grab.
                 ShotStage::settle(500);
                 taken.picture = dialog.grab();
             });
             s.mainWindow()->printRaceCard();
             return taken;
         }},
        {QStringLiteral("backtest-window.png"), 1, Docs | Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return backtestOfSeason(s);
         }},
        {QStringLiteral("ipat-window.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return ipatWindowOfRace(s);
         }},
        {QStringLiteral("haibun-dialog.png"), 1, Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return haibunOfThreeRows(s);
         }},
        // Last of its scale: it leaves the main window on a generated day.
        {QStringLiteral("all-index.png"), 1, Docs | Help,
         [](ShotStage& s) -> ShotWindow {
             if (!mainWindow(s, ui::kStandardSkin).widget)
                 return {};
             return allIndexAfterTwoDays(s);
         }},
        {QStringLiteral("main-window-2x.png"), 2, Docs, [](ShotStage& s) { return mainWindow(s, ui::kStandardSkin); }},
    };
    return table;
}

QStringList shotFolders(const QString& root, int places)
{
    QStringList folders;
    // The places are bit flags, so Docs | Help (1 | 2 = 3) gives both folders. At least one flag
    // must be set, because the caller saves into the first folder and copies from there to the
    // others.
    if (places & Docs)
        folders << root + QStringLiteral("/docs/");
    if (places & Help)
        folders << root + QStringLiteral("/share/corvane-prime/help/");
    return folders;
}

}  // namespace corvane::screenshots
