#include "analysis/PastPerformance.h"

#include "analysis/FieldText.h"
#include "racedata/RaceDayStore.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

namespace corvane {
namespace {

using fieldtext::CodeText;
using fieldtext::fieldIntOrZero;
using fieldtext::isBlankField;
using fieldtext::TextBuffer;
using layout::Field;
namespace pastRun = layout::pastRun;

const QString& absentVenue()
{
    static const QString text = QStringLiteral("不明");
    return text;
}

constexpr QStringView kLineBreak = u"\r\n";

QString cornerPositionText(const QString& code) { return passingPositionText(code, false); }
QString lastCornerPositionText(const QString& code) { return passingPositionText(code, true); }

// A decoder with the texts of the usual codes made once.
template <QString (*Decoder)(const QString&)>
const fieldtext::CodeCache& cached()
{
    static const fieldtext::CodeCache cache(Decoder);
    return cache;
}

// A run's venue: venueName of its code, whether that is one of the JRA racecourses
// and whether it is the absent run's "不明".
struct Venue {
    QString name;
    bool jra = false;
    bool absent = false;
};

Venue venueOfName(QString name)
{
    Venue v;
    v.jra = isJraVenueName(name);
    v.absent = name == absentVenue();
    v.name = std::move(name);
    return v;
}

// Venue of a code, made once for the usual codes; another code's is made in other.
const Venue& venueOf(QByteArrayView code, Venue& other)
{
    static fieldtext::PermanentTexts names;
    static const std::array<Venue, fieldtext::CodeCache::kKeys> venues = [] {
        std::array<Venue, fieldtext::CodeCache::kKeys> v;
        for (int k = 0; k < fieldtext::CodeCache::kKeys; ++k) {
            v[static_cast<std::size_t>(k)] = venueOfName(
                names.keep(venueName(CodeText(fieldtext::CodeCache::codeOfKey(k)).text())));
        }
        return v;
    }();
    const int k = fieldtext::CodeCache::keyOf(code);
    if (k >= 0)
        return venues[static_cast<std::size_t>(k)];
    other = venueOfName(venueName(CodeText(code).text()));
    return other;
}

// surfaceName of a run's jump flag and turf flag: the flag "1" decides.
const QString& surfaceOf(QByteArrayView jumpFlag, QByteArrayView turfFlag)
{
    static fieldtext::PermanentTexts names;
    static const QString jump = names.keep(surfaceName(QStringLiteral("1"), QString()));
    static const QString turf = names.keep(surfaceName(QString(), QStringLiteral("1")));
    static const QString dirt = names.keep(surfaceName(QString(), QString()));
    if (fieldtext::isByte(jumpFlag, '1'))
        return jump;
    return fieldtext::isByte(turfFlag, '1') ? turf : dirt;
}

// One past run of a horse line, read straight from the line's bytes; the fields are
// those of layout::pastRun.
class RunView {
public:
    RunView(const QByteArray& horseLine, int run) : fields_(horseLine, layout::horse::pastRuns.offset(run - 1)) {}
    Q_ALWAYS_INLINE QByteArrayView raw(Field f) const { return fields_.raw(f); }
    Q_ALWAYS_INLINE int number(Field f) const { return fieldIntOrZero(raw(f)); }
    Q_ALWAYS_INLINE bool isBlank(Field f) const { return isBlankField(raw(f)); }
    Q_ALWAYS_INLINE void put(TextBuffer& t, Field f) const { t.putField(raw(f)); }
    // Two fields joined by ".": ss.t of the 600 m times, YY.MM of the date.
    Q_ALWAYS_INLINE void putJoined(TextBuffer& t, Field f, Field f2) const
    {
        put(t, f);
        t.putAscii('.');
        put(t, f2);
    }
    // The date (YYYYMMDD) as YY.MM.DD.
    void putShortDate(TextBuffer& t) const
    {
        putJoined(t, pastRun::date.part(3, 2), pastRun::date.part(5, 2));
        t.putAscii('.');
        put(t, pastRun::date.part(7, 2));
    }
    bool hasShortDate(QStringView yyMmDd) const
    {
        TextBuffer t;
        putShortDate(t);
        return t.view() == yyMmDd;
    }
    Venue venue() const
    {
        Venue other;
        return venueOf(raw(pastRun::venueCode), other);
    }
    const Venue& venue(Venue& other) const { return venueOf(raw(pastRun::venueCode), other); }
    const QString& surface() const { return surfaceOf(raw(pastRun::jumpFlag), raw(pastRun::turfFlag)); }
    int distance() const { return number(pastRun::distance); }
    int finish() const { return number(pastRun::finishShown); }

private:
    fieldtext::FieldReader fields_;  // the run's block of layout::horse::pastRuns
};

void putRaceLabel(TextBuffer& t, const RunView& r, const Venue& venue)
{
    const QByteArrayView code = r.raw(pastRun::classCode);
    QStringView named;  // the class as a name ("新馬", a grade label, ...)
    QString grade;
    int amount = 0;     // the class as a prize amount (first four digits); 0 for a named class, and 0 shows as nothing
    switch (const int digits = fieldtext::digits(code, pastRun::classCode.len); digits) {
    case 1:
        named = u"新馬";
        break;
    case 2:
        named = u"未出走";
        break;
    case 3:
        named = u"未勝利";
        break;
    case 4:
        grade = cached<gradeLabel>()(r.raw(pastRun::gradeCode));
        named = grade;
        break;
    default:
        // Five digits: the first four; anything else as its first four bytes read.
        amount = digits >= 0 ? digits / 10 : fieldIntOrZero(code.first(qMin<qsizetype>(4, code.size())));
        break;
    }
    if (!r.isBlank(pastRun::shortRaceName)) {
        r.put(t, pastRun::shortRaceName);
        if (!venue.jra)
            return;
        if (amount != 0)
            t.putNumber(amount);
        else
            t.put(named);
        return;
    }
    if (amount == 0) {
        t.put(named);
    } else if (amount > 99) {
        t.putNumber(amount);
        t.put(QStringView(u"万下"));
    }
}

// The passing order from the bytes of the run's passingOrder field: corners 1 to 3, the
// last corner and the course position.
void putPassingOrder(TextBuffer& t, QByteArrayView bytes)
{
    const fieldtext::FieldReader b(bytes);
    constexpr Field corner = pastRun::corner.within(pastRun::passingOrder);
    for (int c = 0; c < 3; ++c)
        cached<cornerPositionText>().putInto(t, b.raw(corner.nth(c)));
    cached<lastCornerPositionText>().putInto(t, b.raw(corner.nth(3)));
    cached<coursePositionName>().putInto(t, b.raw(pastRun::coursePosition.within(pastRun::passingOrder)));
}

void putTimeDifference(TextBuffer& t, const RunView& r, int finish)
{
    if (r.isBlank(pastRun::timeDifference))
        return;
    const int tenths = r.number(pastRun::timeDifference);
    if (tenths == 998)  // not applicable
        return;
    t.putTenths(finish == 1 ? -tenths : tenths);  // a winner's margin shows as -0.3
}

QString summary(const RunView& r, const Venue& venue, const QString& surface, int distance,
                const QString& passingOrder)
{
    const int finish = r.finish();
    TextBuffer t;

    // 1: venue, date, label, runners, finishing position
    t.put(QStringView(venue.name));
    r.putShortDate(t);
    t.putAscii(' ');
    putRaceLabel(t, r, venue);
    t.putAscii(' ');
    t.putNumber(r.number(pastRun::runners));
    t.put(QStringView(u"頭 "));
    if (finish == 0)
        t.put(QStringView(u"--"));
    else
        t.putNumber(finish);
    t.put(u'着');
    t.put(kLineBreak);

    // 2: surface, distance, going, time, jockey, handicap mark, weight carried
    t.put(QStringView(surface));
    t.putNumber(distance);
    t.putAscii('M');
    cached<goingName>().putInto(t, r.raw(pastRun::goingCode));
    t.putAscii(' ');
    if (!r.isBlank(pastRun::time)) {
        r.putJoined(t, pastRun::timeMinutes, pastRun::timeSeconds);
        t.putAscii('.');
        r.put(t, pastRun::timeTenths);
    }
    t.putAscii(' ');
    t.putTrimmedField(r.raw(pastRun::jockey));
    cached<handicapMark>().putInto(t, r.raw(pastRun::weightRuleCode));
    r.putJoined(t, pastRun::weightCarried.part(1, 2), pastRun::weightCarried.part(3, 1));
    t.put(kLineBreak);

    // 3: pace, first and last 600 m, passing order
    cached<paceMark>().putInto(t, r.raw(pastRun::paceCode));
    if (!r.isBlank(pastRun::first600)) {
        r.putJoined(t, pastRun::first600.part(1, 2), pastRun::first600.part(3, 1));
        t.putAscii('-');
    }
    if (!r.isBlank(pastRun::last600))
        r.putJoined(t, pastRun::last600.part(1, 2), pastRun::last600.part(3, 1));
    t.putAscii(' ');
    t.put(QStringView(passingOrder));
    t.put(kLineBreak);

    // 4: opponent and time difference, body weight, horse number, popularity
    t.putTrimmedField(r.raw(pastRun::opponentName));
    putTimeDifference(t, r, finish);
    t.putAscii(' ');
    if (!r.isBlank(pastRun::bodyWeight)) {
        r.put(t, pastRun::bodyWeight);
        t.putAscii('k');
    }
    t.putAscii(' ');
    if (const int number = r.number(pastRun::horseNumber); number != 0) {
        t.putNumber(number);
        t.put(QStringView(u"ｹﾞ"));
    }
    t.putAscii(' ');
    if (const int popularity = r.number(pastRun::popularity); popularity != 0) {
        t.putNumber(popularity);
        t.put(u'人');
    }
    return t.toString();
}

QString composePassingOrderText(const RunView& r)
{
    const QByteArrayView bytes = r.raw(pastRun::passingOrder);
    if (bytes.size() == pastRun::passingOrder.len && isBlankField(bytes)) {
        // An absent run's: every blank position, the same text for every such run.
        static const QString blank = [] {
            static constexpr char kBlanks[] = "         ";
            static_assert(sizeof kBlanks - 1 == pastRun::passingOrder.len);
            TextBuffer t;
            putPassingOrder(t, kBlanks);
            return t.toString();
        }();
        return blank;
    }
    TextBuffer t;
    putPassingOrder(t, bytes);
    return t.toString();
}

// QDate(year, month, day) for the parts of a date field: year 0 … 9999, month and day
// 0 … 99 (invalid where QDate is: year 0, month or day out of range), without the
// calendar's general conversion.
QDate dateOfParts(int year, int month, int day)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year <= 0 || year > 9999 || month < 1 || month > 12 || day < 1)
        return QDate();
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (day > kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0))
        return QDate();
    // The Julian day number of the proleptic Gregorian date.
    const int a = (14 - month) / 12;
    const qint64 y = qint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

