// The HTML page of a race of the sample day, made by `corvane export html`, loaded in a
// headless Chromium from its file: the screenshot is a real picture of the page and the
// DOM Chromium built holds the race card table (which also shows that the Shift_JIS
// page was decoded as such). Only file:// pages are loaded. And the bulk HTML commands
// of the command line on the same day.

#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct ProcessRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

quint32 bigEndian32(const QByteArray& bytes, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

}  // namespace

TEST(HtmlChromium, RaceCardPageOfTheSampleDayRendersWithItsTable)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/setup installs the Debian package chromium)";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("CORVANE_TODAY", "2026-11-29");

    const QString cli = QString::fromUtf8(corvane::test::kCliPath);
    const QString data = home.path() + "/data";
    const QString sample = QString::fromUtf8(corvane::test::kSourceDir) + "/samples/hb261129.lzh";
    const ProcessRun opened = run(cli, {"--data-dir", data, "open", sample}, env);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    const QString page = home.path() + "/race.html";
    const ProcessRun exported = run(cli, {"--data-dir", data, "export", "html", "--race", "10", "-o", page}, env);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    ASSERT_TRUE(QFile::exists(page));

    const QString url = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(url.startsWith("file://"));
    auto browse = [&](const QString& profile, const QStringList& what) {
        QDir().mkpath(profile);  // a new, empty profile for each run
        QStringList args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                            "--disable-background-networking", "--disable-component-update", "--disable-sync",
                            "--user-data-dir=" + profile};
        if (geteuid() == 0)
            args << "--no-sandbox";  // Chromium refuses to run its sandbox as root
        return run(chromium, args + what + QStringList{url}, env);
    };

    const QString png = home.path() + "/race.png";
    const ProcessRun shot = browse(home.path() + "/profile-shot", {"--screenshot=" + png, "--window-size=1000,1400"});
    ASSERT_EQ(shot.exitCode, 0) << shot.err.toStdString();
    QFile picture(png);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << "no screenshot: " << shot.err.toStdString();
    const QByteArray bytes = picture.readAll();
    ASSERT_GT(bytes.size(), 24);
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(bigEndian32(bytes, 16), 1000u) << "width";
    EXPECT_EQ(bigEndian32(bytes, 20), 1400u) << "height";
    // An empty page of that size compresses to a few kilobytes; the card's text and
    // coloured cells make it many times larger.
    EXPECT_GT(bytes.size(), 30000) << "the screenshot looks blank";

    const ProcessRun dom = browse(home.path() + "/profile-dom", {"--dump-dom"});
    ASSERT_EQ(dom.exitCode, 0) << dom.err.toStdString();
    const QString html = QString::fromUtf8(dom.out);
    EXPECT_TRUE(html.contains(QString::fromUtf8("勝負度"))) << "the Shift_JIS page was decoded";
    EXPECT_TRUE(html.contains(QString::fromUtf8(">馬　　名</td>")));
    // The card: the header row of classed cells and one row per runner (18 in this race).
    const QRegularExpression row(QStringLiteral("<tr><td class=\"c\\d+\""));
    int rows = 0;
    for (auto it = row.globalMatch(html); it.hasNext(); it.next())
        ++rows;
    EXPECT_EQ(rows, 1 + 18);
    EXPECT_EQ(static_cast<int>(html.count(QStringLiteral("class=\"c0\""))), 16) << "the header row's cells";
}

TEST(CliHtml, BulkCommandsWriteTheirPagesIntoTheFolder)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("CORVANE_TODAY", "2026-11-29");
    const QString cli = QString::fromUtf8(corvane::test::kCliPath);
    const QString data = home.path() + "/data";
    const QString sample = QString::fromUtf8(corvane::test::kSourceDir) + "/samples/hb261129.lzh";
    ASSERT_EQ(run(cli, {"--data-dir", data, "open", sample}, env).exitCode, 0);
    const QString out = home.path() + "/out";
    ASSERT_TRUE(QDir().mkpath(out));

    for (const char* format : {"html-venues", "html-joined"}) {
        const ProcessRun r = run(cli, {"--data-dir", data, "export", format, "-o", out}, env);
        EXPECT_EQ(r.exitCode, 0) << format << ": " << r.err.toStdString();
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"qvp261129.html", "qvp261129_a.html", "qvp261129_b.html", "qvp261129_c.html"}));

    const ProcessRun missing = run(cli, {"--data-dir", data, "export", "html-joined", "-o", home.path() + "/none"}, env);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("-o must name an existing folder")) << missing.err.toStdString();
}
