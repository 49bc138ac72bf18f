#include "base/AppPaths.h"

#include "base/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace corvane {

namespace {

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return QString::fromLocal8Bit(pw->pw_dir);
    return {};
}

// An XDG base folder from its variable, else home + fallback; relative values are
// ignored as the XDG rules require.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return withTrailingSlash(value);
    const QString home = homeFolder();
    if (home.isEmpty())
        return {};
    return withTrailingSlash(home) + fallbackBelowHome;
}

bool switchFileTurnsOn(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const IniFile file = IniFile::open(withTrailingSlash(folder) + QStringLiteral("corvane-prime.ini"));
    return file.readBool(QStringLiteral("Option"), QStringLiteral("DeveloperMode"), false);
}

}  // namespace

QString withTrailingSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString resolveDataFolder(const QString& overrideFolder)
{
    if (!overrideFolder.isEmpty())
        return withTrailingSlash(overrideFolder);
    const QString fromEnv = qEnvironmentVariable("CORVANE_DATA_DIR");
    if (!fromEnv.isEmpty())
        return withTrailingSlash(fromEnv);
    const QString base = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share/"));
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("Corvane Prime/");
}

bool createDataFolders(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return false;
    const QString root = withTrailingSlash(dataFolder);
    QDir dir;
    bool ok = dir.mkpath(root);
    // "Ipat" keeps the saved pages of online betting (its page templates in "tmpl"),
    // "Genko" the manuscript window's page templates.
    for (const char* sub : {"Data", "Temp", "Customize", "Ipat", "Ipat/tmpl", "Genko"})
        ok = dir.mkpath(root + QLatin1String(sub)) && ok;
    // The pages of online betting name the account and its votes: only the owner may
    // list or read them, also when an earlier version made the folders open to all.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const char* sub : {"Ipat", "Ipat/tmpl"})
        ok = QFile::setPermissions(root + QLatin1String(sub), ownerOnly) && ok;
    return ok;
}

QString configFolder()
{
    const QString base = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config/"));
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("Tallowmere/");
}

QString settingsStorePath()
{
    const QString folder = configFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("QVP.ini");
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return withTrailingSlash(QCoreApplication::applicationDirPath());
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return withTrailingSlash(QFileInfo(exe.canonicalFilePath()).absolutePath());
}

bool readDeveloperMode(const QString& programFolder, const QString& configFolder)
{
    return switchFileTurnsOn(programFolder.isEmpty() ? corvane::programFolder() : programFolder)
        || switchFileTurnsOn(configFolder.isEmpty() ? corvane::configFolder() : configFolder);
}

}  // namespace corvane
