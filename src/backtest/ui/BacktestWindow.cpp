/*
 * Collects a folder, the ticked profiles and an optional period into BacktestOptions, hands them
 * to the supplied runner and keeps what comes back in result_. The tables, the charts and the
 * saved HTML page are all made from that one stored result, so showResult() has to follow each
 * change of it. It empties the display first and then refills it, which makes it serve for the
 * blank state as well. The widgets are built once in the constructor, and the other methods use
 * their pointers without checking them.
 */
#include "backtest/ui/BacktestWindow.h"

#include "analysis/CustomProfile.h"
#include "analysis/ProfileFile.h"
#include "backtest/BacktestReport.h"
#include "base/TextHelpers.h"
#include "base/WholeFile.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/UserPrompt.h"
#include "export/TextOutput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace corvane::ui {

namespace {

QString standardName()
{
    return QString::fromUtf8(kStandardProfileName);
}

// An empty group gives 0 instead of a division by zero; 3 wins of 12 give 25.0.
double ratePercent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// The view takes the chart over, so the chart pointers kept in the window stay valid as long as
// its view does.
QChartView* chartView(QChart* chart, const char* objectName, QWidget* parent)
{
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 260);
    return view;
}

// The axis has no parent here; the chart owns it once the caller passes it to addAxis(). The floor
// of 10 keeps the range from collapsing when every rate is 0.
QValueAxis* percentAxis(double top)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(10.0, top));
    axis->setLabelFormat(QStringLiteral("%.0f%%"));
    return axis;
}

}  // namespace

BacktestWindow::BacktestWindow(const QString& dataFolder, Runner runner, QWidget* parent)
    : QWidget(parent, Qt::Window), dataFolder_(dataFolder), runner_(std::move(runner))
{
    setObjectName(QStringLiteral("frmBacktest"));
    setWindowTitle(u8("予想成績の検証"));
    buildWidgets();
    // Needs the list that buildWidgets() creates. As the list is still empty, this call adds the
    // standard profile and ticks it.
    setProfileNames({});
    resize(1100, 720);
}

