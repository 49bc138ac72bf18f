/*
 * Turns one BacktestResult into three outputs: a text table, a JSON document and an HTML page with
 * SVG charts. The text table, the HTML table and the rows handed to a window all come from
 * tableRows, so a row added there appears in all three; the JSON and the charts read the counts
 * directly. Nothing here changes the result or keeps state between calls apart from constant
 * tables. Percentages are worked out at the moment of output from a pair of counts, with a guard
 * for a group that has no runners. The charts share one layout: chartFrame opens the svg element
 * and draws the axes, yOf places values on the same scale, and the chart function closes the
 * element.
 */
#include "backtest/BacktestReport.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace corvane {

// 7 of 20 gives "35.0 %". A whole of 0 or less gives "-", which keeps "no cases" apart from a true
// rate of "0.0 %".
QString backtestRateText(int part, int whole)
{
    if (whole <= 0)
        return QStringLiteral("-");
    // 100.0 comes first so that the division is done in double; part / whole on its own would be
    // cut to 0 for any part smaller than whole.
    return formatOneDecimal(100.0 * part / whole) + QStringLiteral(" %");
}

namespace {

// The marks serve both as row labels and as JSON keys or key prefixes ("◎win"), so changing one
// also changes the JSON that scripts read.
const QString kTop = QStringLiteral("◎");
const QString kSecond = QStringLiteral("○");
const QString kThird = QStringLiteral("▲");

// Gives "7/20 (35.0 %)", or "0/0 (-)" for an empty group. The rate text is filled in last because
// it holds a percent sign itself, and later arg calls would search it for placeholders.
QString hitCell(int part, int whole)
{
    return QStringLiteral("%1/%2 (%3)").arg(part).arg(whole).arg(backtestRateText(part, whole));
}

// An invalid date, as in a result without evaluated days, would turn into an empty string; "-"
// keeps the place visible in the period line and in the JSON.
QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}

