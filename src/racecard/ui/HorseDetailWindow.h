#pragma once
// The horse detail window "詳細情報": one runner of the evaluated race in depth. From top
// to bottom: the runners' list (choosing an entry shows that runner), the coat picture
// and the profile labels, the record rows with their aptitude marks and the arrow at
// today's distance, the chart of the last five run indices and the table of the last
// five runs. Everything shown comes from makeHorseDetail.
//
// The window is modeless and stays open beside the main window. Its size keeps to a
// width of at least 745 pixels and a height of 520 to 542; only its position is
// remembered, and a remembered position that would put the window off every screen is
// replaced by the centre of the primary screen.
//
// In developer mode the "レース" cell of a run is a link to the race's page on the
// external race database: a click on the link text opens the page, a click elsewhere in
// the cell copies the race name to the clipboard and beeps.

#include "racecard/HorseDetail.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QTableWidget;
class QValueAxis;

namespace corvane::ui {

class HorseDetailWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 745;
    static constexpr int kMinimumHeight = 520;
    static constexpr int kMaximumHeight = 542;

    explicit HorseDetailWindow(QWidget* parent = nullptr);

    // Refills the list with the runners of the evaluated race, selects horseNumber (the
    // first runner when there is no such horse) and fills the window for it; shows and
    // raises the window when show is set. An evaluation of no race empties the window.
    void showHorse(const RaceDayStore& store, const RaceEvaluation& evaluation, int horseNumber, bool show);
    // Shows the runner at row (0 …) of the list.
    void selectRunner(int row);

    void setDeveloperMode(bool on, const QString& raceSite);
    bool developerMode() const { return developerMode_; }

    // The position the window takes from the saved Left and Top: kept while the window's
    // title strip lies on one of the screens, else centred on the primary one.
    static QPoint placedPosition(std::optional<int> left, std::optional<int> top, const QSize& size,
                                 const QList<QRect>& screens, const QRect& primary);
    // Moves the window to placedPosition of the saved values and this machine's screens.
    void restorePosition(std::optional<int> left, std::optional<int> top);

    // What is shown; empty before the first showHorse.
    const std::optional<HorseDetail>& detail() const { return shown_; }
    int shownHorse() const { return shown_ ? shown_->horseNumber : 0; }

    // Elements.
    QComboBox* horseList() const { return horseList_; }
    QLabel* coatPicture() const { return coatPicture_; }
    int coatPictureNumber() const { return coatPictureNumber_; }
    QLabel* label(const char* name) const;
    QLabel* recordLabel(int row) const;
    QLabel* recordCounts(int row) const;
    QLabel* recordAptitude(int row) const;
    QLabel* distanceArrow() const { return arrow_; }
    // The record row the arrow stands beside; −1 when it is hidden.
    int distanceArrowRow() const { return arrowRow_; }
    QChartView* chartView() const { return chartView_; }
    QLineSeries* chartLine() const { return line_; }
    QScatterSeries* chartPoints() const { return points_; }
    QValueAxis* chartXAxis() const { return xAxis_; }
    QValueAxis* chartYAxis() const { return yAxis_; }
    QTableWidget* runTable() const { return runTable_; }

signals:
    // A horse of the list was chosen and shown.
    void runnerShown(int horseNumber);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void fill(const HorseDetail& detail);
    void fillRecords(const HorseDetail& detail);
    void fillChart(const HorseDetailChart& chart);
    void fillRunTable(const HorseDetail& detail);
    void clear();
    void runCellClicked(int row, int column);
    bool isOnRaceLinkText(int row, int column, const QPoint& viewportPos) const;

    QList<HorseDetail> details_;  // every runner of the race, horse-number order
    std::optional<HorseDetail> shown_;
    bool developerMode_ = false;
    QString raceSite_;
    int coatPictureNumber_ = 0;
    int arrowRow_ = -1;
    QPoint lastPress_;  // where the last press on the run table was, in its viewport

    QComboBox* horseList_ = nullptr;
    QLabel* coatPicture_ = nullptr;
    QList<QLabel*> labels_;
    QGridLayout* recordGrid_ = nullptr;
    QList<QLabel*> recordLabels_;
    QList<QLabel*> recordCounts_;
    QList<QLabel*> recordAptitudes_;
    QLabel* arrow_ = nullptr;
    QChartView* chartView_ = nullptr;
    QChart* chart_ = nullptr;
    QLineSeries* line_ = nullptr;
    QScatterSeries* points_ = nullptr;
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    QTableWidget* runTable_ = nullptr;
};

}  // namespace corvane::ui
