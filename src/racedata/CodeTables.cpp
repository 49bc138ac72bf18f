/*
 * Turns the short codes of race and horse records into the Japanese texts shown for them. Calls
 * that read a table check the code's shape, use its value as an index and hand back the stored
 * text; a code that fits nothing gives an empty string, a fixed fallback or the code itself,
 * depending on the method. Race classes outside the fixed list and passing positions are computed
 * instead, the latter once for all two-digit codes. The tables are constant function-local
 * statics, so the calls need no set-up and no particular order.
 */
#include "racedata/CodeTables.h"

#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <array>
#include <initializer_list>

namespace corvane {
namespace {

// Most codes are fixed-width decimal digits, so each table is an array indexed by
// the code's value, built once on first use. A lookup checks the code's shape
// (exact length, ASCII digits only) and returns a shared copy of the stored text:
// no allocation per call. Missing entries are null strings.

struct Entry {
    // Used directly as the array index in buildTable, so it must lie between 0 and the table's
    // size less one.
    int key;
    const char16_t* text;
};

// N must exceed the largest key, because the keys are not range-checked here. Tables for two-digit
// codes use 100, so that any value digitKey can give for them is a valid index.
template <std::size_t N>
std::array<QString, N> buildTable(std::initializer_list<Entry> entries)
{
    // Default-constructed strings are null, and find relies on that to tell a gap from a stored
    // text.
    std::array<QString, N> table;
    // If a key were listed twice, the later entry would silently replace the earlier one.
    for (const Entry& e : entries)
        table[static_cast<std::size_t>(e.key)] = QString::fromUtf16(e.text);
    return table;
}

// Value of a code made of exactly `length` ASCII digits, or -1 for any other code
// (so "1" and "01" stay different codes, and blank-padded codes match nothing).
int digitKey(const QString& code, int length)
{
    // The exact length also bounds the value: callers ask for at most five digits, so the result
    // stays below 100000 and cannot overflow.
    if (code.size() != length)
        return -1;
    int value = 0;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        // Comparing with the ASCII range refuses full-width digits, which QChar::isDigit would
        // accept.
        if (u < u'0' || u > u'9')
            return -1;
        // "035" with length 3 runs 0, 3, 35.
        value = value * 10 + (u - u'0');
    }
    return value;
}

// The single character of a one-character code, or 0.
char16_t singleChar(const QString& code)
{
    // 0 lies below '0' and 'A', so the callers' range checks reject empty and longer codes without
    // a separate test.
    return code.size() == 1 ? code.front().unicode() : char16_t(0);
}

// The pointer refers to an element of the table passed in, so that table must outlive it; the
// callers pass static ones. A null pointer means a malformed code, a value beyond the table or a
// gap in it.
template <std::size_t N>
const QString* find(const std::array<QString, N>& table, const QString& code, int length)
{
    const int key = digitKey(code, length);
    // The negative test must come first: -1 cast to size_t would become a huge index.
    if (key < 0 || static_cast<std::size_t>(key) >= N || table[static_cast<std::size_t>(key)].isNull())
        return nullptr;
    return &table[static_cast<std::size_t>(key)];
}

// Lookup in a table of codes '0', '1', … (one digit).
template <std::size_t N>
QString digitChoice(const QString& code, const std::array<QString, N>& texts)
{
    const char16_t c = singleChar(code);
    // N texts serve the codes '0' to N-1, so N may be at most 10 for the codes to remain digits.
    // With six texts '5' is the last one accepted and '6' gives an empty string.
    if (c >= u'0' && c < u'0' + N)
        return texts[c - u'0'];
    return QString();
}

// Values 48, 49, 81-89 and 92-98 are gaps, which venueName reports as unknown.
const std::array<QString, 100>& venueTable()
{
    static const auto table = buildTable<100>({
        {0, u"京都"}, {1, u"阪神"}, {2, u"中京"}, {3, u"小倉"}, {4, u"東京"},
        {5, u"中山"}, {6, u"福島"}, {7, u"新潟"}, {8, u"札幌"}, {9, u"函館"},
        {10, u"大井"}, {11, u"川崎"}, {12, u"船橋"}, {13, u"浦和"}, {14, u"岩見"},
        {15, u"旭川"}, {16, u"帯広"}, {17, u"野田"}, {18, u"北見"}, {19, u"笠松"},
        {20, u"金沢"}, {21, u"荒尾"}, {22, u"宇都"}, {23, u"佐賀"}, {24, u"中津"},
        {25, u"高崎"}, {26, u"高知"}, {27, u"足利"}, {28, u"上山"}, {29, u"水沢"},
        {30, u"三条"}, {31, u"紀井"}, {32, u"益田"}, {33, u"盛岡"}, {34, u"名古"},
        {35, u"札(地)"}, {36, u"函(地)"}, {37, u"園田"}, {38, u"福山"}, {39, u"姫路"},
        {40, u"中(地)"}, {41, u"新(地)"}, {42, u"門別"}, {43, u"弥富"}, {44, u"小林"},
        {45, u"西脇"}, {46, u"境町"}, {47, u"小向"},
        {50, u"栗東"}, {51, u"美浦南"}, {52, u"美浦北"}, {53, u"白井"}, {54, u"道営"},
        {55, u"岩手"}, {56, u"岩見"}, {57, u"旭川"}, {58, u"帯広"}, {59, u"北見"},
        {60, u"香港"}, {61, u"米国"}, {62, u"英国"}, {63, u"仏国"}, {64, u"愛国"},
        {65, u"UAE"}, {66, u"加国"}, {67, u"伊国"}, {68, u"独国"}, {69, u"豪州"},
        {70, u"西独"}, {71, u"新国"}, {72, u"ﾁﾘ"}, {73, u"亜国"}, {74, u"伯国"},
        {75, u"ｼﾝｶﾞ"}, {76, u"瑞典"}, {77, u"ｽﾍﾟｲﾝ"}, {78, u"ｽｲｽ"}, {79, u"ﾍﾞﾙｷﾞｰ"},
        {80, u"ﾏｶｵ"},
        {90, u"兵庫"}, {91, u"栃木"}, {99, u"北海"},
    });
    return table;
}

// Breeding places: texts blank-padded to six Shift_JIS bytes when the table is built.
const std::array<QString, 256>& breedingPlaceTable()
{
    static const auto table = [] {
        auto t = buildTable<256>({
            {0, u"北檜山"}, {1, u"えりも"}, {2, u"様似"}, {3, u"浦河"}, {4, u"三石"},
            {5, u"静内"}, {6, u"新冠"}, {7, u"門別"}, {8, u"平取"}, {9, u"鵡川"},
            {10, u"早来"}, {11, u"白老"}, {12, u"室蘭"}, {13, u"伊達"}, {14, u"虻田"},
            {15, u"幕別"}, {16, u"厚真"}, {17, u"網走"}, {18, u"池田"}, {19, u"有珠"},
            {20, u"浦幌"}, {21, u"恵庭"}, {22, u"江別"}, {23, u"追別"}, {24, u"長万部"},
            {25, u"音更"}, {26, u"音別"}, {27, u"帯広"}, {28, u"河西"}, {29, u"釧路"},
            {30, u"栗山"}, {31, u"小清水"}, {32, u"札幌"}, {33, u"鹿追"}, {34, u"清水"},
            {35, u"標茶"}, {36, u"白糠"}, {37, u"新得"}, {38, u"大樹"}, {39, u"鷹栖"},
            {40, u"千歳"}, {41, u"忠類"}, {42, u"士幌"}, {43, u"弟子屈"}, {44, u"苫小牧"},
            {45, u"豊浦"}, {46, u"豊頃"}, {47, u"根室"}, {48, u"登別"}, {49, u"函館"},
            {50, u"浜中"}, {51, u"広尾"}, {52, u"深川"}, {53, u"穂別"}, {54, u"本別"},
            {55, u"森"}, {56, u"八雲"}, {57, u"青森"}, {58, u"岩手"}, {59, u"宮城"},
            {60, u"山形"}, {61, u"福島"}, {62, u"栃木"}, {63, u"群馬"}, {64, u"埼玉"},
            {65, u"茨城"}, {66, u"千葉"}, {67, u"長野"}, {68, u"京都"}, {69, u"高知"},
            {70, u"宮崎"}, {71, u"鹿児島"}, {72, u"熊本"}, {73, u"米国"}, {74, u"英国"},
            {75, u"愛国"}, {76, u"仏国"}, {77, u"伊国"}, {78, u"独国"}, {79, u"カナダ"},
            {80, u"新国"}, {81, u"豪州"}, {82, u"洞爺"}, {83, u"七飯"}, {84, u"上ノ国"},
            {85, u"亜国"}, {86, u"白国"}, {87, u"瑞国"}, {88, u"壮瞥"}, {89, u"砂原"},
            {90, u"足寄"}, {91, u"別海"}, {92, u"東京"}, {93, u"神奈川"}, {94, u"兵庫"},
            {95, u"佐賀"}, {96, u"日高"}, {97, u"南郷"}, {98, u"更別"}, {99, u"チリ"},
            {100, u"遠別"}, {101, u"芽室"}, {102, u"中標津"}, {103, u"山梨"}, {104, u"伯国"},
            {105, u"今金"}, {106, u"厚岸"}, {107, u"東久留"}, {108, u"標津"}, {109, u"大分"},
            {110, u"静岡"}, {111, u"由仁"}, {112, u"木古内"},
            {200, u"アルジ"}, {201, u"墺国"}, {202, u"バルバ"}, {203, u"ブルガ"}, {204, u"コロン"},
            {205, u"キュー"}, {206, u"キプロ"}, {207, u"チェコ"}, {208, u"丁国"}, {209, u"東独国"},
            {210, u"エクア"}, {211, u"埃国"}, {212, u"希国"}, {213, u"蘭国"}, {214, u"香港"},
            {215, u"洪国"}, {216, u"印度"}, {217, u"インド"}, {218, u"イラン"}, {219, u"イスラ"},
            {220, u"ジャマ"}, {221, u"日本"}, {222, u"ケニア"}, {223, u"レバノ"}, {224, u"リベア"},
            {225, u"ルクセ"}, {226, u"マレー"}, {227, u"マルタ"}, {228, u"      "}, {229, u"モーリ"},
            {230, u"メキシ"}, {231, u"モロコ"}, {232, u"ノルウ"}, {233, u"パキス"}, {234, u"パナマ"},
            {235, u"秘国"}, {236, u"比国"}, {237, u"波国"}, {238, u"葡国"}, {239, u"プエル"},
            {240, u"羅国"}, {241, u"シンガ"}, {242, u"南阿国"}, {243, u"ソ連"}, {244, u"西国"},
            {245, u"スリラ"}, {246, u"スーダ"}, {247, u"スイス"}, {248, u"トリニ"}, {249, u"チュニ"},
            {250, u"土国"}, {251, u"ウルグ"}, {252, u"ペネズ"}, {253, u"ユーゴ"}, {254, u"ジンバ"},
            {255, u"ロシア"},
        });
        for (QString& text : t) {
            // Gaps must stay null: padding them would make find treat them as stored texts made of
            // blanks.
            if (!text.isNull())
                text += QString(qMax(0, 6 - sjis::width(text)), QLatin1Char(' '));
        }
        return t;
    }();
    return table;
}

// Values 0, 14-19 and 36-99 have no entry, so coatColourName uses its fallback for them.
const std::array<QString, 100>& coatColourTable()
{
    static const auto table = buildTable<100>({
        {1, u"栗毛"}, {2, u"栃栗毛"}, {3, u"鹿毛"}, {4, u"黒鹿毛"}, {5, u"青鹿毛"},
        {6, u"青毛"}, {7, u"芦毛"}, {8, u"栗粕毛"}, {9, u"鹿粕毛"}, {10, u"青粕毛"},
        {11, u"白毛"}, {12, u"芦鹿毛"}, {13, u"粕"},
        {20, u"黒鹿毛"}, {21, u"芦毛"}, {22, u"芦毛"}, {23, u"鹿毛"}, {24, u"黒鹿毛"},
        {25, u"芦毛"}, {26, u"芦毛"}, {27, u"芦毛"}, {28, u"鹿毛"}, {29, u"芦毛"},
        {30, u"鹿毛"}, {31, u"黒鹿毛"}, {32, u"黒鹿毛"}, {33, u"黒鹿毛"}, {34, u"黒鹿毛"},
        {35, u"黒鹿毛"},
    });
    return table;
}

const std::array<QString, 100>& horseSymbolTable()
{
    static const auto table = buildTable<100>({
        {1, u"(抽)"}, {2, u"[抽]"}, {3, u"(父)"}, {4, u"(市)"}, {5, u"(地)"},
        {6, u"(外)"}, {7, u"(父)(抽)"}, {8, u"(父)(市)"}, {9, u"(父)(地)"}, {10, u"(市)(地)"},
        {11, u"(外)(地)"}, {12, u"(父)(市)(地)"},
        {15, u"(招)"}, {16, u"(招)(外)"}, {17, u"(招)(父)"}, {18, u"(招)(市)"}, {19, u"(招)(父)(市)"},
        {20, u"(父)(外)"}, {21, u"[地]"}, {22, u"(外)(地)"}, {23, u"(父)[地]"}, {24, u"(市)[地]"},
        {25, u"(父)(市)[地]"}, {26, u"[外]"}, {27, u"(父)[外]"},
    });
    return table;
}

// Class texts of the horse-detail view, codes 00000-00094.
const std::array<QString, 100>& classLabelTable()
{
    static const auto table = buildTable<100>({
        {0, u"未受"}, {1, u"新馬"}, {2, u"未出走"}, {3, u"未勝利"}, {4, u"オープン"},
        {5, u"オープン，牝馬"}, {6, u"指定馬"}, {7, u"勝入オープン"}, {8, u"牝馬"},
        {9, u"オーブン，牝馬，アラブ混合"},
        {10, u"A"}, {11, u"A1"}, {12, u"A2"}, {13, u"A3"}, {14, u"A4"},
        {20, u"B"}, {21, u"B1"}, {22, u"B2"}, {23, u"B3"}, {24, u"B4"},
        {30, u"C"}, {31, u"C1"}, {32, u"C2"}, {33, u"C3"}, {34, u"C4"},
        {40, u"D"}, {41, u"D1"}, {42, u"D2"}, {43, u"D3"}, {44, u"D4"},
        {93, u"調教試験"}, {94, u"能力試験"},
    });
    return table;
}

// raceClassLabel compares with this text to recognise the open class, so it must stay spelled
// exactly like entry 4 of classLabelTable.
const QString& openClassText()
{
    static const QString text = QStringLiteral("オープン");
    return text;
}

// Passing position of one code, as the table below caches it for two-digit codes.
QString computePassingPosition(const QString& code, bool lastCorner)
{
    static const QString blank = QStringLiteral("　");
    static const std::array<QString, 5> incidents = {
        QStringLiteral("落馬"), QStringLiteral("失格"), QStringLiteral("中止"),
        QStringLiteral("取消"), QStringLiteral("除外"),
    };
    // Codes 31-35 stand for incidents rather than places. They are returned at once and so never
    // get the hyphen.
    const int key = digitKey(code, 2);
    if (key >= 31 && key <= 35)
        return incidents[static_cast<std::size_t>(key - 31)];
    // No position recorded: a single full-width blank, also without a hyphen.
    if (code == QLatin1String("  ") || code == QLatin1String("00"))
        return blank;

    const int v = toIntOrZero(code);
    QString text;
    // Plain places are padded to two columns, so "05" gives " 5-", or " 5" at the last corner.
    if (v < 40) {
        text = QString::number(v).rightJustified(2, QLatin1Char(' '));
    } else {
        // Codes from 40 carry the place as an offset: "41" is place 1 and gives ①, "58" is place
        // 18 and gives ⑱. "40" itself counts as blank.
        const int place = v - 40;
        if (place == 0)
            return blank;
        // The circled numbers are consecutive in Unicode from U+2460, so place 18 is U+2471. Codes
        // 59-99 give two blanks, still followed by the hyphen before the last corner.
        if (place <= 18)
            text = QChar(char16_t(0x2460 + place - 1));  // ① … ⑱
        else
            text = QStringLiteral("  ");
    }
    // The hyphen joins this corner to the next one, so the last corner goes without.
    if (!lastCorner)
        text += QLatin1Char('-');
    return text;
}

}  // namespace