// Bands ("-8", "9-12", "17-") in the order of their numbers; other keys have none and
// keep their own order.
int bandStart(const QString& key)
{
    // Reads the leading digits only: "1401-1800" gives 1401 and "17-" gives 17. "-1400" stops at
    // its minus sign and gives 0, which puts the open lowest band first. "A" or "芝" also give 0
    // and are then ordered by their text.
    int n = 0;
    for (const QChar c : key) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// The rows of the table: a label and a cell per profile. Rows of groups appear for every
// key any profile has.
using Row = BacktestTableRow;

// The words of the row labels: the command line's English, or the window's Japanese.
struct TableWords {
    // These are fragments that tableRows joins without adding spaces of its own around most of
    // them, so the leading blanks and the trailing ": " belong to the words.
    QString races, racesLeftOut, runners, runnersLeftOut;
    QString win, top2, top3, rank1, notFavouriteWin;
    QString confidence, surface, distance, runnerGroup, groupRaces, hit;
    // Makes keyText translate the reasons and "none"; the other words are already in the chosen
    // language.
    bool japanese = false;
};

// Returns a reference to a static table, so callers may hold on to it without copying.
const TableWords& tableWords(BacktestLabels labels)
{
    // The values are matched to the fields by position. Nearly all are QStrings, so a swapped pair
    // or a field inserted in the middle would still compile and put wrong labels on rows; keep
    // both tables in the declared order of TableWords.
    static const TableWords english{QStringLiteral("races"),
                                    QStringLiteral("races left out: "),
                                    QStringLiteral("runners"),
                                    QStringLiteral("runners left out: "),
                                    QStringLiteral(" win"),
                                    QStringLiteral(" top 2"),
                                    QStringLiteral(" top 3"),
                                    QStringLiteral("rank 1"),
                                    QStringLiteral(" not favourite win"),
                                    QStringLiteral("confidence"),
                                    QStringLiteral("surface"),
                                    QStringLiteral("distance"),
                                    QStringLiteral("runners"),
                                    QStringLiteral(": races"),
                                    QStringLiteral(" hit"),
                                    false};
    static const TableWords japanese{QStringLiteral("レース数"),
                                     QStringLiteral("除外したレース: "),
                                     QStringLiteral("出走馬数"),
                                     QStringLiteral("除外した馬: "),
                                     QStringLiteral(" 勝ち"),
                                     QStringLiteral(" 連対"),
                                     QStringLiteral(" 3着内"),
                                     QStringLiteral("総合1位"),
                                     QStringLiteral(" 1番人気以外の勝ち"),
                                     QStringLiteral("勝負度"),
                                     QStringLiteral("馬場"),
                                     QStringLiteral("距離"),
                                     QStringLiteral("頭数"),
                                     QStringLiteral(": レース数"),
                                     QStringLiteral(" 的中"),
                                     true};
    return labels == BacktestLabels::Japanese ? japanese : english;
}

// A reason or group key as the window shows it; the command line keeps the key.
QString keyText(const TableWords& words, const QString& key)
{
    if (!words.japanese)
        return key;
    // The keys repeat the text of the kLeftOut constants in BacktestFigures.h and the "none"
    // confidence level. If one of those changes, the entry here has to change with it.
    static const QHash<QString, QString> names{
        {QStringLiteral("winner_never_seen_again"), QStringLiteral("勝ち馬の着順が見つからない")},
        {QStringLiteral("evaluation_stopped_by_bad_data"), QStringLiteral("データの誤りで評価が止まった")},
        {QStringLiteral("runner_never_seen_again"), QStringLiteral("着順が見つからない")},
        {QStringLiteral("scratched"), QStringLiteral("取消・除外")},
        {QStringLiteral("none"), QStringLiteral("なし")},
    };
    // A key without an entry is shown as it is, which is how "A", "芝" or "9-12" pass through in
    // Japanese too.
    return names.value(key, key);
}

// Builds the rows in display order. Rows for reasons and groups depend on the keys found in the
// result, so the number of rows differs between results, while the English and Japanese forms of
// one result have the same rows in the same order.
QList<Row> tableRows(const BacktestResult& result, BacktestLabels labels = BacktestLabels::English)
{
    const TableWords& w = tableWords(labels);
    QList<Row> rows;
    // Calls cell once per profile before it returns. This gives each row exactly one cell per
    // profile, which the column code in backtestTextTable relies on, and it lets the callers'
    // lambdas capture loop variables by reference.
    const auto add = [&](const QString& label, const std::function<QString(const ProfileFigures&)>& cell) {
        Row row{label, {}};
        for (const ProfileFigures& f : result.profiles)
            row.cells << cell(f);
        rows << row;
    };
    // Collects the keys of all profiles without duplicates, so that a reason or group found in
    // just one profile still gets a row.
    const auto keysOf = [&](const std::function<QStringList(const ProfileFigures&)>& keys) {
        QStringList all;
        for (const ProfileFigures& f : result.profiles)
            for (const QString& k : keys(f))
                if (!all.contains(k))
                    all << k;
        // Sorting by text alone would put "13-16" before "9-12". With the band starts the order is
        // "-8", "9-12", "13-16", "17-" (0, 9, 13, 17); equal starts fall back to the text, so the
        // order stays the same from run to run.
        std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
            const int na = bandStart(a), nb = bandStart(b);
            return na != nb ? na < nb : a < b;
        });
        return all;
    };

    add(w.races, [](const ProfileFigures& f) { return QString::number(f.races); });
    // A profile that lacks the reason shows 0, because value() returns a default for a missing key
    // and does not insert it.
    for (const QString& reason : keysOf([](const ProfileFigures& f) { return f.racesLeftOut.keys(); }))
        add(w.racesLeftOut + keyText(w, reason),
            [&reason](const ProfileFigures& f) { return QString::number(f.racesLeftOut.value(reason)); });
    add(w.runners, [](const ProfileFigures& f) { return QString::number(f.runners); });
    for (const QString& reason : keysOf([](const ProfileFigures& f) { return f.runnersLeftOut.keys(); }))
        add(w.runnersLeftOut + keyText(w, reason),
            [&reason](const ProfileFigures& f) { return QString::number(f.runnersLeftOut.value(reason)); });

    // The member pointer lets the same three rows serve ◎, ○, ▲ and rank 1. All three cells divide
    // by the runners of that group; a winner counts in top 2 and top 3 as well, so the three rates
    // are not to be added up.
    const auto placings = [&](const QString& name, PlacingCounts ProfileFigures::*member) {
        add(name + w.win,
            [member](const ProfileFigures& f) { return hitCell((f.*member).win, (f.*member).runners); });
        add(name + w.top2,
            [member](const ProfileFigures& f) { return hitCell((f.*member).top2, (f.*member).runners); });
        add(name + w.top3,
            [member](const ProfileFigures& f) { return hitCell((f.*member).top3, (f.*member).runners); });
    };
    placings(kTop, &ProfileFigures::top);
    placings(kSecond, &ProfileFigures::second);
    placings(kThird, &ProfileFigures::third);
    placings(w.rank1, &ProfileFigures::rank1);
    add(kTop + w.notFavouriteWin,
        [](const ProfileFigures& f) { return hitCell(f.topNotFavourite.win, f.topNotFavourite.runners); });

    // Writes two rows per key, such as "confidence A: races" and "confidence A: ◎ win". The second
    // divides by the counted ◎ runners and not by the races, and the two numbers can differ.
    const auto groups = [&](const QString& title, QMap<QString, RaceGroupCounts> ProfileFigures::*member) {
        for (const QString& key : keysOf([member](const ProfileFigures& f) { return (f.*member).keys(); })) {
            add(title + u' ' + keyText(w, key) + w.groupRaces,
                [&key, member](const ProfileFigures& f) { return QString::number((f.*member).value(key).races); });
            add(title + u' ' + keyText(w, key) + QStringLiteral(": ") + kTop + w.win,
                [&key, member](const ProfileFigures& f) {
                    // For a key this profile does not have, value() yields zero counts, and the
                    // cell reads "0/0 (-)".
                    const RaceGroupCounts g = (f.*member).value(key);
                    return hitCell(g.top.win, g.top.runners);
                });
        }
    };
    groups(w.confidence, &ProfileFigures::byConfidence);
    groups(w.surface, &ProfileFigures::bySurface);
    groups(w.distance, &ProfileFigures::byDistance);
    groups(w.runnerGroup, &ProfileFigures::byRunners);

    // The index s pairs the names with the bets array, so both must keep the same order. The rate
    // is per race with a proposal: a race with several combinations counts once, however many were
    // proposed.
    for (int s = 0; s < kBacktestBetTypeCount; ++s) {
        add(QString::fromUtf8(kBacktestBetTypeNames[s]) + w.hit,
            [s](const ProfileFigures& f) { return hitCell(f.bets[s].hit, f.bets[s].races); });
    }
    return rows;
}

}  // namespace

