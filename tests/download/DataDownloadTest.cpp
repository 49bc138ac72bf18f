// The download against the fake data service over real HTTPS: what the client sends
// (headers, method, HTTP version, credentials only where they belong), the
// memberships the providers' answers give, the purchase from the bottom row up with its
// attempts and questions, and what a failed or refused transfer leaves behind.

#include "download/DataDownload.h"

#include "base/SjisCodec.h"
#include "fixtures/FakeDataService.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Plays the user: it records what is shown, answers questions from a script and never waits. The
// tests read the lists afterwards to see what was asked and in what order.
struct RecordingPrompt : DownloadPrompt {
    bool cancel = false;  // the abort button pressed
    QStringList messages;
    QStringList questions;
    QList<bool> answers;  // taken in order; No when none is left
    QStringList started;
    void showMessage(const QString& text) override { messages << text; }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        // Answers are used up one by one across calls, so a test sets the list anew before each
        // purchase. Once it is empty the answer is No, which ends a retry question instead of
        // looping.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void downloadStarted(const QString& fileName) override { started << fileName; }
    void pause(int) override {}
    // Returning false is how an abort reaches a running transfer; cancel can be set at any point
    // of a test.
    bool idle() override { return !cancel; }
};

// A missing file and an empty one both give empty bytes, so existence is checked separately where
// it matters.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// {HOST} marks the place of the fake service's address. Prices are guest first, then member.
// mb261129.lzh stands in two sections with different prices, and two names point outside the save
// folder. The last four names are the files for which start() asks the service to misbehave.
const QString kSettei = QStringLiteral(
    "[SITE_AUTH]\r\nURLB={HOST}/auth/biglobe\r\nURLN={HOST}/auth/nifty\r\n"
    "[SITE_DATA_GUEST]\r\nURLB={HOST}/data/guest/b\r\nURLN={HOST}/data/guest/n\r\n"
    "[SITE_DATA_MEMBER]\r\nURLB={HOST}/data/member/b\r\nURLN={HOST}/data/member/n\r\n"
    "[COMMENT_SYUTSUBA]\r\nPATHB=/comment/,/comment/\r\nPATHN=/comment/,/comment/\r\nPRICE=100,80\r\n"
    "FILE=mb261129.lzh\r\nFILE=../kakin.log\r\nFILE=sub/x.lzh\r\n"
    "[SYUTSUBA+KYOUSOUBA_ALL]\r\nPATHB=/day/,/day/\r\nPATHN=/day/,/day/\r\nPRICE=300,250\r\n"
    "FILE=hb261129.lzh\r\nFILE=mb261129.lzh\r\nFILE=flaky.lzh\r\nFILE=broken.lzh\r\nFILE=cut.lzh\r\n"
    "FILE=page.lzh\r\n");