QString venueName(const QString& code)
{
    static const QString unknown = QStringLiteral("不明");
    if (const QString* text = find(venueTable(), code, 2))
        return *text;
    return unknown;
}

// Expects the text venueName gives for codes 00-09, not a code. The match is exact, so variants
// such as "札(地)" are not accepted.
bool isJraVenueName(const QString& venueName)
{
    static const std::array<QString, 10> jra = {
        QStringLiteral("東京"), QStringLiteral("中山"), QStringLiteral("京都"), QStringLiteral("阪神"),
        QStringLiteral("中京"), QStringLiteral("福島"), QStringLiteral("新潟"), QStringLiteral("小倉"),
        QStringLiteral("札幌"), QStringLiteral("函館"),
    };
    for (const QString& name : jra) {
        if (venueName == name)
            return true;
    }
    return false;
}

// Renumbers the ten venues 00-09 of venueTable: "00" (京都) becomes "08", "04" (東京) becomes "05".
// Anything else comes back unchanged. Apply it only once, as a result can itself be a valid input:
// "00" gives "08", and a second call would give "01".
QString standardVenueCode(const QString& code)
{
    static const std::array<QString, 10> standard = {
        QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("07"), QStringLiteral("10"),
        QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("03"), QStringLiteral("04"),
        QStringLiteral("01"), QStringLiteral("02"),
    };
    const int key = digitKey(code, 2);
    if (key >= 0 && key <= 9)
        return standard[static_cast<std::size_t>(key)];
    return code;
}