// Gives callers outside this file access to tableRows, which is local to it.
QList<BacktestTableRow> backtestTableRows(const BacktestResult& result, BacktestLabels labels)
{
    return tableRows(result, labels);
}

namespace {

// Turns <, >, & and double quotes into entities, so that a profile name or a loader message cannot
// be read as markup in the page.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

}  // namespace

// Works in two passes: first all rows are built and measured, then the lines are written, since a
// column's width is known only after its longest cell.
QString backtestTextTable(const BacktestResult& result)
{
    QString text;
    // A cancelled run has no figures, so the text is this one word and not a table full of zeros.
    if (result.cancelled)
        return QStringLiteral("cancelled\n");
    text += QStringLiteral("period: %1 - %2, %3 days evaluated, %4 days read\n")
                .arg(dateText(result.firstDay), dateText(result.lastDay))
                .arg(result.daysEvaluated)
                .arg(result.daysRead);
    const QList<Row> rows = tableRows(result);
    // Widths are measured with sjis::width and not with the string's length, which counts UTF-16
    // units and does not tell how wide Japanese characters are shown.
    int labelWidth = 0;
    for (const Row& r : rows)
        labelWidth = std::max(labelWidth, sjis::width(r.label));
    QList<int> widths;
    for (int c = 0; c < result.profiles.size(); ++c) {
        // Starts from the profile's name, so that the heading fits even when the cells below it
        // are shorter.
        int w = sjis::width(result.profiles.at(c).profile);
        for (const Row& r : rows)
            w = std::max(w, sjis::width(r.cells.at(c)));
        widths << w;
    }
    // Lines and cells are joined by two blanks after fitting. A line that would be blank is
    // dropped: without profiles the heading consists of its blank label alone and leaves no empty
    // line.
    const auto line = [&](const QString& label, const QStringList& cells) {
        QString l = fitRight(label, labelWidth);
        for (int c = 0; c < cells.size(); ++c)
            l += QStringLiteral("  ") + fitLeft(cells.at(c), widths.at(c));
        text += l.trimmed().isEmpty() ? QString() : l + u'\n';
    };
    QStringList names;
    for (const ProfileFigures& f : result.profiles)
        names << f.profile;
    line(QStringLiteral(" "), names);
    for (const Row& r : rows)
        line(r.label, r.cells);
    for (const LeftOutDay& d : result.daysLeftOut)
        text += QStringLiteral("day left out: ") + d.archive + QStringLiteral(": ") + d.reason + u'\n';
    return text;
}

