/*
 * Carries a purchase session through its steps: authenticate, ticking rows, buy, close.
 * authenticate fetches the settings file, checks its hosts, signs in and fills the provider,
 * credentials, membership text and rows that buy later reads. buy passes each ticked row through
 * attemptWithRetries to downloadFile and logs it once it is in place. rows_ and checked_ run in
 * parallel and must keep the same length. Each request shares expected_ with the progress hook, so
 * it is reset before the request starts.
 */
#include "download/DataDownload.h"

#include "base/SjisCodec.h"
#include "base/WholeFile.h"
#include "download/ChargeLog.h"
#include "racedata/LhaArchive.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QString settingsFailedText()
{
    return QStringLiteral("FenwaryOnLineの設定ファイルが取得できませんでした。") + kCrLf2
           + QStringLiteral("もう一度認証をやり直してください。");
}

QString certificateText(const QString& address, const QString& reason)
{
    return QStringLiteral("サーバーの証明書を確認できなかったため、接続を中止しました。") + kCrLf2 + address
           + QStringLiteral("\r\n") + reason;
}

const QString kFrameSentence = QStringLiteral("このページにはフレームが使用されていますが");

// Takes an address without its scheme and returns its host in lower case, or an empty string when
// the address is refused. "Example.jp/a/b" gives "example.jp". User info is refused because in
// "a@b" the host is b, not the text that comes first.
QString hostOf(const QString& value)
{
    const QUrl url(QStringLiteral("https://") + value, QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty() || value.contains(u'\\') || value.contains(u' '))
        return {};
    return url.host().toLower();
}

}  // namespace

// Alternates idle() with short sleeps until the time is up, so events keep running during the
// wait. With ms of 0 it returns at once without calling idle().
void DownloadPrompt::pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        idle();
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(50, ms - timer.elapsed() + 1)));
    }
}

DataServiceConfig dataServiceConfig(const DeploySettings& deploy, const QString& proxyServer, int proxyPort,
                                    const QString& proxyUserId, const QString& proxyPassword)
{
    DataServiceConfig c;
    c.settingsUrl = deploy.dataServiceSettingsUrl.trimmed();
    // Hosts are trimmed and lowered to match what hostOf returns; " A.jp, ,b.jp" gives "a.jp" and
    // "b.jp".
    for (const QString& host : deploy.dataServiceHosts.split(u',', Qt::SkipEmptyParts))
        if (!host.trimmed().isEmpty())
            c.hosts << host.trimmed().toLower();
    c.taxPercent = deploy.dataServiceTaxPercent;
    c.http.caBundle = deploy.caBundle;
    c.http.connectTimeout = deploy.dataServiceConnectTimeout;
    c.http.lowSpeedTimeout = deploy.dataServiceLowSpeedTimeout;
    c.http.proxyHost = proxyServer.trimmed();
    c.http.proxyPort = proxyPort;
    c.http.proxyUserId = proxyUserId;
    c.http.proxyPassword = proxyPassword;
    return c;
}

DataDownload::DataDownload(QString dataFolder, DataServiceConfig config, DownloadPrompt& prompt)
    : dataFolder_(std::move(dataFolder)), config_(std::move(config)), prompt_(prompt),
      listText_(QStringLiteral("ダウンロードしたいファイルにチェックをしてOKボタンを押してください。"))
{
}

HttpOptions DataDownload::httpOptions() const
{
    // Works on a copy, so the HTTP version chosen for one provider does not stay in config_ for
    // the next sign-in.
    HttpOptions o = config_.http;
    o.http10 = provider_ == kProviderNifty;
    return o;
}

// The hooks capture this, so the object must outlive the request they are passed to.
HttpHooks DataDownload::hooks()
{
    HttpHooks h;
    h.progress = [this](qint64 expected, qint64 received) {
        // The total is 0 while the length is unknown. The last positive total is kept, and the
        // gauge stays still until there is one; 250 of 1000 bytes then gives 25.
        if (expected > 0)
            expected_ = expected;
        if (expected_ > 0)
            prompt_.setGauge(static_cast<int>(std::lround(double(received) / double(expected_) * 100.0)));
    };
    h.idle = [this] { return prompt_.idle(); };
    h.finished = [this] { prompt_.setGauge(0); };
    return h;
}