QString weekdayText(const QString& code)
{
    static const std::array<QString, 8> days = {
        QStringLiteral("(祝)"), QStringLiteral("(土)"), QStringLiteral("(日)"), QStringLiteral("(月)"),
        QStringLiteral("(火)"), QStringLiteral("(水)"), QStringLiteral("(木)"), QStringLiteral("(金)"),
    };
    const int key = digitKey(code, 2);
    if (key >= 1 && key <= 7)
        return days[static_cast<std::size_t>(key)];
    // Entry 0 doubles as the fallback, so "00", values above 07 and malformed codes all read as a
    // holiday.
    return days[0];
}

QString courseDirection(const QString& venueCode)
{
    static const QString left = QStringLiteral("左回り");
    static const QString right = QStringLiteral("右回り");
    // Venues from 10 up and malformed codes (-1) reach the default and give no direction.
    switch (digitKey(venueCode, 2)) {
    case 2: case 4: case 7:
        return left;
    case 0: case 1: case 3: case 5: case 6: case 8: case 9:
        return right;
    default:
        return QString();
    }
}

QString surfaceName(const QString& jumpFlag, const QString& turfFlag)
{
    static const QString jump = QStringLiteral("障");
    static const QString turf = QStringLiteral("芝");
    static const QString dirt = QStringLiteral("ダ");
    // The jump flag is tested first and wins over the turf flag. Dirt is what remains, so an empty
    // or unexpected flag also ends there.
    if (jumpFlag == QLatin1String("1"))
        return jump;
    if (turfFlag == QLatin1String("1"))
        return turf;
    return dirt;
}