namespace {

QJsonObject placingJson(const PlacingCounts& p)
{
    return {{QStringLiteral("runners"), p.runners},
            {QStringLiteral("win"), p.win},
            {QStringLiteral("top2"), p.top2},
            {QStringLiteral("top3"), p.top3}};
}

// Flattens the ◎ counts into the group's own object with prefixed keys, so that "races" and
// "◎runners" stand side by side instead of in a nested object.
QJsonObject groupsJson(const QMap<QString, RaceGroupCounts>& groups)
{
    QJsonObject o;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        o.insert(it.key(), QJsonObject{{QStringLiteral("races"), it->races},
                                       {kTop + QStringLiteral("runners"), it->top.runners},
                                       {kTop + QStringLiteral("win"), it->top.win},
                                       {kTop + QStringLiteral("top2"), it->top.top2},
                                       {kTop + QStringLiteral("top3"), it->top.top3}});
    }
    return o;
}

// Reasons are written as their raw keys, not through keyText, so the JSON does not depend on a
// display language. An empty map gives an empty object, not a missing entry.
QJsonObject countsJson(const QMap<QString, int>& counts)
{
    QJsonObject o;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// Writes counts without rates, so that a reader can add up several documents and derive the rates
// afterwards. The key names are the format described in the header; the two must be changed
// together.
QJsonObject profileJson(const ProfileFigures& f)
{
    QJsonObject o;
    // The order of the insert calls does not show in the output, because QJsonObject keeps its
    // keys sorted.
    o.insert(QStringLiteral("races"), f.races);
    o.insert(QStringLiteral("runners"), f.runners);
    o.insert(QStringLiteral("races_left_out"), countsJson(f.racesLeftOut));
    o.insert(QStringLiteral("runners_left_out"), countsJson(f.runnersLeftOut));
    o.insert(QStringLiteral("marks"), QJsonObject{{kTop, placingJson(f.top)},
                                                  {kSecond, placingJson(f.second)},
                                                  {kThird, placingJson(f.third)},
                                                  {QStringLiteral("rank1"), placingJson(f.rank1)}});
    o.insert(QStringLiteral("by_confidence"), groupsJson(f.byConfidence));
    o.insert(QStringLiteral("by_surface"), groupsJson(f.bySurface));
    o.insert(QStringLiteral("by_distance"), groupsJson(f.byDistance));
    o.insert(QStringLiteral("by_runners"), groupsJson(f.byRunners));
    QJsonObject bets;
    for (int s = 0; s < kBacktestBetTypeCount; ++s) {
        bets.insert(QString::fromUtf8(kBacktestBetTypeNames[s]),
                    QJsonObject{{QStringLiteral("races"), f.bets[s].races},
                                {QStringLiteral("hit"), f.bets[s].hit},
                                {QStringLiteral("combinations"), f.bets[s].combinations}});
    }
    o.insert(QStringLiteral("bets"), bets);
    o.insert(kTop + QStringLiteral("_not_favourite"), placingJson(f.topNotFavourite));
    QJsonArray ranks;
    for (int r = 0; r < f.byRank.size(); ++r) {
        QJsonObject rank = placingJson(f.byRank.at(r));
        // byRank starts at index 0 for rank 1, so the rank is written out as r + 1 and a reader
        // need not count positions in the array.
        rank.insert(QStringLiteral("rank"), r + 1);
        ranks.append(rank);
    }
    o.insert(QStringLiteral("by_rank"), ranks);
    QJsonArray days;
    // These are running totals, not the counts of one day; the figures of a single day are the
    // difference from the entry before it.
    for (const BacktestDayPoint& d : f.days) {
        days.append(QJsonObject{{QStringLiteral("date"), dateText(d.date)},
                                {QStringLiteral("races"), d.races},
                                {kTop + QStringLiteral("win"), d.topWins},
                                {kTop + QStringLiteral("top3"), d.topTop3}});
    }
    o.insert(QStringLiteral("days"), days);
    return o;
}

}  // namespace

