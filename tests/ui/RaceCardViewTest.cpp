// The race card grid on the offscreen platform: what the model gives and what the
// delegate paints for the card's colours and borders, the geometry of the two "展開"
// layouts, header clicks, hints, clicks, and a card of a generated day.

#include "base/SjisCodec.h"
#include "base/ui/CardFonts.h"
#include "base/ui/UserPrompt.h"
#include "racecard/ui/RaceCardDelegate.h"
#include "racecard/ui/RaceCardModel.h"
#include "racecard/ui/RaceCardView.h"

#include "WidgetEvents.h"

#include "DayOutput.h"
#include "app/Settings.h"
#include "export/StoreRaceSource.h"
#include "fixtures/RunFixtures.h"
#include "racedata/DayFiles.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QWheelEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

using namespace corvane;
using namespace corvane::ui;
using namespace corvane::test::widgets;
using corvane::test::HeaderLine;
using corvane::test::runs::addRace;
using corvane::test::runs::EntryLine;
using corvane::test::runs::PastRun;
using corvane::test::runs::RunnerLines;

namespace {

const QDate kRaceDate(2026, 11, 29);  // the date of the default header

RunnerLines runner(const EntryLine& entry, std::initializer_list<PastRun> latestFirst)
{
    RunnerLines r;
    r.entry = entry;
    r.horse.set(8, 30, QStringLiteral("テストホース"));
    int run = 1;
    for (const PastRun& block : latestFirst)
        r.horse.run(run++, block);
    return r;
}

PastRun indexed(int index, QDate date = QDate(2026, 10, 4))
{
    return PastRun().index(index).date(date.year(), date.month(), date.day());
}

int runColumn(int runsBack) { return CardColumn::FirstRun + kRunSlotCount - runsBack; }  // 1 -> "1前"

// A "1000万" race on turf of three runners:
//   1 アルファ 57.0 kg, 調 ↑: runs 100, 95 (80 on dirt), 80, 79
//   2 ベータ   58.5 kg, 調 良: runs 90 and, 75 days before it, 70
//   3 ガンマ   55.0 kg:        runs 85 and, 74 days before it, 75
struct SmallRace {
    RaceDayStore store;
    RaceEvaluation evaluation;
    RaceCard card;

    SmallRace()
    {
        const QDate run1 = kRaceDate.addDays(-10);
        addRace(store, HeaderLine().raceClass("10000").turf(true),
                {runner(EntryLine().name("アルファ").weight("570").training(1, "1"),
                        {indexed(100), indexed(80).turf(false), indexed(80), indexed(79)}),
                 runner(EntryLine().name("ベータ").weight("585").training(1, "4"),
                        {indexed(90, run1), indexed(70, run1.addDays(-75))}),
                 runner(EntryLine().name("ガンマ").weight("550"), {indexed(85, run1), indexed(75, run1.addDays(-74))})});
        evaluation = evaluateRace(store, 0, CustomProfile{}, kRaceDate, {});
        card = RaceCard(store, evaluation, 75);
    }
};

// The application, made before any widget.
struct WithApplication {
    WithApplication() { app(); }
};

// A view showing a card, laid out on the offscreen screen.
struct ShownCard : WithApplication {
    RaceCardView view;
    explicit ShownCard(const RaceCard& card)
    {
        view.setCard(card);
        view.show();
        waitUntil([&] { return view.isVisible(); });
    }
    QModelIndex index(int horse, int column) const
    {
        return view.cardModel()->index(view.cardModel()->rowOfHorse(horse), column);
    }
    QRect cell(int horse, int column) const { return view.cellRect(view.cardModel()->rowOfHorse(horse), column); }
    QList<int> order() const { return view.card().order(); }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < view.cardModel()->rowCount(); ++r)
            texts << view.cardModel()->index(r, c).data().toString();
        return texts;
    }
    void clickHeader(int column)
    {
        QHeaderView* header = view.horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        click(header->viewport(), QPoint(x, header->height() / 2));
    }
    void clickCell(int row, int column)
    {
        click(view.viewport(), view.visualRect(view.cardModel()->index(row, column)).center());
    }
};

