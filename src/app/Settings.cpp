/*
 * Moves the settings record between memory and an INI store, one key at a time. Loading starts
 * from the defaults and replaces each field whose key is present, and saving writes the fields
 * back under the same section and key names. The two file-based overloads open the store and leave
 * the field work to the overloads that take an IniFile. Three values pass through the cipher in
 * both directions. Their failures go into the optional warnings list and stop neither a load nor a
 * save.
 */
#include "app/Settings.h"

#include "app/CredentialCipher.h"
#include "base/TextHelpers.h"
#include "racedata/RecentFiles.h"

namespace corvane {

namespace {

// Loading and saving share these section names. Changing one leaves the values already stored
// under the old name unread.
const QString kMain = QStringLiteral("Main");
const QString kCustom = QStringLiteral("Custom");
const QString kOption = QStringLiteral("frmOption");
const QString kHorseDetailSection = QStringLiteral("Uma");
const QString kAllIndexSection = QStringLiteral("frmDB");
const QString kFamousSection = QStringLiteral("frmMeiba");

// Reads its argument as Latin-1, so it suits the plain ASCII keys here. Japanese text needs
// QStringLiteral, as in undecryptable().
QString S(const char* latin1) { return QString::fromLatin1(latin1); }

// Gives nullopt for a missing key and for text that is not an integer. "Left=0" gives 0, a real
// position, while "Left=abc" counts as absent.
std::optional<int> readPosition(const IniFile& store, const QString& section, const char* key)
{
    int value = 0;
    if (!store.hasKey(section, S(key)) || !parseInt(store.readString(section, S(key)), &value))
        return std::nullopt;
    return value;
}

// Deleting the key of an absent position matters: an old coordinate left in the store would come
// back at the next load.
void writePosition(IniFile& store, const QString& section, const char* key, const std::optional<int>& value)
{
    // Tests whether a position is present, not its value, so 0 is written like any other
    // coordinate.
    if (value)
        store.writeInteger(section, S(key), *value);
    else
        store.deleteKey(section, S(key));
}

// Callers may pass a null list, in which case the warning is dropped and the load or save goes on
// unchanged.
void warn(QList<SettingsWarning>* warnings, const QString& key, const QString& message)
{
    if (warnings)
        warnings->append(SettingsWarning{key, message});
}

// The message for a value that decrypts to empty text without an exception, when the cipher
// supplies no message of its own.
QString undecryptable() { return QStringLiteral("保存されている値を復号できません"); }

// Chosen per key by loadSettings: Accepted for gProxyPassword and gIpatPars, Rejected for
// gIpatPass.
enum class ClearValue { Rejected, Accepted };

// Reads a protected frmOption value. A stored value that does not decrypt is either
// taken as a clear value of an earlier installation (Accepted) or dropped with a warning.
QString readProtected(const IniFile& store, const char* key, CredentialCipher& cipher, ClearValue clear,
                      QList<SettingsWarning>* warnings)
{
    const QString stored = store.readString(kOption, S(key));
    // An empty stored value returns before the cipher is called, so it gives no warning even when
    // the key text is unusable.
    if (stored.isEmpty())
        return {};
    // Set only on the paths that reach the choice below. A successful decryption and an unusable
    // key both return from inside the try statement.
    QString failure;
    try {
        const QString plain = cipher.decryptCredential(stored);
        if (!plain.isEmpty())
            return plain;
        failure = undecryptable();
    } catch (const CipherInputError& e) {
        failure = e.message();
    } catch (const CipherError& e) {
        // The key text is unusable: nothing can be told about the stored value.
        warn(warnings, S(key), e.message());
        return {};
    }
    // The stored text itself is returned and no warning is added, so a caller cannot tell this
    // case from a successful decryption.
    if (clear == ClearValue::Accepted)
        return stored;
    warn(warnings, S(key), failure);
    return {};
}

void writeProtected(IniFile& store, const char* key, const QString& value, CredentialCipher& cipher,
                    QList<SettingsWarning>* warnings)
{
    try {
        cipher.checkKeyText();  // also for an empty value: without a key nothing is replaced
        // The encryption runs before writeString is entered, so an exception from it leaves the
        // old value in place.
        store.writeString(kOption, S(key), cipher.encryptCredential(value));
    } catch (const CipherError& e) {
        warn(warnings, S(key), e.message());  // the stored value stays as it was
    }
}

}  // namespace

// Used by both loading and saving, which keeps the two spellings identical. n is the zero-based
// index into frameIsOpen.
QString frameKey(int n)
{
    return QStringLiteral("FrameIsOpen[%1]").arg(n);
}

Settings defaultSettings(const QString& dataFolder)
{
    Settings s;
    // No separator is added, so dataFolder must end in '/': "/home/u/" gives "/home/u/WUX", but
    // "/home/u" would give "/home/uWUX".
    s.dataDir = dataFolder + QStringLiteral("WUX");
    return s;
}

Settings loadSettings(const IniFile& store, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings)
{
    // Most reads below pass the field's current value as their fallback, so a default is changed
    // in the record and not here.
    Settings s = defaultSettings(dataFolder);

    s.mainLeft = readPosition(store, kMain, "Left");
    s.mainTop = readPosition(store, kMain, "Top");
    for (int n = 0; n < kBetPanelCount; ++n)
        s.frameIsOpen[n] = store.readInteger(kMain, frameKey(n), s.frameIsOpen[n]);
    s.skin = store.readInteger(kMain, S("gSkinNum"), s.skin);

    // Skipping empty parts turns "A;;B;" into A and B, and an empty text into an empty list
    // instead of one nameless profile.
    s.profileNames = store.readString(kCustom, S("Names")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    s.checkedProfile = store.readString(kCustom, S("Checked"), s.checkedProfile);

    s.dataDir = store.readString(kOption, S("gDataDir"), s.dataDir);
    // The bound is applied after the read, so it covers the fallback as well as a stored number.
    s.historyCount = RecentFiles::boundedLength(store.readInteger(kOption, S("HistoryNum"), s.historyCount));
    s.restDays = store.readInteger(kOption, S("gKyuyoDays"), s.restDays);
    s.allIndexRuns = store.readInteger(kOption, S("gDBMax"), s.allIndexRuns);
    s.autoResize = store.readBool(kOption, S("gDBResize"), s.autoResize);
    s.autoResizeMaxWidth = store.readInteger(kOption, S("gDBWidth"), s.autoResizeMaxWidth);
    s.proxyServer = store.readString(kOption, S("gProxyServer"));
    s.proxyPort = store.readInteger(kOption, S("gProxyPort"), s.proxyPort);
    s.proxyUserId = store.readString(kOption, S("gProxyUserID"));
    s.proxyPassword = readProtected(store, "gProxyPassword", cipher, ClearValue::Accepted, warnings);
    s.ipatInetId = store.readString(kOption, S("gIpatInetid"));
    s.ipatUserId = store.readString(kOption, S("gIpatId"));
    s.ipatPassword = readProtected(store, "gIpatPass", cipher, ClearValue::Rejected, warnings);
    s.ipatParsNumber = readProtected(store, "gIpatPars", cipher, ClearValue::Accepted, warnings);
    s.ipatWaitTime = store.readInteger(kOption, S("gIpatWaitTime"), s.ipatWaitTime);
    s.ipatAutoVote = store.readBool(kOption, S("gIpatAutoTohyo"), s.ipatAutoVote);
    s.niftyWeather = store.readBool(kOption, S("NifWeather"), s.niftyWeather);

    s.horseDetailLeft = readPosition(store, kHorseDetailSection, "Left");
    s.horseDetailTop = readPosition(store, kHorseDetailSection, "Top");
    s.horseDetailWidth = store.readInteger(kHorseDetailSection, S("Width"), s.horseDetailWidth);
    s.horseDetailHeight = store.readInteger(kHorseDetailSection, S("Height"), s.horseDetailHeight);
    s.allIndexLeft = readPosition(store, kAllIndexSection, "Left");
    s.allIndexTop = readPosition(store, kAllIndexSection, "Top");
    s.allIndexWidth = store.readInteger(kAllIndexSection, S("Width"), s.allIndexWidth);
    s.famousLeft = readPosition(store, kFamousSection, "Left");
    s.famousTop = readPosition(store, kFamousSection, "Top");
    s.famousWidth = store.readInteger(kFamousSection, S("Width"), s.famousWidth);
    return s;
}

Settings loadSettings(const QString& storePath, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings)
{
    IniFile store(storePath, IniEncoding::Utf8);
    QString error;
    // A failed load does not end the function: the caller still gets a complete record, and this
    // warning comes ahead of those for protected values.
    if (!store.load(&error))
        warn(warnings, QStringLiteral("QVP.ini"), error);
    return loadSettings(store, cipher, dataFolder, warnings);
}

// Changes only the store in memory; the file-based overload does the writing to disk. A protected
// value that cannot be encrypted adds a warning while the other keys are still written.
void saveSettings(IniFile& store, const Settings& s, CredentialCipher& cipher, QList<SettingsWarning>* warnings)
{
    writePosition(store, kMain, "Left", s.mainLeft);
    writePosition(store, kMain, "Top", s.mainTop);
    store.writeInteger(kMain, S("gSkinNum"), s.skin);
    // Closed panels are written too. Left out, a closed panel would read back as the default 1,
    // which is open.
    for (int n = 0; n < kBetPanelCount; ++n)
        store.writeInteger(kMain, frameKey(n), s.frameIsOpen[n]);

    writePosition(store, kHorseDetailSection, "Left", s.horseDetailLeft);
    writePosition(store, kHorseDetailSection, "Top", s.horseDetailTop);
    store.writeInteger(kHorseDetailSection, S("Width"), s.horseDetailWidth);
    store.writeInteger(kHorseDetailSection, S("Height"), s.horseDetailHeight);
    writePosition(store, kAllIndexSection, "Left", s.allIndexLeft);
    writePosition(store, kAllIndexSection, "Top", s.allIndexTop);
    store.writeInteger(kAllIndexSection, S("Width"), s.allIndexWidth);
    writePosition(store, kFamousSection, "Left", s.famousLeft);
    writePosition(store, kFamousSection, "Top", s.famousTop);
    store.writeInteger(kFamousSection, S("Width"), s.famousWidth);

    store.writeString(kOption, S("gDataDir"), s.dataDir);
    store.writeInteger(kOption, S("HistoryNum"), RecentFiles::boundedLength(s.historyCount));
    store.writeInteger(kOption, S("gKyuyoDays"), s.restDays);
    store.writeInteger(kOption, S("gDBMax"), s.allIndexRuns);
    store.writeBool(kOption, S("gDBResize"), s.autoResize);
    store.writeInteger(kOption, S("gDBWidth"), s.autoResizeMaxWidth);
    store.writeString(kOption, S("gProxyServer"), s.proxyServer);
    store.writeInteger(kOption, S("gProxyPort"), s.proxyPort);
    store.writeString(kOption, S("gProxyUserID"), s.proxyUserId);
    writeProtected(store, "gProxyPassword", s.proxyPassword, cipher, warnings);
    store.writeString(kOption, S("gIpatInetid"), s.ipatInetId);
    store.writeString(kOption, S("gIpatId"), s.ipatUserId);
    writeProtected(store, "gIpatPass", s.ipatPassword, cipher, warnings);
    writeProtected(store, "gIpatPars", s.ipatParsNumber, cipher, warnings);
    store.writeInteger(kOption, S("gIpatWaitTime"), s.ipatWaitTime);
    store.writeBool(kOption, S("gIpatAutoTohyo"), s.ipatAutoVote);

    store.writeString(kCustom, S("Names"), s.profileNames.join(QLatin1Char(';')));
    store.writeString(kCustom, S("Checked"), s.checkedProfile);
}

// Loads the existing file first so that keys the record does not own survive the save.
bool saveSettings(const QString& storePath, const Settings& settings, CredentialCipher& cipher, QString* error,
                  QList<SettingsWarning>* warnings)
{
    IniFile store(storePath, IniEncoding::Utf8);
    if (!store.load(error))
        return false;  // never overwrite a store that could not be read
    saveSettings(store, settings, cipher, warnings);
    // Must come before save(), which is the call that writes the file.
    store.setOwnerOnly(true);
    // The result covers the file only. A protected value that was not encrypted can still come
    // with true, so callers who care must look at warnings.
    return store.save(error);
}

}  // namespace corvane
