/*
 * Turns one runner of an evaluated race into display-ready text and numbers. makeHorseDetail
 * checks the race and the horse number, reads the horse line from the store, then fills the
 * labels, record rows, chart and past runs of one HorseDetail. The helpers turn unreadable numbers
 * into zeros or empty cells, so a bad field costs its own cell and not the whole detail. runRow
 * marks an absent past run by leaving its link unset, and the chart loop relies on that.
 */
#include "racecard/HorseDetail.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"
#include "racedata/RaceHeader.h"

#include <algorithm>
#include <tuple>

namespace corvane {
namespace {

namespace horseLayout = layout::horse;

// A whole number the forgiving way, in 64 bits (prize fields hold ten digits): leading
// blanks, an optional sign, digits; anything else gives nullopt.
std::optional<long long> parseLong(const QString& text)
{
    // Only leading blanks are skipped: "  12" gives 12, while "12 " fails the digit check below.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    const QString rest = text.mid(i);
    if (rest.isEmpty())
        return std::nullopt;
    qsizetype digitsFrom = (rest.at(0) == u'-' || rest.at(0) == u'+') ? 1 : 0;
    // A sign with no digit after it is not a number.
    if (digitsFrom == rest.size())
        return std::nullopt;
    for (qsizetype k = digitsFrom; k < rest.size(); ++k)
        if (rest.at(k) < u'0' || rest.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    const long long value = rest.toLongLong(&ok);
    // Digits that overflow 64 bits clear ok and give nullopt as well.
    return ok ? std::optional<long long>(value) : std::nullopt;
}

long long longOrZero(const QString& text)
{
    // Lets prize parts be added without a check: an unreadable part counts as 0.
    return parseLong(text).value_or(0);
}

// True when the text is digits only (a time, a split or a weight that can be shown).
bool isDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString counts3(const std::array<int, 4>& c)
{
    QString text;
    // The counts 1, 2, 0 and 12 give "  1  2  0 12". A count above 999 is not cut, so it would
    // widen its row.
    for (int n : c)
        text += QString::number(n).rightJustified(3, u' ');
    return text;
}

std::array<int, 4> plus(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    // Joins two groups of a performance table place by place, for example the right-handed and
    // left-handed turf counts into all turf.
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

// Two places right-aligned, then the suffix; empty for 0 (or a field that is no number).
QString countCell(int value, const char* suffix)
{
    if (value == 0)
        return QString();
    // The padding matters beyond looks: 1 with "着" gives " 1着", the exact text runRow compares to
    // find a winner.
    return QString::number(value).rightJustified(2, u' ') + u8(suffix);
}

QString finishCell(int value)
{
    // Codes 31 to 35 stand for a result without a placing and must be caught before countCell,
    // which would print them as places.
    switch (value) {
    case 31: return u8("落馬");
    case 32: return u8("失格");
    case 33: return u8("中止");
    case 34: return u8("取消");
    case 35: return u8("除外");
    default: return countCell(value, "着");
    }
}

QString popularityCell(int value)
{
    // Only 34 and 35 have a wording here; other values are shown as a popularity rank.
    switch (value) {
    case 34: return u8("取消");
    case 35: return u8("除外");
    default: return countCell(value, "人");
    }
}

// "ss.t" of a three-digit split; empty when it is not three digits.
QString splitText(const QString& field)
{
    if (field.size() != 3 || !isDigits(field))
        return QString();
    // "345" becomes "34.5".
    return field.left(2) + u'.' + field.mid(2);
}

// What the record rows need to know of the race being run. A surface that is neither jump nor turf
// is handled as dirt throughout.
struct Today {
    QString surface;  // "芝", "ダ", "障"
    QString venueCode;
    QString distanceText;
    int distance = 0;
    bool jump() const { return surface == u"障"; }
    bool turf() const { return surface == u"芝"; }
};

Today todayOf(const RaceDayStore& store, int raceIndex)
{
    const HeaderRecord h = store.header(raceIndex);
    Today t;
    t.surface = surfaceName(h.jumpFlag(), h.turfFlag());
    t.venueCode = h.venueCode();
    // The raw text is kept beside the number because the straight-course test in fillRecords
    // compares text.
    t.distanceText = h.distance();
    t.distance = toIntOrZero(t.distanceText);
    return t;
}

const std::array<const char*, 8>& distanceBuckets()
{
    // The order must match the indexes distanceBucket returns, since the pointer row is computed
    // from them.
    static const std::array<const char*, 8> buckets = {"～1000M", "～1200M", "～1400M", "～1600M",
                                                       "～1800M", "～2000M", "～2200M", "2201M～"};
    return buckets;
}

int distanceBucket(int metres)
{
    // The limits are inclusive: 1200 gives 1, 1201 gives 2, and anything above 2200 gives 7. An
    // unreadable distance arrives as 0 and falls into bucket 0.
    static constexpr std::array<int, 7> limits = {1000, 1200, 1400, 1600, 1800, 2000, 2200};
    for (int i = 0; i < static_cast<int>(limits.size()); ++i)
        if (metres <= limits[static_cast<std::size_t>(i)])
            return i;
    return 7;
}

// Appends five summary rows and then eight distance rows. The branches choose which groups are
// shown but each adds exactly one row, so the distance rows begin at the same place for every
// race.
void fillRecords(HorseDetail& d, const HorseRecord& horse, const Today& today)
{
    const PerformanceTable table = horse.performance();
    const auto g = [&](int group) { return table.group(group); };
    // The career counts come from fields of the horse line itself, not from the groups of the
    // performance table.
    const std::array<int, 4> career = {horse.number(horseLayout::careerWins), horse.number(horseLayout::careerSeconds),
                                       horse.number(horseLayout::careerThirds),
                                       horse.number(horseLayout::careerUnplaced)};
    const bool jump = today.jump();
    d.records.append({u8("全成績"), counts3(career), QString()});
    d.records.append({u8("全芝"), counts3(plus(g(2), g(3))), QString()});
    // A jump race takes its two aptitude marks from codes 3 and 2, other races from codes 1 and 0.
    d.records.append({u8("全ダ"), counts3(plus(g(4), g(5))), aptitudeMark(horse.aptitudeCode(jump ? 3 : 1))});

    const QString heavyAptitude = aptitudeMark(horse.aptitudeCode(jump ? 2 : 0));
    if (jump)
        d.records.append({u8("障重"), counts3(plus(g(18), g(19))), heavyAptitude});
    else if (today.turf())
        d.records.append({u8("芝重"), counts3(plus(g(10), g(11))), heavyAptitude});
    else
        d.records.append({u8("ダ重"), counts3(plus(g(14), g(15))), heavyAptitude});

    // One course row, the most specific case first: jump, then the 1000 metre race at venue "07",
    // then the turning direction.
    if (jump) {
        d.records.append({u8("障害成績"), counts3(g(7)), QString()});
    } else if (today.venueCode == u"07" && today.distanceText == u"1000") {
        d.records.append({u8("直線成績"), counts3(g(6)), QString()});
    } else {
        // Any direction text other than "左回り" is treated as right-handed. Groups 3 and 5 hold the
        // left-handed counts, 2 and 4 the right-handed ones.
        const bool left = courseDirection(today.venueCode) == u8("左回り");
        const QString direction = left ? u8("左回り") : u8("右回り");
        if (today.turf())
            d.records.append({u8("芝") + direction, counts3(g(left ? 3 : 2)), QString()});
        else
            d.records.append({u8("ダ") + direction, counts3(g(left ? 5 : 4)), QString()});
    }

    const bool turfRows = today.turf();
    const QString prefix = turfRows ? u8("芝") : u8("ダ");
    // Turf distances use groups 20 to 27 and dirt 28 to 35. A jump race shows the dirt rows too,
    // but gets no pointer.
    const int firstGroup = turfRows ? 20 : 28;
    const int firstDistanceRow = static_cast<int>(d.records.size());
    for (int i = 0; i < 8; ++i)
        d.records.append(
            {prefix + u8(distanceBuckets()[static_cast<std::size_t>(i)]), counts3(g(firstGroup + i)), QString()});
    // At 1600 metres on turf or dirt the bucket is 3, so the pointer is row 5 + 3 = 8.
    d.distancePointer = jump ? -1 : firstDistanceRow + distanceBucket(today.distance);
}

void fillLabels(HorseDetail& d, const HorseRecord& horse, const QString& profileText)
{
    namespace L = detaillabel;
    // Only the pointer to the name is stored, so names must outlive the detail; the detaillabel
    // constants do.
    const auto add = [&](const char* name, const QString& text) { d.labels.append({name, text}); };
    // Adding before prizeText drops digits keeps the carry: 15000 + 15000 shows 3, while the parts
    // cut separately would give 2.
    const long long total = longOrZero(horse.totalPrizePart1()) + longOrZero(horse.totalPrizePart2());
    const long long main = longOrZero(horse.mainPrize());
    const auto styleCount = [&](int i) { return QString::number(horse.number(horseLayout::topTwoByStyle.nth(i))); };
    add(L::profile, profileText);
    add(L::symbol, horseSymbolText(horse.horseSymbolCode()));
    add(L::breedingPlace, u8("産地：") + trimmed(breedingPlaceName(horse.breedingPlaceCode())));
    add(L::breeder, u8("生産者：") + trimmed(horse.breeder()));
    add(L::owner, u8("馬主：") + trimmed(horse.owner()));
    add(L::trainer, u8("調教師：") + trimmed(horse.trainer()) + stableMark(horse.stableCode()));
    add(L::totalPrize, u8("総賞金：") + prizeText(total) + u8("万円"));
    add(L::mainPrize, u8("本賞金：") + prizeText(main) + u8("万円"));
    add(L::sire, u8("父：") + trimmed(horse.sire()));
    add(L::dam, u8("母：") + trimmed(horse.dam()));
    add(L::damSire, u8("母父：") + trimmed(horse.damSire()));
    add(L::damDam, u8("母母：") + trimmed(horse.damDam()));
    add(L::style, u8("連対脚質：逃") + styleCount(0) + u8(" 先") + styleCount(1) + u8(" 差") + styleCount(2) + u8(" 追")
                      + styleCount(3));
}

// Builds the table row of one past run, where a higher run number lies further back. Cells whose
// fields fail their check stay empty.
HorseDetailRun runRow(const HorseRecord& horse, int run)
{
    namespace C = runcolumn;
    HorseDetailRun row;
    row.run = run;
    row.cells[C::RowHeader] = QString::number(run) + u8("走前");
    const PastRunBlock r = horse.pastRun(run);
    const QString venue = venueName(r.venueCode());
    // An unknown venue means there is no such run: the row keeps only its number and header, and
    // the unset link tells makeHorseDetail to plot no point.
    if (venue == u8("不明"))
        return row;

    const QString date = r.date();
    row.cells[C::DateVenue] = venue;
    // A date that is not eight digits is left out and the venue stands alone.
    if (date.size() == 8 && isDigits(date))
        row.cells[C::DateVenue] += date.mid(2, 2) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);
    const QString raceName = shortNameHalf(trimmed(r.raceName()));
    row.cells[C::Race] = raceName;
    const QString condition = raceClassLabel(r.classCode(), r.gradeCode());
    row.cells[C::Condition] = condition == u8("0万") ? QString() : condition;
    row.cells[C::Distance] = surfaceName(r.jumpFlag(), r.turfFlag()) + QString::number(toIntOrZero(r.distance())) + u'M'
                             + goingName(r.goingCode());
    const QString minutes = r.timeMinutes();
    const QString seconds = r.timeSeconds();
    const QString tenths = r.timeTenths();
    // All three parts must be complete, as in 1, 34 and 5 for "1.34.5". The result also decides
    // below whether a margin is shown and whether the row turns grey.
    const bool hasTime = minutes.size() == 1 && seconds.size() == 2 && tenths.size() == 1 && isDigits(minutes)
                         && isDigits(seconds) && isDigits(tenths);
    if (hasTime)
        row.cells[C::Time] = minutes + u'.' + seconds + u'.' + tenths;
    row.cells[C::Runners] = countCell(toIntOrZero(r.runners()), "頭");
    row.cells[C::Popularity] = popularityCell(toIntOrZero(r.popularity()));
    const int finish = toIntOrZero(r.finishShown());
    row.cells[C::Finish] = finishCell(finish);
    const QString first = splitText(r.first600());
    const QString last = splitText(r.last600());
    // The hyphen belongs to the first split, so a run with only the last one shows "35.2" without
    // a leading dash.
    row.cells[C::PaceSplits] = paceMark(r.paceCode()) + (first.isEmpty() ? QString() : first + u'-') + last;
    row.cells[C::Passing] = passingOrderText(horse, run);
    row.cells[C::Jockey] = trimmed(r.jockey());
    const QString weight = r.weightCarried();
    // Three digits are tenths of a kilogram: "550" shows as 55.0 after the handicap mark.
    if (weight.size() == 3 && isDigits(weight))
        row.cells[C::Weight] = handicapMark(r.weightRuleCode()) + weight.left(2) + u'.' + weight.mid(2);
    const QString body = trimmed(r.bodyWeight());
    if (isDigits(body))
        row.cells[C::BodyWeight] = body + u8("kg");
    row.cells[C::HorseNumber] = countCell(toIntOrZero(r.horseNumber()), "番");
    if (hasTime) {
        int difference = toIntOrZero(r.timeDifference());
        // The value 998 is shown as no difference instead of 99.8.
        if (difference == 998)
            difference = 0;
        const double seconds = difference / 10.0;
        // A winner's margin is negated: a difference of 5 gives -0.5 for first place and 0.5 for
        // any other.
        row.cells[C::Margin] = formatOneDecimal(finish == 1 ? -seconds : seconds);
    }
    row.cells[C::Opponent] = trimmed(r.opponentName());

    row.winner = row.cells[C::Finish] == u8(" 1着");
    // The first match wins: a run at a venue outside JRA is blue even without a time, and a jump
    // run without a time is grey, not maroon.
    if (!isJraVenueName(venue))
        row.colour = RunRowColour::Blue;
    else if (!hasTime)
        row.colour = RunRowColour::Grey;
    else if (r.jumpFlag() == u"1")
        row.colour = RunRowColour::Maroon;

    HorseDetailRaceLink link;
    // The path takes the year from the raw date field, which is not checked here; every run with a
    // known venue gets a link.
    link.path = QStringLiteral("race/") + date.left(4) + standardVenueCode(r.venueCode()) + r.meetingDayRace() + u'/';
    link.text = raceName.isEmpty() ? u8("平場") : raceName;
    row.link = link;
    return row;
}

}  // namespace

const char* runRowColourName(RunRowColour colour)
{
    // With no default label, compilers can warn when a new colour is added but not handled.
    switch (colour) {
    case RunRowColour::Blue: return "blue";
    case RunRowColour::Grey: return "grey";
    case RunRowColour::Maroon: return "maroon";
    case RunRowColour::Normal: break;
    }
    return nullptr;
}

// The drawing counterpart of runRowColourName; a new colour needs a case in both.
RgbColour runRowRgb(RunRowColour colour)
{
    switch (colour) {
    case RunRowColour::Blue: return {0, 0, 255};
    case RunRowColour::Grey: return {128, 128, 128};
    case RunRowColour::Maroon: return {128, 0, 0};
    case RunRowColour::Normal: break;
    }
    return {0, 0, 0};
}

const std::array<QString, kRunTableColumnCount>& runTableHeaders()
{
    // Built once on the first call, so the returned reference stays valid. The texts must follow
    // the runcolumn order, because the cells are indexed by it.
    static const std::array<QString, kRunTableColumnCount> headers = {
        QString(),  u8("開催日"), u8("レース"), u8("条件"),         u8("距離"),     u8("タイム"),
        u8("頭"),   u8("人"),     u8("着"),     u8("ペース/前後F"), u8("通過順位"), u8("騎手"),
        u8("斤量"), u8("体重"),   u8("馬番"),   u8("着差"),         u8("1(2)着馬"),
    };
    return headers;
}

CellAlignment runTableAlignment(int column)
{
    if (column == runcolumn::RowHeader)
        return CellAlignment::Centre;
    // These ranges depend on the enum order: a column inserted between Time and Passing, or
    // between Weight and Margin, becomes right-aligned too. Jockey lies between the two ranges and
    // stays left.
    if ((column >= runcolumn::Time && column <= runcolumn::Passing)
        || (column >= runcolumn::Weight && column <= runcolumn::Margin))
        return CellAlignment::Right;
    return CellAlignment::Left;
}

QString HorseDetail::label(const char* name) const
{
    // Compares the characters and not the pointers, so a name built at run time is found as well.
    for (const HorseDetailLabel& l : labels)
        if (qstrcmp(l.name, name) == 0)
            return l.text;
    return QString();
}

int coatPictureOf(const QString& coatText)
{
    // The position in this list plus one is the picture number, so entries must not be reordered.
    // The third is "鹿毛", whose picture also serves as the fallback.
    static const std::array<const char*, 11> coats = {"栗毛", "栃栗毛", "鹿毛",   "黒鹿毛", "青鹿毛", "青毛",
                                                      "芦毛", "栗粕毛", "鹿粕毛", "青粕毛", "白毛"};
    for (int i = 0; i < static_cast<int>(coats.size()); ++i)
        if (coatText == u8(coats[static_cast<std::size_t>(i)]))
            return i + 1;
    return 3;
}

// Each range spans 150 units and slides down with the class, so charts of different classes keep
// the same scale until points widen them. The text must match exactly; an unlisted class gets the
// lowest range.
std::pair<int, int> chartRangeOf(const QString& classText)
{
    const auto is = [&](std::initializer_list<const char*> texts) {
        return std::any_of(texts.begin(), texts.end(), [&](const char* t) { return classText == u8(t); });
    };
    if (is({"G1", "Jpn(G1)"}))
        return {0, 150};
    if (is({"G2", "G3", "Jpn(G2)", "Jpn(G3)"}))
        return {-10, 140};
    if (is({"オープン"}))
        return {-15, 135};
    if (is({"1500万"}))
        return {-20, 130};
    if (is({"1000万", "900万"}))
        return {-25, 125};
    if (is({"500万"}))
        return {-30, 120};
    return {-40, 110};
}

QString prizeText(long long yen)
{
    // Integer division drops the rest: 123456789 gives "12345".
    return QString::number(yen / 10000);
}

std::optional<HorseDetail> makeHorseDetail(const RaceDayStore& store, const RaceEvaluation& evaluation, int horseNumber)
{
    const int raceIndex = evaluation.raceIndex;
    // The index comes from the evaluation but is used on the store, so both must describe the same
    // race day. It is checked before the runner count is asked for.
    if (!store.isRaceIndexValid(raceIndex))
        return std::nullopt;
    const int runners = store.runnerCount(raceIndex);
    if (horseNumber < 1 || horseNumber > runners)
        return std::nullopt;
    const int k = horseNumber - 1;
    const HorseRecord horse = store.horse(store.firstRunner(raceIndex) + k);
    // The evaluation may have fewer rows than the race has runners; a null pp then leaves the
    // chart without points while the rest is still filled.
    const PastPerformanceRow* pp = k < evaluation.pastPerformance.size() ? &evaluation.pastPerformance.at(k) : nullptr;

    HorseDetail d;
    d.horseNumber = horseNumber;
    for (int h = 0; h < runners; ++h) {
        // The evaluation's name is preferred, and the store supplies it for a runner without a
        // row.
        const QString name = h < evaluation.pastPerformance.size()
                                 ? evaluation.pastPerformance.at(h).horseName
                                 : trimmed(store.horse(store.firstRunner(raceIndex) + h).horseName());
        d.horses << QString::number(h + 1).rightJustified(2, u' ') + u' ' + name;
    }

    const QString profileText = k < evaluation.runnerProfileTexts.size() ? evaluation.runnerProfileTexts.at(k)
                                                                         : QString();
    // The coat is cut out by byte position, so the text goes back to Shift-JIS first; six bytes
    // hold three full-width characters, the longest coat names listed. The untrimmed text is
    // needed here, as trimming could shift the position.
    const QByteArray profileBytes = sjis::encodeKnown(profileText);
    d.coatPicture = coatPictureOf(trimmed(sjis::fieldText(profileBytes, 7, 6)));

    const Today today = todayOf(store, raceIndex);
    fillLabels(d, horse, trimmed(profileText));
    fillRecords(d, horse, today);

    // The chart: the range of the class, widened to the next ten beyond any point that
    // falls outside it so that every point stays visible.
    d.chart.title = u8("近5走におけるQV値の推移");
    std::tie(d.chart.min, d.chart.max) = chartRangeOf(store.race(raceIndex).classText);
    for (int run = 1; run <= kPastRunCount; ++run) {
        HorseDetailRun row = runRow(horse, run);
        // A point needs an evaluated row, an existing run and a numeric index; otherwise the run
        // is simply missing from the chart.
        if (pp && row.link) {
            int index = 0;
            if (parseInt(pp->indexText[static_cast<std::size_t>(run - 1)], &index)) {
                d.chart.points.append({run, index, QString::number(run) + u8("走前")});
                // Rounds down to a ten. The remainder of a negative number is negative in C++, so
                // it is first brought into 0 to 9: -43 gives 7, and the minimum becomes -50.
                if (index < d.chart.min)
                    d.chart.min = index - ((index % 10) + 10) % 10;
                // Rounds up to a ten: 113 gives 120. The outer remainder keeps an exact 120 from
                // becoming 130.
                if (index > d.chart.max)
                    d.chart.max = index + (10 - ((index % 10) + 10) % 10) % 10;
            }
        }
        // Fills the table from the back, so the oldest run takes slot 0 while the points above are
        // added with run 1 first. kPastRunCount must not exceed the five slots of runs.
        d.runs[static_cast<std::size_t>(kPastRunCount - run)] = std::move(row);
    }
    return d;
}

}  // namespace corvane
