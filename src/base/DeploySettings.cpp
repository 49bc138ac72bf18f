#include "base/DeploySettings.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/SharedFiles.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {

struct DeployKey {
    const char* section;
    const char* key;
    QString DeploySettings::*member;
};

const DeployKey kKeys[] = {
    {"Cipher", "CredentialKeyText", &DeploySettings::CredentialKeyText},
    {"Database", "DatabaseUser", &DeploySettings::DatabaseUser},
    {"Database", "DatabasePassword", &DeploySettings::DatabasePassword},
    {"Database", "IndexDatabaseLocation", &DeploySettings::IndexDatabaseLocation},
    {"Database", "FamousDatabaseLocation", &DeploySettings::FamousDatabaseLocation},
    {"Mail", "SummarySenderAddress", &DeploySettings::SummarySenderAddress},
    {"Mail", "SummaryRecipientAddress", &DeploySettings::SummaryRecipientAddress},
    {"Manuscript", "ManuscriptOutputFolder", &DeploySettings::ManuscriptOutputFolder},
    {"Manuscript", "ManuscriptEditor", &DeploySettings::ManuscriptEditor},
    {"Pages", "HomePage", &DeploySettings::HomePage},
    {"Pages", "DataServicePage", &DeploySettings::DataServicePage},
    {"Pages", "SupportPage", &DeploySettings::SupportPage},
    {"Pages", "WeatherBiglobePage", &DeploySettings::WeatherBiglobePage},
    {"Pages", "WeatherNiftyPage", &DeploySettings::WeatherNiftyPage},
    {"Pages", "RaceResultsSite", &DeploySettings::RaceResultsSite},
};

}  // namespace

QStringList DeploySettingsFiles(const QString& programFolder)
{
    QStringList files;
    files << SharedFilePath(QStringLiteral("deploy.ini"), programFolder);
    files << QStringLiteral("/etc/corvane-prime/deploy.ini");
    const QString config = ConfigFolder();
    if (!config.isEmpty())
        files << config + QStringLiteral("deploy.ini");
    return files;
}

DeploySettings LoadDeploySettings(const QStringList& files, QStringList* warnings)
{
    DeploySettings settings;
    for (const QString& path : files) {
        QString error;
        IniFile file(path, IniEncoding::Utf8);
        if (!file.load(&error)) {
            if (warnings)
                warnings->append(error);
            continue;
        }
        for (const DeployKey& k : kKeys) {
            const QString section = QLatin1String(k.section);
            const QString key = QLatin1String(k.key);
            if (!file.hasKey(section, key))
                continue;
            const QString value = file.readString(section, key);
            if (k.member == &DeploySettings::CredentialKeyText) {
                const qsizetype bytes = sjis::encodeKnown(value).size();
                if (bytes < 1 || bytes > 255) {
                    if (warnings)
                        warnings->append(QStringLiteral("%1: CredentialKeyText は 1 から 255 バイトでなければなりません")
                                             .arg(QDir::toNativeSeparators(path)));
                    continue;
                }
            }
            settings.*k.member = value;
        }
    }
    return settings;
}

DeploySettings LoadDeploySettings(QStringList* warnings)
{
    return LoadDeploySettings(DeploySettingsFiles(), warnings);
}

}  // namespace corvane
