/*
 * Shows the races of the loaded day and passes what the user does on to the session, which reports
 * back through the SessionView and Progress overrides. Choosing a row calls ShowRace. The start
 * sequence, the file dialog and a drop go to the session, after which the list is rebuilt from its
 * store. filling_ keeps such a rebuild from looking like a choice by the user.
 */
#include "app/ui/RaceListWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace corvane::ui {

// session_ is constructed before the widget pointers are initialised, so it may keep both
// references to the window but must not call back until this body has made the labels and the
// gauge.
RaceListWindow::RaceListWindow(SessionOptions options, QWidget* parent)
    : QMainWindow(parent), session_(*this, *this, std::move(options))
{
    setWindowTitle(QStringLiteral("Corvane Prime2"));
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    title1_ = new QLabel(central);
    title2_ = new QLabel(central);
    QFont titleFont = title2_->font();
    titleFont.setBold(true);
    title2_->setFont(titleFont);
    list_ = new QListWidget(central);
    layout->addWidget(title1_);
    layout->addWidget(title2_);
    layout->addWidget(list_);
    setCentralWidget(central);
    gauge_ = new QProgressBar(this);
    gauge_->setFixedWidth(200);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);
    statusBar()->addWidget(gauge_);
    auto* data = menuBar()->addMenu(QString::fromUtf8("データ読込"));
    data->addAction(QString::fromUtf8("ファイルから読み込む(&F)..."), this, &RaceListWindow::openFromDialog);
    resize(680, 720);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_)
            session_.ShowRace(row);
    });
}

RaceListWindow::~RaceListWindow() = default;

bool RaceListWindow::start(const QStringList& arguments)
{
    const bool started = session_.start(arguments);
    fillRaceList();
    return started;
}

QString RaceListWindow::title2() const
{
    return title2_->text();
}

void RaceListWindow::fillRaceList()
{
    // clear() and setCurrentRow() both emit currentRowChanged; without the flag a refill would
    // call ShowRace, even with row -1.
    filling_ = true;
    list_->clear();
    const RaceDayStore& store = session_.store();
    for (int i = 0; i < store.RaceCount; ++i)
        list_->addItem(store.race(i).MenuCaption);
    if (store.RaceCount > 0)
        list_->setCurrentRow(store.CurrentRace);
    filling_ = false;
}

void RaceListWindow::showMessage(const QString& message)
{
    messages_ << message;
    if (messageBoxes_)
        QMessageBox::information(this, QStringLiteral("Corvane Prime"), message);
}

void RaceListWindow::raceShown(int raceIndex)
{
    const RaceDayStore& store = session_.store();
    title1_->setText(store.race(raceIndex).TitleLine1);
    title2_->setText(store.race(raceIndex).TitleLine2);
    // A differing count means the list belongs to another day. The refill runs under filling_, so
    // it does not lead back here through ShowRace.
    if (list_->count() != store.RaceCount)
        fillRaceList();
}

void RaceListWindow::setProgress(int percent, const QString& text)
{
    // A negative percent means no work is running: the gauge goes to 0 and its text is hidden.
    gauge_->setValue(qMax(0, percent));
    gauge_->setTextVisible(percent >= 0 && !text.isEmpty());
    gauge_->setFormat(text);
}

void RaceListWindow::processEvents()
{
    QApplication::processEvents();
}

void RaceListWindow::openFromDialog()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("「出馬表+競走馬」(WUX)データの選択"), session_.settings().gDataDir,
        QString::fromUtf8("「出馬表+競走馬」(WUX)データファイル (*hb*.lzh *hz*.lzh *od*.lzh);;"
                          "「コメント(出馬用)」(WUX)データ (*mb*.lzh)"));
    if (path.isEmpty())
        return;
    session_.OpenArchive(path);
    fillRaceList();
}

void RaceListWindow::closeEvent(QCloseEvent* event)
{
    session_.stop();
    event->accept();
}

void RaceListWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void RaceListWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Only the first URL counts. toLocalFile() is empty for one that is not a local file, so the
    // suffix test fails and nothing is opened.
    const QString path = urls.first().toLocalFile();
    if (path.endsWith(QLatin1String(".lzh"))) {
        session_.OpenArchive(path);
        fillRaceList();
    }
    event->acceptProposedAction();
}

}  // namespace corvane::ui
