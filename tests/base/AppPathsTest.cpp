/*
 * Checks where the program keeps its data and settings, and how its deploy settings are put
 * together from several files. The path tests steer the lookup through environment variables and
 * temporary folders, then compare whole path strings, trailing slash included. The deploy tests
 * compare loaded settings with a default-constructed DeploySettings, which stands for the built-in
 * values, and check that the order of the file list is the order of precedence, the last file
 * winning.
 */
#include "base/AppPaths.h"
#include "base/DeploySettings.h"
#include "base/IniFile.h"

#include "fixtures/EnvGuard.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::EnvGuard;

namespace {

// Writes through IniFile, so save() has to create missing parent folders: the deploy tests pass
// paths such as etc/deploy.ini without making etc first. A failed ASSERT leaves only this helper;
// the calling test records the failure and goes on.
void writeIni(const QString& path, const QString& text)
{
    IniFile ini(path);
    ini.parse(text);
    ASSERT_TRUE(ini.save());
}

}  // namespace

TEST(AppPaths, DataFolderResolutionOrder)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    struct Case {
        const char* name;
        QString overrideFolder;
        QString corvaneDataDir;  // empty: unset
        QString xdgDataHome;     // empty: unset
        QString expected;
    };
    // Each of the first four rows drops the strongest source left, so the next one must take over.
    // The override and CORVANE_DATA_DIR name the data folder itself, while the XDG and home
    // folders get "Corvane Prime/" appended. A result ends in exactly one slash, whether the input
    // had one or not. None of these folders is created, so the resolution works on the path text
    // alone.
    const Case cases[] = {
        {"command line first", QStringLiteral("/cmd/dir"), QStringLiteral("/env/dir"), QStringLiteral("/xdg"),
         QStringLiteral("/cmd/dir/")},
        {"then the environment", {}, QStringLiteral("/env/dir/"), QStringLiteral("/xdg"), QStringLiteral("/env/dir/")},
        {"then XDG_DATA_HOME", {}, {}, QStringLiteral("/xdg"), QStringLiteral("/xdg/Corvane Prime/")},
        {"then the home folder", {}, {}, {}, home + QStringLiteral("/.local/share/Corvane Prime/")},
        {"relative XDG_DATA_HOME is ignored", {}, {}, QStringLiteral("rel/xdg"),
         home + QStringLiteral("/.local/share/Corvane Prime/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        env.set("HOME", home);
        // Empty stands for unset here, so that a value inherited from the environment of the test
        // run cannot decide the case.
        c.corvaneDataDir.isEmpty() ? env.unset("CORVANE_DATA_DIR") : env.set("CORVANE_DATA_DIR", c.corvaneDataDir);
        c.xdgDataHome.isEmpty() ? env.unset("XDG_DATA_HOME") : env.set("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(resolveDataFolder(c.overrideFolder), c.expected);
    }
}

TEST(AppPaths, CreatesDataFolderWithItsSubfolders)
{
    QTemporaryDir tmp;
    EnvGuard env;
    env.unset("CORVANE_DATA_DIR");
    // Neither "missing" nor "share" exists, so the creation has to make the whole chain of
    // parents.
    env.set("XDG_DATA_HOME", tmp.filePath(QStringLiteral("missing/share")));
    const QString data = resolveDataFolder();
    ASSERT_TRUE(createDataFolders(data));
    // The names are appended without a separator, which relies on the slash that
    // resolveDataFolder() puts at the end.
    for (const char* sub : {"Data", "Temp", "Customize", "Ipat/tmpl", "Genko"})
        EXPECT_TRUE(QFileInfo(data + QLatin1String(sub)).isDir()) << sub;
    EXPECT_TRUE(createDataFolders(data));  // existing folders are fine
}

TEST(AppPaths, BettingFoldersAreOwnerOnlyAlsoWhenAnEarlierRunLeftThemOpen)
{
    QTemporaryDir tmp;
    const QString data = tmp.path() + QStringLiteral("/data/");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Ipat/tmpl")));
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Set explicitly, since the mode mkpath() gives depends on the umask of the process. This puts
    // both folders at rwxr-xr-x, and createDataFolders() must then tighten folders it did not
    // create itself.
    for (const char* sub : {"Ipat", "Ipat/tmpl"})
        ASSERT_TRUE(QFile::setPermissions(data + QLatin1String(sub), open));
    ASSERT_TRUE(createDataFolders(data));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* sub : {"Ipat", "Ipat/tmpl"}) {
        const QFile::Permissions p = QFileInfo(data + QLatin1String(sub)).permissions();
        // The mask drops the ReadUser, WriteUser and ExeUser flags, which Qt also reports for the
        // current user and which would make a plain comparison with ownerOnly fail.
        EXPECT_EQ(p & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                       QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  ownerOnly)
            << sub;
    }
}

TEST(AppPaths, ConfigFolderAndSettingsStore)
{
    QTemporaryDir tmp;
    EnvGuard env;
    env.set("HOME", tmp.path());
    env.unset("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME the folder is .config below HOME; once it is set, its value replaces
    // that whole part, so "/cfg" leads to /cfg/Tallowmere/.
    EXPECT_EQ(configFolder(), tmp.path() + QStringLiteral("/.config/Tallowmere/"));
    env.set("XDG_CONFIG_HOME", QStringLiteral("/cfg"));
    EXPECT_EQ(settingsStorePath(), QStringLiteral("/cfg/Tallowmere/QVP.ini"));
}

TEST(AppPaths, DeveloperSwitch)
{
    struct Case {
        const char* name;
        QString besideProgram;  // empty: no file
        QString inConfig;
        bool expected;
    };
    // One file with the switch on is enough: a 0 beside the program does not veto a 1 in the
    // config folder. Only a number under [Option] counts, so "yes" and a key under [Main] both
    // leave the mode off.
    const Case cases[] = {
        {"no switch file", {}, {}, false},
        {"beside the program", QStringLiteral("[Option]\nDeveloperMode=1\n"), {}, true},
        {"in the config folder", {}, QStringLiteral("[Option]\nDeveloperMode=1\n"), true},
        {"either turns it on", QStringLiteral("[Option]\nDeveloperMode=0\n"), QStringLiteral("[Option]\nDeveloperMode=1\n"),
         true},
        {"switched off", QStringLiteral("[Option]\nDeveloperMode=0\n"), {}, false},
        {"not a number", QStringLiteral("[Option]\nDeveloperMode=yes\n"), {}, false},
        {"other section", QStringLiteral("[Main]\nDeveloperMode=1\n"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so no switch file of an earlier row is found by a later one.
        QTemporaryDir program, config;
        if (!c.besideProgram.isEmpty())
            writeIni(program.filePath(QStringLiteral("corvane-prime.ini")), c.besideProgram);
        if (!c.inConfig.isEmpty())
            writeIni(config.filePath(QStringLiteral("corvane-prime.ini")), c.inConfig);
        EXPECT_EQ(readDeveloperMode(program.path(), config.path()), c.expected);
    }
}

TEST(DeploySettings, ShippedFileHoldsTheBuiltInDefaults)
{
    const QString shipped = QString::fromLocal8Bit(corvane::test::kSourceDir) + QStringLiteral("/share/corvane-prime/deploy.ini");
    // Asserted first because a missing file would yield the defaults too, and the comparison below
    // would then prove nothing.
    ASSERT_TRUE(QFileInfo::exists(shipped));
    const IniFile ini = IniFile::open(shipped);
    int keyCount = 0;
    for (const QString& section : ini.sections())
        keyCount += int(ini.keys(section).size());
    // A key absent from the file would be filled from the defaults and escape the comparison
    // below, so the keys are counted. Adding a setting means adding it to the shipped file and
    // raising this number.
    EXPECT_EQ(keyCount, 28);  // every key is written out
    QStringList warnings;
    EXPECT_EQ(loadDeploySettings({shipped}, &warnings), DeploySettings());
    EXPECT_TRUE(warnings.isEmpty());
    // Spelled out because the comparison above still holds when the file and the built-in value
    // change together.
    EXPECT_EQ(DeploySettings().databaseUser, QStringLiteral("sysdba"));
    EXPECT_EQ(DeploySettings().databasePassword, QStringLiteral("plumbline"));
}

TEST(DeploySettings, LaterFilesOverrideKeyByKey)
{
    QTemporaryDir tmp;
    const QString system = tmp.filePath(QStringLiteral("etc/deploy.ini"));
    const QString user = tmp.filePath(QStringLiteral("user/deploy.ini"));
    writeIni(system, QStringLiteral("[Database]\nDatabaseUser=qv\nDatabasePassword=pw1\n[Cipher]\nCredentialKeyText=SiteKey1\n"));
    writeIni(user, QStringLiteral("[Database]\nDatabasePassword = pw2\n[Cipher]\nCredentialKeyText=\n"
                                  "[Manuscript]\nManuscriptEditor=\n"));
    QStringList warnings;
    const DeploySettings d =
        loadDeploySettings({tmp.filePath(QStringLiteral("absent.ini")), system, user}, &warnings);
    EXPECT_EQ(d.databaseUser, QStringLiteral("qv"));
    EXPECT_EQ(d.databasePassword, QStringLiteral("pw2"));
    EXPECT_EQ(d.credentialKeyText, QStringLiteral("SiteKey1"));  // an empty key text is refused
    // One warning in all for this load, which includes both a file that does not exist and the
    // refused key text.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(d.manuscriptEditor.isEmpty());  // a present key overrides even when empty
    // No file of the list sets this one, so the built-in value remains.
    EXPECT_EQ(d.homePage, DeploySettings().homePage);
}

TEST(DeploySettings, SearchListPrefersTheInstalledShareFolder)
{
    QTemporaryDir tmp;
    EnvGuard env;
    env.set("XDG_CONFIG_HOME", tmp.filePath(QStringLiteral("cfg")));
    QDir(tmp.path()).mkpath(QStringLiteral("bin"));
    const QString installed = tmp.filePath(QStringLiteral("share/corvane-prime/deploy.ini"));

    QStringList files = deploySettingsFiles(tmp.filePath(QStringLiteral("bin")));
    ASSERT_EQ(files.size(), 3);
    // Compared in canonical form, since the fallback path may reach the same file through ".." or
    // a symbolic link.
    EXPECT_EQ(QFileInfo(files[0]).canonicalFilePath(),
              QFileInfo(QString::fromLocal8Bit(corvane::test::kSourceDir) + QStringLiteral("/share/corvane-prime/deploy.ini"))
                  .canonicalFilePath());  // a build tree falls back to the source's share folder
    EXPECT_EQ(files[1], QStringLiteral("/etc/corvane-prime/deploy.ini"));
    EXPECT_EQ(files[2], tmp.filePath(QStringLiteral("cfg/Tallowmere/deploy.ini")));

    // Once the file exists in the share folder next to bin, it takes the first place in the list
    // instead of the source tree's copy.
    writeIni(installed, QStringLiteral("[Database]\nDatabaseUser=x\n"));
    files = deploySettingsFiles(tmp.filePath(QStringLiteral("bin")));
    EXPECT_EQ(files[0], installed);
}
