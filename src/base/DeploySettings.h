#pragma once
// Deployment settings: values that belong to an installation rather than to a user
// (the cipher key text, the database account, mail addresses, page addresses, the
// manuscript output).
//
// Files, later ones overriding earlier ones key by key (a key that is present
// overrides, even with an empty value):
//   1. the shipped defaults share/corvane-prime/deploy.ini: <program folder>/../share/
//      corvane-prime/deploy.ini, or, for a program of a build tree where that does not
//      exist, the source tree's share/corvane-prime/deploy.ini (see SharedFiles.h);
//   2. /etc/corvane-prime/deploy.ini;
//   3. the user's <config folder>/deploy.ini ($XDG_CONFIG_HOME/Tallowmere/deploy.ini).
// Every key has the same default in code as in the shipped file, so a missing file
// changes nothing. The files are UTF-8.

#include <QString>
#include <QStringList>

namespace corvane {

// The key text of the shipped deployment (8 ASCII characters). Stored passwords can
// be read back only with the key text they were written with.
inline constexpr const char* kDefaultCredentialKeyText = "Qv10Key8";

struct DeploySettings {
    // [Cipher]
    QString credentialKeyText = QString::fromLatin1(kDefaultCredentialKeyText);
    // [Database]
    QString databaseUser = QStringLiteral("sysdba");
    QString databasePassword = QStringLiteral("plumbline");
    // Where the index and famous-horse databases are: empty for the files
    // DataFolder + "Data/QV.FDB" and "Data/MEIBA.FDB" of the embedded engine, an
    // absolute path for another local file, or a Firebird server location
    // "host:/path/QV.FDB" or "host/port:/path/QV.FDB" shared by several machines.
    QString indexDatabaseLocation;
    QString famousDatabaseLocation;
    // [Mail] addresses of the developer's mail-magazine summary
    QString summarySenderAddress = QStringLiteral("yosou@tallowmere.example.invalid");
    QString summaryRecipientAddress = QStringLiteral("members@tallowmere.example.invalid");
    // [Manuscript] where the manuscript pages are saved (empty: the manuscript window
    // chooses a folder below DataFolder) and the program that opens each page
    QString manuscriptOutputFolder;
    QString manuscriptEditor = QStringLiteral("xdg-open");
    // [Pages] pages opened from the help menu, the logo and the developer race link
    QString homePage = QStringLiteral("https://tallowmere.example.invalid/");
    QString dataServicePage = QStringLiteral("https://fenwary.example.invalid/");
    QString supportPage = QStringLiteral("https://tallowmere.example.invalid/support/");
    QString weatherBiglobePage = QStringLiteral("https://weather.biglobe.example.invalid/keiba/");
    QString weatherNiftyPage = QStringLiteral("https://weather.nifty.example.invalid/keiba/");
    // the race-results site; the page path "race/..." is appended to it
    QString raceResultsSite = QStringLiteral("https://race-results.example.invalid/");
    // [Archive] the largest member an archive may hold and the largest sum of its
    // members, in megabytes; a larger archive is refused before anything is written
    int archiveMemberLimitMb = 64;
    int archiveTotalLimitMb = 256;
    // [Features] FamousHorses: 1 shows the tools-menu entry of the famous-horse window
    // ("過去有名馬指数一覧(F)..."), 0 keeps it hidden
    int famousHorsesEntry = 0;
    // [DataService] the data service of the download feature: the address of its
    // settings file (https unless an address names plain http), the hosts that file
    // may send the user to (comma-separated; credentials go to no other host), whether
    // the feature is shown at all (0 or 1), the consumption tax in percent, and the
    // time-outs of its requests in seconds (connecting; staying below 1 byte/s)
    QString dataServiceSettingsUrl = QStringLiteral("https://fenwary.example.invalid/keibaguest/settei/settei.txt");
    QString dataServiceHosts = QStringLiteral("fenwary.example.invalid");
    int dataServiceEnabled = 0;
    int dataServiceTaxPercent = 5;
    int dataServiceConnectTimeout = 30;
    int dataServiceLowSpeedTimeout = 60;
    // [Network] a CA bundle (PEM) to verify servers against instead of the system's
    // trust store; empty: the system's
    QString caBundle;
    // [Ipat] the two servers of online voting, as base addresses with scheme ending in
    // "/" (https unless an address names plain http: the PIN and the P-ARS number travel
    // in these requests), and whether the IPAT button and the options' IPAT page are
    // shown at all (0 or 1)
    QString ipatMemberServer = QStringLiteral("https://ipat-member.example.invalid/");
    QString ipatInformationServer = QStringLiteral("https://ipat-info.example.invalid/");
    int ipatEnabled = 0;

    bool operator==(const DeploySettings&) const = default;
};

// The files of the standard search, in override order, whether they exist or not.
// programFolder: the folder of the program file (empty: found from the running program).
QStringList deploySettingsFiles(const QString& programFolder = {});

// Reads the given files in order over the defaults; missing files are skipped. A file
// that cannot be read, a credentialKeyText outside 1..255 bytes and a number that is
// not a whole number in its range (the earlier value is kept in both cases) are
// reported in warnings.
DeploySettings loadDeploySettings(const QStringList& files, QStringList* warnings = nullptr);

// The standard search.
DeploySettings loadDeploySettings(QStringList* warnings = nullptr);

}  // namespace corvane
