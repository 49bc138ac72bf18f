#include "ipat/OddsParsers.h"

#include "ipat/PageEncoding.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace corvane::ipat {
namespace {

bool validHorse(int horse)
{
    return horse >= 1 && horse <= kMaxHorses;
}

// The text of a cell: tags removed (each "<...>"; an unclosed "<" drops the rest),
// "&nbsp;" read as a blank, blanks trimmed at both ends.
QString cellText(QStringView raw)
{
    QString text;
    text.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        if (raw[i] == u'<') {
            const qsizetype close = raw.indexOf(u'>', i);
            if (close < 0)
                break;
            i = close + 1;
            continue;
        }
        text.append(raw[i]);
        ++i;
    }
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text.trimmed();
}

// A horse number cell: decimal digits only, 1-18; 0 for anything else.
int horseNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 2)
        return 0;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return validHorse(value) ? value : 0;
}

// Odds written as digits with thousands separators and an optional decimal fraction
// ("1,234.5"), in tenths rounded half up; nullopt for any other text.
std::optional<int> oddsTenths(const QString& text)
{
    qint64 whole = 0;
    int digits = 0;
    qsizetype i = 0;
    bool lastWasDigit = false;
    for (; i < text.size() && text[i] != u'.'; ++i) {
        const QChar c = text[i];
        if (c == u',' && lastWasDigit && i + 1 < text.size() && text[i + 1].isDigit()) {
            lastWasDigit = false;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        whole = whole * 10 + (c.unicode() - u'0');
        lastWasDigit = true;
        if (++digits > 8)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    int tenth = 0;
    bool roundUp = false;
    if (i < text.size()) {
        ++i;  // the '.'
        const qsizetype fractionStart = i;
        for (; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            if (i == fractionStart)
                tenth = c.unicode() - u'0';
            else if (i == fractionStart + 1)
                roundUp = c.unicode() >= u'5';
        }
        if (i == fractionStart)
            return std::nullopt;
    }
    return static_cast<int>(whole * 10 + tenth + (roundUp ? 1 : 0));
}

// What an odds cell says: its odds, scratched, or no odds.
struct CellOdds {
    bool numeric = false;
    int tenths = kNoOdds;
};

CellOdds readOddsCell(const QString& text)
{
    if (const auto tenths = oddsTenths(text))
        return {true, *tenths};
    if (text.contains(QStringLiteral("取消")))
        return {false, kScratched};
    return {false, kNoOdds};
}

// A forward-only reader of the page text. Positions of markers are remembered: the
// cursor only moves forward, so the first occurrence at or after a remembered position
// stays the first one until the cursor passes it (this keeps a page linear to read).
class PageReader {
public:
    explicit PageReader(const QString& text) : text_(text) {}

    bool contains(QStringView marker) const { return text_.indexOf(marker, pos_) >= 0; }
    qsizetype find(QStringView marker) const { return text_.indexOf(marker, pos_); }

    // The text after the next occurrence of marker; unchanged when it is missing.
    void cutAfter(QStringView marker)
    {
        const qsizetype at = find(marker);
        if (at >= 0)
            pos_ = at + marker.size();
    }

    // From the next start marker (inclusive) to the end marker after it: the cell's text;
    // the reader goes on after the end marker. False when either marker is missing.
    bool take(QStringView start, QStringView end, QString* cell)
    {
        const qsizetype from = find(start);
        if (from < 0)
            return false;
        const qsizetype to = text_.indexOf(end, from + start.size());
        if (to < 0)
            return false;
        *cell = cellText(QStringView(text_).sliced(from, to - from));
        pos_ = to + end.size();
        return true;
    }

    qsizetype pos() const { return pos_; }
    void moveTo(qsizetype pos) { pos_ = pos; }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

// The markers of one grid page, in the order of their precedence.
struct GridMarkers {
    std::vector<QStringView> rows;  // cut after, column counter back to 0
    QStringView emptyCell;          // a cell that only advances the column (may be empty)
    QStringView columnHead;         // "... </TH>": the first horse of its column
    QStringView entryHead;          // "... </TH>": the second horse, then the odds cells
    QStringView oddsCell;           // "... </TD>"
    int oddsCells = 1;
    bool symmetric = true;
};

void applyOdds(OddsTable& table, int first, int second, const CellOdds& odds, bool symmetric)
{
    // No bet pairs a horse with itself.
    if (first == second)
        return;
    table.set(first, second, odds.tenths);
    if (symmetric && (odds.numeric || odds.tenths == kScratched))
        table.set(second, first, odds.tenths);
}

// The common loop of the grid pages: act on the earliest marker; stop after the pass in
// which no entry head was found, or at a cell without its closing marker.
void parseGrid(const QString& text, const GridMarkers& markers, OddsTable* tables[2])
{
    static constexpr QStringView kHeadEnd = u"</TH>";
    static constexpr QStringView kCellEnd = u"</TD>";
    // Column heads start as 1, 2, ... 19: a page without heads counts its columns. Once
    // the page has given heads, a column past the last of them has no first horse.
    std::array<int, kMaxHorses + 1> heads{};
    for (int i = 0; i < static_cast<int>(heads.size()); ++i)
        heads[i] = i + 1;
    int headCount = 0;
    int column = 0;

    std::vector<QStringView> all = markers.rows;
    const std::size_t emptyIndex = all.size();
    all.push_back(markers.emptyCell);
    const std::size_t headIndex = all.size();
    all.push_back(markers.columnHead);
    const std::size_t entryIndex = all.size();
    all.push_back(markers.entryHead);
    std::vector<qsizetype> next(all.size(), 0);
    for (std::size_t k = 0; k < all.size(); ++k)
        next[k] = all[k].isEmpty() ? -1 : -2;  // -2: not searched yet

    PageReader reader(text);
    for (;;) {
        std::size_t earliest = all.size();
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (next[k] == -1)
                continue;
            if (next[k] < reader.pos())
                next[k] = reader.find(all[k]);
            if (next[k] >= 0 && (earliest == all.size() || next[k] < next[earliest]))
                earliest = k;
        }
        if (earliest == all.size())
            return;
        const bool entryFound = next[entryIndex] >= 0;
        QString cell;
        if (earliest < emptyIndex) {
            reader.moveTo(next[earliest] + all[earliest].size());
            column = 0;
        } else if (earliest == emptyIndex) {
            if (!reader.take(markers.emptyCell, kCellEnd, &cell))
                return;
            ++column;
        } else if (earliest == headIndex) {
            if (!reader.take(markers.columnHead, kHeadEnd, &cell))
                return;
            if (column < static_cast<int>(heads.size())) {
                heads[column] = horseNumber(cell);
                headCount = std::max(headCount, column + 1);
            }
            ++column;
        } else {
            if (!reader.take(markers.entryHead, kHeadEnd, &cell))
                return;
            const int second = horseNumber(cell);
            const int columns = headCount > 0 ? headCount : static_cast<int>(heads.size());
            const int first = column < columns ? heads[column] : 0;
            for (int i = 0; i < markers.oddsCells; ++i) {
                if (!reader.take(markers.oddsCell, kCellEnd, &cell))
                    return;
                if (validHorse(first) && validHorse(second))
                    applyOdds(*tables[i], first, second, readOddsCell(cell), markers.symmetric);
            }
            ++column;
        }
        if (!entryFound)
            return;
    }
}

constexpr QStringView kRowMarker = u"<TR class=\"bgccffcc\">";

}  // namespace

int OddsTable::at(int first, int second) const
{
    if (!validHorse(first) || !validHorse(second))
        return kNoOdds;
    return values_[(first - 1) * kMaxHorses + (second - 1)];
}

void OddsTable::set(int first, int second, int tenths)
{
    if (validHorse(first) && validHorse(second))
        values_[(first - 1) * kMaxHorses + (second - 1)] = tenths;
}

WinPlaceOdds WinPlaceTable::at(int horse) const
{
    return validHorse(horse) ? values_[horse - 1] : WinPlaceOdds{};
}

void WinPlaceTable::set(int horse, const WinPlaceOdds& odds)
{
    if (validHorse(horse))
        values_[horse - 1] = odds;
}

WinPlaceTable parseWinPlacePage(QByteArrayView page)
{
    static constexpr QStringView kHorse = u"<TH class=\"bgccffcc\">";
    static constexpr QStringView kCell = u"<TD class";
    const QString text = decodePage(page);
    WinPlaceTable table;
    PageReader reader(text);
    while (reader.contains(kHorse)) {
        reader.cutAfter(kRowMarker);
        QString horseCell;
        if (!reader.take(kHorse, u"</TH>", &horseCell))
            break;
        std::array<QString, 4> cells;
        for (QString& cell : cells) {
            if (!reader.take(kCell, u"</TD>", &cell))
                return table;
        }
        const int horse = horseNumber(horseCell);
        if (!horse)
            continue;
        WinPlaceOdds odds;
        const CellOdds win = readOddsCell(cells[1]);
        if (win.numeric)
            odds.win = win.tenths;
        else
            odds.win = odds.placeLower = odds.placeUpper = win.tenths;
        if (const auto lower = oddsTenths(cells[2]))
            odds.placeLower = *lower;
        if (const auto upper = oddsTenths(cells[3]))
            odds.placeUpper = *upper;
        table.set(horse, odds);
    }
    return table;
}

OddsTable parsePairPage(QByteArrayView page, PairPage kind)
{
    const QString text = decodePage(page);
    GridMarkers markers;
    markers.rows = {kRowMarker};
    markers.emptyCell = kind == PairPage::Quinella ? QStringView(u"<TD rowspan=\"1\" colspan=\"2\" class=\"white\">")
                                                   : QStringView(u"<TD colspan=\"2\" class=\"white\">");
    markers.columnHead = u"<TH colspan=\"2\" class=\"title10\">";
    markers.entryHead = u"<TH class=\"title10\">";
    markers.oddsCell = u"<TD class=";
    OddsTable table;
    OddsTable* tables[2] = {&table, nullptr};
    parseGrid(text, markers, tables);
    return table;
}

WideTables parseWidePage(QByteArrayView page)
{
    const QString text = decodePage(page);
    GridMarkers markers;
    markers.rows = {kRowMarker};
    markers.emptyCell = u"<TD colspan=\"4\" class=\"white\">";
    markers.columnHead = u"<TH colspan=\"4\" class=\"title10\">";
    markers.entryHead = u"<TH class=\"title10\">";
    markers.oddsCell = u"<TD class=";
    markers.oddsCells = 2;
    WideTables wide;
    OddsTable* tables[2] = {&wide.lower, &wide.upper};
    parseGrid(text, markers, tables);
    return wide;
}

OddsTable parseOrderedPage(QByteArrayView page)
{
    const QString text = decodePage(page);
    GridMarkers markers;
    markers.rows = {kRowMarker, u"<TR class=\"titlerow2\">"};
    markers.columnHead = u"<TH colspan=\"2\">";
    markers.entryHead = u"<TH class=\"title10\">";
    markers.oddsCell = u"<TD class";
    markers.symmetric = false;
    OddsTable table;
    OddsTable* tables[2] = {&table, nullptr};
    parseGrid(text, markers, tables);
    return table;
}

std::optional<int> trioAxisOdds(const std::array<int, 3>& horses, int axis, const OddsTable& pairs)
{
    if (axis == horses[0])
        return pairs.at(horses[1], horses[2]);
    if (axis == horses[1])
        return pairs.at(horses[0], horses[2]);
    if (axis == horses[2])
        return pairs.at(horses[0], horses[1]);
    return std::nullopt;
}

std::optional<int> trifectaAxisOdds(const std::array<int, 3>& horses, int axis, int position, const OddsTable& ordered)
{
    if (position == 1 && axis == horses[0])
        return ordered.at(horses[1], horses[2]);
    if (position == 2 && axis == horses[1])
        return ordered.at(horses[0], horses[2]);
    if (position == 3 && axis == horses[2])
        return ordered.at(horses[0], horses[1]);
    return std::nullopt;
}

}  // namespace corvane::ipat
