/*
 * Builds the settings by laying several ini files over the defaults of DeploySettings, key by key,
 * so a later file overrides just the keys it holds. Two tables tie each section and key to a
 * member, one for texts and one for whole numbers with limits, and the loader walks both for each
 * file. A value that fails its check is skipped with a warning, and what was set before it stays.
 */
#include "base/DeploySettings.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/SharedFiles.h"
#include "base/SjisCodec.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {

// The pointer to member lets one loop fill every text setting: a new one needs its member and a
// row in the table.
struct DeployKey {
    const char* section;
    const char* key;
    QString DeploySettings::*member;
};

const DeployKey kKeys[] = {
    {"Cipher", "CredentialKeyText", &DeploySettings::credentialKeyText},
    {"Database", "DatabaseUser", &DeploySettings::databaseUser},
    {"Database", "DatabasePassword", &DeploySettings::databasePassword},
    {"Database", "IndexDatabaseLocation", &DeploySettings::indexDatabaseLocation},
    {"Database", "FamousDatabaseLocation", &DeploySettings::famousDatabaseLocation},
    {"Mail", "SummarySenderAddress", &DeploySettings::summarySenderAddress},
    {"Mail", "SummaryRecipientAddress", &DeploySettings::summaryRecipientAddress},
    {"Manuscript", "ManuscriptOutputFolder", &DeploySettings::manuscriptOutputFolder},
    {"Manuscript", "ManuscriptEditor", &DeploySettings::manuscriptEditor},
    {"Pages", "HomePage", &DeploySettings::homePage},
    {"Pages", "DataServicePage", &DeploySettings::dataServicePage},
    {"Pages", "SupportPage", &DeploySettings::supportPage},
    {"Pages", "WeatherBiglobePage", &DeploySettings::weatherBiglobePage},
    {"Pages", "WeatherNiftyPage", &DeploySettings::weatherNiftyPage},
    {"Pages", "RaceResultsSite", &DeploySettings::raceResultsSite},
    {"DataService", "SettingsUrl", &DeploySettings::dataServiceSettingsUrl},
    {"DataService", "Hosts", &DeploySettings::dataServiceHosts},
    {"Network", "CaBundle", &DeploySettings::caBundle},
    {"Ipat", "MemberServer", &DeploySettings::ipatMemberServer},
    {"Ipat", "InformationServer", &DeploySettings::ipatInformationServer},
};

// Both limits are inclusive. On/off settings are numbers from 0 to 1 here, so a word such as
// "true" is refused.
struct DeployNumber {
    const char* section;
    const char* key;
    int DeploySettings::*member;
    int minimum;
    int maximum;
};

const DeployNumber kNumbers[] = {
    {"Archive", "MemberLimitMegabytes", &DeploySettings::archiveMemberLimitMb, 1, 4096},
    {"Archive", "TotalLimitMegabytes", &DeploySettings::archiveTotalLimitMb, 1, 16384},
    {"Features", "FamousHorses", &DeploySettings::famousHorsesEntry, 0, 1},
    {"DataService", "Enabled", &DeploySettings::dataServiceEnabled, 0, 1},
    {"DataService", "TaxPercent", &DeploySettings::dataServiceTaxPercent, 0, 100},
    {"DataService", "ConnectTimeout", &DeploySettings::dataServiceConnectTimeout, 1, 3600},
    {"DataService", "LowSpeedTimeout", &DeploySettings::dataServiceLowSpeedTimeout, 1, 3600},
    {"Ipat", "Enabled", &DeploySettings::ipatEnabled, 0, 1},
};

}  // namespace

// The order is the precedence, lowest first: the shared file, the system's, then the user's, which
// is left out when there is no config folder.
QStringList deploySettingsFiles(const QString& programFolder)
{
    QStringList files;
    files << sharedFilePath(QStringLiteral("deploy.ini"), programFolder);
    files << QStringLiteral("/etc/corvane-prime/deploy.ini");
    const QString config = configFolder();
    if (!config.isEmpty())
        files << config + QStringLiteral("deploy.ini");
    return files;
}

// warnings may be null; bad values are then skipped silently.
DeploySettings loadDeploySettings(const QStringList& files, QStringList* warnings)
{
    DeploySettings settings;
    for (const QString& path : files) {
        QString error;
        IniFile file(path, IniEncoding::Utf8);
        // A file that fails to load costs only its own values; the remaining files are still read.
        if (!file.load(&error)) {
            if (warnings)
                warnings->append(error);
            continue;
        }
        for (const DeployKey& k : kKeys) {
            const QString section = QLatin1String(k.section);
            const QString key = QLatin1String(k.key);
            // A key that is absent must not touch the member, or this file would wipe out what an
            // earlier one set.
            if (!file.hasKey(section, key))
                continue;
            const QString value = file.readString(section, key);
            if (k.member == &DeploySettings::credentialKeyText) {
                // The limit counts encoded bytes, not characters: 128 characters of two bytes each
                // make 256 and are refused.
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
        for (const DeployNumber& k : kNumbers) {
            const QString section = QLatin1String(k.section);
            const QString key = QLatin1String(k.key);
            if (!file.hasKey(section, key))
                continue;
            bool ok = false;
            const int value = file.readString(section, key).trimmed().toInt(&ok);
            // ok has to be tested as well as the range: toInt() returns 0 for text that is no
            // integer or is too large for an int, and 0 is a valid value for several keys.
            if (!ok || value < k.minimum || value > k.maximum) {
                if (warnings)
                    warnings->append(QStringLiteral("%1: [%2] %3 は %4 から %5 の整数でなければなりません")
                                         .arg(QDir::toNativeSeparators(path), section, key)
                                         .arg(k.minimum)
                                         .arg(k.maximum));
                // The earlier value stays: if one file sets TaxPercent to 10 and a later one to
                // 150, the result is 10.
                continue;
            }
            settings.*k.member = value;
        }
    }
    return settings;
}

DeploySettings loadDeploySettings(QStringList* warnings)
{
    return loadDeploySettings(deploySettingsFiles(), warnings);
}

}  // namespace corvane
