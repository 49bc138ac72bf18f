#pragma once
// The download of data archives from the data service, without a window: the
// settings file, the provider authentication and the membership it shows, the
// catalogue rows on offer, and the purchase of the ticked rows (bottom row first, three
// attempts, the charge log). The download dialog and `corvane download` both drive it;
// what they show and ask goes through DownloadPrompt.
//
// A file is written to a temporary file beside its place and renamed into place only
// when the answer was a 2xx and the file is an LHA archive listing at least one member;
// anything else (an error page, a cut transfer) is deleted and counts as a failed
// attempt. Credentials go only to the hosts of the allow-list, in the Authorization
// header, and never into a file or a message.

#include "base/DeploySettings.h"
#include "download/Catalogue.h"
#include "download/HttpClient.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

struct DataServiceConfig {
    QString settingsUrl;
    QStringList hosts;  // lower case
    int taxPercent = 5;
    HttpOptions http;  // proxy, CA bundle, time-outs (the HTTP version is set per provider)
    int retryWaitMs = 1000;
};

// The configuration of a deployment and the proxy of the options dialog.
DataServiceConfig dataServiceConfig(const DeploySettings& deploy, const QString& proxyServer, int proxyPort,
                                    const QString& proxyUserId, const QString& proxyPassword);

class DownloadPrompt {
public:
    virtual ~DownloadPrompt() = default;
    virtual void showMessage(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    // A file's download begins (its name shown with "をダウンロード中...").
    virtual void downloadStarted(const QString& fileName) {}
    // The progress gauge, 0..100.
    virtual void setGauge(int percent) {}
    // Lets pending events run; false when the user asked to cancel.
    virtual bool idle() { return true; }
    // Waits ms milliseconds between attempts, letting events run.
    virtual void pause(int ms);
};

class DataDownload {
public:
    // dataFolder with its trailing '/'.
    DataDownload(QString dataFolder, DataServiceConfig config, DownloadPrompt& prompt);

    // Fetches the settings file into the data folder, authenticates with the provider
    // ("BIGLOBE" or "@nifty") and fills the rows from the catalogue, leaving out what
    // saveFolder holds. False when it failed; the user has been told why.
    bool authenticate(const QString& provider, const QString& userId, const QString& password,
                      const QString& saveFolder);

    QString settingsFilePath() const { return dataFolder_ + QStringLiteral("settei.txt"); }
    MemberKind memberKind() const { return memberKind_; }
    // The user ID and the membership sentence.
    const QString& memberText() const { return memberText_; }
    // The line above the list (its design-time text until a catalogue was read).
    const QString& listText() const { return listText_; }
    const QList<CatalogueEntry>& rows() const { return rows_; }
    void setChecked(int row, bool checked);
    bool isChecked(int row) const;
    // Whether OK may be pressed: a row is ticked and a save folder given.
    bool canBuy(const QString& saveFolder) const;
    qint64 checkedTotal() const;

    enum class BuyStatus {
        Done,           // every ticked row downloaded
        Declined,       // the total was not confirmed
        NoFolder,       // the save folder could not be made (told)
        NoCredentials,  // told
        Failed,         // a file could not be downloaded (told); earlier files stay bought
        Cancelled,
    };
    struct BuyOutcome {
        BuyStatus status = BuyStatus::Failed;
        QStringList downloaded;  // file names, in the order bought
        // The file of the lowest ticked row when everything was bought, for the loader.
        QString firstPath;
    };
    // The OK button: confirms the total, downloads the ticked rows from the last row up,
    // writes the charge log and takes each bought row out of the list.
    BuyOutcome buy(const QString& saveFolder);

    // Closing: the settings file is deleted.
    void close();

    // Whether a bought file goes to the loader with its companion (hb..., hz...).
    static bool opensWithCompanion(const QString& fileName);

private:
    bool fetchSettingsFile(ServiceSettingsFile* settings);
    bool hostsAllowed(const ServiceSettingsFile& settings);
    HttpOptions httpOptions() const;
    enum class Attempt { Done, Failed, Cancelled };
    Attempt downloadFile(const CatalogueEntry& entry, const QString& folder);
    Attempt attemptWithRetries(const CatalogueEntry& entry, const QString& folder, int attempts);
    HttpHooks hooks();

    QString dataFolder_;
    DataServiceConfig config_;
    DownloadPrompt& prompt_;
    QString provider_;
    QString userId_;
    QString password_;
    MemberKind memberKind_ = MemberKind::Guest;
    QString memberText_;
    QString listText_;
    QList<CatalogueEntry> rows_;
    QList<bool> checked_;
    qint64 expected_ = 0;
};

}  // namespace corvane