// SetUp fills the served folder, start() launches the service and builds the client's
// configuration, and download() makes the object under test from both. The folders and the prompt
// are new for each test, but shared by all downloads within one.
class DataDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList archives = writeDayArchives(files_.path(), 5, 2);
        ASSERT_EQ(archives, (QStringList{"hb261129.lzh", "mb261129.lzh"}));
        // The four are copies of a good archive, so a failed purchase comes from how the service
        // sends them and not from their contents.
        for (const char* copy : {"flaky.lzh", "broken.lzh", "cut.lzh", "page.lzh"})
            ASSERT_TRUE(QFile::copy(files_.filePath(QStringLiteral("hb261129.lzh")),
                                    files_.filePath(QString::fromLatin1(copy))));
        // The trailing slash is part of the value, because file names are appended to it directly.
        dataFolder_ = data_.path() + u'/';
        // Neither level exists yet. Authentication therefore has to cope with a missing save
        // folder, and a purchase has to create it.
        saveFolder_ = data_.path() + QStringLiteral("/WUX/deeper");
    }

    // Has to run before download(), which needs config_. It is kept out of SetUp so that a test
    // can pass its own options.
    void start(FakeServiceOptions options = {})
    {
        options.filesDir = files_.path();
        // A test that brings its own settings text keeps it. The served folder and the four lists
        // of misbehaving files are set here for all tests.
        if (options.setteiText.isEmpty())
            options.setteiText = kSettei;
        options.flaky = {QStringLiteral("flaky.lzh")};
        options.broken = {QStringLiteral("broken.lzh")};
        options.cut = {QStringLiteral("cut.lzh")};
        options.html = {QStringLiteral("page.lzh")};
        service_ = std::make_unique<FakeDataService>(options);
        // A failure here leaves start() only, so the test itself would continue without a working
        // service.
        ASSERT_TRUE(service_->started()) << service_->startError().toStdString();
        DeploySettings deploy;
        deploy.dataServiceSettingsUrl = service_->settingsUrl();
        // The one host that addresses in the settings file may name; a settings file that names
        // another is refused.
        deploy.dataServiceHosts = QStringLiteral("127.0.0.1");
        deploy.caBundle = service_->caBundle();
        config_ = dataServiceConfig(deploy, {}, 0, {}, {});
        // Repeated attempts follow one another at once, which keeps the tests with failing
        // transfers short.
        config_.retryWaitMs = 0;
    }

    // Picks up config_ as it is now, so a test that changes the configuration does so before
    // calling this.
    std::unique_ptr<DataDownload> download() { return std::make_unique<DataDownload>(dataFolder_, config_, prompt_); }

    // Ticks the rows with these names.
    static void tick(DataDownload& d, const QStringList& names)
    {
        // Sets all rows and not just the named ones, so ticks from an earlier purchase are
        // cleared.
        for (int i = 0; i < d.rows().size(); ++i)
            d.setChecked(i, names.contains(d.rows()[i].fileName));
    }

    static QStringList rowNames(const DataDownload& d)
    {
        QStringList names;
        for (const CatalogueEntry& e : d.rows())
            names << e.fileName;
        return names;
    }

    // Leaves out the settings and authentication requests. A redirected download counts once, at
    // its final address, because its first request has a path under /redirect/.
    QList<QJsonObject> dataRequests() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& r : service_->requests())
            if (r.value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/data/")))
                out << r;
        return out;
    }

    // files_ is what the service serves; data_ is the client's side and holds the charge log and
    // the save folder.
    QTemporaryDir files_, data_;
    QString dataFolder_, saveFolder_;
    std::unique_ptr<FakeDataService> service_;
    DataServiceConfig config_;
    RecordingPrompt prompt_;
};

}  // namespace

TEST_F(DataDownloadTest, MembershipFollowsTheProvidersAnswers)
{
    start();
    struct Case {
        QString provider, user, password;
        bool ok;
        QString memberText;
        QString commentPrice;
    };
    // Valid credentials without membership still authenticate, as a guest, while a wrong password
    // fails. The price shows the kind: 80 plus 5 % is 84 for members, 100 plus 5 % is 105 for
    // guests. Failing rows leave the last two fields empty because they are not compared.
    const Case cases[] = {
        {kProviderBiglobe, "bmember", "bpass", true, "bmemberはBIGLOBEメンバーとして認証されています", "84"},
        {kProviderBiglobe, "bguest", "gpass", true, "bguestはBIGLOBEゲストとして認証されています", "105"},  // 403
        {kProviderNifty, "nmember", "npass", true, "nmemberは@niftyメンバーとして認証されています", "84"},
        {kProviderNifty, "nguest", "gpass", true, "nguestは@niftyゲストとして認証されています", "105"},
        {kProviderBiglobe, "bmember", "wrong", false, {}, {}},  // 401
        {kProviderNifty, "nmember", "wrong", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider.toStdString() + " " + c.user.toStdString() + " " + c.password.toStdString());
        // The prompt outlives each case, so messages of an earlier refusal would otherwise be
        // counted again.
        prompt_.messages.clear();
        auto d = download();
        ASSERT_EQ(d->authenticate(c.provider, c.user, c.password, saveFolder_), c.ok);
        if (!c.ok) {
            EXPECT_EQ(prompt_.messages,
                      QStringList{QStringLiteral("認証できませんでした。ユーザーIDとパスワードをお確かめください。")});
            // Without an authentication there are no rows or texts to compare.
            continue;
        }
        EXPECT_TRUE(prompt_.messages.isEmpty()) << prompt_.messages.join(u'|').toStdString();
        EXPECT_EQ(d->memberText(), c.memberText);
        // A file of two sections has one row, with the first section's kind and price;
        // the names that would leave the folder are not offered.
        EXPECT_EQ(rowNames(*d),
                  (QStringList{"mb261129.lzh", "hb261129.lzh", "flaky.lzh", "broken.lzh", "cut.lzh", "page.lzh"}));
        EXPECT_EQ(d->rows()[0].kindLabel, QStringLiteral("コメント(出馬用)"));
        EXPECT_EQ(d->rows()[0].priceText, c.commentPrice);
        EXPECT_EQ(d->listText(), QStringLiteral("ダウンロードしたいファイルにチェックをしてOKボタンを押してください"));
        EXPECT_TRUE(QFileInfo::exists(d->settingsFilePath()));
        d->close();
        // The fetched settings file exists just between authenticate() and close(), which has to
        // delete it.
        EXPECT_FALSE(QFileInfo::exists(d->settingsFilePath()));
    }
}

