/*
 * Builds a window once and then refills the same widgets for whichever runner is chosen. showHorse
 * works out the details of the race's runners in advance and keeps them in details_, so
 * selectRunner only has to pass another entry to fill. fill empties the window first and keeps a
 * copy of the entry in shown_, which the developer mode switch and the clicks on the run table
 * read later. A mouse press on that table is noted by the event filter before the click is
 * reported, so that runCellClicked can tell the link text from the rest of the cell.
 */
#include "racecard/ui/HorseDetailWindow.h"

#include "base/TextHelpers.h"
#include "base/ui/CardFonts.h"
#include "base/ui/DesktopOpen.h"
#include "base/ui/UserPrompt.h"
#include "racecard/ui/HorseDetailPictures.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

namespace corvane::ui {
namespace {

constexpr int kRecordRowCount = 13;  // 全成績, 全芝, 全ダ, heavy going, direction, eight distances
// fillRunTable reads this many entries of detail.runs with no size check of its own, so the detail
// must hold at least as many.
constexpr int kRunRowCount = 5;
constexpr double kRunAxisMargin = 0.15;
const QColor kAqua(0, 255, 255);
const QColor kWinnerRed(255, 0, 0);

// Left leaves the switch and shares the final return, so a value outside the enumeration is also
// aligned left.
Qt::Alignment qtAlignment(CellAlignment a)
{
    switch (a) {
    case CellAlignment::Centre: return Qt::AlignCenter;
    case CellAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QColor qColour(const RgbColour& c)
{
    return QColor(c.red, c.green, c.blue);
}

// The object name is more than a tag: label() finds the profile labels by it. Plain text format
// keeps a name containing markup characters from being rendered as rich text.
QLabel* makeLabel(QWidget* parent, const QString& objectName, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The label names of the profile block, in the window's order.
const std::array<const char*, 13>& labelNames()
{
    namespace L = detaillabel;
    // The position decides the place in the window: buildWidgets puts 0 … 1 beside the coat
    // picture, 2 … 7 below it and 8 … 12 in the pedigree column. A name added here also changes
    // the array size and those loop limits.
    static const std::array<const char*, 13> names = {L::profile, L::symbol,     L::breedingPlace, L::breeder, L::owner,
                                                      L::trainer, L::totalPrize, L::mainPrize,     L::sire,    L::dam,
                                                      L::damSire, L::damDam,     L::style};
    return names;
}

}  // namespace

HorseDetailWindow::HorseDetailWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSyosai"));
    setWindowTitle(u8("詳細情報"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setMaximumHeight(kMaximumHeight);
    // Has to come before clear(), which uses the widgets without checking for null.
    buildWidgets();
    resize(kMinimumWidth, kMaximumHeight);
    clear();
}

// Runs once, from the constructor. The pointers set here are used everywhere else unchecked, and
// later fills change only contents, apart from the arrow, which moves between grid rows.
void HorseDetailWindow::buildWidgets()
{
    const QFont body = cardBodyFont();
    const QFont header = cardHeaderFont();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    // Top: the list, the coat picture and the profile labels.
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    horseList_ = new QComboBox(this);
    horseList_->setObjectName(QStringLiteral("cmbUma"));
    horseList_->setFont(body);
    horseList_->setMinimumWidth(200);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so showHorse and
    // selectRunner can move the list's selection without being called back.
    connect(horseList_, &QComboBox::activated, this, &HorseDetailWindow::selectRunner);
    left->addWidget(horseList_);
    auto* coatRow = new QHBoxLayout;
    coatPicture_ = new QLabel(this);
    coatPicture_->setObjectName(QStringLiteral("imgKeiro"));
    coatPicture_->setFixedSize(detailpictures::kCoatPictureSize);
    coatRow->addWidget(coatPicture_);
    auto* profileColumn = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        labels_ << makeLabel(this, QString::fromLatin1(labelNames()[static_cast<std::size_t>(i)]), body);
        profileColumn->addWidget(labels_.last());
    }
    profileColumn->addStretch();
    coatRow->addLayout(profileColumn);
    coatRow->addStretch();
    left->addLayout(coatRow);
    for (int i = 2; i < 8; ++i) {
        labels_ << makeLabel(this, QString::fromLatin1(labelNames()[static_cast<std::size_t>(i)]), body);
        left->addWidget(labels_.last());
    }
    left->addStretch();
    top->addLayout(left, 3);

    auto* pedigree = new QVBoxLayout;
    pedigree->setSpacing(2);
    // Stands in for the list's height, so the pedigree labels start below it, roughly level with
    // the coat picture.
    pedigree->addSpacing(horseList_->sizeHint().height());
    for (int i = 8; i < 13; ++i) {
        labels_ << makeLabel(this, QString::fromLatin1(labelNames()[static_cast<std::size_t>(i)]), body);
        pedigree->addWidget(labels_.last());
    }
    pedigree->addStretch();
    top->addLayout(pedigree, 3);

    // The record rows with the arrow column.
    recordGrid_ = new QGridLayout;
    recordGrid_->setHorizontalSpacing(4);
    recordGrid_->setVerticalSpacing(0);
    arrow_ = new QLabel(this);
    arrow_->setObjectName(QStringLiteral("imgYajirushi"));
    arrow_->setPixmap(detailpictures::distanceArrow());
    arrow_->setFixedSize(detailpictures::distanceArrow().size());
    for (int r = 0; r < kRecordRowCount; ++r) {
        recordLabels_ << makeLabel(this, QStringLiteral("lblSeiseki%1").arg(r), body);
        recordCounts_ << makeLabel(this, QStringLiteral("lblKaisuu%1").arg(r), body);
        recordAptitudes_ << makeLabel(this, QStringLiteral("lblTekisei%1").arg(r), body);
        recordGrid_->addWidget(recordLabels_.last(), r, 1);
        recordGrid_->addWidget(recordCounts_.last(), r, 2);
        recordGrid_->addWidget(recordAptitudes_.last(), r, 3);
    }
    // Column 0 belongs to the arrow, which fillRecords puts there. Reserving its width keeps the
    // record columns from shifting sideways when the arrow is hidden.
    recordGrid_->setColumnMinimumWidth(0, arrow_->width());
    auto* records = new QVBoxLayout;
    records->addLayout(recordGrid_);
    records->addStretch();
    top->addLayout(records, 2);
    layout->addLayout(top);

    // The chart.
    chart_ = new QChart;
    chart_->setTitle(u8("近5走におけるQV値の推移"));
    chart_->setTitleFont(header);
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 2, 4, 2));
    // Two series carry the same points: this one joins them, the scatter series draws the markers
    // and prints the values.
    line_ = new QLineSeries;
    line_->setColor(kAqua);
    line_->setPen(QPen(kAqua, 2));
    points_ = new QScatterSeries;
    points_->setColor(kAqua);
    points_->setBorderColor(kAqua.darker(130));
    points_->setMarkerSize(8);
    points_->setPointLabelsVisible(true);
    points_->setPointLabelsFormat(QStringLiteral("@yPoint"));
    points_->setPointLabelsFont(body);
    // Lets a value printed near the edge run past the plot area instead of being cut off.
    points_->setPointLabelsClipping(false);
    chart_->addSeries(line_);
    chart_->addSeries(points_);
    xAxis_ = new QValueAxis;
    // Runs 5 … 1 with a little room at both ends for the values printed at the points.
    xAxis_->setRange(1 - kRunAxisMargin, 5 + kRunAxisMargin);
    xAxis_->setReverse(true);  // run 5 on the left, the latest run on the right
    // Dynamic ticks are counted from the anchor, giving 1, 2 … 5. Fixed ticks would be spread
    // evenly over 0.85 … 5.15 and land between the runs.
    xAxis_->setTickType(QValueAxis::TicksDynamic);
    xAxis_->setTickAnchor(1);
    xAxis_->setTickInterval(1);
    xAxis_->setLabelFormat(QStringLiteral("%d"));
    yAxis_ = new QValueAxis;
    yAxis_->setLabelFormat(QStringLiteral("%d"));
    yAxis_->setTickType(QValueAxis::TicksDynamic);
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    // An axis can be attached only to a series of the same chart, so this must follow addSeries
    // and addAxis.
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(line_), static_cast<QAbstractSeries*>(points_)}) {
        series->attachAxis(xAxis_);
        series->attachAxis(yAxis_);
    }
    // The view takes ownership of the chart, which already owns its series and axes, so none of
    // them is deleted by hand.
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chtQV"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(150);
    layout->addWidget(chartView_, 1);