QByteArray backtestJson(const BacktestResult& result)
{
    QJsonObject root;
    root.insert(QStringLiteral("days_read"), result.daysRead);
    root.insert(QStringLiteral("days_evaluated"), result.daysEvaluated);
    root.insert(QStringLiteral("first_day"), dateText(result.firstDay));
    root.insert(QStringLiteral("last_day"), dateText(result.lastDay));
    QJsonArray left;
    for (const LeftOutDay& d : result.daysLeftOut)
        left.append(QJsonObject{{QStringLiteral("archive"), d.archive}, {QStringLiteral("reason"), d.reason}});
    root.insert(QStringLiteral("days_left_out"), left);
    // Profiles are keyed by name, so names have to differ: inserting a name again would replace
    // the earlier entry. The order of the profiles is not kept here, unlike in the tables.
    QJsonObject profiles;
    for (const ProfileFigures& f : result.profiles)
        profiles.insert(f.profile, profileJson(f));
    root.insert(QStringLiteral("profiles"), profiles);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// --- HTML --------------------------------------------------------------------------------

namespace {

// With these sizes and the 8 pixels left free on the right, the plot runs from x 48 to 632 (584
// wide) and from y 16 to 208 (192 high). The 8 is written out where it is used, so the frame and
// the three charts must change it together.
constexpr int kChartWidth = 640;
constexpr int kChartHeight = 240;
constexpr int kMarginLeft = 48;
constexpr int kMarginBottom = 32;
constexpr int kMarginTop = 16;
const std::array<const char*, 6> kSeriesColours = {"#1f5fa8", "#c8502a", "#2e8b57", "#8a4fb0", "#b8860b", "#555555"};

// The colour depends only on the profile's position, so the legend and all charts agree. After six
// profiles the colours start again: the seventh (index 6) has the colour of the first.
QString colourOf(int series)
{
    return QString::fromLatin1(kSeriesColours[static_cast<size_t>(series) % kSeriesColours.size()]);
}

// QString::number writes a decimal point whatever the user's locale; a decimal comma would break
// the coordinates of the SVG.
QString number(double v)
{
    return QString::number(v, 'f', 1);
}

// The frame of a chart: the axes, the y ticks of a percentage (0 … maxPercent) or a count.
QString chartFrame(const QString& title, double maxValue, bool percent)
{
    // Leaves the svg element open, so that the caller can add its shapes and then has to append
    // the closing tag.
    const int plotHeight = kChartHeight - kMarginTop - kMarginBottom;
    QString svg = QStringLiteral("<h2>%1</h2>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%2\" height=\"%3\" "
                                 "viewBox=\"0 0 %2 %3\" font-size=\"11\">\n")
                      .arg(escaped(title))
                      .arg(kChartWidth)
                      .arg(kChartHeight);
    // Draws five grid lines. For a top value of 40 the labels are 0, 10, 20, 30 and 40 at y 208,
    // 160, 112, 64 and 16; SVG counts y downwards, hence the subtraction. The text sits 4 pixels
    // lower so that it is centred on its line.
    for (int t = 0; t <= 4; ++t) {
        const double value = maxValue * t / 4;
        const double y = kMarginTop + plotHeight - plotHeight * t / 4.0;
        svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ddd\"/>"
                              "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>\n")
                   .arg(kMarginLeft)
                   .arg(number(y))
                   .arg(kChartWidth - 8)
                   .arg(kMarginLeft - 4)
                   .arg(number(y + 4))
                   .arg(percent ? QString::number(value, 'g', 3) + u'%' : QString::number(value, 'g', 3));
    }
    // The axes are drawn after the grid, so the black base line covers the grey line at zero.
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#000\"/>"
                          "<line x1=\"%1\" y1=\"%3\" x2=\"%4\" y2=\"%3\" stroke=\"#000\"/>\n")
               .arg(kMarginLeft)
               .arg(kMarginTop)
               .arg(kMarginTop + plotHeight)
               .arg(kChartWidth - 8);
    return svg;
}

