#include "racedata/RaceHeader.h"

#include "base/WidthConversion.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

#include <QDate>

#include <utility>

namespace corvane {
namespace {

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
    const QDate date = QDate::fromString(raceDateText.left(10), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        return {};
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

QString agePartOf(const QString& kindText)
{
    static const std::pair<const char*, const char*> ages[] = {
        {"サラ2歳", "２歳"}, {"サラ3歳", "３歳"}, {"サラ3歳以上", "３歳上"}, {"サラ4歳以上", "４歳上"}};
    for (const auto& [kind, age] : ages) {
        if (kindText == QString::fromUtf8(kind))
            return QString::fromUtf8(age);
    }
    return kindText;
}

}  // namespace

RaceTexts ParseHeader(const QByteArray& headerLine)
{
    const HeaderRecord h(headerLine);
    RaceTexts t;
    t.RaceDateText = h.year() + u'/' + h.month() + u'/' + h.day() + WeekdayText(h.weekdayCode());
    t.MeetingDayCode = h.meetingNumber() + h.meetingDay();
    t.RunnerCountText = h.runnerCount();
    t.SurfaceText = SurfaceName(h.jumpFlag(), h.turfFlag());
    t.JpnFlag = h.jpnFlag();

    const QString grade = GradeLabel(h.gradeCode());
    QString gradePrefix;
    if (grade == QLatin1String("G1 ") || grade == QLatin1String("G2 ") || grade == QLatin1String("G3 ")) {
        const QString g = grade.trimmed();
        t.ClassText = t.JpnFlag == QLatin1String("1") ? QStringLiteral("Jpn(") + g + u')' : g;
        gradePrefix = t.ClassText + u' ';
    } else {
        t.ClassText = RaceClassName(h.classCode());
    }

    const QString name = Trimmed(h.raceName());
    t.ShortRaceName = ShortNameHalf(name);
    t.TitleLine1 = t.RaceDateText + QString::fromUtf8(" 発走") + h.startTime() + u' ' + h.runnerCount()
                   + QString::fromUtf8("頭");
    const QString venue = VenueName(h.venueCode());
    const QString kind = RaceKindName(h.raceKindCode());
    const QString className = RaceClassName(h.classCode());
    const QString weightRule = WeightRuleName(h.weightRuleCode());
    t.TitleLine2 = venue + h.raceNumber() + QStringLiteral("R ") + kind + u' ' + className + u' ' + weightRule
                   + u' ' + t.ShortRaceName + u' ' + gradePrefix + t.SurfaceText + h.distance() + u'M';
    t.ConditionLine = kind + u' ' + className + u' ' + weightRule + u' ' + t.ShortRaceName + u' ' + gradePrefix;

    const QString full = ShortNameFull(name);
    if (!full.isEmpty()) {
        t.DisplayTitle = SystemHalfWidth(full);
        if (!grade.isEmpty())
            t.DisplayTitle += u'(' + grade.trimmed() + u')';
    } else {
        t.DisplayTitle = ToHalfWidth(kind + className);
    }

    t.DistanceText = h.distance();
    t.RaceKindText = kind;
    t.WeightRuleText = weightRule;
    t.MenuCaption = venue + h.raceNumber() + QStringLiteral("R ") + kind + u' ' + className + u' ' + name + u' '
                    + gradePrefix;
    t.RaceNumberText = h.raceNumber();
    t.ShortComment = h.shortComment();
    t.MarkColumnLabel = h.markColumnLabel();
    return t;
}

void ParseHeader(RaceDayStore& store, const QByteArray& headerLine, int raceIndex)
{
    if (store.Races.size() <= raceIndex)
        store.Races.resize(raceIndex + 1);
    store.Races[raceIndex] = ParseHeader(headerLine);
}

QString ShortNameHalf(const QString& raceName)
{
    return replaceAll(raceName, {{"スプリングカップ", "SC"},
                                 {"ステークス", "S"},
                                 {"トロフィー", "T"},
                                 {"チャンピオンシップ", "C"},
                                 {"カップ", "C"}});
}

QString ShortNameFull(const QString& raceName)
{
    return replaceAll(raceName, {{"ロイヤル", "Ｒ"},
                                 {"ジュベナイルＦ", "ＪＦ"},
                                 {"チャンピオンＳ", "ＣＳ"},
                                 {"チャレンジ", "Ｃ"},
                                 {"レーシング", "Ｒ"},
                                 {"ステークス", "Ｓ"},
                                 {"トロフィー", "Ｔ"},
                                 {"カップ", "Ｃ"}});
}

RaceCaptionInput RaceCaptionInputOf(const RaceDayStore& store, int raceIndex)
{
    const HeaderRecord h = store.header(raceIndex);
    const RaceTexts& t = store.race(raceIndex);
    RaceCaptionInput in;
    in.raceName = Trimmed(h.raceName());
    in.gradeText = GradeLabel(h.gradeCode());
    in.jpnFlag = t.JpnFlag;
    in.raceKindText = t.RaceKindText;
    in.classText = t.ClassText;
    in.raceDateText = t.RaceDateText;
    in.raceNumber = t.RaceNumberText;
    in.venueName = VenueName(h.venueCode());
    in.surfaceText = t.SurfaceText;
    in.distanceText = t.DistanceText;
    return in;
}

RaceCaptionText RaceCaptionParts(const RaceCaptionInput& in)
{
    RaceCaptionText out;
    const QString shortName = ShortNameFull(in.raceName);
    if (!shortName.isEmpty()) {
        out.title = shortName;
        if (!in.gradeText.isEmpty()) {
            const QString g = ToFullWidth(Trimmed(in.gradeText));
            if (in.jpnFlag != QLatin1String("1"))
                out.title += QString::fromUtf8("（") + g + QString::fromUtf8("）");
            else
                out.title += QString::fromUtf8("（Jpn（") + g + QString::fromUtf8("）) ");
        }
    } else {
        out.title = agePartOf(in.raceKindText) + in.classText;
        if (in.classText.contains(QString::fromUtf8("万")))
            out.title += QString::fromUtf8("下");
    }

    const int number = ToIntOrZero(in.raceNumber);
    const QString raceNumber = number > 9 ? in.raceNumber : ToFullWidth(QString::number(number));
    out.place = in.venueName + QString::fromUtf8("・") + weekdayNameOf(in.raceDateText) + raceNumber
                + QString::fromUtf8("Ｒ ") + in.surfaceText + in.distanceText + QString::fromUtf8("ｍ");
    return out;
}

QString RaceCaption(const RaceCaptionInput& in, bool withPlace)
{
    const RaceCaptionText parts = RaceCaptionParts(in);
    return withPlace ? parts.title + QString::fromUtf8("　") + parts.place : parts.title;
}

QString RaceCaption(const RaceDayStore& store, int raceIndex, bool withPlace)
{
    return RaceCaption(RaceCaptionInputOf(store, raceIndex), withPlace);
}

QString VenueFromInitial(const QString& text)
{
    static const std::pair<const char*, const char*> initials[] = {
        {"札", "札幌"}, {"函", "函館"}, {"福", "福島"}, {"新", "新潟"}, {"東", "東京"},
        {"中", "中山"}, {"名", "中京"}, {"京", "京都"}, {"阪", "阪神"}, {"小", "小倉"}};
    // bytes 2-3 of the text: the full-width character after a one-byte prefix
    const QByteArray bytes = sjis::encodeKnown(text);
    const QString initial = sjis::fieldText(bytes, 2, 2);
    for (const auto& [mark, venue] : initials) {
        if (initial == QString::fromUtf8(mark))
            return QString::fromUtf8(venue);
    }
    return text;
}

}  // namespace corvane
