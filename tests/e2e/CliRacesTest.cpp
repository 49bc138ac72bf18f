// The command line on the bundled sample day: open it into a fresh data folder, list its races.

#include "base/SjisCodec.h"
#include "racedata/CodeTables.h"

#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using test::CliRun;
using test::runCli;
using test::sampleArchive;

namespace {


}  // namespace

// Opens the sample archive into an empty data folder and checks the race list against the header
// file that the open left there, so the expected captions come from the data and are not written
// out here. Each command is a separate run, and only the data folder carries the day from one to
// the next, which is why the open has to come first. The other test covers the exit statuses and
// messages of runs that fail, and the help and version texts.
TEST(CliRaces, SampleDayListsEveryRaceWithItsHeaderCaption)
{
    const QString hb = sampleArchive("hb");
    ASSERT_FALSE(hb.isEmpty()) << "no sample archive";
    QTemporaryDir home;
    const QString data = home.path() + "/data";

    const CliRun open = runCli({"--data-dir", data, "open", hb}, home.path());
    ASSERT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(QFile::exists(data + "/wux_com1.xd2"));  // the companion came along

    const CliRun races = runCli({"--data-dir", data, "races"}, home.path());
    ASSERT_EQ(races.exitCode, 0) << races.err.toStdString();
    const QStringList lines = races.out.split('\n', Qt::SkipEmptyParts);
    // Stops here on a wrong count, before the loop pairs the lines with header records by
    // position.
    ASSERT_EQ(lines.size(), 36);

    QFile headers(data + "/wux_den1.xd2");
    ASSERT_TRUE(headers.open(QIODevice::ReadOnly));
    // Record i of the file belongs to line i of the list. Splitting leaves a carriage return, if
    // there is one, to the trimming below.
    const QList<QByteArray> raw = headers.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray h = raw.at(i).trimmed();
        // A line starts with its index from 0, a tab, the venue's name, the two-character race
        // number and "R ".
        const QString expectedStart = QStringLiteral("%1\t").arg(i) + venueName(sjis::fieldText(h, 1, 2))
                                      + sjis::fieldText(h, 11, 2) + "R ";
        EXPECT_TRUE(lines.at(i).startsWith(expectedStart)) << lines.at(i).toStdString();
        // The caption field is trimmed of its padding, and its place within the line is left open.
        EXPECT_TRUE(lines.at(i).contains(sjis::fieldText(h, 29, 30).trimmed())) << lines.at(i).toStdString();
    }
}

TEST(CliRaces, MissingDayAndBadUsageGiveMessagesAndNonZeroExits)
{
    QTemporaryDir home;
    const CliRun empty = runCli({"--data-dir", home.path() + "/empty", "races"}, home.path());
    // Status 1 is for a well-formed command that could not be carried out, 2 for one that is not
    // understood, like the unknown command below.
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains("wux_den1.xd2")) << empty.err.toStdString();

    const CliRun unknown = runCli({"--data-dir", home.path(), "frobnicate"}, home.path());
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_FALSE(unknown.err.isEmpty());

    // The name looks like an archive, but no such file exists.
    const CliRun notArchive = runCli({"--data-dir", home.path() + "/d", "open", home.path() + "/nothing.lzh"}, home.path());
    EXPECT_EQ(notArchive.exitCode, 1);

    const CliRun help = runCli({"--help"}, home.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("races"));
    const CliRun version = runCli({"--version"}, home.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("corvane "));
}