// The labels end in a blank, ready to stand before other text. raceClassLabel keeps its own set,
// without the blank and with "J.G1" for "JG1".
QString gradeLabel(const QString& code)
{
    static const std::array<QString, 6> labels = {
        QStringLiteral("G1 "), QStringLiteral("G2 "), QStringLiteral("G3 "),
        QStringLiteral("JG1 "), QStringLiteral("JG2 "), QStringLiteral("JG3 "),
    };
    return digitChoice(code, labels);
}

QString weightRuleName(const QString& code)
{
    static const QString handicap = QStringLiteral("ハンデ");
    static const QString special = QStringLiteral("別定");
    static const QString age = QStringLiteral("馬齢");
    static const QString fixed = QStringLiteral("定量");
    static const QString rule = QStringLiteral("規定");
    // Both digits are required: "02" is a handicap, while "2" gives an empty string.
    switch (digitKey(code, 2)) {
    case 0: return special;
    case 1: return age;
    case 2: return handicap;
    case 3: return fixed;
    case 90: return rule;
    default: return QString();
    }
}

QString handicapMark(const QString& code)
{
    static const QString mark = QStringLiteral("H");
    // The same code 02 that weightRuleName names as the handicap; keep the two in step.
    return digitKey(code, 2) == 2 ? mark : QString();
}

