// The encodings of the IPAT pages and the hidden form values read from them.

#include "ipat/PageEncoding.h"
#include "ipat/FormValue.h"

#include <gtest/gtest.h>

using namespace corvane::ipat;

namespace {

// "時間" in the three encodings, written out byte by byte.
const QByteArray kSjis = QByteArray::fromHex("8e9e8ad4");
// The byte 0xFE cannot occur in Shift_JIS, so this sample can only be classified one way.
const QByteArray kEuc = QByteArray::fromHex("bbfeb4d6");
// ESC $ B switches to two-byte characters and ESC ( B back to ASCII. The bytes between are the
// EUC-JP ones without their high bit: 3b 7e for bb fe, 34 56 for b4 d6.
const QByteArray kJis = QByteArray::fromHex("1b24423b7e34561b2842");

TEST(PageEncodingTest, ClassifiesByTheFirstCertainBytes)
{
    // Bytes are judged from the start, and the first that fit only one encoding settle it, so a
    // control byte matters before that point and not after it. For example, b1 61 cannot be
    // EUC-JP, whose second byte needs the high bit, while bc e8 be c3 is valid in both encodings
    // to its end.
    const struct {
        const char* name;
        QByteArray bytes;
        PageEncoding expected;
    } cases[] = {
        {"ascii", "<HTML>abc</HTML>", PageEncoding::Ascii},
        {"empty", "", PageEncoding::Ascii},
        {"shift_jis kanji", "x" + kSjis, PageEncoding::ShiftJis},
        {"euc-jp second byte 0xFE", "x" + kEuc, PageEncoding::EucJp},
        {"new jis", "x" + kJis, PageEncoding::Jis},
        {"old jis", QByteArray::fromHex("1b24403b7e"), PageEncoding::Jis},
        {"euc-jp lead 0xF0", QByteArray::fromHex("f0a1"), PageEncoding::EucJp},
        {"half-width kana then ascii", QByteArray::fromHex("b161"), PageEncoding::ShiftJis},
        {"0x8E then shift_jis second byte", QByteArray::fromHex("8e9e"), PageEncoding::ShiftJis},
        {"fits both (取消 in euc-jp)", QByteArray::fromHex("bce8bec3"), PageEncoding::Undecided},
        {"euc-jp half-width kana", QByteArray::fromHex("8eb1"), PageEncoding::Undecided},
        {"control byte first", QByteArray::fromHex("41058e9e"), PageEncoding::Unconvertible},
        {"0xFF first", QByteArray::fromHex("ff8e9e"), PageEncoding::Unconvertible},
        {"control byte after the class is certain", QByteArray::fromHex("8e9e05"), PageEncoding::ShiftJis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectPageEncoding(c.bytes), c.expected) << c.name;
}

TEST(PageEncodingTest, ConvertsBetweenTheThreeEncodings)
{
    // The ASCII around the word must come through untouched. From JIS the escape sequences go as
    // well, so the ten bytes of kJis become four.
    EXPECT_EQ(toShiftJis("<p>" + kEuc + "</p>"), "<p>" + kSjis + "</p>");
    EXPECT_EQ(toShiftJis("<p>" + kJis + "</p>"), "<p>" + kSjis + "</p>");
    EXPECT_EQ(toEucJp("<p>" + kSjis + "</p>"), "<p>" + kEuc + "</p>");
    EXPECT_EQ(toEucJp(kJis), kEuc);
    // Already in the target, ASCII, undecided or unconvertible: unchanged.
    for (const QByteArray& same :
         {kSjis, QByteArray("plain"), QByteArray::fromHex("bce8bec3"), QByteArray::fromHex("058e9e")})
        EXPECT_EQ(toShiftJis(same), same) << same.toHex().constData();
    EXPECT_EQ(toEucJp(kEuc), kEuc);
}

TEST(PageEncodingTest, DecodedPagesFindTheirJapaneseWords)
{
    // Decoding has to settle on one encoding even where detection stays undecided, while
    // toShiftJis() leaves such bytes alone. In the damaged page only the stray 0xFE is replaced;
    // the "a" after it is not swallowed as its second byte.
    for (const QByteArray& word : {kSjis, kEuc, kJis})
        EXPECT_TRUE(decodePage("<b>" + word + "</b>").contains(QStringLiteral("時間"))) << word.toHex().constData();
    // An EUC-JP page of bytes that also read as Shift_JIS is read as EUC-JP.
    EXPECT_EQ(decodePage(QByteArray::fromHex("bce8bec3")), QStringLiteral("取消"));
    // A damaged sequence becomes '?' and the rest still converts.
    EXPECT_EQ(decodePage(kEuc + QByteArray::fromHex("fe") + "a"), QStringLiteral("時間?a"));
}

TEST(FormValueTest, ReadsTheQuotedValueOfTheMarkedTag)
{
    // The result is "name=value", the form in which oddsPageFormLines() is given its first line.
    // It is empty unless the tag is opened and closed and its value is quoted and not empty.
    // Markers match by exact case, and the one for u must not stop at the uh tag before it.
    const struct {
        const char* page;
        FormMarker marker;
        const char* expected;
    } cases[] = {
        {R"(<FORM><INPUT TYPE=HIDDEN NAME=uh VALUE="abc"></FORM>)", kUhMarker, "uh=abc"},
        {R"(<INPUT TYPE=HIDDEN NAME=uh VALUE="abc" SIZE=3>)", kUhMarker, "uh=abc"},
        {R"(<INPUT TYPE=HIDDEN NAME=uh VALUE=abc>)", kUhMarker, ""},
        {R"(<INPUT TYPE=HIDDEN NAME=uh VALUE="">)", kUhMarker, ""},
        {R"(<INPUT TYPE=HIDDEN NAME=uh VALUE="abc")", kUhMarker, ""},
        {R"(NAME=uh VALUE="abc">)", kUhMarker, ""},
        {R"(<INPUT NAME=uh VALUE="1"><INPUT NAME=u  VALUE="U99">)", kUMarker, "u=U99"},
        {R"(<INPUT NAME=uh VALUE="1">)", kUMarker, ""},
        {R"(<input type="hidden" name="w" value="W0123">)", kWMarker, "w=W0123"},
        {R"(<input type="hidden" NAME="w" VALUE="W0123">)", kWMarker, ""},
        {"", kUhMarker, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractFormValue(QByteArrayView(c.page), c.marker), QString::fromLatin1(c.expected)) << c.page;
}

}  // namespace