TEST_F(DataDownloadTest, RequestsCarryTheirHeadersAndCredentialsOnlyWhereTheyBelong)
{
    start();
    for (const QString& provider : {kProviderBiglobe, kProviderNifty}) {
        const bool nifty = provider == kProviderNifty;
        const QString user = nifty ? QStringLiteral("nmember") : QStringLiteral("bmember");
        const QString password = nifty ? QStringLiteral("npass") : QStringLiteral("bpass");
        // The service's log keeps growing over both providers, so this marks where the requests of
        // the present one begin.
        const qsizetype before = service_->requests().size();
        auto d = download();
        ASSERT_TRUE(d->authenticate(provider, user, password, saveFolder_));
        tick(*d, {QStringLiteral("mb261129.lzh")});
        // A single Yes, for the question about the total; a download that succeeds asks nothing
        // else.
        prompt_.answers = {true};
        ASSERT_EQ(d->buy(saveFolder_).status, DataDownload::BuyStatus::Done);
        // A file in the save folder is no longer offered, so the second provider could not buy the
        // same one if it stayed.
        QFile::remove(saveFolder_ + QStringLiteral("/mb261129.lzh"));

        const QList<QJsonObject> all = service_->requests().mid(before);
        // Settings, authentication, file, and nothing more: the credentials go with the first
        // request instead of after a refused one. The loop below indexes three entries, hence
        // ASSERT.
        ASSERT_EQ(all.size(), 3);
        const QString basic = QStringLiteral("Basic ")
                              + QString::fromLatin1((user + u':' + password).toUtf8().toBase64());
        struct Expected {
            QString method, path, version, authorization;
        };
        // The settings request carries no Authorization, since it does not need to know the user.
        // The nifty side is asked in HTTP/1.0 and buys by POST, while BIGLOBE uses HTTP/1.1 and
        // GET.
        const Expected expected[] = {
            {"GET", "/keibaguest/settei/settei.txt", "HTTP/1.1", {}},
            {"GET", nifty ? "/auth/nifty" : "/auth/biglobe", nifty ? "HTTP/1.0" : "HTTP/1.1", basic},
            {nifty ? "POST" : "GET",
             nifty ? "/data/member/n/comment/mb261129.lzh" : "/data/member/b/comment/mb261129.lzh",
             nifty ? "HTTP/1.0" : "HTTP/1.1", basic},
        };
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(provider.toStdString() + " request " + std::to_string(i));
            const QJsonObject& r = all[i];
            EXPECT_EQ(r.value(QStringLiteral("scheme")).toString(), QStringLiteral("https"));
            EXPECT_EQ(r.value(QStringLiteral("method")).toString(), expected[i].method);
            EXPECT_EQ(r.value(QStringLiteral("path")).toString(), expected[i].path);
            EXPECT_EQ(r.value(QStringLiteral("version")).toString(), expected[i].version);
            EXPECT_EQ(requestHeader(r, QStringLiteral("Authorization")), expected[i].authorization);
            EXPECT_EQ(requestHeader(r, QStringLiteral("Accept")), QStringLiteral("text/html, */*"));
            EXPECT_EQ(requestHeader(r, QStringLiteral("User-Agent")), QString::fromLatin1(kHttpUserAgent));
            // Holds for the POST as well: it is sent with an empty body.
            EXPECT_EQ(r.value(QStringLiteral("body_length")).toInt(), 0);
        }
    }
    // The password appears in the log only inside the Authorization headers.
    QByteArray log = service_->requestLog();
    // Inside the header the password is in Base64, so finding it as plain text would mean it was
    // sent somewhere else, such as in an address.
    EXPECT_FALSE(log.contains("bpass"));
    EXPECT_FALSE(log.contains("npass"));
}

