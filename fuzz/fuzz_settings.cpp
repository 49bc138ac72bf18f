// fuzz_settings: the settings store (QVP.ini) as the program reads it at start and
// writes it at the end, and the INI reader under both of its encodings.
//
// The input is the file itself. It is loaded as the settings store (UTF-8, protected
// values decrypted with the deployment's default key), the settings are written back
// into the parsed file as the stop sequence does, and the result is parsed again. The
// same bytes are also read as a Shift_JIS INI file and every section and key is read.

#include "ScratchFolder.h"

#include "app/CredentialCipher.h"
#include "app/Settings.h"
#include "base/DeploySettings.h"
#include "base/IniFile.h"

#include <cstddef>
#include <cstdint>

using namespace corvane;

namespace {

void readEverything(const IniFile& ini)
{
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.keys(section)) {
            (void)ini.readString(section, key);
            (void)ini.readInteger(section, key, -1);
            (void)ini.readBool(section, key, false);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    static CredentialCipher cipher{DeploySettings().credentialKeyText};

    const QString path = folder.write(QStringLiteral("QVP.ini"), QByteArrayView(data, static_cast<qsizetype>(size)));
    QList<SettingsWarning> warnings;
    const Settings settings = loadSettings(path, cipher, folder.path(), &warnings);

    IniFile store(path, IniEncoding::Utf8);
    store.load();
    readEverything(store);
    saveSettings(store, settings, cipher, &warnings);
    IniFile again;
    again.parse(store.toText());
    (void)loadSettings(again, cipher, folder.path(), &warnings);

    const IniFile shiftJis = IniFile::open(path, IniEncoding::ShiftJis);
    readEverything(shiftJis);
    (void)shiftJis.toText();
    return 0;
}
