/*
 * Cuts a header line into the display texts of one race and composes race captions from them.
 * parseHeader combines fixed byte fields with code-table names, and its store overload files the
 * result under the race index. raceCaptionInputOf draws on both the raw header line and the stored
 * texts, so a race must be parsed into the store before its caption is asked for. Both raceCaption
 * overloads end in raceCaptionParts, which builds title and place separately.
 */
#include "racedata/RaceHeader.h"

#include "base/WidthConversion.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

#include <QDate>

#include <utility>

namespace corvane {
namespace {

// Pairs are applied in list order, each to the result of the one before, so a longer name must
// stand ahead of a shorter one it contains.
QString replaceAll(QString text, std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    for (const auto& [from, to] : pairs)
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return text;
}

// The weekday name of a "YYYY/MM/DD..." date text; empty when it is not a date.
QString weekdayNameOf(const QString& raceDateText)
{
    static const char* const names[] = {"月曜", "火曜", "水曜", "木曜", "金曜", "土曜", "日曜"};
    // The text goes on with a weekday after the date, so only the first ten characters can match
    // the format.
    const QDate date = QDate::fromString(raceDateText.left(10), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        return {};
    // dayOfWeek counts from 1 for Monday to 7 for Sunday: 2026/11/29 gives 7 and so index 6, 日曜.
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString agePartOf(const QString& kindText)
{
    static const std::pair<const char*, const char*> ages[] = {
        {"サラ2歳", "２歳"}, {"サラ3歳", "３歳"}, {"サラ3歳以上", "３歳上"}, {"サラ4歳以上", "４歳上"}};
    for (const auto& [kind, age] : ages) {
        // The whole text must match, so サラ3歳 does not catch サラ3歳以上. A kind not in the table comes
        // back unchanged.
        if (kindText == QString::fromUtf8(kind))
            return QString::fromUtf8(age);
    }
    return kindText;
}

}  // namespace

RaceTexts parseHeader(const QByteArray& headerLine)
{
    const HeaderRecord h(headerLine);
    RaceTexts t;
    t.raceDateText = h.year() + u'/' + h.month() + u'/' + h.day() + weekdayText(h.weekdayCode());
    t.meetingDayCode = h.meetingNumber() + h.meetingDay();
    t.runnerCountText = h.runnerCount();
    t.surfaceText = surfaceName(h.jumpFlag(), h.turfFlag());
    t.jpnFlag = h.jpnFlag();

    const QString grade = gradeLabel(h.gradeCode());
    QString gradePrefix;
    // The labels are compared with their trailing blank. Any other label leaves the class text to
    // the class code and the prefix empty.
    if (grade == QLatin1String("G1 ") || grade == QLatin1String("G2 ") || grade == QLatin1String("G3 ")) {
        const QString g = grade.trimmed();
        t.classText = t.jpnFlag == QLatin1String("1") ? QStringLiteral("Jpn(") + g + u')' : g;
        gradePrefix = t.classText + u' ';
    } else {
        t.classText = raceClassName(h.classCode());
    }

    const QString name = trimmed(h.raceName());
    t.shortRaceName = shortNameHalf(name);
    t.titleLine1 = t.raceDateText + QString::fromUtf8(" 発走") + h.startTime() + u' ' + h.runnerCount()
                   + QString::fromUtf8("頭");
    const QString venue = venueName(h.venueCode());
    const QString kind = raceKindName(h.raceKindCode());
    const QString className = raceClassName(h.classCode());
    const QString weightRule = weightRuleName(h.weightRuleCode());
    // gradePrefix brings its own trailing blank, so without a grade the surface follows the short
    // name after a single blank.
    t.titleLine2 = venue + h.raceNumber() + QStringLiteral("R ") + kind + u' ' + className + u' ' + weightRule
                   + u' ' + t.shortRaceName + u' ' + gradePrefix + t.surfaceText + h.distance() + u'M';
    t.conditionLine = kind + u' ' + className + u' ' + weightRule + u' ' + t.shortRaceName + u' ' + gradePrefix;

    const QString full = shortNameFull(name);
    // No replacement is an empty text, so this is empty only when the header holds no race name;
    // kind and class then serve as the title.
    if (!full.isEmpty()) {
        t.displayTitle = systemHalfWidth(full);
        // Any grade label is shown here, not just the three that set gradePrefix.
        if (!grade.isEmpty())
            t.displayTitle += u'(' + grade.trimmed() + u')';
    } else {
        t.displayTitle = toHalfWidth(kind + className);
    }

    t.distanceText = h.distance();
    t.raceKindText = kind;
    t.weightRuleText = weightRule;
    t.menuCaption = venue + h.raceNumber() + QStringLiteral("R ") + kind + u' ' + className + u' ' + name + u' '
                    + gradePrefix;
    t.raceNumberText = h.raceNumber();
    t.shortComment = h.shortComment();
    t.markColumnLabel = h.markColumnLabel();
    return t;
}

void parseHeader(RaceDayStore& store, const QByteArray& headerLine, int raceIndex)
{
    // The list grows to reach the index and never shrinks; parsing an index again replaces its
    // texts. raceCount is not touched here.
    if (store.races.size() <= raceIndex)
        store.races.resize(raceIndex + 1);
    store.races[raceIndex] = parseHeader(headerLine);
}

QString shortNameHalf(const QString& raceName)
{
    // スプリングカップ has to come before カップ, which would otherwise leave スプリングC and SC would never
    // appear.
    return replaceAll(raceName, {{"スプリングカップ", "SC"},
                                 {"ステークス", "S"},
                                 {"トロフィー", "T"},
                                 {"チャンピオンシップ", "C"},
                                 {"カップ", "C"}});
}

QString shortNameFull(const QString& raceName)
{
    // The letters are full width here: ロイヤルカップ becomes ＲＣ, while shortNameHalf makes it ロイヤルC.
    return replaceAll(raceName, {{"ロイヤル", "Ｒ"},
                                 {"ジュベナイルＦ", "ＪＦ"},
                                 {"チャンピオンＳ", "ＣＳ"},
                                 {"チャレンジ", "Ｃ"},
                                 {"レーシング", "Ｒ"},
                                 {"ステークス", "Ｓ"},
                                 {"トロフィー", "Ｔ"},
                                 {"カップ", "Ｃ"}});
}

RaceCaptionInput raceCaptionInputOf(const RaceDayStore& store, int raceIndex)
{
    // The stored texts hold neither the plain grade label nor the venue alone, so these are
    // derived again from the raw line.
    const HeaderRecord h = store.header(raceIndex);
    const RaceTexts& t = store.race(raceIndex);
    RaceCaptionInput in;
    in.raceName = trimmed(h.raceName());
    in.gradeText = gradeLabel(h.gradeCode());
    in.jpnFlag = t.jpnFlag;
    in.raceKindText = t.raceKindText;
    in.classText = t.classText;
    in.raceDateText = t.raceDateText;
    in.raceNumber = t.raceNumberText;
    in.venueName = venueName(h.venueCode());
    in.surfaceText = t.surfaceText;
    in.distanceText = t.distanceText;
    return in;
}

RaceCaptionText raceCaptionParts(const RaceCaptionInput& in)
{
    RaceCaptionText out;
    const QString shortName = shortNameFull(in.raceName);
    if (!shortName.isEmpty()) {
        out.title = shortName;
        if (!in.gradeText.isEmpty()) {
            // Trimming first keeps the label's trailing blank out of the brackets: "G1 " becomes
            // Ｇ１.
            const QString g = toFullWidth(trimmed(in.gradeText));
            if (in.jpnFlag != QLatin1String("1"))
                out.title += QString::fromUtf8("（") + g + QString::fromUtf8("）");
            else
                out.title += QString::fromUtf8("（Jpn（") + g + QString::fromUtf8("）) ");
        }
    } else {
        // A race without a name is titled by age and class: サラ3歳以上 with a class text of 500万 gives
        // ３歳上500万下.
        out.title = agePartOf(in.raceKindText) + in.classText;
        if (in.classText.contains(QString::fromUtf8("万")))
            out.title += QString::fromUtf8("下");
    }

    const int number = toIntOrZero(in.raceNumber);
    // A single digit is widened and two digits stay half width, so 5 becomes ５ but 11 stays 11. A
    // number that does not parse shows as ０.
    const QString raceNumber = number > 9 ? in.raceNumber : toFullWidth(QString::number(number));
    out.place = in.venueName + QString::fromUtf8("・") + weekdayNameOf(in.raceDateText) + raceNumber
                + QString::fromUtf8("Ｒ ") + in.surfaceText + in.distanceText + QString::fromUtf8("ｍ");
    return out;
}

QString raceCaption(const RaceCaptionInput& in, bool withPlace)
{
    const RaceCaptionText parts = raceCaptionParts(in);
    return withPlace ? parts.title + QString::fromUtf8("　") + parts.place : parts.title;
}

QString raceCaption(const RaceDayStore& store, int raceIndex, bool withPlace)
{
    return raceCaption(raceCaptionInputOf(store, raceIndex), withPlace);
}

QString venueFromInitial(const QString& text)
{
    // 中 stands for 中山 and 京 for 京都, so 中京 goes by 名.
    static const std::pair<const char*, const char*> initials[] = {
        {"札", "札幌"}, {"函", "函館"}, {"福", "福島"}, {"新", "新潟"}, {"東", "東京"},
        {"中", "中山"}, {"名", "中京"}, {"京", "京都"}, {"阪", "阪神"}, {"小", "小倉"}};
    // bytes 2-3 of the text: the full-width character after a one-byte prefix
    const QByteArray bytes = sjis::encodeKnown(text);
    // The position is 1-based: 1東 yields 東 and so 東京. A text with no known mark there is returned
    // as it came.
    const QString initial = sjis::fieldText(bytes, 2, 2);
    for (const auto& [mark, venue] : initials) {
        if (initial == QString::fromUtf8(mark))
            return QString::fromUtf8(venue);
    }
    return text;
}

}  // namespace corvane
