// `corvane export` when the disk is full (a file-size limit on the process): the file
// that was there before stays byte for byte, and the message names the file and gives
// the system's reason.

#include "DayOutput.h"
#include "fixtures/CliRun.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(FullDiskExport, ExportOverAnExistingFileKeepsItAndSaysWhy)
{
    QTemporaryDir home;
    const QString data = home.path() + "/data/";
    wuxgen::GeneratorOptions g;
    g.seed = 41;
    g.date = QDate(2026, 11, 29);
    g.venues = 2;
    ASSERT_TRUE(wuxgen::generateAndWrite(g, {}, data).ok);
    const QProcessEnvironment env = test::cliEnvironment(home.path() + "/config", "2026-11-29");
    // The embedded database engine maps shared files of 1 MiB and dies of SIGBUS under a
    // smaller file-size limit; the runs use a server location nobody listens on instead
    // (the session says the database is not there and goes on).
    ASSERT_TRUE(QDir().mkpath(home.path() + "/config/Tallowmere"));
    {
        QFile deploy(home.path() + "/config/Tallowmere/deploy.ini");
        ASSERT_TRUE(deploy.open(QIODevice::WriteOnly));
        deploy.write("[Database]\nIndexDatabaseLocation=127.0.0.1/1:/none/QV.FDB\n"
                     "FamousDatabaseLocation=127.0.0.1/1:/none/QVM.FDB\n");
    }

    // The export as it is without a limit.
    QTemporaryDir out;
    const QString exported = out.filePath("261129.txt");
    const test::CliRun first = test::runCli({"--data-dir", data, "export", "text-all", "-o", out.path()}, env);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const qint64 fullSize = QFileInfo(exported).size();
    ASSERT_GT(fullSize, 8192);

    const QByteArray previous = "previous export\r\n";
    {
        QFile f(exported);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(previous);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    test::setFileSizeLimit(p, fullSize / 2);
    p.start(QString::fromUtf8(test::kCliPath), {"--data-dir", data, "export", "text-all", "-o", out.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(exported + ": " + QString::fromLocal8Bit(std::strerror(EFBIG)))) << err.toStdString();
    EXPECT_FALSE(err.contains("Unknown error")) << err.toStdString();
    EXPECT_EQ(readFile(exported), previous);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"261129.txt"});
}