// Makes up to three attempts, and a body that cannot be written to disk counts as a failed one. A
// certificate error ends the loop at once with its own message, and a cancel ends it without any.
bool DataDownload::fetchSettingsFile(ServiceSettingsFile* settings)
{
    HttpOptions options = config_.http;  // fetched as the BIGLOBE requests are, without an account
    options.http10 = false;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QByteArray body;
        expected_ = 0;
        const HttpResult r = httpFetch(HttpRequest{.url = config_.settingsUrl}, options, hooks(), &body);
        if (r.ok()) {
            QString reason;
            // The settings count as fetched only when the copy on disk was written too; parsing
            // then uses the bytes in memory.
            if (writeWholeFile(settingsFilePath(), body, &reason)) {
                *settings = ServiceSettingsFile::parse(body);
                return true;
            }
        }
        if (r.status == HttpResult::Status::CertificateError) {
            prompt_.showMessage(certificateText(config_.settingsUrl, r.error));
            return false;
        }
        if (r.status == HttpResult::Status::Cancelled)
            return false;
        // The wait comes after the first and second attempts; after the third the message follows
        // directly.
        if (attempt < 3) {
            prompt_.idle();
            prompt_.pause(config_.retryWaitMs);
        }
    }
    prompt_.showMessage(settingsFailedText());
    return false;
}

// Checks all six addresses, three sections with two keys each, and not just those of the chosen
// provider. An empty value is skipped, while one that hostOf refuses fails like an unlisted host.
bool DataDownload::hostsAllowed(const ServiceSettingsFile& settings)
{
    for (const char* section : {"SITE_AUTH", "SITE_DATA_GUEST", "SITE_DATA_MEMBER"}) {
        for (const char* key : {"URLB", "URLN"}) {
            const QString value = settings.value(QLatin1String(section), QLatin1String(key));
            if (value.isEmpty())
                continue;
            const QString host = hostOf(value);
            if (host.isEmpty() || !config_.hosts.contains(host)) {
                prompt_.showMessage(
                    QStringLiteral("FenwaryOnLineの設定ファイルが\r\n許可されていない接続先を指定しているため、"
                                   "認証を中止しました。")
                    + kCrLf2 + QStringLiteral("[%1] %2=%3").arg(QLatin1String(section), QLatin1String(key), value));
                return false;
            }
        }
    }
    return true;
}

bool DataDownload::authenticate(const QString& provider, const QString& userId, const QString& password,
                                const QString& saveFolder)
{
    provider_ = provider;
    ServiceSettingsFile settings;
    if (!fetchSettingsFile(&settings))
        return false;
    // This must come before the sign-in below, which sends the user ID and password to an address
    // taken from the settings.
    if (!hostsAllowed(settings))
        return false;

    const bool nifty = provider == kProviderNifty;
    const QString address = QStringLiteral("https://")
                            + settings.value(QStringLiteral("SITE_AUTH"),
                                             nifty ? QStringLiteral("URLN") : QStringLiteral("URLB"));
    HttpRequest request{.url = address};
    // Credentials are attached only as a pair; with either one empty the request goes out without
    // them.
    if (!userId.isEmpty() && !password.isEmpty()) {
        request.userId = userId;
        request.password = password;
    }
    QByteArray body;
    // Clears the total left by the settings request, which would otherwise scale the gauge until
    // this answer's length is known.
    expected_ = 0;
    const HttpResult r = httpFetch(request, httpOptions(), hooks(), &body);
    if (r.status == HttpResult::Status::CertificateError) {
        prompt_.showMessage(certificateText(address, r.error));
        return false;
    }
    if (r.status == HttpResult::Status::Cancelled)
        return false;
    // The page, or the status of the last answer when the request failed.
    // Provider pages come in Shift_JIS or UTF-8: both readings are searched.
    const QString page = r.ok() ? QString::fromUtf8(body) + u'\n' + sjis::decode(body) : QString::number(r.httpCode);
    const QString providerLabel = nifty ? QStringLiteral("@nifty") : QStringLiteral("BIGLOBE");
    // The member test comes first, so a page that also contains the guest mark still counts as a
    // member.
    if (page.contains(kFrameSentence)) {
        memberKind_ = MemberKind::Member;
        memberText_ = userId + QStringLiteral("は") + providerLabel + QStringLiteral("メンバーとして認証されています");
    } else if (page.contains(nifty ? QStringLiteral("200") : QStringLiteral("403"))) {
        memberKind_ = MemberKind::Guest;
        memberText_ = userId + QStringLiteral("は") + providerLabel + QStringLiteral("ゲストとして認証されています");
    } else {
        prompt_.showMessage(QStringLiteral("認証できませんでした。ユーザーIDとパスワードをお確かめください。"));
        return false;
    }

    // Kept only after the provider has recognised the user; the file requests and the check in buy
    // read them from here.
    userId_ = userId;
    password_ = password;
    QStringList problems;
    const QList<CatalogueEntry> catalogue = buildCatalogue(settings, provider, memberKind_, config_.taxPercent,
                                                           &problems);
    // Problems in the catalogue are shown one by one but do not fail the sign-in; the entries that
    // were built are still offered.
    for (const QString& p : problems)
        prompt_.showMessage(p);
    rows_ = offeredEntries(catalogue, listLocalFiles(saveFolder));
    // Every new list starts with nothing ticked and one flag for each row.
    checked_ = QList<bool>(rows_.size(), false);
    // A catalogue without entries leaves the earlier text in place. The text for nothing to
    // download is used when there were entries but none is left to offer.
    if (!catalogue.isEmpty())
        listText_ = rows_.isEmpty()
                        ? QStringLiteral("現在ダウンロードできるファイルはありません")
                        : QStringLiteral("ダウンロードしたいファイルにチェックをしてOKボタンを押してください");
    return true;
}

