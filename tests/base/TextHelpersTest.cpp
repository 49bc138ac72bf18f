/*
 * Runs tables of input and expected output through the text helpers: reading numbers, padding and
 * cutting by Shift-JIS width, splitting fields and printing one decimal. A table row usually feeds
 * several helpers that share a rule, so the throwing, zero and minus-one forms of a conversion are
 * held to the same syntax. Literals are turned into QString by u8(), and widths count encoded
 * bytes: two for a kanji, one for a half-width kana. The tests keep no shared state, so their
 * order does not matter.
 */
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

using namespace corvane;

// Readable failure messages for QString comparisons in this file.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
}  // namespace

// --- numbers from text -------------------------------------------------------------

TEST(TextHelpers, IntegerSyntaxAndFailures)
{
    // value counts only when ok is true. Failing rows carry 0 as filler, and the loop works out
    // the fallback each helper must give.
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading blanks and one sign are accepted, but a trailing blank, a leading tab, or a blank
    // after the sign is a failure. The limits are those of a 32-bit int: 2147483647 passes and
    // 2147483648 fails rather than wrapping. Hex forms and full-width digits are refused too.
    const Case cases[] = {
        {"12", true, 12},           {"  7", true, 7},           {"-3", true, -3},
        {"+4", true, 4},            {"007", true, 7},           {" -05", true, -5},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0},   {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
        {"", false, 0},             {"  ", false, 0},           {"a", false, 0},
        {"5 ", false, 0},           {"1.0", false, 0},          {"- 5", false, 0},
        {"+", false, 0},            {"$1F", false, 0},          {"0x10", false, 0},
        {"１２", false, 0},         {"1e3", false, 0},          {"\t5", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A start value that no row expects, so a parseInt that reports success without storing
        // its result is caught below.
        int v = 12345;
        EXPECT_EQ(parseInt(u8(c.text), &v), c.ok);
        EXPECT_EQ(toIntOrZero(u8(c.text)), c.ok ? c.value : 0);
        // The same failure gives a different fallback here: "5 " reads as 0 through toIntOrZero
        // and as -1 through this one.
        EXPECT_EQ(toIntOrMinusOne(u8(c.text)), c.ok ? c.value : -1);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(strToInt(u8(c.text)), c.value);
        } else {
            EXPECT_THROW(strToInt(u8(c.text)), ConversionError);
        }
    }
}

TEST(TextHelpers, StrToIntRaisesTheRunTimeMessage)
{
    try {
        strToInt(QStringLiteral("ab"));
        // Ends the test if strToInt returns normally. Without it the handler would be skipped and
        // the test would pass with nothing checked.
        FAIL() << "no exception";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'ab' is not a valid integer value"));
        EXPECT_STREQ(e.what(), "'ab' is not a valid integer value");
    }
}

TEST(TextHelpers, NormalizedIntWritesTheForgivingValueBack)
{
    EXPECT_EQ(normalizedInt(QStringLiteral("007")), QStringLiteral("7"));
    EXPECT_EQ(normalizedInt(QStringLiteral("  ")), QStringLiteral("0"));
    EXPECT_EQ(normalizedInt(QStringLiteral(" -05")), QStringLiteral("-5"));
    // Bad text is not cut down to its leading digits: "12x" fails as a whole, reads as 0 and is
    // written back as "0", not "12".
    EXPECT_EQ(normalizedInt(QStringLiteral("12x")), QStringLiteral("0"));
}

TEST(TextHelpers, RealSyntaxAndFailures)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Unlike the integers, reals accept blanks at both ends. The mantissa needs a digit on at
    // least one side of the point, so ".5" and "5." pass and "." fails; an exponent needs digits
    // as well. A value beyond double, such as 1e999, is a failure and not infinity, and the words
    // nan and inf and hex floats are refused.
    const Case cases[] = {
        {"1.5", true, 1.5},   {" 2.25 ", true, 2.25}, {"-3", true, -3.0}, {"+0.5", true, 0.5},
        {".5", true, 0.5},    {"5.", true, 5.0},      {"1e3", true, 1000.0}, {"1.5E-1", true, 0.15},
        {"", false, 0},       {"  ", false, 0},       {"abc", false, 0},  {"1,5", false, 0},
        {"1.2.3", false, 0},  {".", false, 0},        {"e5", false, 0},   {"1e", false, 0},
        {"--1", false, 0},    {"1e999", false, 0},    {"５", false, 0},   {"0x1p3", false, 0},
        {"nan", false, 0},    {"inf", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isNumber(u8(c.text)), c.ok);
        // Compared within a few units in the last place, because a decimal such as 0.15 has no
        // exact binary form.
        EXPECT_DOUBLE_EQ(toRealOrZero(u8(c.text)), c.ok ? c.value : 0.0);
        EXPECT_DOUBLE_EQ(toRealOrMinusOne(u8(c.text)), c.ok ? c.value : -1.0);
    }
}

