// The protected values (PIN, P-ARS number, provider password, proxy password) over a
// whole session: an archive opened, the settings saved. Afterwards no file below the
// session's folders holds one of them in the clear (UTF-8 or Shift_JIS), none was on
// the command line of a child process, and the stores are readable by their owner only,
// also a settings file that was world-readable before. The same for a paid download
// against the fake data service: the provider password travels only in the
// Authorization header of the requests that need it. And for corvane ipat against the
// fake IPAT servers: the files of the Ipat folder.

#include "app/CredentialCipher.h"
#include "app/RaceSession.h"
#include "base/SjisCodec.h"

#include "DayOutput.h"
#include "fixtures/CliRun.h"
#include "fixtures/FakeDataService.h"
#include "fixtures/FakeIpatService.h"
#include "fixtures/TestPaths.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

struct QuietView : SessionView {
    QStringList messages;
    void showMessage(const QString& m) override { messages << m; }
};

const QString kPin = QStringLiteral("8274619305");
const QString kParsNumber = QStringLiteral("5038172946");
const QString kProxyPassword = QStringLiteral("秘密Proxy#77");
const QString kProviderPassword = QStringLiteral("提供者Pass!42");

// Each secret as the bytes a file or an argument could hold it in.
QList<QByteArray> secretForms()
{
    QList<QByteArray> forms;
    for (const QString& s : {kPin, kParsNumber, kProxyPassword, kProviderPassword})
        forms << s.toUtf8() << sjis::encodeKnown(s);
    return forms;
}

// strace -xx writes every string byte as \xNN.
QByteArray straceForm(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes)
        out += "\\x" + QByteArray(1, c).toHex();
    return out;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

int tracerOfThisProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt();
    return 0;
}

// Records the command line of every program this process and its children start, from
// the moment it is made until finish().
class ExecTrace {
public:
    explicit ExecTrace(const QString& logPath) : logPath_(logPath)
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            return;
        strace_.start(strace, {"-f", "-qq", "-xx", "-s", "65536", "-e", "trace=execve,execveat", "-o", logPath, "-p",
                               QString::number(::getpid())});
        for (int i = 0; i < 1000 && tracerOfThisProcess() == 0; ++i)
            QThread::msleep(10);
        attached_ = tracerOfThisProcess() != 0;
    }
    bool attached() const { return attached_; }
    QByteArray finish()
    {
        strace_.terminate();  // detaches and ends
        strace_.waitForFinished(30000);
        QFile log(logPath_);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
private:
    QString logPath_;
    QProcess strace_;
    bool attached_ = false;
};

}  // namespace