void DataDownload::setChecked(int row, bool checked)
{
    // A row outside the list is ignored, and isChecked answers false for it.
    if (row >= 0 && row < checked_.size())
        checked_[row] = checked;
}

bool DataDownload::isChecked(int row) const
{
    return row >= 0 && row < checked_.size() && checked_[row];
}

bool DataDownload::canBuy(const QString& saveFolder) const
{
    return checked_.contains(true) && !saveFolder.isEmpty();
}

// Adds the prices of the ticked rows, so ticked prices of 300 and 500 give 800. It relies on
// checked_ being as long as rows_.
qint64 DataDownload::checkedTotal() const
{
    qint64 total = 0;
    for (int i = 0; i < rows_.size(); ++i)
        if (checked_[i])
            total += rows_[i].price;
    return total;
}

// Makes a single attempt. The final name appears only at the last step, so a failed attempt leaves
// an older file of that name untouched.
DataDownload::Attempt DataDownload::downloadFile(const CatalogueEntry& entry, const QString& folder)
{
    const QString target = folder + entry.fileName;
    // For the folder "/d/" and the file "x.lzh" this is "/d/.x.lzh.part". Being in the same
    // folder, it can be renamed without copying data across file systems.
    const QString part = folder + u'.' + entry.fileName + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Attempt::Failed;
    HttpRequest request{fileAddress(entry), provider_ == kProviderNifty, userId_, password_};
    expected_ = 0;
    // A short write makes the sink return false, which ends the transfer, and the attempt fails.
    const HttpResult r = httpRequest(request, httpOptions(), hooks(),
                                     [&file](const char* data, qsizetype n) { return file.write(data, n) == n; });
    // Flushed explicitly because buffered bytes may fail to reach the file only now, after the
    // sink has already reported success.
    const bool flushed = file.flush();
    file.close();
    if (!r.ok() || !flushed) {
        QFile::remove(part);
        return r.status == HttpResult::Status::Cancelled ? Attempt::Cancelled : Attempt::Failed;
    }
    const lha::Listing listing = lha::listMembers(part);
    if (listing.members.isEmpty() || !listing.errors.isEmpty()) {
        QFile::remove(part);  // an error page or a damaged archive: nothing is bought
        return Attempt::Failed;
    }
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        return Attempt::Failed;
    }
    return Attempt::Done;
}

// Only Failed leads to another attempt; Done and Cancelled return at once. There is no wait after
// the last attempt.
DataDownload::Attempt DataDownload::attemptWithRetries(const CatalogueEntry& entry, const QString& folder, int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const Attempt a = downloadFile(entry, folder);
        if (a != Attempt::Failed)
            return a;
        if (attempt < attempts) {
            prompt_.idle();
            prompt_.pause(config_.retryWaitMs);
        }
    }
    return Attempt::Failed;
}