QDate runDateOf(const RunView& r, const QDate& today)
{
    const QByteArrayView d = r.raw(pastRun::date);
    if (d.size() != 8)
        return today;
    int digits[8];
    bool allDigits = true;
    for (int i = 0; i < 8 && allDigits; ++i) {
        digits[i] = d[i] - '0';
        allDigits = d[i] >= '0' && d[i] <= '9';
    }
    QDate date;
    if (allDigits) {  // the usual YYYYMMDD
        date = dateOfParts(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                           digits[6] * 10 + digits[7]);
    } else {
        if (d.contains(' '))
            return today;
        date = QDate(fieldIntOrZero(d.sliced(0, 4)), fieldIntOrZero(d.sliced(4, 2)), fieldIntOrZero(d.sliced(6, 2)));
    }
    return date.isValid() ? date : today;
}

int yyyymmdd(const QDate& d)
{
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

// Digits only (the date parts of raceDateText); -1 otherwise.
int digitsValue(QStringView s)
{
    if (s.isEmpty())
        return -1;
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Trimmed, as a view.
QStringView trimmedView(QStringView s)
{
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

// sjis::leftBytes as a view: the longest prefix at most maxBytes wide.
QStringView leftBytesView(const QString& text, int maxBytes)
{
    qsizetype n = 0;
    int width = 0;
    while (n < text.size()) {
        const int w = sjis::charWidth(text.at(n));
        if (width + w > maxBytes)
            break;
        width += w;
        ++n;
    }
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;  // never half of a surrogate pair
    return QStringView(text).first(n);
}

// A running-style count of the profile: a whole number in the data, or ConversionError.
int runningStyleCount(const HorseRecord& horse, const fieldtext::FieldReader& fields, Field f)
{
    int v = 0;
    if (fieldtext::parseFieldInt(fields.raw(f), &v))
        return v;
    return strToInt(horse.text(f));  // raises the conversion error with the field's text
}

}  // namespace

bool PastPerformanceRow::isRunPresent(int slot) const
{
    const QString& v = venue.at(static_cast<std::size_t>(slot));
    return !v.isEmpty() && v != absentVenue();
}

PastPerformanceContext makePastPerformanceContext(const RaceDayStore& store, int raceIndex, const CommentIndex* comments,
                              const QDateTime& now)
{
    PastPerformanceContext c;
    if (raceIndex >= 0 && raceIndex < store.races.size()) {
        const RaceTexts& t = store.race(raceIndex);
        c.titleLine2 = t.titleLine2;
        c.surfaceText = t.surfaceText;
        c.raceDateText = t.raceDateText;
    }
    c.comments = comments;
    c.now = now;
    return c;
}

PastPerformanceRow makePastPerformanceRow(const QByteArray& horseLine, const QByteArray& entryLine, const PastPerformanceContext& context)
{
    PastPerformanceRow row;
    makePastPerformanceRow(row, horseLine, entryLine, context);
    return row;
}

void makePastPerformanceRow(PastPerformanceRow& row, const QByteArray& horseLine, const QByteArray& entryLine, const PastPerformanceContext& context)
{
    const HorseRecord horse(horseLine);
    const EntryRecord entry(entryLine);
    row.horseCode = fieldIntOrZero(horse.raw(layout::horse::horseCode));
    row.horseName = sjis::decode(fieldtext::trimmedField(horse.raw(layout::horse::horseName)));
    row.bracket = fieldIntOrZero(entry.raw(layout::entry::bracket));
    row.raceDate = raceDateOf(context.raceDateText);
    row.profileText = horseProfileText(horse, entry, context.titleLine2, context.surfaceText);

    // The comment file counts only while the database is not connected. Its comment is
    // read and made into the hint text at the first run of the comment's date.
    qsizetype commentLine = -1;
    TextBuffer commentDate;
    QString fileCommentText;
    if (!context.storedComments && context.comments) {
        commentLine = context.comments->lineOf(row.horseName);
        if (commentLine >= 0)
            context.comments->putDateText(commentLine, commentDate);
    }

    const QDate today = context.now.date();
    for (int run = 1; run <= kPastRunCount; ++run) {
        const std::size_t slot = static_cast<std::size_t>(run - 1);
        const RunView r(horseLine, run);
        Venue otherVenue;
        const Venue& venue = r.venue(otherVenue);
        row.venue[slot] = venue.name;
        row.surface[slot] = r.surface();
        row.distance[slot] = r.distance();
        row.first600[slot] = r.number(pastRun::first600);
        row.passingOrder[slot] = composePassingOrderText(r);
        row.runDate[slot] = runDateOf(r, today);
        if (venue.absent)
            continue;

        row.runSummary[slot] = summary(r, venue, row.surface[slot], row.distance[slot], row.passingOrder[slot]);
        if (context.storedComments) {
            const std::optional<QStringList> rows = context.storedComments(row.horseCode, yyyymmdd(row.runDate[slot]));
            if (!rows) {
                if (context.showMessage)
                    context.showMessage(QString::fromLatin1(kCommentQueryErrorMessage));
            } else if (rows->size() == 1) {
                row.runComment[slot] = rows->first();
            }
        } else if (commentLine >= 0 && r.hasShortDate(commentDate.view())) {
            if (fileCommentText.isEmpty())
                fileCommentText = context.comments->hintTextAt(commentLine);
            row.runComment[slot] = fileCommentText;
        }
    }
}

QString runSummary(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    return summary(r, r.venue(), r.surface(), r.distance(), composePassingOrderText(r));
}

QString raceLabel(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    TextBuffer t;
    putRaceLabel(t, r, r.venue());
    return t.toString();
}

QString passingOrderText(const HorseRecord& horse, int run)
{
    return composePassingOrderText(RunView(horse.line(), run));
}

QString timeDifferenceText(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    TextBuffer t;
    putTimeDifference(t, r, r.finish());
    return t.toString();
}

QDate runDate(const HorseRecord& horse, int run, const QDateTime& now)
{
    return runDateOf(RunView(horse.line(), run), now.date());
}

QDate raceDateOf(const QString& raceDateText)
{
    const QStringView t(raceDateText);
    if (t.size() < 10)
        return QDate();
    const int year = digitsValue(t.sliced(0, 4));
    const int month = digitsValue(t.sliced(5, 2));
    const int day = digitsValue(t.sliced(8, 2));
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return dateOfParts(year, month, day);  // four and two digits
}

QString horseProfileText(const HorseRecord& horse, const EntryRecord& entry, const QString& titleLine2,
                         const QString& surfaceText)
{
    const fieldtext::FieldReader h(horse.line());
    const fieldtext::FieldReader e(entry.line());
    TextBuffer t;

    // 1: sex and age, coat colour, top-two finishes by running style
    cached<sexName>().putInto(t, e.raw(layout::entry::sexCode));
    t.putNumber(fieldIntOrZero(e.raw(layout::entry::age)));
    t.put(QStringView(u"歳　"));
    cached<coatColourName>().putInto(t, h.raw(layout::horse::coatColourCode));
    t.put(QStringView(u"　連対脚質：逃"));
    t.putNumber(runningStyleCount(horse, h, layout::horse::topTwoByStyle.nth(0)));
    t.put(QStringView(u" 先"));
    t.putNumber(runningStyleCount(horse, h, layout::horse::topTwoByStyle.nth(1)));
    t.put(QStringView(u" 差"));
    t.putNumber(runningStyleCount(horse, h, layout::horse::topTwoByStyle.nth(2)));
    t.put(QStringView(u" 追"));
    t.putNumber(runningStyleCount(horse, h, layout::horse::topTwoByStyle.nth(3)));
    t.put(kLineBreak);

    // 2: owner, trainer and stable mark
    t.put(QStringView(u"馬主："));
    t.putTrimmedField(h.raw(layout::horse::owner));
    t.put(QStringView(u"　調教師："));
    t.putTrimmedField(h.raw(layout::horse::trainer));
    t.put(trimmedView(cached<stableMark>()(h.raw(layout::horse::stableCode))));
    t.put(kLineBreak);

    // 3: sire and dam
    t.put(QStringView(u"父："));
    t.putTrimmedField(h.raw(layout::horse::sire));
    t.put(QStringView(u"　母："));
    t.putTrimmedField(h.raw(layout::horse::dam));
    t.put(kLineBreak);

    // 4: dam's sire, dam's dam as it stands and the record at today's course and
    // surface, the whole trimmed (it begins with "母父：", so only its end can change)
    const qsizetype line4 = t.size();
    t.put(QStringView(u"母父："));
    t.putTrimmedField(h.raw(layout::horse::damSire));
    t.put(QStringView(u"　母母："));
    t.putField(h.raw(layout::horse::damDam));
    if (!isBlankField(e.raw(layout::entry::courseWins))) {
        t.put(kLineBreak);
        t.put(leftBytesView(titleLine2, 4));
        t.put(QStringView(surfaceText));
        t.putAscii('(');
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                t.putAscii('.');
            t.putNumber(fieldIntOrZero(e.raw(layout::entry::courseWins.nth(i))));  // wins, seconds, thirds, unplaced
        }
        t.putAscii(')');
    }
    t.trimEnd(line4);
    return t.toString();
}

}  // namespace corvane
