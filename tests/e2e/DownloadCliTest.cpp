// corvane download against the fake data service: the catalogue listing, the total
// without --yes, a bought race day that ends as a loaded day with its runs stored, and
// the account values stored even when the password was wrong.

#include "app/CredentialCipher.h"
#include "base/DeploySettings.h"
#include "base/IniFile.h"
#include "base/SjisCodec.h"
#include "fixtures/CliRun.h"
#include "fixtures/FakeDataService.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the command-line program as a child process against a fake data service and checks what it
// prints, what it returns and what it leaves on disk. SetUp packs the archives, starts the service
// on their folder and writes the service's deploy settings under the temporary home folder before
// a test starts a child. Runs within one test share the home, data and save folders, so a later
// run sees what an earlier one bought or stored and their order matters. Each test gets a new
// fixture and so starts from fresh folders.
class DownloadCliTest : public ::testing::Test {
protected:
    // The order is fixed: the service is given the folder of the finished archives, and its deploy
    // text is asked for only after it has started. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        ASSERT_EQ(writeDayArchives(files_.path(), 11, 12), (QStringList{"hb261129.lzh", "mb261129.lzh"}));
        service_ = std::make_unique<FakeDataService>(FakeServiceOptions{.filesDir = files_.path()});
        ASSERT_TRUE(service_->started()) << service_->startError().toStdString();
        ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Tallowmere"))));
        // The file is flushed and closed when deploy leaves scope at the end of SetUp, before a
        // child is started.
        QFile deploy(home_.filePath(QStringLiteral("Tallowmere/deploy.ini")));
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly));
        deploy.write(service_->deployIni().toUtf8());
        // Both folders are only named here, not created; the listing test relies on the save
        // folder still being absent after its runs.
        data_ = home_.filePath(QStringLiteral("data"));
        save_ = home_.filePath(QStringLiteral("wux"));
    }

    // Starts one child, waits for it and returns its exit code and both outputs as text. A child
    // that crashed comes back as -1, which no test expects.
    CliRun run(const QStringList& args, const QByteArray& stdinText = {})
    {
        QProcess p;
        // The date passed is the one in the archive names, 261129.
        p.setProcessEnvironment(cliEnvironment(home_.path(), QStringLiteral("2026-11-29")));
        p.start(QString::fromUtf8(kCliPath), QStringList{"--data-dir", data_} + args);
        p.write(stdinText);
        // Closing the channel gives the child an end of input, so reading standard input to its
        // end cannot block, even when stdinText is empty.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // The password is left out of the arguments, so a caller has to hand it to run as standard
    // input.
    QStringList download(const QStringList& more) const
    {
        return QStringList{"download", "--provider", "BIGLOBE", "--user", "bguest", "--password-stdin", "--dir", save_}
               + more;
    }

    // Members are destroyed in reverse order, so the service is gone before the folder it was
    // given is removed.
    QTemporaryDir home_, files_;
    QString data_, save_;
    std::unique_ptr<FakeDataService> service_;
};

}  // namespace

TEST_F(DownloadCliTest, ListsTheCatalogueAndBuysNothingWithoutYes)
{
    const CliRun list = run(download({"--list"}), "gpass\n");
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("mb261129.lzh\tコメント(出馬用)\t105円\n"
                                       "hb261129.lzh\t出馬表+競走馬\t315円\n"));
    const CliRun total = run(download({"--all"}), "gpass\n");
    EXPECT_EQ(total.exitCode, 3) << total.err.toStdString();
    // 420 is the sum of the two prices listed above, 105 and 315.
    EXPECT_TRUE(total.out.contains(QStringLiteral("420円(税込)"))) << total.out.toStdString();
    // What the service was asked for is the proof that nothing was fetched; the program's own
    // output could not show it.
    for (const QJsonObject& r : service_->requests())
        EXPECT_FALSE(r.value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/data/")));
    EXPECT_FALSE(QFileInfo::exists(save_));
    EXPECT_FALSE(QFileInfo::exists(data_ + QStringLiteral("/settei.txt")));

    const CliRun usage = run({"download", "--provider", "Other", "--user", "u", "--list"});
    EXPECT_EQ(usage.exitCode, 2);
}

// Follows one purchase through the charge log, the race list, the stored runs and a second
// listing, all in the same data folder.
TEST_F(DownloadCliTest, BoughtRaceDayEndsAsALoadedDayWithItsRunsStored)
{
    const CliRun bought = run(download({"--all", "--yes"}), "gpass\n");
    ASSERT_EQ(bought.exitCode, 0) << bought.err.toStdString();
    // The bottom row first, each file charged once.
    EXPECT_EQ(bought.out, save_ + QStringLiteral("/hb261129.lzh\n") + save_ + QStringLiteral("/mb261129.lzh\n"));
    QFile log(data_ + QStringLiteral("/kakin.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is Shift_JIS with CR LF line ends, and skipping empty parts drops the piece after
    // the last line end. Two lines mean one charge per file.
    const QStringList lines = sjis::decode(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("hb261129.lzh    315円    bguest@BIGLOBE")));

    const CliRun races = run({"races"});
    ASSERT_EQ(races.exitCode, 0) << races.err.toStdString();
    EXPECT_EQ(races.out.split(u'\n', Qt::SkipEmptyParts).size(), 36);
    // Races are numbered from 0, so 35 is the last of the 36 races listed just above.
    const CliRun stored = run({"all-index", "--race", "35"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_FALSE(stored.out.trimmed().isEmpty());

    // Bought files are not offered again.
    const CliRun again = run(download({"--list"}), "gpass\n");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.isEmpty()) << again.out.toStdString();
}

TEST_F(DownloadCliTest, WrongPasswordStillStoresTheEnteredAccountEncrypted)
{
    const CliRun wrong = run({"download", "--provider", "@nifty", "--user", "nmember", "--password-stdin", "--list"},
                             "wrong-pass\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("認証できませんでした。ユーザーIDとパスワードをお確かめください。")))
        << wrong.err.toStdString();
    const IniFile store = IniFile::open(home_.filePath(QStringLiteral("Tallowmere/QVP.ini")));
    // The provider is stored as a number in text form, not under the name given on the command
    // line.
    EXPECT_EQ(store.readString(QStringLiteral("Data"), QStringLiteral("Provider")), QStringLiteral("1"));
    EXPECT_EQ(store.readString(QStringLiteral("Data"), QStringLiteral("UserID")), QStringLiteral("nmember"));
    const QString stored = store.readString(QStringLiteral("Data"), QStringLiteral("Password"));
    // Both checks are needed: the first shows that the password is not stored as typed, the second
    // that it can still be recovered.
    EXPECT_NE(stored, QStringLiteral("wrong-pass"));
    CredentialCipher cipher(QString::fromLatin1(kDefaultCredentialKeyText));
    EXPECT_EQ(cipher.decryptCredential(stored), QStringLiteral("wrong-pass"));

    // Without --password-stdin the stored password is the one used.
    run({"download", "--provider", "@nifty", "--user", "nmember", "--password-stdin", "--list"}, "npass\n");
    // No password is sent here, so this run succeeds only if the previous one replaced the wrong
    // password in the store. The confirmation is looked for on standard error, not on standard
    // output.
    const CliRun storedRun = run({"download", "--provider", "@nifty", "--user", "nmember", "--list"});
    EXPECT_EQ(storedRun.exitCode, 0) << storedRun.err.toStdString();
    EXPECT_TRUE(storedRun.err.contains(QStringLiteral("nmemberは@niftyメンバーとして認証されています")));
}
