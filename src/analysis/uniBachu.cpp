/*
 * Turns the fixed-position bytes of a horse line and an entry line into one row: a profile text
 * and, for each past run, its figures, a four-line summary and a comment. pMakeBachu walks the
 * runs, reads each through a RunView and passes the values it has decoded on to summary. The put
 * helpers append to a shared TextBuffer, and the public single-text functions use the same
 * helpers, so both give the same formatting. Run numbers count from 1, the row's arrays from 0.
 * Comments come either from the stored-comment callback or from the comment index, never from
 * both.
 */
#include "analysis/uniBachu.h"

#include "analysis/BachuFieldText.h"
#include "racedata/RaceDayStore.h"
#include "racedata/SjisCodec.h"
#include "racedata/TextHelpers.h"
#include "racedata/WuxHen.h"

namespace corvane {
namespace {

using bachu::CodeText;
using bachu::FieldIntOrZero;
using bachu::IsBlankField;
using bachu::TextBuffer;

// A venue name equal to this text marks a slot without a run; pMakeBachu and isRunPresent both
// compare with it.
const QString& absentVenue()
{
    static const QString text = QStringLiteral("不明");
    return text;
}

constexpr QStringView kLineBreak = u"\r\n";

// The cache takes a decoder with the code as its only argument, so the last-corner flag is fixed
// by these two wrappers.
QString cornerPositionText(const QString& code) { return PassingPositionText(code, false); }
QString lastCornerPositionText(const QString& code) { return PassingPositionText(code, true); }

// A decoder with the texts of the usual codes made once.
template <QString (*Decoder)(const QString&)>
const bachu::CodeCache& cached()
{
    // Each decoder makes its own instance of this template and so has its own static cache, built
    // on first use.
    static const bachu::CodeCache cache(Decoder);
    return cache;
}

// One past run of a horse line, read straight from the line's bytes.
class RunView {
public:
    // Positions are relative to the run's block and count from 1. For run 1 the offset is 1064, so
    // its first field starts at position 1065 of the line; each later run lies one block length
    // further on. The line is held by reference and must outlive the view and the fields taken
    // from it.
    RunView(const QByteArray& horseLine, int run)
        : line_(horseLine), offset_(1064 + PastRunBlock::kLength * (run - 1)) {}
    QByteArrayView raw(int pos, int len) const { return sjis::field(line_, offset_ + pos, len); }
    int number(int pos, int len) const { return FieldIntOrZero(raw(pos, len)); }
    bool isBlank(int pos, int len) const { return IsBlankField(raw(pos, len)); }
    void put(TextBuffer& t, int pos, int len) const { t.putField(raw(pos, len)); }
    // Two fields joined by ".": ss.t of the 600 m times, YY.MM of the date.
    void putJoined(TextBuffer& t, int pos, int len, int pos2, int len2) const
    {
        put(t, pos, len);
        t.putAscii('.');
        put(t, pos2, len2);
    }
    // The date as YY.MM.DD.
    void putShortDate(TextBuffer& t) const
    {
        // The date field starts at 13 with a four-digit year, so starting at 15 drops the century:
        // 20240512 becomes 24.05.12.
        putJoined(t, 15, 2, 17, 2);
        t.putAscii('.');
        put(t, 19, 2);
    }
    bool hasShortDate(const QString& yyMmDd) const
    {
        // The comparison is made on the formatted text, so the given date must have exactly the
        // form YY.MM.DD.
        TextBuffer t;
        putShortDate(t);
        return t.view() == QStringView(yyMmDd);
    }
    QString venue() const { return cached<VenueName>()(raw(1, 2)); }
    QString surface() const { return SurfaceName(CodeText(raw(26, 1)).text(), CodeText(raw(116, 1)).text()); }
    int distance() const { return number(120, 4); }
    int finish() const { return number(367, 2); }

private:
    const QByteArray& line_;
    int offset_;
};

// Appends the short race name followed by the class, or the class alone when there is no short
// name. The class is either a name or an amount, and the code decides which.
void putRaceLabel(TextBuffer& t, const RunView& r, const QString& venue)
{
    const QByteArrayView code = r.raw(101, 5);
    QStringView named;  // the class as a name ("新馬", a grade label, ...)
    QString grade;
    int amount = 0;     // the class as a prize amount (first four digits); 0 for a named class, and 0 shows as nothing
    if (code == "00001") {
        named = u"新馬";
    } else if (code == "00002") {
        named = u"未出走";
    } else if (code == "00003") {
        named = u"未勝利";
    } else if (code == "00004") {
        grade = cached<GradeLabel>()(r.raw(74, 1));
        named = grade;
    } else {
        // Code 05000 gives the digits 0500 and the amount 500. The qMin keeps first() within the
        // field when a line is cut short.
        amount = FieldIntOrZero(code.first(qMin<qsizetype>(4, code.size())));
    }
    if (!r.isBlank(60, 6)) {
        r.put(t, 60, 6);  // the short name
        // For venues outside JRA the short name stands alone, without a class.
        if (!IsJraVenueName(venue))
            return;
        if (amount != 0)
            t.putNumber(amount);
        else
            t.put(named);
        return;
    }
    // Without a short name an amount of 500 reads "500万下". Amounts from 1 to 99 add nothing: code
    // 00100 gives 0010, that is 10, and the label stays empty.
    if (amount == 0) {
        t.put(named);
    } else if (amount > 99) {
        t.putNumber(amount);
        t.put(QStringView(u"万下"));
    }
}

void putPassingOrder(TextBuffer& t, const RunView& r)
{
    // The first three corners are two-byte fields at 391, 393 and 395. The fourth, at 397, has its
    // own decoder and is therefore outside the loop.
    for (int corner = 1; corner <= 3; ++corner)
        cached<cornerPositionText>().putInto(t, r.raw(391 + 2 * (corner - 1), 2));
    cached<lastCornerPositionText>().putInto(t, r.raw(397, 2));
    cached<CoursePositionName>().putInto(t, r.raw(399, 1));
}

void putTimeDifference(TextBuffer& t, const RunView& r, int finish)
{
    // Blank is tested before the number is read, because number() gives 0 for a blank field and
    // that would be printed as a real difference.
    if (r.isBlank(382, 3))
        return;
    const int tenths = r.number(382, 3);
    if (tenths == 998)  // not applicable
        return;
    t.putTenths(finish == 1 ? -tenths : tenths);  // a winner's margin shows as -0.3
}

// The decoded texts are parameters because pMakeBachu also stores them in the row and need not
// decode them twice. The result has four lines and no break after the last.
QString summary(const RunView& r, const QString& venue, const QString& surface, int distance,
                const QString& passingOrder)
{
    const int finish = r.finish();
    TextBuffer t;

    // 1: venue, date, label, runners, finishing position
    t.put(QStringView(venue));
    r.putShortDate(t);
    t.putAscii(' ');
    putRaceLabel(t, r, venue);
    t.putAscii(' ');
    t.putNumber(r.number(124, 2));
    t.put(QStringView(u"頭 "));
    // A finishing position of 0 means that the field holds no usable number, and it is shown as
    // dashes.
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
    cached<GoingName>().putInto(t, r.raw(130, 1));
    t.putAscii(' ');
    // The four digits are minutes, seconds and tenths: 1345 becomes 1.34.5.
    if (!r.isBlank(375, 4)) {
        r.putJoined(t, 375, 1, 376, 2);
        t.putAscii('.');
        r.put(t, 378, 1);
    }
    // Separators are written even when the field before them is blank, so a missing time leaves
    // two spaces in a row.
    t.putAscii(' ');
    t.putTrimmedField(r.raw(292, 6));
    cached<HandicapMark>().putInto(t, r.raw(75, 2));
    r.putJoined(t, 243, 2, 245, 1);
    t.put(kLineBreak);

    // 3: pace, first and last 600 m, passing order
    cached<PaceMark>().putInto(t, r.raw(128, 1));
    // The hyphen belongs to the first value: 353 and 347 give 35.3-34.7, while a blank first value
    // leaves 34.7 alone.
    if (!r.isBlank(385, 3)) {
        r.putJoined(t, 385, 2, 387, 1);
        t.putAscii('-');
    }
    if (!r.isBlank(388, 3))
        r.putJoined(t, 388, 2, 390, 1);
    t.putAscii(' ');
    t.put(QStringView(passingOrder));
    t.put(kLineBreak);

    // 4: opponent and time difference, body weight, horse number, popularity
    t.putTrimmedField(r.raw(517, 30));
    putTimeDifference(t, r, finish);
    t.putAscii(' ');
    if (!r.isBlank(246, 3)) {
        r.put(t, 246, 3);
        t.putAscii('k');
    }
    t.putAscii(' ');
    // A horse number of 0, which a blank field also gives, is left out together with its unit;
    // popularity below works the same way.
    if (const int number = r.number(153, 2); number != 0) {
        t.putNumber(number);
        t.put(QStringView(u"ｹﾞ"));
    }
    t.putAscii(' ');
    if (const int popularity = r.number(360, 2); popularity != 0) {
        t.putNumber(popularity);
        t.put(u'人');
    }
    return t.toString();
}

QString passingOrderText(const RunView& r)
{
    TextBuffer t;
    putPassingOrder(t, r);
    return t.toString();
}

QDate runDate(const RunView& r, const QDate& today)
{
    const QByteArrayView d = r.raw(13, 8);
    // The length is checked before the field is cut up, and a single space is enough to reject a
    // partly filled date. Such dates, and impossible ones such as 20240230, are replaced by today.
    if (d.size() != 8 || d.contains(' '))
        return today;
    const QDate date(FieldIntOrZero(d.sliced(0, 4)), FieldIntOrZero(d.sliced(4, 2)), FieldIntOrZero(d.sliced(6, 2)));
    return date.isValid() ? date : today;
}

int yyyymmdd(const QDate& d)
{
    // 12 May 2024 becomes 20240000 + 500 + 12 = 20240512; an invalid date becomes 0.
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

// Digits only (the date parts of RaceDateText); -1 otherwise.
int digitsValue(QStringView s)
{
    // Since digits never give a negative value, -1 is free to mean "not a number". The callers
    // pass at most four digits, so the sum cannot overflow.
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
    // Everything up to U+0020 is cut, control characters included; the full-width space U+3000
    // stays.
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

// sjis::leftBytes as a view: the longest prefix at most maxBytes wide.
QStringView leftBytesView(const QString& text, int maxBytes)
{
    // Widths are counted as Shift_JIS bytes. With a limit of 4, "東京11R" stops after two
    // characters: they use up 4 bytes and the next digit would make 5. The result points into
    // text, which must outlive it.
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
int runningStyleCount(const HorseRecord& horse, int pos)
{
    // Unlike the other numbers here, an unreadable count does not become 0. The error leaves
    // through HorseProfileText and pMakeBachu, so no row is returned.
    int v = 0;
    if (bachu::ParseFieldInt(horse.raw(pos, 2), &v))
        return v;
    return StrToInt(horse.text(pos, 2));  // raises the conversion error with the field's text
}

}  // namespace

bool TBachu::isRunPresent(int slot) const
{
    // The slot counts from 0, and at() checks its range. An empty venue, as in a row not yet
    // filled, also counts as no run.
    const QString& v = venue.at(static_cast<std::size_t>(slot));
    return !v.isEmpty() && v != absentVenue();
}

BachuContext MakeBachuContext(const RaceDayStore& store, int raceIndex, const CommentIndex* comments,
                              const QDateTime& now)
{
    BachuContext c;
    // An index outside the store leaves the race texts empty, and RaceDateOf then gives an invalid
    // date. The stored-comment callback is not set here, so the comment index is used unless the
    // caller adds one.
    if (raceIndex >= 0 && raceIndex < store.Races.size()) {
        const RaceTexts& t = store.race(raceIndex);
        c.titleLine2 = t.TitleLine2;
        c.surfaceText = t.SurfaceText;
        c.raceDateText = t.RaceDateText;
    }
    c.comments = comments;
    c.now = now;
    return c;
}

TBachu pMakeBachu(const QByteArray& horseLine, const QByteArray& entryLine, const BachuContext& context)
{
    const HorseRecord horse(horseLine);
    const EntryRecord entry(entryLine);
    TBachu row;
    row.horseCode = FieldIntOrZero(horse.raw(1, 7));
    row.horseName = sjis::decode(bachu::TrimmedField(horse.raw(8, 30)));
    row.bracket = FieldIntOrZero(entry.raw(23, 1));
    row.raceDate = RaceDateOf(context.raceDateText);
    row.profileText = HorseProfileText(horse, entry, context.titleLine2, context.surfaceText);

    // The comment file counts only while the database is not connected.
    std::optional<FileComment> fileComment;
    QString fileCommentText;  // made when a run of the comment's date is found
    // The lookup is made once per horse, by its decoded name, and is skipped when stored comments
    // are available.
    if (!context.storedComments && context.comments)
        fileComment = context.comments->find(row.horseName);

    // Read once, so that all runs of the row fall back to the same day.
    const QDate today = context.now.date();
    for (int run = 1; run <= kBachuRunCount; ++run) {
        const std::size_t slot = static_cast<std::size_t>(run - 1);
        const RunView r(horseLine, run);
        const QString venue = r.venue();
        row.venue[slot] = venue;
        row.surface[slot] = r.surface();
        row.distance[slot] = r.distance();
        row.first600[slot] = r.number(385, 3);
        row.passingOrder[slot] = passingOrderText(r);
        row.runDate[slot] = runDate(r, today);
        // The figures above are filled for an absent run as well; its summary and comment stay
        // empty and no comment query is made.
        if (venue == absentVenue())
            continue;

        row.runSummary[slot] = summary(r, venue, row.surface[slot], row.distance[slot], row.passingOrder[slot]);
        if (context.storedComments) {
            // No result at all means that the query failed, which is reported for each run it
            // happens to, if a message callback is set. A comment is taken only from exactly one
            // row; none or several leave it empty.
            const std::optional<QStringList> rows = context.storedComments(row.horseCode, yyyymmdd(row.runDate[slot]));
            if (!rows) {
                if (context.showMessage)
                    context.showMessage(QString::fromLatin1(kCommentQueryErrorMessage));
            } else if (rows->size() == 1) {
                row.runComment[slot] = rows->first();
            }
        } else if (fileComment && r.hasShortDate(fileComment->dateText)) {
            // The text is built at the first matching run and reused if another run has the same
            // date.
            if (fileCommentText.isEmpty())
                fileCommentText = CommentHintText(fileComment->comment, fileComment->memo);
            row.runComment[slot] = fileCommentText;
        }
    }
    return row;
}

QString RunSummary(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    // The absent venue is not tested here, so a slot without a run also gives a text, unlike in
    // pMakeBachu.
    return summary(r, r.venue(), r.surface(), r.distance(), passingOrderText(r));
}

QString RaceLabel(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    TextBuffer t;
    putRaceLabel(t, r, r.venue());
    return t.toString();
}

QString PassingOrderText(const HorseRecord& horse, int run)
{
    return passingOrderText(RunView(horse.line(), run));
}

QString TimeDifferenceText(const HorseRecord& horse, int run)
{
    const RunView r(horse.line(), run);
    TextBuffer t;
    putTimeDifference(t, r, r.finish());
    return t.toString();
}

QDate RunDate(const HorseRecord& horse, int run, const QDateTime& now)
{
    return runDate(RunView(horse.line(), run), now.date());
}

QDate RaceDateOf(const QString& raceDateText)
{
    const QStringView t(raceDateText);
    // Ten characters are needed for the slices below: year at 0, month at 5, day at 8. The
    // characters between them are not checked, so "2024年05月12日" is read as 2024, 5 and 12.
    if (t.size() < 10)
        return QDate();
    const int year = digitsValue(t.sliced(0, 4));
    const int month = digitsValue(t.sliced(5, 2));
    const int day = digitsValue(t.sliced(8, 2));
    if (year < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

QString HorseProfileText(const HorseRecord& horse, const EntryRecord& entry, const QString& titleLine2,
                         const QString& surfaceText)
{
    TextBuffer t;

    // 1: sex and age, coat colour, top-two finishes by running style
    cached<SexName>().putInto(t, entry.raw(65, 1));
    t.putNumber(FieldIntOrZero(entry.raw(66, 2)));
    t.put(QStringView(u"歳　"));
    cached<CoatColourName>().putInto(t, horse.raw(86, 2));
    t.put(QStringView(u"　連対脚質：逃"));
    // The four counts are neighbouring two-byte fields from 665 to 672, and each is read strictly
    // by runningStyleCount.
    t.putNumber(runningStyleCount(horse, 665));
    t.put(QStringView(u" 先"));
    t.putNumber(runningStyleCount(horse, 667));
    t.put(QStringView(u" 差"));
    t.putNumber(runningStyleCount(horse, 669));
    t.put(QStringView(u" 追"));
    t.putNumber(runningStyleCount(horse, 671));
    t.put(kLineBreak);

    // 2: owner, trainer and stable mark
    t.put(QStringView(u"馬主："));
    t.putTrimmedField(horse.raw(344, 40));
    t.put(QStringView(u"　調教師："));
    t.putTrimmedField(horse.raw(526, 8));
    // The view is used up within this statement, so it cannot outlive the string it points into.
    t.put(trimmedView(cached<StableMark>()(horse.raw(534, 2))));
    t.put(kLineBreak);

    // 3: sire and dam
    t.put(QStringView(u"父："));
    t.putTrimmedField(horse.raw(105, 34));
    t.put(QStringView(u"　母："));
    t.putTrimmedField(horse.raw(146, 34));
    t.put(kLineBreak);

    // 4: dam's sire, dam's dam as it stands and the record at today's course and
    // surface, the whole trimmed (it begins with "母父：", so only its end can change)
    const qsizetype line4 = t.size();
    t.put(QStringView(u"母父："));
    t.putTrimmedField(horse.raw(187, 34));
    t.put(QStringView(u"　母母："));
    // The field's padding is kept. It stays in front of the line break when a record follows;
    // otherwise the final trim removes it.
    t.putField(horse.raw(228, 34));
    // Only the first of the four counts decides whether the record is shown; a blank later one is
    // printed as 0.
    if (!entry.isBlank(709, 3)) {
        t.put(kLineBreak);
        t.put(leftBytesView(titleLine2, 4));
        t.put(QStringView(surfaceText));
        t.putAscii('(');
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                t.putAscii('.');
            t.putNumber(FieldIntOrZero(entry.raw(709 + 3 * i, 3)));
        }
        t.putAscii(')');
    }
    t.trimEnd(line4);
    return t.toString();
}

}  // namespace corvane
