/*
 * Checks how credentials are stored: the text becomes Shift_JIS bytes, is padded to whole 16-byte
 * blocks, encrypted with AES-128 and written as base64. Rijndael does the byte work and needs
 * setKey before use; CredentialCipher holds the key text, takes and returns strings, and leaves no
 * key set after a call. Expected ciphertext comes from a published example or from OpenSSL, so
 * that a mistake made alike in encryption and decryption cannot hide behind a round trip.
 */
#include "app/CredentialCipher.h"
#include "base/SjisCodec.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace corvane;

namespace {

// AES-128 over whole blocks, computed here without the component.
QByteArray aes128Ecb(const QByteArray& key, const QByteArray& data)
{
    // The unique_ptr frees the context on return.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.constData()), nullptr), 1);
    // With OpenSSL's own padding off, the output is as long as the input and no final call is
    // needed; data must therefore be a multiple of 16 bytes, and key must hold 16.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size(), '\0');
    int len = 0;
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                      reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    EXPECT_EQ(len, data.size());
    return out;
}

// Fills up to the next block with n bytes of value n, where n is 1 to 16: 15 bytes get one 0x01,
// while 16 bytes get a whole further block of 0x10, so the last byte always tells how much to cut
// off.
QByteArray padded(QByteArray bytes)
{
    const int n = 16 - int(bytes.size() % 16);
    return bytes.append(n, char(n));
}

// Runs f and returns the message of the E it throws. Another exception type passes through and
// fails the test; no exception gives a text that matches none of the expected messages.
template <typename E>
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

const QString kKeyText = QStringLiteral("Qv10Key8");

}  // namespace