QString legend(const BacktestResult& result)
{
    QString html = QStringLiteral("<p class=\"legend\">");
    // Both texts go into a single arg call, which fills the placeholders in one pass, so a percent
    // sign in a profile's name is not taken for a placeholder.
    for (int p = 0; p < result.profiles.size(); ++p)
        html += QStringLiteral("<span style=\"color:%1\">&#9632; %2</span> ")
                    .arg(colourOf(p), escaped(result.profiles.at(p).profile));
    return html + QStringLiteral("</p>\n");
}

// Gives 0 for an empty group where the table shows "-", because a bar or a point needs a number.
// The tooltips carry the counts, so "0/0" can still be told from a real zero.
double rate(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

// The top of a percentage axis: the highest rate rounded up to a multiple of 10, at least 10.
double percentAxisTop(double highest)
{
    // 31.2 gives 40, and 30 stays 30. The lower limit keeps the axis from having no height when
    // there are no wins at all.
    return std::clamp(std::ceil(highest / 10.0) * 10.0, 10.0, 100.0);
}

// Must use the same plot height and margins as chartFrame, or the shapes would no longer match the
// grid. With a top of 40, a value of 20 gives 208 - 96 = 112, the middle grid line. A top of 0
// places everything on the base line instead of dividing by zero.
double yOf(double value, double maxValue)
{
    const int plotHeight = kChartHeight - kMarginTop - kMarginBottom;
    return kMarginTop + plotHeight - (maxValue > 0 ? plotHeight * value / maxValue : 0);
}

QString confidenceChart(const BacktestResult& result)
{
    QStringList levels;
    for (const ProfileFigures& f : result.profiles)
        for (const QString& k : f.byConfidence.keys())
            if (!levels.contains(k))
                levels << k;
    // Plain text order is enough here: the levels come out as "A", "B", "C", "none".
    std::sort(levels.begin(), levels.end());
    double highest = 0;
    // The axis top is taken over all profiles and levels before anything is drawn, because the
    // bars share one scale.
    for (const ProfileFigures& f : result.profiles)
        for (const RaceGroupCounts& c : f.byConfidence)
            highest = std::max(highest, rate(c.top.win, c.top.runners));
    const double top = percentAxisTop(highest);
    QString svg = chartFrame(u8("勝負度別 ◎の勝率"), top, true);
    const int plotWidth = kChartWidth - kMarginLeft - 8;
    // The minimum of 1, here and for the series, avoids a division by zero when the result has no
    // levels or no profiles; the frame is then drawn without bars.
    const int groups = std::max<int>(1, int(levels.size()));
    const double groupWidth = double(plotWidth) / groups;
    const int series = std::max<int>(1, int(result.profiles.size()));
    const double barWidth = groupWidth * 0.8 / series;
    for (int g = 0; g < levels.size(); ++g) {
        // The bars fill the middle 80 % of a group's width, leaving 10 % on either side. With four
        // levels and two profiles a group is 146 wide, a bar 58.4, and the first bar starts at 48
        // + 14.6 = 62.6.
        const double x0 = kMarginLeft + groupWidth * g + groupWidth * 0.1;
        for (int p = 0; p < result.profiles.size(); ++p) {
            const RaceGroupCounts c = result.profiles.at(p).byConfidence.value(levels.at(g));
            const double value = rate(c.top.win, c.top.runners);
            // y is the top edge of the bar, and its height is the distance down to the base line.
            // A level this profile lacks gives a bar of height 0 in its usual place, so the other
            // bars do not move.
            const double y = yOf(value, top);
            svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\">"
                                  "<title>%6 %7: %8</title></rect>\n")
                       .arg(number(x0 + barWidth * p))
                       .arg(number(y))
                       .arg(number(barWidth))
                       .arg(number(yOf(0, top) - y))
                       .arg(colourOf(p))
                       .arg(escaped(result.profiles.at(p).profile), escaped(levels.at(g)),
                            QStringLiteral("%1/%2").arg(c.top.win).arg(c.top.runners));
        }
        // x0 already includes the 10 % gap, so another 40 % of the width reaches the centre of the
        // group: 62.6 + 58.4 = 121 in the example of four levels.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(number(x0 + groupWidth * 0.4))
                   .arg(kChartHeight - kMarginBottom + 16)
                   .arg(escaped(levels.at(g)));
    }
    return svg + QStringLiteral("</svg>\n");
}