TEST_F(DataDownloadTest, TickedRowsAreBoughtFromTheBottomUpAndLogged)
{
    start();
    auto d = download();
    ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
    tick(*d, {QStringLiteral("mb261129.lzh"), QStringLiteral("hb261129.lzh")});
    // Ticked rows are not enough; a save folder has to be given too.
    EXPECT_FALSE(d->canBuy(QString()));
    EXPECT_TRUE(d->canBuy(saveFolder_));

    // The first round answers No. It must ask with the right total and send nothing: 300 and 100
    // with 5 % tax are 315 and 105, together 420.
    prompt_.answers = {false};
    EXPECT_EQ(d->buy(saveFolder_).status, DataDownload::BuyStatus::Declined);
    EXPECT_EQ(prompt_.questions,
              QStringList{QStringLiteral("チェックされたファイルの合計金額は420円(税込)になります。\r\n\r\n"
                                         "ダウンロードしてもよろしいですか？")});
    EXPECT_TRUE(dataRequests().isEmpty());

    // The ticks survive the refusal, so the same rows are bought without ticking them again.
    prompt_.answers = {true};
    const DataDownload::BuyOutcome o = d->buy(saveFolder_);
    ASSERT_EQ(o.status, DataDownload::BuyStatus::Done);
    // mb261129.lzh is above hb261129.lzh in the list, so this order shows the purchase running
    // upwards.
    EXPECT_EQ(o.downloaded, (QStringList{"hb261129.lzh", "mb261129.lzh"}));
    EXPECT_EQ(prompt_.started, o.downloaded);
    // The lowest ticked row is the first one bought and the one handed to the loader.
    EXPECT_EQ(o.firstPath, QDir::cleanPath(saveFolder_) + QStringLiteral("/hb261129.lzh"));
    // The check goes by the name alone and ignores case; it needs no download object.
    EXPECT_TRUE(DataDownload::opensWithCompanion(QStringLiteral("HB261129.lzh")));
    EXPECT_FALSE(DataDownload::opensWithCompanion(QStringLiteral("mb261129.lzh")));
    EXPECT_EQ(readFile(saveFolder_ + QStringLiteral("/mb261129.lzh")),
              readFile(files_.filePath(QStringLiteral("mb261129.lzh"))));
    // Bought rows leave the list at once, which keeps them from being charged twice.
    EXPECT_EQ(rowNames(*d), (QStringList{"flaky.lzh", "broken.lzh", "cut.lzh", "page.lzh"}));

    const QString log = sjis::decode(readFile(dataFolder_ + QStringLiteral("kakin.log")));
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Compared from the end because the line starts with the current time.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("    hb261129.lzh    315円    bguest@BIGLOBE")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("    mb261129.lzh    105円    bguest@BIGLOBE")))
        << lines[1].toStdString();

    // The next authentication leaves the bought files out.
    auto again = download();
    // A new object has no memory of the purchase, so it must find the files in the save folder.
    ASSERT_TRUE(again->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
    EXPECT_EQ(rowNames(*again), (QStringList{"flaky.lzh", "broken.lzh", "cut.lzh", "page.lzh"}));
}