QColor colour(const RgbColour& c) { return toQColor(c); }

// The darkest pixel of a rectangle: the core of the text drawn in it.
int darkestLightness(const QImage& image, const QRect& r)
{
    int darkest = 255;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    }
    return darkest;
}

// The hint up now as the tooltip lays it out: rich text or plain.
void setShownHint(QTextDocument& document)
{
    const QString text = QToolTip::text();
    if (Qt::mightBeRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
}

QString shownHintText()
{
    QTextDocument document;
    setShownHint(document);
    return document.toPlainText();
}

// A generated day of one venue read into a store, with the race source the window uses.
struct GeneratedDay {
    explicit GeneratedDay(std::uint64_t seed)
    {
        wuxgen::GeneratorOptions g;
        g.seed = seed;
        g.venues = 1;
        g.racesPerVenue = 12;
        written = wuxgen::generateAndWrite(g, {.comments = false}, data);
        if (written.ok && readDay(store, data).dayRead) {
            source = std::make_unique<StoreRaceSource>(store, data, deploy, progress);
            source->setToday(written.date);
        }
    }

    QTemporaryDir dir;
    QString data = dir.path() + "/data/";
    wuxgen::OutputResult written;
    RaceDayStore store;
    DeploySettings deploy;
    NullProgress progress;
    std::unique_ptr<StoreRaceSource> source;  // null when the day could not be written or read
};

}  // namespace

TEST(RaceCardView, RunCellColoursAndBordersAsModelAndPainting)
{
    const SmallRace race;
    ShownCard shown(race.card);
    const QImage image = shown.view.grab().toImage();
    ASSERT_FALSE(image.isNull());

    using namespace cardcolour;
    struct Case {
        int horse, runsBack;
        const char* text;
        RgbColour background, textColour;
        bool border;
    };
    const Case cases[] = {
        {1, 1, "100", lightRed, black, false},    // T + 20 in a 1000万 race (T = 80)
        {1, 2, "95", lightYellow, grey, false},   // on dirt in a turf race
        {1, 3, "80", lightCyan, black, false},    // T
        {1, 4, "79", white, black, false},        // below T
        {2, 2, "70", white, black, true},         // 75 days before the next run
        {2, 1, "90", lightYellow, black, false},  // T + 10
        {3, 2, "75", white, black, false},        // 74 days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "horse " << c.horse << ", " << c.runsBack << "前");
        const QModelIndex index = shown.index(c.horse, runColumn(c.runsBack));
        EXPECT_EQ(index.data().toString(), c.text);
        EXPECT_EQ(qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)).color(), colour(c.background));
        EXPECT_EQ(qvariant_cast<QBrush>(index.data(Qt::ForegroundRole)).color(), colour(c.textColour));
        EXPECT_EQ(index.data(RaceCardModel::RightBorderRole).toBool(), c.border);
        EXPECT_EQ(index.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

        // Painted: the background in the cell's corner, the border on its right edge,
        // the text black or grey.
        const QRect cell = shown.cell(c.horse, runColumn(c.runsBack));
        EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.top() + 1), colour(c.background));
        EXPECT_EQ(image.pixelColor(cell.right(), cell.top() + 1), c.border ? QColor(Qt::black) : colour(c.background));
        const int darkest = darkestLightness(image, cell.adjusted(1, 0, -2, 0));
        if (c.textColour == grey)
            EXPECT_GE(darkest, 100);
        else
            EXPECT_LT(darkest, 80);
    }

    // "総合": bold, red for ◎ and green for the others.
    const int top = race.evaluation.markedHorseNumbers[0];
    for (int h = 1; h <= 3; ++h) {
        const QModelIndex overall = shown.index(h, CardColumn::Overall);
        EXPECT_TRUE(qvariant_cast<QFont>(overall.data(Qt::FontRole)).bold());
        EXPECT_EQ(qvariant_cast<QBrush>(overall.data(Qt::ForegroundRole)).color(), colour(h == top ? red : green)) << h;
    }
}

