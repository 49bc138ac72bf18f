/*
 * Checks the texts that are built from a race header line, and the shortening of race names used
 * in titles and captions. A fixture builder fills a header line, parseHeader turns it into ready
 * texts, and the tests compare these down to their blanks, since several texts are joined without
 * further separators. The caption tests start later in the chain: they fill the input fields by
 * hand and check title and place separately and joined. Missing names and cut lines are covered
 * because the texts then fall back to other fields.
 */
#include "racedata/RaceHeader.h"

#include "base/TextHelpers.h"
#include "fixtures/RecordFixtures.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::HeaderLine;

namespace {
}

TEST(ParseHeader, JapanCupTitleLinesAndTexts)
{
    // Date and meeting day are not set here, so the expected 2026/11/29 and "0508" come from the
    // builder's defaults.
    const QByteArray line = HeaderLine()
                                .venue("04").race(11).kind("3").raceClass("00004").weightRule("00")
                                .grade("0").jpn(false).turf(true).distance(2400).name(u8("ジャパンカップ"))
                                .startTime("15:40").runners("18").shortComment(u8("波乱含み")).markLabel(u8("印"))
                                .bytes();
    const RaceTexts t = parseHeader(line);
    // The title uses the shortened name and the weight rule, while the menu caption further down
    // has the full name and no weight rule. The class word オープン stays in the title although
    // classText itself is refined to G1.
    EXPECT_EQ(t.titleLine2, u8("東京11R サラ3歳以上 オープン 別定 ジャパンC G1 芝2400M"));
    EXPECT_EQ(t.classText, "G1");
    EXPECT_EQ(t.raceDateText, u8("2026/11/29(日)"));
    EXPECT_EQ(t.titleLine1, u8("2026/11/29(日) 発走15:40 18頭"));
    EXPECT_EQ(t.conditionLine, u8("サラ3歳以上 オープン 別定 ジャパンC G1 "));
    EXPECT_EQ(t.menuCaption, u8("東京11R サラ3歳以上 オープン ジャパンカップ G1 "));
    EXPECT_EQ(t.displayTitle, u8("ｼﾞｬﾊﾟﾝC(G1)"));
    EXPECT_EQ(t.meetingDayCode, "0508");
    EXPECT_EQ(t.raceNumberText, "11");
    EXPECT_EQ(t.distanceText, "2400");
    EXPECT_EQ(t.surfaceText, u8("芝"));
    EXPECT_EQ(t.shortComment, u8("波乱含み"));
    EXPECT_EQ(t.markColumnLabel, u8("印"));
}

TEST(ParseHeader, GradesClassesAndSurfaces)
{
    struct Case {
        const char* grade;
        bool jpn;
        bool jump;
        bool turf;
        const char* classCode;
        const char* classText;
        // Compared together with the blank that ends it; an empty value means the surface follows
        // the name directly.
        const char* prefixInTitle;  // what stands between the short name and the surface
    } cases[] = {
        {"0", true, false, false, "00004", "Jpn(G1)", "Jpn(G1) "},
        {"2", false, false, true, "00004", "G3", "G3 "},
        {"3", false, true, true, "00004", "オープン", ""},  // JG1: no prefix
        {" ", false, false, false, "05009", "500万", ""},
        {" ", false, false, true, "     ", "0万", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classText);
        const RaceTexts t = parseHeader(HeaderLine().grade(c.grade).jpn(c.jpn).jump(c.jump).turf(c.turf)
                                            .raceClass(c.classCode).name(u8("テスト")).bytes());
        EXPECT_EQ(t.classText, QString::fromUtf8(c.classText));
        const QString surface = c.jump ? u8("障") : c.turf ? u8("芝") : u8("ダ");
        EXPECT_EQ(t.surfaceText, surface);
        // Name, prefix and surface are compared as one run, so an unwanted grade would break the
        // match. The first row must end in "テスト Jpn(G1) ダ1600M", with 1600 being the builder's
        // default distance.
        EXPECT_TRUE(t.titleLine2.endsWith(u8("テスト ") + QString::fromUtf8(c.prefixInTitle) + surface + "1600M"))
            << t.titleLine2.toStdString();
    }
}

TEST(ParseHeader, DisplayTitleOfJumpGradeAndOfNamelessRace)
{
    const RaceTexts jump = parseHeader(
        HeaderLine().jump(true).grade("3").kind("8").raceClass("00004").name(u8("中山グランドジャンプ")).bytes());
    // The jump grade does appear here, although the title line of such a race leaves it out.
    EXPECT_EQ(jump.displayTitle, u8("中山ｸﾞﾗﾝﾄﾞｼﾞｬﾝﾌﾟ(JG1)"));
    EXPECT_EQ(jump.surfaceText, u8("障"));

    // Without a name the display title is put together from race kind and class, with サラ in
    // half-width form.
    const RaceTexts nameless = parseHeader(HeaderLine().kind("1").raceClass("00003").name("").bytes());
    EXPECT_EQ(nameless.displayTitle, u8("ｻﾗ2歳未勝利"));
    EXPECT_EQ(nameless.shortRaceName, "");
}

