/*
 * Turns a text into padded AES cipher text in Base64 and back, using OpenSSL's EVP functions.
 * CredentialCipher converts a text to Shift_JIS bytes, has KeyScope fold the key text into its
 * Rijndael instance, and calls encryptString or decryptString, which handle padding and text form
 * around the shared runCipher. Mode and string form are read from the public fields at each
 * operation, while the key size counts only at setKey. A key must be set before either operation,
 * and an IV too in the chaining modes.
 */
#include "app/CredentialCipher.h"

#include "base/SjisCodec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace corvane {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kBlock = 16;

QString msgKeyLength() { return QStringLiteral("Rijndael: Key must be between 1 and 255 bytes"); }
QString msgKeyNotSet() { return QStringLiteral("Rijndael: Key not set"); }
QString msgIVNotSet() { return QStringLiteral("Rijndael: IV not set"); }
QString msgTooShort() { return QStringLiteral("Rijndael: Input not valid - too short"); }

int keyBytes(KeySize size)
{
    switch (size) {
    case KeySize::Small128: return 16;
    case KeySize::Med192: return 24;
    case KeySize::Large256: return 32;
    }
    return 16;
}

// Any key length other than 16 or 24 gets the 256-bit variant. The null result for an unlisted
// mode makes runCipher raise CipherError.
const EVP_CIPHER* evpCipher(CipherMode mode, int keyLength)
{
    switch (mode) {
    case CipherMode::ECB:
        return keyLength == 16 ? EVP_aes_128_ecb() : keyLength == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case CipherMode::CBC:
        return keyLength == 16 ? EVP_aes_128_cbc() : keyLength == 24 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case CipherMode::CFB:
        return keyLength == 16 ? EVP_aes_128_cfb128() : keyLength == 24 ? EVP_aes_192_cfb128() : EVP_aes_256_cfb128();
    case CipherMode::OFB:
        return keyLength == 16 ? EVP_aes_128_ofb() : keyLength == 24 ? EVP_aes_192_ofb() : EVP_aes_256_ofb();
    }
    return nullptr;
}