TEST(SecretStore, SecretsReachNoFileNorCommandLineAndTheStoresAreOwnerOnly)
{
    QTemporaryDir root;
    QTemporaryDir traceDir;
    SessionOptions o;
    o.dataFolderOverride = root.path() + "/data/";
    o.programFolder = root.path() + "/bin/";
    o.configFolder = root.path() + "/config/";
    o.settingsStorePath = root.path() + "/config/QVP.ini";
    o.deploySettingsFiles = {root.path() + "/config/deploy.ini"};  // missing: the shipped key

    wuxgen::GeneratorOptions g;
    g.seed = 57;
    g.venues = 1;
    g.racesPerVenue = 3;
    const auto day = wuxgen::generateAndWrite(g, {.comments = false, .pack = true}, root.path() + "/src/");
    ASSERT_TRUE(day.ok) << day.error.toStdString();

    // A settings file of an earlier installation, readable by everyone: the P-ARS number
    // and the proxy password in the clear, the provider password protected.
    CredentialCipher cipher(DeploySettings{}.credentialKeyText);
    {
        ASSERT_TRUE(QDir().mkpath(o.configFolder));
        QFile store(o.settingsStorePath);
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write("[frmOption]\ngIpatId=12345678\ngIpatPars=" + kParsNumber.toUtf8()
                    + "\ngProxyPassword=" + kProxyPassword.toUtf8()
                    + "\n[Data]\nProvider=1\nPassword=" + cipher.encryptCredential(kProviderPassword).toUtf8() + "\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(o.settingsStorePath).constData(), 0644), 0);

    ExecTrace trace(traceDir.filePath("exec.log"));
    ASSERT_TRUE(trace.attached()) << "strace (scripts/setup) could not attach to the test";
    // the trace sees the command line of a child: this one is in the log
    ASSERT_EQ(QProcess::execute(QStringLiteral("true"), {QStringLiteral("trace-canary")}), 0);
    {
        QuietView view;
        NullProgress progress;
        RaceSession session(view, progress, o);
        ASSERT_TRUE(session.start({root.path() + "/src/" + day.archives.first()}));
        ASSERT_TRUE(session.dayLoaded()) << view.messages.join('\n').toStdString();
        EXPECT_EQ(session.settings().ipatParsNumber, kParsNumber);
        EXPECT_EQ(session.settings().proxyPassword, kProxyPassword);
        session.settings().ipatPassword = kPin;  // typed into the options
        EXPECT_TRUE(session.stop()) << view.messages.join('\n').toStdString();
    }
    const QByteArray execs = trace.finish();
    ASSERT_TRUE(execs.contains(straceForm("trace-canary"))) << "the trace recorded no command line";

    EXPECT_EQ(modeOf(o.settingsStorePath), mode_t(0600));
    EXPECT_EQ(modeOf(o.dataFolderOverride + "History_QV.ini"), mode_t(0600));
    EXPECT_EQ(cipher.decryptCredential(IniFile::open(o.settingsStorePath).readString("frmOption", "gIpatPass")), kPin);

    int files = 0;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        ++files;
        for (const QByteArray& secret : secretForms())
            EXPECT_FALSE(bytes.contains(secret)) << path.toStdString() << " holds " << secret.toStdString();
    }
    EXPECT_GT(files, 5);  // the store, the recent list, the day's files, the database
    for (const QByteArray& secret : secretForms())
        EXPECT_FALSE(execs.contains(straceForm(secret))) << "on a command line: " << secret.toStdString();
}

TEST(SecretStore, DownloadSendsTheProviderPasswordOnlyInItsAuthorizationHeader)
{
    QTemporaryDir root;
    QTemporaryDir traceDir;
    const QString files = root.path() + "/served";
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_FALSE(corvane::test::writeDayArchives(files, 58, 2).isEmpty());
    // Started before the trace: its own command line names the account it expects.
    corvane::test::FakeDataService service(
        {.filesDir = files, .accounts = {QStringLiteral("b:member:taro:") + kProviderPassword}});
    ASSERT_TRUE(service.started()) << service.startError().toStdString();
    const QString config = root.path() + "/config";
    ASSERT_TRUE(QDir().mkpath(config + "/Tallowmere"));
    {
        QFile deploy(config + "/Tallowmere/deploy.ini");
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly));
        deploy.write(service.deployIni().toUtf8());
    }

    ExecTrace trace(traceDir.filePath("exec.log"));
    ASSERT_TRUE(trace.attached()) << "strace (scripts/setup) could not attach to the test";
    {
        QProcess p;
        p.setProcessEnvironment(corvane::test::tracedCliEnvironment(config));
        p.start(QString::fromUtf8(corvane::test::kCliPath),
                {"--data-dir", root.path() + "/data", "download", "--provider", "BIGLOBE", "--user", "taro",
                 "--password-stdin", "--all", "--yes", "--dir", root.path() + "/wux"});
        p.write(kProviderPassword.toUtf8() + "\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QByteArray execs = trace.finish();
    for (const QByteArray& secret : secretForms())
        EXPECT_FALSE(execs.contains(straceForm(secret))) << "on a command line: " << secret.toStdString();

    EXPECT_EQ(modeOf(config + "/Tallowmere/QVP.ini"), mode_t(0600));
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        for (const QByteArray& secret : secretForms())
            EXPECT_FALSE(bytes.contains(secret)) << path.toStdString() << " holds " << secret.toStdString();
    }

    // What the service received: the password nowhere but in the Authorization header,
    // and that header only on the provider's page and the data files.
    const QByteArray basic = "Basic " + ("taro:" + kProviderPassword.toUtf8()).toBase64();
    int withPassword = 0;
    for (const QJsonObject& r : service.requests()) {
        const QString path = r.value("path").toString();
        const QString authorization = corvane::test::requestHeader(r, "Authorization");
        if (path.startsWith("/auth/") || path.startsWith("/data/")) {
            EXPECT_EQ(authorization.toLatin1(), basic) << path.toStdString();
            ++withPassword;
        } else {
            EXPECT_TRUE(authorization.isEmpty()) << path.toStdString();
        }
        QJsonObject rest = r;
        QJsonObject headers = r.value("headers").toObject();
        for (const QString& key : headers.keys())
            if (key.compare("Authorization", Qt::CaseInsensitive) == 0)
                headers.remove(key);
        rest.insert("headers", headers);
        const QString text = QString::fromUtf8(QJsonDocument(rest).toJson());
        EXPECT_FALSE(text.contains(kProviderPassword)) << text.toStdString();
        EXPECT_FALSE(text.toLatin1().contains(("taro:" + kProviderPassword.toUtf8()).toBase64()));
    }
    EXPECT_GE(withPassword, 2);  // the provider's page and at least one file
}

