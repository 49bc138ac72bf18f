// `corvane card` on the sample day: the TAB form, profiles, and a bad profile value.

#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using corvane::test::CliRun;
using corvane::test::runCli;

namespace {

// The tests share one data folder: the sample day is loaded into it once, before the first test,
// and each test then runs the command line against it. Profiles written by one test stay there for
// the later ones, so the tests that write one use different names.
class CliCard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new QTemporaryDir;
        const QString hb = QString::fromUtf8(corvane::test::kSourceDir) + "/samples/hb261129.lzh";
        ASSERT_EQ(run({"open", hb}).exitCode, 0);
    }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }
    // Puts the shared data folder in front of the command's own arguments. The date passed along
    // is the one in the sample archive's name, hb261129.
    static CliRun run(const QStringList& args)
    {
        return runCli(QStringList{"--data-dir", data()} + args, home_->path() + "/config", "2026-11-29");
    }
    static QString data() { return home_->path() + "/data"; }
    // A failed ASSERT in here leaves only this helper, not the calling test, which then goes on to
    // its own checks.
    static void writeProfile(const QString& name, const QByteArray& content)
    {
        QDir().mkpath(data() + "/Customize");
        QFile f(data() + "/Customize/" + name + ".ctm");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Empty lines are dropped but empty cells are kept, so a column keeps its number in each row:
    // "1\t\t3" gives three cells, the second one empty.
    static QList<QStringList> rows(const QString& tsv)
    {
        QList<QStringList> r;
        for (const QString& line : tsv.split('\n', Qt::SkipEmptyParts))
            r << line.split('\t');
        return r;
    }
    static QTemporaryDir* home_;
};
QTemporaryDir* CliCard::home_ = nullptr;

}  // namespace

TEST_F(CliCard, TsvHasTheHeaderAndOneRowPerRunnerWithTheMarks)
{
    const CliRun r = run({"card", "--race", "10", "--tsv"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto table = rows(r.out);
    ASSERT_EQ(table.size(), 1 + 18);
    EXPECT_EQ(table.first().first(), QString::fromUtf8("枠"));
    QMap<QString, int> marks;
    for (int i = 1; i < table.size(); ++i) {
        ASSERT_EQ(table[i].size(), 16) << table[i].join('|').toStdString();
        // Row 0 is the header, so row i must hold horse number i, from 1 to 18.
        EXPECT_EQ(table[i][1].trimmed().toInt(), i);  // horse-number order
        ++marks[table[i][11]];
    }
    for (const char* m : {"◎", "○", "▲", "△"})
        EXPECT_EQ(marks.value(QString::fromUtf8(m)), 1) << m;
    // With the four single marks above this makes 7 marked runners, so the other 11 rows hold
    // something else in column 11.
    EXPECT_EQ(marks.value(QString::fromUtf8("×")), 3);
}

TEST_F(CliCard, ProfileOptionChangesTheOverallIndex)
{
    writeProfile("best", "[MaxValue]\r\nEnabled=1\r\n");
    const CliRun r = run({"card", "--race", "10", "--tsv", "--profile", "best"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto table = rows(r.out);
    for (int i = 1; i < table.size(); ++i) {
        int best = -1;
        // Cells that are not whole numbers are passed over, and a row without a number in columns
        // 5 to 9 is not checked. With 41, 57, an empty cell, 38 and 49, best ends as 57 and column
        // 10 must read "57.0".
        for (int c = 5; c <= 9; ++c) {
            bool ok = false;
            const int v = table[i][c].trimmed().toInt(&ok);
            if (ok)
                best = qMax(best, v);
        }
        if (best >= 0) {
            EXPECT_EQ(table[i][10].trimmed(), QString::number(best) + ".0") << table[i].join('|').toStdString();
        }
    }
}

TEST_F(CliCard, ReadableFormShowsTitlesConfidenceAndBets)
{
    const CliRun r = run({"card", "--race", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The value given to --race is not the number in the title: 10 selects the race shown as 11R.
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("東京11R"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("勝負度: ")));
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("単勝：")));
}

TEST_F(CliCard, NonNumericProfileValueStopsWithAMessageNamingIt)
{
    writeProfile("broken", "[Interval]\r\nEnabled=1\r\nDays=abc\r\n");
    const CliRun r = run({"card", "--profile", "broken"});
    EXPECT_EQ(r.exitCode, 1);
    // The message has to name the key whose value is not a number, so that the user can find it in
    // the profile.
    EXPECT_TRUE(r.err.contains("Days")) << r.err.toStdString();
    // the next race is still usable
    EXPECT_EQ(run({"card", "--race", "1"}).exitCode, 0);
    // a profile that does not exist
    const CliRun missing = run({"card", "--profile", "nosuch"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QString::fromUtf8("カスタマイズファイル(*.ctm)が見つかりませんでした。")));
}
