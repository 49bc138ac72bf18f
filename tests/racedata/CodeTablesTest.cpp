/*
 * Pins down what the code-table lookups return for listed codes, unlisted codes and badly formed
 * ones. Table-like tests pass a lookup function and rows of code and expected text to one helper,
 * while lookups with a second argument use their own row type or direct comparisons. Fallbacks
 * differ from table to table: some give an empty string, others a real-looking text such as 不明 or
 * 鹿毛, so a change of fallback shows up here. Codes of the wrong length and codes with stray blanks
 * stand among the rows to show where a lookup needs an exact match. Some tests also sweep a whole
 * code range or measure Shift-JIS width, because entry counts and column widths are part of what
 * is checked.
 */
#include "racedata/CodeTables.h"

#include "base/TextHelpers.h"
#include "base/SjisCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace corvane;

// Readable failure messages for QString comparisons in this file.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Both members point at string literals, so rows are cheap to copy and need no ownership; the
// conversion to QString waits until the comparison.
struct Case {
    const char* code;
    const char* expected;
};


// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. The trace adds
// the code to the failure message, since the line number is the same for every row.
void expectDecodes(const std::function<QString(const QString&)>& decode, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("code \"") + c.code + "\"");
        EXPECT_EQ(decode(u8(c.code)), u8(c.expected));
    }
}