// corvane ipat over a balance, an odds fetch and a vote against the fake IPAT servers:
// every file the runs leave in the Ipat folder (the answer pages, RowHeader.tmp, the
// odds pages, the vote journal) is the owner's only, and neither they nor what the
// command printed hold the PIN or the P-ARS number, alone or inside the login value.
TEST(SecretStore, IpatRunsLeaveThePinInNoFileNorOutputAndTheirFilesOwnerOnly)
{
    using corvane::test::FakeIpatAccount;
    QTemporaryDir root;
    corvane::test::FakeIpatService fake;
    ASSERT_TRUE(fake.started()) << fake.startError().toStdString();
    const QString config = root.path() + "/config";
    const QString data = root.path() + "/data";
    ASSERT_TRUE(QDir().mkpath(config + "/Tallowmere"));
    {
        QFile deploy(config + "/Tallowmere/deploy.ini");
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly));
        deploy.write(fake.deployIni().toUtf8());
        CredentialCipher cipher(DeploySettings{}.credentialKeyText);
        QFile store(config + "/Tallowmere/QVP.ini");
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        // Two bet-type panels open: a list of 8 bets for race 2 of the sample day.
        store.write(QStringLiteral("[Main]\nframeIsOpen[0]=1\nframeIsOpen[1]=1\nframeIsOpen[2]=0\nframeIsOpen[3]=0\n"
                                   "frameIsOpen[4]=0\nframeIsOpen[5]=0\n[frmOption]\ngIpatInetid=%1\ngIpatId=%2\n"
                                   "gIpatPass=%3\ngIpatPars=%4\n")
                        .arg(QLatin1String(FakeIpatAccount::inetId), QLatin1String(FakeIpatAccount::subscriberNumber),
                             cipher.encryptCredential(QLatin1String(FakeIpatAccount::pin)),
                             cipher.encryptCredential(QLatin1String(FakeIpatAccount::parsNumber)))
                        .toUtf8());
    }
    const auto run = [&](const QStringList& args) {
        return corvane::test::runCli(QStringList{"--data-dir", data} + args, config, "2026-11-29");
    };
    ASSERT_EQ(run({"open", corvane::test::sampleArchive("hb")}).exitCode, 0);

    // The PIN and the P-ARS number as a value of their own (four digits may stand by
    // chance inside a longer number of an odds page or a token), and the login value.
    const QList<QRegularExpression> secrets = {
        QRegularExpression(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(FakeIpatAccount::pin)),
        QRegularExpression(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(FakeIpatAccount::parsNumber)),
        QRegularExpression(QString::fromLatin1(FakeIpatAccount::subscriberNumber) + FakeIpatAccount::pin
                           + FakeIpatAccount::parsNumber),
    };
    const QList<QStringList> runs = {
        {"ipat", "balance"},
        {"ipat", "odds", "--race", "2"},
        {"ipat", "vote", "--race", "2", "--confirm-total", "800"},
    };
    for (const QStringList& args : runs) {
        const corvane::test::CliRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        for (const QRegularExpression& secret : secrets)
            EXPECT_FALSE(secret.match(r.out + r.err).hasMatch())
                << args.join(' ').toStdString() << " printed " << secret.pattern().toStdString();
    }

    QStringList names;
    QDirIterator it(data + "/Ipat", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        names << it.fileName();
        EXPECT_EQ(modeOf(path), mode_t(0600)) << path.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString bytes = QString::fromLatin1(f.readAll());
        for (const QRegularExpression& secret : secrets)
            EXPECT_FALSE(secret.match(bytes).hasMatch())
                << path.toStdString() << " holds " << secret.pattern().toStdString();
    }
    // The answer pages, the journal and the race's win/place and quinella odds pages.
    for (const char* name : {"RowHeader.tmp", "zandaka.htm", "ipatresult.htm", "votes.log"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " not among " << names.join(' ').toStdString();
    for (const char* page : {"^[0-9]{12}0\\.htm$", "^[0-9]{12}3\\.htm$"})
        EXPECT_FALSE(names.filter(QRegularExpression(QLatin1String(page))).isEmpty())
            << page << " not among " << names.join(' ').toStdString();
}
