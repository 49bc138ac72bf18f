// fuzz_cipher: a stored credential as the settings hold it, decrypted.
//
// The input is the stored text. It is decrypted as a credential with the deployment's
// default key; the same bytes go through the Base64 decoder and, as cipher bytes, through
// the cipher's raw mode. A text that decrypts to valid Shift_JIS is encrypted again and
// must decrypt to itself (invalid bytes are shown as U+FFFD and cannot come back).

#include "app/CredentialCipher.h"
#include "base/DeploySettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CredentialCipher cipher{DeploySettings().credentialKeyText};
    static Rijndael raw;

    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    (void)mimeDecode(bytes);

    const QString stored = QString::fromUtf8(bytes);
    try {
        const QString plain = cipher.decryptCredential(stored);
        if (!plain.contains(QChar::ReplacementCharacter)
            && cipher.decryptCredential(cipher.encryptCredential(plain)) != plain) {
            std::fprintf(stderr, "fuzz_cipher: an encrypted credential does not decrypt to itself\n");
            std::abort();
        }
    } catch (const CipherError&) {
    }

    raw.stringMode = StringMode::Raw;
    try {
        raw.setKey(QByteArrayView("corvane-fuzz-key"));
        (void)raw.decryptString(bytes);
    } catch (const CipherError&) {
    }
    raw.clearKey();
    return 0;
}