void BacktestWindow::buildWidgets()
{
    auto* layout = new QVBoxLayout(this);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(u8("アーカイブのフォルダ:"), this), 0, 0);
    folderEdit_ = new QLineEdit(this);
    folderEdit_->setObjectName(QStringLiteral("txtFolder"));
    settings->addWidget(folderEdit_, 0, 1, 1, 3);
    auto* browse = new QPushButton(u8("フォルダの選択(&F)..."), this);
    browse->setObjectName(QStringLiteral("btnFolder"));
    connect(browse, &QPushButton::clicked, this, &BacktestWindow::chooseFolder);
    settings->addWidget(browse, 0, 4);

    periodCheck_ = new QCheckBox(u8("期間(&P):"), this);
    periodCheck_->setObjectName(QStringLiteral("chkPeriod"));
    settings->addWidget(periodCheck_, 1, 0);
    fromEdit_ = new QDateEdit(QDate::currentDate().addYears(-1), this);
    fromEdit_->setObjectName(QStringLiteral("dtpFrom"));
    toEdit_ = new QDateEdit(QDate::currentDate(), this);
    toEdit_->setObjectName(QStringLiteral("dtpTo"));
    // Both dates start disabled to match the unticked box and then follow it; run() reads them
    // only while it is ticked.
    for (QDateEdit* edit : {fromEdit_, toEdit_}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        connect(periodCheck_, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    }
    settings->addWidget(fromEdit_, 1, 1);
    settings->addWidget(new QLabel(u8("～"), this), 1, 2, Qt::AlignCenter);
    settings->addWidget(toEdit_, 1, 3);

    settings->addWidget(new QLabel(u8("プロファイル:"), this), 2, 0, Qt::AlignTop);
    profileList_ = new QListWidget(this);
    profileList_->setObjectName(QStringLiteral("lstProfiles"));
    profileList_->setMaximumHeight(fontMetrics().height() * 6);
    settings->addWidget(profileList_, 2, 1, 1, 3);

    auto* buttons = new QVBoxLayout;
    runButton_ = new QPushButton(u8("検証を実行(&R)"), this);
    runButton_->setObjectName(QStringLiteral("btnRun"));
    runButton_->setDefault(true);
    connect(runButton_, &QPushButton::clicked, this, &BacktestWindow::run);
    saveButton_ = new QPushButton(u8("HTML で保存(&H)..."), this);
    saveButton_->setObjectName(QStringLiteral("btnSaveHtml"));
    // showResult() enables this once there is a result to save.
    saveButton_->setEnabled(false);
    connect(saveButton_, &QPushButton::clicked, this, &BacktestWindow::saveHtml);
    buttons->addWidget(runButton_);
    buttons->addWidget(saveButton_);
    buttons->addStretch();
    settings->addLayout(buttons, 1, 4, 2, 1);
    settings->setColumnStretch(1, 1);
    settings->setColumnStretch(3, 1);
    layout->addLayout(settings);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(summary_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* tables = new QWidget(splitter);
    auto* tablesLayout = new QVBoxLayout(tables);
    tablesLayout->setContentsMargins(0, 0, 0, 0);
    figures_ = new QTableWidget(tables);
    figures_->setObjectName(QStringLiteral("grdFigures"));
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    figures_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    tablesLayout->addWidget(figures_, 1);
    tablesLayout->addWidget(new QLabel(u8("使えなかった日:"), tables));
    daysLeftOut_ = new QTableWidget(0, 2, tables);
    daysLeftOut_->setObjectName(QStringLiteral("grdDaysLeftOut"));
    daysLeftOut_->setHorizontalHeaderLabels({u8("アーカイブ"), u8("理由")});
    daysLeftOut_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    daysLeftOut_->horizontalHeader()->setStretchLastSection(true);
    daysLeftOut_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    daysLeftOut_->setMaximumHeight(fontMetrics().height() * 7);
    tablesLayout->addWidget(daysLeftOut_);

    chartTabs_ = new QTabWidget(splitter);
    chartTabs_->setObjectName(QStringLiteral("tabCharts"));
    // The charts stay for the life of the window. A new result replaces only their series and
    // axes, so titles set here are not set again.
    confidenceChart_ = new QChart;
    confidenceChart_->setTitle(u8("勝負度別の◎勝率"));
    calibrationChart_ = new QChart;
    calibrationChart_->setTitle(u8("総合順位別の勝率"));
    cumulativeChart_ = new QChart;
    cumulativeChart_->setTitle(u8("◎勝利数の累計"));
    chartTabs_->addTab(chartView(confidenceChart_, "chtConfidence", chartTabs_), u8("勝負度別"));
    chartTabs_->addTab(chartView(calibrationChart_, "chtCalibration", chartTabs_), u8("総合順位別"));
    chartTabs_->addTab(chartView(cumulativeChart_, "chtCumulative", chartTabs_), u8("累計"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
}

void BacktestWindow::setProfileNames(const QStringList& names)
{
    // The ticks must be read before clear() deletes the items. Only a list without rows falls back
    // to the standard profile: a user who unticked everything keeps an empty choice. A ticked name
    // that is not among the new ones loses its tick, so with "A" ticked and only "B" offered, "A"
    // is gone.
    QStringList ticked = profileList_->count() ? tickedProfiles() : QStringList{standardName()};
    profileList_->clear();
    // The standard profile comes first even if the caller does not name it, and repeated names are
    // dropped because ticks are matched by name.
    QStringList all{standardName()};
    for (const QString& n : names)
        if (!all.contains(n))
            all << n;
    for (const QString& n : all) {
        auto* item = new QListWidgetItem(n, profileList_);
        // Without the selectable flag a row can be ticked but not highlighted, so the check mark
        // is the one sign of choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(n) ? Qt::Checked : Qt::Unchecked);
    }
}

// Works on the rows already there: a name that is not in the list is ignored, and a row that is
// not named loses its tick. Call it after setProfileNames().
void BacktestWindow::setTickedProfiles(const QStringList& names)
{
    for (int i = 0; i < profileList_->count(); ++i) {
        QListWidgetItem* item = profileList_->item(i);
        item->setCheckState(names.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// The names come in list order, not in the order of ticking, and run() adds the profiles to the
// options in that order.
QStringList BacktestWindow::tickedProfiles() const
{
    QStringList names;
    for (int i = 0; i < profileList_->count(); ++i)
        if (profileList_->item(i)->checkState() == Qt::Checked)
            names << profileList_->item(i)->text();
    return names;
}

void BacktestWindow::setFolder(const QString& folder)
{
    // The field holds the path in the platform's notation; chooseFolder() and run() turn the
    // separators back before they use it.
    folderEdit_->setText(folder.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

void BacktestWindow::chooseFolder()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.caption = u8("検証するアーカイブのフォルダの選択");
    const QString current = QDir::fromNativeSeparators(folderEdit_->text().trimmed());
    const QString wux = QDir(dataFolder_).filePath(QStringLiteral("WUX"));
    // The folder typed in wins if it exists, then "WUX", then the data folder itself. An empty
    // answer from the dialog leaves the field as it was.
    if (!current.isEmpty() && QFileInfo(current).isDir())
        request.directory = current;
    else if (QFileInfo(wux).isDir())
        request.directory = wux;
    else
        request.directory = dataFolder_;
    const QString chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        setFolder(chosen);
}

// All checks come before the runner starts, and each refusal returns with result_ untouched, so
// the figures of an earlier run stay on show. From the runner onwards the old result is always
// replaced or dropped.
void BacktestWindow::run()
{
    // Calling an empty std::function would throw, so a window without a runner does nothing.
    if (running_ || !runner_)
        return;
    const QString folder = QDir::fromNativeSeparators(folderEdit_->text().trimmed());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        showInformation(this, u8("検証するアーカイブのフォルダを選んでください。"));
        return;
    }
    const QStringList names = tickedProfiles();
    if (names.isEmpty()) {
        showInformation(this, u8("検証するプロファイルを選んでください。"));
        return;
    }
    // Equal dates pass and mean a period of one day.
    if (periodCheck_->isChecked() && fromEdit_->date() > toEdit_->date()) {
        showInformation(this, u8("期間の始めが終わりより後になっています。"));
        return;
    }
    BacktestOptions options;
    options.folder = folder;
    for (const QString& name : names) {
        // The first profile that cannot be applied ends the run, so a comparison never goes ahead
        // with fewer profiles than were ticked.
        const ProfileApplyOutcome applied = applyProfile(dataFolder_, name);
        if (!applied.applied) {
            showError(this, applied.message);
            return;
        }
        CustomProfile profile = applied.profile;
        // The profile carries the name from the list, whatever name applyProfile() left in it.
        profile.name = name;
        options.profiles << profile;
    }
    // With the box unticked both dates keep the defaults of BacktestOptions.
    if (periodCheck_->isChecked()) {
        options.from = fromEdit_->date();
        options.to = toEdit_->date();
    }

    // The runner processes events while it runs (its cancel button): the window takes
    // no second run meanwhile.
    running_ = true;
    // Disabling the window stops clicks and keys, but not a direct call of run(); the flag covers
    // that.
    setEnabled(false);
    BacktestResult result = runner_(options);
    setEnabled(true);
    running_ = false;

    // A cancelled run also discards the result of the run before it. The display is emptied before
    // the message opens, so no old figures stand behind it.
    if (result.cancelled) {
        result_.reset();
        showResult();
        showInformation(this, u8("検証を中止しました。"));
        return;
    }
    result_ = std::move(result);
    showResult();
    // A result without races is still kept and shown: the list of days left out can tell why
    // nothing was evaluated, and the page can be saved.
    const bool anyRace = std::any_of(result_->profiles.begin(), result_->profiles.end(),
                                     [](const ProfileFigures& f) { return f.races > 0; });
    if (!anyRace)
        showInformation(this, u8("検証できるレースがありませんでした。"));
}

void BacktestWindow::saveHtml()
{
    // The button is disabled without a result, but this method is public and can be called at any
    // time.
    if (!result_)
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Save;
    request.caption = u8("検証結果を HTML で保存");
    request.fileName = QStringLiteral("backtest.html");
    request.defaultExtension = QStringLiteral(".html");
    request.filter = u8("HTML ファイル (*.html)|*.html");
    const QString path = runFileDialog(this, request);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !askYesCancel(this, u8(kOverwriteQuestion)))
        return;
    QString reason;
    // The page is made from the stored result, not from the widgets, so changes to the folder,
    // ticks or dates since the run do not affect it.
    if (!writeWholeFile(path, backtestHtml(*result_), &reason))
        showError(this, QDir::toNativeSeparators(path) + u8(" に保存できませんでした。\r\n") + reason);
}

void BacktestWindow::showResult()
{
    // clear() also removes the header labels, which would otherwise come back with the next set of
    // columns.
    figures_->clear();
    figures_->setRowCount(0);
    figures_->setColumnCount(0);
    daysLeftOut_->setRowCount(0);
    clearCharts();
    saveButton_->setEnabled(result_.has_value());
    if (!result_) {
        summary_->clear();
        return;
    }
    const BacktestResult& r = *result_;
    const auto date = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : u8("-"); };
    summary_->setText(u8("期間 %1 ～ %2、検証した日 %3、読み込んだ日 %4")
                          .arg(date(r.firstDay), date(r.lastDay))
                          .arg(r.daysEvaluated)
                          .arg(r.daysRead));

    QStringList names;
    for (const ProfileFigures& f : r.profiles)
        names << f.profile;
    const QList<BacktestTableRow> rows = backtestTableRows(r, BacktestLabels::Japanese);
    // The table has to have its size before setItem(), which does not place items outside the
    // current rows and columns. Cell c of a row goes under the name of profile c, so both must
    // follow the order of the profiles in the result.
    figures_->setColumnCount(int(names.size()));
    figures_->setRowCount(int(rows.size()));
    figures_->setHorizontalHeaderLabels(names);
    QStringList labels;
    for (int row = 0; row < rows.size(); ++row) {
        labels << rows.at(row).label;
        for (int c = 0; c < rows.at(row).cells.size(); ++c) {
            auto* item = new QTableWidgetItem(rows.at(row).cells.at(c));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figures_->setItem(row, c, item);
        }
    }
    figures_->setVerticalHeaderLabels(labels);

    daysLeftOut_->setRowCount(int(r.daysLeftOut.size()));
    for (int i = 0; i < r.daysLeftOut.size(); ++i) {
        daysLeftOut_->setItem(i, 0, new QTableWidgetItem(r.daysLeftOut.at(i).archive));
        daysLeftOut_->setItem(i, 1, new QTableWidgetItem(r.daysLeftOut.at(i).reason));
    }

    fillConfidenceChart(r);
    fillCalibrationChart(r);
    fillCumulativeChart(r);
}

void BacktestWindow::clearCharts()
{
    // removeAllSeries() deletes the series, whereas removeAxis() hands the axis back to the
    // caller, hence the delete. Leaving the axes in place would stack another pair on the chart at
    // every result. The loop runs over a list returned by value, so removing axes does not disturb
    // it.
    for (QChart* chart : {confidenceChart_, calibrationChart_, cumulativeChart_}) {
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
    }
}

void BacktestWindow::fillConfidenceChart(const BacktestResult& result)
{
    // Bars are matched to categories by position alone, so every profile needs one value for every
    // level. The levels of all profiles are therefore merged first: if one profile has x and y and
    // another y and z, both sets get three bars.
    QStringList levels;
    for (const ProfileFigures& f : result.profiles)
        for (const QString& key : f.byConfidence.keys())
            if (!levels.contains(key))
                levels << key;
    // Sorted as text and before the sets are filled, since bars and category labels both follow
    // this order. The key "none" is sorted under its raw name and renamed only for the axis.
    std::sort(levels.begin(), levels.end());
    auto* series = new QBarSeries;
    double top = 0;
    for (const ProfileFigures& f : result.profiles) {
        auto* set = new QBarSet(f.profile);
        for (const QString& level : levels) {
            // A level this profile lacks yields a default value here, which keeps the later bars
            // in their places.
            const RaceGroupCounts g = f.byConfidence.value(level);
            const double rate = ratePercent(g.top.win, g.top.runners);
            top = std::max(top, rate);
            *set << rate;
        }
        series->append(set);
    }
    confidenceChart_->addSeries(series);
    auto* x = new QBarCategoryAxis;
    // Races the evaluation gave no confidence: "なし", as the table names them.
    for (const QString& level : levels)
        x->append(level == QLatin1String("none") ? u8("なし") : level);
    x->setTitleText(u8("勝負度"));
    // A tenth of headroom above the tallest bar: a best rate of 40 gives an axis up to 44, while 5
    // falls under the floor and gives 10.
    QValueAxis* y = percentAxis(top * 1.1);
    y->setTitleText(u8("◎の勝率"));
    confidenceChart_->addAxis(x, Qt::AlignBottom);
    confidenceChart_->addAxis(y, Qt::AlignLeft);
    // The series and the axes must be in the chart before attachAxis() can join them; an
    // unattached series would not be scaled by these axes.
    series->attachAxis(x);
    series->attachAxis(y);
}

void BacktestWindow::fillCalibrationChart(const BacktestResult& result)
{
    int ranks = 1;
    double top = 0;
    QList<QLineSeries*> lines;
    for (const ProfileFigures& f : result.profiles) {
        auto* line = new QLineSeries;
        line->setName(f.profile);
        line->setPointsVisible(true);
        for (int i = 0; i < f.byRank.size(); ++i) {
            const PlacingCounts& p = f.byRank.at(i);
            // A rank nobody held gets no point rather than a false 0 %, and the line runs straight
            // on to the next rank. Index i stands for rank i + 1.
            if (p.runners == 0)
                continue;
            const double rate = ratePercent(p.win, p.runners);
            top = std::max(top, rate);
            ranks = std::max(ranks, i + 1);
            line->append(i + 1, rate);
        }
        calibrationChart_->addSeries(line);
        lines << line;
    }
    auto* x = new QValueAxis;
    // With up to 18 ranks there is one tick for each: ten ranks give the range 1 to 10 with ten
    // ticks, a step of exactly 1. With more, 18 ticks are spread evenly and need not fall on whole
    // ranks. The lower bound of 2 gives a single rank a range of some width and the axis its two
    // end ticks.
    x->setRange(1, std::max(2, ranks));
    x->setTickCount(std::min(std::max(2, ranks), 18));
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTitleText(u8("総合順位"));
    QValueAxis* y = percentAxis(top * 1.1);
    y->setTitleText(u8("勝率"));
    calibrationChart_->addAxis(x, Qt::AlignBottom);
    calibrationChart_->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        line->attachAxis(x);
        line->attachAxis(y);
    }
}

void BacktestWindow::fillCumulativeChart(const BacktestResult& result)
{
    QDateTime first, last;
    int top = 0;
    QList<QLineSeries*> lines;
    for (const ProfileFigures& f : result.profiles) {
        auto* line = new QLineSeries;
        line->setName(f.profile);
        line->setPointsVisible(true);
        for (const BacktestDayPoint& d : f.days) {
            // A date-time axis places points by milliseconds since the epoch, so each day is
            // plotted at its local start. The first and last day are taken over all profiles,
            // whose lines may cover different days.
            const QDateTime at = d.date.startOfDay();
            if (!first.isValid() || at < first)
                first = at;
            if (!last.isValid() || at > last)
                last = at;
            // The count is plotted as it stands in the day point; nothing is summed here.
            top = std::max(top, d.topWins);
            line->append(double(at.toMSecsSinceEpoch()), d.topWins);
        }
        cumulativeChart_->addSeries(line);
        lines << line;
    }
    // Without a single day the axis starts today. A lone day is widened to the next one, because a
    // range of zero width cannot be scaled.
    if (!first.isValid())
        first = last = QDate::currentDate().startOfDay();
    if (first == last)
        last = first.addDays(1);
    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM/dd"));
    x->setRange(first, last);
    x->setTitleText(u8("日付"));
    auto* y = new QValueAxis;
    // One step of room above the highest total, and at least 5: a total of 12 gives 13, a total of
    // 3 gives 5.
    y->setRange(0, std::max(5, top + 1));
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(u8("◎の勝利数(累計)"));
    cumulativeChart_->addAxis(x, Qt::AlignBottom);
    cumulativeChart_->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        line->attachAxis(x);
        line->attachAxis(y);
    }
}

}  // namespace corvane::ui