TEST(RaceCardView, GeometryFontsAndTheDevelopmentToggle)
{
    const SmallRace race;
    ShownCard shown(race.card);
    RaceCardView& view = shown.view;
    EXPECT_EQ(view.size(), QSize(568, 17 * 3 + 20));
    EXPECT_EQ(view.horizontalHeader()->height(), 19);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(view.rowHeight(r), 17);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(view.isSortingEnabled());

    EXPECT_EQ(view.font().pixelSize(), 12);
    EXPECT_EQ(view.horizontalHeader()->font().pixelSize(), 12);
    if (QFontDatabase::hasFamily("IPAGothic")) {
        EXPECT_EQ(QFontInfo(view.font()).family(), "IPAGothic");
        EXPECT_EQ(QFontInfo(view.horizontalHeader()->font()).family(), "IPAPGothic");
    }
    EXPECT_EQ(firstInstalledFamily({"No Such Family"}), "");

    int reordered = 0;
    QObject::connect(&view, &RaceCardView::rowsReordered, [&] { ++reordered; });
    for (bool developmentShown : {false, true, false}) {
        view.setDevelopmentShown(developmentShown);
        const auto widths = columnWidths(developmentShown);
        for (int c = 0; c < kRaceCardColumnCount; ++c)
            EXPECT_EQ(view.columnWidth(c), widths[static_cast<std::size_t>(c)]) << c << " " << developmentShown;
        EXPECT_EQ(view.width(), 568);
    }
    EXPECT_EQ(reordered, 0);

    // Another race: the height follows the runners.
    RaceCard empty;
    view.setCard(empty);
    EXPECT_EQ(view.size(), QSize(568, 20));
}

TEST(RaceCardView, HeaderClicksReorderTheRows)
{
    const SmallRace race;
    ShownCard shown(race.card);
    int reordered = 0;
    QObject::connect(&shown.view, &RaceCardView::rowsReordered, [&] { ++reordered; });
    ASSERT_EQ(shown.order(), (QList<int>{1, 2, 3}));
    const QStringList marksInRankOrder = [&] {
        RaceCard c = race.card;
        c.sortByHeader(CardColumn::Overall);
        QStringList marks;
        for (int i = 0; i < c.rowCount(); ++i)
            marks << c.rowAt(i).cells[CardColumn::Mark].text;
        return marks;
    }();
    ASSERT_EQ(marksInRankOrder, (QStringList{"◎", "○", "▲"}));

    shown.clickHeader(CardColumn::Weight);  // heaviest first
    EXPECT_EQ(shown.order(), (QList<int>{2, 1, 3}));
    EXPECT_EQ(shown.column(CardColumn::Weight), (QStringList{"58.5", "57.0", "55.0"}));
    EXPECT_EQ(shown.column(CardColumn::Name), (QStringList{"ベータ", "アルファ", "ガンマ"}));

    shown.clickHeader(CardColumn::Training);  // no change
    EXPECT_EQ(shown.order(), (QList<int>{2, 1, 3}));

    shown.clickHeader(CardColumn::Overall);  // the mark order again
    EXPECT_EQ(shown.column(CardColumn::Mark), marksInRankOrder);
    EXPECT_EQ(shown.view.card().runner(race.evaluation.markedHorseNumbers[0]).cells[CardColumn::Mark].text, "◎");
    EXPECT_EQ(reordered, 2);
}