// --- widths --------------------------------------------------------------------------

TEST(TextHelpers, PaddingCountsShiftJisBytes)
{
    // The number is the total width wanted, not the count of blanks to add: one byte of text at
    // width 3 gets two blanks.
    EXPECT_EQ(padLeft(QStringLiteral("5"), 3), QStringLiteral("  5"));
    EXPECT_EQ(padRight(u8("東1"), 6), u8("東1   "));  // 3 bytes + 3 blanks
    EXPECT_EQ(padLeft(u8("ｱ"), 2), u8(" ｱ"));           // half-width kana: one byte
    EXPECT_EQ(zeroPad(QStringLiteral("7"), 3), QStringLiteral("007"));
    // The kanji already fills two of the three bytes, so a single zero is added.
    EXPECT_EQ(zeroPad(u8("東"), 3), u8("0東"));
    // already wide enough: unchanged, never cut
    EXPECT_EQ(padLeft(QStringLiteral("1234"), 3), QStringLiteral("1234"));
    EXPECT_EQ(padRight(u8("東京"), 4), u8("東京"));
    EXPECT_EQ(zeroPad(QStringLiteral("12"), 0), QStringLiteral("12"));
}

TEST(TextHelpers, DropLastRemovesBytesButNeverHalfACharacter)
{
    EXPECT_EQ(dropLast(QStringLiteral("1234567"), 4), QStringLiteral("123"));  // yen -> 10,000 yen
    EXPECT_EQ(dropLast(QStringLiteral("5000"), 4), QString());
    EXPECT_EQ(dropLast(QStringLiteral("12"), 4), QString());
    EXPECT_EQ(dropLast(QStringLiteral("12"), 0), QStringLiteral("12"));
    // The text is 1 + 2 bytes. Taking one byte off would leave half of the kanji, so the whole
    // character goes and one byte remains.
    EXPECT_EQ(dropLast(u8("a東"), 1), u8("a"));
    EXPECT_EQ(dropLast(u8("a東1"), 3), u8("a"));
}