// Joins the points as "x,y x,y" in the given order. An empty list gives an element without points,
// which draws nothing.
QString polyline(const QList<QPointF>& points, const QString& colour)
{
    QString d;
    for (const QPointF& p : points)
        d += number(p.x()) + u',' + number(p.y()) + u' ';
    return QStringLiteral("<polyline fill=\"none\" stroke=\"%1\" stroke-width=\"2\" points=\"%2\"/>\n")
        .arg(colour, d.trimmed());
}

QString calibrationChart(const BacktestResult& result)
{
    // The x axis is as long as the longest rank list of the profiles; a profile with fewer ranks
    // simply ends earlier. Starting at 1 keeps xOf from dividing by zero.
    int ranks = 1;
    for (const ProfileFigures& f : result.profiles)
        ranks = std::max<int>(ranks, int(f.byRank.size()));
    double highest = 0;
    for (const ProfileFigures& f : result.profiles)
        for (const PlacingCounts& c : f.byRank)
            highest = std::max(highest, rate(c.win, c.runners));
    const double top = percentAxisTop(highest);
    QString svg = chartFrame(u8("順位別の勝率 (総合指数の順位)"), top, true);
    const int plotWidth = kChartWidth - kMarginLeft - 8;
    // Half a step is added so that a rank sits in the middle of its slot. With 16 ranks a slot is
    // 36.5 wide and rank 1 lies at 48 + 18.25 = 66.25.
    const auto xOf = [&](int r) { return kMarginLeft + plotWidth * (r + 0.5) / ranks; };
    for (int p = 0; p < result.profiles.size(); ++p) {
        QList<QPointF> points;
        const ProfileFigures& f = result.profiles.at(p);
        for (int r = 0; r < f.byRank.size(); ++r) {
            const double value = rate(f.byRank.at(r).win, f.byRank.at(r).runners);
            points << QPointF(xOf(r), yOf(value, top));
            svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"%3\"><title>%4</title></circle>\n")
                       .arg(number(xOf(r)))
                       .arg(number(yOf(value, top)))
                       .arg(colourOf(p))
                       .arg(QStringLiteral("%1 %2: %3/%4")
                                .arg(escaped(f.profile))
                                .arg(r + 1)
                                .arg(f.byRank.at(r).win)
                                .arg(f.byRank.at(r).runners));
        }
        // Added after the circles of this profile, so the line is painted over them; the circles
        // are there for the tooltips with the counts.
        svg += polyline(points, colourOf(p));
    }
    for (int r = 0; r < ranks; ++r)
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(number(xOf(r)))
                   .arg(kChartHeight - kMarginBottom + 16)
                   .arg(r + 1);
    return svg + QStringLiteral("</svg>\n");
}

