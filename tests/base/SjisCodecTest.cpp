#include "base/SjisCodec.h"

#include <gtest/gtest.h>

#include <vector>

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

// A lead byte without a valid trail byte decodes as U+FFFD and the byte after it is
// read on its own; decode() and decodeInto() agree on every case.
TEST(SjisCodec, DamagedPairsDecodeAsOneReplacementEach)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {QByteArray(), QString()},
        {QByteArray("\x93\x8c", 2), QString::fromUtf8("東")},
        {QByteArray("\x93\x8c\x81", 3), QString::fromUtf8("東\ufffd")},  // lead byte at the end
        {QByteArray("\x81\x20\x41", 3), QString::fromUtf8("\ufffd A")},  // invalid trail: read again
        {QByteArray("\x81\x7f\x81\x40", 4), QString::fromUtf8("\ufffd\x7f\u3000")},  // then a valid pair
        {QByteArray("a\xb1\x93\x8c\x62", 5), QString::fromUtf8("aｱ東b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(sjis::decode(c.bytes), c.text);
        std::vector<char16_t> out(static_cast<std::size_t>(c.bytes.size()) + 1);
        const qsizetype n = sjis::decodeInto(c.bytes, out.data());
        EXPECT_EQ(QString(reinterpret_cast<const QChar*>(out.data()), n), c.text);
    }
}

// Characters CP932 cannot hold become one '?' each, a surrogate pair one '?' in all.
TEST(SjisCodec, KnownTextWritesOneQuestionMarkPerUnencodableCharacter)
{
    EXPECT_EQ(sjis::encodeKnown(QString::fromUtf8("ab😀c\u00e9東")), QByteArray("ab?c?\x93\x8c"));
    const QChar loneHigh[] = {QChar(u'x'), QChar(char16_t(0xD83D)), QChar(u'y')};
    EXPECT_EQ(sjis::encodeKnown(QString(loneHigh, 3)), QByteArray("x?y"));
    EXPECT_EQ(sjis::encodeKnown(QString::fromUtf8("ｶﾞ①\\")), QByteArray("\xb6\xde\x87\x40\\"));
    EXPECT_TRUE(sjis::encodeKnown(QString()).isEmpty());
}
