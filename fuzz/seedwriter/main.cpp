// fuzz_seedwriter OUT: writes the starting inputs of the fuzz targets whose files the
// program writes itself, with the program's own writers: OUT/settings (the settings
// store with protected values), OUT/cipher (stored credentials), OUT/recent (recent-files
// lists) and OUT/profile (profiles as the editor saves them). The race days and archives
// come from wuxgen and the samples (fuzz/make-seeds).

#include "analysis/ProfileFile.h"
#include "app/CredentialCipher.h"
#include "app/Settings.h"
#include "base/DeploySettings.h"
#include "base/IniFile.h"
#include "racedata/RecentFiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace corvane;

namespace {

// True only when the file opens and takes every byte; a short write counts as a failure, since
// write() returns the number of bytes accepted.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Fills two settings stores in memory with saveSettings and then saves each. The first holds
// values set here by hand, the second the plain defaults, so the two seeds differ in how much of
// the store departs from its defaults.
bool writeSettings(const QString& folder, CredentialCipher& cipher)
{
    Settings s = defaultSettings(QStringLiteral("/home/user/.local/share/Corvane Prime/"));
    s.mainLeft = 120;
    s.mainTop = -8;
    s.frameIsOpen = {1, 0, 1, 1, 0, 1};
    s.skin = 1;
    s.profileNames = {QStringLiteral("重視"), QStringLiteral("短距離")};
    // The checked profile is one of the names listed just above.
    s.checkedProfile = QStringLiteral("重視");
    s.proxyServer = QStringLiteral("proxy.example");
    s.proxyPort = 8080;
    s.proxyUserId = QStringLiteral("user");
    s.proxyPassword = QStringLiteral("proxy-pass");
    s.ipatInetId = QStringLiteral("AB12CD34");
    s.ipatUserId = QStringLiteral("12345678");
    s.ipatPassword = QStringLiteral("パスワード1234");
    s.ipatParsNumber = QStringLiteral("1234");
    s.allIndexLeft = 10;
    bool ok = true;
    IniFile full(folder + QStringLiteral("full.ini"));
    saveSettings(full, s, cipher);
    // save() stands to the left of && so that it runs whatever ok already holds; with the operands
    // swapped, an earlier failure would skip the write.
    ok = full.save() && ok;
    IniFile first(folder + QStringLiteral("defaults.ini"));
    saveSettings(first, defaultSettings(QStringLiteral("/data/")), cipher);
    ok = first.save() && ok;
    return ok;
}

bool writeCredentials(const QString& folder, CredentialCipher& cipher)
{
    // ASCII texts of 8 and 16 characters, one of katakana and one of symbols outside ASCII, so the
    // inputs differ in both length and character range. The position in this list becomes the
    // number in the file name, credential-0 to credential-3.
    const QStringList texts = {QStringLiteral("password"), QStringLiteral("パスワード"),
                               QStringLiteral("0123456789abcdef"), QStringLiteral("①～¥")};
    bool ok = true;
    for (int i = 0; i < texts.size(); ++i)
        ok = writeFile(folder + QStringLiteral("credential-%1").arg(i), cipher.encryptCredential(texts[i]).toLatin1())
             && ok;
    return ok;
}

// Leaves the writing to RecentFiles::add, called once per path, and keeps going after a failed
// add.
bool writeRecentFiles(const QString& folder)
{
    RecentFiles recent(folder + QStringLiteral("History_QV.ini"), 10);
    bool ok = true;
    // The paths are narrow literals, so fromUtf8 has to decode them for the Japanese folder name
    // to come through intact.
    for (const char* path :
         {"/home/user/data/hb261122.lzh", "/home/user/データ/hb261128.lzh", "/media/usb/HB261129.LZH"})
        ok = recent.add(QString::fromUtf8(path)) && ok;
    return ok;
}

bool writeProfiles(const QString& folder)
{
    // Starts from a new profile's values, so whatever is not set below stays as the editor would
    // first show it.
    ProfileEditorValues every = newProfileEditorValues();
    every.name = QStringLiteral("every");
    for (ProfileOption o :
         {ProfileOption::Distribution, ProfileOption::Distance, ProfileOption::Course, ProfileOption::MaxValue,
          ProfileOption::Interval, ProfileOption::Training, ProfileOption::Track, ProfileOption::Exception})
        every.flag(o) = true;
    every.trainingValue = {-7.5, -2.5, 0.0, 2.5, 7.5};
    // Here && does cut the work short: every.ctm is not attempted when new.ctm cannot be written.
    return writeProfileFile(folder + QStringLiteral("new.ctm"), newProfileEditorValues())
           && writeProfileFile(folder + QStringLiteral("every.ctm"), every);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seedwriter OUT\n");
        return 2;
    }
    // The helpers join folder and file name without a separator, so each folder passed to them
    // must end in a slash.
    const QString out = QString::fromLocal8Bit(argv[1]) + u'/';
    for (const char* sub : {"settings", "cipher", "recent", "profile"})
        QDir().mkpath(out + QLatin1String(sub));
    // One cipher serves both the settings and the credentials. Its key text is the one
    // fuzz_settings uses, so the protected values written here can be decrypted there.
    CredentialCipher cipher(DeploySettings().credentialKeyText);
    // The groups run in this order and stop at the first that fails; files already written stay in
    // place.
    const bool ok = writeSettings(out + QStringLiteral("settings/"), cipher)
                    && writeCredentials(out + QStringLiteral("cipher/"), cipher)
                    && writeRecentFiles(out + QStringLiteral("recent/"))
                    && writeProfiles(out + QStringLiteral("profile/"));
    if (!ok)
        std::fprintf(stderr, "fuzz_seedwriter: cannot write the seeds into %s\n", argv[1]);
    return ok ? 0 : 1;
}