QString timeChart(const BacktestResult& result)
{
    // Both start at 1 so that an empty result, or one without wins, still has a usable scale.
    int days = 1;
    int maxWins = 1;
    for (const ProfileFigures& f : result.profiles) {
        days = std::max<int>(days, int(f.days.size()));
        if (!f.days.isEmpty())
            maxWins = std::max(maxWins, f.days.last().topWins);
    }
    QString svg = chartFrame(u8("◎の勝ち数の累計"), maxWins, false);
    const int plotWidth = kChartWidth - kMarginLeft - 8;
    // Days are spaced evenly by their position in the list, not by the calendar: three days lie at
    // x 48, 340 and 632 however far apart their dates are. A single day stays at the left edge,
    // since days - 1 would be 0.
    const auto xOf = [&](int d) { return kMarginLeft + (days > 1 ? plotWidth * double(d) / (days - 1) : 0.0); };
    for (int p = 0; p < result.profiles.size(); ++p) {
        QList<QPointF> points;
        const ProfileFigures& f = result.profiles.at(p);
        for (int d = 0; d < f.days.size(); ++d)
            points << QPointF(xOf(d), yOf(f.days.at(d).topWins, maxWins));
        svg += polyline(points, colourOf(p));
    }
    // The dates under the axis come from the first profile alone, so they describe the other lines
    // as far as those cover the same days. Both checks are needed before first() and last(), which
    // must not be called on an empty list.
    if (!result.profiles.isEmpty() && !result.profiles.first().days.isEmpty()) {
        const QList<BacktestDayPoint>& d = result.profiles.first().days;
        svg += QStringLiteral(
                   "<text x=\"%1\" y=\"%2\">%3</text><text x=\"%4\" y=\"%2\" text-anchor=\"end\">%5</text>\n")
                   .arg(kMarginLeft)
                   .arg(kChartHeight - kMarginBottom + 16)
                   .arg(dateText(d.first().date))
                   .arg(kChartWidth - 8)
                   .arg(dateText(d.last().date));
    }
    return svg + QStringLiteral("</svg>\n");
}

}  // namespace

QByteArray backtestHtml(const BacktestResult& result)
{
    // The %1 appears twice, in the page title and in the heading, and one arg call fills both.
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
            "<style>body{font-family:sans-serif;margin:1em 2em}table{border-collapse:collapse}"
            "td,th{border:1px solid #bbb;padding:2px 8px}td.n{text-align:right}.legend span{margin-right:1em}"
            "</style>\n</head>\n<body>\n<h1>%1</h1>\n")
            .arg(u8("バックテスト"));
    html += QStringLiteral("<p>%1 - %2: %3 days evaluated, %4 days read</p>\n")
                .arg(dateText(result.firstDay), dateText(result.lastDay))
                .arg(result.daysEvaluated)
                .arg(result.daysRead);
    // The first heading cell is empty because it stands above the column of row labels; the
    // profiles follow in the same order as the cells of the rows.
    html += QStringLiteral("<table>\n<tr><th></th>");
    for (const ProfileFigures& f : result.profiles)
        html += QStringLiteral("<th>") + escaped(f.profile) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const Row& r : tableRows(result)) {
        html += QStringLiteral("<tr><td>") + escaped(r.label) + QStringLiteral("</td>");
        for (const QString& c : r.cells)
            html += QStringLiteral("<td class=\"n\">") + escaped(c) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    // One legend is enough for the three charts below it, because a profile has the same colour in
    // all of them.
    html += legend(result);
    html += confidenceChart(result);
    html += calibrationChart(result);
    html += timeChart(result);
    // The heading and list appear only when a day was left out. Archive names and reasons are
    // escaped here, since they come from outside the program's fixed texts.
    if (!result.daysLeftOut.isEmpty()) {
        html += QStringLiteral("<h2>days left out</h2>\n<ul>\n");
        for (const LeftOutDay& d : result.daysLeftOut)
            html += QStringLiteral("<li>") + escaped(d.archive) + QStringLiteral(": ") + escaped(d.reason)
                    + QStringLiteral("</li>\n");
        html += QStringLiteral("</ul>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The bytes must be UTF-8, because the page's head declares that charset.
    return html.toUtf8();
}

}  // namespace corvane
