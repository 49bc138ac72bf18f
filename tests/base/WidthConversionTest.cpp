#include "base/WidthConversion.h"
#include "base/TextHelpers.h"
#include "base/SjisCodec.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

using namespace corvane;

// Readable failure messages for QString comparisons in this file.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct Pair {
    const char* in;
    const char* out;
};

// The 37 symbols, half-width and full-width, in the same order.
const char* const kHalfSymbols = " !\"#$%&'()=`|-^\\~{@[+*};:]<>?_､｡･,./ｰ";
const char* const kFullSymbols = "　！”＃＄％＆’（）＝‘｜－＾￥￣｛＠「＋＊｝；：」＜＞？＿、。・，．／ー";
}  // namespace

TEST(WidthConversion, ToFullWidth)
{
    const Pair cases[] = {
        {"12", "１２"},
        {"Az09", "Ａｚ０９"},
        {"ｶﾞ", "ガ"},
        {"ﾊﾟ", "パ"},
        {"ﾊﾞﾄﾞﾂﾞ", "バドヅ"},
        {"[A]", "「Ａ」"},
        {"ｦｧｯｬﾝｱ", "ヲァッャンア"},
        {"ｶﾟ", "カ゜"},    // no semi-voiced form in the ｶ…ﾄ rows: kana + full-width mark
        {"ｳﾞ", "ウ゛"},    // ｳ is not one of the kana that join a mark
        {"ﾏﾟｱﾞ", "マ゜ア゛"},
        {"ｶﾞﾞ", "ガﾞ"},     // a second mark stands on its own
        {"ﾞﾟ", "ﾞﾟ"},       // marks on their own stay half-width
        {"Aﾞ", "Ａﾞ"},
        {"｢｣", "｢｣"},       // not in the symbol table
        {"東京ａ、", "東京ａ、"},  // double-byte characters unchanged
        {"\t\r\n", "\t\r\n"},
        {"5R ﾀﾞｰﾋﾞｰ", "５Ｒ　ダービー"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(toFullWidth(u8(c.in)), u8(c.out)) << c.in;
    EXPECT_EQ(toFullWidth(u8(kHalfSymbols)), u8(kFullSymbols));
}

TEST(WidthConversion, ToHalfWidth)
{
    const Pair cases[] = {
        {"が", "ｶﾞ"},
        {"Ａ！", "A!"},
        {"ａｚ０９", "az09"},
        {"ぱピヴ", "ﾊﾟﾋﾟｳﾞ"},
        {"ダービー", "ﾀﾞｰﾋﾞｰ"},
        {"っゃん", "ｯｬﾝ"},
        {"ゐヰゑヱゎヮヵヶ", "ｲｲｴｴﾜﾜｶｹ"},  // no half-width form: the nearest kana
        {"東京①～゛", "東京①～゛"},        // other double-byte characters unchanged
        {"abc ｱ\\", "abc ｱ\\"},           // single bytes unchanged
        {"「１」", "[1]"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(toHalfWidth(u8(c.in)), u8(c.out)) << c.in;
    EXPECT_EQ(toHalfWidth(u8(kFullSymbols)), u8(kHalfSymbols));
}

TEST(WidthConversion, CharactersShiftJisCannotHoldPassThrough)
{
    EXPECT_EQ(toFullWidth(u8("aéb😀1")), u8("ａéｂ😀１"));
    EXPECT_EQ(toHalfWidth(u8("Ａé😀が")), u8("Aé😀ｶﾞ"));
    EXPECT_EQ(systemHalfWidth(u8("Ａé😀")), u8("Aé😀"));
}

TEST(WidthConversion, HalfWidthTextRoundTripsThroughFullWidth)
{
    QStringList units;
    for (char c = 0x20; c < 0x7F; ++c)
        units << QString(QChar(c));
    for (int b = 0xA1; b <= 0xDF; ++b)
        units << sjis::decode(QByteArray(1, char(b)));
    for (const char* voiced : {"ｶﾞ", "ｷﾞ", "ｸﾞ", "ｹﾞ", "ｺﾞ", "ｻﾞ", "ｼﾞ", "ｽﾞ", "ｾﾞ", "ｿﾞ",
                               "ﾀﾞ", "ﾁﾞ", "ﾂﾞ", "ﾃﾞ", "ﾄﾞ", "ﾊﾞ", "ﾋﾞ", "ﾌﾞ", "ﾍﾞ", "ﾎﾞ",
                               "ﾊﾟ", "ﾋﾟ", "ﾌﾟ", "ﾍﾟ", "ﾎﾟ"})
        units << u8(voiced);
    for (const QString& unit : units) {
        EXPECT_EQ(toHalfWidth(toFullWidth(unit)), unit) << unit.toStdString();
    }
}

TEST(WidthConversion, KanaRoundTripThroughHalfWidth)
{
    // Every katakana with a half-width form comes back; hiragana come back as katakana.
    const QString noHalfWidthForm = u8("ヮヰヱ");
    for (char16_t k = u'ァ'; k <= u'ン'; ++k) {
        const QString kata(QChar{k});
        if (noHalfWidthForm.contains(kata))
            continue;
        const QString hira(QChar(char16_t(k - 0x60)));
        EXPECT_EQ(toFullWidth(toHalfWidth(kata)), kata) << kata.toStdString();
        EXPECT_EQ(toFullWidth(toHalfWidth(hira)), kata) << hira.toStdString();
    }
    EXPECT_EQ(toFullWidth(toHalfWidth(u8("ヴ"))), u8("ウ゛"));
}

TEST(WidthConversion, SystemHalfWidth)
{
    const Pair cases[] = {
        {"ＡＢＣｘｙｚ１２３！＃～＼", "ABCxyz123!#~\\"},
        {"　", " "},
        {"ガパヴアッ", "ｶﾞﾊﾟｳﾞｱｯ"},
        {"「東京」、。・ー゛゜", "｢東京｣､｡･ｰﾞﾟ"},
        {"ひらがな漢字", "ひらがな漢字"},     // hiragana and kanji stay
        {"ヮヰヱヵヶ￥”", "ヮヰヱヵヶ￥”"},   // no half-width forms here
        {"ｶﾞ abc", "ｶﾞ abc"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(systemHalfWidth(u8(c.in)), u8(c.out)) << c.in;
}

TEST(WidthConversion, SystemHalfWidthIsLimitedTo1024BytesWithoutSplittingACharacter)
{
    const QString kanji = QString(u8("東")).repeated(600);
    EXPECT_EQ(systemHalfWidth(kanji), QString(u8("東")).repeated(512));
    const QString odd = u8("a") + kanji;
    EXPECT_EQ(systemHalfWidth(odd), u8("a") + QString(u8("東")).repeated(511));  // 1023 bytes
    // the limit applies to the converted text: ガ (2 bytes) becomes ｶﾞ (2 bytes, 2 characters)
    const QString ga = QString(u8("ガＡ")).repeated(400);
    const QString cut = systemHalfWidth(ga);
    EXPECT_EQ(sjis::width(cut), 1024);
    EXPECT_TRUE(QString(u8("ｶﾞA")).repeated(400).startsWith(cut));
}