TEST(RaceCardView, HintsAppearOverTheCellsThatHaveThem)
{
    const SmallRace race;
    ShownCard shown(race.card);
    RaceCardView& view = shown.view;
    ASSERT_FALSE(race.card.hint(2, runColumn(2)).isEmpty());

    const std::pair<int, int> hinted[] = {{1, CardColumn::Name}, {2, runColumn(2)}, {1, CardColumn::Training}};
    for (const auto& [horse, column] : hinted) {
        SCOPED_TRACE(testing::Message() << "horse " << horse << ", column " << column);
        const QString expected = hintForDisplay(race.card.hint(horse, column));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_FALSE(expected.contains('\r'));
        EXPECT_EQ(shown.index(horse, column).data(Qt::ToolTipRole).toString(), expected);
        hover(view.viewport(), view.visualRect(shown.index(horse, column)).center());
        EXPECT_TRUE(waitUntil([&] { return QToolTip::isVisible() && shownHintText() == expected; }));
    }

    // A cell without a hint takes the hint away.
    EXPECT_FALSE(shown.index(1, CardColumn::Weight).data(Qt::ToolTipRole).isValid());
    hover(view.viewport(), view.visualRect(shown.index(1, CardColumn::Weight)).center());
    EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
}

// The training sheet is a table laid out with blanks: its hint is set in the card's
// fixed-pitch font, where every line is as wide as its Shift_JIS bytes, so the two
// workout lines of the same layout come out equally wide and their columns line up.
TEST(RaceCardView, TrainingHintLinesUpInTheFixedPitchFont)
{
    app();  // the font database needs the application
    const QString fixedFamily = firstInstalledFamily(fixedPitchCardFamilies());
    ASSERT_FALSE(fixedFamily.isEmpty()) << "no fixed-pitch Japanese font installed";
    // Two workouts with half- and full-width characters in their columns.
    const auto workout = [](EntryLine& entry, int block, const QString& kind, const QString& date, const QString& times,
                            const QString& evaluation) {
        const int at = 256 + 117 * (block - 1);
        entry.set(at, 1, kind).set(at + 9, 8, date).set(at + 17, 52, times).set(at + 76, 1, evaluation);
    };
    EntryLine entry = EntryLine().name("アルファ");
    workout(entry, 1, "0", "20261115", QString::fromUtf8("美Ｗ良　 82.3-66.5-51.8  12.4 一杯"), "1");
    workout(entry, 2, "1", "20261122", QString::fromUtf8("栗坂重　 55.0-39.9-25.7  12.9 馬也"), "2");
    RaceDayStore store;
    addRace(store, HeaderLine(), {runner(entry, {indexed(90)}), runner(EntryLine().name("ベータ"), {indexed(80)})});
    const RaceEvaluation evaluation = evaluateRace(store, 0, CustomProfile{}, kRaceDate, {});
    const RaceCard card(store, evaluation, 75);
    const QString hint = hintForDisplay(card.hint(1, CardColumn::Training));
    ASSERT_EQ(hint.count(u'\n'), 2) << hint.toStdString();

    ShownCard shown(card);
    hover(shown.view.viewport(), shown.view.visualRect(shown.index(1, CardColumn::Training)).center());
    ASSERT_TRUE(waitUntil([&] { return QToolTip::isVisible() && shownHintText() == hint; }));

    QTextDocument document;
    setShownHint(document);
    QList<int> lineWidths;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFont font = fragment.charFormat().font();
            ASSERT_FALSE(font.families().isEmpty());
            EXPECT_EQ(font.families().front().toStdString(), fixedFamily.toStdString());
            EXPECT_EQ(font.pixelSize(), kCardFontPixelSize);
            const QFontMetrics metrics(font);
            const int halfWidth = metrics.horizontalAdvance(u'0');
            for (const QString& line : fragment.text().split(QChar::LineSeparator)) {
                SCOPED_TRACE(line.toStdString());
                EXPECT_EQ(metrics.horizontalAdvance(line), sjis::width(line) * halfWidth);
                lineWidths << metrics.horizontalAdvance(line);
            }
        }
    }
    ASSERT_EQ(lineWidths.size(), 3);
    EXPECT_EQ(lineWidths[1], lineWidths[2]);  // the two workouts
}

