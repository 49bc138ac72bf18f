/*
 * Runs loadSettings and saveSettings against an INI file in a temporary folder. The fixture writes
 * raw store text, loads it into a Settings, saves that back and looks at the file itself, so the
 * tests see both the values and the form they are kept in. Three values, the proxy password, the
 * PIN and the P-ARS number, pass through the CredentialCipher on the way. Trouble with single
 * values is reported in a list of warnings, while a save that fails as a whole returns false with
 * an error text.
 */
#include "app/Settings.h"

#include "app/CredentialCipher.h"
#include "fixtures/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Ends with a slash because the default data folder is formed by appending WUX directly.
const QString kDataFolder = QStringLiteral("/data/Corvane Prime/");

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and a
// usable key text, and may change both.
class SettingsStore : public ::testing::Test {
protected:
    // Nothing here creates the subfolder, so the first save has to.
    QString storePath() const { return dir_.filePath(QStringLiteral("Tallowmere/QVP.ini")); }
    // The text goes through IniFile, not straight to disk. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void writeStore(const QByteArray& text)
    {
        IniFile ini(storePath());
        ini.parse(QString::fromUtf8(text));
        ASSERT_TRUE(ini.save());
    }
    // Gives an empty string if the store cannot be opened.
    QString storeText() const
    {
        QFile f(storePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The mask drops the file type and keeps the permission bits; −1 stands for a failed stat and
    // equals no real mode.
    mode_t storeMode() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(storePath()).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }
    // Reads the file anew and returns the value as stored, so secrets come back encrypted.
    QString stored(const char* section, const char* key) const
    {
        return IniFile::open(storePath()).readString(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    Settings load(QList<SettingsWarning>* warnings = nullptr)
    {
        return loadSettings(storePath(), cipher_, kDataFolder, warnings);
    }
    void save(const Settings& s, QList<SettingsWarning>* warnings = nullptr)
    {
        QString error;
        ASSERT_TRUE(saveSettings(storePath(), s, cipher_, &error, warnings)) << error.toStdString();
    }

    QTemporaryDir dir_;
    CredentialCipher cipher_{QStringLiteral("Qv10Key8")};
};

}  // namespace

// A missing store is a normal first start and gives no warning. Window positions are unset, not 0,
// because 0 is a real position.
TEST_F(SettingsStore, FirstStartGivesEveryDefault)
{
    QList<SettingsWarning> warnings;
    const Settings s = load(&warnings);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(s.mainLeft || s.mainTop || s.horseDetailLeft || s.horseDetailTop || s.allIndexLeft || s.allIndexTop || s.famousLeft || s.famousTop);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(s.frameIsOpen, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(s.skin, 0);
    EXPECT_TRUE(s.profileNames.isEmpty());
    EXPECT_EQ(s.checkedProfile, QStringLiteral("標準"));
    EXPECT_EQ(s.dataDir, kDataFolder + QStringLiteral("WUX"));
    EXPECT_EQ(std::tie(s.historyCount, s.restDays, s.allIndexRuns, s.autoResize, s.autoResizeMaxWidth),
              std::make_tuple(10, 75, 20, true, 800));
    EXPECT_EQ(std::tie(s.proxyPort, s.ipatWaitTime, s.ipatAutoVote, s.niftyWeather),
              std::make_tuple(0, 0, false, false));
    EXPECT_TRUE(s.proxyServer.isEmpty() && s.proxyUserId.isEmpty() && s.proxyPassword.isEmpty()
                && s.ipatInetId.isEmpty() && s.ipatUserId.isEmpty() && s.ipatPassword.isEmpty() && s.ipatParsNumber.isEmpty());
    EXPECT_EQ(std::tie(s.horseDetailWidth, s.horseDetailHeight, s.allIndexWidth, s.famousWidth), std::make_tuple(542, 745, 802, 802));
}

TEST_F(SettingsStore, SavedValuesReadBackAndSecretsAreNotStoredInTheClear)
{
    // The values differ from the defaults, and similar fields differ from each other (widths 900
    // and 901), so a key that is lost or swapped breaks the comparison of the whole struct.
    // niftyWeather keeps its default because it is not saved.
    Settings s = defaultSettings(kDataFolder);
    s.mainLeft = -20;  // a window on a screen left of the primary one
    s.mainTop = 40;
    s.frameIsOpen = {1, 0, 2, 0, 1, 0};
    s.skin = 1;
    s.profileNames = {QStringLiteral("逃げ重視"), QStringLiteral("芝のみ")};
    s.checkedProfile = QStringLiteral("芝のみ");
    s.dataDir = QStringLiteral("/mnt/wux");
    s.historyCount = 5;
    s.restDays = 90;
    s.allIndexRuns = 30;
    s.autoResize = false;
    s.autoResizeMaxWidth = 1000;
    s.proxyServer = QStringLiteral("proxy.example.invalid");
    s.proxyPort = 8080;
    s.proxyUserId = QStringLiteral("user");
    s.proxyPassword = QStringLiteral("proxyPW");
    s.ipatInetId = QStringLiteral("AB12CD34");
    s.ipatUserId = QStringLiteral("12345678");
    s.ipatPassword = QStringLiteral("4321");
    s.ipatParsNumber = QStringLiteral("9876");
    s.ipatWaitTime = 500;
    s.ipatAutoVote = true;
    s.horseDetailLeft = 10;
    s.horseDetailTop = 11;
    s.horseDetailWidth = 600;
    s.horseDetailHeight = 700;
    s.allIndexLeft = 12;
    s.allIndexTop = 13;
    s.allIndexWidth = 900;
    s.famousLeft = 14;
    s.famousTop = 15;
    s.famousWidth = 901;
    save(s);

    EXPECT_EQ(load(), s);
    EXPECT_EQ(stored("Main", "FrameIsOpen[2]"), QStringLiteral("2"));
    EXPECT_EQ(stored("Custom", "Names"), QStringLiteral("逃げ重視;芝のみ"));
    const QString text = storeText();
    // These are the three values that are encrypted; the user ids are not in the list.
    for (const char* secret : {"proxyPW", "4321", "9876"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    // Decrypting the stored value shows that it was kept, not just left out.
    EXPECT_EQ(cipher_.decryptCredential(stored("frmOption", "gIpatPass")), QStringLiteral("4321"));
    // niftyWeather is never written
    EXPECT_FALSE(text.contains(QStringLiteral("NifWeather")));
}

// A bad value falls back by itself and does not affect its neighbours: Left=abc stays unset while
// Top=12 is read, and FrameIsOpen[3]=x stays 1 beside a valid 0. A blank before a number is
// accepted, so Width reads as 610.
TEST_F(SettingsStore, StoredValuesThatDoNotParseGiveDefaults)
{
    writeStore("[Main]\nLeft=abc\nTop=12\nFrameIsOpen[2]=0\nFrameIsOpen[3]=x\ngSkinNum=\n"
               "[frmOption]\nHistoryNum=ten\ngDBResize=0\nNifWeather=1\n[Uma]\nWidth= 610\n");
    const Settings s = load();
    EXPECT_FALSE(s.mainLeft);
    EXPECT_EQ(s.mainTop, 12);
    EXPECT_EQ(s.frameIsOpen, (std::array<int, 6>{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(s.skin, 0);
    EXPECT_EQ(s.historyCount, 10);
    EXPECT_FALSE(s.autoResize);
    EXPECT_TRUE(s.niftyWeather);
    EXPECT_EQ(s.horseDetailWidth, 610);
}

// The same text 1234 is treated in two ways. It is too short to be an encrypted block, so the
// P-ARS number is taken as clear text, while the PIN is dropped with a warning.
TEST_F(SettingsStore, ClearValuesOfAnEarlierInstallationBecomeProtected)
{
    writeStore("[frmOption]\ngIpatPars=1234\ngProxyPassword=proxy secret\ngIpatPass=1234\n");
    QList<SettingsWarning> warnings;
    Settings s = load(&warnings);
    EXPECT_EQ(s.ipatParsNumber, QStringLiteral("1234"));
    EXPECT_EQ(s.proxyPassword, QStringLiteral("proxy secret"));
    // the PIN is never taken in the clear
    EXPECT_TRUE(s.ipatPassword.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].key, QStringLiteral("gIpatPass"));
    EXPECT_EQ(warnings[0].message, QStringLiteral("Rijndael: Input not valid - too short"));

    save(s);
    EXPECT_NE(stored("frmOption", "gIpatPars"), QStringLiteral("1234"));
    EXPECT_EQ(cipher_.decryptCredential(stored("frmOption", "gIpatPars")), QStringLiteral("1234"));
    EXPECT_FALSE(storeText().contains(QStringLiteral("proxy secret")));
    // The second load has nothing to warn about: both values are now encrypted, and the unreadable
    // PIN did not survive the save.
    warnings.clear();
    const Settings again = load(&warnings);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(again.ipatParsNumber, QStringLiteral("1234"));
    EXPECT_EQ(again.proxyPassword, QStringLiteral("proxy secret"));
}

TEST_F(SettingsStore, SaveKeepsKeysItDoesNotOwnAndTheirOrder)
{
    writeStore("[frmIpat]\nLeft=5\nShikin=10000\n[Main]\nLeft=1\nUnknown=x\n[frmOption]\nNifWeather=1\nextra=y\n"
               "[Data]\nProvider=1\nUserID=someone\nPassword=c2VjcmV0\n");
    Settings s = load();
    // An unset position removes its key from the file; it is not written as an empty value.
    s.mainLeft.reset();  // back to centred
    save(s);
    const IniFile ini = IniFile::open(storePath());
    // Only the first four sections are compared, because a save may add sections of its own after
    // them.
    EXPECT_EQ(ini.sections().mid(0, 4), QStringList({QStringLiteral("frmIpat"), QStringLiteral("Main"),
                                                      QStringLiteral("frmOption"), QStringLiteral("Data")}));
    EXPECT_EQ(ini.keys(QStringLiteral("frmIpat")), QStringList({QStringLiteral("Left"), QStringLiteral("Shikin")}));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Main"), QStringLiteral("Left")));
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("Unknown")), QStringLiteral("x"));
    // The setting was loaded as true, yet the key is kept as found, since saving does not write
    // it.
    EXPECT_EQ(ini.readString(QStringLiteral("frmOption"), QStringLiteral("NifWeather")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("frmOption"), QStringLiteral("extra")), QStringLiteral("y"));
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("Password")), QStringLiteral("c2VjcmV0"));
}

// A secret that cannot be encrypted is skipped on saving and its stored text stays as it was. The
// save still succeeds, and the warnings tell which values were left out.
TEST_F(SettingsStore, UnusableKeyTextNeverWritesSecretsInTheClear)
{
    const QString pin = cipher_.encryptCredential(QStringLiteral("4321"));
    writeStore("[frmOption]\ngIpatPass=" + pin.toLatin1() + "\ngIpatPars=1234\n");
    // An empty key text is below the minimum of one byte, so encryption and decryption both fail
    // from here on.
    cipher_.setKeyText(QString());
    QList<SettingsWarning> warnings;
    Settings s = load(&warnings);
    EXPECT_TRUE(s.ipatPassword.isEmpty());
    // With a working key this clear value would have been taken over; a key error is not read as a
    // sign of clear text.
    EXPECT_TRUE(s.ipatParsNumber.isEmpty());
    EXPECT_EQ(warnings.size(), 2);
    s.proxyPassword = QStringLiteral("typed in");
    warnings.clear();
    save(s, &warnings);
    // Includes the two that loaded as empty: writing those would have wiped the PIN and the number
    // in the store.
    EXPECT_EQ(warnings.size(), 3);  // none of the three could be protected
    EXPECT_EQ(stored("frmOption", "gIpatPass"), pin);
    EXPECT_EQ(stored("frmOption", "gIpatPars"), QStringLiteral("1234"));
    EXPECT_FALSE(storeText().contains(QStringLiteral("typed in")));
}

// The target path uses the existing store file as a folder, which cannot work whatever the user's
// permissions, so the store has to be written first.
TEST_F(SettingsStore, FailedSaveIsReported)
{
    writeStore("[Main]\nLeft=1\n");
    QString error;
    EXPECT_FALSE(saveSettings(storePath() + QStringLiteral("/QVP.ini"), defaultSettings(kDataFolder), cipher_, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("QVP.ini/QVP.ini"))) << error.toStdString();
}

// Numbers out of range are moved to the nearest limit, unlike text that is no number, which gives
// the default of 10. 2000000000 still fits an int and therefore ends at 100. The limits hold on
// saving too: 100000 is stored as 100.
TEST_F(SettingsStore, HistoryNumStaysWithinOneToAHundred)
{
    struct Case { const char* stored; int read; };
    const Case cases[] = {{"7", 7}, {"1", 1}, {"100", 100}, {"0", 1}, {"-3", 1}, {"101", 100}, {"2000000000", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeStore(QByteArray("[frmOption]\nHistoryNum=") + c.stored + "\n");
        EXPECT_EQ(load().historyCount, c.read);
    }
    Settings s = defaultSettings(kDataFolder);
    s.historyCount = 100000;
    save(s);
    EXPECT_EQ(stored("frmOption", "HistoryNum"), QStringLiteral("100"));
}

TEST_F(SettingsStore, SavingTightensAWorldReadableStoreToItsOwner)
{
    writeStore("[frmOption]\ngIpatId=12345678\n[Data]\nPassword=kept\n");
    // Sets the wider mode explicitly, so the test does not depend on the umask or on the mode
    // writeStore leaves.
    ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), 0644), 0);
    Settings s = load();
    s.ipatPassword = QStringLiteral("4321");
    save(s);
    EXPECT_EQ(storeMode(), mode_t(0600));
    EXPECT_FALSE(storeText().contains(QStringLiteral("4321")));
}

// A save that breaks off halfway must leave the earlier store byte for byte as it was.
TEST_F(SettingsStore, FullDiskKeepsTheStoreAndSaysWhy)
{
    writeStore("[Main]\nLeft=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(storePath()).constData(), 0600), 0);
    QFile before(storePath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();

    Settings s = defaultSettings(kDataFolder);
    // Each name takes 12 bytes in UTF-8, so 200 of them with their separators come to 2599 bytes
    // against a limit of 512.
    s.profileNames = QStringList(200, QStringLiteral("逃げ重視"));  // far more than the limit
    // The limit applies to a whole process, so the save runs in a child and hands its error text
    // back; the text "saved" would mean that the limit had no effect.
    const std::optional<QString> error = test::inChildWithFileSizeLimit(512, [&] {
        QString e;
        return saveSettings(storePath(), s, cipher_, &e) ? QStringLiteral("saved") : e;
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(storePath())) << error->toStdString();
    // The system's reason must reach the message, which requires the error number to be kept until
    // the text is built.
    EXPECT_TRUE(error->contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << error->toStdString();
    EXPECT_FALSE(error->contains(QStringLiteral("Unknown error"))) << error->toStdString();
    EXPECT_EQ(storeText().toUtf8(), old);
    // Hidden files are listed as well, so a leftover temporary file would be found.
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("Tallowmere"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("QVP.ini")});
}