QString raceKindName(const QString& code)
{
    static const std::array<QString, 13> kinds = {
        QStringLiteral("サラ障害"), QStringLiteral("サラ2歳"), QStringLiteral("サラ3歳"),
        QStringLiteral("サラ3歳以上"), QStringLiteral("サラ4歳以上"), QStringLiteral("アラブ2歳"),
        QStringLiteral("アラブ3歳"), QStringLiteral("アラブ3歳以上"), QStringLiteral("サラ障害3歳以上"),
        QStringLiteral("サラ障害4歳以上"), QStringLiteral("アラブ4歳以上"), QStringLiteral("サラ4歳"),
        QStringLiteral("アラブ4歳"),
    };
    const char16_t c = singleChar(code);
    if (c >= u'0' && c <= u'9')
        return kinds[c - u'0'];
    // Letters continue the numbering after '9': 'A' is entry 10, 'B' 11 and 'C' 12. Lower-case
    // letters match nothing.
    if (c >= u'A' && c <= u'C')
        return kinds[10 + (c - u'A')];
    return QString();
}

// Names just the classes 00001-00004 from the table; the table's other entries, such as 00010, are
// left to raceClassLabel.
QString raceClassName(const QString& code)
{
    const int key = digitKey(code, 5);
    // 00000 is left out on purpose of the range, so here it becomes an amount of 0 although the
    // table has a text for it.
    if (key >= 1 && key <= 4)
        return classLabelTable()[static_cast<std::size_t>(key)];
    // Any other class is a prize-money class: the first four characters are the
    // amount in units of 10,000 yen. fromRawData views the caller's text without copying.
    const int amount = code.size() <= 4
        ? toIntOrZero(code)
        : toIntOrZero(QString::fromRawData(code.constData(), 4));
    // "05000" yields "0500", hence "500万". The raw view is used up within the call above and so
    // never outlives the code it points into.
    return QString::number(amount) + QChar(u'万');
}