TEST(RaceCardView, ClicksReportTheHorseAndCopyInDeveloperMode)
{
    const SmallRace race;
    ShownCard shown(race.card);
    RaceCardView& view = shown.view;
    QList<int> names;
    QObject::connect(&view, &RaceCardView::horseNameClicked, [&](int horse) { names << horse; });
    int beeps = 0;  // the copy's beep goes through the prompt hook like every other
    const ScopedPromptHandler prompts([&](QWidget*, const UserPrompt& p) {
        beeps += p.kind == UserPrompt::Kind::Beep;
        return PromptAnswer::Ok;
    });
    shown.clickHeader(CardColumn::Weight);  // rows 2, 1, 3
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");

    shown.clickCell(0, CardColumn::Name);
    shown.clickCell(1, CardColumn::Bracket);  // not developer mode: nothing copied
    EXPECT_EQ(names, QList<int>{2});
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_EQ(beeps, 0);

    view.setDeveloperMode(true);
    const std::tuple<int, int, QString> copies[] = {
        {0, CardColumn::Bracket, "2　ベータ"},
        {1, CardColumn::HorseNumber, "アルファ"},
        {1, CardColumn::FirstRun, "*⇒79⇒80⇒95⇒100"},
    };
    for (const auto& [row, column, text] : copies) {
        const int before = beeps;
        shown.clickCell(row, column);
        EXPECT_EQ(clipboard->text(), text) << column;
        EXPECT_EQ(beeps, before + 1) << column;
    }
    clipboard->setText("before");
    const int before = beeps;
    shown.clickCell(0, CardColumn::Jockey);  // no text for this column
    EXPECT_EQ(clipboard->text(), "before");
    EXPECT_EQ(beeps, before);
    EXPECT_EQ(names, QList<int>{2});
}