TEST(TextHelpers, TwoDigitsAndRightAligned2)
{
    const std::pair<const char*, const char*> cases[] = {
        {"5", "05"}, {"0", "00"}, {"9", "09"}, {"10", "10"}, {"12", "12"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(twoDigits(u8(in)), u8(out)) << in;
    // The number is read by the throwing rule, so letters and empty text raise an error here,
    // while rightAligned2 below turns empty text into " 0".
    EXPECT_THROW(twoDigits(QStringLiteral("ab")), ConversionError);
    EXPECT_THROW(twoDigits(QString()), ConversionError);

    // "07" becomes " 7" because the text is read as a number and written anew, which loses its
    // leading zero.
    const std::pair<const char*, const char*> aligned[] = {
        {"5", " 5"}, {"07", " 7"}, {"9", " 9"}, {"10", "10"}, {"99", "99"}, {"", " 0"},
    };
    for (auto [in, out] : aligned)
        EXPECT_EQ(rightAligned2(u8(in)), u8(out)) << in;
}

TEST(TextHelpers, FitGivesExactlyTheWidthWithoutSplittingACharacter)
{
    struct Case {
        const char* text;
        int width;
        const char* right;  // fitRight: text on the left
        const char* left;   // fitLeft: text on the right
    };
    // Text that is too long loses its end in both helpers; they differ only in the side that gets
    // the blanks. For the six-byte row at width 5, two characters take four bytes and one blank
    // fills the fifth.
    const Case cases[] = {
        {"ab", 4, "ab  ", "  ab"},
        {"abcdef", 4, "abcd", "abcd"},
        {"東京都", 5, "東京 ", " 東京"},  // the third character would be cut in half
        {"a東", 2, "a ", " a"},
        {"東京", 4, "東京", "東京"},
        {"", 2, "  ", "  "},
        {"ab", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.width);
        EXPECT_EQ(fitRight(u8(c.text), c.width), u8(c.right));
        EXPECT_EQ(fitLeft(u8(c.text), c.width), u8(c.left));
        // Measures the result itself, so a short fill after a dropped character would show even if
        // the expected text were wrong.
        EXPECT_EQ(sjis::width(fitRight(u8(c.text), c.width)), c.width);
    }
}

// --- fields ----------------------------------------------------------------------------

TEST(TextHelpers, NthField)
{
    struct Case {
        char delimiter;
        const char* text;
        int n;
        const char* field;
    };
    // The rows fix the order of steps: trim the whole text, reduce runs of commas, then split.
    // ",,a" therefore becomes ",a", whose field 0 is empty and field 1 is "a". An index past the
    // end gives the last field, while a negative one gives empty text.
    const Case cases[] = {
        {',', "a,b", 0, "a"},
        {',', "a,b", 1, "b"},
        {',', "a,b", 5, "b"},       // past the end: the last field
        {',', "1,,2", 1, "2"},      // runs of commas count as one
        {',', ",,a", 1, "a"},
        {',', " a,b \r\n", 0, "a"}, // trimmed once, at both ends of the whole text
        {',', "a, b", 1, " b"},
        {'-', "3-5", 1, "5"},
        {'-', "3--5", 1, ""},       // only commas are reduced
        {'-', "3--5", 2, "5"},
        {'|', "x|y|z", 2, "z"},
        {'-', "abc", 3, "abc"},
        {',', "", 0, ""},
        {',', "a,b", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.n);
        EXPECT_EQ(nthField(QChar(c.delimiter), u8(c.text), c.n), u8(c.field));
    }
}

TEST(TextHelpers, TrimmedRemovesBlanksAndControlsOnly)
{
    EXPECT_EQ(trimmed(u8(" \t a b \r\n")), u8("a b"));
    EXPECT_EQ(trimmed(u8("　東京　")), u8("　東京　"));  // the full-width blank is text
    EXPECT_EQ(trimmed(u8("   ")), QString());
}

// --- one-decimal formats -------------------------------------------------------------

TEST(TextHelpers, OneDecimalRoundsTheDecimalDigitsHalfAwayFromZero)
{
    struct Case {
        double value;
        const char* leadingZero;  // "#0.0"
        const char* noLead;       // "##.0"
    };
    // Rounding works on the decimal digits, not on the binary value: 1.45 taken to 15 significant
    // digits is 1.45000000000000, an exact half that goes up to 1.5. The sign is decided after
    // rounding, so -0.04 prints without one and -0.05 keeps it. The second format drops a zero
    // before the point but keeps the point and the decimal.
    const Case cases[] = {
        {41.25, "41.3", "41.3"},
        {26.25, "26.3", "26.3"},
        {-0.25, "-0.3", "-.3"},
        {1.45, "1.5", "1.5"},    // binary 1.4499999999999999556: printf says 1.4
        {0.35, "0.4", ".4"},     // binary 0.34999999999999997
        {0.05, "0.1", ".1"},
        {9.95, "10.0", "10.0"},
        {99.95, "100.0", "100.0"},
        {-9.95, "-10.0", "-10.0"},
        {5.5, "5.5", "5.5"},
        {0.5, "0.5", ".5"},
        {57.0, "57.0", "57.0"},
        {70.0 / 3.0, "23.3", "23.3"},
        {1234567.89, "1234567.9", "1234567.9"},
        {123456789012345.6, "123456789012346.0", "123456789012346.0"},  // 15 significant digits
        {1e20, "100000000000000000000.0", "100000000000000000000.0"},
        {0.0, "0.0", ".0"},
        {-0.0, "0.0", ".0"},
        {0.04, "0.0", ".0"},
        {-0.04, "0.0", ".0"},  // rounds to zero: no sign
        {-0.05, "-0.1", "-.1"},
        {1e-300, "0.0", ".0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value);
        EXPECT_EQ(formatOneDecimal(c.value), u8(c.leadingZero));
        EXPECT_EQ(formatOneDecimalNoLead(c.value), u8(c.noLead));
    }
}

TEST(TextHelpers, OneDecimalOfAnIndexReadBackIsStable)
{
    // Intermediate indices are formatted and read back by the next stage.
    for (const char* text : {"41.3", "-0.3", "0.0", "100.5", "-12.4"}) {
        // A text that failed to parse would read as 0 and print as "0.0", so every row but that
        // one would also reveal a parsing failure.
        EXPECT_EQ(formatOneDecimal(toRealOrZero(u8(text))), u8(text)) << text;
    }
}