// A key text of exactly 16 bytes is used unchanged, which is what lets the published key be passed
// to setKey directly.
TEST(Rijndael, MatchesTheFips197ExampleWhenTheKeyTextIsTheKey)
{
    Rijndael aes;
    aes.setKey(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    const QByteArray cipher = mimeDecode(aes.encryptString(QByteArray::fromHex("00112233445566778899aabbccddeeff")));
    ASSERT_EQ(cipher.size(), 32);  // the second block is all padding
    EXPECT_EQ(cipher.left(16).toHex(), QByteArray("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

// 16 cipher bytes make 24 base64 characters and 32 make 44. The kanji case would need 44 if the
// text were encoded as UTF-8, since 18 bytes take two blocks. Empty text stays empty and gets no
// padding block.
TEST(Rijndael, StoredLengthFollowsThePaddedShiftJisLength)
{
    struct Case { QString text; int chars; };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("abcdefgh"), 24},                    // 8 bytes: one block
        {QStringLiteral("abcdefghijklmno"), 24},             // 15 bytes: one block
        {QStringLiteral("abcdefghijklmnop"), 44},            // 16 bytes: a whole block of padding
        {QStringLiteral("東京競馬場芝"), 24},                // 12 Shift_JIS bytes (18 in UTF-8)
    };
    CredentialCipher cipher(kKeyText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString stored = cipher.encryptCredential(c.text);
        EXPECT_EQ(stored.size(), c.chars);
        EXPECT_EQ(cipher.decryptCredential(stored), c.text);
    }
    // 16 bytes leave one over after groups of three, hence the two equals signs.
    EXPECT_TRUE(cipher.encryptCredential(QStringLiteral("abcdefgh")).endsWith(QStringLiteral("==")));
    EXPECT_EQ(cipher.decryptCredential(QString()), QString());
}

// Key bytes past the 16th are XORed onto the key from its start: 'A' (0x41) with 'Q' (0x51) makes
// the first byte 0x10, and the other fifteen stay.
TEST(Rijndael, SeventeenByteKeyTextFoldsOntoTheFirstKeyByte)
{
    const QByteArray keyText("ABCDEFGHIJKLMNOPQ");
    QByteArray folded = keyText.left(16);
    folded[0] = char(folded[0] ^ keyText[16]);
    const QString text = QStringLiteral("暗証①～ｶﾞ\\1234");
    const QByteArray expected = aes128Ecb(folded, padded(sjis::encodeKnown(text))).toBase64();

    CredentialCipher cipher(QString::fromLatin1(keyText));
    const QString stored = cipher.encryptCredential(text);
    EXPECT_EQ(stored.toLatin1(), expected);
    EXPECT_EQ(cipher.decryptCredential(stored), text);
    // without the 17th byte the value does not come back
    CredentialCipher sixteen(QString::fromLatin1(keyText.left(16)));
    EXPECT_NE(sixteen.encryptCredential(text), stored);
}

TEST(Rijndael, DecodingSkipsPaddingAndForeignCharacters)
{
    CredentialCipher cipher(kKeyText);
    QString stored = cipher.encryptCredential(QStringLiteral("secret"));
    // Equals signs and a line break in the middle must be passed over; a decoder that stopped at
    // the first equals sign would lose the rest of the block.
    stored.insert(10, QStringLiteral("=\r\n="));
    EXPECT_EQ(cipher.decryptCredential(stored), QStringLiteral("secret"));
}

TEST(Rijndael, LastByteOutsidePaddingRangeGivesEmptyText)
{
    // An 8-byte key text is filled with zero bytes to 16, done by hand here because aes128Ecb
    // takes a full key.
    QByteArray key("Qv10Key8");
    key.append(8, '\0');
    // 0, 17 and 255 lie outside the padding lengths 1 to 16. Such a block decrypts to empty text
    // and raises no error.
    for (char last : {'\x00', '\x11', '\xff'}) {
        QByteArray block(16, 'x');
        block[15] = last;
        const QString stored = QString::fromLatin1(aes128Ecb(key, block).toBase64());
        CredentialCipher cipher(kKeyText);
        EXPECT_EQ(cipher.decryptCredential(stored), QString());
    }
}

// Input errors and key errors are separate types. After either one the key must be cleared, just
// as after a successful call.
TEST(Rijndael, ErrorsCarryTheirMessagesAndLeaveNoKeySet)
{
    const QString valid = CredentialCipher(kKeyText).encryptCredential(QStringLiteral("secret"));  // 24 chars
    struct Case { const char* name; QString keyText; QString stored; QString message; };
    // Both four-character inputs decode to three bytes, less than a block; the last case gives 24
    // bytes, more than one block but not two, and gets the same message.
    const Case inputCases[] = {
        {"three bytes", kKeyText, QStringLiteral("QUJD"), QStringLiteral("Rijndael: Input not valid - too short")},
        {"clear text", kKeyText, QStringLiteral("1234"), QStringLiteral("Rijndael: Input not valid - too short")},
        {"block and a half", kKeyText, valid + QStringLiteral("QUJDREVGR0g="),
         QStringLiteral("Rijndael: Input not valid - too short")},
    };
    for (const Case& c : inputCases) {
        SCOPED_TRACE(c.name);
        CredentialCipher cipher(c.keyText);
        EXPECT_EQ(messageOf<CipherInputError>([&] { cipher.decryptCredential(c.stored); }), c.message);
        EXPECT_FALSE(cipher.rijndael().keyIsSet());
    }

    const QString keyLength = QStringLiteral("Rijndael: Key must be between 1 and 255 bytes");
    // The lengths just outside the range, 0 and 256. The constructor accepts them; the error comes
    // with the first use.
    for (const QString& keyText : {QString(), QString(256, QLatin1Char('k'))}) {
        CredentialCipher cipher(keyText);
        EXPECT_EQ(messageOf<CipherKeyError>([&] { cipher.encryptCredential(QStringLiteral("x")); }), keyLength);
        EXPECT_EQ(messageOf<CipherKeyError>([&] { cipher.decryptCredential(valid); }), keyLength);
        EXPECT_FALSE(cipher.rijndael().keyIsSet());
    }
    // 255 bytes is still a key text
    CredentialCipher longest(QString(255, QLatin1Char('k')));
    EXPECT_EQ(longest.decryptCredential(longest.encryptCredential(QStringLiteral("x"))), QStringLiteral("x"));
    EXPECT_FALSE(longest.rijndael().keyIsSet());

    Rijndael aes;
    EXPECT_EQ(messageOf<CipherKeyError>([&] { aes.encryptString("x"); }), QStringLiteral("Rijndael: Key not set"));
    aes.setKey("key");
    aes.clearKey();
    EXPECT_EQ(messageOf<CipherKeyError>([&] { aes.decryptString(valid.toLatin1()); }), QStringLiteral("Rijndael: Key not set"));
    // CBC needs an initialisation vector as well as a key, so setting the key alone is not enough.
    aes.cipherMode = CipherMode::CBC;
    aes.setKey("key");
    EXPECT_EQ(messageOf<CipherKeyError>([&] { aes.encryptString("x"); }), QStringLiteral("Rijndael: IV not set"));
}