    // The run table.
    runTable_ = new QTableWidget(kRunRowCount, kRunTableColumnCount, this);
    runTable_->setObjectName(QStringLiteral("grdSoseki"));
    // fillRunTable starts each cell's font from the table's font, so the size set here carries
    // over to the cells.
    QFont tableFont = body;
    tableFont.setPixelSize(11);  // sixteen columns within the window's width
    runTable_->setFont(tableFont);
    runTable_->verticalHeader()->hide();
    runTable_->verticalHeader()->setDefaultSectionSize(18);
    runTable_->horizontalHeader()->setFont(header);
    runTable_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    runTable_->horizontalHeader()->setMinimumSectionSize(16);
    runTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runTable_->setSelectionMode(QAbstractItemView::NoSelection);
    runTable_->setFocusPolicy(Qt::NoFocus);
    QStringList headers;
    for (const QString& h : runTableHeaders())
        headers << h;
    runTable_->setHorizontalHeaderLabels(headers);
    // Every cell gets its item now; clear and fillRunTable then use item(r, c) without a null
    // check.
    for (int r = 0; r < kRunRowCount; ++r)
        for (int c = 0; c < kRunTableColumnCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(qtAlignment(runTableAlignment(c)));
            runTable_->setItem(r, c, item);
        }
    // Five rows and the header always fit; a table wider than the window scrolls.
    runTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    runTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take 5 × 18 = 90 pixels, where 18 must match the section size set above. The
    // horizontal bar is counted because it is always on; with the vertical bar off, a row left out
    // of this sum would have no bar to reach it.
    const int tableHeight = runTable_->horizontalHeader()->sizeHint().height() + kRunRowCount * 18
                            + runTable_->horizontalScrollBar()->sizeHint().height() + 2 * runTable_->frameWidth();
    runTable_->setFixedHeight(tableHeight);
    // Mouse events of a table arrive at its viewport, so the filter goes there and not on the
    // table itself.
    runTable_->viewport()->installEventFilter(this);
    connect(runTable_, &QTableWidget::cellClicked, this, &HorseDetailWindow::runCellClicked);
    layout->addWidget(runTable_);
}