TEST_F(DataDownloadTest, ThreeFailedAttemptsAskBeforeTheFourth)
{
    start();
    auto d = download();
    ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bmember"), QStringLiteral("bpass"), saveFolder_));
    const QString again = QStringLiteral("がダウンロードできませんでした。\r\n\r\n再度ダウンロードを試みますか？");

    // Fails three times, then the fourth attempt after Yes gets it.
    tick(*d, {QStringLiteral("flaky.lzh")});
    // The first Yes accepts the total, the second allows the attempt after three failures.
    prompt_.answers = {true, true};
    DataDownload::BuyOutcome o = d->buy(saveFolder_);
    EXPECT_EQ(o.status, DataDownload::BuyStatus::Done);
    // mid(1) skips the question about the total, which comes first in each purchase.
    EXPECT_EQ(prompt_.questions.mid(1), QStringList{QStringLiteral("flaky.lzh") + again});
    // Three failed requests and the one that succeeded; the question comes after the third and not
    // after each.
    EXPECT_EQ(dataRequests().size(), 4);

    // Always fails: No stops with the row kept and nothing charged for it.
    prompt_.questions.clear();
    tick(*d, {QStringLiteral("broken.lzh")});
    // Yes to the total, then No to trying again.
    prompt_.answers = {true, false};
    o = d->buy(saveFolder_);
    EXPECT_EQ(o.status, DataDownload::BuyStatus::Failed);
    EXPECT_EQ(prompt_.questions.mid(1), QStringList{QStringLiteral("broken.lzh") + again});
    // The row also keeps its tick, so the next purchase below can start without setting it.
    EXPECT_TRUE(rowNames(*d).contains(QStringLiteral("broken.lzh")));

    // Yes and a fourth failure: told to wait.
    prompt_.messages.clear();
    prompt_.answers = {true, true};
    // With both answers Yes the fourth attempt is made and fails too. It ends with a message
    // instead of a second retry question.
    o = d->buy(saveFolder_);
    EXPECT_EQ(o.status, DataDownload::BuyStatus::Failed);
    EXPECT_EQ(prompt_.messages, QStringList{QStringLiteral("broken.lzh")
                                            + QStringLiteral("がダウンロードできませんでした。\r\n\r\n"
                                                             "間をあけて再度ダウンロードを試みてください。")});
    const QString log = sjis::decode(readFile(dataFolder_ + QStringLiteral("kakin.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("flaky.lzh")));
    // A charge is logged for a file that arrived, never for the two failed purchases.
    EXPECT_FALSE(log.contains(QStringLiteral("broken.lzh")));
    EXPECT_FALSE(QFileInfo::exists(saveFolder_ + QStringLiteral("/broken.lzh")));
}

TEST_F(DataDownloadTest, CutTransferAndErrorPageLeaveNoFileAndChargeNothing)
{
    start();
    // cut.lzh stops in the middle of the transfer and page.lzh arrives as a web page in place of
    // an archive; both must count as failures.
    for (const QString& name : {QStringLiteral("cut.lzh"), QStringLiteral("page.lzh")}) {
        SCOPED_TRACE(name.toStdString());
        // An earlier file of that name stays as it was.
        ASSERT_TRUE(QDir().mkpath(saveFolder_ + QStringLiteral("/old")));
        auto d = download();
        ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
        tick(*d, {name});
        prompt_.answers = {true, false};
        EXPECT_EQ(d->buy(saveFolder_).status, DataDownload::BuyStatus::Failed);
        // Hidden files are included, so a partly written download would be found. The subfolder
        // made above is not a file and does not count.
        EXPECT_EQ(QDir(saveFolder_).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(rowNames(*d).contains(name));
    }
    // The log is created by the first charge, so its absence shows that neither name was charged.
    EXPECT_FALSE(QFileInfo::exists(dataFolder_ + QStringLiteral("kakin.log")));
}

TEST_F(DataDownloadTest, ReadOnlyChargeLogIsReportedAndTheDownloadStaysDone)
{
    start();
    // The log has to exist before it can be made read-only; opening and closing it leaves an empty
    // file.
    QFile log(dataFolder_ + QStringLiteral("kakin.log"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.close();
    ASSERT_EQ(::chmod(QFile::encodeName(log.fileName()).constData(), 0444), 0);
    auto d = download();
    ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
    tick(*d, {QStringLiteral("mb261129.lzh")});
    prompt_.answers = {true};
    const DataDownload::BuyOutcome o = d->buy(saveFolder_);
    // The file is already saved when the log is written, so a log that refuses the line changes
    // the messages but not the status.
    EXPECT_EQ(o.status, DataDownload::BuyStatus::Done);
    ASSERT_EQ(prompt_.messages.size(), 1);
    EXPECT_TRUE(prompt_.messages[0].contains(QStringLiteral("読み取り専用"))) << prompt_.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(saveFolder_ + QStringLiteral("/mb261129.lzh")));
    EXPECT_EQ(readFile(log.fileName()), QByteArray());
}

TEST_F(DataDownloadTest, SaveFolderThatCannotBeMadeIsReportedBeforeBuying)
{
    start();
    // A plain file where a folder would be needed: no path below it can be created.
    QFile blocker(data_.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto d = download();
    ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
    tick(*d, {QStringLiteral("mb261129.lzh")});
    // Yes is ready, so the purchase cannot have stopped because the user declined.
    prompt_.answers = {true};
    EXPECT_EQ(d->buy(blocker.fileName() + QStringLiteral("/sub")).status, DataDownload::BuyStatus::NoFolder);
    EXPECT_EQ(prompt_.messages.size(), 1);
    // The folder is tried before the first request, so nothing is bought that could not be stored.
    EXPECT_TRUE(dataRequests().isEmpty());
}

TEST_F(DataDownloadTest, SettingsFileNamingAnotherHostIsRefusedBeforeAnyCredential)
{
    FakeServiceOptions options;
    // The foreign address is the nifty one, while the login below uses BIGLOBE. The refusal
    // therefore covers addresses this user would not even reach. The constant is copied first
    // because replace() changes the string in place.
    options.setteiText = QString(kSettei).replace(QStringLiteral("URLN={HOST}/data/member/n"),
                                                  QStringLiteral("URLN=collector.example/n"));
    start(options);
    auto d = download();
    EXPECT_FALSE(d->authenticate(kProviderBiglobe, QStringLiteral("bmember"), QStringLiteral("bpass"), saveFolder_));
    ASSERT_EQ(prompt_.messages.size(), 1);
    EXPECT_TRUE(prompt_.messages[0].contains(QStringLiteral("collector.example"))) << prompt_.messages[0].toStdString();
    // No authentication request follows, so neither the user name nor the password has left the
    // client.
    ASSERT_EQ(service_->requests().size(), 1);  // the settings file only
    EXPECT_FALSE(service_->requestLog().contains("Authorization"));
}

TEST_F(DataDownloadTest, ServerOfAnotherCaIsRefusedAndHearsNothing)
{
    FakeServiceOptions options;
    // The service's certificate then comes from an authority that the client's bundle does not
    // hold.
    options.wrongCa = true;
    start(options);
    auto d = download();
    EXPECT_FALSE(d->authenticate(kProviderBiglobe, QStringLiteral("bmember"), QStringLiteral("bpass"), saveFolder_));
    ASSERT_EQ(prompt_.messages.size(), 1);
    EXPECT_TRUE(prompt_.messages[0].startsWith(QStringLiteral("サーバーの証明書を確認できなかったため")))
        << prompt_.messages[0].toStdString();
    // The TLS handshake fails before any HTTP is sent, so the service has no request to log.
    EXPECT_TRUE(service_->requestLog().isEmpty());
}

TEST_F(DataDownloadTest, UnreachableSettingsFileIsTriedThreeTimes)
{
    start();
    // Changed after start(), which fills the configuration, and before download(), which uses it.
    // The host stays the same and just the file is missing.
    config_.settingsUrl = service_->settingsUrl().replace(QStringLiteral("settei.txt"), QStringLiteral("missing.txt"));
    auto d = download();
    EXPECT_FALSE(d->authenticate(kProviderBiglobe, QStringLiteral("bmember"), QStringLiteral("bpass"), saveFolder_));
    EXPECT_EQ(prompt_.messages, QStringList{QStringLiteral("FenwaryOnLineの設定ファイルが取得できませんでした。\r\n\r\n"
                                                           "もう一度認証をやり直してください。")});
    // Authentication gives up after three attempts and shows one message, not one for each
    // attempt.
    EXPECT_EQ(service_->requests().size(), 3);

    // Plain HTTP only when the address names it.
    prompt_.messages.clear();
    config_.settingsUrl = service_->plainSettingsUrl();
    auto plain = download();
    EXPECT_TRUE(plain->authenticate(kProviderBiglobe, QStringLiteral("bmember"), QStringLiteral("bpass"), saveFolder_));
    // Entries 0 to 2 are the failed attempts above, so 3 is the settings file over plain HTTP.
    // Entry 4 is the authentication, which still goes over HTTPS although the settings did not.
    EXPECT_EQ(service_->requests()[3].value(QStringLiteral("scheme")).toString(), QStringLiteral("http"));
    EXPECT_EQ(service_->requests()[4].value(QStringLiteral("scheme")).toString(), QStringLiteral("https"));
}

TEST_F(DataDownloadTest, CredentialsFollowARedirectOnlyToTheSameHost)
{
    FakeServiceOptions options;
    options.setteiText = QString(kSettei)
                             .replace(QStringLiteral("URLB={HOST}/data/member/b"),
                                      QStringLiteral("URLB={HOST}/redirect/localhost/data/member/b"))
                             .replace(QStringLiteral("URLB={HOST}/data/guest/b"),
                                      QStringLiteral("URLB={HOST}/redirect/127.0.0.1/data/guest/b"));
    start(options);
    struct Case {
        const char* user;
        const char* password;
        DataDownload::BuyStatus status;
        const char* finalHost;  // the Host header of the request that reached the data folder
        bool authorized;
    };
    // The guest stays on the same host, keeps the Authorization header and gets the file. The
    // member is sent to another name, arrives without the header and ends as Failed.
    const Case cases[] = {
        {"bguest", "gpass", DataDownload::BuyStatus::Done, "127.0.0.1", true},
        {"bmember", "bpass", DataDownload::BuyStatus::Failed, "localhost", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const qsizetype before = dataRequests().size();
        auto d = download();
        ASSERT_TRUE(d->authenticate(kProviderBiglobe, QString::fromLatin1(c.user), QString::fromLatin1(c.password),
                                    saveFolder_));
        tick(*d, {QStringLiteral("mb261129.lzh")});
        // The second answer is used only by the case that fails, to decline another attempt.
        prompt_.answers = {true, false};
        EXPECT_EQ(d->buy(saveFolder_).status, c.status);
        const QList<QJsonObject> reached = dataRequests().mid(before);
        // Without any request the loop below would check nothing and pass.
        ASSERT_FALSE(reached.isEmpty());
        for (const QJsonObject& r : reached) {
            // Compared by its start because the header also carries the port.
            EXPECT_TRUE(requestHeader(r, QStringLiteral("Host")).startsWith(QLatin1String(c.finalHost)));
            EXPECT_EQ(!requestHeader(r, QStringLiteral("Authorization")).isEmpty(), c.authorized);
        }
        // Clears the guest's file, which would otherwise keep the row out of the member's list. In
        // the failing case there is nothing to remove.
        QFile::remove(saveFolder_ + QStringLiteral("/mb261129.lzh"));
    }
}

TEST_F(DataDownloadTest, AbortEndsTheTransferWithoutFileOrCharge)
{
    start();
    auto d = download();
    ASSERT_TRUE(d->authenticate(kProviderBiglobe, QStringLiteral("bguest"), QStringLiteral("gpass"), saveFolder_));
    tick(*d, {QStringLiteral("mb261129.lzh"), QStringLiteral("hb261129.lzh")});
    prompt_.answers = {true};
    // Set after authenticate(), so the abort falls into the purchase. The total is still asked and
    // accepted first, and idle() then returns false.
    prompt_.cancel = true;
    EXPECT_EQ(d->buy(saveFolder_).status, DataDownload::BuyStatus::Cancelled);
    EXPECT_EQ(prompt_.questions.size(), 1);  // the total only: an abort asks nothing more
    EXPECT_EQ(QDir(saveFolder_).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(rowNames(*d).contains(QStringLiteral("mb261129.lzh")));
    // Both rows stay, the one that was being fetched and the one not yet begun, so the user can
    // buy them later.
    EXPECT_TRUE(rowNames(*d).contains(QStringLiteral("hb261129.lzh")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder_ + QStringLiteral("kakin.log")));
}