TEST(ParseHeader, ShortHeaderLineGivesEmptyFieldsWithoutCrashing)
{
    // The line ends right after the race number: venue, four blanks, meeting day "0508" and "11".
    // Fields beyond the end read as empty, which leaves only the slashes of the date and the
    // fallbacks of the weekday and class lookups.
    const RaceTexts t = parseHeader(QByteArray("04    050811"));
    EXPECT_EQ(t.raceNumberText, "11");
    EXPECT_EQ(t.runnerCountText, "");
    EXPECT_EQ(t.distanceText, "");
    EXPECT_EQ(t.classText, u8("0万"));
    EXPECT_EQ(t.raceDateText, u8("//(祝)"));
}

TEST(ShortNames, ReplaceInOrder)
{
    // The two functions use different replacements. 阪神ジュベナイルＦ is shortened only by the full-width
    // one, ジャパンチャンピオンシップ only by the half-width one. チャンピオンＳ becomes ＣＳ, but the longer チャンピオンズ
    // must not be cut in the same way.
    struct Case { const char* in; const char* half; const char* full; } cases[] = {
        {"京王杯スプリングカップ", "京王杯SC", "京王杯スプリングＣ"},
        {"フローラステークス", "フローラS", "フローラＳ"},
        {"チャンピオンズカップ", "チャンピオンズC", "チャンピオンズＣ"},
        {"阪神ジュベナイルＦ", "阪神ジュベナイルＦ", "阪神ＪＦ"},
        {"チャンピオンＳ", "チャンピオンＳ", "ＣＳ"},
        {"ロイヤルチャレンジトロフィー", "ロイヤルチャレンジT", "ＲＣＴ"},
        {"ジャパンチャンピオンシップ", "ジャパンC", "ジャパンチャンピオンシップ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortNameHalf(u8(c.in)), u8(c.half)) << c.in;
        EXPECT_EQ(shortNameFull(u8(c.in)), u8(c.full)) << c.in;
    }
}

TEST(RaceCaption, TitleAndPlaceParts)
{
    RaceCaptionInput in;
    in.raceName = u8("ターコイズステークス");
    in.gradeText = "G3 ";
    in.jpnFlag = " ";
    in.raceKindText = u8("サラ3歳以上");
    in.classText = "G3";
    in.raceDateText = u8("2026/11/29(日)");  // a Sunday
    in.raceNumber = "05";
    in.venueName = u8("中山");
    in.surfaceText = u8("芝");
    in.distanceText = "1600";
    // The grade loses its trailing blank and turns full-width, (日) becomes 日曜, and "05" drops its
    // zero and becomes ５. A two-digit number such as "11" stays half-width, as the place text
    // below shows.
    EXPECT_EQ(raceCaption(in, true), u8("ターコイズＳ（Ｇ３）　中山・日曜５Ｒ 芝1600ｍ"));
    // Without the place part, the full-width blank between the two is left out as well.
    EXPECT_EQ(raceCaption(in, false), u8("ターコイズＳ（Ｇ３）"));

    in.jpnFlag = "1";
    EXPECT_EQ(raceCaptionParts(in).title, u8("ターコイズＳ（Jpn（Ｇ３）) "));

    // The same input is used again, so grade and Jpn flag are still set; with an empty name they
    // must not appear in the title.
    in.raceName = "";
    in.raceNumber = "11";
    in.raceDateText = u8("2026/11/28(土)");
    // For an age condition サラ is dropped, the age becomes full-width, 以上 shrinks to 上 and a prize
    // class gains 下. サラ障害 has no age and keeps its text.
    struct Age { const char* kind; const char* cls; const char* title; } ages[] = {
        {"サラ2歳", "未勝利", "２歳未勝利"},
        {"サラ3歳以上", "1000万", "３歳上1000万下"},
        {"サラ4歳以上", "500万", "４歳上500万下"},
        {"サラ障害", "オープン", "サラ障害オープン"},
    };
    for (const Age& a : ages) {
        in.raceKindText = u8(a.kind);
        in.classText = u8(a.cls);
        const RaceCaptionText parts = raceCaptionParts(in);
        EXPECT_EQ(parts.title, u8(a.title));
        EXPECT_EQ(parts.place, u8("中山・土曜11Ｒ 芝1600ｍ"));
    }
}

TEST(VenueFromInitial, LooksAtTheCharacterAfterTheFirstByte)
{
    // Only the second character decides, whatever the first one is. With no match, as for 大, the
    // input comes back whole, so the caller still has something to show.
    EXPECT_EQ(venueFromInitial(u8("1名")), u8("中京"));
    EXPECT_EQ(venueFromInitial(u8("(東)")), u8("東京"));
    EXPECT_EQ(venueFromInitial(u8("1大")), u8("1大"));
    EXPECT_EQ(venueFromInitial(""), "");
}