// A card of more runners than its row limit scrolls: the wheel and the keys reach the
// last runner, and the scroll bar stands beside the columns, not over them.
TEST(RaceCardView, CardLargerThanItsRowLimitScrollsToEveryRunner)
{
    const SmallRace race;
    ShownCard shown(race.card);
    RaceCardView& view = shown.view;
    view.setRowLimit(2);
    QApplication::processEvents();
    ASSERT_EQ(view.height(), cardHeight(2));
    EXPECT_GE(view.viewport()->width(), kCardWidth);
    const auto lastRowShown = [&] {
        const QRect last = view.visualRect(view.cardModel()->index(2, CardColumn::Name));
        return view.viewport()->rect().contains(last);
    };
    ASSERT_FALSE(lastRowShown());

    QWheelEvent wheel(QPointF(50, 20), view.viewport()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_TRUE(lastRowShown()) << "wheel";

    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_FALSE(lastRowShown());
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_TRUE(lastRowShown()) << "Down";

    view.setRowLimit(0);  // all rows again: no scrolling left over
    EXPECT_EQ(view.height(), cardHeight(3));
    EXPECT_EQ(view.width(), kCardWidth);
    EXPECT_TRUE(lastRowShown());
}

// A generated day: training pictures and development bars painted, and a picture of
// the whole card.
TEST(RaceCardView, CardOfAGeneratedDay)
{
    app();
    GeneratedDay day(7);
    ASSERT_TRUE(day.source) << day.written.error.toStdString();
    const RaceDayStore& store = day.store;
    StoreRaceSource& source = *day.source;

    // The first race whose card has bars and training pictures.
    RaceCard card;
    for (int r = 0; r < store.raceCount && card.isEmpty(); ++r) {
        const RaceEvaluation* ev = source.evaluate(r);
        ASSERT_NE(ev, nullptr);
        RaceCard c(store, *ev, source.restDays());
        bool bars = false, pictures = false;
        for (int h = 1; h <= c.rowCount(); ++h) {
            bars = bars || (c.runner(h).bar.shown && c.runner(h).bar.value >= 20 && c.runner(h).bar.value <= 80);
            pictures = pictures || c.cell(h, CardColumn::Training).picture >= 0;
        }
        if (bars && pictures)
            card = c;
    }
    ASSERT_FALSE(card.isEmpty()) << "no race of the day has bars and training pictures";

    ShownCard shown(card);
    QImage plain = shown.view.grab().toImage();
    for (int h = 1; h <= card.rowCount(); ++h) {
        const int picture = card.cell(h, CardColumn::Training).picture;
        if (picture < 0)
            continue;
        const QRect cell = shown.cell(h, CardColumn::Training);
        const QRect box = RaceCardDelegate::trainingPictureRect(
            cell, QFontMetrics(shown.view.font()).horizontalAdvance(card.cell(h, CardColumn::Training).text));
        int painted = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                painted += plain.pixelColor(x, y) == trainingPictureColour(picture);
        EXPECT_GE(painted, 6) << "horse " << h << ", picture " << picture;
    }

    shown.view.setDevelopmentShown(true);
    const QImage withBars = shown.view.grab().toImage();
    for (int h = 1; h <= card.rowCount(); ++h) {
        const DevelopmentBarCell& bar = card.runner(h).bar;
        const QRect cell = shown.cell(h, CardColumn::Development);
        ASSERT_EQ(cell.width(), 84 - 1);  // less the grid line
        const QPoint left(cell.left() + 1, cell.center().y()), right(cell.right() - 1, cell.center().y());
        if (!bar.shown || bar.value < 20 || bar.value > 80) {
            if (!bar.shown) {
                EXPECT_EQ(withBars.pixelColor(right), QColor(Qt::white)) << h;
            }
            continue;
        }
        EXPECT_EQ(withBars.pixelColor(left), QColor(Qt::white)) << h;
        EXPECT_EQ(withBars.pixelColor(right), toQColor(bar.colour)) << h;
    }

    const QString picture = day.dir.filePath("racecard.png");
    ASSERT_TRUE(withBars.save(picture));
    const QImage saved(picture);
    EXPECT_EQ(saved.size(), QSize(568, cardHeight(card.rowCount())));
    EXPECT_NE(saved.pixelColor(5, 5), saved.pixelColor(5, 30));  // a header over the rows, not a blank
}

// One view shows race after race of a generated day, as the main window's card does: it
// keeps its rows, header and laid-out texts, yet each card paints exactly as on a view
// that never showed another (fields growing and shrinking, the second service mark's
// header changing).
TEST(RaceCardView, CardShownAfterOthersPaintsAsOnANewView)
{
    app();
    GeneratedDay day(11);
    ASSERT_TRUE(day.source) << day.written.error.toStdString();
    const RaceDayStore& store = day.store;
    StoreRaceSource& source = *day.source;
    QList<RaceCard> cards;
    for (int r = 0; r < store.raceCount; ++r) {
        const RaceEvaluation* ev = source.evaluate(r);
        ASSERT_NE(ev, nullptr);
        cards << RaceCard(store, *ev, source.restDays());
    }
    bool shrinks = false, headerChanges = false;
    for (int i = 1; i < cards.size(); ++i) {
        shrinks = shrinks || cards[i].rowCount() < cards[i - 1].rowCount();
        headerChanges = headerChanges || cards[i].headers() != cards[i - 1].headers();
    }
    ASSERT_TRUE(shrinks && headerChanges) << "the day has no smaller field after a larger one or no other header";

    // What is on the screen: the window's surface as its updates left it (grab() would
    // paint the whole view anew).
    ShownCard reused(cards.first());
    const auto onScreen = [&] {
        QApplication::processEvents();
        return reused.view.screen()->grabWindow(reused.view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    onScreen();
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "race " << i);
        reused.view.setCard(cards[i]);
        const QImage shown = onScreen();
        ShownCard fresh(cards[i]);
        const QImage drawn = fresh.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), drawn.size());
        EXPECT_TRUE(shown == drawn) << "the card differs from a new view's";
    }
}