QString raceClassLabel(const QString& classCode, const QString& gradeCode)
{
    static const std::array<QString, 6> grades = {
        QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"),
        QStringLiteral("J.G1"), QStringLiteral("J.G2"), QStringLiteral("J.G3"),
    };
    // The whole table is searched first, so "00010" gives "A" here, where raceClassName would take
    // it for an amount. Only unlisted codes go on to raceClassName.
    const QString* listed = find(classLabelTable(), classCode, 5);
    const QString text = listed ? *listed : raceClassName(classCode);
    // A grade replaces the class text just for the plain open class: "00004" with grade "1" gives
    // "G2". Longer texts such as "オープン，牝馬" differ and keep their wording, and an open race without
    // a valid grade stays "オープン".
    if (text == openClassText()) {
        const QString grade = digitChoice(gradeCode, grades);
        if (!grade.isEmpty())
            return grade;
    }
    return text;
}

QString sexName(const QString& code)
{
    static const std::array<QString, 3> sexes = {
        QStringLiteral("牡"), QStringLiteral("牝"), QStringLiteral("セン"),
    };
    return digitChoice(code, sexes);
}

QString coatColourName(const QString& code)
{
    static const QString fallback = QStringLiteral("鹿毛");
    if (const QString* text = find(coatColourTable(), code, 2))
        return *text;
    // Unknown, blank and malformed codes are shown as an ordinary colour, so the caller cannot
    // tell them from code 03.
    return fallback;
}