// Gives 7 as "07". The sweeps need the leading zero because one-character codes such as "0" decode
// to 不明.
QString twoDigitText(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

TEST(CodeTables, VenueNameMatchesWholeCodesAndFallsBackToUnknown)
{
    // The last eight rows are the misses: gaps in the table, blanks, and codes that would match
    // only after trimming or digit conversion. "00 " and the full-width "０５" must not be taken for
    // "00" and "05".
    expectDecodes(venueName, {
        {"00", "京都"}, {"09", "函館"}, {"35", "札(地)"}, {"51", "美浦南"}, {"65", "UAE"},
        {"72", "ﾁﾘ"}, {"75", "ｼﾝｶﾞ"}, {"77", "ｽﾍﾟｲﾝ"}, {"79", "ﾍﾞﾙｷﾞｰ"}, {"80", "ﾏｶｵ"},
        {"99", "北海"},
        {"48", "不明"}, {"81", "不明"}, {"  ", "不明"}, {"", "不明"},
        {"0", "不明"}, {" 0", "不明"}, {"00 ", "不明"}, {"０５", "不明"},
    });
    // the foreign short names are half-width katakana: one byte a character
    EXPECT_EQ(sjis::width(venueName("75")), 4);
    // The voiced mark counts as its own half-width character, so ﾍﾞﾙｷﾞｰ is six bytes and not four.
    EXPECT_EQ(sjis::width(venueName("79")), 6);
}

TEST(CodeTables, VenueTableIsComplete)
{
    // Adds 1 for each code whose name is not 不明: 48 codes from 00 to 47, 31 from 50 to 80, and
    // three single ones make 82. Adding or losing a table entry must change this number.
    int listed = 0;
    for (int v = 0; v < 100; ++v)
        listed += venueName(twoDigitText(v)) != u8("不明");
    EXPECT_EQ(listed, 82);  // 00-47, 50-80, 90, 91, 99
}

TEST(CodeTables, JraVenuesAreTheTenRacecourses)
{
    for (int v = 0; v < 10; ++v)
        EXPECT_TRUE(isJraVenueName(venueName(twoDigitText(v)))) << v;
    // "東京 " with a trailing blank is refused, so a padded name has to be trimmed before the check.
    // The regional 札(地) and 中(地) must not pass for the main courses of similar name.
    for (const char* name : {"大井", "札(地)", "中(地)", "不明", "", "東京 "})
        EXPECT_FALSE(isJraVenueName(u8(name))) << name;
}

TEST(CodeTables, StandardVenueCodeMapsJraCodesAndKeepsOthers)
{
    // The mapping must be applied once only, since its results are themselves valid inputs: "00"
    // becomes "08", and a second pass would turn that into "01". Codes outside 00 to 09 come back
    // unchanged, including blanks and the empty string.
    expectDecodes(standardVenueCode, {
        {"00", "08"}, {"01", "09"}, {"02", "07"}, {"03", "10"}, {"04", "05"},
        {"05", "06"}, {"06", "03"}, {"07", "04"}, {"08", "01"}, {"09", "02"},
        {"10", "10"}, {"0", "0"}, {"  ", "  "}, {"", ""},
    });
}

TEST(CodeTables, WeekdayAndCourseDirection)
{
    // Anything outside the listed weekdays reads as (祝), even an empty code, so this text does not
    // prove that the field was filled.
    expectDecodes(weekdayText, {
        {"01", "(土)"}, {"02", "(日)"}, {"07", "(金)"},
        {"08", "(祝)"}, {"00", "(祝)"}, {"1", "(祝)"}, {"", "(祝)"},
    });
    // Here an unlisted code gives an empty text, unlike the weekday lookup above. "2" is not
    // accepted for "02".
    expectDecodes(courseDirection, {
        {"02", "左回り"}, {"04", "左回り"}, {"07", "左回り"},
        {"00", "右回り"}, {"05", "右回り"}, {"09", "右回り"},
        {"10", ""}, {"2", ""}, {"  ", ""},
    });
}

TEST(CodeTables, SurfacePrefersJumpThenTurf)
{
    // The first argument is the jump flag and the second the turf flag. Jump wins when both are
    // set, and dirt is what remains when neither is exactly "1".
    EXPECT_EQ(surfaceName("1", "1"), u8("障"));
    EXPECT_EQ(surfaceName("1", "0"), u8("障"));
    EXPECT_EQ(surfaceName("0", "1"), u8("芝"));
    EXPECT_EQ(surfaceName(" ", "1"), u8("芝"));
    EXPECT_EQ(surfaceName("0", "0"), u8("ダ"));
    EXPECT_EQ(surfaceName("", ""), u8("ダ"));
    // Neither "01" nor " 1" counts as a set flag, so the result falls through to dirt.
    EXPECT_EQ(surfaceName("01", " 1"), u8("ダ"));
}

TEST(CodeTables, GradeLabelCarriesItsTrailingBlank)
{
    // The blank belongs to the label, so callers can append the next text directly; an ungraded
    // race gives an empty string and leaves no stray gap.
    expectDecodes(gradeLabel, {
        {"0", "G1 "}, {"2", "G3 "}, {"3", "JG1 "}, {"5", "JG3 "},
        {"6", ""}, {" ", ""}, {"00", ""}, {"", ""},
    });
}

TEST(CodeTables, WeightRuleAndHandicapMark)
{
    expectDecodes(weightRuleName, {
        {"00", "別定"}, {"01", "馬齢"}, {"02", "ハンデ"}, {"03", "定量"}, {"90", "規定"},
        {"04", ""}, {"2", ""}, {"  ", ""},
    });
    // Only the handicap rule gets a mark, and it needs the full two-character code.
    expectDecodes(handicapMark, {{"02", "H"}, {"2", ""}, {"00", ""}, {"90", ""}});
}

TEST(CodeTables, RaceKindNameIncludesLetterCodes)
{
    // Letter codes are case-sensitive: "A" is listed and "a" is not.
    expectDecodes(raceKindName, {
        {"0", "サラ障害"}, {"3", "サラ3歳以上"}, {"9", "サラ障害4歳以上"},
        {"A", "アラブ4歳以上"}, {"B", "サラ4歳"}, {"C", "アラブ4歳"},
        {"D", ""}, {"a", ""}, {"01", ""}, {" ", ""},
    });
}

TEST(CodeTables, RaceClassNameReadsPrizeClassesFromTheFirstFourCharacters)
{
    // The listed five-character codes are matched whole first; otherwise the first four characters
    // are read as a number. "05000" gives "0500" and so 500万, while "0004" misses the list for
    // being too short and reads as 4万. "00004 " is one character too long, so its first four
    // characters give 0万. Text that is not a number also counts as 0.
    expectDecodes(raceClassName, {
        {"00001", "新馬"}, {"00002", "未出走"}, {"00003", "未勝利"}, {"00004", "オープン"},
        {"05000", "500万"}, {"0500x", "500万"}, {"16000", "1600万"},
        {"00000", "0万"}, {"00005", "0万"}, {"     ", "0万"}, {"", "0万"},
        {"x0500", "0万"}, {"0004", "4万"}, {"00004 ", "0万"},
    });
}

TEST(CodeTables, RaceClassLabelRefinesOpenClassesByGrade)
{
    struct LabelCase {
        const char* classCode;
        const char* grade;
        const char* expected;
    };
    // The grade replaces the class text only in the "00004" rows: "00005" with grade "0" keeps its
    // own label. The jump form here is "J.G1", not the "JG1 " of gradeLabel. "00045" is not
    // listed, so its first four characters give 4万.
    const std::vector<LabelCase> cases = {
        {"00004", "0", "G1"}, {"00004", "2", "G3"}, {"00004", "3", "J.G1"}, {"00004", "5", "J.G3"},
        {"00004", "6", "オープン"}, {"00004", " ", "オープン"}, {"00004", "", "オープン"},
        {"00005", "0", "オープン，牝馬"}, {"00007", "0", "勝入オープン"},
        {"00009", "", "オーブン，牝馬，アラブ混合"},
        {"00000", "", "未受"}, {"00001", "0", "新馬"}, {"00024", "", "B4"}, {"00094", "", "能力試験"},
        // not listed: the prize-money reading
        {"00045", "", "4万"}, {"05000", "0", "500万"}, {"     ", "", "0万"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::string(c.classCode) + " / " + c.grade);
        EXPECT_EQ(raceClassLabel(u8(c.classCode), u8(c.grade)), u8(c.expected));
    }
}

TEST(CodeTables, HorseProfileCodes)
{
    expectDecodes(sexName, {{"0", "牡"}, {"1", "牝"}, {"2", "セン"}, {"3", ""}, {"00", ""}});
    // Unknown and blank colour codes fall back to 鹿毛, so the result is never empty in these rows.
    expectDecodes(coatColourName, {
        {"01", "栗毛"}, {"13", "粕"}, {"20", "黒鹿毛"}, {"35", "黒鹿毛"},
        {"  ", "鹿毛"}, {"14", "鹿毛"}, {"36", "鹿毛"}, {"1", "鹿毛"}, {"", "鹿毛"},
    });
    // "00" is a horse without a symbol and "13" is a gap in the table; both give an empty text and
    // cannot be told apart from the result.
    expectDecodes(horseSymbolText, {
        {"00", ""}, {"01", "(抽)"}, {"02", "[抽]"}, {"12", "(父)(市)(地)"}, {"13", ""},
        {"19", "(招)(父)(市)"}, {"27", "(父)[外]"}, {"28", ""}, {"1", ""},
    });
    expectDecodes(stableMark, {{"50", " (栗)"}, {"51", " (南)"}, {"52", " (北)"}, {"53", ""}, {"5", ""}});
    expectDecodes(aptitudeMark, {{"1", "◎"}, {"2", "○"}, {"3", "△"}, {"0", ""}, {"4", ""}});
}

TEST(CodeTables, BreedingPlaceIsPaddedToSixBytes)
{
    // Two kanji take four bytes, so 浦河 gets two blanks to reach six. Code "228" is listed as six
    // blanks, which differs from the empty string given for a code that is not listed.
    expectDecodes(breedingPlaceName, {
        {"000", "北檜山"}, {"003", "浦河  "}, {"055", "森    "}, {"112", "木古内"},
        {"200", "アルジ"}, {"228", "      "}, {"255", "ロシア"},
        {"113", ""}, {"199", ""}, {"256", ""}, {"03", ""}, {"  3", ""}, {"", ""},
    });
}

TEST(CodeTables, BreedingPlaceTableIsCompleteAndEveryTextSixBytesWide)
{
    // Tries every three-digit code. 113 entries from 000 to 112 and 56 from 200 to 255 make 169.
    int listed = 0;
    for (int v = 0; v < 1000; ++v) {
        const QString text = breedingPlaceName(QString::number(v).rightJustified(3, QLatin1Char('0')));
        // Only unlisted codes are skipped here; the six blanks of "228" are not empty, so that
        // entry is counted and measured too.
        if (text.isEmpty())
            continue;
        ++listed;
        EXPECT_EQ(sjis::width(text), 6) << v;
        EXPECT_TRUE(sjis::encode(text).ok()) << v;
    }
    EXPECT_EQ(listed, 169);
}

TEST(CodeTables, RunConditionCodes)
{
    expectDecodes(goingName, {{"0", "良"}, {"1", "稍"}, {"2", "重"}, {"3", "不"}, {"4", ""}, {" ", ""}});
    expectDecodes(paceMark, {{"0", "H"}, {"1", "M"}, {"2", "S"}, {"3", ""}, {"", ""}});
    // Short names are filled up with a full-width blank of two bytes, and unknown codes give two
    // of them, so the column stays four bytes wide.
    expectDecodes(coursePositionName, {
        {"0", "最内"}, {"1", "内　"}, {"2", "中　"}, {"3", "外　"}, {"4", "大外"},
        {"5", "　　"}, {" ", "　　"}, {"", "　　"}, {"00", "　　"},
    });
    for (const char* code : {"0", "1", "4", "9"})
        EXPECT_EQ(sjis::width(coursePositionName(u8(code))), 4) << code;
}

TEST(CodeTables, PassingPositionText)
{
    struct PassCase {
        const char* code;
        bool lastCorner;
        const char* expected;
    };
    // Codes 31 to 35 are incidents and must be tested before the plain positions, which otherwise
    // run up to 39. Incidents and the single full-width blank for no position never take the "-".
    // From 41 to 58 the circled number is the code less 40, so 43 gives ③; from 59 on there is no
    // such character, but the "-" still follows the two blanks.
    const std::vector<PassCase> cases = {
        // incidents
        {"31", false, "落馬"}, {"32", true, "失格"}, {"33", false, "中止"}, {"34", false, "取消"},
        {"35", true, "除外"},
        // plain positions: right-aligned in two places, "-" except at the last corner
        {"05", true, " 5"}, {"05", false, " 5-"}, {"12", false, "12-"}, {"30", true, "30"},
        {"36", false, "36-"}, {"39", true, "39"}, {" 5", false, " 5-"},
        // no position
        {"00", false, "　"}, {"00", true, "　"}, {"  ", false, "　"}, {"40", false, "　"},
        // circled positions from 41
        {"41", false, "①-"}, {"43", false, "③-"}, {"43", true, "③"}, {"58", false, "⑱-"},
        {"58", true, "⑱"},
        // beyond the circled numbers: two blanks
        {"59", false, "  -"}, {"59", true, "  "}, {"60", false, "  -"}, {"99", true, "  "},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.code + "\" last=" + (c.lastCorner ? "1" : "0"));
        EXPECT_EQ(passingPositionText(u8(c.code), c.lastCorner), u8(c.expected));
    }
    // the circled numbers are the CP932 NEC row characters 0x8740..0x8751
    EXPECT_EQ(sjis::encode(passingPositionText("41", true)).bytes, QByteArray("\x87\x40"));
    // Code 58 is seventeen places after 41, and 0x40 plus 17 is 0x51, so both ends of the circled
    // range are fixed.
    EXPECT_EQ(sjis::encode(passingPositionText("58", true)).bytes, QByteArray("\x87\x51"));
}