// Compares object names one by one and returns null for an unknown name, which fill relies on to
// skip a label without a widget.
QLabel* HorseDetailWindow::label(const char* name) const
{
    for (QLabel* l : labels_)
        if (l->objectName() == QLatin1String(name))
            return l;
    return nullptr;
}

// value() yields a null pointer for a row outside the list, so callers of this and the two methods
// below must check the result when the row may be out of range.
QLabel* HorseDetailWindow::recordLabel(int row) const
{
    return recordLabels_.value(row);
}

QLabel* HorseDetailWindow::recordCounts(int row) const
{
    return recordCounts_.value(row);
}

QLabel* HorseDetailWindow::recordAptitude(int row) const
{
    return recordAptitudes_.value(row);
}

// Only the run table depends on the mode, so it alone is refilled, from the copy in shown_. Before
// a horse is shown the settings are just stored for the next fill.
void HorseDetailWindow::setDeveloperMode(bool on, const QString& raceSite)
{
    developerMode_ = on;
    raceSite_ = raceSite;
    if (shown_)
        fillRunTable(*shown_);
}

void HorseDetailWindow::showHorse(const RaceDayStore& store, const RaceEvaluation& evaluation, int horseNumber,
                                  bool show)
{
    details_.clear();
    if (store.isRaceIndexValid(evaluation.raceIndex)) {
        const int runners = store.runnerCount(evaluation.raceIndex);
        for (int h = 1; h <= runners; ++h)
            if (std::optional<HorseDetail> d = makeHorseDetail(store, evaluation, h))
                details_.append(std::move(*d));
    }
    {
        // Emptying and refilling the list changes its current index along the way; the signals of
        // these passing states are held back until the block ends.
        const QSignalBlocker quiet(horseList_);
        horseList_->clear();
        // The entries come from the first detail, and a row of the list is used as an index into
        // details_, so both must be in the same order.
        if (!details_.isEmpty())
            horseList_->addItems(details_.first().horses);
    }
    if (details_.isEmpty()) {
        clear();
    } else {
        // With 12 runners, horse 5 gives row 4, while 0 or 13 falls back to row 0.
        const int row = (horseNumber >= 1 && horseNumber <= details_.size()) ? horseNumber - 1 : 0;
        horseList_->setCurrentIndex(row);
        // Setting the index does not call selectRunner, so the window is filled directly here, and
        // runnerShown is not emitted.
        fill(details_.at(row));
    }
    if (show) {
        // The parameter hides the member function of the same name, hence this->. With show false
        // a window already open is refilled but not raised.
        this->show();
        raise();
        activateWindow();
    }
}

// Serves both the user's choice in the list and direct calls. A row outside details_ is ignored
// without a signal; otherwise runnerShown is emitted even when that runner was already shown.
void HorseDetailWindow::selectRunner(int row)
{
    if (row < 0 || row >= details_.size())
        return;
    if (horseList_->currentIndex() != row)
        horseList_->setCurrentIndex(row);
    fill(details_.at(row));
    emit runnerShown(row + 1);
}