// Needs three digits, "003" rather than "03". Found texts are padded to six bytes, but an unknown
// code gives an unpadded empty string, so columns relying on the width must handle that case.
QString breedingPlaceName(const QString& code)
{
    if (const QString* text = find(breedingPlaceTable(), code, 3))
        return *text;
    return QString();
}

QString horseSymbolText(const QString& code)
{
    if (const QString* text = find(horseSymbolTable(), code, 2))
        return *text;
    return QString();
}

QString stableMark(const QString& code)
{
    static const std::array<QString, 3> marks = {
        QStringLiteral(" (栗)"), QStringLiteral(" (南)"), QStringLiteral(" (北)"),
    };
    const int key = digitKey(code, 2);
    // The range matches the entries 50-52 (栗東, 美浦南, 美浦北) of venueTable; other stables get no mark.
    if (key >= 50 && key <= 52)
        return marks[static_cast<std::size_t>(key - 50)];
    return QString();
}

QString aptitudeMark(const QString& code)
{
    // Entry 0 is a null string, so code "0" gives the same result as an unknown code.
    static const std::array<QString, 4> marks = {
        QString(), QStringLiteral("◎"), QStringLiteral("○"), QStringLiteral("△"),
    };
    return digitChoice(code, marks);
}

QString goingName(const QString& code)
{
    static const std::array<QString, 4> goings = {
        QStringLiteral("良"), QStringLiteral("稍"), QStringLiteral("重"), QStringLiteral("不"),
    };
    return digitChoice(code, goings);
}

QString paceMark(const QString& code)
{
    static const std::array<QString, 3> paces = {
        QStringLiteral("H"), QStringLiteral("M"), QStringLiteral("S"),
    };
    return digitChoice(code, paces);
}

QString passingPositionText(const QString& code, bool lastCorner)
{
    // Every two-digit code, with and without the last-corner flag, decoded once.
    static const auto table = [] {
        std::array<std::array<QString, 2>, 100> t;
        for (int v = 0; v < 100; ++v) {
            // The leading zero matters: digitKey refuses "7" as a two-digit code, so 7 must be
            // passed as "07".
            const QString digits = QString::number(v).rightJustified(2, QLatin1Char('0'));
            t[static_cast<std::size_t>(v)][0] = computePassingPosition(digits, false);
            t[static_cast<std::size_t>(v)][1] = computePassingPosition(digits, true);
        }
        return t;
    }();
    // A two-digit key is at most 99 and thus always within the table.
    const int key = digitKey(code, 2);
    if (key >= 0)
        return table[static_cast<std::size_t>(key)][lastCorner ? 1 : 0];
    // Codes that are not two digits, such as two blanks, have no cached entry and are decoded on
    // each call.
    return computePassingPosition(code, lastCorner);
}

QString coursePositionName(const QString& code)
{
    static const std::array<QString, 5> positions = {
        QStringLiteral("最内"), QStringLiteral("内　"), QStringLiteral("中　"),
        QStringLiteral("外　"), QStringLiteral("大外"),
    };
    // Two full-width blanks take the same width as the names, which are themselves filled up to
    // two full-width characters.
    static const QString fallback = QStringLiteral("　　");
    const char16_t c = singleChar(code);
    if (c >= u'0' && c <= u'4')
        return positions[c - u'0'];
    return fallback;
}

}  // namespace corvane
