#include "base/SjisCodec.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(SjisCodec, RoundTripsCp932SpecialsAndKeepsBackslash)
{
    const QByteArray bytes("\x5c\x81\x60\x87\x40\x87\x53\x83\x4b\xb6\xde", 11);
    const QString text = sjis::decode(bytes);
    EXPECT_EQ(text, QString::fromUtf8("\\～①⑳ガｶﾞ"));
    auto back = sjis::encode(text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, bytes);
}

TEST(SjisCodec, ReportsUnencodableCharacter)
{
    auto r = sjis::encode(QString::fromUtf8("ab😀c"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.badIndex, 2);
    EXPECT_EQ(r.bytes, QByteArray("ab"));  // the text up to the character, nothing after it
    EXPECT_EQ(sjis::encode(QString::fromUtf8("ab\u00e9")).badIndex, 2);
    EXPECT_FALSE(sjis::canEncode(QString::fromUtf8("東京😀")));
    EXPECT_FALSE(sjis::canEncode(QString::fromUtf8("\u00e9")));
    EXPECT_TRUE(sjis::canEncode(QString::fromUtf8("\\～①ｶﾞ東京 <&>")));
    EXPECT_TRUE(sjis::canEncode(QString()));
}

TEST(SjisCodec, AsciiRunsEncodeByteForByteWhereverTheyEnd)
{
    // Runs of ASCII are copied several characters at a time: every length and every
    // place of a double-byte or an unencodable character around a run's end.
    const QString ascii = QStringLiteral("<TD class='c3' NOWRAP>\\~&nbsp;</TD>\r\n");
    for (qsizetype length = 0; length <= ascii.size(); ++length) {
        SCOPED_TRACE(length);
        const QString run = ascii.left(length);
        const QByteArray runBytes = run.toLatin1();
        for (const char* tail : {"", "東", "ｶ", "x東y"}) {
            const sjis::EncodeResult r = sjis::encode(run + QString::fromUtf8(tail));
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.bytes.left(length), runBytes);
            EXPECT_EQ(r.bytes.size(), length + sjis::width(QString::fromUtf8(tail)));
            EXPECT_EQ(sjis::decode(r.bytes), run + QString::fromUtf8(tail));
        }
        const sjis::EncodeResult bad = sjis::encode(run + QString::fromUtf8("\u00e9") + run);
        EXPECT_EQ(bad.badIndex, length);
        EXPECT_EQ(bad.bytes, runBytes);
    }
}

TEST(SjisCodec, WidthsAndCutsNeverSplitACharacter)
{
    const QString t = QString::fromUtf8("東京A1ｱ");
    EXPECT_EQ(sjis::width(t), 7);
    EXPECT_EQ(sjis::leftBytes(t, 3), QString::fromUtf8("東"));
    EXPECT_EQ(sjis::leftBytes(t, 4), QString::fromUtf8("東京"));
    EXPECT_EQ(sjis::leftBytes(t, 100), t);
}

TEST(SjisCodec, FieldsPastTheEndAreShortOrEmpty)
{
    const QByteArray line("0123456789");
    EXPECT_EQ(sjis::field(line, 9, 5), QByteArrayView("89"));
    EXPECT_TRUE(sjis::field(line, 11, 2).isEmpty());
    EXPECT_TRUE(sjis::field(line, 0, 2).isEmpty());
    // a double-byte character cut in half by the end of a field
    EXPECT_EQ(sjis::fieldText(QByteArray("\x93\x8c\x8b\x9e"), 1, 3), QString::fromUtf8("東\ufffd"));
}