// Empties what belongs to a single runner but leaves details_ and the list alone, so fill can
// start with it without losing the other runners.
void HorseDetailWindow::clear()
{
    shown_.reset();
    coatPictureNumber_ = 0;
    coatPicture_->clear();
    for (QLabel* l : labels_)
        l->clear();
    for (int r = 0; r < kRecordRowCount; ++r) {
        recordLabels_[r]->clear();
        recordCounts_[r]->setText(QStringLiteral("  0  0  0  0"));
        recordAptitudes_[r]->clear();
    }
    arrow_->hide();
    arrowRow_ = -1;
    line_->clear();
    points_->clear();
    for (int r = 0; r < kRunRowCount; ++r)
        for (int c = 0; c < kRunTableColumnCount; ++c) {
            QTableWidgetItem* item = runTable_->item(r, c);
            item->setText(QString());
            item->setForeground(Qt::black);
        }
}

// detail must not refer to shown_ itself, because clear() resets shown_ before detail is read. The
// callers pass entries of details_.
void HorseDetailWindow::fill(const HorseDetail& detail)
{
    // In the order the window has always been filled: the table cleared, the profile
    // labels, the record rows and their marks, the chart, the table rows.
    clear();
    // A copy, so it outlives the entry in details_ when showHorse empties that list.
    shown_ = detail;
    coatPictureNumber_ = detail.coatPicture;
    coatPicture_->setPixmap(detailpictures::coatPicture(detail.coatPicture));
    for (const HorseDetailLabel& l : detail.labels)
        if (QLabel* w = label(l.name))
            w->setText(l.text);
    fillRecords(detail);
    fillChart(detail.chart);
    fillRunTable(detail);
}

void HorseDetailWindow::fillRecords(const HorseDetail& detail)
{
    // Surplus records are dropped, and rows without a record keep the blank label and zero counts
    // that clear() gave them.
    for (int r = 0; r < kRecordRowCount && r < detail.records.size(); ++r) {
        const HorseDetailRecord& record = detail.records.at(r);
        recordLabels_[r]->setText(record.label);
        recordCounts_[r]->setText(record.counts);
        recordAptitudes_[r]->setText(record.aptitude);
    }
    arrowRow_ = detail.distancePointer;
    // The arrow may still sit in the row of the previous horse, so it is taken out of the grid
    // before being placed again.
    recordGrid_->removeWidget(arrow_);
    if (arrowRow_ >= 0 && arrowRow_ < kRecordRowCount) {
        recordGrid_->addWidget(arrow_, arrowRow_, 0, Qt::AlignRight | Qt::AlignVCenter);
        arrow_->show();
    } else {
        // An unusable row is stored as −1, so that distanceArrowRow agrees with the hidden arrow:
        // a pointer of 13 becomes −1.
        arrowRow_ = -1;
        arrow_->hide();
    }
}

void HorseDetailWindow::fillChart(const HorseDetailChart& chart)
{
    yAxis_->setRange(chart.min, chart.max);
    // Grid lines on round values: at most about eight of them.
    const int span = chart.max - chart.min;
    yAxis_->setTickAnchor(chart.min);
    // For 40 … 120 the span is 80 and the lines stand at 40, 50 … 120; a span of 150 gets steps of
    // 25 and one of 300 steps of 50. They are counted from chart.min, so they are only as round as
    // that value.
    yAxis_->setTickInterval(span <= 80 ? 10 : span <= 200 ? 25 : 50);
    QList<QPointF> points;
    for (const HorseDetailChartPoint& p : chart.points)
        points.append(QPointF(p.run, p.index));
    // Both series get the same list, which keeps the markers on the line; replace swaps all points
    // in one step.
    line_->replace(points);
    points_->replace(points);
}