// Lets unique_ptr free the context on each way out of runCipher, the throwing ones included.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The inverse of kAlphabet: 'a' gives 26, '0' gives 52, and -1 marks a character that mimeDecode
// skips.
int alphabetIndex(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

// --- Base64 -------------------------------------------------------------------------

QByteArray mimeEncode(QByteArrayView bytes)
{
    QByteArray out;
    // Rounds up to whole groups of four characters: 4 bytes give (6 / 3) * 4 = 8.
    out.reserve(((bytes.size() + 2) / 3) * 4);
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts keep bytes above 0x7F from being sign-extended into the neighbouring bits.
        // Bytes 4D 61 6E split into 19, 22, 5, 46, which is "TWFu".
        const unsigned v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const qsizetype rest = bytes.size() - i;
    // One byte left fills two characters, the second with four zero bits at its end: 4D gives 19
    // and 16, so "TQ==". With nothing left over no '=' is added.
    if (rest == 1) {
        const unsigned v = std::uint8_t(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

QByteArray mimeDecode(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned bits = 0;
    int bitCount = 0;
    for (char c : text) {
        const int v = alphabetIndex(c);
        if (v < 0)
            continue;
        // Used bits are not cleared; they move up and the 0xFF mask below leaves them out. For
        // "TWFu" bitCount goes 6, 12 to 4, 10 to 2, 8 to 0, giving three bytes.
        bits = (bits << 6) | unsigned(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += char((bits >> bitCount) & 0xFF);
        }
    }
    return out;
}

// --- Rijndael ------------------------------------------------------------------------

Rijndael::Rijndael() = default;

Rijndael::~Rijndael()
{
    clearKey();
}

void Rijndael::setKey(QByteArrayView text)
{
    // Checked before anything changes, so a refused text leaves the former key and its flag as
    // they were.
    if (text.isEmpty() || text.size() > 255)
        throw CipherKeyError(msgKeyLength());
    // All 32 bytes are zeroed, not just the part in use, because the folding below is an
    // exclusive-or and needs a zero start.
    OPENSSL_cleanse(key_.data(), key_.size());
    keyLength_ = keyBytes(keySize);
    // With a 16-byte key, bytes 16 and 17 of an 18-byte text fold into key_[0] and key_[1].
    for (qsizetype i = 0; i < text.size(); ++i)
        key_[i % keyLength_] ^= std::uint8_t(text[i]);
    keySet_ = true;
}

void Rijndael::setIV(QByteArrayView text)
{
    OPENSSL_cleanse(iv_.data(), iv_.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        iv_[i % kBlock] ^= std::uint8_t(text[i]);
    ivSet_ = true;
}

void Rijndael::clearKey()
{
    keySet_ = false;
    ivSet_ = false;
    // OPENSSL_cleanse is used because a plain memset of memory that is not read again may be
    // optimized away.
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

// The key is checked first, so when both are missing the message is about the key.
void Rijndael::requireKey() const
{
    if (!keySet_)
        throw CipherKeyError(msgKeyNotSet());
    if (cipherMode != CipherMode::ECB && !ivSet_)
        throw CipherKeyError(msgIVNotSet());
}

// Needs a key set and, in the block modes, an input of whole 16-byte blocks, since padding is off.
// Each call makes a new context, so chaining starts again from iv_.
QByteArray Rijndael::runCipher(const QByteArray& input, bool encrypt) const
{
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    const EVP_CIPHER* cipher = evpCipher(cipherMode, keyLength_);
    const unsigned char* iv = cipherMode == CipherMode::ECB ? nullptr : iv_.data();
    if (!ctx || !cipher || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key_.data(), iv, encrypt ? 1 : 0) != 1)
        throw CipherError(QStringLiteral("Rijndael: cipher not available"));
    // With OpenSSL's padding on, enciphering would add a second padding, and a bad one would fail
    // in EVP_CipherFinal_ex before decryptString could judge it.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);  // the padding is ours
    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        throw CipherError(QStringLiteral("Rijndael: cipher failed"));
    out.truncate(written + last);
    return out;
}

QByteArray Rijndael::encryptString(QByteArrayView plain)
{
    requireKey();
    if (plain.isEmpty())
        return {};
    QByteArray padded = plain.toByteArray();
    // Always 1 to 16: 5 bytes get 11 more, 16 bytes get a further 16, so there is a last byte to
    // read the count from.
    const int pad = kBlock - int(padded.size() % kBlock);
    padded.append(pad, char(pad));
    const QByteArray cipher = runCipher(padded, true);
    OPENSSL_cleanse(padded.data(), size_t(padded.size()));
    return stringMode == StringMode::Base64 ? mimeEncode(cipher) : cipher;
}

QByteArray Rijndael::decryptString(QByteArrayView text)
{
    requireKey();
    if (text.isEmpty())
        return {};
    const QByteArray cipher = stringMode == StringMode::Base64 ? mimeDecode(text) : text.toByteArray();
    // The length is that of the decoded bytes: 24 characters ending in "==" decode to 16 and pass.
    if (cipher.size() < kBlock || cipher.size() % kBlock != 0)
        throw CipherInputError(msgTooShort());
    QByteArray plain = runCipher(cipher, false);
    // Only the last byte is looked at; the other padding bytes are not compared. As plain holds at
    // least 16 bytes, chopping up to 16 cannot run past its start.
    const int p = std::uint8_t(plain.back());
    if (p < 1 || p > kBlock) {
        OPENSSL_cleanse(plain.data(), size_t(plain.size()));
        return {};
    }
    plain.chop(p);
    return plain;
}

// --- CredentialCipher ---------------------------------------------------------------

namespace {

// Clears the key of bf1 when an operation ends, however it ends.
class KeyScope {
public:
    KeyScope(Rijndael& cipher, const QString& keyText) : cipher_(cipher)
    {
        cipher_.setKey(sjis::encodeKnown(keyText));
    }
    ~KeyScope() { cipher_.clearKey(); }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;
private:
    Rijndael& cipher_;
};

}  // namespace

CredentialCipher::CredentialCipher(QString keyText) : keyText_(std::move(keyText))
{
    // These three settings fix the form of the stored values; a value written under others would
    // not decipher here.
    rijndael_.cipherMode = CipherMode::ECB;
    rijndael_.keySize = KeySize::Small128;
    rijndael_.stringMode = StringMode::Base64;
}

void CredentialCipher::checkKeyText() const
{
    // A separate instance keeps rijndael_ untouched. The length that counts is in Shift_JIS bytes,
    // not characters.
    Rijndael probe;
    probe.setKey(sjis::encodeKnown(keyText_));
}

QString CredentialCipher::encryptCredential(const QString& text)
{
    if (text.isEmpty())
        return {};
    try {
        KeyScope key(rijndael_, keyText_);
        return QString::fromLatin1(rijndael_.encryptString(sjis::encodeKnown(text)));
    } catch (...) {
        rijndael_.clearKey();  // setKey may have raised before the scope existed
        throw;
    }
}

QString CredentialCipher::decryptCredential(const QString& text)
{
    if (text.isEmpty())
        return {};
    try {
        KeyScope key(rijndael_, keyText_);
        // The scope clears the key only after the whole return expression has been evaluated.
        return sjis::decode(rijndael_.decryptString(sjis::encodeKnown(text)));
    } catch (...) {
        rijndael_.clearKey();
        throw;
    }
}

}  // namespace corvane
