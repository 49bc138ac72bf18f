// corvane ipat: what the command refuses before it sends anything (bad usage, the
// feature switched off, no INET-ID, a vote whose total was not confirmed, a race of an
// earlier day), and balance, odds and vote against the fake IPAT servers.

#include "app/CredentialCipher.h"
#include "base/DeploySettings.h"
#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

const QString kRaceDay = QStringLiteral("2026-11-29");
const QString kPin = QStringLiteral("8274619305");
const QString kParsNumber = QStringLiteral("5038172946");

// Race 2 of the sample day with the panels 単勝・複勝, 馬連 and 3連複 open: 14 bets.
constexpr int kRace = 2;
constexpr int kRaceTotal = 1400;

class IpatCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir().mkpath(config() + "/Tallowmere"));
        const CliRun opened = run({"open", sampleArchive("hb")});
        ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        writeDeploy(1, QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"));
        writeSettings(QStringLiteral("AB12CD34"));
    }

    QString config() const { return home_.filePath(QStringLiteral("config")); }
    QString data() const { return home_.filePath(QStringLiteral("data")); }

    void writeDeploy(int enabled, const QString& member, const QString& information, const QString& caBundle = {})
    {
        QFile deploy(config() + "/Tallowmere/deploy.ini");
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString text = QStringLiteral("[Ipat]\nEnabled=%1\nMemberServer=%2\nInformationServer=%3\n")
                           .arg(enabled)
                           .arg(member, information);
        if (!caBundle.isEmpty())
            text += QStringLiteral("[Network]\nCaBundle=%1\n").arg(caBundle);
        deploy.write(text.toUtf8());
    }

    // The account as the options dialog stores it (PIN and P-ARS number protected);
    // the panels 単勝・複勝 (0), 馬連 (1) and 3連複 (4) open.
    void writeSettings(const QString& inetId)
    {
        CredentialCipher cipher(QString::fromLatin1(kDefaultCredentialKeyText));
        QFile store(config() + "/Tallowmere/QVP.ini");
        ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
        store.write(QStringLiteral("[Main]\nframeIsOpen[0]=1\nframeIsOpen[1]=1\nframeIsOpen[2]=0\n"
                                   "frameIsOpen[3]=0\nframeIsOpen[4]=1\nframeIsOpen[5]=0\n"
                                   "[frmOption]\ngIpatInetid=%1\ngIpatId=12345678\ngIpatPass=%2\ngIpatPars=%3\n"
                                   "gIpatWaitTime=0\ngIpatAutoTohyo=0\n")
                        .arg(inetId, cipher.encryptCredential(kPin), cipher.encryptCredential(kParsNumber))
                        .toUtf8());
    }

    CliRun run(const QStringList& args, const QString& today = kRaceDay)
    {
        return runCli(QStringList{"--data-dir", data()} + args, config(), today);
    }

    QTemporaryDir home_;
};

}  // namespace

TEST_F(IpatCliTest, BadUsageExitsTwoBeforeAnything)
{
    const QList<QStringList> cases = {
        {"ipat"},
        {"ipat", "fly"},
        {"ipat", "balance", "odds"},
        {"ipat", "balance", "--race", "1"},
        {"ipat", "balance", "--saved"},
        {"ipat", "odds", "--again"},
        {"ipat", "odds", "--confirm-total", "1400"},
        {"ipat", "odds", "--race", "x"},
        {"ipat", "odds", "--password", "secret"},
        {"ipat", "vote"},
        {"ipat", "vote", "--confirm-total", "abc"},
        {"ipat", "vote", "--confirm-total", "-1400"},
        {"ipat", "vote", "--race", "99", "--confirm-total", "1400"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("corvane ipat: "))) << r.err.toStdString();
    }
}

TEST_F(IpatCliTest, SwitchedOffOrWithoutInetIdRefusesWithItsMessage)
{
    writeDeploy(0, QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"));
    for (const QStringList& args : QList<QStringList>{{"ipat", "balance"}, {"ipat", "odds", "--saved"}}) {
        const CliRun off = run(args);
        EXPECT_EQ(off.exitCode, 1);
        EXPECT_TRUE(off.err.contains(QStringLiteral("[Ipat] Enabled=1"))) << off.err.toStdString();
    }

    writeDeploy(1, QStringLiteral("https://127.0.0.1:9/"), QStringLiteral("https://127.0.0.1:9/"));
    writeSettings(QString());
    const CliRun noId = run({"ipat", "vote", "--confirm-total", "1400"});
    EXPECT_EQ(noId.exitCode, 1);
    EXPECT_EQ(noId.err, QStringLiteral("corvane ipat: INET-IDが設定されていません。ツールボタンの\"設定\"でIPATの"
                                       "設定をしてください。\n"));
}

TEST_F(IpatCliTest, SavedOddsPrintTheListTabSeparatedWithoutARequest)
{
    const CliRun r = run({"ipat", "odds", "--race", QString::number(kRace), "--saved"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kRaceTotal / 100);
    EXPECT_EQ(lines.first(), QStringLiteral("1\t単勝\t 4\t\t100\t"));
    EXPECT_EQ(lines.at(2), QStringLiteral("3\t馬連\t 4- 7\t\t100\t"));
    EXPECT_EQ(lines.last(), QStringLiteral("14\t3連複\t 4- 9-10\t\t100\t"));
}