// The items are reused from horse to horse, so text, colour, font and tooltip are set for every
// cell each time. Without the reset in the else branch, a former link would keep its underline and
// tooltip.
void HorseDetailWindow::fillRunTable(const HorseDetail& detail)
{
    for (int r = 0; r < kRunRowCount; ++r) {
        const HorseDetailRun& run = detail.runs[static_cast<std::size_t>(r)];
        const QColor colour = qColour(runRowRgb(run.colour));
        for (int c = 0; c < kRunTableColumnCount; ++c) {
            QTableWidgetItem* item = runTable_->item(r, c);
            item->setText(run.cells[static_cast<std::size_t>(c)]);
            // In a winning run only the finish cell turns red; the other cells keep the colour of
            // the row.
            item->setForeground(c == runcolumn::Finish && run.winner ? kWinnerRed : colour);
            QFont font = runTable_->font();
            const bool link = developerMode_ && c == runcolumn::Race && run.link;
            if (link) {
                // Replaces only the displayed text. run.cells keeps its own text, which
                // runCellClicked copies to the clipboard.
                item->setText(run.link->text);
                font.setUnderline(true);
                item->setForeground(QColor(0, 0, 255));
                item->setToolTip(raceSite_ + run.link->path);
            } else {
                item->setToolTip(QString());
            }
            item->setFont(font);
        }
    }
    // Comes last because the widths depend on the final texts and fonts, and these differ between
    // link and plain cells.
    runTable_->resizeColumnsToContents();
}

// Only x is compared, since the click has already settled the row. Both the cell's rectangle and
// the press are in viewport coordinates, and the width is measured in the item's own font: a cell
// starting at x = 100 with a text 60 wide accepts 100 … 164.
bool HorseDetailWindow::isOnRaceLinkText(int row, int column, const QPoint& viewportPos) const
{
    const QTableWidgetItem* item = runTable_->item(row, column);
    if (!item)
        return false;
    const QRect cell = runTable_->visualItemRect(item);
    const int textWidth = QFontMetrics(item->font()).horizontalAdvance(item->text());
    return viewportPos.x() >= cell.left() && viewportPos.x() <= cell.left() + textWidth + 4;
}

// Acts only in developer mode, on the race column, for a run with a link; any other click is
// ignored. cellClicked carries no mouse position, so the press kept in lastPress_ decides between
// opening the page and copying.
void HorseDetailWindow::runCellClicked(int row, int column)
{
    if (!developerMode_ || column != runcolumn::Race || !shown_)
        return;
    const HorseDetailRun& run = shown_->runs[static_cast<std::size_t>(row)];
    if (!run.link)
        return;
    if (isOnRaceLinkText(row, column, lastPress_)) {
        openUrl(QUrl(raceSite_ + run.link->path));
        return;
    }
    QGuiApplication::clipboard()->setText(run.cells[runcolumn::Race]);
    beep(this);
}

// The press arrives before the release that completes the click, so lastPress_ is current when
// runCellClicked runs. The event is passed on to the base class and not consumed, so the table
// still handles it.
bool HorseDetailWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == runTable_->viewport() && event->type() == QEvent::MouseButtonPress)
        lastPress_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

// Works from its arguments alone, so it can be called with invented screens. On a primary area of
// 1920 × 1040 at the origin, a 745 × 542 window is centred at (587, 249).
QPoint HorseDetailWindow::placedPosition(std::optional<int> left, std::optional<int> top, const QSize& size,
                                         const QList<QRect>& screens, const QRect& primary)
{
    const QPoint centred(primary.left() + (primary.width() - size.width()) / 2,
                         primary.top() + (primary.height() - size.height()) / 2);
    // One missing coordinate is enough to centre the window; the other is then not used.
    if (!left || !top)
        return centred;
    // The title strip must lie on a screen wide enough to be grabbed and moved.
    constexpr int kStripHeight = 30;
    constexpr int kGrabWidth = 100;
    const QRect strip(*left, *top, size.width(), kStripHeight);
    for (const QRect& screen : screens) {
        const QRect on = strip.intersected(screen);
        // Each screen is judged alone. For a window 745 wide on a screen starting at 0, left =
        // −600 leaves 145 pixels visible and is kept, while −700 leaves 45 and is refused. The top
        // may not lie above the screen, and at least 15 pixels of the strip's height must be on
        // it.
        if (on.width() >= kGrabWidth && *top >= screen.top() && on.height() >= kStripHeight / 2)
            return QPoint(*left, *top);
    }
    return centred;
}

void HorseDetailWindow::restorePosition(std::optional<int> left, std::optional<int> top)
{
    QList<QRect> screens;
    // The available area leaves out space reserved by the desktop, such as a taskbar, so the title
    // strip is not counted as reachable there.
    for (const QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // A fixed rectangle stands in when no primary screen is reported, so there is always something
    // to centre on.
    const QRect primaryRect = primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame may not be known before the window is first shown, so the larger of the frame size
    // and the plain size is taken in each direction.
    move(placedPosition(left, top, frameGeometry().size().expandedTo(size()), screens, primaryRect));
}

}  // namespace corvane::ui
