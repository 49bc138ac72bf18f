#include "app/Settings.h"

#include "app/CredentialCipher.h"
#include "base/TextHelpers.h"

namespace corvane {

namespace {

const QString kMain = QStringLiteral("Main");
const QString kCustom = QStringLiteral("Custom");
const QString kOption = QStringLiteral("frmOption");
const QString kUma = QStringLiteral("Uma");
const QString kDB = QStringLiteral("frmDB");
const QString kMeiba = QStringLiteral("frmMeiba");

QString S(const char* latin1) { return QString::fromLatin1(latin1); }

std::optional<int> readPosition(const IniFile& store, const QString& section, const char* key)
{
    int value = 0;
    if (!store.hasKey(section, S(key)) || !ParseInt(store.readString(section, S(key)), &value))
        return std::nullopt;
    return value;
}

void writePosition(IniFile& store, const QString& section, const char* key, const std::optional<int>& value)
{
    if (value)
        store.writeInteger(section, S(key), *value);
    else
        store.deleteKey(section, S(key));
}

void warn(QList<SettingsWarning>* warnings, const QString& key, const QString& message)
{
    if (warnings)
        warnings->append(SettingsWarning{key, message});
}

QString undecryptable() { return QStringLiteral("保存されている値を復号できません"); }

enum class ClearValue { Rejected, Accepted };

// Reads a protected frmOption value. A stored value that does not decrypt is either
// taken as a clear value of an earlier installation (Accepted) or dropped with a warning.
QString readProtected(const IniFile& store, const char* key, CredentialCipher& cipher, ClearValue clear,
                      QList<SettingsWarning>* warnings)
{
    const QString stored = store.readString(kOption, S(key));
    if (stored.isEmpty())
        return {};
    QString failure;
    try {
        const QString plain = cipher.DecryptCredential(stored);
        if (!plain.isEmpty())
            return plain;
        failure = undecryptable();
    } catch (const EInputError& e) {
        failure = e.message();
    } catch (const CipherError& e) {
        // The key text is unusable: nothing can be told about the stored value.
        warn(warnings, S(key), e.message());
        return {};
    }
    if (clear == ClearValue::Accepted)
        return stored;
    warn(warnings, S(key), failure);
    return {};
}

void writeProtected(IniFile& store, const char* key, const QString& value, CredentialCipher& cipher,
                    QList<SettingsWarning>* warnings)
{
    try {
        cipher.CheckKeyText();  // also for an empty value: without a key nothing is replaced
        store.writeString(kOption, S(key), cipher.EncryptCredential(value));
    } catch (const CipherError& e) {
        warn(warnings, S(key), e.message());  // the stored value stays as it was
    }
}

}  // namespace

QString FrameKey(int n)
{
    return QStringLiteral("FrameIsOpen[%1]").arg(n);
}

Settings DefaultSettings(const QString& dataFolder)
{
    Settings s;
    s.gDataDir = dataFolder + QStringLiteral("WUX");
    return s;
}

Settings LoadSettings(const IniFile& store, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings)
{
    Settings s = DefaultSettings(dataFolder);

    s.MainLeft = readPosition(store, kMain, "Left");
    s.MainTop = readPosition(store, kMain, "Top");
    for (int n = 0; n < kBetPanelCount; ++n)
        s.FrameIsOpen[n] = store.readInteger(kMain, FrameKey(n), s.FrameIsOpen[n]);
    s.gSkinNum = store.readInteger(kMain, S("gSkinNum"), s.gSkinNum);

    s.CustomNames = store.readString(kCustom, S("Names")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    s.CustomChecked = store.readString(kCustom, S("Checked"), s.CustomChecked);

    s.gDataDir = store.readString(kOption, S("gDataDir"), s.gDataDir);
    s.HistoryNum = store.readInteger(kOption, S("HistoryNum"), s.HistoryNum);
    s.gKyuyoDays = store.readInteger(kOption, S("gKyuyoDays"), s.gKyuyoDays);
    s.gDBMax = store.readInteger(kOption, S("gDBMax"), s.gDBMax);
    s.gDBResize = store.readBool(kOption, S("gDBResize"), s.gDBResize);
    s.gDBWidth = store.readInteger(kOption, S("gDBWidth"), s.gDBWidth);
    s.gProxyServer = store.readString(kOption, S("gProxyServer"));
    s.gProxyPort = store.readInteger(kOption, S("gProxyPort"), s.gProxyPort);
    s.gProxyUserID = store.readString(kOption, S("gProxyUserID"));
    s.gProxyPassword = readProtected(store, "gProxyPassword", cipher, ClearValue::Accepted, warnings);
    s.gIpatInetid = store.readString(kOption, S("gIpatInetid"));
    s.gIpatId = store.readString(kOption, S("gIpatId"));
    s.gIpatPass = readProtected(store, "gIpatPass", cipher, ClearValue::Rejected, warnings);
    s.gIpatPars = readProtected(store, "gIpatPars", cipher, ClearValue::Accepted, warnings);
    s.gIpatWaitTime = store.readInteger(kOption, S("gIpatWaitTime"), s.gIpatWaitTime);
    s.gIpatAutoTohyo = store.readBool(kOption, S("gIpatAutoTohyo"), s.gIpatAutoTohyo);
    s.NifWeather = store.readBool(kOption, S("NifWeather"), s.NifWeather);

    s.UmaLeft = readPosition(store, kUma, "Left");
    s.UmaTop = readPosition(store, kUma, "Top");
    s.UmaWidth = store.readInteger(kUma, S("Width"), s.UmaWidth);
    s.UmaHeight = store.readInteger(kUma, S("Height"), s.UmaHeight);
    s.DBLeft = readPosition(store, kDB, "Left");
    s.DBTop = readPosition(store, kDB, "Top");
    s.DBWidth = store.readInteger(kDB, S("Width"), s.DBWidth);
    s.MeibaLeft = readPosition(store, kMeiba, "Left");
    s.MeibaTop = readPosition(store, kMeiba, "Top");
    s.MeibaWidth = store.readInteger(kMeiba, S("Width"), s.MeibaWidth);
    return s;
}

Settings LoadSettings(const QString& storePath, CredentialCipher& cipher, const QString& dataFolder,
                      QList<SettingsWarning>* warnings)
{
    IniFile store(storePath, IniEncoding::Utf8);
    QString error;
    if (!store.load(&error))
        warn(warnings, QStringLiteral("QVP.ini"), error);
    return LoadSettings(store, cipher, dataFolder, warnings);
}

void SaveSettings(IniFile& store, const Settings& s, CredentialCipher& cipher, QList<SettingsWarning>* warnings)
{
    writePosition(store, kMain, "Left", s.MainLeft);
    writePosition(store, kMain, "Top", s.MainTop);
    store.writeInteger(kMain, S("gSkinNum"), s.gSkinNum);
    for (int n = 0; n < kBetPanelCount; ++n)
        store.writeInteger(kMain, FrameKey(n), s.FrameIsOpen[n]);

    writePosition(store, kUma, "Left", s.UmaLeft);
    writePosition(store, kUma, "Top", s.UmaTop);
    store.writeInteger(kUma, S("Width"), s.UmaWidth);
    store.writeInteger(kUma, S("Height"), s.UmaHeight);
    writePosition(store, kDB, "Left", s.DBLeft);
    writePosition(store, kDB, "Top", s.DBTop);
    store.writeInteger(kDB, S("Width"), s.DBWidth);
    writePosition(store, kMeiba, "Left", s.MeibaLeft);
    writePosition(store, kMeiba, "Top", s.MeibaTop);
    store.writeInteger(kMeiba, S("Width"), s.MeibaWidth);

    store.writeString(kOption, S("gDataDir"), s.gDataDir);
    store.writeInteger(kOption, S("HistoryNum"), s.HistoryNum);
    store.writeInteger(kOption, S("gKyuyoDays"), s.gKyuyoDays);
    store.writeInteger(kOption, S("gDBMax"), s.gDBMax);
    store.writeBool(kOption, S("gDBResize"), s.gDBResize);
    store.writeInteger(kOption, S("gDBWidth"), s.gDBWidth);
    store.writeString(kOption, S("gProxyServer"), s.gProxyServer);
    store.writeInteger(kOption, S("gProxyPort"), s.gProxyPort);
    store.writeString(kOption, S("gProxyUserID"), s.gProxyUserID);
    writeProtected(store, "gProxyPassword", s.gProxyPassword, cipher, warnings);
    store.writeString(kOption, S("gIpatInetid"), s.gIpatInetid);
    store.writeString(kOption, S("gIpatId"), s.gIpatId);
    writeProtected(store, "gIpatPass", s.gIpatPass, cipher, warnings);
    writeProtected(store, "gIpatPars", s.gIpatPars, cipher, warnings);
    store.writeInteger(kOption, S("gIpatWaitTime"), s.gIpatWaitTime);
    store.writeBool(kOption, S("gIpatAutoTohyo"), s.gIpatAutoTohyo);

    store.writeString(kCustom, S("Names"), s.CustomNames.join(QLatin1Char(';')));
    store.writeString(kCustom, S("Checked"), s.CustomChecked);
}

bool SaveSettings(const QString& storePath, const Settings& settings, CredentialCipher& cipher, QString* error,
                  QList<SettingsWarning>* warnings)
{
    IniFile store(storePath, IniEncoding::Utf8);
    if (!store.load(error))
        return false;  // never overwrite a store that could not be read
    SaveSettings(store, settings, cipher, warnings);
    store.setOwnerOnly(true);
    return store.save(error);
}

}  // namespace corvane
