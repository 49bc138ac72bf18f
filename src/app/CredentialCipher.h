#pragma once
// The credential cipher: every password kept between runs is stored as the text
// form produced here.
//
// Rijndael is the cipher component (AES, FIPS-197, through OpenSSL). The program
// uses it as the instance rijndael() of CredentialCipher: ECB mode, 128-bit key, Base64
// ("MIME") text form. Stored value format:
//   plaintext  the Shift_JIS bytes of the text
//   padding    n = length mod 16; (16 - n) bytes of value 16 - n are appended
//              (a multiple of 16 gains a whole block of 16 bytes of value 16)
//   cipher     AES, each 16-byte block on its own (ECB), no IV
//   key        16 zero bytes into which the key text is folded by exclusive-or,
//              key[i mod 16] ^= text[i]
//   text form  standard Base64 with '=' padding, one line
//
// Decoding is forgiving: '=' and any character outside the Base64 alphabet are
// skipped. A decoded value shorter than 16 bytes, or whose length is not a multiple
// of 16, is not a stored value (CipherInputError). If the last deciphered byte p is not
// in 1..16 the result is empty.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>

namespace corvane {

// Base of the cipher's errors; message() is the text shown to the user.
class CipherError : public std::exception {
public:
    explicit CipherError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
private:
    QString message_;
    QByteArray utf8_;
};

// "Rijndael: Key must be between 1 and 255 bytes", "Rijndael: Key not set",
// "Rijndael: IV not set".
class CipherKeyError : public CipherError {
public:
    using CipherError::CipherError;
};

// "Rijndael: Input not valid - too short".
class CipherInputError : public CipherError {
public:
    using CipherError::CipherError;
};

enum class CipherMode { ECB, CBC, CFB, OFB };
enum class KeySize { Small128, Med192, Large256 };
// Base64: Base64 text; Raw: the cipher bytes as they are.
enum class StringMode { Base64, Raw };

class Rijndael {
public:
    CipherMode cipherMode = CipherMode::ECB;
    KeySize keySize = KeySize::Small128;
    StringMode stringMode = StringMode::Base64;

    Rijndael();
    ~Rijndael();
    Rijndael(const Rijndael&) = delete;
    Rijndael& operator=(const Rijndael&) = delete;

    // Folds text (1..255 bytes) into a zero key of the current keySize (index i mod
    // key length) and sets the key-set flag. Raises CipherKeyError for another length.
    void setKey(QByteArrayView text);
    // Folds text into 16 zero bytes (index i mod 16); needed by the chaining modes only.
    void setIV(QByteArrayView text);
    // Pads, enciphers and gives the text form. Empty in, empty out.
    QByteArray encryptString(QByteArrayView plain);
    // Decodes the text form, deciphers and removes the padding. Empty in, empty out.
    QByteArray decryptString(QByteArrayView text);
    // Clears both flags and zeroes key and IV.
    void clearKey();

    bool keyIsSet() const { return keySet_; }
    bool ivIsSet() const { return ivSet_; }

private:
    void requireKey() const;
    QByteArray runCipher(const QByteArray& input, bool encrypt) const;

    bool keySet_ = false;
    bool ivSet_ = false;
    int keyLength_ = 16;
    std::array<std::uint8_t, 32> key_{};
    std::array<std::uint8_t, 16> iv_{};
};

// Standard Base64 ('=' padding, no line breaks).
QByteArray mimeEncode(QByteArrayView bytes);
// Six bits per alphabet character in order; '=' and other characters are skipped,
// bits left over at the end are dropped.
QByteArray mimeDecode(QByteArrayView text);

// The program's one cipher instance and the two operations on stored passwords.
// Texts are converted to and from Shift_JIS; the key is set from the key text just
// before each operation and cleared right after it, also when the operation fails.
class CredentialCipher {
public:
    explicit CredentialCipher(QString keyText);

    void setKeyText(const QString& keyText) { keyText_ = keyText; }
    const QString& keyText() const { return keyText_; }

    // Raises CipherKeyError when the key text is not 1..255 bytes, as the operations would
    // for a non-empty text.
    void checkKeyText() const;

    // Empty in, empty out. Raises CipherKeyError for a key text outside 1..255 bytes.
    QString encryptCredential(const QString& text);
    // Empty in, empty out. Raises CipherKeyError or CipherInputError.
    QString decryptCredential(const QString& text);

    Rijndael& rijndael() { return rijndael_; }

private:
    QString keyText_;
    Rijndael rijndael_;
};

}  // namespace corvane