// Needs a successful authenticate first. Any early return leaves firstPath empty, while downloaded
// still names the files bought up to then.
DataDownload::BuyOutcome DataDownload::buy(const QString& saveFolder)
{
    BuyOutcome outcome;
    const QString total = QString::number(checkedTotal());
    if (!prompt_.askYesNo(QStringLiteral("チェックされたファイルの合計金額は") + total
                          + QStringLiteral("円(税込)になります。") + kCrLf2
                          + QStringLiteral("ダウンロードしてもよろしいですか？"))) {
        outcome.status = BuyStatus::Declined;
        return outcome;
    }
    // cleanPath drops a trailing slash and doubled ones, so "/data//save/" becomes "/data/save/"
    // and file names can be appended directly.
    const QString folder = QDir::cleanPath(saveFolder) + u'/';
    if (!QDir().mkpath(folder)) {
        prompt_.showMessage(QStringLiteral("保存先フォルダを作成できませんでした。") + kCrLf2
                            + QDir::toNativeSeparators(saveFolder));
        outcome.status = BuyStatus::NoFolder;
        return outcome;
    }
    // authenticate can accept a user as a guest without a password, so the credentials are tested
    // again before any file is requested.
    if (userId_.isEmpty() || password_.isEmpty()) {
        prompt_.showMessage(QStringLiteral("なんらかの理由でユーザーIDまたはパスワードが\r\n取得できませんでした。"));
        outcome.status = BuyStatus::NoCredentials;
        return outcome;
    }
    // authenticate puts the user ID in front of this particle, so the text before it is the ID:
    // "abc123はBIGLOBE…" gives "abc123".
    const QString logUser = memberText_.left(memberText_.indexOf(QStringLiteral("は")));
    QString firstPath;
    // Going upwards keeps removal simple: with rows 1 and 3 ticked, taking out row 3 leaves row 1
    // at its index.
    for (int row = static_cast<int>(rows_.size()) - 1; row >= 0; --row) {
        prompt_.idle();
        if (!checked_[row])
            continue;
        const CatalogueEntry entry = rows_[row];
        // Set on the first ticked row met, which is the one nearest the bottom of the list.
        if (firstPath.isEmpty())
            firstPath = folder + entry.fileName;
        prompt_.downloadStarted(entry.fileName);
        prompt_.idle();
        Attempt a = attemptWithRetries(entry, folder, 3);
        if (a == Attempt::Failed) {
            const QString failed = entry.fileName + QStringLiteral("がダウンロードできませんでした。") + kCrLf2;
            if (!prompt_.askYesNo(failed + QStringLiteral("再度ダウンロードを試みますか？"))) {
                outcome.status = BuyStatus::Failed;
                return outcome;
            }
            prompt_.idle();
            // After a Yes there is one further attempt and no more waiting, so a file is tried at
            // most four times.
            a = downloadFile(entry, folder);
            if (a == Attempt::Failed) {
                prompt_.showMessage(failed + QStringLiteral("間をあけて再度ダウンロードを試みてください。"));
                outcome.status = BuyStatus::Failed;
                return outcome;
            }
        }
        // Catches a cancel from the three attempts as well as from the extra one.
        if (a == Attempt::Cancelled) {
            outcome.status = BuyStatus::Cancelled;
            return outcome;
        }
        QString reason;
        const ChargeLogResult logged = appendChargeLog(dataFolder_, QDateTime::currentDateTime(), entry.fileName,
                                                       entry.priceText + QStringLiteral("円"), logUser, provider_,
                                                       &reason);
        // A failed log entry is only reported: the file is already in place, so the row is still
        // removed and the loop goes on.
        if (logged != ChargeLogResult::Written)
            prompt_.showMessage(QStringLiteral("課金記録ファイル kakin.log に書き込めませんでした")
                                + (logged == ChargeLogResult::ReadOnly ? QStringLiteral("(読み取り専用)")
                                                                       : QStringLiteral("(") + reason + u')')
                                + QStringLiteral("。") + entry.fileName
                                + QStringLiteral("のダウンロードは完了しています。"));
        outcome.downloaded << entry.fileName;
        // Both lists lose the same index, which keeps each flag beside its row.
        rows_.removeAt(row);
        checked_.removeAt(row);
    }
    outcome.status = BuyStatus::Done;
    // The path is handed on only if the file is still there after the whole run.
    if (!firstPath.isEmpty() && QFileInfo::exists(firstPath))
        outcome.firstPath = firstPath;
    return outcome;
}

void DataDownload::close()
{
    QFile::remove(settingsFilePath());
}

bool DataDownload::opensWithCompanion(const QString& fileName)
{
    return fileName.startsWith(QLatin1String("hb"), Qt::CaseInsensitive)
           || fileName.startsWith(QLatin1String("hz"), Qt::CaseInsensitive);
}

}  // namespace corvane
