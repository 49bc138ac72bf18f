// `corvane print` on the sample day, read back by independent tools: pdftotext finds the
// race's title and every runner's name, pdftoppm renders page 1 to a picture with ink
// on it; the bulk text printout holds the first and the last race of the day.

#include "fixtures/CliRun.h"
#include "fixtures/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

using corvane::test::CliRun;
using corvane::test::runCli;

namespace {

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The output of a tool run on a file; empty when it failed.
QByteArray toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// The share of pixels of a binary PGM picture ("P5") darker than light grey.
double inkShare(const QByteArray& pgm)
{
    // Header: "P5", width, height, maximum, each followed by white space.
    QList<QByteArray> fields;
    int at = 0;
    while (fields.size() < 4 && at < pgm.size()) {
        while (at < pgm.size() && std::isspace(static_cast<unsigned char>(pgm[at])))
            ++at;
        const int start = at;
        while (at < pgm.size() && !std::isspace(static_cast<unsigned char>(pgm[at])))
            ++at;
        fields << pgm.mid(start, at - start);
    }
    if (fields.size() < 4 || fields[0] != "P5")
        return -1;
    const qsizetype pixels = fields[1].toLongLong() * fields[2].toLongLong();
    const QByteArray data = pgm.mid(at + 1);
    if (pixels <= 0 || data.size() < pixels)
        return -1;
    qsizetype dark = 0;
    for (qsizetype i = 0; i < pixels; ++i)
        dark += static_cast<unsigned char>(data[i]) < 200;
    return static_cast<double>(dark) / static_cast<double>(pixels);
}

class CliPrint : public ::testing::Test {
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
    static CliRun run(const QStringList& args)
    {
        return runCli(QStringList{"--data-dir", home_->path() + "/data"} + args, home_->path() + "/config",
                      "2026-11-29");
    }
    static QString path(const QString& name) { return home_->path() + u'/' + name; }
    // Title lines 1 and 2 and the runners' names of a race, from `corvane card`.
    static QStringList titleAndNames(int race)
    {
        QStringList wanted;
        const CliRun card = run({"card", "--race", QString::number(race)});
        const QStringList lines = card.out.split(u'\n');
        if (lines.size() < 2)
            return {};
        wanted << lines[0] << lines[1];
        const CliRun tsv = run({"card", "--race", QString::number(race), "--tsv"});
        const QStringList rows = tsv.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
        for (const QString& row : rows)
            wanted << row.split(u'\t').value(2);
        return wanted;
    }
    static QTemporaryDir* home_;
};
QTemporaryDir* CliPrint::home_ = nullptr;

}  // namespace

TEST_F(CliPrint, CardPdfHoldsTheTitleAndEveryRunnerAndPageOneHasInk)
{
    const CliRun r = run({"print", "card", "--race", "10", "-o", path("card.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QString text = withoutBlanks(QString::fromUtf8(toolOutput("pdftotext", {path("card.pdf"), "-"})));
    ASSERT_FALSE(text.isEmpty());
    const QStringList wanted = titleAndNames(10);
    ASSERT_GT(wanted.size(), 2);
    for (const QString& w : wanted)
        EXPECT_TRUE(text.contains(withoutBlanks(w))) << w.toStdString();

    // Page 1 as a grey picture: the grid, the texts and the bracket colours are there.
    const QByteArray pgm = toolOutput("pdftoppm", {"-gray", "-r", "40", "-f", "1", "-l", "1", path("card.pdf")});
    const double ink = inkShare(pgm);
    EXPECT_GT(ink, 0.02);
    EXPECT_LT(ink, 0.9);
}

TEST_F(CliPrint, TextAllPdfHoldsEveryRaceOfTheDay)
{
    const CliRun races = run({"races"});
    ASSERT_EQ(races.exitCode, 0);
    const int last = static_cast<int>(races.out.split(u'\n', Qt::SkipEmptyParts).size()) - 1;
    ASSERT_GT(last, 0);

    const CliRun r = run({"print", "text-all", "-o", path("all.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = withoutBlanks(QString::fromUtf8(toolOutput("pdftotext", {path("all.pdf"), "-"})));
    for (const int race : {0, last})
        for (const QString& w : titleAndNames(race))
            EXPECT_TRUE(text.contains(withoutBlanks(w))) << race << ": " << w.toStdString();
    EXPECT_TRUE(text.contains(withoutBlanks(QString::fromUtf8("番   馬          名   斤量 騎  手"))));
}

TEST_F(CliPrint, BadUsageAMissingRaceAndAFailedWriteWriteNothing)
{
    const struct {
        QStringList args;
        int exit;
    } cases[] = {
        {{"print", "card"}, 2},                         // no -o
        {{"print", "poster", "-o", path("p.pdf")}, 2},  // no such printout
        {{"print", "card", "--race", "x", "-o", path("p.pdf")}, 2},
        {{"print", "card", "--race", "99", "-o", path("p.pdf")}, 2},  // no such race
        {{"print", "card", "-o", path("no-such-folder/p.pdf")}, 1},  // the write fails
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(run(c.args).exitCode, c.exit);
        EXPECT_FALSE(QFile::exists(path("p.pdf")));
    }
}
