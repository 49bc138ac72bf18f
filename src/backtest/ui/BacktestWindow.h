#pragma once
// The backtest window "予想成績の検証": a folder of archives, the profiles to compare
// ("標準" and those of the profile menu, ticked), an optional period, and a run button.
// The run itself goes through a runner that the opener provides (the main window runs
// it inside its progress window, whose "中止する(&A)" stops it). The figures are shown as
// the text table of `corvane backtest` shows them (a column per profile), the days left
// out below it, and three charts: the ◎ win rate by confidence level (勝負度; a bar set per
// profile), the win rate by overall rank (a line per profile) and the running total of
// ◎ wins over the days (a line per profile). "HTML で保存..." writes the report page.

#include "backtest/Backtest.h"
#include "backtest/BacktestFigures.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QChart;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace corvane::ui {

class BacktestWindow : public QWidget {
    Q_OBJECT
public:
    // Runs the backtest of the options (folder, profiles and period filled in).
    using Runner = std::function<BacktestResult(const BacktestOptions& options)>;

    // dataFolder: where the profiles are read from, and whose "WUX" folder the folder
    // dialog starts in when it exists.
    BacktestWindow(const QString& dataFolder, Runner runner, QWidget* parent = nullptr);

    // The profiles offered besides "標準", in menu order; ticks stay with their names.
    void setProfileNames(const QStringList& names);
    // Ticks exactly the named profiles.
    void setTickedProfiles(const QStringList& names);
    QStringList tickedProfiles() const;

    void setFolder(const QString& folder);

    // "フォルダの選択...": the folder dialog.
    void chooseFolder();
    // "検証を実行(&R)": the profiles read, the runner run, the figures shown; a refused
    // profile, a missing folder and a cancelled run give a message (and no figures).
    void run();
    // "HTML で保存...": the report page written through the save dialog.
    void saveHtml();

    // The figures shown; none before a run and after a cancelled one.
    const std::optional<BacktestResult>& result() const { return result_; }

    QLineEdit* folderEdit() const { return folderEdit_; }
    QListWidget* profileList() const { return profileList_; }
    QCheckBox* periodCheck() const { return periodCheck_; }
    QDateEdit* fromEdit() const { return fromEdit_; }
    QDateEdit* toEdit() const { return toEdit_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QLabel* summaryLabel() const { return summary_; }
    QTableWidget* figuresTable() const { return figures_; }
    QTableWidget* daysLeftOutTable() const { return daysLeftOut_; }
    QTabWidget* chartTabs() const { return chartTabs_; }
    QChart* confidenceChart() const { return confidenceChart_; }
    QChart* calibrationChart() const { return calibrationChart_; }
    QChart* cumulativeChart() const { return cumulativeChart_; }

private:
    void buildWidgets();
    void showResult();
    void clearCharts();
    void fillConfidenceChart(const BacktestResult& result);
    void fillCalibrationChart(const BacktestResult& result);
    void fillCumulativeChart(const BacktestResult& result);

    QString dataFolder_;
    Runner runner_;
    std::optional<BacktestResult> result_;
    bool running_ = false;

    QLineEdit* folderEdit_ = nullptr;
    QListWidget* profileList_ = nullptr;
    QCheckBox* periodCheck_ = nullptr;
    QDateEdit* fromEdit_ = nullptr;
    QDateEdit* toEdit_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableWidget* figures_ = nullptr;
    QTableWidget* daysLeftOut_ = nullptr;
    QTabWidget* chartTabs_ = nullptr;
    QChart* confidenceChart_ = nullptr;
    QChart* calibrationChart_ = nullptr;
    QChart* cumulativeChart_ = nullptr;
};

}  // namespace corvane::ui
